#!/usr/bin/env python3
"""The static site: the page, the programs emcc built, and the title disc as one file.

usage: make_site.py DISC_DIR PROGRAMS_DIR SITE_DIR
The disc is packed as disc.bin (every file's bytes, one after another) with disc.json (path,
offset, size), so that the page fetches it once and gives each program its own copy."""
import json
import os
import shutil
import sys


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    disc, programs, site = sys.argv[1:]
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")
    tmp = site + ".new"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(os.path.join(tmp, "programs"))
    for name in sorted(os.listdir(here)):
        shutil.copy(os.path.join(here, name), os.path.join(tmp, name))
    for name in sorted(os.listdir(programs)):
        if name.endswith((".js", ".wasm")):
            shutil.copy(os.path.join(programs, name), os.path.join(tmp, "programs", name))
    index = []
    offset = 0
    with open(os.path.join(tmp, "disc.bin"), "wb") as out:
        # The folder of the title's own files; the test scenes beside it are not on the CD.
        for root, dirs, files in os.walk(os.path.join(disc, "VANTAPOL")):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(root, name)
                with open(full, "rb") as f:
                    data = f.read()
                out.write(data)
                index.append([os.path.relpath(full, disc).replace(os.sep, "/"), offset, len(data)])
                offset += len(data)
    with open(os.path.join(tmp, "disc.json"), "w") as f:
        json.dump(index, f, separators=(",", ":"))
    shutil.rmtree(site, ignore_errors=True)
    os.rename(tmp, site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
