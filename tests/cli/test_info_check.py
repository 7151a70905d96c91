"""qrbtool info and check on both layouts, the program's help and version, and the progress bar:
on a terminal only, silenced by -q."""
import json
import os
import select
import subprocess
import time

from cli_support import INT2, INT3, QRBTOOL, REAL5, TEXT, ScratchTest, run, write_table

COLUMNS = [("ID", INT2), ("", TEXT), ("名称", TEXT), ("Rate", REAL5), ("ID", INT3)]
ROWS = [[1, 7, "a", "甲", "0.5", 1], [2, 8, "", "", "1", 2]]


class InfoAndCheck(ScratchTest):
    def tables(self):
        return [(layout, write_table(self.path(layout + ".qrb"), COLUMNS, ROWS, fixed=layout == "fixed"))
                for layout in ("compact", "fixed")]

    def test_info_text_and_json(self):
        for layout, path in self.tables():
            with self.subTest(layout=layout):
                size = os.path.getsize(path)
                text = run("info", path)
                self.assertStatus(text, 0)
                self.assertEqual(text.stdout.decode("utf-8"),
                                 "%s: %s layout, 2 rows, 5 columns, %d bytes\n" % (path, layout, size) +
                                 "  column  type  label\n"
                                 "       1     2  ID\n"
                                 "       2     1  \n"
                                 "       3     1  名称\n"
                                 "       4     5  Rate\n"
                                 "       5     3  ID\n")
                described = json.loads(run("info", "-f", "json", path).stdout)
                self.assertEqual(described, {
                    "file": path, "layout": layout, "rows": 2, "column_count": 5, "size": size,
                    "columns": [{"position": k + 1, "label": label, "type": code}
                                for k, (label, code) in enumerate(COLUMNS)]})

    def test_info_json_one_object_per_line(self):
        paths = [path for _, path in self.tables()]
        lines = run("info", "-f", "json", *paths).stdout.decode("utf-8").splitlines()
        self.assertEqual([json.loads(line)["layout"] for line in lines], ["compact", "fixed"])

    def test_check_valid_tables(self):
        paths = [path for _, path in self.tables()]
        result = run("check", *paths)
        self.assertStatus(result, 0)
        self.assertEqual(result.stdout.decode(), "".join("%s: ok (2 x 5)\n" % p for p in paths))
        self.assertEqual(result.stderr, "")

    def test_help_and_version(self):
        for args in (["--help"], ["--version"], ["info", "--help"], ["check", "--help"], ["export", "--help"],
                     ["diff", "--help"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertStatus(result, 0)
                self.assertRegex(result.stdout.decode("utf-8"), r"^qrbtool |Usage: qrbtool ")
        for args in ([], ["frobnicate"], ["export", "-f", "pdf", "x.qrb"], ["diff", "only-one.qrb"]):
            with self.subTest(args=args):
                self.assertStatus(run(*args), 2)


class ProgressBar(ScratchTest):
    """Drawn on standard error when it is a terminal and the work lasts; never otherwise."""

    def setUp(self):
        super().setUp()
        rows = [[k, k, "text of row %d" % k] for k in range(400000)]
        self.table = write_table(self.path("big.qrb"), [("A", INT2), ("B", TEXT)], rows)

    def export_with_terminal(self, *extra):
        """What the export draws on a terminal. The test keeps the terminal's other end open, so
        reading it never fails early, and reads until the export has ended and nothing more comes:
        the terminal may pass on the last bytes a little after their writer is gone."""
        leader, follower = os.openpty()
        try:
            export = subprocess.Popen([QRBTOOL, "export", "-f", "xlsx", "--force", "-o", self.path("out.xlsx"),
                                       *extra, self.table], stderr=follower)
            seen = b""
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline:
                ended = export.poll() is not None
                ready, _, _ = select.select([leader], [], [], 0.5 if ended else 0.1)
                if ready:
                    seen += os.read(leader, 65536)
                elif ended:
                    break
            self.assertEqual(export.wait(timeout=1), 0)
            return seen
        finally:
            os.close(follower)
            os.close(leader)

    def test_terminal_quiet_and_pipe(self):
        drawn = self.export_with_terminal()
        self.assertIn(b"big.qrb [", drawn)
        self.assertIn(b"%", drawn)
        self.assertTrue(drawn.endswith(b"\r\x1b[K"), drawn[-40:])  # cleared when done
        self.assertEqual(self.export_with_terminal("-q"), b"")
        piped = run("export", "-f", "xlsx", "--force", "-o", self.path("out.xlsx"), self.table)
        self.assertStatus(piped, 0)
        self.assertEqual(piped.stderr, "")
