#!/usr/bin/env python3
"""Packs a desktop build's runtime asset folder into the page's three data packages, so a page
loads one art set only:
  art-hd.data      everything under hd/ (what the "hd" search path finds first);
  art-sd.data      the files at the root that an hd/ file of the same name hides (only a page
                   without the "hd" search path ever reads them);
  assets-common.data  everything else (sounds, maps, texts, the label font, and any root file hd/
                   lacks, which both kinds of page read).
A page with either art set plus the common package thus finds, for every name the game asks for,
the very file the desktop finds for that choice. The manifest (which file lies where in which
package) is written as a JavaScript file the page's loader (web/pre.js) is built with.
   pack_assets.py ASSETS_DIR OUT_DIR MANIFEST_JS [--replace REL=FILE ...]
--replace packs FILE under the name REL instead of the folder's own REL (the page's cut font).
"""
import argparse
import json
import os
import sys

HD_FOLDER = "hd"
PACKAGES = (("common", "assets-common.data"), ("sd", "art-sd.data"), ("hd", "art-hd.data"))


def runtime_files(root):
    names = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".part") or name.startswith("."):
                continue
            names.append(os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/"))
    return names


def split(names):
    """Package name -> the asset names it holds."""
    hd_prefix = HD_FOLDER + "/"
    hd = [n for n in names if n.startswith(hd_prefix)]
    hidden = {n[len(hd_prefix):] for n in hd}
    sd = [n for n in names if not n.startswith(hd_prefix) and n in hidden]
    common = [n for n in names if not n.startswith(hd_prefix) and n not in hidden]
    return {"common": common, "sd": sd, "hd": hd}


def write_if_changed(path, data):
    """Keeps an unchanged package's time stamp, so the page's link step is not redone for nothing."""
    if os.path.exists(path) and os.path.getsize(path) == len(data):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("assets")
    parser.add_argument("out")
    parser.add_argument("manifest")
    parser.add_argument("--replace", action="append", default=[])
    args = parser.parse_args()
    replacements = {}
    for item in args.replace:
        rel, sep, path = item.partition("=")
        if not sep or not os.path.isfile(path):
            raise SystemExit(f"pack_assets: --replace {item}: want REL=FILE with FILE present")
        replacements[rel] = path
    names = runtime_files(args.assets)
    if not names:
        raise SystemExit(f"pack_assets: {args.assets} holds no runtime assets")
    missing = sorted(set(replacements) - set(names))
    if missing:
        raise SystemExit(f"pack_assets: --replace names files the asset folder lacks: {missing}")
    os.makedirs(args.out, exist_ok=True)
    manifest = {}
    for key, data_name in PACKAGES:
        blob = bytearray()
        files = []
        for name in split(names)[key]:
            with open(replacements.get(name, os.path.join(args.assets, name)), "rb") as f:
                body = f.read()
            files.append([name, len(blob), len(blob) + len(body)])
            blob += body
        write_if_changed(os.path.join(args.out, data_name), bytes(blob))
        manifest[key] = {"data": data_name, "bytes": len(blob), "files": files}
        print(f"pack_assets: {data_name}: {len(files)} files, {len(blob)} bytes")
    text = ("// Written by web/pack_assets.py: the page's asset packages, which web/pre.js fetches.\n"
            "var varnetidePackages = " + json.dumps(manifest, separators=(",", ":")) + ";\n")
    write_if_changed(args.manifest, text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
