#!/usr/bin/env python3
"""Copies the Twemoji SVGs the game draws into assets/emoji/ (standard library and npm).

    tools/art/make_emoji_subset.py                  # fetches @twemoji/svg with `npm pack`
    tools/art/make_emoji_subset.py --package DIR    # an unpacked package (its .svg files)

The glyphs are found by scanning the game's data: every "emoji:..." picture in the JSON
files under assets/ and in the C++ sources under src/. Run it again after adding levels:
new glyphs are picked up, glyphs no longer used are removed. A glyph Twemoji does not
have is listed and left to the colour emoji font at run time; so is every glyph named in
assets/emoji/from_font.json (Twemoji art that does not fit the scene, e.g. a tile).

File names follow Twemoji: the code points in lower-case hex joined by '-', without the
variation selector U+FE0F unless the sequence joins with U+200D.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "emoji")
PACKAGE = "@twemoji/svg"
FROM_FONT = os.path.join(OUT, "from_font.json")

LICENCE = """# Emoji artwork

The SVG files in this folder are a subset of Twemoji, made by
`tools/art/make_emoji_subset.py` from the npm package `{package}` {version}.

Twemoji graphics: Copyright 2019 Twitter, Inc and other contributors;
Copyright 2023 jdecked and other contributors (https://github.com/jdecked/twemoji).
Licensed under the Creative Commons Attribution 4.0 International licence (CC-BY 4.0):
https://creativecommons.org/licenses/by/4.0/

The files are unchanged copies; only the glyphs the game uses are kept.
"""


def glyphs_in_json(value, found):
    if isinstance(value, str):
        if value.startswith("emoji:") and len(value) > 6:
            found.add(value[6:])
    elif isinstance(value, dict):
        for v in value.values():
            glyphs_in_json(v, found)
    elif isinstance(value, list):
        for v in value:
            glyphs_in_json(v, found)


def used_glyphs():
    found = set()
    for base, _, files in os.walk(ASSETS):
        for name in files:
            if not name.endswith(".json"):
                continue
            path = os.path.join(base, name)
            try:
                with open(path, encoding="utf-8") as f:
                    glyphs_in_json(json.load(f), found)
            except (OSError, ValueError) as e:
                print(f"skipping {os.path.relpath(path, ROOT)}: {e}", file=sys.stderr)
    literal = re.compile(r'emoji:([^"\\\s]+)"')
    for base, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    found.update(m.group(1) for m in literal.finditer(f.read()))
    return sorted(g for g in found if not g.isascii())


def twemoji_name(glyph):
    points = [ord(c) for c in glyph]
    if 0x200D not in points:
        points = [p for p in points if p != 0xFE0F]
    return "-".join(f"{p:x}" for p in points)


def fetch_package(workdir):
    if shutil.which("npm") is None:
        sys.exit("make_emoji_subset.py: npm is not installed (apt-get install npm), "
                 "or give --package FOLDER of an unpacked @twemoji/svg")
    out = subprocess.run(["npm", "pack", PACKAGE, "--silent"], cwd=workdir, check=True,
                         capture_output=True, text=True).stdout.strip().splitlines()[-1]
    with tarfile.open(os.path.join(workdir, out)) as tar:
        tar.extractall(workdir, filter="data")
    return os.path.join(workdir, "package")


def package_version(folder):
    try:
        with open(os.path.join(folder, "package.json"), encoding="utf-8") as f:
            return json.load(f).get("version", "")
    except (OSError, ValueError):
        return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--package", help="folder of an unpacked @twemoji/svg package")
    args = parser.parse_args()
    glyphs = used_glyphs()
    with open(FROM_FONT, encoding="utf-8") as f:
        from_font = set(json.load(f)["glyphs"])
    with tempfile.TemporaryDirectory() as work:
        folder = args.package or fetch_package(work)
        os.makedirs(OUT, exist_ok=True)
        wanted, missing = set(), []
        for glyph in glyphs:
            name = twemoji_name(glyph) + ".svg"
            source = os.path.join(folder, name)
            if glyph in from_font:
                print(f"drawn from the font by choice: {glyph} ({twemoji_name(glyph)})")
                continue
            if not os.path.exists(source):
                missing.append(glyph)
                continue
            wanted.add(name)
            shutil.copyfile(source, os.path.join(OUT, name))
        for old in os.listdir(OUT):
            if old.endswith(".svg") and old not in wanted:
                os.remove(os.path.join(OUT, old))
        with open(os.path.join(OUT, "LICENSE.md"), "w", encoding="utf-8") as f:
            f.write(LICENCE.format(package=PACKAGE, version=package_version(folder)))
    print(f"{len(wanted)} glyphs in {os.path.relpath(OUT, ROOT)}")
    for glyph in missing:
        print(f"not in Twemoji, drawn from the font: {glyph} ({twemoji_name(glyph)})")


if __name__ == "__main__":
    main()
