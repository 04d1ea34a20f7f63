#!/usr/bin/env python3
"""The Windows programs as files: each carries an application manifest that
declares per-monitor DPI awareness (v2, with the older forms) and UTF-8 as
its code page, version information naming the product and the build's
version, and an icon; and each imports only DLLs that every Windows system
has.

Usage: programs_test.py --objdump OBJDUMP --version VERSION PROGRAM.exe...
"""

import argparse
import re
import struct
import subprocess
import sys

# The system's own DLLs the programs may import.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "advapi32.dll", "shell32.dll",
               "msvcrt.dll"}

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(path):
    """{type: [data of each resource of that type]} from the file's resource section."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path} is not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    table = pe + 24 + optional_size
    rsrc = None
    for i in range(sections):
        name, _, virtual, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            rsrc = (virtual, raw)
    if rsrc is None:
        return {}
    virtual, raw = rsrc

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, raw + offset)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, raw + offset + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, level2 in entries(0):
        for _, level3 in entries(level2 & 0x7FFFFFFF):
            for _, leaf in entries(level3 & 0x7FFFFFFF):
                address, size = struct.unpack_from("<II", data, raw + leaf)
                start = raw + address - virtual
                found.setdefault(kind, []).append(data[start:start + size])
    return found


def version_strings(block):
    """The StringFileInfo values of a version resource, as a dict."""
    text = block.decode("utf-16-le", errors="replace")
    values = {}
    for key in ("ProductName", "FileDescription", "FileVersion", "ProductVersion", "OriginalFilename"):
        at = text.find(key + "\0")
        if at >= 0:
            rest = text[at + len(key) + 1:].lstrip("\0")
            values[key] = rest.split("\0", 1)[0]
    return values


def check(path, objdump, version):
    problems = []
    found = resources(path)
    manifests = found.get(RT_MANIFEST, [])
    if len(manifests) != 1:
        problems.append(f"{len(manifests)} manifests")
    else:
        manifest = manifests[0].decode("utf-8")
        for needed in ("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
                       ">PerMonitorV2, PerMonitor</dpiAwareness>",
                       ">UTF-8</activeCodePage>",
                       "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"):
            if needed not in manifest:
                problems.append(f"the manifest lacks {needed}")
    versions = found.get(RT_VERSION, [])
    if len(versions) != 1:
        problems.append(f"{len(versions)} version resources")
    else:
        values = version_strings(versions[0])
        fixed = versions[0].find(struct.pack("<I", 0xFEEF04BD))
        numbers = struct.unpack_from("<HHHH", versions[0], fixed + 8) if fixed >= 0 else None
        want = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
        if numbers is None or [numbers[1], numbers[0], numbers[3], numbers[2]] != want:
            problems.append(f"the file version is {numbers}, the build's {version}")
        if values.get("ProductName") != "Quorrel #1":
            problems.append(f"the product name is {values.get('ProductName')!r}")
        if values.get("ProductVersion") != version or values.get("FileVersion") != version:
            problems.append(f"the version texts are {values.get('FileVersion')!r}, {values.get('ProductVersion')!r}")
        if not values.get("FileDescription"):
            problems.append("no file description")
    if not found.get(RT_GROUP_ICON):
        problems.append("no icon")
    imports = re.findall(r"DLL Name: (\S+)", subprocess.run([objdump, "-p", path], check=True,
                                                             capture_output=True, text=True).stdout)
    foreign = sorted({name for name in imports if name.lower() not in SYSTEM_DLLS})
    if foreign:
        problems.append(f"imports {', '.join(foreign)}")
    return problems, f"{len(imports)} system DLLs, version {version}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    failed = 0
    for program in args.programs:
        problems, detail = check(program, args.objdump, args.version)
        if problems:
            failed += 1
            print(f"FAIL {program}: {'; '.join(problems)}")
        else:
            print(f"PASS {program}: manifest, version information, icon; {detail}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
