#!/usr/bin/env python3
"""Rebuilds Bullet's source tree from the Doxygen source pages of Debian's libbullet-doc.

Each <name>_source.html page holds one file, line by line, with its folder in the page's
navigation path. The browser build compiles Bullet from this tree because no other source of
the same release is reachable; check_headers() guards against a changed page format by
comparing the rebuilt headers with the native package's headers, token by token.
"""
import html
import os
import re
import sys

LINE_RE = re.compile(r'<div class="line">(.*?)</div>\s*$')
LINENO_RE = re.compile(r'<span class="lineno">.*?</span>')
TAG_RE = re.compile(r'<[^>]+>')
NAV_RE = re.compile(r'<li class="navelem"><a class="el" href="[^"]*">([^<]*)</a></li>')
TITLE_RE = re.compile(r'<div class="title">([^<]*)</div>')


def page_to_source(text):
    """Returns (relative path, file text) for one source page, or None when it is not one."""
    title = TITLE_RE.search(text)
    if not title:
        return None
    nav_start = text.find('<div id="nav-path"')
    nav_end = text.find('</div>', nav_start)
    dirs = NAV_RE.findall(text[nav_start:nav_end]) if nav_start >= 0 else []
    lines = []
    for raw in text.splitlines():
        m = LINE_RE.search(raw)
        if not m:
            continue
        body = LINENO_RE.sub('', m.group(1))
        body = TAG_RE.sub('', body)
        lines.append(html.unescape(body).replace('\xa0', ' ').rstrip())
    name = html.unescape(title.group(1).strip())
    rel = os.path.join(*[html.unescape(d) for d in dirs], name) if dirs else name
    return rel, '\n'.join(lines) + '\n'


def strip_comments(code):
    code = re.sub(r'/\*.*?\*/', ' ', code, flags=re.S)
    code = re.sub(r'//[^\n]*', ' ', code)
    return code


TOKEN_RE = re.compile(r'[A-Za-z_][A-Za-z0-9_]*|\d[\w.]*|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|\S')


def tokens(code):
    # Doxygen expands tabs, string literals included: compare their whitespace as single blanks.
    return [re.sub(r'\s+', ' ', t) if t[0] in '"\'' else t for t in TOKEN_RE.findall(strip_comments(code))]


def check_headers(out_root, native_root):
    """Every rebuilt header under src/ that the native package ships must match it token by token."""
    compared, bad = 0, []
    src = os.path.join(out_root, 'src')
    for dirpath, _, files in os.walk(src):
        for f in files:
            if not f.endswith('.h'):
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), src)
            native = os.path.join(native_root, rel)
            if not os.path.exists(native):
                continue
            with open(os.path.join(dirpath, f), encoding='utf-8', errors='replace') as a, \
                 open(native, encoding='utf-8', errors='replace') as b:
                native_text = b.read()
                if tokens(a.read()) != tokens(native_text):
                    bad.append(rel)
                    continue
            # Same code: keep the native text, which still has its tabs and comments exactly.
            with open(os.path.join(dirpath, f), 'w', encoding='utf-8') as out:
                out.write(native_text)
            compared += 1
    return compared, bad


def main():
    if len(sys.argv) < 3:
        print('usage: bullet_from_doc.py HTML_DIR OUT_DIR [NATIVE_INCLUDE_DIR]', file=sys.stderr)
        return 2
    html_dir, out_dir = sys.argv[1], sys.argv[2]
    count = 0
    for page in sorted(os.listdir(html_dir)):
        if not page.endswith('_source.html'):
            continue
        with open(os.path.join(html_dir, page), encoding='utf-8', errors='replace') as fh:
            result = page_to_source(fh.read())
        if result is None:
            continue
        rel, text = result
        if os.path.isabs(rel) or '..' in rel.split(os.sep):
            print(f'bullet_from_doc: refusing path {rel!r} from {page}', file=sys.stderr)
            return 1
        dest = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, 'w', encoding='utf-8') as fh:
            fh.write(text)
        count += 1
    print(f'bullet_from_doc: {count} files written to {out_dir}')
    if len(sys.argv) > 3:
        compared, bad = check_headers(out_dir, sys.argv[3])
        if compared == 0 or bad:
            print(f'bullet_from_doc: {len(bad)} of {compared} headers differ from the native ones: {bad[:10]}',
                  file=sys.stderr)
            return 1
        print(f'bullet_from_doc: {compared} headers match the native package token for token')
    return 0


if __name__ == '__main__':
    sys.exit(main())
