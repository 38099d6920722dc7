"""Sticky notes: the note window's buttons (light and dark note styles), the
list window's buttons per theme, the card's expand strip and the palette's
background."""

NOTE_STYLES = {"light": "#5A5A5A", "dark": "#D5D9E0"}


def _plus(ctx, colour, size=40):
    img, d = ctx.canvas(size, size)
    w, m = 4, size * 0.25
    d.line((m, size / 2, size - m, size / 2), fill=ctx.rgba(colour), width=w)
    d.line((size / 2, m, size / 2, size - m), fill=ctx.rgba(colour), width=w)
    return img


def _cross(ctx, colour, size=40):
    img, d = ctx.canvas(size, size)
    w, m = 4, size * 0.28
    d.line((m, m, size - m, size - m), fill=ctx.rgba(colour), width=w)
    d.line((m, size - m, size - m, m), fill=ctx.rgba(colour), width=w)
    return img


def _palette(ctx, colour, size=40):
    img, d = ctx.canvas(size, size)
    d.ellipse((4, 4, size - 4, size - 4), outline=ctx.rgba(colour), width=3)
    for cx, cy, fill in ((14, 15, "#F25A5A"), (25, 13, "#3A7FF6"), (28, 24, "#3DA35D")):
        d.ellipse((cx - 3, cy - 3, cx + 3, cy + 3), fill=ctx.rgba(fill))
    return img


def _pin(ctx, colour, size=40):
    img, d = ctx.canvas(size, size)
    d.ellipse((12, 6, 28, 22), fill=ctx.rgba(colour))
    d.line((20, 22, 20, 34), fill=ctx.rgba(colour), width=3)
    return img


def _sort(ctx, colour, descending, size=40):
    img, d = ctx.canvas(size, size)
    w = 3
    for i, length in enumerate((22, 16, 10) if descending else (10, 16, 22)):
        y = 11 + i * 9
        d.line((8, y, 8 + length, y), fill=ctx.rgba(colour), width=w)
    x = 32
    d.line((x, 9, x, 31), fill=ctx.rgba(colour), width=w)
    tip = 33 if descending else 7
    back = 26 if descending else 14
    d.line((x - 5, back, x, tip - (2 if descending else -2)), fill=ctx.rgba(colour), width=w)
    d.line((x + 5, back, x, tip - (2 if descending else -2)), fill=ctx.rgba(colour), width=w)
    return img


def _chevron(ctx, colour, up, size=16):
    img, d = ctx.canvas(size, size)
    y0, y1 = (10, 5) if up else (6, 11)
    d.line((3, y0, 8, y1), fill=ctx.rgba(colour), width=2)
    d.line((8, y1, 13, y0), fill=ctx.rgba(colour), width=2)
    return img


def draw(ctx):
    for style, colour in NOTE_STYLES.items():
        ctx.save(f"skin/common/memo/add_{style}.png", _plus(ctx, colour))
        ctx.save(f"skin/common/memo/close_{style}.png", _cross(ctx, colour))
        ctx.save(f"skin/common/memo/pin_{style}.png", _pin(ctx, colour))
    ctx.save("skin/common/memo/palette.png", _palette(ctx, "#8A8F99"))
    for theme, c in ctx.themes.items():
        ctx.save(f"skin/{theme}/memo/add.png", _plus(ctx, c["icon"]))
        ctx.save(f"skin/{theme}/memo/add_hover.png", _plus(ctx, c["icon_hover"]))
        ctx.save(f"skin/{theme}/memo/sort.png", _sort(ctx, c["icon"], True))
        ctx.save(f"skin/{theme}/memo/sort_checked.png", _sort(ctx, c["icon"], False))
    # The expand button's strip: five 16 px states, the first one shown.
    grey = "#8A8F99"
    for name, up in (("btn_up", True), ("btn_down", False)):
        ctx.save(f"skin/light/memo/{name}.png", ctx.strip([_chevron(ctx, grey, up)] * 5))
    # The palette's card with a small pointer at its top.
    img, d = ctx.canvas(234, 80)
    d.rounded_rectangle((8, 14, 226, 72), radius=6, fill=ctx.rgba("#FFFFFF"), outline=ctx.rgba("#E1E3E8"))
    d.polygon([(109, 15), (117, 6), (125, 15)], fill=ctx.rgba("#FFFFFF"), outline=ctx.rgba("#E1E3E8"))
    d.line((110, 15, 124, 15), fill=ctx.rgba("#FFFFFF"), width=2)
    ctx.save("skin/common/memo/pallet_bg.png", img)
