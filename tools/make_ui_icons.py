#!/usr/bin/env python3
"""Draws the settings switches' pictures: a speaker and a buzzing phone, each
on and off, as white shapes on clear ground (the forms tint them). Run from
the repository's root; writes assets/Game/UI/Sprite/{Sound,Vibrate}{On,Off}.png, and the hand of the
first level's hint, Finger.png.

Shapes are signed distances, sampled 4x4 per pixel, so edges are smooth at
any tint. Needs nothing beyond Python's standard library."""
import math
import struct
import zlib

SIZE = 128


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def box(px, py, cx, cy, hw, hh, r=0.0):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def segment(px, py, ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - w


def arc(px, py, cx, cy, radius, half_angle, w):
    a = math.atan2(py - cy, px - cx)
    if abs(a) <= half_angle:
        return abs(math.hypot(px - cx, py - cy) - radius) - w
    ex = cx + radius * math.cos(half_angle)
    ey = cy + radius * math.sin(half_angle) * (1 if a > 0 else -1)
    return math.hypot(px - ex, py - ey) - w


def speaker(px, py):
    body = box(px, py, 34, 64, 12, 15, 3)
    # The cone: a trapezoid from the body to the mouth.
    t = (px - 44) / 30.0
    cone = 1e9
    if -0.2 <= t <= 1.0:
        half = 15 + 19 * max(0.0, min(1.0, t))
        cone = max(abs(py - 64) - half, 44 - px, px - 74)
    return min(body, cone)


def phone(px, py):
    outer = box(px, py, 64, 64, 20, 34, 7)
    screen = box(px, py, 64, 60, 13, 22, 2)
    button = math.hypot(px - 64, py - 90) - 3.5
    return min(max(outer, -screen), button)


def sound_on(px, py):
    d = speaker(px, py)
    d = min(d, arc(px, py, 74, 64, 14, 0.8, 4.0), arc(px, py, 74, 64, 28, 0.85, 4.0))
    return d


def sound_off(px, py):
    d = speaker(px, py)
    d = min(d, segment(px, py, 86, 50, 110, 78, 4.5), segment(px, py, 86, 78, 110, 50, 4.5))
    return d


def vibrate_on(px, py):
    d = phone(px, py)
    for side in (-1, 1):
        x = 64 + side * 32
        d = min(d, segment(px, py, x, 44, x, 84, 4.0))
        x2 = 64 + side * 44
        d = min(d, segment(px, py, x2, 52, x2, 76, 4.0))
    return d


def vibrate_off(px, py):
    d = phone(px, py)
    # The slash cuts a clear gap through the phone, then is drawn over it.
    gap = segment(px, py, 30, 104, 98, 24, 9.0)
    d = max(d, -gap)
    return min(d, segment(px, py, 30, 104, 98, 24, 4.5))


def finger(px, py):
    # A hand seen from the side, its forefinger pointing down onto the glass.
    fore = segment(px, py, 58, 112, 58, 52, 13)
    palm = box(px, py, 76, 40, 26, 24, 14)
    thumb = segment(px, py, 96, 58, 84, 78, 10)
    return min(fore, palm, thumb)


def render(shape):
    rows = []
    n = 4
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cover = 0
            for sy in range(n):
                for sx in range(n):
                    if shape(x + (sx + 0.5) / n, y + (sy + 0.5) / n) <= 0:
                        cover += 1
            a = round(255 * cover / (n * n))
            row += [255, 255, 255, a]
        rows.append(row)
    return rows


if __name__ == "__main__":
    for name, shape in (("SoundOn", sound_on), ("SoundOff", sound_off), ("VibrateOn", vibrate_on),
                        ("VibrateOff", vibrate_off), ("Finger", finger)):
        png(f"assets/Game/UI/Sprite/{name}.png", render(shape))
        print(f"assets/Game/UI/Sprite/{name}.png")
