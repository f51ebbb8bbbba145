#!/usr/bin/python3
"""Writes the SVG sources of every sheet frame and single image into tools/art/<sheet>/.

Each drawing is described here in points (the design size); the SVG carries a pixel size of
twice that, so rsvg-convert renders it at the content scale factor 2 directly.
Run: /usr/bin/python3 tools/art/make_svg.py   (then tools/build_sheets.py)
The SVG files are committed too, so a single drawing may also be edited by hand.
"""
import math
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "font-family=\"Comfortaa\" font-weight=\"700\""

# Palette shared by every screen.
NAVY = "#233c8d"
NAVY_D = "#152659"
ORANGE = "#ff9300"
ORANGE_D = "#d46a00"
YELLOW = "#ffe778"
TEAL = "#1fb5a8"
TEAL_D = "#14857b"
RED = "#f0503c"
RED_D = "#b8311f"
GREEN = "#54c35a"
GREEN_D = "#358a3a"
CREAM = "#fffaf0"
SKY = "#bfe6ff"
INK = "#3a3f55"

FRAMES = {}   # sheet -> {frame name: svg text}
SINGLES = {}  # file name (without .svg) -> svg text


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * 2:g}" height="{h * 2:g}" '
            f'viewBox="0 0 {w:g} {h:g}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def add(sheet, name, w, h, body, defs=""):
    FRAMES.setdefault(sheet, {})[name] = svg(w, h, body, defs)


