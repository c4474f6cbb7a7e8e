"""Compares two outputs of NumberCases.cpp line by line, the first line (the
precision in force) apart: texts must be equal, numbers (the bits in
hexadecimal) equal or, with a tolerance above 0, within it relative to the
second file's. Prints every line that differs and exits with 1 if any does.
Usage: CompareNumbers.py ACTUAL EXPECTED TOLERANCE"""
import struct
import sys


def cases(path):
    with open(path) as lines:
        lines = lines.read().splitlines()[1:]
    return dict(line.split(" = ", 1) for line in lines)


def number(value):
    return struct.unpack(">d", bytes.fromhex(value.split(" ")[0]))[0]


def agree(actual, expected, tolerance):
    if actual == expected:
        return True
    if tolerance == 0 or actual.startswith('"') or expected.startswith('"'):
        return False
    a, e = number(actual), number(expected)
    return abs(a - e) <= tolerance * abs(e)


actual_path, expected_path, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
actual, expected = cases(actual_path), cases(expected_path)
differences = [name for name in expected if not agree(actual.get(name, "(missing)"),
                                                     expected[name], tolerance)]
differences += [name for name in actual if name not in expected]
for name in differences:
    print(f"{name}: {actual.get(name, '(missing)')} in {actual_path}, "
          f"{expected.get(name, '(missing)')} in {expected_path}", file=sys.stderr)
sys.exit(1 if differences else 0)
