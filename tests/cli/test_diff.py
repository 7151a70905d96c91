"""qrbtool diff: rows matched by id (k-th repeat with k-th), columns by label (likewise), cells
compared by the text the viewer shows; each case in both layouts, then each output format."""
import csv
import io
import json
import os

from cli_support import INT2, REAL4, REAL5, TEXT, ScratchTest, run, write_catalogue, write_table

BASE_COLUMNS = [("Level", INT2), ("Title", TEXT), ("Rate", REAL4)]
BASE_ROWS = [[1, 1, "a", "0.5"], [2, 2, "b", "1.5"], [3, 3, "c", "2.5"]]
NOTHING = {"columns": {"added": [], "removed": [], "retyped": []}, "rows": {"added": [], "removed": []},
           "changed": []}


def expected(columns=None, rows=None, changed=()):
    result = json.loads(json.dumps(NOTHING))
    result["columns"].update(columns or {})
    result["rows"].update(rows or {})
    result["changed"] = [{"row": row, "name": None,
                          "cells": [{"column": c, "old": o, "new": n} for c, o, n in cells]}
                         for row, cells in changed]
    return result


# name, old (columns, rows), new (columns, rows), what the JSON report holds
CASES = [
    ("equal", (BASE_COLUMNS, BASE_ROWS), (BASE_COLUMNS, BASE_ROWS), NOTHING),
    ("rows added and removed", (BASE_COLUMNS, BASE_ROWS),
     (BASE_COLUMNS, [[4, 4, "d", "0"], BASE_ROWS[0], BASE_ROWS[2]]),
     expected(rows={"added": [4], "removed": [2]})),
    ("columns added and removed", (BASE_COLUMNS, BASE_ROWS),
     ([("Weight", INT2), ("Title", TEXT), ("Level", INT2)], [[1, 9, "a", 1], [2, 9, "b", 2], [3, 9, "c", 3]]),
     expected(columns={"added": ["Weight"], "removed": ["Rate"]})),
    ("retyped, texts alike", (BASE_COLUMNS, BASE_ROWS),
     ([("Level", TEXT), ("Title", TEXT), ("Rate", REAL5)], [[1, "1", "a", "0.5"], [2, "2", "b", "1.5"],
                                                             [3, "3", "c", "2.5"]]),
     expected(columns={"retyped": [{"column": "Level", "old": 2, "new": 1}, {"column": "Rate", "old": 4, "new": 5}]})),
    ("retyped, texts differ", (BASE_COLUMNS, BASE_ROWS[:1]),
     ([("Level", REAL4), ("Title", TEXT), ("Rate", REAL4)], [[1, "1", "a", "0.5"]]),
     expected(columns={"retyped": [{"column": "Level", "old": 2, "new": 4}]},
              changed=[(1, [("Level", "1", "1.000000")])])),
    ("repeated ids, k-th with k-th", (BASE_COLUMNS, [[7, 1, "x", "0"], [7, 2, "y", "0"], [8, 3, "z", "0"],
                                                     [9, 4, "p", "0"], [9, 5, "q", "0"]]),
     (BASE_COLUMNS, [[7, 1, "x", "0"], [8, 3, "z", "0"], [7, 2, "Y", "0"], [9, 4, "p", "0"]]),
     expected(rows={"removed": [9]}, changed=[(7, [("Title", "y", "Y")])])),
    ("changed cells, shown texts only", (BASE_COLUMNS, BASE_ROWS),
     (BASE_COLUMNS, [[1, 1, "a", "0.50000006"], [2, 20, "", "1.5"], [3, 3, "c\n", "-2.5"]]),
     expected(changed=[(2, [("Level", "2", "20"), ("Title", "b", "")]),
                       (3, [("Title", "c", "c\n"), ("Rate", "2.500000", "-2.500000")])])),
    ("repeated labels, k-th with k-th", ([("A", INT2), ("A", INT2)], [[1, 1, 2]]),
     ([("A", INT2), ("B", INT2), ("A", INT2)], [[1, 1, 0, 3]]),
     expected(columns={"added": ["B"]}, changed=[(1, [("A_2", "2", "3")])])),
    ("empty tables", ([], []), ([("A", INT2)], []), expected(columns={"added": ["A"]})),
]


