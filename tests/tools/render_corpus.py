#!/usr/bin/python3
"""Renders the pages of the corpus PDFs that show no text (the manifest's features
carry no font tag; with --with-text every readable PDF) with vandrel-pdf at 100 dpi and compares each page with MuPDF's
rendering (mutool draw -c rgb -r 100: its grey output paints separation, DeviceN, Lab
and indexed colours black), and poppler's (pdftocairo) with the same reference, by the
team's rule: both pictures grey, reduced 4 times with a box
filter; alike when the sizes agree within 2 pixels and at most 1 % of the reduced
pixels differ by more than 64 grey levels.

Prints both alike shares, the wall time of ours against mutool's, both shares and
ours' misses per font kind (the manifest's font tags; 'no text' for the rest), and the
pages where ours differ. Exit status 1 when a page
of ours fails (crash, timeout or no picture; a file the reader refuses with its
message is only a miss) where MuPDF renders it, or with
--require-poppler-share when ours are alike on fewer pages than poppler's.

usage: render_corpus.py VANDREL_PDF CORPUS_DIR [--files N] [--pages N] [--timeout S]
                        [--with-text] [--features TAG,...] [--require-poppler-share]
Needs python3-pil, python3-numpy, mupdf-tools and poppler-utils."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

FONT_TAGS = ('type1-embedded', 'truetype', 'cff', 'cid-', 'type3', 'not-embedded-',
             'opentype', 'mmtype1')
UNREADABLE_TAGS = ('unopenable', 'password-required', 'password-nonempty')


def corpus_pdfs(corpus, with_text, wanted=()):
    with open(os.path.join(corpus, 'MANIFEST.tsv'), encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            row = line.rstrip('\n').split('\t')
            path, features = row[col['relpath']], row[col['features']]
            if not path.endswith('.pdf'):
                continue
            skipped = UNREADABLE_TAGS if with_text else FONT_TAGS + UNREADABLE_TAGS
            if any(tag in features for tag in skipped):
                continue
            if wanted and not any(tag in features.split(',') for tag in wanted):
                continue
            pages = int(row[col['pages']]) if row[col['pages']].isdigit() else 1
            yield path, max(pages, 1), font_kinds(features)


def font_kinds(features):
    """The font kinds a file's manifest features name, e.g. ['truetype', 'cid']."""
    kinds = [tag.rstrip('-') for tag in FONT_TAGS if tag in features]
    return kinds or ['no text']


def readable(path):
    try:
        with Image.open(path) as im:
            im.load()
        return True
    except (OSError, ValueError):
        return False


def alike(a_path, b_path):
    a, b = Image.open(a_path).convert('L'), Image.open(b_path).convert('L')
    if abs(a.width - b.width) > 2 or abs(a.height - b.height) > 2:
        return False
    w, h = min(a.width, b.width), min(a.height, b.height)
    x = np.asarray(a.crop((0, 0, w, h)).reduce(4), dtype=np.int16)
    y = np.asarray(b.crop((0, 0, w, h)).reduce(4), dtype=np.int16)
    return float((np.abs(x - y) > 64).mean()) <= 0.01


