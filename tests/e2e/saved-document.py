#!/usr/bin/env python3
"""Prints the saved document of a Kestrane settings file as JSON text: the @ByteArray entry with its
escapes undone. Prints nothing when the file or the entry is missing, so a script can poll before the first
save."""
import re
import sys

try:
    text = open(sys.argv[1], encoding="latin-1").read()
except OSError:
    sys.exit(0)
match = re.search(r'Kestrane\.State\.v1="@ByteArray\((.*)\)"', text)
if not match:
    sys.exit(0)
raw, out, i = match.group(1), bytearray(), 0
while i < len(raw):
    c = raw[i]
    if c == "\\" and raw[i + 1] == "x":
        j = i + 2
        while j < len(raw) and raw[j] in "0123456789abcdefABCDEF":
            j += 1
        out.append(int(raw[i + 2:j], 16))
        i = j
    elif c == "\\":
        out.append(ord(raw[i + 1]))
        i += 2
    else:
        out.append(ord(c))
        i += 1
sys.stdout.write(out.decode("utf-8"))