def lin(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def rad(gid, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">{s}</radialGradient>'


def text(x, y, size, label, fill="#fff", anchor="middle", extra=""):
    return (f'<text x="{x:g}" y="{y:g}" {FONT} font-size="{size:g}" text-anchor="{anchor}" '
            f'fill="{fill}" {extra}>{label}</text>')


def shadow_text(x, y, size, label, fill="#fff", shade="#0004"):
    return text(x, y + size * 0.07, size, label, shade) + text(x, y, size, label, fill)


def pill(w, h, top, bottom, edge, label=None, size=None, r=None, fg="#fff"):
    """A rounded button: gradient face on a darker lip, optional label."""
    r = h / 2 - 1 if r is None else r
    gid = "g" + (top + bottom).replace("#", "")
    body = (f'<rect x="1" y="2.5" width="{w - 2:g}" height="{h - 3.5:g}" rx="{r:g}" fill="{edge}"/>'
            f'<rect x="1" y="1" width="{w - 2:g}" height="{h - 4:g}" rx="{r:g}" fill="url(#{gid})"/>'
            f'<rect x="{r * 0.6 + 2:g}" y="2.6" width="{w - r * 1.2 - 4:g}" height="{(h - 4) * 0.32:g}" '
            f'rx="{(h - 4) * 0.16:g}" fill="#fff" opacity="0.28"/>')
    if label:
        size = size or h * 0.42
        body += shadow_text(w / 2, (h - 3) / 2 + size * 0.36, size, label, fg)
    return body, lin(gid, top, bottom)


def panel(w, h, face=CREAM, edge=NAVY, r=16, tab=False):
    """A dialog panel: soft shadow, coloured rim, cream face; a tab at the top for a title label."""
    body = (f'<rect x="3" y="5" width="{w - 6:g}" height="{h - 6:g}" rx="{r:g}" fill="#000" opacity="0.22"/>'
            f'<rect x="2" y="2" width="{w - 4:g}" height="{h - 6:g}" rx="{r:g}" fill="{edge}"/>'
            f'<rect x="6" y="6" width="{w - 12:g}" height="{h - 14:g}" rx="{r - 4:g}" fill="{face}"/>')
    if tab:
        body += f'<rect x="{w / 2 - 80:g}" y="0" width="160" height="30" rx="15" fill="{ORANGE}"/>'
    return body


def circle_button(d, face, edge, icon):
    gid = "c" + (face + edge).replace("#", "")
    r = d / 2
    body = (f'<circle cx="{r:g}" cy="{r + 1.2:g}" r="{r - 1:g}" fill="{edge}"/>'
            f'<circle cx="{r:g}" cy="{r:g}" r="{r - 1.5:g}" fill="url(#{gid})"/>'
            f'<ellipse cx="{r:g}" cy="{r * 0.55:g}" rx="{r * 0.6:g}" ry="{r * 0.28:g}" fill="#fff" opacity="0.25"/>'
            + icon)
    return body, lin(gid, face, edge)


# ---------------------------------------------------------------- icons (in a 0..1 box, scaled)
def icon_at(d, inner, scale=0.56):
    s = d * scale
    o = (d - s) / 2
    return f'<g transform="translate({o:g},{o:g}) scale({s / 24:g})">{inner}</g>'


def gear(color="#fff"):
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append(f'<rect x="10" y="0.5" width="4" height="5" rx="1" transform="rotate({a} 12 12)"/>')
    return (f'<g fill="{color}">{"".join(teeth)}<circle cx="12" cy="12" r="8"/></g>'
            f'<circle cx="12" cy="12" r="3.3" fill="#0000" stroke="{color}" stroke-width="0"/>'
            f'<circle cx="12" cy="12" r="3.2" fill="#00000055"/>')


def trophy(color="#fff"):
    return (f'<g fill="{color}"><path d="M6 3h12v5a6 6 0 0 1-12 0z"/>'
            f'<rect x="10.5" y="13" width="3" height="4"/><rect x="7" y="17" width="10" height="3" rx="1"/>'
            f'<rect x="5" y="20" width="14" height="2.5" rx="1"/></g>'
            f'<path d="M6 5H3a3 3 0 0 0 4 5M18 5h3a3 3 0 0 1-4 5" fill="none" stroke="{color}" stroke-width="1.8"/>')


def arrow(direction, color="#fff"):
    pts = "15,4 7,12 15,20" if direction == "left" else "9,4 17,12 9,20"
    return (f'<polyline points="{pts}" fill="none" stroke="{color}" stroke-width="4" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def globe(color="#fff"):
    return (f'<g fill="none" stroke="{color}" stroke-width="2"><circle cx="12" cy="12" r="9"/>'
            f'<ellipse cx="12" cy="12" rx="4" ry="9"/><path d="M3 12h18M5 7h14M5 17h14"/></g>')


def magnifier(color="#fff", lens="#ffffff30"):
    return (f'<circle cx="10" cy="10" r="6.5" fill="{lens}" stroke="{color}" stroke-width="2.8"/>'
            f'<path d="M15 15l6 6" stroke="{color}" stroke-width="4" stroke-linecap="round"/>')


def house(color="#fff"):
    return (f'<path d="M3 12L12 4l9 8" fill="none" stroke="{color}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M6 11v9h4.5v-5h3v5H18v-9l-6-5z" fill="{color}"/>')


def speaker(color="#fff"):
    return (f'<path d="M3 9h4l5-4v14l-5-4H3z" fill="{color}"/>'
            f'<path d="M15 8.5a5 5 0 0 1 0 7M17.5 6a8.5 8.5 0 0 1 0 12" fill="none" stroke="{color}" '
            f'stroke-width="2" stroke-linecap="round"/>')


def back_arrow(color="#fff"):
    return (f'<path d="M10 5L3 12l7 7M3.5 12H21" fill="none" stroke="{color}" stroke-width="3.2" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def cross(color="#fff"):
    return (f'<path d="M6 6l12 12M18 6L6 18" stroke="{color}" stroke-width="3.6" stroke-linecap="round"/>')


def media(kind, color="#fff"):
    return {
        "show": f'<circle cx="12" cy="12" r="4" fill="{color}"/><path d="M2 12q10-10 20 0q-10 10-20 0z" fill="none" stroke="{color}" stroke-width="2"/>',
        "rewind": f'<path d="M12 6v12l-9-6zM21 6v12l-9-6z" fill="{color}"/>',
        "previous": f'<path d="M19 6v12l-10-6z" fill="{color}"/><rect x="5" y="6" width="3" height="12" fill="{color}"/>',
        "ok": f'<path d="M4 12.5l5 5L20 6.5" fill="none" stroke="{color}" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "cancel": cross(color),
        "next": f'<path d="M5 6v12l10-6z" fill="{color}"/><rect x="16" y="6" width="3" height="12" fill="{color}"/>',
        "fastforward": f'<path d="M3 6v12l9-6zM12 6v12l9-6z" fill="{color}"/>',
    }[kind]


# ---------------------------------------------------------------- backgrounds
def background(top, bottom, deco, seed):
    rnd = random.Random(seed)
    body = '<rect width="320" height="568" fill="url(#bg)"/>'
    if deco == "bubbles":
        for _ in range(14):
            x, y, r = rnd.uniform(0, 320), rnd.uniform(0, 568), rnd.uniform(12, 60)
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#fff" opacity="{rnd.uniform(0.06, 0.16):.2f}"/>'
    elif deco == "stars":
        for _ in range(70):
            x, y, r = rnd.uniform(0, 320), rnd.uniform(0, 568), rnd.uniform(0.4, 1.3)
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.2f}" fill="#fff" opacity="{rnd.uniform(0.3, 0.9):.2f}"/>'
        for _ in range(6):
            x, y, r = rnd.uniform(0, 320), rnd.uniform(0, 568), rnd.uniform(30, 80)
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#8fa8ff" opacity="0.05"/>'
    elif deco == "rays":
        for i in range(16):
            a0, a1 = i * 22.5, i * 22.5 + 11.25
            p = []
            for a in (a0, a1):
                p.append(f"{160 + 700 * math.sin(math.radians(a)):.1f},{300 - 700 * math.cos(math.radians(a)):.1f}")
            body += f'<polygon points="160,300 {p[0]} {p[1]}" fill="#fff" opacity="0.07"/>'
    # soft hills at the bottom keep every screen of one family
    body += ('<path d="M0 520 Q80 480 160 515 T320 505 V568 H0z" fill="#fff" opacity="0.12"/>'
             '<path d="M0 545 Q100 515 200 545 T320 540 V568 H0z" fill="#fff" opacity="0.10"/>')
    return body, lin("bg", top, bottom)


def make_backgrounds():
    b, d = background("#8fd3ff", "#e9f7ff", "bubbles", 1)
    add("gpbg", "gp_bgLight", 320, 568, b, d)
    b, d = background("#0b1430", "#23306a", "stars", 2)
    add("gpbg", "gp_bgDark", 320, 568, b, d)
    b, d = background("#ffb347", "#ff6f61", "rays", 3)
    add("mm", "mm_bg", 320, 568, b, d)
    b, d = background("#7fd6c9", "#e8fbf7", "bubbles", 4)
    add("hp", "hp_bg", 320, 568, b, d)
    b, d = background("#3a2f7a", "#7a5cc9", "stars", 5)
    add("ac", "ac_bg", 320, 568, b, d)
    b, d = background("#ffb347", "#ff6f61", "rays", 6)
    add("loading", "loading_bg", 320, 568, b, d)


# ---------------------------------------------------------------- game screen
def make_gp():
    # picture frame: a white card; the picture sits in its window centred at (0.5 w, 0.6 h)
    add("gp", "gp_picFrame", 50, 60,
        '<rect x="1.5" y="2.5" width="47" height="57" rx="5" fill="#000" opacity="0.25"/>'
        '<rect x="1" y="1" width="48" height="57" rx="5" fill="#fff"/>'
        '<rect x="4" y="4" width="42" height="42" rx="3" fill="#eef5ff"/>'
        f'<rect x="1" y="1" width="48" height="57" rx="5" fill="none" stroke="#c9d6ee" stroke-width="1"/>'
        f'<rect x="18" y="50" width="14" height="3" rx="1.5" fill="{ORANGE}" opacity="0.8"/>')
    add("gp", "gp_firstLetterPlate", 16, 16,
        f'<rect x="0.5" y="1" width="15" height="15" rx="4" fill="{ORANGE_D}"/>'
        f'<rect x="0.5" y="0.5" width="15" height="14" rx="4" fill="{ORANGE}"/>'
        '<rect x="2.5" y="1.8" width="11" height="4" rx="2" fill="#fff" opacity="0.3"/>')
    # hint badge: a magnifier whose lens (at 0.44 w, 0.69 h from the bottom) holds the hint count
    add("gp", "gp_hint", 40, 40,
        f'<path d="M24 24l11 11" stroke="{NAVY_D}" stroke-width="8" stroke-linecap="round"/>'
        f'<path d="M24 24l11 11" stroke="{ORANGE}" stroke-width="5" stroke-linecap="round"/>'
        f'<circle cx="17.6" cy="13" r="12" fill="{NAVY_D}"/>'
        f'<circle cx="17.6" cy="12.4" r="10.5" fill="{TEAL}" stroke="#fff" stroke-width="2"/>'
        '<ellipse cx="14" cy="7.5" rx="5" ry="2.4" fill="#fff" opacity="0.35"/>')
    # selection marks: white so that the game can tint them; the round cap is a half disc pointing up
    for name, alpha, ring in (("gp_markRound", 0.62, True), ("gp_markRoundPlain", 0.42, False)):
        body = f'<path d="M0 13 A13 13 0 0 1 26 13 Z" fill="#fff" opacity="{alpha}"/>'
        if ring:
            body += '<path d="M1 13 A12 12 0 0 1 25 13" fill="none" stroke="#fff" stroke-width="1.2" opacity="0.9"/>'
        add("gp", name, 26, 26, body)
    for name, alpha, ring in (("gp_markStraight", 0.62, True), ("gp_markStraightPlain", 0.42, False)):
        body = f'<rect x="0" y="0" width="26" height="26" fill="#fff" opacity="{alpha}"/>'
        if ring:
            body += ('<rect x="0.4" y="0" width="1.2" height="26" fill="#fff" opacity="0.9"/>'
                     '<rect x="24.4" y="0" width="1.2" height="26" fill="#fff" opacity="0.9"/>')
        add("gp", name, 26, 26, body)
    # board bases: 11 x 11 tiles of 29 points starting half a point in
    for name, face, tile, tile2, rim in (("gp_baseLight", "#ffffff", "#edf3ff", "#e2ebfb", "#9fb6e6"),
                                         ("gp_baseDark", "#0d1535", "#1b275a", "#172250", "#3b4f9a")):
        body = (f'<rect x="0" y="0" width="320" height="320" rx="10" fill="{rim}"/>'
                f'<rect x="0.5" y="0.5" width="319" height="319" rx="9.5" fill="{face}" opacity="0.92"/>')
        for x in range(11):
            for y in range(11):
                c = tile if (x + y) % 2 == 0 else tile2
                body += (f'<rect x="{0.5 + 29 * x + 1.2:g}" y="{0.5 + 29 * y + 1.2:g}" width="26.6" '
                         f'height="26.6" rx="5" fill="{c}"/>')
        add("gp", name, 320, 320, body)
    # score plate and settings button of both schemes
    for scheme, face, edge, fg in (("Light", "#ffffff", "#9fb6e6", NAVY), ("Dark", "#22306b", "#0d1535", YELLOW)):
        star = ('<path d="M0-7L2-2.2 7.2-2.2 3-0.9 4.6 5.6 0 2.2-4.6 5.6-3-0.9-7.2-2.2-2-2.2z" '
                f'fill="{ORANGE}" transform="translate(17 16) scale(1.05)"/>')
        b, d = pill(96, 34, face, face, edge)
        add("gp", f"gp_btn{scheme}Score", 96, 34, b + star, d)
        b, d = circle_button(40, face, edge, icon_at(40, gear(fg)))
        add("gp", f"gp_btn{scheme}St", 40, 40, b, d)
    add("gp", "gp_blueLaser", 8, 64,
        '<rect x="0" y="0" width="8" height="64" rx="4" fill="#3fa9ff" opacity="0.45"/>'
        '<rect x="2.2" y="0" width="3.6" height="64" rx="1.8" fill="#8fd0ff"/>'
        '<rect x="3.3" y="0" width="1.4" height="64" rx="0.7" fill="#fff"/>')
    add("gp", "gp_wordsBallGlow", 32, 32, '<circle cx="16" cy="16" r="16" fill="url(#gl)"/>',
        rad("gl", [(0, "#ffffff", 1), (0.35, "#bfe3ff", 0.8), (1, "#3f8cff", 0)]))
    # lightning: four bolts 246 points long, growing from their bottom centre
    rnd = random.Random(7)
    for i in range(1, 5):
        pts, x = [], 15.0
        for k in range(13):
            y = 246 - k * 246 / 12
            pts.append(f"{x:.1f},{y:.1f}")
            x = min(26, max(4, 15 + rnd.uniform(-10, 10)))
        p = " ".join(pts)
        add("gp", f"gp_lightning{i}", 30, 246,
            f'<polyline points="{p}" fill="none" stroke="#6fb8ff" stroke-width="7" opacity="0.35" stroke-linejoin="round"/>'
            f'<polyline points="{p}" fill="none" stroke="#bfe3ff" stroke-width="3.2" stroke-linejoin="round"/>'
            f'<polyline points="{p}" fill="none" stroke="#fff" stroke-width="1.4" stroke-linejoin="round"/>')
    for i in range(1, 5):
        pts, x = [], 20.0
        for k in range(11):
            y = 300 - k * 30
            pts.append(f"{x:.1f},{y:.1f}")
            x = min(34, max(6, 20 + rnd.uniform(-13, 13)))
        p = " ".join(pts)
        add("gp", f"gp_lightningBolt{i}", 40, 300,
            f'<polyline points="{p}" fill="none" stroke="#ffd23f" stroke-width="12" opacity="0.3" stroke-linejoin="round"/>'
            f'<polyline points="{p}" fill="none" stroke="#ffe778" stroke-width="5" stroke-linejoin="round"/>'
            f'<polyline points="{p}" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- shared widgets
def make_ui():
    add("ui", "ui_label", 8, 8, '<rect width="8" height="8" fill="#fff" opacity="0.5"/>')
    add("ui", "ui_white", 20, 20, '<rect width="20" height="20" fill="#fff"/>')
    add("ui", "ui_dim", 20, 20, '<rect width="20" height="20" fill="#000"/>')
    for kind in ("show", "rewind", "previous", "ok", "cancel", "next", "fastforward"):
        name = "ui_btn" + {"fastforward": "FastForward"}.get(kind, kind.capitalize())
        b, d = circle_button(28, "#8a94b8", "#5a6388", icon_at(28, media(kind), 0.5))
        add("ui", name, 28, 28, b, d)
    b, d = circle_button(44, ORANGE, ORANGE_D, icon_at(44, back_arrow()))
    add("ui", "ui_btnBack", 44, 44, b, d)
    b, d = circle_button(36, RED, RED_D, icon_at(36, cross(), 0.5))
    add("ui", "ui_btnClose", 36, 36, b, d)
    add("dl", "fixPt", 20, 20, '<rect width="20" height="20" fill="#fff"/>')
    add("dl", "gp_greenLine", 4, 290,
        '<rect x="0" y="0" width="4" height="290" rx="2" fill="#39ff6a" opacity="0.35"/>'
        '<rect x="1.3" y="0" width="1.4" height="290" rx="0.7" fill="#b8ffc8"/>')


# ---------------------------------------------------------------- main menu
def make_mm():
    add("mm", "mm_titleBoard", 300, 170,
        '<rect x="2" y="5" width="296" height="163" rx="22" fill="#000" opacity="0.25"/>'
        f'<rect x="2" y="2" width="296" height="163" rx="22" fill="{NAVY}"/>'
        f'<rect x="16" y="16" width="268" height="135" rx="12" fill="{NAVY_D}"/>'
        '<rect x="16" y="16" width="268" height="40" rx="12" fill="#fff" opacity="0.06"/>')
    logo = ""
    for dx, dy, c in ((0, 3, NAVY_D), (0, 0, YELLOW)):
        logo += text(120 + dx, 50 + dy, 46, "Orvelle", c, extra='letter-spacing="1"')
    add("mm", "mm_title", 240, 64, logo)
    add("mm", "mm_bulbOff", 14, 14,
        '<circle cx="7" cy="7" r="6.5" fill="#5a4a2a"/><circle cx="7" cy="7" r="5" fill="#8a7448"/>'
        '<circle cx="5.5" cy="5.3" r="1.6" fill="#fff" opacity="0.25"/>')
    add("mm", "mm_bulbOn", 14, 14,
        '<circle cx="7" cy="7" r="7" fill="url(#bo)"/><circle cx="7" cy="7" r="4.6" fill="#fff6c0"/>'
        '<circle cx="5.6" cy="5.4" r="1.6" fill="#fff"/>',
        rad("bo", [(0, "#fff3a0", 1), (0.6, "#ffd23f", 0.9), (1, "#ff9300", 0)]))
    b, d = pill(160, 54, "#6fe070", GREEN_D, "#2a6d2e")
    add("mm", "mm_btnPlay", 160, 54, b, d)
    for name, icon, face, edge in (("mm_btnSt", gear(), TEAL, TEAL_D), ("mm_btnQZ", globe(), "#6f8cff", "#3d56b8"),
                                   ("mm_btnAchievement", trophy(), ORANGE, ORANGE_D)):
        b, d = circle_button(48, face, edge, icon_at(48, icon))
        add("mm", name, 48, 48, b, d)
    for name, dirn in (("mm_btnLeft", "left"), ("mm_btnRight", "right")):
        b, d = circle_button(34, ORANGE, ORANGE_D, icon_at(34, arrow(dirn), 0.55))
        add("mm", name, 34, 34, b, d)
    add("mm", "mm_langPlate", 180, 38,
        f'<rect x="1" y="2" width="178" height="35" rx="17" fill="#000" opacity="0.2"/>'
        f'<rect x="1" y="1" width="178" height="34" rx="17" fill="#fff" opacity="0.9"/>'
        f'<rect x="1" y="1" width="178" height="34" rx="17" fill="none" stroke="{ORANGE}" stroke-width="2"/>')
    SINGLES["mm_whiteStar"] = svg(24, 24,
        '<path d="M12 0C13 8 16 11 24 12C16 13 13 16 12 24C11 16 8 13 0 12C8 11 11 8 12 0Z" fill="#fff"/>'
        '<circle cx="12" cy="12" r="3" fill="#fff"/>')


# ---------------------------------------------------------------- dialogs
def make_dialogs():
    add("lo", "lo_panel", 280, 320, panel(280, 320))
    b, d = pill(230, 44, ORANGE, ORANGE_D, "#a85400", r=12)
    add("lo", "lo_header", 230, 44, b, d)
    add("lo", "lo_scorePlate", 220, 30,
        '<rect x="0.5" y="0.5" width="219" height="29" rx="10" fill="#e8eefc" stroke="#c4d0ee"/>')
    b, d = pill(140, 48, "#6fe070", GREEN_D, "#2a6d2e")
    add("lo", "lo_btnNext", 140, 48, b, d)
    b, d = circle_button(36, TEAL, TEAL_D, icon_at(36, magnifier(), 0.6))
    add("lo", "lo_hint", 36, 36, b, d)
    add("lo", "lo_hintAwarded", 170, 26,
        f'<rect x="0" y="0" width="170" height="26" rx="13" fill="{TEAL}"/>')

    add("st", "st_panel", 280, 340, panel(280, 340, tab=True))
    add("st", "st_sfxTrackBg", 200, 14,
        '<rect x="0.5" y="0.5" width="199" height="13" rx="6.5" fill="#d9e1f2" stroke="#b5c2e0"/>')
    add("st", "st_sfxTrack", 200, 14,
        f'<rect x="0.5" y="0.5" width="199" height="13" rx="6.5" fill="{ORANGE}" stroke="{ORANGE_D}"/>'
        '<rect x="4" y="2.5" width="192" height="3.5" rx="1.75" fill="#fff" opacity="0.35"/>')
    b, d = circle_button(30, "#ffffff", "#9fb0d8", '<circle cx="15" cy="15" r="5" fill="#ff9300"/>')
    add("st", "st_sfxKnob", 30, 30, b, d)
    add("st", "st_iconSound", 24, 24, speaker(NAVY))
    for name, face, tile, letter in (("st_darkColor", "#0d1535", "#1b275a", YELLOW),
                                     ("st_lightColor", "#ffffff", "#edf3ff", NAVY)):
        body = (f'<rect x="1" y="3" width="94" height="60" rx="10" fill="#000" opacity="0.25"/>'
                f'<rect x="1" y="1" width="94" height="60" rx="10" fill="{face}" stroke="#9fb6e6" stroke-width="1.5"/>')
        for i, ch in enumerate("ABC"):
            body += (f'<rect x="{10 + i * 26}" y="8" width="22" height="22" rx="4" fill="{tile}"/>'
                     + text(21 + i * 26, 25, 15, ch, letter))
        add("st", name, 96, 64, body)
    b, d = pill(180, 40, RED, RED_D, "#8a2416", r=12)
    add("st", "st_btnResetGame", 180, 40, b, d)
    b, d = pill(180, 40, "#6fe070", GREEN_D, "#2a6d2e", r=12)
    add("st", "st_btnCancel", 180, 40, b, d)
    b, d = circle_button(44, "#6f8cff", "#3d56b8", icon_at(44, house()))
    add("st", "st_btnMainMenu", 44, 44, b, d)

    add("yn", "yn_panel", 260, 170, panel(260, 170))
    b, d = pill(100, 40, RED, RED_D, "#8a2416", r=12)
    add("yn", "yn_btnYes", 100, 40, b, d)
    b, d = pill(100, 40, "#6fe070", GREEN_D, "#2a6d2e", r=12)
    add("yn", "yn_btnNo", 100, 40, b, d)


# ---------------------------------------------------------------- help
def mini_frame(x, y, s, fill):
    return (f'<g transform="translate({x:g},{y:g}) scale({s:g})">'
            '<rect x="1" y="1" width="48" height="57" rx="5" fill="#fff" stroke="#c9d6ee"/>'
            f'<rect x="4" y="4" width="42" height="42" rx="3" fill="#eef5ff"/>'
            f'<circle cx="25" cy="25" r="14" fill="{fill}"/></g>')


def make_hp():
    # The illustration is meant to sit centred at design (160, 290): the hand positions of the help
    # pages then fall on the enlarged picture (208, 97), its hint badge (230, 158) and its
    # first-letter plate (173, 153), in this drawing's own coordinates (y down).
    body = ('<rect x="2" y="4" width="296" height="236" rx="14" fill="#000" opacity="0.2"/>'
            '<rect x="2" y="2" width="296" height="234" rx="14" fill="#ffffff"/>'
            f'<rect x="2" y="2" width="296" height="234" rx="14" fill="none" stroke="{NAVY}" stroke-width="2"/>')
    for i, c in enumerate(("#ff6f61", "#54c35a", "#ffd23f", "#6f8cff")):
        body += mini_frame(12 + i * 36, 12, 0.62, c)
    # a corner of the board below the pictures
    for x in range(9):
        for y in range(4):
            body += f'<rect x="{12 + x * 16}" y="{60 + y * 16 + 62}" width="14" height="14" rx="3" fill="#edf3ff"/>'
            body += text(19 + x * 16, 71 + y * 16 + 62, 9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[(x * 7 + y * 3) % 26], NAVY)
    # the enlarged picture, its first-letter plate and hint badge
    body += ('<g transform="translate(158,52)">'
             '<rect x="2" y="3" width="96" height="118" rx="8" fill="#000" opacity="0.25"/>'
             '<rect x="0" y="0" width="96" height="118" rx="8" fill="#fff" stroke="#c9d6ee"/>'
             '<rect x="6" y="6" width="84" height="84" rx="5" fill="#eef5ff"/>'
             '<circle cx="48" cy="44" r="24" fill="#ff6f61"/><path d="M44 20q6-10 14-8-6 3-8 10z" fill="#54c35a"/>'
             '</g>')
    body += (f'<rect x="163" y="143" width="20" height="20" rx="5" fill="{ORANGE}"/>' + text(173, 158, 14, "A"))
    body += (f'<g transform="translate(216,142) scale(0.8)">'
             f'<path d="M24 24l11 11" stroke="{ORANGE}" stroke-width="5" stroke-linecap="round"/>'
             f'<circle cx="17.6" cy="12.4" r="10.5" fill="{TEAL}" stroke="#fff" stroke-width="2"/></g>'
             + text(230, 157, 11, "2"))
    add("hp", "hp_gameboard", 300, 240, body)
    # pointing hand: the fingertip is at (11, 4), i.e. anchor (0.23, 0.93)
    add("hp", "hp_hand", 48, 56,
        '<g transform="translate(0,0)">'
        '<path d="M11 4c3 0 4.5 2 4.5 4.5V24l2-1c2-4 6-4 7.5-1 2-3 6-3 7.5 0 2-2 6-1.5 6.5 2V40c0 7-5 13-13 13h-4'
        'c-5 0-8-2-11-6L4 36c-2-3 1-6 4-4l2.5 2V8.5C6.5 6 8 4 11 4z" fill="#ffe0bd" stroke="#8a5a2b" stroke-width="2" stroke-linejoin="round"/>'
        '<path d="M25 24v8M32.5 24v8" stroke="#8a5a2b" stroke-width="1.6" stroke-linecap="round"/></g>')
    body = panel(220, 160)
    for i, (face, tile, letter) in enumerate((("#0d1535", "#1b275a", YELLOW), ("#ffffff", "#edf3ff", NAVY))):
        x = 22 + i * 94
        body += f'<rect x="{x}" y="44" width="82" height="54" rx="8" fill="{face}" stroke="#9fb6e6" stroke-width="1.5"/>'
        for k, ch in enumerate("AB"):
            body += f'<rect x="{x + 12 + k * 32}" y="52" width="26" height="26" rx="4" fill="{tile}"/>' + text(x + 25 + k * 32, 71, 16, ch, letter)
    body += (f'<rect x="30" y="112" width="160" height="12" rx="6" fill="#d9e1f2"/>'
             f'<rect x="30" y="112" width="110" height="12" rx="6" fill="{ORANGE}"/>'
             f'<circle cx="140" cy="118" r="10" fill="#fff" stroke="#9fb0d8" stroke-width="2"/>')
    add("hp", "hp_settings", 220, 160, body)
    body = (f'<rect x="40" y="24" width="160" height="40" rx="20" fill="#fff" stroke="{ORANGE}" stroke-width="2"/>'
            + text(120, 50, 17, "English", NAVY))
    for cx, dirn in ((20, "left"), (220, "right")):
        body += (f'<circle cx="{cx}" cy="44" r="17" fill="{ORANGE}"/>'
                 f'<g transform="translate({cx - 10},34) scale(0.83)">{arrow(dirn)}</g>')
    add("hp", "hp_language", 240, 90, body)
    add("hp", "hp_panel", 296, 110, panel(296, 110, r=14))
    b, d = pill(150, 48, "#6fe070", GREEN_D, "#2a6d2e")
    add("hp", "hp_btnPlay", 150, 48, b, d)


# ---------------------------------------------------------------- achievements, loading, debug
def make_others():
    b, d = pill(250, 46, ORANGE, ORANGE_D, "#a85400", r=14)
    add("ac", "ac_header", 250, 46, b, d)
    add("ac", "ac_listFrame", 300, 380,
        '<rect x="2" y="4" width="296" height="375" rx="16" fill="#000" opacity="0.3"/>'
        '<rect x="2" y="2" width="296" height="374" rx="16" fill="#1c1640" opacity="0.85"/>'
        '<rect x="2" y="2" width="296" height="374" rx="16" fill="none" stroke="#ffcf50" stroke-width="2"/>')
    add("ac", "ac_line", 280, 56,
        '<rect x="1" y="2" width="278" height="52" rx="10" fill="#2e2566"/>'
        '<rect x="1" y="2" width="278" height="52" rx="10" fill="none" stroke="#5a4aa8" stroke-width="1"/>'
        '<path d="M14 28l3-6 3 6-3 6z" fill="#ffcf50" opacity="0.7"/><path d="M260 28l3-6 3 6-3 6z" fill="#ffcf50" opacity="0.7"/>')
    add("ac", "ac_scorePlate", 200, 30,
        '<rect x="0.5" y="0.5" width="199" height="29" rx="14.5" fill="#1c1640" stroke="#ffcf50"/>')
    SINGLES["ac_popup"] = svg(280, 46,
        '<rect x="2" y="4" width="276" height="41" rx="12" fill="#000" opacity="0.25"/>'
        '<rect x="2" y="2" width="276" height="40" rx="12" fill="#fffaf0"/>'
        f'<rect x="2" y="2" width="276" height="40" rx="12" fill="none" stroke="{ORANGE}" stroke-width="2"/>'
        f'<g transform="translate(10,10) scale(1)">{trophy(ORANGE)}</g>'
        f'<g transform="translate(246,10) scale(1)">{trophy(ORANGE)}</g>')
    SINGLES["gp_effectSuper"] = svg(240, 60,
        '<rect x="0" y="18" width="240" height="24" rx="12" fill="url(#sg)"/>'
        + text(120, 42, 34, "SUPER!", ORANGE_D) + text(120, 40, 34, "SUPER!", YELLOW),
        lin("sg", "#fff0", "#fff0", 1, 0).replace('stop-color="#fff0"/><stop offset="1"',
                                                     'stop-color="#fff0"/><stop offset="0.5" stop-color="#fff"/><stop offset="1"'))
    add("loading", "loading_title", 240, 64,
        text(120, 53, 46, "Orvelle", NAVY_D) + text(120, 50, 46, "Orvelle", YELLOW))
    add("loading", "loading_barTrack", 220, 20,
        '<rect x="0.5" y="0.5" width="219" height="19" rx="9.5" fill="#000" opacity="0.25"/>'
        '<rect x="2" y="2" width="216" height="16" rx="8" fill="#fff" opacity="0.6"/>')
    add("loading", "loading_bar", 220, 20,
        f'<rect x="2" y="2" width="216" height="16" rx="8" fill="{NAVY}"/>'
        '<rect x="6" y="4" width="208" height="4" rx="2" fill="#fff" opacity="0.3"/>')
    add("debug", "db_item", 300, 64,
        '<rect x="1" y="1" width="298" height="62" rx="8" fill="#ffffff" stroke="#c9d6ee"/>'
        '<rect x="8" y="8" width="40" height="48" rx="6" fill="#eef5ff"/>')
    add("debug", "db_header", 200, 30,
        f'<rect x="0" y="0" width="200" height="30" rx="15" fill="{NAVY}"/>' + text(100, 20, 13, "Gallery table"))


def main():
    make_backgrounds()
    make_gp()
    make_ui()
    make_mm()
    make_dialogs()
    make_hp()
    make_others()
    for sheet, frames in FRAMES.items():
        folder = os.path.join(HERE, sheet)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, body in frames.items():
            with open(os.path.join(folder, name + ".svg"), "w") as f:
                f.write(body)
    folder = os.path.join(HERE, "single")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, body in SINGLES.items():
        with open(os.path.join(folder, name + ".svg"), "w") as f:
            f.write(body)
    print(f"{sum(len(f) for f in FRAMES.values())} frames in {len(FRAMES)} sheets, {len(SINGLES)} single images")


if __name__ == "__main__":
    main()
