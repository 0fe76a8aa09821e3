#!/usr/bin/env python3
"""Fails on an #include that runs against the folder order: a folder may include only itself and
folders of a lower rank. The dialogs may include the main window, whose members they call."""
import pathlib, re, sys

RANK = {'platform/strings': 0, 'platform/system': 1, 'platform/xml': 2, 'platform/graphics': 2,
        'platform/profile': 2, 'platform/registry': 3, 'platform/controls': 3, 'platform/picture': 3,
        'platform/shell': 4, 'library': 5, 'text': 5, 'dialogs': 6, 'app': 7}
ALLOWED = {('dialogs', 'app/Mainwin.h')}
root = pathlib.Path(sys.argv[1])
bad = []
for folder, rank in RANK.items():
    for src in sorted((root / folder).glob('*.[ch]*')):
        for n, line in enumerate(src.read_text(encoding='utf-8').splitlines(), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)/[^/"]+"', line)
            if not m or (folder, m.group(0).split('"')[1]) in ALLOWED:
                continue
            target = m.group(1)
            if target != folder and RANK.get(target, rank) >= rank:
                bad.append(f'{src.relative_to(root)}:{n}: {folder} includes {target}')
print('\n'.join(bad) or 'include order kept')
sys.exit(1 if bad else 0)
