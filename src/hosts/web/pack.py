#!/usr/bin/env python3
"""Gathers the page's files into one folder that holds nothing else, for the server.

    pack.py OUT SW_TEMPLATE FILE[=NAME]... [--glob DIR/PATTERN]...

Copies each FILE into OUT (as NAME when given), drops what else OUT holds, writes the service
worker from SW_TEMPLATE with the build's content hash and file list, and puts a brotli (.br)
and a gzip (.gz) copy beside every file that compresses. Files and copies that are already
up to date are left alone, so a build that changed nothing costs next to nothing.
"""
import glob
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

SW_NAME = "pogosaw-sw.js"
# Already compressed: a second pass only costs the server a choice.
STORED = (".png",)
ENCODED = (".br", ".gz")


def fail(text):
    print(f"pack: {text}", file=sys.stderr)
    sys.exit(1)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def fresh(copy, source):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(source)


def compress(path, brotli):
    gz = path + ".gz"
    if not fresh(gz, path):
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=9, mtime=0)
        write_if_changed(gz, data)
        os.utime(gz)
    br = path + ".br"
    if brotli and not fresh(br, path):
        subprocess.run([brotli, "--quality=11", "--force", "--output=" + br, path], check=True)
        os.utime(br)


def main(argv):
    if len(argv) < 3:
        fail(__doc__.strip().splitlines()[0])
    out, template = argv[1], argv[2]
    sources = {}
    args = argv[3:]
    i = 0
    while i < len(args):
        a = args[i]
        if a == "--glob":
            pattern = args[i + 1]
            i += 2
            for f in sorted(glob.glob(pattern)):
                if os.path.isfile(f) and not f.endswith(ENCODED):
                    sources[os.path.basename(f)] = f
            continue
        src, _, name = a.partition("=")
        sources[name or os.path.basename(src)] = src
        i += 1
    for name, src in sources.items():
        if not os.path.isfile(src):
            fail(f"{src} is missing")
        if "/" in name or name.startswith(".") or name == SW_NAME:
            fail(f"{name} cannot be a page file name")

    os.makedirs(out, exist_ok=True)
    wanted = set(sources) | {SW_NAME}
    wanted |= {n + e for n in wanted for e in ENCODED}
    for entry in os.listdir(out):
        if entry not in wanted:
            p = os.path.join(out, entry)
            shutil.rmtree(p) if os.path.isdir(p) and not os.path.islink(p) else os.remove(p)

    digest = hashlib.sha256()
    for name in sorted(sources):
        with open(sources[name], "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
        target = os.path.join(out, name)
        write_if_changed(target, data)

    with open(template, encoding="utf-8") as f:
        sw = f.read()
    files = sorted(sources, key=lambda n: (n != "pogosaw.html", n))
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    write_if_changed(os.path.join(out, SW_NAME), sw.encode("utf-8"))

    brotli = shutil.which("brotli")
    if not brotli:
        print("pack: no brotli (scripts/setup web installs it): the page goes out gzip-compressed only",
              file=sys.stderr)
    for name in sorted(wanted):
        if name.endswith(ENCODED) or name.endswith(STORED):
            continue
        compress(os.path.join(out, name), brotli)
        if not brotli and os.path.exists(os.path.join(out, name + ".br")):
            os.remove(os.path.join(out, name + ".br"))


if __name__ == "__main__":
    main(sys.argv)
