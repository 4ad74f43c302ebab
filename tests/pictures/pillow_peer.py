#!/usr/bin/env python3
"""Pillow as a peer program for the picture tests.

make DIR      writes GIFs of every colour-table size, interlaced and not, each with NAME.idx:
              the palette indices Pillow reads back from it, one byte a pixel.
read IN OUT   writes to OUT a line "width height frames at_origin mode" and then the first
              frame's palette indices (GIF or BMP), one byte a pixel, top row first.
"""
import random
import sys

from PIL import Image


def indices(im):
    if im.mode not in ("P", "L", "1"):
        raise SystemExit("unexpected mode " + im.mode)
    if im.mode == "1":
        im = im.convert("L").point(lambda v: 1 if v else 0)
    return im.tobytes()


def make(folder):
    rnd = random.Random(7)
    for bits in range(1, 9):
        colours = 1 << bits
        for laced in (False, True):
            w, h = 37 + bits * 11, 29 + bits * 5
            im = Image.new("P", (w, h))
            palette = []
            for i in range(colours):
                palette += [(i * 37) % 256, (255 - i * 11) % 256, (i * 101) % 256]
            im.putpalette(palette)
            data = bytes(
                (x // 3 + y // 5) % colours if rnd.random() < 0.6 else rnd.randrange(colours)
                for y in range(h)
                for x in range(w)
            )
            im.frombytes(data)
            name = "%s/pil_%d_%s" % (folder, bits, "laced" if laced else "plain")
            im.save(name + ".gif", optimize=False, interlace=laced)
            back = Image.open(name + ".gif")
            with open(name + ".idx", "wb") as f:
                f.write(indices(back))


def read(path, out):
    im = Image.open(path)
    frames = getattr(im, "n_frames", 1)
    at_origin = 1
    if im.format == "GIF":
        box = im.tile[0][1] if im.tile else (0, 0, 0, 0)
        at_origin = 1 if tuple(box) == (0, 0) + im.size else 0
    im.load()
    with open(out, "wb") as f:
        f.write(("%d %d %d %d %s\n" % (im.size[0], im.size[1], frames, at_origin, im.mode)).encode())
        f.write(indices(im))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
