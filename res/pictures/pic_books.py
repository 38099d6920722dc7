"""Pictures of the bookshelf's books: card covers, the add-book card, hover
shades, the ready-made cover list's marks, the import example, the recycle
bin's empty page and the ready-made covers the program ships."""
from PIL import Image, ImageDraw

SKINS = ("light", "dark", "green", "geek")


def _rounded(ctx, size, radius, fill, outline=None, width=1):
    img, d = ctx.canvas(*size)
    d.rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius, fill=ctx.rgba(fill),
                        outline=ctx.rgba(outline) if outline else None, width=width)
    return img, d


def _mix(ctx, a, b, t):
    ca, cb = ctx.rgba(a), ctx.rgba(b)
    return tuple(int(ca[i] + (cb[i] - ca[i]) * t) for i in range(4))


def _default_cover(ctx, th, size):
    w, h = size
    img, d = ctx.canvas(w, h)
    for y in range(h):
        d.line((0, y, w, y), fill=_mix(ctx, th["accent_soft"], th["panel"], y / h * 0.6))
    d.rectangle((0, 0, max(2, w // 14), h), fill=ctx.rgba(th["accent"]))
    # an open book in the middle
    cx, cy = w // 2 + w // 28, int(h * 0.42)
    bw, bh = int(w * 0.30), int(h * 0.16)
    line = ctx.rgba(th["accent"])
    d.polygon([(cx - bw, cy - bh // 2), (cx, cy - bh // 4), (cx, cy + bh), (cx - bw, cy + bh * 3 // 4)],
              outline=line, fill=ctx.rgba(th["panel"]))
    d.polygon([(cx + bw, cy - bh // 2), (cx, cy - bh // 4), (cx, cy + bh), (cx + bw, cy + bh * 3 // 4)],
              outline=line, fill=ctx.rgba(th["panel"]))
    for i in range(1, 4):
        y = cy - bh // 4 + i * bh // 4
        d.line((cx - bw + 5, y - bh // 5, cx - 5, y), fill=ctx.rgba(th["muted"]))
        d.line((cx + 5, y, cx + bw - 5, y - bh // 5), fill=ctx.rgba(th["muted"]))
    d.rectangle((w // 7, int(h * 0.74), w - w // 7, int(h * 0.74) + max(2, h // 50)), fill=line)
    return img


def _add_card(ctx, th, size):
    w, h = size
    img, d = _rounded(ctx, size, 6, th["panel"])
    dash = ctx.rgba(th["line"] if th is not ctx.themes["dark"] else th["muted"])
    step = 8
    for x in range(4, w - 4, step):
        d.line((x, 3, min(x + 4, w - 4), 3), fill=dash, width=2)
        d.line((x, h - 4, min(x + 4, w - 4), h - 4), fill=dash, width=2)
    for y in range(4, h - 4, step):
        d.line((3, y, 3, min(y + 4, h - 4)), fill=dash, width=2)
        d.line((w - 4, y, w - 4, min(y + 4, h - 4)), fill=dash, width=2)
    cx, cy, r = w // 2, h // 2 - 6, 18
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=ctx.rgba(th["accent"]))
    d.rectangle((cx - 9, cy - 2, cx + 9, cy + 1), fill=(255, 255, 255, 255))
    d.rectangle((cx - 2, cy - 9, cx + 1, cy + 9), fill=(255, 255, 255, 255))
    return img


def _shade(ctx, th, size, strong=False):
    w, h = size
    img, d = ctx.canvas(w, h)
    base = ctx.rgba(th["accent"] if strong else th["muted"])
    for i in range(8):
        alpha = int((60 if strong else 34) * (i + 1) / 8)
        d.rounded_rectangle((i, i, w - 1 - i, h - 1 - i), 10, outline=base[:3] + (alpha,), width=1)
    d.rounded_rectangle((8, 8, w - 9, h - 9), 8, fill=base[:3] + (28 if strong else 18,))
    return img


def _check_icon(ctx, fill, size=60):
    img, d = ctx.canvas(size, size)
    d.ellipse((0, 0, size - 1, size - 1), fill=ctx.rgba(fill))
    s = size / 30.0
    d.line([(8 * s, 15.5 * s), (13 * s, 20.5 * s), (22 * s, 10 * s)], fill=(255, 255, 255, 255),
           width=max(2, int(3 * s)), joint="curve")
    return img


def _import_example(ctx):
    th = ctx.themes["light"]
    img, d = _rounded(ctx, (271, 177), 6, th["panel"], th["line"])
    title = ctx.font(13, bold=True)
    body = ctx.font(11)
    y = 10
    for heading in ("第一卷 第一章", "第一卷 第二章", "第二卷 第一章"):
        d.text((14, y), heading, font=title, fill=ctx.rgba(th["accent"]))
        d.text((14, y + 20), "正文内容需另起一行开始书写……", font=body, fill=ctx.rgba(th["text"]))
        y += 54
    return img


def _empty_bin(ctx, th):
    img, d = ctx.canvas(175, 175)
    d.ellipse((18, 128, 157, 158), fill=ctx.rgba(th["line"]))
    body = ctx.rgba(th["accent_soft"])
    edge = ctx.rgba(th["accent"])
    d.polygon([(50, 58), (125, 58), (117, 142), (58, 142)], fill=body, outline=edge)
    d.rounded_rectangle((42, 46, 133, 58), 4, fill=edge)
    d.rounded_rectangle((74, 36, 101, 46), 3, outline=edge, width=3)
    for x in (72, 88, 104):
        d.line((x, 70, x - (x - 88) // 6, 130), fill=ctx.rgba(th["panel"]), width=4)
    return img


def _recycle_icon(ctx, th):
    img, d = ctx.canvas(16, 16)
    c = ctx.rgba(th["icon"])
    d.rectangle((2, 3, 13, 4), fill=c)
    d.rectangle((6, 1, 9, 2), fill=c)
    d.polygon([(3, 5), (12, 5), (11, 15), (4, 15)], outline=c)
    d.line((6, 7, 6, 13), fill=c)
    d.line((9, 7, 9, 13), fill=c)
    return img


def _outline_ball(ctx, th):
    img, d = ctx.canvas(36, 36)
    d.ellipse((0, 0, 35, 35), fill=ctx.rgba(th["accent"]))
    for i, y in enumerate((11, 17, 23)):
        d.ellipse((9, y - 2, 12, y + 1), fill=(255, 255, 255, 255))
        d.rectangle((15, y - 1, 26 - i * 3, y), fill=(255, 255, 255, 255))
    return img


def _system_cover(ctx, index):
    palettes = [("#3470FF", "#BCD0FF", "山河"), ("#3DA35D", "#BEE5C2", "青竹"), ("#D9534F", "#F6C9C7", "烽火"),
                ("#8E5BD6", "#DCCBF5", "星海"), ("#E0922F", "#F8DDB5", "长歌"), ("#2E3A4F", "#9AA6B8", "夜行")]
    dark, soft, word = palettes[index]
    w, h = 240, 320
    img, d = ctx.canvas(w, h)
    for y in range(h):
        d.line((0, y, w, y), fill=_mix(ctx, soft, dark, y / h))
    # a simple emblem per cover
    cx, cy = w // 2, 130
    light = (255, 255, 255, 200)
    if index % 3 == 0:
        d.polygon([(20, 230), (90, 120), (140, 190), (180, 140), (230, 230)], fill=light)
    elif index % 3 == 1:
        d.ellipse((cx - 60, cy - 60, cx + 60, cy + 60), outline=light, width=6)
        d.ellipse((cx - 30, cy - 30, cx + 30, cy + 30), fill=light)
    else:
        for i in range(5):
            d.line((40 + i * 40, 60, 20 + i * 40, 220), fill=light, width=5)
    font = ctx.font(44, bold=True, serif=True)
    tw = d.textlength(word, font=font)
    d.text(((w - tw) / 2, 248), word, font=font, fill=(255, 255, 255, 255))
    return img


def draw(ctx):
    themes = ctx.themes
    for skin in SKINS:
        th = themes[skin]
        ctx.save(f"skin/{skin}/bookshelf/book_def.png", _default_cover(ctx, th, (120, 160)))
        ctx.save(f"skin/{skin}/bookshelf/img_book_cover.png", _default_cover(ctx, th, (105, 140)))
        ctx.save(f"skin/{skin}/bookshelf/recycle_empty.png", _empty_bin(ctx, th))
        ctx.save(f"skin/{skin}/bookshelf/icon_recycle.png", _recycle_icon(ctx, th))
        ctx.save(f"skin/{skin}/bookshelf/outline_ball.png", _outline_ball(ctx, th))
    for skin in ("light", "dark", "geek"):
        th = themes[skin]
        ctx.save(f"skin/{skin}/bookshelf/book_add.png", _add_card(ctx, th, (120, 160)))
        ctx.save(f"skin/{skin}/bookshelf/book_shade.png", _shade(ctx, th, (150, 190)))
    ctx.save("skin/geek/bookshelf/book_shade_hover.png", _shade(ctx, themes["geek"], (150, 190), strong=True))

    dark = themes["dark"]
    overlay, _ = ctx.canvas(120, 160, "#00000059")
    ctx.save("skin/dark/bookshelf/book_def_shade.png", overlay)
    ctx.save("skin/dark/bookshelf/cover_shade.png", overlay.copy())
    frame, d = ctx.canvas(120, 160)
    d.rectangle((0, 0, 119, 159), outline=ctx.rgba(dark["accent"]), width=3)
    d.rectangle((3, 3, 116, 156), fill=(0, 0, 0, 40))
    ctx.save("skin/dark/bookshelf/cover_selected.png", frame)
    ctx.save("skin/dark/bookshelf/cover_selected_icon.png", _check_icon(ctx, dark["accent"]))
    ctx.save("skin/light/bookshelf/cover_selected_icon.png", _check_icon(ctx, themes["light"]["accent"]))

    ctx.save("common/dr_tc.png", _import_example(ctx))
    for i in range(6):
        ctx.save(f"cover/cover_{i + 1:02d}.png", _system_cover(ctx, i))
