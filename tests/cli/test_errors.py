"""Files the viewer refuses: every command gives the viewer's message with the detail, exits 2
(check: 1 for an invalid table), leaves no output file, and still does the other inputs."""
import os
import signal
import subprocess
import time

from cli_support import INT2, MAKE_MALFORMED, QRBTOOL, TEXT, ScratchTest, run, write_catalogue, write_table

ILLEGAL, UNKNOWN_TYPE = "非法文件!", "未知数据类型"
# File made by qrb-make-malformed -> the viewer's message and what the detail says.
MALFORMED = {
    "empty": (ILLEGAL, "the file is empty"),
    "bad-first-byte": (ILLEGAL, "first byte is 0x58"),
    "header-cut": (ILLEGAL, "the header needs 12 bytes, the file has 6"),
    "bad-tag": (ILLEGAL, "format tag 337, not 0 or 81"),
    "descriptor-cut": (ILLEGAL, "column 2: column descriptor runs past the end"),
    "name-too-long": (ILLEGAL, "column 1: name of 65 bytes, more than 64"),
    "too-many-columns": (ILLEGAL, "the header claims 60000 columns"),
    "too-many-rows": (ILLEGAL, "the header claims 1000000 rows"),
    "row-id-cut": (ILLEGAL, "row 2: row id runs past the end"),
    "cell-past-end": (ILLEGAL, "row 1, column 2: value runs past the end"),
    "text-length-past-end": (ILLEGAL, "row 1, column 2: text length runs past the end"),
    "text-past-end": (ILLEGAL, "row 1, column 1: text cell runs past the end"),
    "unknown-column-type": (UNKNOWN_TYPE, "column 2 (Odd): unknown type code 7"),
    "undecodable-cell": (UNKNOWN_TYPE, "row 1, column 2 (Six): cells of type code 6 cannot be decoded"),
}


class RefusedTables(ScratchTest):
    def setUp(self):
        super().setUp()
        subprocess.run([MAKE_MALFORMED, self.folder], check=True)
        self.good = write_table(self.path("good.qrb"), [("Level", INT2)], [[1, 5]])
        self.inputs = sorted(os.listdir(self.folder))

    def commands(self, bad):
        """Each command on the bad file, with the output it must not leave."""
        out = self.path("out")
        return [
            (["info", bad], None),
            (["info", "-f", "json", bad], None),
            (["export", bad], None),
            (["export", "-o", out, bad], out),
            (["export", "-f", "json", "-o", out, bad], out),
            (["export", "-f", "sqlite", "-o", out, bad], out),
            (["export", "-f", "xlsx", "-o", out, bad], out),
            (["diff", "-o", out, bad, self.good], out),
            (["diff", "-f", "html", "-o", out, self.good, bad], out),
        ]

    def test_every_class_with_every_command(self):
        for name, (message, detail) in MALFORMED.items():
            bad = self.path(name + ".qrb")
            for args, _ in self.commands(bad):
                with self.subTest(file=name, command=" ".join(args[:3])):
                    result = run(*args)
                    self.assertStatus(result, 2)
                    lines = result.stderr.splitlines()
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertTrue(lines[0].startswith("qrbtool: %s: %s (" % (bad, message)), lines[0])
                    self.assertIn(detail, lines[0])
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(sorted(os.listdir(self.folder)), self.inputs)

    def test_check_reports_invalid_tables_on_standard_output(self):
        names = sorted(MALFORMED)
        result = run("check", self.good, *[self.path(n + ".qrb") for n in names])
        self.assertStatus(result, 1)
        lines = result.stdout.decode("utf-8").splitlines()
        self.assertEqual(lines[0], self.good + ": ok (1 x 1)")
        for name, line in zip(names, lines[1:]):
            message, detail = MALFORMED[name]
            self.assertTrue(line.startswith("%s: %s (" % (self.path(name + ".qrb"), message)), line)
            self.assertIn(detail, line)

    def test_files_that_cannot_be_read(self):
        os.mkfifo(self.path("pipe.qrb"))
        os.mkdir(self.path("folder.qrb"))
        cases = [("missing.qrb", "文件不存在!"), ("pipe.qrb", "非法文件! (not a regular file"),
                 ("folder.qrb", "非法文件! (not a regular file")]
        for name, message in cases:
            for command in (["check"], ["info"], ["export", "-o", self.path("out")]):
                with self.subTest(file=name, command=command[0]):
                    result = run(*command, self.path(name))
                    self.assertStatus(result, 2)
                    self.assertIn("qrbtool: %s: %s" % (self.path(name), message), result.stderr)
                    self.assertFalse(os.path.exists(self.path("out")))

    def test_other_inputs_are_still_done(self):
        bad = self.path("text-past-end.qrb")
        folder = self.path("outputs")
        result = run("export", "-o", folder, bad, self.good)
        self.assertStatus(result, 2)
        self.assertIn(bad, result.stderr)
        self.assertEqual(os.listdir(folder), ["good.csv"])
        database = self.path("both.db")
        self.assertStatus(run("export", "-f", "sqlite", "-o", database, self.good, bad), 2)
        self.assertTrue(os.path.exists(database))
        info = run("info", bad, self.good)
        self.assertStatus(info, 2)
        self.assertIn(b"good.qrb: compact layout, 1 rows, 1 columns", info.stdout)


