#!/usr/bin/python3
"""Writes the particle files (property-list XML of the common 2-D particle editors) and their
textures into assets/particles/.

Numbers are <real> except the blend functions (<integer>, GL enums: 770 source alpha,
771 one minus source alpha, 1 one). Sizes, speeds and radii are in points; durations in
seconds, -1 for endless. Textures are beside the files, never embedded.
Run: /usr/bin/python3 tools/make_particles.py      Needs: python3-pil.
"""
import math
import os
import random
from xml.sax.saxutils import escape

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "particles")

ADD = (770, 1)       # additive glow
NORMAL = (770, 771)  # ordinary alpha blending

DEFAULTS = {
    "maxParticles": 50, "duration": -1, "emitterType": 0,
    "angle": 90, "angleVariance": 0, "speed": 0, "speedVariance": 0,
    "particleLifespan": 1, "particleLifespanVariance": 0,
    "startParticleSize": 10, "startParticleSizeVariance": 0,
    "finishParticleSize": 10, "finishParticleSizeVariance": 0,
    "sourcePositionx": 0, "sourcePositiony": 0,
    "sourcePositionVariancex": 0, "sourcePositionVariancey": 0,
    "gravityx": 0, "gravityy": 0,
    "radialAcceleration": 0, "radialAccelVariance": 0,
    "tangentialAcceleration": 0, "tangentialAccelVariance": 0,
    "startColorRed": 1, "startColorGreen": 1, "startColorBlue": 1, "startColorAlpha": 1,
    "startColorVarianceRed": 0, "startColorVarianceGreen": 0, "startColorVarianceBlue": 0,
    "startColorVarianceAlpha": 0,
    "finishColorRed": 1, "finishColorGreen": 1, "finishColorBlue": 1, "finishColorAlpha": 0,
    "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0,
    "finishColorVarianceAlpha": 0,
    "rotationStart": 0, "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
    "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0, "minRadiusVariance": 0,
    "rotatePerSecond": 0, "rotatePerSecondVariance": 0,
}


def colour(prefix, r, g, b, a):
    return {f"{prefix}Red": r, f"{prefix}Green": g, f"{prefix}Blue": b, f"{prefix}Alpha": a}


EFFECTS = {
    # endless ring of soft dots circling a point (radius emitter); placed by its source position
    "whiteRing": dict(
        texture="particle_dot.png", blend=ADD, maxParticles=70, emitterType=1,
        sourcePositionx=160, sourcePositiony=370, angle=90, angleVariance=360,
        particleLifespan=4, particleLifespanVariance=1,
        maxRadius=130, maxRadiusVariance=12, minRadius=112, rotatePerSecond=22, rotatePerSecondVariance=8,
        startParticleSize=10, startParticleSizeVariance=5, finishParticleSize=4,
        **colour("startColor", 1, 1, 1, 0.55), **colour("finishColor", 1, 1, 1, 0)),
    "fireworkTail": dict(
        texture="particle_spark.png", blend=ADD, maxParticles=40,
        angle=270, angleVariance=20, speed=14, speedVariance=6,
        particleLifespan=0.45, particleLifespanVariance=0.15,
        startParticleSize=9, startParticleSizeVariance=3, finishParticleSize=2,
        **colour("startColor", 1, 0.9, 0.55, 1), **colour("finishColor", 1, 0.45, 0.1, 0)),
    "fireworkExplode1": dict(
        texture="particle_spark.png", blend=ADD, maxParticles=160, duration=0.1,
        emissionRate=1600,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=120, speedVariance=35, gravityy=-60,
        particleLifespan=1.1, particleLifespanVariance=0.6,
        startParticleSize=11, startParticleSizeVariance=4, finishParticleSize=3,
        **colour("startColor", 1, 1, 1, 1), **colour("finishColor", 1, 1, 1, 0)),
    "fireworkExplode2": dict(
        texture="particle_star.png", blend=ADD, maxParticles=120, duration=0.1,
        emissionRate=1200,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=90, speedVariance=45, gravityy=-120,
        particleLifespan=1.2, particleLifespanVariance=0.6,
        startParticleSize=14, startParticleSizeVariance=5, finishParticleSize=4,
        rotationStart=0, rotationStartVariance=180, rotationEnd=360, rotationEndVariance=90,
        **colour("startColor", 1, 1, 1, 1), **colour("finishColor", 1, 1, 1, 0)),
    "fireworkExplode3": dict(
        texture="particle_dot.png", blend=ADD, maxParticles=140, duration=0.05,
        emissionRate=2800,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=150, speedVariance=6, gravityy=-30,
        particleLifespan=1.0, particleLifespanVariance=0.5,
        startParticleSize=9, startParticleSizeVariance=2, finishParticleSize=2,
        **colour("startColor", 1, 1, 1, 1), **colour("finishColor", 1, 1, 1, 0)),
    "gemDust": dict(
        texture="particle_star.png", blend=ADD, maxParticles=90, duration=1,
        angle=90, angleVariance=360, speed=15, speedVariance=10,
        particleLifespan=0.8, particleLifespanVariance=0.3,
        startParticleSize=12, startParticleSizeVariance=6, finishParticleSize=2,
        rotationStartVariance=180, rotationEnd=270,
        **colour("startColor", 0.6, 0.95, 1, 1), startColorVarianceRed=0.3, startColorVarianceGreen=0.05,
        **colour("finishColor", 1, 1, 1, 0)),
    "RectStarTransition": dict(
        texture="particle_star.png", blend=ADD, maxParticles=220, duration=1,
        sourcePositionVariancey=240, angle=90, angleVariance=360, speed=20, speedVariance=10,
        particleLifespan=1.2, particleLifespanVariance=0.4,
        startParticleSize=16, startParticleSizeVariance=6, finishParticleSize=0,
        rotationStartVariance=180, rotationEnd=180, rotationEndVariance=180,
        **colour("startColor", 1, 0.95, 0.6, 1), startColorVarianceBlue=0.3,
        **colour("finishColor", 1, 1, 1, 0)),
    "smoke": dict(
        texture="particle_smoke.png", blend=NORMAL, maxParticles=40,
        angle=90, angleVariance=15, speed=30, speedVariance=10, gravityy=8,
        particleLifespan=2.5, particleLifespanVariance=0.6, sourcePositionVariancex=6,
        startParticleSize=20, startParticleSizeVariance=8, finishParticleSize=60, finishParticleSizeVariance=12,
        rotationStartVariance=180, rotationEnd=90, rotationEndVariance=60,
        **colour("startColor", 0.6, 0.6, 0.62, 0.4), **colour("finishColor", 0.75, 0.75, 0.78, 0)),
    "explosingYellowStarsInRoundSmall": dict(
        texture="particle_star.png", blend=ADD, maxParticles=30, duration=0.1,
        emissionRate=300,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=60, speedVariance=15,
        particleLifespan=0.6, particleLifespanVariance=0.2,
        startParticleSize=14, startParticleSizeVariance=4, finishParticleSize=4,
        rotationStartVariance=180, rotationEnd=360,
        **colour("startColor", 1, 0.86, 0.2, 1), **colour("finishColor", 1, 0.6, 0.1, 0)),
    "tileDestory": dict(
        texture="particle_dot.png", blend=ADD, maxParticles=40, duration=0.1,
        emissionRate=400,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=80, speedVariance=30, gravityy=-200,
        particleLifespan=0.5, particleLifespanVariance=0.2,
        startParticleSize=8, startParticleSizeVariance=3, finishParticleSize=2,
        **colour("startColor", 1, 1, 0, 1), **colour("finishColor", 0, 0, 1, 0)),
    "explosion2": dict(
        texture="particle_smoke.png", blend=ADD, maxParticles=120, duration=0.2,
        emissionRate=600,  # the whole burst within its duration
        angle=90, angleVariance=360, speed=100, speedVariance=40,
        particleLifespan=0.8, particleLifespanVariance=0.3,
        startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=50, finishParticleSizeVariance=10,
        rotationStartVariance=180, rotationEnd=120,
        **colour("startColor", 1, 0.6, 0.1, 1), **colour("finishColor", 0.5, 0.1, 0, 0)),
}


