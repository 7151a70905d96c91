"""qrbtool export: every format read back with an independent reader and compared with the texts
the viewer shows, on a table made of the cells that need quoting, escaping or care."""
import csv
import io
import json
import math
import os
import sqlite3

import openpyxl
from openpyxl.utils.escape import unescape

from cli_support import (INT2, INT3, REAL4, REAL5, TEXT, ScratchTest, Shown, float32, run, write_catalogue,
                         write_table)

# Labels: a repeat, two empty ones, Chinese, CSV's special characters, and a real label that
# the name made for an empty one would otherwise take.
COLUMNS = [("Name", TEXT), ("", INT2), ("Rate", REAL4), ("Name", TEXT), ("数量", INT3), ("", REAL5),
           ('a,b"c', TEXT), ("col2", INT2)]
KEYS = ["_nRow", "Name", "col2_2", "Rate", "Name_2", "数量", "col6", 'a,b"c', "col2"]
ROWS = [
    [1, "", 0, "0.1", "plain", 4294967295, "nan", "x", 1],
    [2, "multi\nline\r\nend", 1, "inf", "中文，汉字", 7, "-inf", "", 2],
    [3, 'comma, "quote"', 4294967295, "-0", "tab\there\\back", 0, "1e30", "=1+1", 3],
    [1, b"bad\xff\xfeend", 5, "3.4028235e38", "", 1, "1.17549435e-38", "\\_x0041_", 4],
    [5, "  spaced  ", 6, "-2.5", "arrow -> here", 2, "16777217", "\x01ctl\x7f", 5],
]
JSON_SPECIALS = {"nan": "NaN", "-nan": "NaN", "inf": "Infinity", "-inf": "-Infinity"}


def without_zero_sign(text):
    return "0.000000" if text == "-0.000000" else text


def significant_digits(token):
    mantissa = token.lstrip("-").split("e")[0].split("E")[0].replace(".", "").lstrip("0")
    return len(mantissa.rstrip("0")) or 1


