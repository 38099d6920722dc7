"""Pictures of the bookshelf window: default head pictures, tab and top-bar
buttons, the synchronisation animation (one per skin) and the five bubbles
of the first-use guide. Drawn at twice the size the forms state so that they
stay sharp at display scale 1.5."""
from PIL import Image, ImageDraw

from draw import RES, rgba

SKINS = ("light", "dark", "green", "geek")
K = 2  # drawing factor


def _icon(ctx, colour, kind, size=20):
    s = size * K
    img, d = ctx.canvas(s, s)
    c = rgba(colour)
    w = max(2, s // 12)
    if kind == "book":        # writing tab: an open book with a pen line
        d.rounded_rectangle((s * .12, s * .2, s * .48, s * .82), radius=3, outline=c, width=w)
        d.rounded_rectangle((s * .52, s * .2, s * .88, s * .82), radius=3, outline=c, width=w)
        d.line((s * .22, s * .4, s * .4, s * .4), fill=c, width=w)
        d.line((s * .6, s * .4, s * .78, s * .4), fill=c, width=w)
    elif kind == "race":      # competition tab: a flag
        d.line((s * .25, s * .12, s * .25, s * .9), fill=c, width=w)
        d.polygon([(s * .27, s * .14), (s * .8, s * .3), (s * .27, s * .48)], fill=c)
    elif kind == "chart":     # personal data tab: bars
        for i, h in enumerate((.45, .7, .3)):
            x = s * (.18 + i * .25)
            d.rectangle((x, s * (.85 - h), x + s * .15, s * .85), fill=c)
    elif kind == "talk":      # author community tab: a speech bubble
        d.rounded_rectangle((s * .12, s * .18, s * .88, s * .7), radius=s // 6, outline=c, width=w)
        d.polygon([(s * .3, s * .68), (s * .3, s * .88), (s * .48, s * .68)], fill=c)
    elif kind == "note":      # notes: a sheet with lines
        d.rounded_rectangle((s * .2, s * .12, s * .8, s * .88), radius=3, outline=c, width=w)
        for y in (.35, .5, .65):
            d.line((s * .32, s * y, s * .68, s * y), fill=c, width=w)
    elif kind == "style":     # theme: a palette circle
        d.ellipse((s * .12, s * .12, s * .88, s * .88), outline=c, width=w)
        for x, y in ((.35, .35), (.6, .32), (.68, .55)):
            d.ellipse((s * x - w, s * y - w, s * x + w, s * y + w), fill=c)
    elif kind == "setup":     # settings: a gear
        d.ellipse((s * .22, s * .22, s * .78, s * .78), outline=c, width=w * 2)
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            cx, cy = s / 2 + dx * s * .36, s / 2 + dy * s * .36
            d.rectangle((cx - w, cy - w, cx + w, cy + w), fill=c)
    elif kind == "msg":       # messages: an envelope
        d.rectangle((s * .12, s * .25, s * .88, s * .75), outline=c, width=w)
        d.line((s * .12, s * .25, s * .5, s * .52, s * .88, s * .25), fill=c, width=w)
    elif kind == "min":
        d.line((s * .2, s * .55, s * .8, s * .55), fill=c, width=w)
    elif kind == "max":
        d.rectangle((s * .22, s * .22, s * .78, s * .78), outline=c, width=w)
    elif kind == "restore":
        d.rectangle((s * .3, s * .15, s * .85, s * .7), outline=c, width=w)
        d.rectangle((s * .15, s * .3, s * .7, s * .85), outline=c, width=w)
    elif kind == "close":
        d.line((s * .22, s * .22, s * .78, s * .78), fill=c, width=w)
        d.line((s * .78, s * .22, s * .22, s * .78), fill=c, width=w)
    elif kind == "sync":      # two arrows in a circle
        d.arc((s * .15, s * .15, s * .85, s * .85), 200, 340, fill=c, width=w)
        d.arc((s * .15, s * .15, s * .85, s * .85), 20, 160, fill=c, width=w)
        d.polygon([(s * .78, s * .2), (s * .9, s * .42), (s * .66, s * .4)], fill=c)
        d.polygon([(s * .22, s * .8), (s * .1, s * .58), (s * .34, s * .6)], fill=c)
    return img


def _head(ctx, t):
    s = 62 * K
    img, d = ctx.canvas(s, s)
    d.ellipse((0, 0, s - 1, s - 1), fill=rgba(t["accent_soft"]))
    d.ellipse((s * .32, s * .18, s * .68, s * .54), fill=rgba(t["panel"]))
    d.pieslice((s * .16, s * .58, s * .84, s * 1.2), 180, 360, fill=rgba(t["panel"]))
    return img


def _sync_gif(t, skin):
    s = 20 * K
    frames = []
    for i in range(8):
        img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        start = i * 45
        d.arc((3, 3, s - 4, s - 4), start, start + 270, fill=rgba(t["accent"]), width=4)
        frames.append(img.convert("P", palette=Image.ADAPTIVE, colors=16))
    path = RES / "skin" / skin / "top" / "gif_sync.gif"
    path.parent.mkdir(parents=True, exist_ok=True)
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=90, loop=0,
                   transparency=0, disposal=2)
    return path


def _bubble(ctx, side):
    t = ctx.themes["light"]
    w, h = 218 * K, 120 * K
    img, d = ctx.canvas(w, h)
    blue = rgba(t["accent"])
    p = 10 * K  # room for the pointer
    box = [0, 0, w - 1, h - 1]
    if side == "top":
        box[1] = p
        d.polygon([(40 * K, p), (50 * K, 0), (60 * K, p)], fill=blue)
    elif side == "bottom":
        box[3] = h - 1 - p
        d.polygon([(w - 70 * K, h - 1 - p), (w - 60 * K, h - 1), (w - 50 * K, h - 1 - p)], fill=blue)
    elif side == "left":
        box[0] = p
        d.polygon([(p, 30 * K), (0, 40 * K), (p, 50 * K)], fill=blue)
    elif side == "right":
        box[2] = w - 1 - p
        d.polygon([(w - 1 - p, h - 50 * K), (w - 1, h - 40 * K), (w - 1 - p, h - 30 * K)], fill=blue)
    d.rounded_rectangle(box, radius=8 * K, fill=blue)
    return img


def draw(ctx):
    kinds = ("book", "race", "chart", "talk", "note")
    names = ("btnBookShelfIcon", "btnSpellingBeeIcon", "btnUserInfoIcon", "btnFeedbackIcon", "btnMemoIcon")
    for skin in SKINS:
        t = ctx.themes[skin]
        ctx.save(f"skin/{skin}/left/icon_head_def.png", _head(ctx, t))
        for kind, name in zip(kinds, names):
            ctx.save(f"skin/{skin}/left/{name}.png", _icon(ctx, t["icon"], kind, 31))
            ctx.save(f"skin/{skin}/left/{name}_checked.png", _icon(ctx, t["accent"], kind, 31))
        for kind in ("style", "setup", "msg", "min", "max", "restore", "close", "sync"):
            ctx.save(f"skin/{skin}/top/btn_{kind}.png", _icon(ctx, t["icon"], kind))
            ctx.save(f"skin/{skin}/top/btn_{kind}_hover.png", _icon(ctx, t["icon_hover"], kind))
        ctx.written.append(_sync_gif(t, skin))
    for side in ("top", "center", "bottom", "left", "right"):
        ctx.save(f"common/guide_{side}.png", _bubble(ctx, side))