def run(cmd, timeout, seconds=None):
    """The exit status (negative for a signal) and the last line of stderr, or
    'timeout'. The run's wall time is added to seconds[0] when given."""
    start = time.monotonic()
    try:
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=timeout)
        lines = done.stderr.decode('utf-8', 'replace').strip().splitlines()
        return done.returncode, lines[-1] if lines else ''
    except subprocess.TimeoutExpired:
        return 'timeout', ''
    finally:
        if seconds is not None:
            seconds[0] += time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('vandrel_pdf')
    ap.add_argument('corpus')
    ap.add_argument('--files', type=int, default=0, help='at most this many files (0: all)')
    ap.add_argument('--pages', type=int, default=20, help='at most this many pages per file')
    ap.add_argument('--timeout', type=float, default=60)
    ap.add_argument('--with-text', action='store_true', help='text pages too')
    ap.add_argument('--features', default='',
                    help='only files with one of these comma-separated manifest features')
    ap.add_argument('--require-poppler-share', action='store_true')
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.corpus, 'MANIFEST.tsv')):
        print('corpus not available; skipped')
        return 0

    wanted = tuple(t for t in args.features.split(',') if t)
    files = list(corpus_pdfs(args.corpus, args.with_text, wanted))
    if args.files:
        # An even spread over the list, so that every source is sampled.
        step = max(1, len(files) // args.files)
        files = files[::step][:args.files]
    compared = ours_alike = poppler_alike = 0
    failures, misses = [], []
    # font kind -> [pages compared, ours alike, pdftocairo alike]
    by_kind = {}
    mutool_seconds, ours_seconds = [0.0], [0.0]
    with tempfile.TemporaryDirectory() as tmp:
        for rel, pages, kinds in files:
            pdf = os.path.join(args.corpus, rel)
            for page in range(1, min(pages, args.pages) + 1):
                ref = os.path.join(tmp, 'ref.png')
                ours = os.path.join(tmp, 'ours.png')
                poppler = os.path.join(tmp, 'poppler')
                for f in (ref, ours, poppler + '.png'):
                    if os.path.exists(f):
                        os.remove(f)
                run(['mutool', 'draw', '-q', '-c', 'rgb', '-r', '100', '-o', ref, pdf,
                     str(page)], args.timeout, mutool_seconds)
                if not os.path.exists(ref) or not readable(ref):
                    continue  # the reference cannot draw it either
                status, message = run([args.vandrel_pdf, 'render', '--dpi', '100', '--pages',
                                       str(page), pdf, ours], args.timeout, ours_seconds)
                run(['pdftocairo', '-png', '-singlefile', '-r', '100', '-f', str(page),
                     '-l', str(page), pdf, poppler], args.timeout)
                compared += 1
                tallies = [by_kind.setdefault(kind, [0, 0, 0]) for kind in kinds]
                for tally in tallies:
                    tally[0] += 1
                if status == 1:
                    # The file layer refused the file with its message: a miss of
                    # the reader, not a failure of the renderer.
                    misses.append(f'{rel} page {page} (not opened: {message})')
                    continue
                if status != 0 or not readable(ours):
                    failures.append(f'{rel} page {page}: status {status} {message}')
                    continue
                if alike(ours, ref):
                    ours_alike += 1
                    for tally in tallies:
                        tally[1] += 1
                else:
                    misses.append(f'{rel} page {page}')
                if readable(poppler + '.png') and alike(poppler + '.png', ref):
                    poppler_alike += 1
                    for tally in tallies:
                        tally[2] += 1

    share = lambda n: 100.0 * n / compared if compared else 0.0
    print(f'pages compared with mutool: {compared}')
    print(f'vandrel alike: {ours_alike} ({share(ours_alike):.1f} %)')
    print(f'pdftocairo alike: {poppler_alike} ({share(poppler_alike):.1f} %)')
    if mutool_seconds[0] > 0:
        print(f'time: vandrel {ours_seconds[0]:.1f} s, mutool {mutool_seconds[0]:.1f} s, '
              f'ratio {ours_seconds[0] / mutool_seconds[0]:.2f}')
    if len(by_kind) > 1:
        print(f'{"font kind":16} {"pages":>6} {"vandrel":>8} {"pdftocairo":>11} {"misses":>7}')
        for kind, (pages, ours, poppler) in sorted(by_kind.items()):
            print(f'{kind:16} {pages:6} {ours:8} {poppler:11} {pages - ours:7}')
    for m in misses:
        print(f'miss: {m}')
    for f in failures:
        print(f'FAILED: {f}')
    if failures:
        return 1
    if args.require_poppler_share and ours_alike < poppler_alike:
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
