#!/usr/bin/env python3
"""Cuts fonts down to the characters the game can show.

    subset_fonts.py OUT_DIR TEXT_DIR... FONT... [--emoji FONT SVG_DIR]

Every character of the text files under the TEXT_DIRs (levels, scenes, templates, the
engine's and the game's sources) is kept, with printable ASCII and Latin-1 for texts
that come from outside (server answers, packs). Writes OUT_DIR/<font file name>.
--emoji: the colour emoji font keeps only the pictures the texts use that have no SVG in
SVG_DIR (the game draws the others from their SVGs)."""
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


def without_svg(chars, svg_dir):
    """Picture characters (from the arrows block up) with no SVG of their own or as a sequence's first."""
    names = [n[:-4] for n in os.listdir(svg_dir) if n.endswith(".svg")]
    joiners = {0x200D, 0xFE0F, 0x2640, 0x2642} | set(range(0x1F1E6, 0x1F200)) | set(range(0x1F3FB, 0x1F400))
    keep = set()
    for c in chars:
        code = ord(c)
        if code < 0x2190 or code in joiners:
            continue
        hexed = "%x" % code
        if not any(n == hexed or n.startswith(hexed + "-") for n in names):
            keep.add(c)
    return keep


def subset_font(font, text, out):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(loaded)
    subset.save_font(loaded, os.path.join(out, os.path.basename(font)), options)


def main(argv):
    args = argv[1:]
    emoji = None
    if "--emoji" in args:
        i = args.index("--emoji")
        emoji = args[i + 1:i + 3]
        del args[i:i + 3]
    if len(args) < 3 or (emoji is not None and len(emoji) != 2):
        print(__doc__, file=sys.stderr)
        return 2
    out = args[0]
    dirs = [a for a in args[1:] if os.path.isdir(a)]
    fonts = [a for a in args[1:] if os.path.isfile(a)]
    chars = characters(dirs)
    text = "".join(sorted(chars))
    if emoji:
        pictures = without_svg(chars, emoji[1])
        if pictures:
            subset_font(emoji[0], "".join(sorted(pictures)), out)
    for font in fonts:
        subset_font(font, text, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
