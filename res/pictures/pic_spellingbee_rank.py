"""Typing competition during and after a game: the ranking list's title strip,
place badges and shrink button, the compact panel's and tab's buttons, the
ends-soon banner (per theme), and the result and level-change cards with
their button strips of three 145-pixel states (light skin only)."""

GOLD = "#D5AE79"
GOLD_DEEP = "#B08A50"
NAVY = "#14284A"
NAVY_DEEP = "#0B1930"
SLATE = "#39435A"
SLATE_DEEP = "#232A3A"

# The badge of a place: the first three in medal colours, the rest in the theme.
MEDALS = ("#F2B632", "#AEB8C6", "#D08A4E")


def _folder(theme):
    return f"skin/{theme}/spellingbee/"


def _title_bg(ctx, t):
    img, d = ctx.canvas(212, 36, t["panel"])
    d.rectangle((0, 35, 211, 35), fill=ctx.rgba(t["line"]))
    d.rectangle((6, 10, 9, 25), fill=ctx.rgba(t["accent"]))
    return img


def _arrow_button(ctx, colour, direction, size=16):
    """A chevron in a thin square: up, down, left, right."""
    img, d = ctx.canvas(size, size)
    d.rounded_rectangle((0, 0, size - 1, size - 1), radius=3, outline=ctx.rgba(colour), width=1)
    c = size / 2
    pts = {
        "up": ((4, 10), (c, 5), (12, 10)),
        "down": ((4, 6), (c, 11), (12, 6)),
        "left": ((10, 4), (5, c), (10, 12)),
        "right": ((6, 4), (11, c), (6, 12)),
    }[direction]
    d.line(pts, fill=ctx.rgba(colour), width=2)
    return img


def _close_button(ctx, colour, size=16):
    img, d = ctx.canvas(size, size)
    d.rounded_rectangle((0, 0, size - 1, size - 1), radius=3, outline=ctx.rgba(colour), width=1)
    d.line((5, 5, 11, 11), fill=ctx.rgba(colour), width=2)
    d.line((5, 11, 11, 5), fill=ctx.rgba(colour), width=2)
    return img


def _full_button(ctx, colour, size=16):
    img, d = ctx.canvas(size, size)
    d.rounded_rectangle((0, 0, size - 1, size - 1), radius=3, outline=ctx.rgba(colour), width=1)
    for y in (5, 8, 11):
        d.line((4, y, 12, y), fill=ctx.rgba(colour), width=1)
    return img


def _badge(ctx, t, place):
    img, d = ctx.canvas(37, 19)
    fill = MEDALS[place - 1] if place <= 3 else t["accent"]
    d.polygon(((0, 0), (37, 0), (30, 9.5), (37, 19), (0, 19)), fill=ctx.rgba(fill))
    font = ctx.font(12, bold=True)
    text = f"No.{place}"
    w = d.textlength(text, font=font)
    d.text(((30 - w) / 2, 1), text, font=font, fill=ctx.rgba("#FFFFFF"))
    return img


def _end_soon(ctx, t):
    img, d = ctx.canvas(217, 49)
    d.rounded_rectangle((0, 4, 208, 44), radius=8, fill=ctx.rgba("#F4292A"))
    d.polygon(((208, 18), (216, 24), (208, 30)), fill=ctx.rgba("#F4292A"))
    font = ctx.font(15, bold=True)
    text = "比赛即将结束，加油！"
    w = d.textlength(text, font=font)
    d.text(((208 - w) / 2, 13), text, font=font, fill=ctx.rgba("#FFFFFF"))
    return img


