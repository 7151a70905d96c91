"""What the qrbtool tests share: writing tables through the harness (qrb-write-table), reading
what the viewer shows of them (qrb-shown-texts), running qrbtool, and scratch folders."""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

QRBTOOL = os.environ["QRBTOOL"]
WRITE_TABLE = os.environ["QRB_WRITE_TABLE"]
SHOWN_TEXTS = os.environ["QRB_SHOWN_TEXTS"]
MAKE_MALFORMED = os.environ["QRB_MAKE_MALFORMED"]

TEXT, INT2, INT3, REAL4, REAL5 = 1, 2, 3, 4, 5


def _field(value, code):
    """A cell as qrb-write-table reads it: texts (str or raw bytes) with \\t \\n \\r \\\\ escaped."""
    if code == TEXT:
        raw = value if isinstance(value, bytes) else value.encode("utf-8")
        return (raw.replace(b"\\", b"\\\\").replace(b"\t", b"\\t")
                .replace(b"\n", b"\\n").replace(b"\r", b"\\r"))
    return str(value).encode()


def write_table(path, columns, rows, fixed=False):
    """columns: [(label, code)]; rows: [[id, cell...]]. Reals are given as strtof reads them."""
    lines = [b"\t".join(label.encode("utf-8") + b":" + str(code).encode() for label, code in columns)]
    for row in rows:
        fields = [str(row[0]).encode()] + [_field(v, c) for v, (_, c) in zip(row[1:], columns)]
        lines.append(b"\t".join(fields))
    args = [WRITE_TABLE] + (["--fixed"] if fixed else []) + [path]
    subprocess.run(args, input=b"\n".join(lines) + b"\n", check=True)
    return path


class Shown:
    """What the viewer shows of a table: type codes, labels and, per row, id, name and cells."""

    def __init__(self, path, catalogue=None):
        args = [SHOWN_TEXTS, path] + ([catalogue] if catalogue else [])
        out = subprocess.run(args, check=True, capture_output=True).stdout.decode()
        lines = out.split("\n")[:-1]
        self.types = [int(t) for t in lines[0].split("\t")[1:]]
        self.labels = [_unhex(t) for t in lines[1].split("\t")[1:]]
        self.rows = []
        for line in lines[2:]:
            fields = line.split("\t")
            row_id = _unhex(fields[0])
            name = None
            if catalogue is not None:
                name = None if fields[1] == "-" else _unhex(fields[1])
                fields = fields[1:]
            self.rows.append((row_id, name, [_unhex(f) for f in fields[1:]]))


def _unhex(field):
    return bytes.fromhex(field[1:]).decode("utf-8")


def float32(value):
    """The 32-bit float nearest `value`, as a Python float."""
    try:
        return struct.unpack("<f", struct.pack("<f", float(value)))[0]
    except OverflowError:
        return math.copysign(math.inf, value)


def run(*args, stdin=None):
    """qrbtool with these arguments; stdout as bytes, stderr as text."""
    result = subprocess.run([QRBTOOL, *args], capture_output=True, stdin=stdin)
    result.stderr = result.stderr.decode("utf-8")
    return result


class ScratchTest(unittest.TestCase):
    """A test with a fresh folder of its own, removed afterwards."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qrbtool-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def assertNoFilesBut(self, *names):
        """The folder holds exactly these files (no output, no temporary file left)."""
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(names))

    def assertStatus(self, result, status):
        self.assertEqual(result.returncode, status, msg="stderr: " + result.stderr)


def write_catalogue(path, entries):
    """entries: [(mid, text)] as a uistring.xml the viewer reads."""
    from xml.sax.saxutils import quoteattr
    body = "".join("<message mid=%s>%s</message>\n" % (quoteattr(mid), _xml_text(text)) for mid, text in entries)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<messages>\n' + body + "</messages>\n")
    return path


def _xml_text(text):
    from xml.sax.saxutils import escape
    return escape(text)
