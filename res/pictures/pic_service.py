"""The local writing service's sign-in banners (485 x 416, the width the
sign-in dialog gives its banner). They are the service's content, not part
of a theme: each banner takes one theme's palette so the three differ."""

WIDTH, HEIGHT = 485, 416

BANNERS = [
    ("light", "写作从这里开始", ["章节随写随存", "断网也不丢一个字"]),
    ("green", "用户协议与隐私", ["了解我们如何保管", "你的每一部作品"]),
    ("dark", "码字比赛", ["与作者们同场竞技", "看谁写得又快又好"]),
]


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def banner(ctx, theme_name, title, lines):
    theme = ctx.themes[theme_name]
    img, d = ctx.canvas(WIDTH, HEIGHT, theme["bg"])
    top = ctx.rgba(theme["accent"])
    bottom = ctx.rgba(theme["accent_soft"])
    for y in range(HEIGHT):
        d.line([(0, y), (WIDTH, y)], fill=lerp(top, bottom, y / (HEIGHT - 1)))
    # Pages of a manuscript, stacked and tilted a little.
    panel = ctx.rgba(theme["panel"])
    line = ctx.rgba(theme["line"])
    for i, (x, y) in enumerate([(300, 196), (285, 210), (270, 224)]):
        d.rounded_rectangle([x, y, x + 150, y + 170], radius=10, fill=panel, outline=line, width=2)
        for row in range(5):
            yy = y + 30 + row * 24
            d.line([(x + 20, yy), (x + 130 - (row % 2) * 30, yy)], fill=ctx.rgba(theme["muted"]), width=4)
    # The pen.
    d.line([(250, 380), (420, 230)], fill=ctx.rgba(theme["text"]), width=10)
    d.polygon([(250, 380), (244, 396), (260, 386)], fill=ctx.rgba(theme["text"]))
    white = ctx.rgba(theme["panel"]) if theme_name != "dark" else (255, 255, 255, 255)
    d.text((36, 54), title, font=ctx.font(40, bold=True), fill=white)
    for i, text in enumerate(lines):
        d.text((36, 124 + i * 36), text, font=ctx.font(24), fill=white)
    return img


def draw(ctx):
    for index, (theme_name, title, lines) in enumerate(BANNERS, start=1):
        ctx.save("../localservice/web/pages/banner%d.png" % index, banner(ctx, theme_name, title, lines))
