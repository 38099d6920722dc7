"""Tool windows of the writing window: the restore icon of the time machine
(14 x 14), the section arrows of the random-name window (16 x 16), the
empty page of the time machine and the chapter recycle bin (175 x 175) and
the bubble of the copy tip (64 x 36), every theme."""

BIG = 4  # drawn this many times larger, scaled down smooth


def _scaled(ctx, w, h, painter, *args):
    img, d = ctx.canvas(w * BIG, h * BIG)
    painter(ctx, d, w * BIG, h * BIG, *args)
    return img.resize((w, h), resample=1)  # LANCZOS


def _refresh(ctx, d, w, h, colour):
    c = ctx.rgba(colour)
    width = int(w * 0.11)
    d.arc([w * 0.14, h * 0.14, w * 0.86, h * 0.86], start=30, end=320, fill=c, width=width)
    # arrow head at the arc's open end
    d.polygon([(w * 0.60, h * 0.06), (w * 0.94, h * 0.20), (w * 0.66, h * 0.42)], fill=c)


def _arrow(ctx, d, w, h, colour, down):
    c = ctx.rgba(colour)
    width = int(w * 0.1)
    if down:
        d.line([(w * 0.25, h * 0.38), (w * 0.5, h * 0.64), (w * 0.75, h * 0.38)], fill=c, width=width, joint="curve")
    else:
        d.line([(w * 0.62, h * 0.25), (w * 0.36, h * 0.5), (w * 0.62, h * 0.75)], fill=c, width=width, joint="curve")


def _empty(ctx, d, w, h, t):
    # An open, empty box on a soft round ground.
    d.ellipse([w * 0.08, h * 0.08, w * 0.92, h * 0.92], fill=ctx.rgba(t["accent_soft"] + "55"))
    line = ctx.rgba(t["muted"])
    fill = ctx.rgba(t["panel"])
    lw = int(w * 0.018)
    d.polygon([(w * 0.26, h * 0.50), (w * 0.74, h * 0.50), (w * 0.74, h * 0.74), (w * 0.26, h * 0.74)],
              fill=fill, outline=line)
    d.line([(w * 0.26, h * 0.50), (w * 0.74, h * 0.50), (w * 0.74, h * 0.74), (w * 0.26, h * 0.74),
            (w * 0.26, h * 0.50)], fill=line, width=lw)
    d.line([(w * 0.26, h * 0.50), (w * 0.16, h * 0.38)], fill=line, width=lw)
    d.line([(w * 0.74, h * 0.50), (w * 0.84, h * 0.38)], fill=line, width=lw)
    d.line([(w * 0.40, h * 0.60), (w * 0.60, h * 0.60)], fill=ctx.rgba(t["accent"]), width=lw)
    for x, y in ((0.44, 0.30), (0.56, 0.24), (0.50, 0.36)):
        r = w * 0.018
        d.ellipse([w * x - r, h * y - r, w * x + r, h * y + r], fill=ctx.rgba(t["accent"]))


def _bubble(ctx, d, w, h, t):
    tail = h * 0.16
    d.rounded_rectangle([0, 0, w - 1, h - tail], radius=int(h * 0.16), fill=ctx.rgba(t["panel"]),
                        outline=ctx.rgba(t["line"]), width=BIG)
    d.polygon([(w * 0.42, h - tail - BIG), (w * 0.5, h - 1), (w * 0.58, h - tail - BIG)], fill=ctx.rgba(t["panel"]))


def draw(ctx):
    for theme, t in ctx.themes.items():
        ctx.save(f"skin/{theme}/creation/btn_refresh.png", _scaled(ctx, 14, 14, _refresh, t["accent"]))
        ctx.save(f"skin/{theme}/creation/arrow_down.png", _scaled(ctx, 16, 16, _arrow, t["icon"], True))
        ctx.save(f"skin/{theme}/creation/arrow_left.png", _scaled(ctx, 16, 16, _arrow, t["icon"], False))
        ctx.save(f"skin/{theme}/creation/empty_page.png", _scaled(ctx, 175, 175, _empty, t))
        ctx.save(f"skin/{theme}/creation/tips_bubble.png", _scaled(ctx, 64, 36, _bubble, t))
