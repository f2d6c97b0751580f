#!/usr/bin/python3
"""Runs `vandrel-pdf info`, `check` and a low-resolution `render` of page 1 on the
corpus PDFs and on variants of them that refer to themselves: each variant appends an
incremental update to a real file, so the original objects and cross-reference stay
valid and only the new revision leads back. A command passes when it ends within the
time limit without a signal (an exit status of 1 with a message is a clean refusal).

Variants (object N is a stream of the file, C its catalog):
  stream N whose /Length, /Filter, /DecodeParms (alone or in an array), /JBIG2Globals or
  /SMask is N itself; a catalog whose /Pages is the catalog; a page tree node that is its
  own kid; a cross-reference section whose /Prev is itself.

Exit status 1 when any run ends by a signal or exceeds the limit.

usage: self_reference_sweep.py VANDREL_PDF CORPUS_DIR [--files N] [--timeout S]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

OBJECT = re.compile(rb'(\d+)\s+(\d+)\s+obj\b')
STREAM_KEYS = {
    'length': b'/Length {r}',
    'filter': b'/Length 10 /Filter {r}',
    'decodeparms': b'/Length 10 /Filter /FlateDecode /DecodeParms {r}',
    'decodeparms-array': b'/Length 10 /Filter [/FlateDecode] /DecodeParms [{r}]',
    'jbig2globals': b'/Length 10 /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals {r} >>',
    'smask': b'/Length 10 /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 '
             b'/ColorSpace /DeviceGray /SMask {r}',
}


def corpus_pdfs(corpus):
    with open(os.path.join(corpus, 'MANIFEST.tsv'), encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            row = line.rstrip('\n').split('\t')
            if row[col['relpath']].endswith('.pdf'):
                yield row[col['relpath']], row[col['features']]


def last_trailer(data):
    """The text of the file's last classic trailer dictionary, or None."""
    at = data.rfind(b'trailer')
    if at < 0:
        return None
    start = data.find(b'<<', at)
    end = data.find(b'startxref', start)
    if start < 0 or end < 0:
        return None
    return data[start:end].strip()


def first_stream(data):
    """(number, generation) of the first object that holds a stream, or None."""
    for match in OBJECT.finditer(data):
        end = data.find(b'endobj', match.end())
        if end > 0 and b'stream' in data[match.end():end]:
            return int(match.group(1)), int(match.group(2))
    return None


def update(data, objects, trailer_extra, prev, self_prev=False):
    """data with an incremental update holding objects {number: body} and a trailer."""
    out = bytearray(data)
    if not out.endswith(b'\n'):
        out += b'\n'
    offsets = {}
    for number, body in sorted(objects.items()):
        offsets[number] = len(out)
        out += b'%d 0 obj\n%s\nendobj\n' % (number, body)
    xref_at = len(out)
    out += b'xref\n'
    for number in sorted(offsets):
        out += b'%d 1\n%010d 00000 n \n' % (number, offsets[number])
    out += b'trailer\n<< %s /Prev %d >>\nstartxref\n%d\n%%%%EOF\n' % (
        trailer_extra, xref_at if self_prev else prev, xref_at)
    return bytes(out)


def variants(data):
    """(name, bytes) of the self-referencing variants that fit the file."""
    trailer = last_trailer(data)
    root = re.search(rb'/Root\s+(\d+)\s+(\d+)\s+R', trailer or b'')
    size = re.search(rb'/Size\s+(\d+)', trailer or b'')
    prev = re.findall(rb'startxref\s+(\d+)', data)
    if not (root and size and prev):
        return
    prev = int(prev[-1])
    new = int(size.group(1))
    extra = b'/Root %s 0 R /Size %d' % (root.group(1), new + 1)
    stream = first_stream(data)
    if stream and stream[1] == 0:
        n = stream[0]
        for name, keys in STREAM_KEYS.items():
            body = b'<< ' + keys.replace(b'{r}', b'%d 0 R' % n) + b' >>\nstream\n0123456789\nendstream'
            yield name, update(data, {n: body}, extra, prev)
    catalog = int(root.group(1))
    if root.group(2) == b'0':
        yield 'catalog-pages-self', update(
            data, {catalog: b'<< /Type /Catalog /Pages %d 0 R >>' % catalog}, extra, prev)
        yield 'pages-own-kid', update(
            data, {catalog: b'<< /Type /Catalog /Pages %d 0 R >>' % new,
                   new: b'<< /Type /Pages /Kids [%d 0 R] /Count 1 >>' % new}, extra, prev)
    yield 'prev-self', update(data, {}, extra, prev, self_prev=True)


def run(command, timeout):
    """'ok', 'signal N' or 'timeout', and the seconds taken."""
    start = time.monotonic()
    try:
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        return 'timeout', time.monotonic() - start
    seconds = time.monotonic() - start
    return ('signal %d' % -result.returncode if result.returncode < 0 else 'ok'), seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('corpus')
    parser.add_argument('--files', type=int, default=0, help='only the first N files')
    parser.add_argument('--timeout', type=float, default=2.0)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.corpus, 'MANIFEST.tsv')):
        print('corpus not available')
        return 0
    files = [path for path, _ in corpus_pdfs(args.corpus)]
    if args.files:
        files = files[:args.files]
    failures, runs, slowest = [], 0, (0.0, '')
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, 'p%d.png')
        for relative in files:
            path = os.path.join(args.corpus, relative)
            with open(path, 'rb') as f:
                data = f.read()
            cases = [('original', path)]
            for name, variant in variants(data):
                variant_path = os.path.join(work, name + '.pdf')
                with open(variant_path, 'wb') as f:
                    f.write(variant)
                cases.append((name, variant_path))
            for name, case in cases:
                for command in (['info', case], ['check', case],
                                ['render', '--dpi', '10', '--pages', '1', case, picture]):
                    outcome, seconds = run([args.tool] + command, args.timeout)
                    runs += 1
                    slowest = max(slowest, (seconds, f'{command[0]} {relative} ({name})'))
                    if outcome != 'ok':
                        failures.append(f'{outcome}: {command[0]} {relative} ({name})')
    print(f'{runs} runs over {len(files)} files and their variants; '
          f'slowest {slowest[0]:.2f} s: {slowest[1]}')
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