def _card(ctx, top, bottom, edge, width=242, height=396):
    img, d = ctx.canvas(width, height)
    tr, tg, tb, _ = ctx.rgba(top)
    br, bg, bb, _ = ctx.rgba(bottom)
    for y in range(height):
        k = y / (height - 1)
        colour = (int(tr + (br - tr) * k), int(tg + (bg - tg) * k), int(tb + (bb - tb) * k), 255)
        d.line((0, y, width - 1, y), fill=colour)
    mask, md = ctx.canvas(width, height)
    md.rounded_rectangle((0, 0, width - 1, height - 1), radius=14, fill=(255, 255, 255, 255))
    out, _ = ctx.canvas(width, height)
    out.paste(img, (0, 0), mask)
    od = __import__("PIL.ImageDraw", fromlist=["Draw"]).Draw(out)
    od.rounded_rectangle((1, 1, width - 2, height - 2), radius=13, outline=ctx.rgba(edge), width=2)
    return out


def _button_strip(ctx, fills, edge):
    frames = []
    for fill in fills:
        img, d = ctx.canvas(145, 36)
        d.rounded_rectangle((0, 0, 144, 35), radius=18, fill=ctx.rgba(fill), outline=ctx.rgba(edge), width=1)
        frames.append(img)
    return ctx.strip(frames)


def _head_ring(ctx, colour):
    img, d = ctx.canvas(100, 100)
    d.ellipse((10, 10, 89, 89), outline=ctx.rgba(colour), width=5)
    d.ellipse((4, 4, 95, 95), outline=ctx.rgba(colour + "80"), width=2)
    return img


def _promotion_arrow(ctx):
    img, d = ctx.canvas(34, 34)
    gold = ctx.rgba(GOLD)
    d.polygon(((4, 12), (20, 12), (20, 5), (31, 17), (20, 29), (20, 22), (4, 22)), fill=gold)
    return img


def _promotion_title(ctx, text):
    img, d = ctx.canvas(111, 24)
    font = ctx.font(18, bold=True)
    w = d.textlength(text, font=font)
    d.text(((111 - w) / 2, -2), text, font=font, fill=ctx.rgba("#FECB7B"))
    return img


def draw(ctx):
    for theme, t in ctx.themes.items():
        folder = _folder(theme)
        ctx.save(folder + "ranklist_title_bg.png", _title_bg(ctx, t))
        ctx.save(folder + "btn_spellingbee_up.png", _arrow_button(ctx, t["icon"], "up"))
        ctx.save(folder + "btn_spellingbee_tosmall.png", _full_button(ctx, t["icon"]))
        ctx.save(folder + "btn_spellingbee_tosmall2.png", _close_button(ctx, t["icon"]))
        ctx.save(folder + "btn_spellingbee_tobig2.png", _arrow_button(ctx, t["icon"], "left"))
        ctx.save(folder + "endsoon.png", _end_soon(ctx, t))
        if theme != "dark":  # the dark theme shows the light badges
            for place in range(1, 9):
                ctx.save(folder + f"rankorder_{place}.png", _badge(ctx, t, place))

    light = _folder("light")
    ctx.save(light + "img_game_win.png", _card(ctx, NAVY, NAVY_DEEP, GOLD))
    ctx.save(light + "img_game_loser.png", _card(ctx, SLATE, SLATE_DEEP, "#9AA1B3"))
    ctx.save(light + "img_game_win_close.png",
             _button_strip(ctx, ("#C9974F", "#DDAC62", "#A97C3C"), GOLD))
    ctx.save(light + "img_game_loser_close.png",
             _button_strip(ctx, ("#5B6680", "#6E7A96", "#485268"), "#9AA1B3"))
    ctx.save(light + "img_game_win_head.png", _head_ring(ctx, GOLD))
    ctx.save(light + "img_game_loser_head.png", _head_ring(ctx, "#9AA1B3"))
    ctx.save(light + "promotion_arrow_bg.png", _card(ctx, NAVY, NAVY_DEEP, GOLD, 503, 352))
    ctx.save(light + "promotion_arrow.png", _promotion_arrow(ctx))
    ctx.save(light + "promotion_text_1.png", _promotion_title(ctx, "恭喜晋级"))
    ctx.save(light + "promotion_text_2.png", _promotion_title(ctx, "段位下降"))