class DiffCases(ScratchTest):
    def test_cases_in_both_layouts(self):
        for name, (old_columns, old_rows), (new_columns, new_rows), report in CASES:
            for old_fixed in (False, True):
                with self.subTest(case=name, old="fixed" if old_fixed else "compact"):
                    old = write_table(self.path("old.qrb"), old_columns, old_rows, fixed=old_fixed)
                    new = write_table(self.path("new.ext"), new_columns, new_rows, fixed=not old_fixed)
                    result = run("diff", "-f", "json", old, new)
                    self.assertStatus(result, 0 if report == NOTHING else 1)
                    self.assertEqual(json.loads(result.stdout), report)


class DiffFormats(ScratchTest):
    """One patch in every format: a column added, rows added, removed and changed, names."""

    def setUp(self):
        super().setUp()
        columns = [("_NameID", INT2), ("Price", INT2), ("Desc", TEXT)]
        self.old = write_table(self.path("items-3.1.qrb"), columns,
                               [[10, 501, 100, "铁剑"], [11, 502, 50, "木盾"], [12, 503, 7, "gone"]])
        self.new = write_table(self.path("items-3.2.qrb"), columns + [("Weight", REAL4)],
                               [[10, 501, 80, "铁剑", "2.5"], [11, 502, 50, 'a,"b"->c', "1"],
                                [13, 504, 9, "新", "0"]], fixed=True)
        self.names = write_catalogue(self.path("uistring.xml"),
                                     [("501", "长剑"), ("502", "圆盾"), ("503", "旧物"), ("504", "新品")])

    def diff(self, kind, *extra):
        result = run("diff", "-f", kind, *extra, self.old, self.new)
        self.assertStatus(result, 1)
        return result.stdout.decode("utf-8")

    def test_text_grouped_by_row_with_names(self):
        self.assertEqual(self.diff("text", "--names", self.names),
                         "1 column added, 0 removed, 0 retyped; 1 row added, 1 removed, 2 changed\n"
                         "+ column Weight\n"
                         "~ row 10 长剑\n"
                         "    Price: 100 -> 80\n"
                         "~ row 11 圆盾\n"
                         '    Desc: 木盾 -> a,"b"->c\n'
                         "+ row 13 新品\n"
                         "- row 12 旧物\n")

    def test_json_names_from_the_new_catalogue(self):
        report = json.loads(self.diff("json", "--names", self.names))
        self.assertEqual([(c["row"], c["name"]) for c in report["changed"]], [(10, "长剑"), (11, "圆盾")])
        self.assertEqual(report["rows"], {"added": [13], "removed": [12]})

    def test_csv_in_the_highlighter_convention(self):
        records = list(csv.reader(io.StringIO(self.diff("csv", "--names", self.names), newline="")))
        self.assertEqual(records, [
            ["!", "", "", "", "", "", "+++"],
            ["@@", "_nRow", "_name", "_NameID", "Price", "Desc", "Weight"],
            ["->", "10", "长剑", "501", "100->80", "铁剑", "2.500000"],
            # The arrow grows where a changed text holds it.
            ["-->", "11", "圆盾", "502", "50", '木盾-->a,"b"->c', "1.000000"],
            ["+++", "13", "新品", "504", "9", "新", "0.000000"],
            ["---", "12", "旧物", "503", "7", "gone", ""],
        ])

    def test_output_file_replaced_only_with_force(self):
        out = self.path("report.json")
        self.diff("json", "-o", out)
        self.assertTrue(os.path.getsize(out) > 0)
        refused = run("diff", "-o", out, self.old, self.new)
        self.assertStatus(refused, 2)
        self.assertIn("already exists", refused.stderr)
        self.diff("text", "-o", out, "--force")
        with open(out, encoding="utf-8") as data:
            self.assertTrue(data.read().startswith("1 column added"))
