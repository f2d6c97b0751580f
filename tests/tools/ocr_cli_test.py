#!/usr/bin/env python3
"""Tests of vandrel-ocr: every format from one three-page image, several inputs into a
folder, a bad input among good ones, an existing output kept when recognition fails,
--jobs, Ctrl-C, and the usage errors.

usage: ocr_cli_test.py VANDREL_OCR VANDREL_PDF [unittest arguments]

The fixtures are made here: a three-page PDF of a few lines of text, drawn at 150 dpi
into a TIFF by vandrel-pdf. The settings store points into a scratch folder, which
also shows that the command line never writes it.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

OCR = None
PDF_TOOL = None

PAGES = [
    ["Invoice 4711 from the harbour office", "Please pay within thirty days"],
    ["The quick brown fox jumps over", "the lazy dog near the river bank"],
    ["Thank you for your order", "Kind regards from the shipping team"],
]


def make_pdf(path, pages):
    """A small PDF with one Helvetica text page per entry of pages."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for lines in pages:
        content = b"BT /F1 20 Tf 72 700 Td 28 TL " + b" ".join(
            b"(" + line.encode() + b") Tj T*" for line in lines) + b" ET"
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content +
                       b"\nendstream")
        content_id = len(objects)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>"
                       % content_id)
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(kids)
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


class OcrCliTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fixtures = tempfile.mkdtemp(prefix="ocr-cli-fixtures-")
        cls.pdf = os.path.join(cls.fixtures, "letters.pdf")
        make_pdf(cls.pdf, PAGES)
        cls.tiff = os.path.join(cls.fixtures, "letters.tiff")
        subprocess.run([PDF_TOOL, "render", "--dpi", "150", cls.pdf, cls.tiff], check=True)
        cls.one_page = os.path.join(cls.fixtures, "short.pdf")
        make_pdf(cls.one_page, PAGES[:1])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.fixtures, ignore_errors=True)

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="ocr-cli-")
        self.config = os.path.join(self.dir, "config")
        self.tmp = os.path.join(self.dir, "tmp")
        os.makedirs(self.tmp)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config, TMPDIR=self.tmp)

    def tearDown(self):
        # The store is only ever read; nothing may be left in the temporary folder.
        self.assertFalse(os.path.exists(self.config), "settings store was written")
        self.assertEqual(os.listdir(self.tmp), [])
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_ocr(self, *args, timeout=600):
        return subprocess.run([OCR, "-l", "eng", *args], env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def path(self, name):
        return os.path.join(self.dir, name)

    def assertWords(self, text, words):
        for word in words:
            self.assertIn(word, text)

    def test_every_format_from_one_image(self):
        checks = {
            "pdf": lambda data: data.startswith(b"%PDF-"),
            "pdfa": lambda data: data.startswith(b"%PDF-") and b"pdfaid" in data,
            "rtf": lambda data: data.startswith(b"{\\rtf") and b"harbour" in data,
            "txt": lambda data: data.count(b"\f") == 2 and b"harbour" in data,
            "utf8": lambda data: data.count(b"\f") == 2 and b"shipping" in data,
            "xml": lambda data: b"<alto" in data and data.count(b"<Page ") == 3,
        }
        for fmt, check in checks.items():
            with self.subTest(format=fmt):
                out = self.path("letters." + fmt)
                result = self.run_ocr("--format", fmt, "--jobs", "2", self.tiff, "-o", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(out, "rb") as f:
                    self.assertTrue(check(f.read()))
        # The searchable PDF carries the words of every page.
        text = subprocess.run(["pdftotext", self.path("letters.pdf"), "-"], capture_output=True,
                              text=True, check=True).stdout
        self.assertWords(text, ["harbour", "lazy", "shipping"])

    def test_several_inputs_into_a_folder_with_json(self):
        folder = self.path("out")
        result = self.run_ocr("--format", "utf8", "--json", "--dpi", "150", self.tiff,
                              self.one_page, "-o", folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["letters.txt", "short.txt"])
        lines = [json.loads(line) for line in result.stdout.splitlines()]
        by_input = {line["input"]: line for line in lines}
        self.assertEqual(by_input[self.tiff]["pages"], 3)
        self.assertEqual(by_input[self.one_page]["pages"], 1)
        for line in lines:
            self.assertEqual(line["status"], "ok")
            self.assertTrue(os.path.isfile(line["output"]))
            self.assertGreater(line["confidence"], 50)
        with open(os.path.join(folder, "short.txt"), encoding="utf-8") as f:
            self.assertWords(f.read(), ["harbour", "thirty"])

    def test_bad_input_among_good_ones(self):
        bad = self.path("broken.png")
        with open(bad, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + b"\0" * 20)
        missing = self.path("missing.tiff")
        folder = self.path("out")
        result = self.run_ocr("--format", "utf8", self.one_page, bad, missing, "-o", folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn(bad, result.stderr)
        self.assertIn(missing, result.stderr)
        self.assertEqual(os.listdir(folder), ["short.txt"])

    def test_existing_output_kept_when_recognition_fails(self):
        out = self.path("kept.pdf")
        with open(out, "wb") as f:
            f.write(b"a good document")
        bad = self.path("empty.tiff")
        open(bad, "wb").close()
        result = self.run_ocr(bad, "-o", out)
        self.assertEqual(result.returncode, 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"a good document")
        self.assertEqual(sorted(os.listdir(self.dir)), ["empty.tiff", "kept.pdf", "tmp"])

    def test_jobs_bound_the_recognisers(self):
        copy = self.path("copy.tiff")
        shutil.copy(self.tiff, copy)
        cases = [(["1"], [self.tiff], [1]), (["2"], [self.tiff], [2]),
                 (["2"], [self.tiff, copy], [1, 1]), (["4"], [self.tiff, copy], [2, 2])]
        for jobs, inputs, recognisers in cases:
            with self.subTest(jobs=jobs, inputs=len(inputs)):
                result = self.run_ocr("--format", "utf8", "--json", "--jobs", *jobs, *inputs,
                                      "-o", self.path("jobs-%s-%d" % (jobs[0], len(inputs))))
                self.assertEqual(result.returncode, 0, result.stderr)
                used = [json.loads(line)["recognisers"] for line in result.stdout.splitlines()]
                self.assertEqual(used, recognisers)

    def test_interrupt_leaves_no_partial_file(self):
        inputs = []
        for i in range(4):
            inputs.append(self.path("page%d.tiff" % i))
            shutil.copy(self.tiff, inputs[-1])
        folder = self.path("out")
        process = subprocess.Popen([OCR, "-l", "eng", "--jobs", "2", *inputs, "-o", folder],
                                   env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        # Interrupted once the first document is written: two of the four are not
        # yet begun then, however fast the machine.
        deadline = time.monotonic() + 120
        while process.poll() is None and time.monotonic() < deadline and not (
                os.path.isdir(folder) and any(re.match(r"^page\d\.pdf$", name)
                                              for name in os.listdir(folder))):
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        _, stderr = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 130, stderr)
        # Whatever is there is a whole document under its final name.
        for name in os.listdir(folder):
            self.assertRegex(name, r"^page\d\.pdf$")
            with open(os.path.join(folder, name), "rb") as f:
                self.assertTrue(f.read().rstrip().endswith(b"%%EOF"))

    def test_usage(self):
        cases = [
            ([], "no input"),
            ([self.tiff], "no output"),
            (["-l", "xyz", self.tiff, "-o", self.path("x.pdf")], "unknown language 'xyz'"),
            (["--format", "doc", self.tiff, "-o", self.path("x.pdf")], "unknown format"),
            (["--jobs", "0", self.tiff, "-o", self.path("x.pdf")], "--jobs"),
            (["--frobnicate", self.tiff, "-o", self.path("x.pdf")], "unknown option"),
            ([self.tiff, self.tiff.replace("letters.tiff", "letters.pdf"), "-o", self.path("o")],
             "would both be saved as"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = subprocess.run([OCR, *args], env=self.env, capture_output=True,
                                        text=True)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        help_text = subprocess.run([OCR, "--help"], capture_output=True, text=True).stdout
        self.assertRegex(help_text, r"(?s)Exit status:.*\b0\b.*\b1\b.*\b2\b")
        version = subprocess.run([OCR, "--version"], capture_output=True, text=True).stdout
        self.assertRegex(version, r"^vandrel-ocr \d+\.\d+")


if __name__ == "__main__":
    OCR, PDF_TOOL = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
