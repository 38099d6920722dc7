"""The author levels' pictures, which the program keeps in its game folder
(data/game/) by the file names the service's level table gives: for level n
the badge level<n>.png, the head frame frame<n>.png, the small badge
level<n>_s.png, the small head frame frame<n>_s.png and the small medal
medal<n>_s.png. Each level has a metal of its own."""

METALS = [
    ("#C98B5A", "#8A5330"),   # bronze
    ("#D9DEE6", "#8E97A6"),   # silver
    ("#F2C94C", "#B8862B"),   # gold
    ("#6FCF97", "#2E8B57"),   # jade
    ("#BB86FC", "#6B3FA0"),   # amethyst
]


def medal(ctx, size, light, dark, number):
    img, d = ctx.canvas(size, size)
    s = size / 150.0
    # The ribbon behind the disc.
    d.polygon([(45 * s, 0), (70 * s, 0), (85 * s, 60 * s), (60 * s, 60 * s)], fill=ctx.rgba("#3470FF"))
    d.polygon([(80 * s, 0), (105 * s, 0), (90 * s, 60 * s), (65 * s, 60 * s)], fill=ctx.rgba("#F25A5A"))
    d.ellipse([20 * s, 40 * s, 130 * s, 150 * s - 1], fill=ctx.rgba(dark))
    d.ellipse([30 * s, 50 * s, 120 * s, 140 * s], fill=ctx.rgba(light))
    if size >= 48:
        font = ctx.font(int(52 * s), bold=True)
        text = str(number)
        box = d.textbbox((0, 0), text, font=font)
        w, h = box[2] - box[0], box[3] - box[1]
        d.text((75 * s - w / 2 - box[0], 95 * s - h / 2 - box[1]), text, font=font, fill=ctx.rgba(dark))
    return img


def frame(ctx, size, inner, light, dark):
    """A ring around a round head picture of the given inner diameter."""
    img, d = ctx.canvas(size, size)
    d.ellipse([0, 0, size - 1, size - 1], fill=ctx.rgba(dark))
    ring = max(2, (size - inner) // 4)
    d.ellipse([ring, ring, size - 1 - ring, size - 1 - ring], fill=ctx.rgba(light))
    hole = (size - inner) // 2
    d.ellipse([hole, hole, size - 1 - hole, size - 1 - hole], fill=(0, 0, 0, 0))
    return img


def draw(ctx):
    for number, (light, dark) in enumerate(METALS, start=1):
        ctx.save("game/level%d.png" % number, medal(ctx, 150, light, dark, number))
        ctx.save("game/frame%d.png" % number, frame(ctx, 100, 72, light, dark))
        ctx.save("game/level%d_s.png" % number, medal(ctx, 48, light, dark, number))
        ctx.save("game/frame%d_s.png" % number, frame(ctx, 52, 32, light, dark))
        ctx.save("game/medal%d_s.png" % number, medal(ctx, 24, light, dark, number))
