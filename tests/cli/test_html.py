"""qrbtool diff -f html: one self-contained page, read by an HTML parser for its structure and
rendered by headless Chromium; the screenshot is kept beside the test for a person to look at."""
import html.parser
import os
import shutil
import subprocess

from cli_support import INT2, REAL4, TEXT, ScratchTest, run, write_catalogue, write_table

SCREENSHOTS = os.environ.get("QRB_TEST_OUTPUT", "")


class Page(html.parser.HTMLParser):
    """Headings, and per table its rows of (cell class, text, struck text, inserted text)."""

    def __init__(self):
        super().__init__()
        self.headings, self.tables, self.references = [], [], []
        self._stack, self._cell = [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.references += [v for k, v in attrs.items() if k in ("src", "href")]
        self._stack.append(tag)
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self._cell = {"class": attrs.get("class", ""), "text": "", "del": "", "ins": ""}
            self.tables[-1][-1].append(self._cell)
        elif tag == "h2":
            self.headings.append("")

    def handle_endtag(self, tag):
        while self._stack and self._stack.pop() != tag:
            pass

    def handle_data(self, data):
        if self._stack and self._stack[-1] == "h2":
            self.headings[-1] += data
        if self._cell is not None and any(t in ("td", "th") for t in self._stack):
            self._cell["text"] += data
            for part in ("del", "ins"):
                if part in self._stack:
                    self._cell[part] += data


class HtmlReport(ScratchTest):
    def setUp(self):
        super().setUp()
        columns = [("_NameID", INT2), ("Price", INT2), ("Desc", TEXT), ("Rate", REAL4)]
        self.old = write_table(self.path("items-3.1.ext"), columns,
                               [[10, 501, 100, "铁剑", "0.5"], [11, 502, 50, "<b>盾</b> & co", "1"],
                                [12, 503, 7, "gone", "0"]])
        self.new = write_table(self.path("items-3.2.qrb"), columns + [("Weight", INT2)],
                               [[10, 501, 80, "铁剑", "0.5", 3], [11, 502, 50, "两行\n文字", "1", 4],
                                [13, 504, 9, "新", "0", 5]], fixed=True)
        self.names = write_catalogue(self.path("uistring.xml"),
                                     [("501", "长剑"), ("502", "圆盾"), ("503", "旧物"), ("504", "新品")])
        self.page = self.path("patch.html")
        result = run("diff", "-f", "html", "--names", self.names, "-o", self.page, self.old, self.new)
        self.assertStatus(result, 1)
        with open(self.page, encoding="utf-8") as data:
            self.text = data.read()

    def test_self_contained(self):
        page = Page()
        page.feed(self.text)
        self.assertEqual(page.references, [])
        for outside in ("<script", "<link", "<img", "url(", "@import", "@font-face"):
            self.assertNotIn(outside, self.text)

    def test_summary_tables_highlights_and_names(self):
        page = Page()
        page.feed(self.text)
        self.assertIn("1 column added, 0 removed, 0 retyped; 1 row added, 1 removed, 2 changed", self.text)
        self.assertEqual(page.headings, ["Columns", "Added rows (1)", "Removed rows (1)", "Changed rows (2)"])
        added, removed, changed = page.tables
        self.assertEqual([c["text"] for c in added[1]], ["13", "新品", "504", "9", "新", "0.000000", "5"])
        self.assertEqual([c["text"] for c in removed[1]], ["12", "旧物", "503", "7", "gone", "0.000000"])
        self.assertEqual([c["text"] for c in changed[0]], ["_nRow", "Name", "Price", "Desc"])
        first, second = changed[1], changed[2]
        self.assertEqual((first[2]["class"], first[2]["del"], first[2]["ins"]), ("changed", "100", "80"))
        self.assertEqual(first[3]["class"], "same")
        # Markup in a cell is text, never markup; a line feed stays one.
        self.assertEqual((second[3]["del"], second[3]["ins"]), ("<b>盾</b> & co", "两行\n文字"))
        self.assertEqual(second[1]["text"], "圆盾")

    def test_rendered_by_chromium(self):
        browser = shutil.which("chromium")
        if not browser:
            self.skipTest("chromium is not installed")
        shot = os.path.join(SCREENSHOTS or self.folder, "diff_report.png")
        common = [browser, "--headless", "--disable-gpu"]
        if os.geteuid() == 0:
            common.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        page = "file://" + self.page
        subprocess.run(common + ["--hide-scrollbars", "--window-size=1100,900", "--screenshot=" + shot, page],
                       check=True, capture_output=True, timeout=120)
        # The browser's own DOM after parsing: the page reads as the parser above read it.
        dom = subprocess.run(common + ["--dump-dom", page], check=True, capture_output=True,
                             timeout=120).stdout.decode("utf-8")
        self.assertIn('<td class="changed"><del>100</del> → <ins>80</ins></td>', dom)
        self.assertIn("&lt;b&gt;盾&lt;/b&gt; &amp; co", dom)
        described = subprocess.run(["identify", "-format", "%w %h %k", shot], check=True,
                                   capture_output=True).stdout.decode().split()
        width, height, colours = map(int, described)
        self.assertEqual((width, height), (1100, 900))
        self.assertGreater(colours, 50)  # text and highlights drawn, not a blank page
