"""Account dialogs: the program's logo (18 x 18, drawn at 36 for sharp
scaling) and the lock picture of the lock screen (151 x 194), every theme."""

BIG = 4


def _scaled(ctx, w, h, painter, *args):
    img, d = ctx.canvas(w * BIG, h * BIG)
    painter(ctx, d, w * BIG, h * BIG, *args)
    return img.resize((w, h), resample=1)  # LANCZOS


def _logo(ctx, d, w, h, t):
    # An ink drop over a pen nib line, on the accent colour.
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=int(w * 0.22), fill=ctx.rgba(t["accent"]))
    white = ctx.rgba("#FFFFFF")
    d.ellipse([w * 0.30, h * 0.38, w * 0.70, h * 0.78], fill=white)
    d.polygon([(w * 0.5, h * 0.14), (w * 0.33, h * 0.50), (w * 0.67, h * 0.50)], fill=white)
    d.ellipse([w * 0.44, h * 0.52, w * 0.56, h * 0.64], fill=ctx.rgba(t["accent"]))


def _lock(ctx, d, w, h, t):
    accent = ctx.rgba(t["accent"])
    soft = ctx.rgba(t["accent_soft"])
    panel = ctx.rgba(t["panel"])
    line = ctx.rgba(t["muted"])
    # soft ground
    d.ellipse([w * 0.04, h * 0.18, w * 0.96, h * 0.92], fill=soft[:3] + (90,))
    # shackle
    sw = int(w * 0.07)
    d.arc([w * 0.26, h * 0.14, w * 0.74, h * 0.58], start=180, end=360, fill=line, width=sw)
    d.line([(w * 0.26 + sw / 2, h * 0.36), (w * 0.26 + sw / 2, h * 0.48)], fill=line, width=sw)
    d.line([(w * 0.74 - sw / 2, h * 0.36), (w * 0.74 - sw / 2, h * 0.48)], fill=line, width=sw)
    # body
    d.rounded_rectangle([w * 0.16, h * 0.46, w * 0.84, h * 0.84], radius=int(w * 0.08), fill=accent)
    d.rounded_rectangle([w * 0.22, h * 0.50, w * 0.78, h * 0.80], radius=int(w * 0.06), outline=panel,
                        width=int(w * 0.012))
    # keyhole
    d.ellipse([w * 0.44, h * 0.57, w * 0.56, h * 0.66], fill=panel)
    d.polygon([(w * 0.47, h * 0.63), (w * 0.53, h * 0.63), (w * 0.55, h * 0.74), (w * 0.45, h * 0.74)], fill=panel)


def draw(ctx):
    ctx.save("common/logo.png", _scaled(ctx, 36, 36, _logo, ctx.themes["light"]))
    for theme, t in ctx.themes.items():
        ctx.save(f"skin/{theme}/account/lock.png", _scaled(ctx, 151, 194, _lock, t))
