#!/usr/bin/env python3
"""Installs the build into a scratch root and runs it from there: the layout of a
normal installation, vandrel-ocr --version, a recognition that finds the engine in
its private library folder, and the wizard starting offscreen with a file given on
its command line.

usage: install_test.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from ocr_cli_test import PAGES, make_pdf  # noqa: E402

LAYOUT = [
    "bin/vandrel", "bin/vandrel-ocr", "bin/vandrel-pdf", "lib/vandrel/libzidir.so",
    "share/vandrel/de.ini", "share/vandrel/en.ini", "share/applications/vandrel.desktop",
    "share/icons/hicolor/48x48/apps/vandrel.png", "share/icons/hicolor/256x256/apps/vandrel.png",
    "share/doc/vandrel/copyright",
]


def main():
    build = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="vandrel-install-") as scratch:
        root = Path(scratch) / "usr"
        subprocess.run(["cmake", "--install", build, "--prefix", str(root)], check=True,
                       stdout=subprocess.DEVNULL)
        missing = [path for path in LAYOUT if not (root / path).is_file()]
        if missing:
            sys.exit(f"not installed: {missing}")

        env = dict(os.environ, XDG_CONFIG_HOME=str(Path(scratch) / "config"),
                   QT_QPA_PLATFORM="offscreen")
        version = subprocess.run([root / "bin/vandrel-ocr", "--version"], capture_output=True,
                                 text=True, check=True).stdout
        if not version.startswith("vandrel-ocr "):
            sys.exit(f"unexpected version text: {version!r}")

        pdf = Path(scratch) / "letter.pdf"
        make_pdf(pdf, PAGES[:1])
        text = Path(scratch) / "letter.txt"
        result = subprocess.run([root / "bin/vandrel-ocr", "-l", "eng", "--format", "utf8",
                                 "--dpi", "150", str(pdf), "-o", str(text)], env=env,
                                capture_output=True, text=True)
        if result.returncode != 0 or "harbour" not in text.read_text(encoding="utf-8"):
            sys.exit(f"installed vandrel-ocr failed ({result.returncode}): {result.stderr}")

        # The wizard stays up until it is closed; ending early means it could not start.
        wizard = subprocess.Popen([root / "bin/vandrel", str(pdf)], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        time.sleep(5)
        if wizard.poll() is not None:
            sys.exit(f"the wizard ended at once ({wizard.returncode}): "
                     f"{wizard.stdout.read().decode(errors='replace')}")
        wizard.terminate()
        wizard.wait(timeout=30)
    print("installed and started")


if __name__ == "__main__":
    main()
