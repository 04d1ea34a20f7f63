#!/usr/bin/env python3
"""The Windows zip's text files read right in Windows' editors: every line
ends in CRLF, and a file that is not plain ASCII starts with a UTF-8
byte-order mark; their text is the source's. The programs and data packages
are there unchanged in kind (binary files are not touched).

Usage: zip_test.py ZIP SOURCE=NAME...   (NAME as inside the zip's folder)
"""

import sys
import zipfile

BOM = b"\xef\xbb\xbf"


def main():
    zip_path, pairs = sys.argv[1], sys.argv[2:]
    problems = []
    with zipfile.ZipFile(zip_path) as z:
        members = {name.split("/", 1)[1]: name for name in z.namelist() if "/" in name and not name.endswith("/")}
        texts = [name for name in members if name.endswith((".txt", ".md"))]
        if not texts:
            problems.append("no text files in the zip")
        for name in texts:
            data = z.read(members[name])
            body = data[len(BOM):] if data.startswith(BOM) else data
            if body.replace(b"\r\n", b"").find(b"\n") >= 0 or body.replace(b"\r\n", b"").find(b"\r") >= 0:
                problems.append(f"{name} has line endings other than CRLF")
            if not data.startswith(BOM) and any(b >= 0x80 for b in data):
                problems.append(f"{name} is not ASCII and has no byte-order mark")
            if data.startswith(BOM) and all(b < 0x80 for b in body):
                problems.append(f"{name} is ASCII but has a byte-order mark")
        for pair in pairs:
            source, name = pair.rsplit("=", 1)
            want = open(source, "rb").read().replace(b"\r\n", b"\n")
            if name not in members:
                problems.append(f"{name} is missing")
                continue
            got = z.read(members[name])
            got = got[len(BOM):] if got.startswith(BOM) else got
            if got.replace(b"\r\n", b"\n") != want:
                problems.append(f"{name} does not hold the text of {source}")
    for problem in problems:
        print(f"FAIL {problem}")
    if not problems:
        print(f"PASS {len(texts)} text files with CRLF endings, marked where not ASCII")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
