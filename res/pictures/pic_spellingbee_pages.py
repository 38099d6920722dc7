"""Typing competition pages: the home page, the matching page, the friend
room, the member cards, the invitation notice and the rules panel, every
theme, under skin/<theme>/spellingbee/.

Button pictures are horizontal strips of equal frames, one per state; the
style sheets pick a frame by its border-image offsets, so the frame widths
here are fixed: start matching 5 x 258, create room 4 x 258, rules 3 x 188,
cancel 3 x 72. Buttons are drawn at twice their size at display scale 1.

The competition has its own night look in every theme: a deep ground made
from the theme's accent and ground colours, with warm lettering.
"""

from PIL import ImageDraw

# Warm lettering of the competition, as the pages' style sheets use it.
GOLD = "#F6E6BC"
GOLD_DEEP = "#D5AF72"


def _hex(c):
    return "#%02X%02X%02X" % c[:3]


def _mix(ctx, a, b, k):
    ca, cb = ctx.rgba(a), ctx.rgba(b)
    return _hex(tuple(int(ca[i] * (1 - k) + cb[i] * k) for i in range(3)))


def _is_dark(ctx, colour):
    r, g, b, _ = ctx.rgba(colour)
    return (r * 299 + g * 587 + b * 114) / 1000 < 128


def _palette(ctx, t):
    """The competition colours of one theme."""
    dark = _is_dark(ctx, t["bg"])
    if dark:
        top = _mix(ctx, t["bg"], t["accent"], 0.30)
        bottom = _mix(ctx, t["bg"], "#000000", 0.35)
    else:
        top = _mix(ctx, t["accent"], "#000000", 0.45)
        bottom = _mix(ctx, t["accent"], "#000000", 0.78)
    return dict(
        top=top, bottom=bottom,
        card=_mix(ctx, top, "#FFFFFF", 0.10),
        button=_mix(ctx, t["accent"], "#000000", 0.25 if not dark else 0.35),
        button_hover=_mix(ctx, t["accent"], "#FFFFFF", 0.12),
        button_pressed=_mix(ctx, t["accent"], "#000000", 0.50),
        disabled=_mix(ctx, t["muted"], "#000000", 0.35),
        gold=GOLD, gold_deep=GOLD_DEEP,
        light=_mix(ctx, t["accent_soft"], "#FFFFFF", 0.55),
        text=t["text"], accent=t["accent"], panel=t["panel"],
    )


def _gradient(ctx, w, h, top, bottom):
    img, d = ctx.canvas(w, h)
    a, b = ctx.rgba(top), ctx.rgba(bottom)
    for y in range(h):
        k = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a[i] * (1 - k) + b[i] * k) for i in range(3)) + (255,))
    return img, d


def _centred_text(ctx, d, box, text, size, colour, bold=True):
    font = ctx.font(size, bold=bold)
    x0, y0, x1, y1 = box
    l, t_, r, b = d.textbbox((0, 0), text, font=font)
    x = x0 + (x1 - x0 - (r - l)) / 2 - l
    y = y0 + (y1 - y0 - (b - t_)) / 2 - t_
    d.text((x, y), text, font=font, fill=ctx.rgba(colour))


def _stars(ctx, d, w, h, p, count, seed):
    # A fixed scatter of small dots from a small linear congruential
    # generator: the files stay the same from run to run.
    state = seed * 2654435761 % 4294967296
    for i in range(count):
        state = (state * 1664525 + 1013904223) % 4294967296
        x = state % w
        state = (state * 1664525 + 1013904223) % 4294967296
        y = state % int(h * 0.75)
        r = 1 + (i % 3) * 0.7
        k = 0.35 + (i % 4) * 0.15
        d.ellipse([x - r, y - r, x + r, y + r], fill=ctx.rgba(_mix(ctx, p["top"], p["light"], k)))


def _background(ctx, p, w, h, seed, arcs):
    img, d = _gradient(ctx, w, h, p["top"], p["bottom"])
    _stars(ctx, d, w, h, p, 90, seed)
    for i in range(arcs):
        inset = 40 + i * 36
        colour = _mix(ctx, p["bottom"], p["gold_deep"], 0.45 - i * 0.07)
        d.arc([w * 0.5 - w * 0.6 + inset, h * 0.55, w * 0.5 + w * 0.6 - inset, h * 1.6],
              start=180, end=360, fill=ctx.rgba(colour), width=2)
    return img


