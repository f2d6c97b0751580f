#!/usr/bin/python3
"""Recognition parity of our page pictures with MuPDF's: born-digital text pages of the
corpus are rendered at 100 dpi by vandrel-pdf and by `mutool draw`, both pictures are
recognised by the engine with the same languages, and the two texts are compared (the
character error rate of ours against MuPDF's). What the user gets from a PDF should not
depend on whose renderer drew it.

Pages: the typeset pages of the OCR ground truth (their language tags name the
languages), then the second page of born-digital documents of the corpus (English and
German) until --pages are reached; pages whose MuPDF text has fewer than 200 characters
are left out. Prints each page's rate and the mean; exit status 1 when the mean exceeds
--limit.

usage: recognition_parity.py VANDREL_PDF ZIDIR_OCR CORPUS_DIR [--pages N] [--limit R]
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'bench'))
from text_error import error_rate, normalised  # noqa: E402

LANGUAGES = {'lang-cs': 'Czech', 'lang-de': 'German', 'lang-en': 'English', 'lang-fr': 'French',
             'lang-pl': 'Polish', 'lang-ru': 'Russian', 'lang-tr': 'Turkish'}
FONT_TAGS = ('type1-embedded', 'truetype', 'cff', 'cid-', 'opentype')
UNREADABLE_TAGS = ('unopenable', 'password-', 'encrypted', 'aes', 'damaged')


def manifest(corpus):
    with open(os.path.join(corpus, 'MANIFEST.tsv'), encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            row = line.rstrip('\n').split('\t')
            pages = row[col['pages']]
            yield (row[col['relpath']], row[col['features']].split(','),
                   int(pages) if pages.isdigit() else 0)


def candidate_pages(corpus):
    """(file, page, languages) of born-digital text pages: typeset OCR pages first."""
    rows = [row for row in manifest(corpus) if row[0].endswith('.pdf')
            and any(t.startswith(FONT_TAGS) for t in row[1])
            and not any(t.startswith(UNREADABLE_TAGS) for t in row[1])]
    for path, tags, _ in rows:
        if path.startswith('ocr/'):
            yield path, 1, ','.join(LANGUAGES[t] for t in tags if t in LANGUAGES) or 'English'
    for path, _, pages in rows:
        if path.startswith('debian/pdf/') and pages >= 2:
            yield path, 2, 'English,German'


def recognised(ocr, picture, languages):
    result = subprocess.run([ocr, '-l', languages, picture], capture_output=True, timeout=300,
                            check=False)
    return result.stdout.decode('utf-8', errors='replace') if result.returncode == 0 else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('ocr')
    parser.add_argument('corpus')
    parser.add_argument('--pages', type=int, default=24)
    parser.add_argument('--limit', type=float, default=0.01)
    args = parser.parse_args()
    rates = []
    with tempfile.TemporaryDirectory() as work:
        ours_png, theirs_png = os.path.join(work, 'ours%d.png'), os.path.join(work, 'mupdf.png')
        for relative, page, languages in candidate_pages(args.corpus):
            if len(rates) == args.pages:
                break
            path = os.path.join(args.corpus, relative)
            subprocess.run(['mutool', 'draw', '-q', '-c', 'rgb', '-r', '100', '-o', theirs_png,
                            path, str(page)], capture_output=True, timeout=120, check=False)
            theirs = recognised(args.ocr, theirs_png, languages)
            if theirs is None or len(normalised(theirs)) < 200:
                continue
            drawn = subprocess.run([args.tool, 'render', '--pages', str(page), path, ours_png],
                                   capture_output=True, timeout=120, check=False)
            ours = recognised(args.ocr, ours_png % page, languages) \
                if drawn.returncode == 0 else ''
            rate = error_rate(ours or '', theirs)
            rates.append(rate)
            print(f'{rate:7.4f}  {relative} p{page} ({languages}, '
                  f'{len(normalised(theirs))} characters)', flush=True)
    if not rates:
        print('no pages found')
        return 0
    mean = sum(rates) / len(rates)
    print(f'{len(rates)} pages: mean CER of ours against MuPDF\'s {mean:.4f}, '
          f'largest {max(rates):.4f}')
    return 1 if mean > args.limit else 0


if __name__ == '__main__':
    sys.exit(main())
