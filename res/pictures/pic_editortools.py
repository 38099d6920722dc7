"""The writing window's tool pictures: the tool panel's icons (light and
dark), the editing panel's icons and check mark (every theme), the
backgrounds of the tool pop-ups, the two floating buttons of the editor
and the outline ball."""

ICON = 24        # tool panel icons
EDIT = 20        # editing panel icons
CHECK = 18       # check mark of the size, family and focus lists
FLOAT = 48       # floating buttons: drawn at twice their 24 pixels, sharp at scale 1.5
BALL = 36        # outline ball
K = 4            # drawn this much larger, scaled down smooth


def _icon(ctx, size, colour, painter):
    img, d = ctx.canvas(size * K, size * K)
    painter(d, size * K, ctx.rgba(colour))
    return img.resize((size, size), resample=1)


def _w(s, f=0.075):
    return max(1, int(s * f))


# ---- tool panel ------------------------------------------------------------

def _export(d, s, c):
    w = _w(s)
    d.line([(s * .5, s * .62), (s * .5, s * .16)], fill=c, width=w)
    d.line([(s * .32, s * .34), (s * .5, s * .16), (s * .68, s * .34)], fill=c, width=w, joint="curve")
    d.line([(s * .2, s * .58), (s * .2, s * .82), (s * .8, s * .82), (s * .8, s * .58)], fill=c, width=w)


def _import(d, s, c):
    w = _w(s)
    d.line([(s * .5, s * .16), (s * .5, s * .62)], fill=c, width=w)
    d.line([(s * .32, s * .44), (s * .5, s * .62), (s * .68, s * .44)], fill=c, width=w, joint="curve")
    d.line([(s * .2, s * .58), (s * .2, s * .82), (s * .8, s * .82), (s * .8, s * .58)], fill=c, width=w)


def _gist(d, s, c):
    w = _w(s)
    for i, y in enumerate((.28, .5, .72)):
        d.ellipse([s * .18, s * y - w, s * .18 + 2 * w, s * y + w], fill=c)
        d.line([(s * (.36 + .08 * (i == 1)), s * y), (s * .82, s * y)], fill=c, width=w)


def _name(d, s, c):
    w = _w(s)
    d.ellipse([s * .34, s * .16, s * .66, s * .48], outline=c, width=w)
    d.arc([s * .18, s * .54, s * .82, s * 1.18], start=180, end=360, fill=c, width=w)


def _order(d, s, c):
    w = _w(s)
    for y, x0 in ((.24, .3), (.42, .2), (.6, .3), (.78, .2)):
        d.line([(s * x0, s * y), (s * .8, s * y)], fill=c, width=w)


def _search(d, s, c):
    w = _w(s)
    d.ellipse([s * .18, s * .18, s * .62, s * .62], outline=c, width=w)
    d.line([(s * .58, s * .58), (s * .82, s * .82)], fill=c, width=int(w * 1.3))


def _sensitive(d, s, c):
    w = _w(s)
    d.polygon([(s * .5, s * .14), (s * .86, s * .8), (s * .14, s * .8)], outline=c)
    d.line([(s * .5, s * .14), (s * .86, s * .8), (s * .14, s * .8), (s * .5, s * .14)], fill=c, width=w,
           joint="curve")
    d.line([(s * .5, s * .38), (s * .5, s * .58)], fill=c, width=w)
    d.ellipse([s * .5 - w * .7, s * .66, s * .5 + w * .7, s * .66 + w * 1.4], fill=c)


def _moon(d, s, c):
    d.ellipse([s * .18, s * .18, s * .82, s * .82], fill=c)
    d.ellipse([s * .34, s * .08, s * .94, s * .68], fill=(0, 0, 0, 0))


def _sun(d, s, c):
    w = _w(s)
    d.ellipse([s * .33, s * .33, s * .67, s * .67], outline=c, width=w)
    import math
    for i in range(8):
        a = math.pi * i / 4
        d.line([(s * (.5 + .26 * math.cos(a)), s * (.5 + .26 * math.sin(a))),
                (s * (.5 + .36 * math.cos(a)), s * (.5 + .36 * math.sin(a)))], fill=c, width=w)


