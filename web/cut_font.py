#!/usr/bin/env python3
"""Cuts the label font down to what the page can ever draw, so the page loads well under a tenth
of the desktop's 20 MB font. Kept: every character of every language pack, printable ASCII (the
numbers, scores, times and punctuation the game formats itself, and the hosts' overlay notices),
and any other character written in the sources of the game and its hosts. The web build runs it
with Debian's fontTools (python3-fonttools) and then checks the cut font with the same glyph check
the desktop's label font gets.
   cut_font.py FULL_FONT PACK_DIR OUT_FONT [--sources DIR ...] [--check PROGRAM]
PACK_DIR holds the built langPack_<code>.plist files. The face used is the one the game opens (0).
--check runs PROGRAM (the desktop build's tests/test_assets_labelfont) on the cut font first: a
character a pack gained that the cut lacks fails the cut, and no unchecked font is left behind.
"""
import argparse
import glob
import os
import plistlib
import subprocess
import sys

PRINTABLE_ASCII = {chr(c) for c in range(0x20, 0x7F)}
SOURCE_SUFFIXES = (".cpp", ".h", ".js", ".html")
FACE_INDEX = 0


def pack_characters(pack_dir):
    packs = sorted(glob.glob(os.path.join(pack_dir, "langPack_*.plist")))
    if not packs:
        raise SystemExit(f"cut_font: no langPack_*.plist in {pack_dir}")
    chars = set()
    for path in packs:
        try:
            with open(path, "rb") as f:
                table = plistlib.load(f)
        except Exception as e:  # a broken pack must stop the cut, not give a font without its text
            raise SystemExit(f"cut_font: {path}: cannot read the language pack: {e}")
        for value in table.values():
            if isinstance(value, str):
                chars.update(value)
    return chars


def source_characters(folders):
    chars = set()
    for folder in folders:
        for base, _, names in os.walk(folder):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                        chars.update(c for c in f.read() if ord(c) > 0x7F and c != "\ufffd")
    return chars


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("font")
    parser.add_argument("packs")
    parser.add_argument("out")
    parser.add_argument("--sources", nargs="*", default=[])
    parser.add_argument("--check")
    args = parser.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        raise SystemExit("cut_font: fontTools is missing (Debian package python3-fonttools; "
                         "scripts/web-build.sh installs it)")
    chars = pack_characters(args.packs) | source_characters(args.sources) | PRINTABLE_ASCII
    chars -= {"\n", "\t", "\r"}
    options = subset.Options()
    options.font_number = FACE_INDEX
    # The game draws through FreeType without shaping: the outlines, metrics, hinting and the
    # character map are what it reads; names stay so the licence's attribution holds.
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # The original's time stamp stays, so the same packs give the same bytes (and no needless re-pack).
    font = TTFont(args.font, fontNumber=FACE_INDEX, lazy=True, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    part = args.out + ".part"
    font.save(part)
    if args.check:
        check = subprocess.run([args.check], env=dict(os.environ, VARNETIDE_LABEL_FONT=os.path.abspath(part)),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if check.returncode != 0:
            os.remove(part)
            sys.stdout.write(check.stdout)
            raise SystemExit(f"cut_font: the cut font fails the label font check ({args.check}); "
                             "see above for the characters it lacks")
    os.replace(part, args.out)
    print(f"cut_font: {len(chars)} characters, {os.path.getsize(args.font)} -> "
          f"{os.path.getsize(args.out)} bytes ({args.out})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
