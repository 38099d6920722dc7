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


def _open_head(ctx, d, w, h, t):
    # Shown over the head picture while hovered: a dimmed disc with a camera.
    d.ellipse([0, 0, w - 1, h - 1], fill=ctx.rgba("#000000")[:3] + (110,))
    white = ctx.rgba("#FFFFFF")
    d.rounded_rectangle([w * 0.28, h * 0.38, w * 0.72, h * 0.66], radius=int(w * 0.04), outline=white,
                        width=max(2, int(w * 0.035)))
    d.rectangle([w * 0.42, h * 0.33, w * 0.58, h * 0.38], fill=white)
    d.ellipse([w * 0.43, h * 0.44, w * 0.57, h * 0.60], outline=white, width=max(2, int(w * 0.03)))


def _update_bg(ctx, t):
    # The update dialog's panel: an accent band carrying an upward arrow that
    # rises above the panel's top edge, then the plain panel.
    w, h = 390 * 2, 479 * 2
    img, d = ctx.canvas(w, h)
    top, band = 60 * 2, 168 * 2
    d.rounded_rectangle([10 * 2, top, w - 10 * 2, h - 10 * 2], radius=16 * 2, fill=ctx.rgba(t["panel"]),
                        outline=ctx.rgba(t["line"]), width=2)
    d.rounded_rectangle([10 * 2, top, w - 10 * 2, band], radius=16 * 2, fill=ctx.rgba(t["accent"]))
    d.rectangle([10 * 2, band - 32, w - 10 * 2, band], fill=ctx.rgba(t["accent"]))
    soft = ctx.rgba(t["accent_soft"])
    for x, y, r in ((70, 110, 10), (300, 90, 6), (330, 140, 12), (110, 150, 5)):
        d.ellipse([(x - r) * 2, (y - r) * 2, (x + r) * 2, (y + r) * 2], fill=soft[:3] + (150,))
    # the arrow: a disc with a bold upward arrow
    cx, cy, r = 195 * 2, 62 * 2, 46 * 2
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=ctx.rgba(t["panel"]), outline=ctx.rgba(t["accent"]), width=8)
    a = ctx.rgba(t["accent"])
    d.polygon([(cx, cy - 30 * 2), (cx - 24 * 2, cy - 2 * 2), (cx + 24 * 2, cy - 2 * 2)], fill=a)
    d.rectangle([cx - 10 * 2, cy - 4 * 2, cx + 10 * 2, cy + 26 * 2], fill=a)
    return img.resize((390, 479), resample=1)


def _caption(ctx, t, w, h, text):
    img, d = ctx.canvas(w * 2, h * 2)
    font = ctx.font(18 * 2, bold=True)
    box = d.textbbox((0, 0), text, font=font)
    d.text(((w * 2 - (box[2] - box[0])) / 2 - box[0], (h * 2 - (box[3] - box[1])) / 2 - box[1]), text,
           font=font, fill=ctx.rgba(t["accent"]))
    return img.resize((w, h), resample=1)


def draw(ctx):
    ctx.save("common/logo.png", _scaled(ctx, 36, 36, _logo, ctx.themes["light"]))
    for theme, t in ctx.themes.items():
        ctx.save(f"skin/{theme}/account/lock.png", _scaled(ctx, 151, 194, _lock, t))
        ctx.save(f"skin/{theme}/left/icon_open_head.png", _scaled(ctx, 80, 80, _open_head, t))
        ctx.save(f"skin/{theme}/account/update_bg.png", _update_bg(ctx, t))
        ctx.save(f"skin/{theme}/account/update_new.png", _caption(ctx, t, 126, 24, "发现新版本"))
        ctx.save(f"skin/{theme}/account/update_loading.png", _caption(ctx, t, 100, 24, "正在下载"))
