#!/usr/bin/python3
"""Draws every picture of the program that is ours to draw.

One run re-creates the same files byte for byte: each module pic_<area>.py
beside this file defines draw(ctx) and saves its pictures through ctx.save().
Run with Debian's Python (python3-pil):

    /usr/bin/python3 res/pictures/draw.py            # every module
    /usr/bin/python3 res/pictures/draw.py creation   # only pic_creation.py
"""
import importlib.util
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = pathlib.Path(__file__).resolve().parent
RES = HERE.parent
FONT_DIR = pathlib.Path("/usr/share/fonts/opentype/noto")

# One look per theme: every module takes its colours from here.
THEMES = {
    "light": dict(bg="#FBFBFB", panel="#FFFFFF", line="#E8E8E8", text="#525252",
                  muted="#999999", accent="#3470FF", accent_soft="#BCD0FF",
                  icon="#525252", icon_hover="#3470FF", danger="#F25A5A", shade="#00000033"),
    "dark": dict(bg="#2B2D31", panel="#3A3C40", line="#4A4D52", text="#9A9FAA",
                 muted="#6A6E77", accent="#3470FF", accent_soft="#2F4A87",
                 icon="#9A9FAA", icon_hover="#5B8CFF", danger="#E05555", shade="#00000066"),
    "green": dict(bg="#E6F1E4", panel="#F2F8F0", line="#BEE5C2", text="#3E5A40",
                  muted="#8CA88E", accent="#3DA35D", accent_soft="#BEE5C2",
                  icon="#3E5A40", icon_hover="#2E8B4E", danger="#D9534F", shade="#00000033"),
    "geek": dict(bg="#0E1410", panel="#18221B", line="#2A3A2E", text="#7CD992",
                 muted="#4E7A59", accent="#33CC66", accent_soft="#1F5C33",
                 icon="#7CD992", icon_hover="#A8F0B8", danger="#E06060", shade="#00000080"),
}


def rgba(colour):
    """'#RRGGBB' or '#RRGGBBAA' as an RGBA tuple."""
    c = colour.lstrip("#")
    if len(c) == 6:
        c += "FF"
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4, 6))


class Context:
    themes = THEMES

    def __init__(self):
        self.written = []

    def canvas(self, width, height, fill=None):
        img = Image.new("RGBA", (width, height), rgba(fill) if fill else (0, 0, 0, 0))
        return img, ImageDraw.Draw(img)

    def font(self, size, bold=False, serif=False):
        name = ("NotoSerifCJK" if serif else "NotoSansCJK") + ("-Bold" if bold else "-Regular") + ".ttc"
        return ImageFont.truetype(str(FONT_DIR / name), size, index=2)  # index 2: SC

    def rgba(self, colour):
        return rgba(colour)

    def strip(self, frames):
        """Joins equally sized frames left to right (button state strips)."""
        w, h = frames[0].size
        out = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
        for i, f in enumerate(frames):
            out.paste(f, (i * w, 0))
        return out

    def save(self, relpath, img):
        """Writes res/<relpath> (or any path under res/) without metadata."""
        path = RES / relpath
        path.parent.mkdir(parents=True, exist_ok=True)
        img.save(path, format="PNG", optimize=False, compress_level=9)
        self.written.append(path)

    def save_text(self, relpath, text):
        """Writes a text picture (an SVG) under res/."""
        path = RES / relpath
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8", newline="\n")
        self.written.append(path)


def main(argv):
    wanted = set(argv[1:])
    ctx = Context()
    for module_path in sorted(HERE.glob("pic_*.py")):
        area = module_path.stem[len("pic_"):]
        if wanted and area not in wanted:
            continue
        spec = importlib.util.spec_from_file_location(module_path.stem, module_path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        module.draw(ctx)
    print(f"{len(ctx.written)} pictures written")


if __name__ == "__main__":
    main(sys.argv)