def _button_frame(ctx, w, h, fill, border, text, text_colour, size):
    img, d = ctx.canvas(w, h)
    r = h // 2
    d.rounded_rectangle([2, 2, w - 3, h - 3], radius=r - 2, fill=ctx.rgba(fill), outline=ctx.rgba(border), width=3)
    d.rounded_rectangle([10, 8, w - 11, h // 2], radius=r // 2, fill=ctx.rgba(_mix(ctx, fill, "#FFFFFF", 0.10)))
    if text:
        _centred_text(ctx, d, (0, 0, w, h), text, size, text_colour)
    return img


def _strip(ctx, p, w, h, states, text, size):
    """states: list of (fill key, text colour key, text override)."""
    frames = []
    for fill, colour, override in states:
        label = text if override is None else override
        frames.append(_button_frame(ctx, w, h, p[fill], p["gold_deep"] if fill != "disabled" else p["disabled"],
                                    label, p[colour], size))
    return ctx.strip(frames)


STANDARD3 = [("button", "gold", None), ("button_hover", "gold", None), ("button_pressed", "gold_deep", None)]
STANDARD4 = STANDARD3 + [("disabled", "light", None)]


def _cancel_strip(ctx, p):
    frames = []
    for fill in ("button", "button_hover", "button_pressed"):
        img, d = ctx.canvas(72, 72)
        d.ellipse([3, 3, 68, 68], fill=ctx.rgba(p[fill]), outline=ctx.rgba(p["gold_deep"]), width=3)
        g = ctx.rgba(p["gold"])
        d.line([(24, 24), (48, 48)], fill=g, width=6)
        d.line([(48, 24), (24, 48)], fill=g, width=6)
        frames.append(img)
    return ctx.strip(frames)


def _badge(ctx, p, w, h, text):
    img, d = ctx.canvas(w, h)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 2, fill=ctx.rgba(p["button_pressed"])[:3] + (220,),
                        outline=ctx.rgba(p["gold_deep"]), width=2)
    _centred_text(ctx, d, (0, 0, w, h), text, int(h * 0.45), p["gold"])
    return img


def _title(ctx, p, w, h, text, size):
    img, d = ctx.canvas(w, h)
    font = ctx.font(size, bold=True)
    l, t_, r, b = d.textbbox((0, 0), text, font=font)
    x = (w - (r - l)) / 2 - l
    y = (h - (b - t_)) / 2 - t_
    shadow = ctx.rgba(p["bottom"])
    for dx, dy in ((-3, 0), (3, 0), (0, -3), (0, 3), (3, 3)):
        d.text((x + dx, y + dy), text, font=font, fill=shadow)
    d.text((x, y), text, font=font, fill=ctx.rgba(p["gold"]))
    return img


def _head(ctx, p, size):
    big = size * 4
    img, d = ctx.canvas(big, big)
    d.ellipse([0, 0, big - 1, big - 1], fill=ctx.rgba(p["card"]), outline=ctx.rgba(p["gold_deep"]), width=8)
    light = ctx.rgba(p["light"])[:3] + (200,)
    d.ellipse([big * 0.34, big * 0.20, big * 0.66, big * 0.52], fill=light)
    d.pieslice([big * 0.18, big * 0.56, big * 0.82, big * 1.10], start=180, end=360, fill=light)
    return img.resize((size, size), resample=1)


def _owner(ctx, p):
    big = 96
    img, d = ctx.canvas(big, big)
    d.ellipse([0, 0, big - 1, big - 1], fill=ctx.rgba(p["gold_deep"]))
    white = ctx.rgba("#FFFFFF")
    d.polygon([(18, 50), (48, 20), (78, 50)], fill=white)
    d.rectangle([28, 50, 68, 76], fill=white)
    d.rectangle([42, 58, 54, 76], fill=ctx.rgba(p["gold_deep"]))
    return img.resize((48, 48), resample=1)


def _invitation(ctx, p):
    w, h = 390, 238
    img, d = ctx.canvas(w, h)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=16, fill=ctx.rgba(p["top"]),
                        outline=ctx.rgba(p["gold_deep"]), width=3)
    d.rounded_rectangle([10, 10, w - 11, h - 11], radius=12, outline=ctx.rgba(p["light"])[:3] + (120,), width=1)
    d.rounded_rectangle([95, 22, w - 96, 62], radius=20, fill=ctx.rgba(p["button"]))
    _centred_text(ctx, d, (95, 22, w - 96, 62), "邀请口令已复制", 20, p["gold"])
    return img


