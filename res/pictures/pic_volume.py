"""Icons of the volume and chapter tree: the tool row (new volume, new
chapter, recycle bin, ascending and descending order), the row arrows and the
chapter mark, each in a normal and a highlighted state for every theme, plus
the two drag pictures."""

SIZE = 40          # tool icons, shown at 20 px (40 at scale 2)
ROW = 24           # row icons, shown at 12 px

FOLDERS = {"light": "volume/img/", "dark": "volume/img/dark/",
           "green": "volume/img/green/", "geek": "volume/img/geek/"}


def _stroke(d, points, colour, width):
    d.line(points, fill=colour, width=width, joint="curve")


def _plus(d, cx, cy, r, colour, width=3):
    d.line([(cx - r, cy), (cx + r, cy)], fill=colour, width=width)
    d.line([(cx, cy - r), (cx, cy + r)], fill=colour, width=width)


def volume_add(ctx, colour):
    img, d = ctx.canvas(SIZE, SIZE)
    c = ctx.rgba(colour)
    d.rounded_rectangle([6, 7, 26, 33], radius=3, outline=c, width=3)
    d.line([(11, 14), (21, 14)], fill=c, width=3)
    d.line([(11, 20), (21, 20)], fill=c, width=3)
    _plus(d, 30, 28, 6, c)
    return img


def chapter_add(ctx, colour):
    img, d = ctx.canvas(SIZE, SIZE)
    c = ctx.rgba(colour)
    _stroke(d, [(8, 6), (21, 6), (28, 13), (28, 22)], c, 3)
    _stroke(d, [(8, 6), (8, 34), (22, 34)], c, 3)
    _stroke(d, [(21, 6), (21, 13), (28, 13)], c, 2)
    _plus(d, 30, 29, 6, c)
    return img


def recycle(ctx, colour):
    img, d = ctx.canvas(SIZE, SIZE)
    c = ctx.rgba(colour)
    d.line([(7, 11), (33, 11)], fill=c, width=3)
    d.line([(16, 7), (24, 7)], fill=c, width=3)
    _stroke(d, [(10, 11), (12, 33), (28, 33), (30, 11)], c, 3)
    d.line([(17, 16), (17, 28)], fill=c, width=2)
    d.line([(23, 16), (23, 28)], fill=c, width=2)
    return img


def order(ctx, colour, ascending):
    img, d = ctx.canvas(SIZE, SIZE)
    c = ctx.rgba(colour)
    lengths = [8, 13, 18] if ascending else [18, 13, 8]
    for i, length in enumerate(lengths):
        y = 11 + i * 9
        d.line([(6, y), (6 + length, y)], fill=c, width=3)
    x = 30
    d.line([(x, 8), (x, 32)], fill=c, width=3)
    if ascending:
        d.polygon([(x - 6, 14), (x + 6, 14), (x, 6)], fill=c)
    else:
        d.polygon([(x - 6, 26), (x + 6, 26), (x, 34)], fill=c)
    return img


def arrow(ctx, colour, down):
    img, d = ctx.canvas(ROW, ROW)
    c = ctx.rgba(colour)
    if down:
        d.polygon([(5, 8), (19, 8), (12, 17)], fill=c)
    else:
        d.polygon([(8, 5), (8, 19), (17, 12)], fill=c)
    return img


def chapter_mark(ctx, colour):
    img, d = ctx.canvas(ROW, ROW)
    c = ctx.rgba(colour)
    _stroke(d, [(5, 3), (14, 3), (19, 8), (19, 21), (5, 21), (5, 3)], c, 2)
    d.line([(8, 12), (16, 12)], fill=c, width=2)
    d.line([(8, 16), (16, 16)], fill=c, width=2)
    return img


def draw(ctx):
    for theme, folder in FOLDERS.items():
        t = ctx.themes[theme]
        for state, colour in (("", t["icon"]), ("_hover", t["icon_hover"])):
            ctx.save(folder + "volume_add%s.png" % state, volume_add(ctx, colour))
            ctx.save(folder + "chapter_add%s.png" % state, chapter_add(ctx, colour))
            ctx.save(folder + "recycle%s.png" % state, recycle(ctx, colour))
            ctx.save(folder + "zhengxu%s.png" % state, order(ctx, colour, True))
            ctx.save(folder + "daoxu%s.png" % state, order(ctx, colour, False))
        for state, colour in (("", t["muted"]), ("_checked", t["accent"])):
            ctx.save(folder + "arrow_right%s.png" % state, arrow(ctx, colour, False))
            ctx.save(folder + "arrow_down%s.png" % state, arrow(ctx, colour, True))
            ctx.save(folder + "chapter%s.png" % state, chapter_mark(ctx, colour))

    accent = ctx.themes["light"]["accent"]
    for name, label_width in (("drag_volume_1.svg", 120), ("drag_chapter_1.svg", 100)):
        ctx.save_text("volume/img/" + name, (
            '<svg xmlns="http://www.w3.org/2000/svg" width="160" height="32" viewBox="0 0 160 32">\n'
            '  <rect x="1" y="1" width="158" height="30" rx="4" fill="%s" fill-opacity="0.12" '
            'stroke="%s" stroke-width="2" stroke-dasharray="4 3"/>\n'
            '  <rect x="10" y="10" width="12" height="12" rx="2" fill="%s"/>\n'
            '  <rect x="30" y="14" width="%d" height="4" rx="2" fill="%s" fill-opacity="0.6"/>\n'
            '</svg>\n') % (accent, accent, accent, label_width - 10, accent))