def _lock(d, s, c):
    w = _w(s)
    d.rounded_rectangle([s * .22, s * .44, s * .78, s * .84], radius=s * .06, outline=c, width=w)
    d.arc([s * .32, s * .16, s * .68, s * .6], start=180, end=360, fill=c, width=w)
    d.line([(s * .32, s * .38), (s * .32, s * .46)], fill=c, width=w)
    d.line([(s * .68, s * .38), (s * .68, s * .46)], fill=c, width=w)


def _memo(d, s, c):
    w = _w(s)
    d.line([(s * .22, s * .18), (s * .78, s * .18), (s * .78, s * .6), (s * .56, s * .82), (s * .22, s * .82),
            (s * .22, s * .18)], fill=c, width=w, joint="curve")
    d.line([(s * .56, s * .82), (s * .56, s * .6), (s * .78, s * .6)], fill=c, width=w)
    d.line([(s * .34, s * .36), (s * .66, s * .36)], fill=c, width=w)


def _setting(d, s, c):
    w = _w(s)
    import math
    pts = []
    for i in range(16):
        a = math.pi * i / 8
        r = .34 if i % 2 == 0 else .27
        pts.append((s * (.5 + r * math.cos(a)), s * (.5 + r * math.sin(a))))
    d.line(pts + [pts[0]], fill=c, width=w, joint="curve")
    d.ellipse([s * .4, s * .4, s * .6, s * .6], outline=c, width=w)


PLANE1 = {
    "export": _export, "import": _import, "gist": _gist, "name": _name, "order": _order,
    "search": _search, "sensitive": _sensitive, "lock": _lock, "memo": _memo, "setting": _setting,
}


# ---- editing panel ---------------------------------------------------------

def _text(ctx, size, colour, glyph, bold=False, italic=False, underline=False):
    img, d = ctx.canvas(size * K, size * K)
    font = ctx.font(int(size * K * .7), bold=bold)
    box = d.textbbox((0, 0), glyph, font=font)
    x = (size * K - (box[2] - box[0])) / 2 - box[0]
    y = (size * K - (box[3] - box[1])) / 2 - box[1] - (size * K * .06 if underline else 0)
    d.text((x, y), glyph, font=font, fill=ctx.rgba(colour))
    if underline:
        d.line([(size * K * .22, size * K * .86), (size * K * .78, size * K * .86)], fill=ctx.rgba(colour),
               width=_w(size * K))
    if italic:
        from PIL import Image
        img = img.transform(img.size, Image.AFFINE, (1, .22, -size * K * .11, 0, 1, 0), resample=3)
    return img.resize((size, size), resample=1)


def _size(d, s, c):
    w = _w(s)
    d.line([(s * .36, s * .28), (s * .64, s * .5), (s * .36, s * .72)], fill=c, width=w, joint="curve")


def _line(d, s, c):
    w = _w(s)
    for x in (.16, .38, .6):
        d.line([(s * x, s * .5), (s * (x + .14), s * .5)], fill=c, width=w)


def _cut(d, s, c):
    w = _w(s)
    d.ellipse([s * .16, s * .6, s * .4, s * .84], outline=c, width=w)
    d.ellipse([s * .6, s * .6, s * .84, s * .84], outline=c, width=w)
    d.line([(s * .34, s * .62), (s * .7, s * .16)], fill=c, width=w)
    d.line([(s * .66, s * .62), (s * .3, s * .16)], fill=c, width=w)


def _copy(d, s, c):
    w = _w(s)
    d.rounded_rectangle([s * .32, s * .32, s * .82, s * .84], radius=s * .05, outline=c, width=w)
    d.line([(s * .18, s * .68), (s * .18, s * .16), (s * .64, s * .16)], fill=c, width=w)


def _paste(d, s, c):
    w = _w(s)
    d.rounded_rectangle([s * .2, s * .22, s * .8, s * .86], radius=s * .05, outline=c, width=w)
    d.rounded_rectangle([s * .36, s * .12, s * .64, s * .3], radius=s * .04, fill=c)


