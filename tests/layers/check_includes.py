#!/usr/bin/env python3
"""Fails on an #include that runs against the folder order: a folder may include only itself and
folders of a lower rank. The dialogs may include the main window, whose members they call."""
import pathlib, re, sys

RANK = {'platform/strings': 0, 'platform/system': 1, 'platform/files': 2, 'platform/memory': 2,
        'platform/xml': 3, 'platform/graphics': 3, 'platform/profile': 3,
        'platform/registry': 4, 'platform/controls': 4, 'platform/picture': 4,
        'platform/shell': 5, 'library': 6, 'text': 6, 'dialogs': 7, 'app': 8}
ALLOWED = {('dialogs', 'app/Mainwin.h')}
root = pathlib.Path(sys.argv[1])
bad = [f'{d.relative_to(root)}: a folder without a place in the order'
       for d in sorted((root / 'platform').iterdir()) if d.is_dir() and str(d.relative_to(root)) not in RANK]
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