class ExportFormats(ScratchTest):
    """Each format, both layouts, cell by cell against the viewer's texts."""

    def tables(self):
        """The table in each layout, each in a folder of its own so that both keep the stem."""
        made = []
        for layout in ("compact", "fixed"):
            os.mkdir(self.path(layout))
            path = write_table(self.path(layout + "/quirks.qrb"), COLUMNS, ROWS, fixed=layout == "fixed")
            made.append((layout, path, Shown(path)))
        return made

    def test_csv_quotes_only_what_needs_it_and_reads_back_as_shown(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                result = run("export", path)
                self.assertStatus(result, 0)
                data = result.stdout
                self.assertFalse(data.startswith(b"\xef\xbb\xbf"))
                self.assertTrue(data.startswith(b'_nRow,Name,,Rate,Name,\xe6\x95\xb0\xe9\x87\x8f,,"a,b""c",col2\n'))
                self.assertIn(b"\n1,,0,0.100000,plain,4294967295,nan,x,1\n", data)
                records = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
                self.assertEqual(records[0], ["_nRow"] + shown.labels)
                self.assertEqual(records[1:], [[row_id] + cells for row_id, _, cells in shown.rows])

    def test_bom_only_when_asked(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                for kind in ("csv", "tsv"):
                    data = run("export", "-f", kind, "--bom", path).stdout
                    self.assertTrue(data.startswith(b"\xef\xbb\xbf_nRow"))
                    self.assertEqual(data.count(b"\xef\xbb\xbf"), 1)

    def test_tsv_escapes_tab_cr_lf_and_backslash(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                result = run("export", "-f", "tsv", "-o", self.path(layout + ".tsv"), path)
                self.assertStatus(result, 0)
                with open(self.path(layout + ".tsv"), "rb") as data:
                    lines = data.read().decode("utf-8").split("\n")
                self.assertEqual(lines[-1], "")
                unescape = {"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}

                def field(text):
                    out, i = "", 0
                    while i < len(text):
                        if text[i] == "\\":
                            out += unescape[text[i + 1]]
                            i += 2
                        else:
                            out += text[i]
                            i += 1
                    return out

                records = [[field(f) for f in line.split("\t")] for line in lines[:-1]]
                self.assertEqual(records[0], ["_nRow"] + shown.labels)
                self.assertEqual(records[1:], [[row_id] + cells for row_id, _, cells in shown.rows])

    def check_json_object(self, obj, shown_row, types):
        row_id, _, cells = shown_row
        self.assertEqual(list(obj), KEYS)
        self.assertEqual(obj["_nRow"], int(row_id))
        for key, code, text in zip(KEYS[1:], types, cells):
            value = obj[key]
            if code == TEXT:
                self.assertEqual(value, text)
            elif code in (INT2, INT3):
                self.assertIsInstance(value, int)
                self.assertEqual(str(value), text)
            elif text.lstrip("-") in ("nan", "inf"):
                self.assertEqual(value, JSON_SPECIALS[text])
            else:
                # The shortest decimal that reads back as the same float, and shows as the viewer's text.
                number = float32(float(value))
                self.assertEqual("%f" % number, text)
                for fewer in range(1, significant_digits(value)):
                    self.assertNotEqual(float32(float("%.*e" % (fewer - 1, number))), number, value)

    def test_json_and_json_lines_key_values_by_unique_names(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                array = json.loads(run("export", "-f", "json", path).stdout, parse_float=str)
                lines = run("export", "-f", "jsonl", path).stdout.decode("utf-8").split("\n")
                self.assertEqual(lines[-1], "")
                objects = [json.loads(line, parse_float=str) for line in lines[:-1]]
                for exported in (array, objects):
                    self.assertEqual(len(exported), len(shown.rows))
                    for obj, shown_row in zip(exported, shown.rows):
                        self.check_json_object(obj, shown_row, shown.types)

    def test_sqlite_types_values_columns_table_and_index(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                database = self.path(layout + ".db")
                self.assertStatus(run("export", "-f", "sqlite", "-o", database, path), 0)
                with sqlite3.connect(database) as connection:
                    info = connection.execute('PRAGMA table_info("quirks")').fetchall()
                    self.assertEqual([column[1] for column in info], KEYS)
                    sql_type = {TEXT: "TEXT", INT2: "INTEGER", INT3: "INTEGER", REAL4: "REAL", REAL5: "REAL"}
                    self.assertEqual([column[2] for column in info], ["INTEGER"] + [sql_type[t] for t in shown.types])
                    rows = connection.execute('SELECT * FROM "quirks" ORDER BY rowid').fetchall()
                    self.assertEqual(len(rows), len(shown.rows))
                    for values, (row_id, _, cells) in zip(rows, shown.rows):
                        self.assertEqual(values[0], int(row_id))
                        for value, code, text in zip(values[1:], shown.types, cells):
                            if code == TEXT:
                                self.assertEqual(value, text)
                            elif code in (INT2, INT3):
                                self.assertEqual(value, int(text))
                            elif "nan" in text:
                                self.assertIsNone(value)  # SQLite keeps no NaN: it stores NULL
                            else:
                                self.assertEqual(value, float32(value))  # the float's exact value
                                # SQLite keeps no sign of a zero.
                                self.assertEqual("%f" % value, without_zero_sign(text))
                    columns = connection.execute("SELECT * FROM _columns ORDER BY position").fetchall()
                    self.assertEqual(columns, [("quirks", k + 1, label, code)
                                               for k, (label, code) in enumerate(zip(shown.labels, shown.types))])
                    indexed = [connection.execute("PRAGMA index_info(%s)" % repr(index[1])).fetchall()[0][2]
                               for index in connection.execute('PRAGMA index_list("quirks")')]
                    self.assertEqual(indexed, ["_nRow"])

    def test_xlsx_sheet_header_frozen_numbers_and_texts(self):
        for layout, path, shown in self.tables():
            with self.subTest(layout=layout):
                workbook_path = self.path(layout + ".xlsx")
                self.assertStatus(run("export", "-f", "xlsx", "-o", workbook_path, path), 0)
                workbook = openpyxl.load_workbook(workbook_path)
                self.assertEqual(workbook.sheetnames, ["quirks"])
                sheet = workbook["quirks"]
                self.assertEqual(sheet.freeze_panes, "B2")
                rows = list(sheet.iter_rows(values_only=True))
                self.assertEqual(list(rows[0]), ["_nRow"] + [label or None for label in shown.labels])
                self.assertEqual(len(rows) - 1, len(shown.rows))
                for values, (row_id, _, cells) in zip(rows[1:], shown.rows):
                    self.assertEqual(values[0], int(row_id))
                    for value, code, text in zip(values[1:], shown.types, cells):
                        if code == TEXT:
                            # Control characters are written in OOXML's _xHHHH_ form, which openpyxl
                            # leaves to its caller.
                            self.assertEqual(value and unescape(value), text or None)
                        elif code in (INT2, INT3):
                            self.assertIsInstance(value, int)
                            self.assertEqual(value, int(text))
                        elif text.lstrip("-") in ("nan", "inf"):
                            self.assertEqual(value, JSON_SPECIALS[text])
                        else:
                            self.assertIsInstance(value, (int, float))
                            # Excel keeps no sign of a zero either.
                            self.assertEqual("%f" % float32(value), without_zero_sign(text))


class ExportNames(ScratchTest):
    """--names: a _name column after _nRow, the catalogue's text or nothing, in every format."""

    def setUp(self):
        super().setUp()
        self.catalogue = write_catalogue(self.path("uistring.xml"),
                                         [("501", "铁剑"), ("502", 'say "hi", ok\nline2'), ("503", "")])
        self.table = write_table(self.path("items.ext"), [("Title", TEXT), ("_NameID", INT2)],
                                 [[10, "a", 501], [11, "b", 999], [12, "", 502], [13, "d", 503]])
        self.shown = Shown(self.table, self.catalogue)
        self.names = [name for _, name, _ in self.shown.rows]
        self.assertEqual(self.names, ["铁剑", None, 'say "hi", ok\nline2', ""])

    def export(self, kind, *extra):
        return run("export", "-f", kind, "--names", self.catalogue, *extra, self.table)

    def test_text_formats(self):
        records = list(csv.reader(io.StringIO(self.export("csv").stdout.decode("utf-8"), newline="")))
        self.assertEqual(records[0], ["_nRow", "_name", "Title", "_NameID"])
        self.assertEqual([r[1] for r in records[1:]], [n or "" for n in self.names])
        for kind in ("json", "jsonl"):
            data = self.export(kind).stdout.decode("utf-8")
            objects = json.loads(data) if kind == "json" else [json.loads(line) for line in data.splitlines()]
            self.assertEqual([list(o)[:2] for o in objects], [["_nRow", "_name"]] * 4)
            self.assertEqual([o["_name"] for o in objects], self.names)

    def test_sqlite_names_and_catalogue_table(self):
        database = self.path("out.db")
        self.assertStatus(self.export("sqlite", "-o", database), 0)
        with sqlite3.connect(database) as connection:
            info = connection.execute('PRAGMA table_info("items")').fetchall()
            self.assertEqual([(c[1], c[2]) for c in info],
                             [("_nRow", "INTEGER"), ("_name", "TEXT"), ("Title", "TEXT"), ("_NameID", "INTEGER")])
            self.assertEqual([r[0] for r in connection.execute('SELECT "_name" FROM items ORDER BY rowid')],
                             self.names)
            self.assertEqual(connection.execute("SELECT mid, text FROM _uistring ORDER BY rowid").fetchall(),
                             [("501", "铁剑"), ("502", 'say "hi", ok\nline2'), ("503", "")])
            joined = connection.execute("SELECT u.text FROM items i JOIN _uistring u ON u.mid = i._NameID "
                                        "WHERE i._nRow = 10").fetchall()
            self.assertEqual(joined, [("铁剑",)])

    def test_xlsx_names(self):
        workbook_path = self.path("out.xlsx")
        self.assertStatus(self.export("xlsx", "-o", workbook_path), 0)
        rows = list(openpyxl.load_workbook(workbook_path)["items"].iter_rows(values_only=True))
        self.assertEqual(rows[0][:2], ("_nRow", "_name"))
        self.assertEqual([r[1] for r in rows[1:]], [n or None for n in self.names])

    def test_table_without_name_column_gets_none(self):
        plain = write_table(self.path("plain.qrb"), [("Level", INT2)], [[1, 5]])
        data = run("export", "--names", self.catalogue, plain).stdout
        self.assertEqual(data, b"_nRow,Level\n1,5\n")


class ExportOutputs(ScratchTest):
    """Where the output goes: standard output, a file, a folder of files, one database."""

    def setUp(self):
        super().setUp()
        os.mkdir(self.path("a"))
        os.mkdir(self.path("b"))
        self.first = write_table(self.path("a/items.ext"), [("Level", INT2)], [[1, 5], [2, 6]])
        self.second = write_table(self.path("b/items.qrb"), [("Level", INT2), ("Title", TEXT)], [[1, 7, "x"]],
                                  fixed=True)

    def test_several_inputs_go_to_a_folder_one_file_each(self):
        for kind in ("csv", "tsv", "json", "jsonl"):
            with self.subTest(kind=kind):
                out = self.path("out-" + kind)
                self.assertStatus(run("export", "-f", kind, "-o", out, self.first, self.second), 0)
                self.assertEqual(sorted(os.listdir(out)), sorted(["items." + kind, "items_2." + kind]))

    def test_several_inputs_need_a_folder(self):
        result = run("export", self.first, self.second)
        self.assertStatus(result, 2)
        self.assertIn("-o", result.stderr)
        self.assertEqual(result.stdout, b"")

    def test_collections_need_an_output_file(self):
        for kind in ("sqlite", "xlsx"):
            result = run("export", "-f", kind, self.first)
            self.assertStatus(result, 2)
            self.assertIn("-o", result.stderr)

    def test_an_existing_file_is_replaced_only_with_force(self):
        for kind in ("csv", "sqlite", "xlsx"):
            with self.subTest(kind=kind):
                target = self.path("existing." + kind)
                with open(target, "w") as out:
                    out.write("keep me")
                result = run("export", "-f", kind, "-o", target, self.first)
                self.assertStatus(result, 2)
                self.assertIn("already exists", result.stderr)
                with open(target) as data:
                    self.assertEqual(data.read(), "keep me")
                self.assertStatus(run("export", "-f", kind, "--force", "-o", target, self.first), 0)
                with open(target, "rb") as data:
                    self.assertNotEqual(data.read(), b"keep me")

    def test_several_inputs_become_tables_of_one_database(self):
        database = self.path("both.db")
        self.assertStatus(run("export", "-f", "sqlite", "-o", database, self.first, self.second), 0)
        with sqlite3.connect(database) as connection:
            names = [r[0] for r in connection.execute("SELECT name FROM sqlite_master WHERE type='table'")]
            self.assertEqual(sorted(names), ["_columns", "items", "items_2"])
            joined = connection.execute("SELECT a.Level, b.Level FROM items a JOIN items_2 b USING (_nRow)").fetchall()
            self.assertEqual(joined, [(5, 7)])

    def test_sheet_names_cut_cleaned_and_unique(self):
        odd = write_table(self.path("a/x[1]:*?" + "长" * 40 + ".qrb"), [("Level", INT2)], [[1, 5]])
        workbook_path = self.path("out.xlsx")
        self.assertStatus(run("export", "-f", "xlsx", "-o", workbook_path, self.first, self.second, odd), 0)
        names = openpyxl.load_workbook(workbook_path, read_only=True).sheetnames
        self.assertEqual(names[:2], ["items", "items_2"])
        self.assertEqual(names[2], "x_1____" + "长" * 24)


class ExcelLimits(ScratchTest):
    """A table Excel cannot hold is refused, saying which limit, and no workbook is left."""

    CASES = [
        ("rows", [], [[k] for k in range(1048576)], "too many rows"),
        ("columns", [("c%d" % k, INT2) for k in range(16384)], [], "too many columns"),
        ("cell", [("Desc", TEXT)], [[1, "ok"], [2, "a" * 32768]], "text too long for Excel at row 2, column 1"),
    ]

    def test_limits(self):
        for name, columns, rows, message in self.CASES:
            with self.subTest(limit=name):
                table = write_table(self.path(name + ".qrb"), columns, rows)
                result = run("export", "-f", "xlsx", "-o", self.path("out.xlsx"), table)
                self.assertStatus(result, 2)
                self.assertIn(message, result.stderr)
                self.assertNoFilesBut(name + ".qrb")
                os.remove(table)

    def test_long_texts_within_the_limit_in_characters(self):
        # 32,767 characters of three bytes each: over the limit in bytes, within it in characters.
        table = write_table(self.path("wide.qrb"), [("Desc", TEXT)], [[1, "长" * 21845]])
        self.assertStatus(run("export", "-f", "xlsx", "-o", self.path("out.xlsx"), table), 0)
