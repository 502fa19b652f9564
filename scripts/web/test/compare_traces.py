#!/usr/bin/env python3
"""Compares two traces (JSON lines of the game's --trace): same frames, same watches, and
every number within the tolerance. Prints the largest difference and where it is.

usage: compare_traces.py NATIVE WEB [TOLERANCE]"""
import json
import sys


def numbers(value, path=''):
    """(path, number) pairs of a watched value; other values as (path, value)."""
    if isinstance(value, bool) or value is None or isinstance(value, str):
        yield path, value
    elif isinstance(value, (int, float)):
        yield path, float(value)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from numbers(v, f'{path}[{i}]')
    elif isinstance(value, dict):
        for k in sorted(value):
            yield from numbers(value[k], f'{path}.{k}')


def load(path):
    with open(path, encoding='utf-8') as fh:
        return [json.loads(line) for line in fh if line.strip()]


def compare(native, web, tolerance):
    """Returns (worst difference, where, list of faults)."""
    faults = []
    if len(native) != len(web):
        faults.append(f'{len(native)} native lines, {len(web)} web lines')
    worst, where = 0.0, 'nowhere'
    for a, b in zip(native, web):
        if a.get('frame') != b.get('frame'):
            faults.append(f'frame {a.get("frame")} against {b.get("frame")}')
            break
        va, vb = dict(numbers(a.get('values'))), dict(numbers(b.get('values')))
        va['time'], vb['time'] = float(a.get('time', 0)), float(b.get('time', 0))
        if va.keys() != vb.keys():
            faults.append(f'frame {a["frame"]}: watched {sorted(va)} against {sorted(vb)}')
            continue
        for key in va:
            x, y = va[key], vb[key]
            if isinstance(x, float) and isinstance(y, float):
                d = abs(x - y)
                if d > worst:
                    worst, where = d, f'frame {a["frame"]} {key}: {x} against {y}'
            elif x != y:
                faults.append(f'frame {a["frame"]} {key}: {x!r} against {y!r}')
    if worst > tolerance:
        faults.append(f'largest difference {worst:.3g} is over the tolerance {tolerance:g}')
    return worst, where, faults


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-3
    native, web = load(sys.argv[1]), load(sys.argv[2])
    if not native:
        print('compare_traces: the native trace is empty', file=sys.stderr)
        return 1
    worst, where, faults = compare(native, web, tolerance)
    print(f'traces: {len(native)} frames, largest native/web difference {worst:.3g} ({where})')
    for f in faults[:10]:
        print(f'  {f}', file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
