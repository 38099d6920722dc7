"""Pictures of the settings and theme pages: the four theme previews with
their checked looks (a small sketch of the bookshelf window in each theme),
the custom-theme "add" tile per skin and the WeChat icon of the settings
page in its unbound and bound looks. Drawn at twice the form sizes so that
they stay sharp at display scale 1.5."""
K = 2
SKINS = ("light", "dark", "green", "geek")
PREVIEWS = (("white", "light"), ("black", "dark"), ("green", "green"), ("geek", "geek"))


def _preview(ctx, skin, checked):
    t = ctx.themes[skin]
    w, h = 204 * K, 124 * K
    img, d = ctx.canvas(w, h)
    r = 8 * K
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=ctx.rgba(t["bg"]))
    # left column with tabs
    d.rounded_rectangle((0, 0, 52 * K, h - 1), radius=r, fill=ctx.rgba(t["panel"]))
    d.rectangle((40 * K, 0, 52 * K, h - 1), fill=ctx.rgba(t["panel"]))
    d.ellipse((16 * K, 12 * K, 36 * K, 32 * K), fill=ctx.rgba(t["accent_soft"]))
    for i in range(4):
        y = (44 + i * 16) * K
        colour = t["accent"] if i == 0 else t["muted"]
        d.rounded_rectangle((10 * K, y, 42 * K, y + 6 * K), radius=3 * K, fill=ctx.rgba(colour))
    # top bar
    d.rectangle((60 * K, 10 * K, 196 * K, 14 * K), fill=ctx.rgba(t["line"]))
    # book cards
    for i in range(4):
        x = (62 + i * 33) * K
        d.rounded_rectangle((x, 24 * K, x + 26 * K, 60 * K), radius=2 * K,
                            fill=ctx.rgba(t["accent"] if i == 0 else t["accent_soft"]))
        d.rectangle((x, 64 * K, x + 22 * K, 67 * K), fill=ctx.rgba(t["text"]))
        d.rectangle((x, 71 * K, x + 14 * K, 73 * K), fill=ctx.rgba(t["muted"]))
    for i in range(4):
        x = (62 + i * 33) * K
        d.rounded_rectangle((x, 82 * K, x + 26 * K, 116 * K), radius=2 * K, fill=ctx.rgba(t["panel"]),
                            outline=ctx.rgba(t["line"]), width=K)
    edge = "#3470FF" if checked else t["line"]
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, outline=ctx.rgba(edge), width=(3 if checked else 1) * K)
    if checked:
        cx, cy, rr = w - 16 * K, h - 16 * K, 10 * K
        d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), fill=ctx.rgba("#3470FF"))
        d.line((cx - 5 * K, cy, cx - 1 * K, cy + 4 * K, cx + 5 * K, cy - 4 * K), fill=(255, 255, 255, 255),
               width=2 * K, joint="curve")
    return img


def _add_tile(ctx, skin):
    t = ctx.themes[skin]
    w, h = 204 * K, 124 * K
    img, d = ctx.canvas(w, h)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=8 * K, fill=ctx.rgba(t["panel"]),
                        outline=ctx.rgba(t["line"]), width=K)
    cx, cy = w // 2, h // 2 - 8 * K
    d.line((cx - 14 * K, cy, cx + 14 * K, cy), fill=ctx.rgba(t["muted"]), width=3 * K)
    d.line((cx, cy - 14 * K, cx, cy + 14 * K), fill=ctx.rgba(t["muted"]), width=3 * K)
    f = ctx.font(12 * K)
    text = "选择图片"
    tw = d.textlength(text, font=f)
    d.text((cx - tw / 2, cy + 22 * K), text, font=f, fill=ctx.rgba(t["muted"]))
    return img


def _wechat(ctx, colour):
    s = 22 * K
    img, d = ctx.canvas(s, s)
    c = ctx.rgba(colour)
    d.ellipse((1 * K, 3 * K, 15 * K, 15 * K), fill=c)
    d.polygon([(3 * K, 13 * K), (2 * K, 17 * K), (6 * K, 14 * K)], fill=c)
    d.ellipse((8 * K, 8 * K, 21 * K, 19 * K), fill=c, outline=(255, 255, 255, 255), width=K)
    d.polygon([(18 * K, 17 * K), (20 * K, 21 * K), (15 * K, 18 * K)], fill=c)
    for x, y in ((5, 8), (10, 8)):
        d.ellipse((x * K, y * K, x * K + 2 * K, y * K + 2 * K), fill=(255, 255, 255, 255))
    for x, y in ((12, 12), (16, 12)):
        d.ellipse((x * K, y * K, x * K + 2 * K, y * K + 2 * K), fill=(255, 255, 255, 255))
    return img


def draw(ctx):
    for name, skin in PREVIEWS:
        ctx.save(f"common/theme_{name}.png", _preview(ctx, skin, False))
        ctx.save(f"common/theme_{name}_checked.png", _preview(ctx, skin, True))
    for skin in SKINS:
        ctx.save(f"skin/{skin}/bookshelf/theme_add.png", _add_tile(ctx, skin))
    ctx.save("common/setting_wechat.png", _wechat(ctx, "#B0B4BB"))
    ctx.save("common/setting_wechat_bound.png", _wechat(ctx, "#2BAD4A"))
    draw_controls(ctx)


def _check(ctx):
    s = 14 * K
    img, d = ctx.canvas(s, s)
    d.line((3 * K, 7 * K, 6 * K, 10 * K, 11 * K, 4 * K), fill=(255, 255, 255, 255), width=2 * K, joint="curve")
    return img


def _arrow(ctx, colour):
    w, h = 10 * K, 6 * K
    img, d = ctx.canvas(w, h)
    d.polygon([(0, 0), (w, 0), (w / 2, h)], fill=ctx.rgba(colour))
    return img


def draw_controls(ctx):
    ctx.save("common/setting_check.png", _check(ctx))
    for skin in SKINS:
        ctx.save(f"skin/{skin}/bookshelf/setting_arrow.png", _arrow(ctx, ctx.themes[skin]["muted"]))
