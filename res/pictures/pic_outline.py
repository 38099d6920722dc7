"""Icons of the outline view: the title bar (hide, new entry, filter, expand
and collapse all, check mode, close), the check boxes and the row buttons
(expand, collapse, drag). Two variants each: _1 for the light family (light,
green, custom) and _2 for the dark family (dark, geek), as the scene picks
them by its theme code."""

SIZE = 40          # shown at 20 px (40 at scale 2)
FOLDER = "outline/image/"
VARIANTS = {"_1": "light", "_2": "dark"}


def _line(d, points, colour, width=3):
    d.line(points, fill=colour, width=width, joint="curve")


def hide(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    _line(d, [(10, 20), (30, 20)], c)
    return img


def add(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    _line(d, [(9, 20), (31, 20)], c)
    _line(d, [(20, 9), (20, 31)], c)
    return img


def filter_icon(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    _line(d, [(8, 10), (32, 10), (23, 21), (23, 31), (17, 28), (17, 21), (8, 10)], c)
    return img


def chevrons(ctx, c, down):
    img, d = ctx.canvas(SIZE, SIZE)
    for top in (10, 19):
        if down:
            _line(d, [(11, top), (20, top + 8), (29, top)], c)
        else:
            _line(d, [(11, top + 8), (20, top), (29, top + 8)], c)
    return img


def chevron(ctx, c, down):
    img, d = ctx.canvas(SIZE, SIZE)
    if down:
        _line(d, [(11, 16), (20, 25), (29, 16)], c)
    else:
        _line(d, [(11, 24), (20, 15), (29, 24)], c)
    return img


def check_mode(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    for i, y in enumerate((10, 20, 30)):
        d.rectangle([7, y - 3, 13, y + 3], outline=c, width=2)
        _line(d, [(18, y), (33, y)], c, 2)
    _line(d, [(8, 10), (10, 12), (13, 8)], c, 2)
    return img


def close(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    _line(d, [(11, 11), (29, 29)], c)
    _line(d, [(29, 11), (11, 29)], c)
    return img


def box(ctx, c, fill, tick):
    img, d = ctx.canvas(SIZE, SIZE)
    d.rounded_rectangle([9, 9, 31, 31], radius=4, outline=c, width=2, fill=fill)
    if tick:
        _line(d, [(14, 20), (18, 25), (27, 14)], ctx.rgba("#FFFFFF"), 3)
    return img


def drag(ctx, c):
    img, d = ctx.canvas(SIZE, SIZE)
    for x in (15, 25):
        for y in (11, 20, 29):
            d.ellipse([x - 2.5, y - 2.5, x + 2.5, y + 2.5], fill=c)
    return img


def draw(ctx):
    for suffix, theme in VARIANTS.items():
        t = ctx.themes[theme]
        icon = ctx.rgba(t["icon"])
        accent = ctx.rgba(t["accent"])
        pictures = {
            "hide": hide(ctx, icon),
            "add": add(ctx, icon),
            "filter": filter_icon(ctx, icon),
            "expand_all": chevrons(ctx, icon, True),
            "collapse_all": chevrons(ctx, icon, False),
            "check_mode": check_mode(ctx, icon),
            "close": close(ctx, icon),
            "unchecked": box(ctx, icon, None, False),
            "checked": box(ctx, accent, accent, True),
            "expand": chevron(ctx, icon, True),
            "collapse": chevron(ctx, icon, False),
            "drag": drag(ctx, icon),
        }
        for name, img in pictures.items():
            ctx.save("%s%s%s.png" % (FOLDER, name, suffix), img)