def _select_all(d, s, c):
    w = _w(s)
    for x0, y0, x1, y1 in ((.16, .16, .84, .16), (.84, .16, .84, .84), (.84, .84, .16, .84), (.16, .84, .16, .16)):
        d.line([(s * x0, s * y0), (s * x1, s * y1)], fill=c, width=w)
    d.rectangle([s * .34, s * .34, s * .66, s * .66], fill=c)


def _undo(d, s, c):
    w = _w(s)
    d.arc([s * .24, s * .3, s * .84, s * .84], start=200, end=90, fill=c, width=w)
    d.line([(s * .2, s * .22), (s * .24, s * .46), (s * .46, s * .42)], fill=c, width=w, joint="curve")


def _redo(d, s, c):
    w = _w(s)
    d.arc([s * .16, s * .3, s * .76, s * .84], start=90, end=340, fill=c, width=w)
    d.line([(s * .8, s * .22), (s * .76, s * .46), (s * .54, s * .42)], fill=c, width=w, joint="curve")


def _word_full(d, s, c):
    w = _w(s)
    for y in (.24, .42, .6, .78):
        d.line([(s * .14, s * y), (s * .86, s * y)], fill=c, width=w)


def _word_centre(d, s, c):
    w = _w(s)
    for y, h in ((.24, .3), (.42, .2), (.6, .3), (.78, .2)):
        d.line([(s * (.5 - h), s * y), (s * (.5 + h), s * y)], fill=c, width=w)


def _check(ctx, colour, size):
    img, d = ctx.canvas(size * K, size * K)
    s = size * K
    w = _w(s, .1)
    d.line([(s * .2, s * .52), (s * .42, s * .72)], fill=ctx.rgba(colour), width=w)
    d.line([(s * .42, s * .72), (s * .8, s * .3)], fill=ctx.rgba(colour), width=w)
    return img.resize((size, size), resample=1)


PLANE2 = {
    "size": _size, "line": _line, "cut": _cut, "copy": _copy, "paste": _paste, "selectAll": _select_all,
    "undo": _undo, "redo": _redo, "search": _search, "word1": _word_full, "word2": _word_centre,
}


# ---- pop-up backgrounds, floating buttons, outline ball -------------------

def _panel(ctx, t, width, height, body, arrow_x=None, arrow_up=False):
    """A rounded body with a soft shadow and an arrow towards the opener."""
    from PIL import ImageFilter
    img, d = ctx.canvas(width, height)
    shadow, sd = ctx.canvas(width, height)
    x0, y0, x1, y1 = body
    sd.rounded_rectangle([x0, y0 + 2, x1, y1 + 2], radius=8, fill=ctx.rgba(t["shade"]))
    shadow = shadow.filter(ImageFilter.GaussianBlur(4))
    img.alpha_composite(shadow)
    d = __import__("PIL.ImageDraw", fromlist=["Draw"]).Draw(img)
    fill, line = ctx.rgba(t["panel"]), ctx.rgba(t["line"])
    d.rounded_rectangle(body, radius=8, fill=fill, outline=line)
    if arrow_x is not None:
        if arrow_up:
            tri = [(arrow_x - 8, y0 + 1), (arrow_x, y0 - 7), (arrow_x + 8, y0 + 1)]
        else:
            tri = [(arrow_x - 8, y1 - 1), (arrow_x, y1 + 7), (arrow_x + 8, y1 - 1)]
        d.polygon(tri, fill=fill)
        d.line([tri[0], tri[1], tri[2]], fill=line, width=1)
    return img


def _float_tool(d, s, c):
    font_w = _w(s, .1)
    d.line([(s * .2, s * .78), (s * .38, s * .22), (s * .56, s * .78)], fill=c, width=font_w, joint="curve")
    d.line([(s * .27, s * .58), (s * .49, s * .58)], fill=c, width=font_w)
    d.ellipse([s * .6, s * .5, s * .84, s * .78], outline=c, width=font_w)
    d.line([(s * .84, s * .48), (s * .84, s * .8)], fill=c, width=font_w)