def plist(props):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>"]
    for key in sorted(props):
        v = props[key]
        out.append(f"\t<key>{key}</key>")
        if isinstance(v, str):
            out.append(f"\t<string>{escape(v)}</string>")
        elif key.startswith("blendFunc"):
            out.append(f"\t<integer>{int(v)}</integer>")
        else:
            out.append(f"\t<real>{float(v):g}</real>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def textures():
    n = 64
    c = (n - 1) / 2
    dot = Image.new("L", (n, n))
    spark = Image.new("L", (n, n))
    for y in range(n):
        for x in range(n):
            r = math.hypot(x - c, y - c) / c
            dot.putpixel((x, y), int(255 * max(0.0, 1 - r) ** 1.6))
            spark.putpixel((x, y), int(255 * min(1.0, max(0.0, 1 - r) ** 3 * 1.2 + max(0.0, 1 - r * 3) ** 0.5)))
    star = Image.new("L", (n * 4, n * 4))
    d = ImageDraw.Draw(star)
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = (n * 2 - 6) if i % 2 == 0 else (n * 0.8)
        pts.append((n * 2 + rr * math.cos(a), n * 2 - rr * math.sin(a)))
    d.polygon(pts, fill=255)
    star = star.filter(ImageFilter.GaussianBlur(3)).resize((n, n), Image.LANCZOS)
    rnd = random.Random(11)
    smoke = Image.new("L", (n, n))
    d = ImageDraw.Draw(smoke)
    for _ in range(26):
        x, y, r = rnd.uniform(18, 46), rnd.uniform(18, 46), rnd.uniform(6, 14)
        d.ellipse((x - r, y - r, x + r, y + r), fill=rnd.randint(90, 170))
    smoke = smoke.filter(ImageFilter.GaussianBlur(5))
    for name, alpha in (("particle_dot", dot), ("particle_spark", spark), ("particle_star", star),
                        ("particle_smoke", smoke)):
        im = Image.new("RGBA", (n, n), (255, 255, 255, 0))
        im.putalpha(alpha)
        im.save(os.path.join(OUT, name + ".png"), optimize=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    textures()
    for name, spec in EFFECTS.items():
        props = dict(DEFAULTS)
        spec = dict(spec)
        props["textureFileName"] = spec.pop("texture")
        props["blendFuncSource"], props["blendFuncDestination"] = spec.pop("blend")
        props.update(spec)
        props["configName"] = name
        with open(os.path.join(OUT, name + ".plist"), "w") as f:
            f.write(plist(props))
    print(f"{len(EFFECTS)} particle files written to {OUT}")


if __name__ == "__main__":
    main()
