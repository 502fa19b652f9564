"""Writing or checking the files a content generator makes (scripts/gen_*.py).

A generator builds every output as {path: text} and hands it to main(). Without arguments
the files are written; with --check nothing is written and the run fails, naming each file,
when a committed file differs from what the generator makes of it (a ctest runs that).
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def stale(files):
    """The paths whose file is missing or holds other text than files[path]."""
    out = []
    for path, text in files.items():
        if not os.path.exists(path):
            out.append(path)
            continue
        with open(path) as f:
            if f.read() != text:
                out.append(path)
    return out


def main(files, script, argv=None):
    """Writes 'files', or with --check in argv (default: the command line) exits 1 when any
    of them is out of date. 'script' is the generator's path from the repository root, for
    the message. Returns after writing; --check always exits."""
    args = sys.argv[1:] if argv is None else argv
    if "--check" in args:
        old = stale(files)
        for path in old:
            print("out of date: %s (rerun %s)" % (os.path.relpath(path, ROOT), script))
        sys.exit(1 if old else 0)
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
