"""Writing window buttons: window buttons of the top bar, the tool-panel
button, the power button, the left bar's lock and preview buttons.
20 x 20 (the lock button 24 x 24), one file per state, every theme."""

SIZE = 20
LOCK = 24


def _icon(ctx, size, colour, painter):
    img, d = ctx.canvas(size * 4, size * 4)  # drawn large, scaled down smooth
    painter(d, size * 4, ctx.rgba(colour))
    return img.resize((size, size), resample=1)  # LANCZOS


def _minimise(d, s, c):
    d.line([(s * 0.22, s * 0.52), (s * 0.78, s * 0.52)], fill=c, width=int(s * 0.07))


def _maximise(d, s, c):
    d.rectangle([s * 0.24, s * 0.24, s * 0.76, s * 0.76], outline=c, width=int(s * 0.07))


def _close(d, s, c):
    w = int(s * 0.07)
    d.line([(s * 0.26, s * 0.26), (s * 0.74, s * 0.74)], fill=c, width=w)
    d.line([(s * 0.74, s * 0.26), (s * 0.26, s * 0.74)], fill=c, width=w)


def _fullscreen(d, s, c):
    w = int(s * 0.07)
    a, b, k = s * 0.2, s * 0.8, s * 0.2
    for (x, y, dx, dy) in ((a, a, 1, 1), (b, a, -1, 1), (a, b, 1, -1), (b, b, -1, -1)):
        d.line([(x, y), (x + dx * k, y)], fill=c, width=w)
        d.line([(x, y), (x, y + dy * k)], fill=c, width=w)


def _setup(d, s, c):
    r = s * 0.06
    for y in (0.28, 0.5, 0.72):
        d.line([(s * 0.22, s * y), (s * 0.78, s * y)], fill=c, width=int(s * 0.07))
    d.ellipse([s * 0.62 - r * 2, s * 0.28 - r * 2, s * 0.62 + r * 2, s * 0.28 + r * 2], fill=c)


def _power(d, s, c):
    w = int(s * 0.08)
    d.arc([s * 0.2, s * 0.22, s * 0.8, s * 0.82], start=-60, end=240, fill=c, width=w)
    d.line([(s * 0.5, s * 0.14), (s * 0.5, s * 0.5)], fill=c, width=w)


def _preview(d, s, c):
    w = int(s * 0.07)
    d.rectangle([s * 0.2, s * 0.22, s * 0.8, s * 0.78], outline=c, width=w)
    d.line([(s * 0.34, s * 0.42), (s * 0.66, s * 0.42)], fill=c, width=w)
    d.line([(s * 0.34, s * 0.58), (s * 0.66, s * 0.58)], fill=c, width=w)


def _lock_open(d, s, c):
    # Arrow to the right: the left bar slides in.
    w = int(s * 0.08)
    d.line([(s * 0.38, s * 0.26), (s * 0.62, s * 0.5), (s * 0.38, s * 0.74)], fill=c, width=w, joint="curve")


def _lock_close(d, s, c):
    w = int(s * 0.08)
    d.line([(s * 0.62, s * 0.26), (s * 0.38, s * 0.5), (s * 0.62, s * 0.74)], fill=c, width=w, joint="curve")


BUTTONS = {
    "min": _minimise, "max": _maximise, "close": _close, "fullscreen": _fullscreen,
    "setup": _setup, "power": _power, "preview": _preview,
}


def draw(ctx):
    for theme, t in ctx.themes.items():
        for name, painter in BUTTONS.items():
            ctx.save(f"skin/{theme}/creation/{name}.png", _icon(ctx, SIZE, t["icon"], painter))
            ctx.save(f"skin/{theme}/creation/{name}_hover.png", _icon(ctx, SIZE, t["icon_hover"], painter))
        for name, painter in (("lock_open", _lock_open), ("lock_close", _lock_close)):
            img, d = ctx.canvas(LOCK, LOCK)
            d.rounded_rectangle([0, 0, LOCK - 1, LOCK - 1], radius=4, fill=ctx.rgba(t["panel"]),
                                outline=ctx.rgba(t["line"]))
            img.alpha_composite(_icon(ctx, LOCK, t["icon"], painter))
            ctx.save(f"skin/{theme}/creation/{name}.png", img)
