#!/usr/bin/env python3
"""Decoding speed and peak memory of the DCT and CCITT cores against reference tools.

DCT: our core against `djpeg -dct int -nosmooth` (the same IDCT and upsampling choice)
on the corpus's page-size JPEGs plus progressive and restart-marker variants made with
cjpeg. CCITT: our core against libtiff decoding the same G4 and G3 strips.
Each program runs once per file per repetition; the best of the repetitions counts.
Prints ours / theirs for time and peak memory. Targets: DCT time <= 2.5, G4 time <= 1.5.

Usage: bench/codecs.py [--repeat N]   (the corpus folder comes from VANDREL_CORPUS or
../shared/corpus beside the checkout)
"""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = pathlib.Path(os.environ.get("VANDREL_CORPUS", ROOT.parent / "shared" / "corpus"))

JPEGS = [
    "ocr/synth/en-gpl-p1.jpeg-q20.jpg",
    "ocr/synth/en-man-p1.rot-0.7-noise.jpg",
    "ocr/synth/pl-man-p1.scanlike-rot3.jpg",
    "generated/images/photo-baseline-420.jpg",
    "generated/images/photo-baseline-444.jpg",
    "generated/images/photo-cmyk.jpg",
    "generated/images/photo-progressive.jpg",
]
FAX = [
    "ocr/synth/en-gpl-p1.300dpi-g4.tif",
    "ocr/synth/en-table-p1.speckle-g4.tif",
    "ocr/synth/multipage-de-fr-ru-g4.tif",
    "public/libtiff/testfax4.tiff",
]


def run(cmd):
    """Runs cmd; returns (seconds, peak RSS in KiB)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise RuntimeError(f"failed: {' '.join(map(str, cmd))}")
    return elapsed, usage.ru_maxrss


def best(cmd, repeat):
    times, peaks = zip(*(run(cmd) for _ in range(repeat)))
    return min(times), max(peaks)


def build(tmp):
    exe = tmp / "codec_bench"
    sources = sorted((ROOT / "pdf" / "codecs").glob("*.cpp"))
    subprocess.check_call(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-I", str(ROOT / "pdf" / "codecs"),
                           str(ROOT / "bench" / "codec_bench.cpp"), *map(str, sources),
                           "-ltiff", "-o", str(exe)])
    return exe


def compare(label, pairs, repeat):
    ours_t = theirs_t = 0.0
    ours_m = theirs_m = 0
    for name, ours, theirs in pairs:
        t1, m1 = best(ours, repeat)
        t2, m2 = best(theirs, repeat)
        ours_t += t1
        theirs_t += t2
        ours_m = max(ours_m, m1)
        theirs_m = max(theirs_m, m2)
        print(f"  {name:45s} ours {t1*1000:8.1f} ms  ref {t2*1000:8.1f} ms  ratio {t1/t2:5.2f}")
    print(f"{label}: time ratio {ours_t/theirs_t:.2f}, peak memory ratio {ours_m/theirs_m:.2f} "
          f"(ours {ours_m} KiB, ref {theirs_m} KiB)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    if not CORPUS.is_dir():
        sys.exit(f"corpus not found: {CORPUS}")
    with tempfile.TemporaryDirectory() as t:
        tmp = pathlib.Path(t)
        exe = build(tmp)
        jpegs = [CORPUS / p for p in JPEGS if (CORPUS / p).exists()]
        page = CORPUS / "ocr/synth/en-man-p1.rot-0.7-noise.jpg"
        if page.exists():
            subprocess.check_call(f"djpeg '{page}' > '{tmp}/page.ppm'", shell=True)
            for name, opts in [("page-progressive.jpg", "-progressive"),
                               ("page-restart.jpg", "-restart 1B"),
                               ("page-444.jpg", "-sample 1x1")]:
                subprocess.check_call(f"cjpeg {opts} -outfile '{tmp/name}' '{tmp}/page.ppm'", shell=True)
                jpegs.append(tmp / name)
        compare("DCT vs djpeg",
                [(p.name, [exe, "dct", p],
                  ["djpeg", "-dct", "int", "-nosmooth", "-outfile", "/dev/null", p]) for p in jpegs],
                args.repeat)
        faxes = [CORPUS / p for p in FAX if (CORPUS / p).exists()]
        compare("CCITT vs libtiff",
                [(p.name, [exe, "ccitt", p], [exe, "libtiff", p]) for p in faxes], args.repeat)


if __name__ == "__main__":
    main()
