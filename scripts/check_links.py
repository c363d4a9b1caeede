#!/usr/bin/env python3
"""Checks that every relative link and anchor in the project's Markdown documents resolves,
and that every source path they name in backticks (`game/snake.cpp`, `platform/replay/`) is
there: a file moved without its documents fails here.

Usage: scripts/check_links.py [FILE.md...]   (default: README.md and doc/*.md)
Anchors are made as GitHub makes them from headings. Exits 1 and names each broken link.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LINK = re.compile(r'\[[^\]]*\]\(([^)\s]+)\)', re.S)
# A path of the source tree: a top folder of the project, then more, ending in a file or a /.
PATH = re.compile(r'`((?:app|browser|platform|state|store|game|shell|tests|bench|scripts|cmake|doc|data|packaging|tools)/[\w./-]*)`')


def anchors(path):
    found, seen = set(), {}
    fence = False
    for line in path.read_text().splitlines():
        if line.startswith('```'):
            fence = not fence
        if fence or not line.startswith('#'):
            continue
        slug = re.sub(r'[^\w\- ]', '', line.lstrip('#').strip().lower()).replace(' ', '-')
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        found.add(slug if n == 0 else f'{slug}-{n}')
    return found


def main(files):
    bad = 0
    for doc in files:
        text = re.sub(r'```.*?```', '', doc.read_text(), flags=re.S)
        for target in LINK.findall(text):
            if re.match(r'[a-z]+:', target):
                continue  # a web address
            name, _, anchor = target.partition('#')
            dest = (doc.parent / name).resolve() if name else doc
            if not dest.exists():
                print(f'{doc.relative_to(ROOT)}: no file {name}')
                bad += 1
            elif anchor and dest.suffix == '.md' and anchor not in anchors(dest):
                print(f'{doc.relative_to(ROOT)}: no anchor #{anchor} in {dest.relative_to(ROOT)}')
                bad += 1
        for name in PATH.findall(text):
            if re.search(r'\b[A-Z]{2,}\b', name):
                continue  # a placeholder: tests/fuzz/corpus/TARGET
            if '*' in name or not (ROOT / name).exists():
                if '*' in name and list(ROOT.glob(name)):
                    continue
                print(f'{doc.relative_to(ROOT)}: no path {name}')
                bad += 1
    return 1 if bad else 0


if __name__ == '__main__':
    args = [pathlib.Path(a).resolve() for a in sys.argv[1:]]
    sys.exit(main(args or [ROOT / 'README.md', *sorted((ROOT / 'doc').glob('*.md'))]))
