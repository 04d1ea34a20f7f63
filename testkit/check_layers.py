#!/usr/bin/env python3
"""The layering, checked: no folder includes or links a layer above its own.

Reads every source of the tree for its `#include "folder/..."` lines and the
build's list of what each target links (target_links.txt, written by the
top-level CMakeLists.txt), and compares both with LAYERS below: the one place
where who may call whom is written down. Prints each breach and exits 1 when
there is one.

Usage: check_layers.py --source DIR --links TARGET_LINKS_TXT
"""

import argparse
import os
import re
import sys

# The layers, bottom up, each with the folders it may include and link.
# The seams' headers (platform/platform.h, audio/sound_library.h) belong to
# their folders: calling a seam is calling that folder.
LAYERS = {
    "base": set(),
    "res": set(),
    "platform": {"base", "res"},
    "archive": {"base"},
    "packer": {"archive", "base"},
    "package": {"archive", "platform", "base"},
    "image": {"package", "archive"},
    "audio": {"platform"},
    "window": {"image", "package", "archive", "platform", "res"},
    "app": {"window", "audio", "image", "package", "archive", "platform", "res", "base"},
}

# Beside the layers: programs and support that use them, which no layer may
# use in turn. Each may use the folders listed.
BESIDE = {
    "tools": {"packer", "archive", "package", "image", "base"},
    "generators": {"image", "res", "base"},
    "assets": set(),
    "dist": set(),
    "testkit": set(LAYERS) | {"packer", "testkit"},
    "e2e": set(LAYERS) | {"testkit"},
    "bench": set(LAYERS) | {"testkit", "tools"},
    "fuzz": set(LAYERS) | {"testkit", "generators", "tools"},
    "windows": set(),
}

UNIT_TEST_EXTRAS = {"testkit", "packer", "platform"}

# The implementations of the two seams: only programs link them.
IMPLEMENTATIONS = {"platform_linux", "platform_win32", "platform_fake", "sound", "sound_waveout", "sound_fake"}

# Programs that must link no implementation of the platform layer.
NO_PLATFORM = {"quorrel-tool", "archive_fuzz", "image_fuzz", "font_fuzz", "wav_format_fuzz", "archive_bench",
               "image_bench", "make-skin", "make-icons", "psf-to-itf", "write_resource_files"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/[^"]+"', re.M)
SOURCE_SUFFIXES = (".cpp", ".h")


def folder_of(relative_path):
    return relative_path.split("/", 1)[0]


def allowed(folder):
    if folder in LAYERS:
        return LAYERS[folder]
    return BESIDE.get(folder)


def check_includes(source):
    problems = []
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, source).replace(os.sep, "/")
            folder = folder_of(relative)
            may = allowed(folder)
            if may is None:
                continue
            # A unit test sits beside its code and may also use the test
            # support, the writer (to make its archives) and the platform's
            # seam (to drive the fakes).
            if name.endswith("_test.cpp"):
                may = may | UNIT_TEST_EXTRAS
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if included != folder and included not in may and allowed(included) is not None:
                    problems.append(f"{relative} includes {included}/, which {folder}/ may not use")
    return problems


def read_links(path):
    """{target: (folder, type, [linked items])}"""
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, kind, links = line.split("|", 3)
            items = [item for item in links.split(";") if item and not item.startswith("::@")]
            targets[name] = (folder_of(folder) if folder else "", kind, items)
    return targets


def check_links(targets):
    problems = []
    for name, (folder, kind, items) in sorted(targets.items()):
        may = allowed(folder)
        if may is not None and kind == "EXECUTABLE":
            may = may | UNIT_TEST_EXTRAS  # test programs beside their code
        for item in items:
            item = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", item)
            if item not in targets:
                continue  # a system library or an imported target
            linked_folder = targets[item][0]
            if item in IMPLEMENTATIONS and kind != "EXECUTABLE":
                problems.append(f"library {name} ({folder}/) links the implementation {item}")
            if may is None or linked_folder == folder:
                continue
            if linked_folder not in may:
                problems.append(f"{name} ({folder}/) links {item} ({linked_folder}/), which {folder}/ may not use")
        if name in NO_PLATFORM:
            for item in items:
                if item in {"platform_linux", "platform_win32", "platform_fake"}:
                    problems.append(f"{name} links the platform implementation {item}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--links", required=True)
    args = parser.parse_args()
    problems = check_includes(args.source) + check_links(read_links(args.links))
    for problem in problems:
        print(f"FAIL {problem}")
    if problems:
        return 1
    print("the layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
