"""The find-and-replace bar's previous and next arrows, per theme."""

SIZE = 40  # drawn at twice the 20 px button, sharp at scale 1.5 too


def _chevron(ctx, colour, ring, pointing_left):
    img, d = ctx.canvas(SIZE, SIZE)
    if ring:
        d.ellipse((1, 1, SIZE - 2, SIZE - 2), fill=ctx.rgba(ring))
    w = 4
    mid = SIZE / 2
    tip, back = (SIZE * 0.38, SIZE * 0.58) if pointing_left else (SIZE * 0.62, SIZE * 0.42)
    points = [(back, SIZE * 0.28), (tip, mid), (back, SIZE * 0.72)]
    d.line(points, fill=ctx.rgba(colour), width=w, joint="curve")
    r = w / 2
    for x, y in (points[0], points[2]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=ctx.rgba(colour))
    return img


def draw(ctx):
    for theme, c in ctx.themes.items():
        for name, left in (("btnLeft", True), ("btnRight", False)):
            ctx.save(f"skin/{theme}/search/{name}.png", _chevron(ctx, c["icon"], c["line"], left))
            ctx.save(f"skin/{theme}/search/{name}_hover.png", _chevron(ctx, "#FFFFFF", c["accent"], left))