class RefusedCatalogues(ScratchTest):
    """--names with a catalogue the viewer cannot use: its message, exit 2, nothing written."""

    CASES = [
        ("missing.xml", None, "无法读取uistring.xml!"),
        ("broken.xml", "<messages><message mid='1'>x</messages>", "无法解析uistring.xm!"),
        ("root.xml", "<strings><message mid='1'>x</message></strings>", "无法解析uistring.xm!"),
        ("empty-root.xml", "<messages></messages>", "无法解析uistring.xm!"),
        ("first.xml", "<messages><note/><message mid='1'>x</message></messages>", "无法解析uistring.xm!"),
    ]

    def test_catalogue_failures(self):
        table = write_table(self.path("t.qrb"), [("_NameID", INT2), ("Title", TEXT)], [[1, 1, "a"]])
        for name, content, message in self.CASES:
            catalogue = self.path(name)
            if content is not None:
                with open(catalogue, "w") as out:
                    out.write(content)
            for command in (["export", "-o", self.path("out")], ["export", "-f", "sqlite", "-o", self.path("out")],
                            ["diff", "-o", self.path("out"), table]):
                with self.subTest(catalogue=name, command=command[:3]):
                    result = run(*command, "--names", catalogue, table)
                    self.assertStatus(result, 2)
                    self.assertTrue(result.stderr.startswith("qrbtool: %s: %s" % (catalogue, message)), result.stderr)
                    self.assertFalse(os.path.exists(self.path("out")))

    def test_a_good_catalogue_is_read_once_for_all_inputs(self):
        catalogue = write_catalogue(self.path("uistring.xml"), [("1", "甲")])
        first = write_table(self.path("a.qrb"), [("_NameID", INT2)], [[1, 1]])
        second = write_table(self.path("b.qrb"), [("_NameID", INT2)], [[2, 1]])
        result = run("export", "--names", catalogue, "-o", self.path("out"), first, second)
        self.assertStatus(result, 0)
        for name in ("a.csv", "b.csv"):
            with open(os.path.join(self.path("out"), name), encoding="utf-8") as data:
                self.assertIn(",甲,", data.read())


class Interrupted(ScratchTest):
    """An export ended by a signal leaves neither its output nor any temporary file behind."""

    def test_signals_during_a_workbook_export(self):
        rows = [[k, k, "text of row %d" % k] for k in range(200000)]
        table = write_table(self.path("big.qrb"), [("A", INT2), ("B", TEXT)], rows)
        for name in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=name.name):
                export = subprocess.Popen([QRBTOOL, "export", "-q", "-f", "xlsx", "-o", self.path("out.xlsx"), table])
                deadline = time.monotonic() + 60
                while not any(f.startswith(".out.xlsx") for f in os.listdir(self.folder)):
                    self.assertLess(time.monotonic(), deadline, "no temporary file appeared")
                    self.assertIsNone(export.poll(), "the export ended before it could be interrupted")
                    time.sleep(0.01)
                time.sleep(0.2)  # into the rows
                export.send_signal(name)
                self.assertEqual(export.wait(timeout=60), -name)
                self.assertNoFilesBut("big.qrb")
