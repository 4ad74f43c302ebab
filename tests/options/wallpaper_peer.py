#!/usr/bin/env python3
"""Pillow opens a wallpaper and compares it with the gallery picture it was made from.

wallpaper_peer.py WALLPAPER.bmp PICTURE.gif COLOURS   prints "ok", or what differs (and exits 1).
"""
import sys

from PIL import Image


def main(bmp_path, gif_path, colours):
    bmp = Image.open(bmp_path)
    bmp.load()
    gif = Image.open(gif_path)
    if bmp.format != "BMP" or bmp.size != (640, 446) or bmp.mode != "P":
        return "wallpaper is %s %s %s" % (bmp.format, bmp.size, bmp.mode)
    top = gif.crop((0, 0, 640, 446))
    if bmp.tobytes() != top.tobytes():
        return "pixels differ"
    bmp_palette, gif_palette = bmp.getpalette(), gif.getpalette()
    if len(bmp_palette) < 3 * colours or bmp_palette[: 3 * colours] != gif_palette[: 3 * colours]:
        return "palettes differ"
    return None


if __name__ == "__main__":
    problem = main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
    print(problem or "ok")
    sys.exit(1 if problem else 0)