def _rule_panel(ctx, p):
    w, h = 260, 548
    img, d = _gradient(ctx, w, h, p["top"], p["bottom"])
    mask, md = ctx.canvas(w, h)
    md.polygon([(0, 0), (w, 0), (w, h - 60), (w / 2, h), (0, h - 60)], fill=(255, 255, 255, 255))
    out, _ = ctx.canvas(w, h)
    out.paste(img, (0, 0), mask)
    od = ImageDraw.Draw(out)
    od.line([(0, 0), (0, h - 60), (w / 2, h - 1), (w - 1, h - 60), (w - 1, 0)], fill=ctx.rgba(p["gold_deep"]), width=3)
    return out


def draw(ctx):
    for theme, t in ctx.themes.items():
        p = _palette(ctx, t)
        base = f"skin/{theme}/spellingbee/"
        # home, matching and friend room grounds
        ctx.save(base + "spellingbee_bg.png", _background(ctx, p, 1027, 660, 1, 3))
        ctx.save(base + "spellingbee_bg_2.png", _background(ctx, p, 1027, 660, 2, 5))
        ctx.save(base + "spellingbee_bg_3.png", _background(ctx, p, 1066, 644, 3, 2))
        # home page buttons
        ctx.save(base + "btn_start_matching.png",
                 _strip(ctx, p, 258, 106, STANDARD4 + [("button_pressed", "gold", "比赛中")], "开始匹配", 34))
        ctx.save(base + "btn_create_room.png", _strip(ctx, p, 258, 106, STANDARD4, "创建房间", 34))
        ctx.save(base + "btn_rule.png", _strip(ctx, p, 188, 60, STANDARD3, "比赛规则", 24))
        ctx.save(base + "btn_matching_cancel.png", _cancel_strip(ctx, p))
        ctx.save(base + "btn_matching.png", _badge(ctx, p, 306, 84, "匹配中..."))
        # friend room
        ctx.save(base + "img_room_title.png", _title(ctx, p, 663, 81, "好友比拼 巅峰对决", 56))
        ctx.save(base + "img_text_1.png", _title(ctx, p, 254, 67, "比赛开始", 48))
        ctx.save(base + "img_text_2.png", _title(ctx, p, 287, 68, "比赛中...", 48))
        ctx.save(base + "btn_quit_room.png", _strip(ctx, p, 148, 58, STANDARD3, "", 0))
        ctx.save(base + "btn_Invitation.png", _strip(ctx, p, 258, 106, STANDARD3, "", 0))
        ctx.save(base + "btn_start_game.png", _strip(ctx, p, 258, 106, STANDARD4, "", 0))
        # member cards
        ctx.save(base + "btn_head_def.png", _head(ctx, p, 84))
        ctx.save(base + "icon_house_owner.png", _owner(ctx, p))
        # invitation notice and rules panel
        ctx.save(base + "img_Invitation.png", _invitation(ctx, p))
        ctx.save(base + "btn_known.png", _strip(ctx, p, 188, 56, STANDARD3, "", 0))
        ctx.save(base + "spellingbee_rule.png", _rule_panel(ctx, p))
        ctx.save(base + "btn_rule_fast.png", _tab_strip(ctx, p, "快速匹配"))
        ctx.save(base + "btn_rule_room.png", _tab_strip(ctx, p, "创建房间"))
        ctx.save(base + "btn_rule_close.png",
                 _strip(ctx, p, 188, 60, STANDARD3[:2], "知道了", 26))


def _tab_strip(ctx, p, text):
    # normal, hover, pressed, checked: the checked tab is lit.
    frames = []
    for fill, colour, border in (("card", "light", "card"), ("button_hover", "gold", "card"),
                                 ("button_pressed", "gold", "gold_deep"), ("button", "gold", "gold_deep")):
        img, d = ctx.canvas(120, 56)
        d.rounded_rectangle([1, 1, 118, 54], radius=12, fill=ctx.rgba(p[fill]), outline=ctx.rgba(p[border]), width=2)
        _centred_text(ctx, d, (0, 0, 120, 56), text, 24, p[colour])
        frames.append(img)
    return ctx.strip(frames)
