"""The editor's small pictures: the toast icons and the menu check mark."""


def _circle_icon(ctx, fill, mark, size=32):
    img, d = ctx.canvas(size, size)
    d.ellipse((1, 1, size - 2, size - 2), fill=ctx.rgba(fill))
    white = (255, 255, 255, 255)
    w = max(2, size // 10)
    c = size // 2
    if mark == "check":
        d.line((size * 0.28, c, size * 0.44, size * 0.66), fill=white, width=w)
        d.line((size * 0.44, size * 0.66, size * 0.74, size * 0.34), fill=white, width=w)
    elif mark == "bang":
        d.line((c, size * 0.24, c, size * 0.58), fill=white, width=w)
        d.ellipse((c - w * 0.7, size * 0.68, c + w * 0.7, size * 0.68 + w * 1.4), fill=white)
    elif mark == "info":
        d.ellipse((c - w * 0.7, size * 0.22, c + w * 0.7, size * 0.22 + w * 1.4), fill=white)
        d.line((c, size * 0.42, c, size * 0.76), fill=white, width=w)
    return img


def _ring_icon(ctx, colour, size=32):
    img, d = ctx.canvas(size, size)
    w = max(2, size // 10)
    d.ellipse((1, 1, size - 2, size - 2), outline=ctx.rgba(colour), width=w)
    c = size // 2
    d.ellipse((c - w * 0.7, size * 0.22, c + w * 0.7, size * 0.22 + w * 1.4), fill=ctx.rgba(colour))
    d.line((c, size * 0.42, c, size * 0.76), fill=ctx.rgba(colour), width=w)
    return img


def _check(ctx, colour, size=32):
    img, d = ctx.canvas(size, size)
    w = max(2, size // 10)
    d.line((size * 0.2, size * 0.52, size * 0.42, size * 0.72), fill=ctx.rgba(colour), width=w)
    d.line((size * 0.42, size * 0.72, size * 0.8, size * 0.3), fill=ctx.rgba(colour), width=w)
    return img


def draw(ctx):
    light = ctx.themes["light"]
    green = ctx.themes["green"]
    ctx.save("skin/common/tips/tip.png", _circle_icon(ctx, green["accent"], "check"))
    ctx.save("skin/common/tips/error.png", _circle_icon(ctx, light["danger"], "bang"))
    ctx.save("skin/common/tips/info_on.png", _circle_icon(ctx, light["accent"], "info"))
    ctx.save("skin/common/tips/info_off.png", _ring_icon(ctx, light["accent"]))
    ctx.save("skin/common/tips/notice.png", _circle_icon(ctx, light["accent"], "info"))
    ctx.save("skin/light/creation/plane2/select.png", _check(ctx, light["accent"]))