def _float_focus(d, s, c):
    w = _w(s, .1)
    d.ellipse([s * .16, s * .16, s * .84, s * .84], outline=c, width=w)
    d.ellipse([s * .38, s * .38, s * .62, s * .62], fill=c)


# The floating buttons' ring: darker than the pop-ups' hairline, so the
# button stands out from the page it floats over.
RING = {"light": "#C4C8CF", "dark": "#5C6068", "green": "#9CC9A2", "geek": "#2F5A3A"}


def _round_button(ctx, theme, t, size, painter, hover):
    img, d = ctx.canvas(size * K, size * K)
    s = size * K
    ring = size * K // 24
    d.ellipse([ring, ring, s - ring, s - ring], fill=ctx.rgba(t["panel"]), outline=ctx.rgba(RING[theme]), width=ring * 2)
    glyph = _icon(ctx, size, t["icon_hover" if hover else "icon"], painter).resize((s, s), resample=1)
    inner = glyph.resize((int(s * .62), int(s * .62)), resample=1)
    img.alpha_composite(inner, (int(s * .19), int(s * .19)))
    return img.resize((size, size), resample=1)


def _ball(ctx, t):
    img, d = ctx.canvas(BALL * K, BALL * K)
    s = BALL * K
    d.ellipse([K, K, s - K, s - K], fill=ctx.rgba(t["accent"]))
    white = (255, 255, 255, 255)
    w = _w(s, .06)
    for y in (.36, .5, .64):
        d.line([(s * .3, s * y), (s * .46, s * y)], fill=white, width=w)
    return img.resize((BALL, BALL), resample=1)


def draw(ctx):
    themes = ctx.themes
    for theme in ("light", "dark"):
        t = themes[theme]
        for name, painter in PLANE1.items():
            ctx.save(f"skin/{theme}/creation/plane1/{name}.png", _icon(ctx, ICON, t["icon"], painter))
    light = themes["light"]
    ctx.save("skin/light/creation/plane1/dark.png", _icon(ctx, ICON, light["icon"], _moon))
    ctx.save("skin/light/creation/plane1/light.png", _icon(ctx, ICON, themes["dark"]["icon"], _sun))

    for theme, t in themes.items():
        base = f"skin/{theme}/creation/"
        for name, painter in PLANE2.items():
            ctx.save(base + f"plane2/{name}.png", _icon(ctx, EDIT, t["icon"], painter))
        ctx.save(base + "plane2/blod.png", _text(ctx, EDIT, t["icon"], "B", bold=True))
        ctx.save(base + "plane2/Italics.png", _text(ctx, EDIT, t["icon"], "I", italic=True))
        ctx.save(base + "plane2/underline.png", _text(ctx, EDIT, t["icon"], "U", underline=True))
        if theme != "light":  # the light check mark is the editor menu's
            ctx.save(base + "plane2/select.png", _check(ctx, t["accent"], CHECK))
        ctx.save(base + "plane1.png", _panel(ctx, t, 246, 510, (6, 14, 239, 503), arrow_x=46, arrow_up=True))
        ctx.save(base + "plane2.png", _panel(ctx, t, 240, 590, (6, 6, 233, 572), arrow_x=240 - 46))
        ctx.save(base + "plane3.png", _panel(ctx, t, 154, 174, (6, 6, 147, 156), arrow_x=154 - 46))
        ctx.save(base + "creation_plane2_1.png", _panel(ctx, t, 154, 268, (6, 6, 147, 261)))
        for name, painter in (("float_tool", _float_tool), ("float_focus", _float_focus)):
            ctx.save(base + f"{name}.png", _round_button(ctx, theme, t, FLOAT, painter, False))
            ctx.save(base + f"{name}_hover.png", _round_button(ctx, theme, t, FLOAT, painter, True))
        ctx.save(base + "outline_ball.png", _ball(ctx, t))
