#!/usr/bin/env python3
"""Cuts fonts down to the characters the game can show.

    subset_fonts.py OUT_DIR TEXT_DIR... FONT...

Every character of the text files under the TEXT_DIRs (levels, scenes, templates, the
engine's and the game's sources) is kept, with printable ASCII and Latin-1 for texts
that come from outside (server answers, packs). Writes OUT_DIR/<font file name>."""
import os
import sys

from fontTools import subset

TEXT_SUFFIXES = (".json", ".cpp", ".h", ".txt")


def characters(dirs):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    chars |= set("\u2018\u2019\u201c\u201d\u2026\u2013\u2014\u2022\u00d7\u2190\u2192\u2191\u2193")
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith(TEXT_SUFFIXES):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                        chars |= set(f.read())
    return {c for c in chars if ord(c) >= 0x20}


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    dirs = [a for a in argv[2:] if os.path.isdir(a)]
    fonts = [a for a in argv[2:] if os.path.isfile(a)]
    text = "".join(sorted(characters(dirs)))
    for font in fonts:
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        loaded = subset.load_font(font, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(loaded)
        subset.save_font(loaded, os.path.join(out, os.path.basename(font)), options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
