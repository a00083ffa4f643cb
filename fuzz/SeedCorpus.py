#!/usr/bin/env python3
"""Writes the seed corpus of every harness into fuzz/corpus/<Name>/: the
shipped files of its kind from assets/, and the garbage-table rows that are
bytes on their own. Inputs that crashed a harness are added by hand next to
these (named crash-*), and the garbage tables get a row for each."""
import os, random, struct, zlib, glob, shutil, json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
KEY = bytes([0x6B, 0xD2, 0x3F, 0x91, 0x4C])
REPORT_KEY = bytes([0x3A, 0x9E, 0x51, 0xC7, 0x0D, 0xB4])

def write(name, label, data):
    d = os.path.join(CORPUS, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, label), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8", "surrogateescape"))

def garbage():
    rng = random.Random(20261223)
    rows = {
        "empty": b"", "open-brace": b"{", "nul": b"\0", "ff": b"\xff", "space": b" \n\t ",
        "array": b"[1, 2, 3]", "number": b"42", "string": b'"Assets/Game/Setting/Camera.asset"',
        "null": b"null", "true": b"true", "deep-arrays": b"[" * 2000 + b"]" * 2000,
        "deep-objects": b'{"a":' * 2000 + b"1" + b"}" * 2000, "huge-int": b"123456789012345678901234567890",
        "huge-float": b"1e400", "nan": b"NaN", "infinity": b"-Infinity",
        "bad-utf8": b'{"name": "\xff\xfe\xfd"}', "overlong": b'{"name": "\xc0\xaf"}',
        "surrogate": b'{"name": "\xed\xa0\x80"}', "escaped-surrogate": b'{"name": "\\ud800"}',
        "bom": b"\xef\xbb\xbf\x01\x02", "duplicate-key": b'{"a": 1, "a": [}',
        "random-17": bytes(rng.getrandbits(8) for _ in range(17)),
        "random-256": bytes(rng.getrandbits(8) for _ in range(256)),
    }
    return rows

def scramble(b, key=KEY):
    return bytes(c ^ key[i % len(key)] for i, c in enumerate(b))

def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

def png(w, h, color_type=6, depth=8, rows=None, interlace=0):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    if rows is None:
        rows = b"".join(b"\0" + bytes((x * 37 + y * 11) & 0xFF for x in range(w * channels * depth // 8)) for y in range(h))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, interlace))
    if color_type == 3:
        out += chunk(b"PLTE", bytes(range(48)))
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")

def sfnt(tables):
    """A TrueType file of `tables` ({tag: bytes}), with its directory and checksums."""
    def checksum(b):
        b += b"\0" * (-len(b) % 4)
        return sum(struct.unpack(">%dI" % (len(b) // 4), b)) & 0xFFFFFFFF
    tags = sorted(tables)
    n = len(tags)
    es = max(i for i in range(8) if 2 ** i <= n)
    out = struct.pack(">IHHHH", 0x00010000, n, 16 * 2 ** es, es, 16 * n - 16 * 2 ** es)
    offset = 12 + 16 * n
    body = b""
    for t in tags:
        data = tables[t]
        out += t + struct.pack(">III", checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body

def tiny_font(composite=False, cmap_format=4):
    """A few hundred bytes of TrueType a rasteriser reads whole: a square, a
    triangle, optionally a glyph made of the square, for the characters the
    font harness lays out. Big fonts make each execution slow; these keep
    every table the reader parses."""
    def simple(points):
        xs = [x for x, _ in points]; ys = [y for _, y in points]
        g = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys)) + struct.pack(">HH", len(points) - 1, 0)
        g += bytes([0x01] * len(points))
        px = py = 0
        for x, _ in points:
            g += struct.pack(">h", x - px); px = x
        for _, y in points:
            g += struct.pack(">h", y - py); py = y
        return g
    glyphs = [b"", simple([(100, 0), (100, 700), (600, 700), (600, 0)]), simple([(50, 0), (350, 700), (650, 0)])]
    if composite:
        # One component: the square moved right, with word offsets as x/y values.
        glyphs.append(struct.pack(">hhhhh", -1, 300, 0, 800, 700) + struct.pack(">HHhh", 0x0003, 1, 200, 0))
    glyf = b""; loca = []
    for g in glyphs:
        g += b"\0" * (len(g) % 2)
        loca.append(len(glyf) // 2); glyf += g
    loca.append(len(glyf) // 2)
    n = len(glyphs)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                       0, 0, 800, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh" "H" "hhh" "hhh" "hhhh" "hH", 0x00010000, 800, -200, 90, 700, 50, 50, 800, 1, 0, 0,
                       0, 0, 0, 0, 0, n)
    maxp = struct.pack(">I14H", 0x00010000, n, 4, 1, 4 if composite else 0, 1 if composite else 0, 2, 0, 0, 0, 0,
                       0, 0, 1 if composite else 0, 1 if composite else 0)
    hmtx = b"".join(struct.pack(">Hh", 700, 50) for _ in range(n))
    # Only the characters the harness lays out ("Curlwood x3", "é ÿ 0123"): every
    # mapped character is a glyph rendered per execution. Letters the square,
    # digits and accents the triangle, 'x' the last glyph.
    mapping = {ord(c): 1 for c in "Curlwod"}
    mapping.update({ord(c): 2 for c in "0123\u00e9\u00ff"})
    mapping[ord("x")] = n - 1
    if cmap_format == 4:
        codes = sorted(mapping)
        segs = [(c, c, (mapping[c] - c) & 0xFFFF) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
        m = len(segs)
        es = max(i for i in range(8) if 2 ** i <= m)
        sub = struct.pack(">HHHHHHH", 4, 0, 0, 2 * m, 2 * 2 ** es, es, 2 * m - 2 * 2 ** es)
        sub += b"".join(struct.pack(">H", e) for _, e, _ in segs) + b"\0\0"
        sub += b"".join(struct.pack(">H", st) for st, _, _ in segs)
        sub += b"".join(struct.pack(">H", d) for _, _, d in segs)
        sub += b"\0\0" * m
        sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
        cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    else:
        groups = [(c, c, mapping[c]) for c in sorted(mapping)]
        sub = struct.pack(">HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups))
        sub += b"".join(struct.pack(">III", *g) for g in groups)
        cmap = struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub
    family = "Tiny".encode("utf-16-be")
    name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(family), 0) + family
    post = struct.pack(">IihhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    return sfnt({b"head": head, b"hhea": hhea, b"maxp": maxp, b"hmtx": hmtx, b"loca": b"".join(
        struct.pack(">H", o) for o in loca), b"glyf": glyf, b"cmap": cmap, b"name": name, b"post": post})

def main():
    if os.path.isdir(CORPUS):
        for d in os.listdir(CORPUS):
            for f in glob.glob(os.path.join(CORPUS, d, "seed-*")):
                os.remove(f)
    g = garbage()
    assets = os.path.join(ROOT, "assets", "Game")
    settings = {"RollSetting": ["Roll_Wood", "Roll_End"], "ShovelSetting": ["Shovel"], "CameraSetting": ["Camera"],
                "GameSetting": ["GameSetting"], "LevelSegmentNames": ["LevelSegmentNames"]}
    for harness, files in settings.items():
        for f in files:
            write(harness, "seed-" + f, open(os.path.join(assets, "Setting", f + ".asset"), "rb").read())
        write(harness, "seed-positive-1e-90", b'{"meshFragmentDegree": 1e-90, "invincibleFlickerInterval": 1e-90}')
        write(harness, "seed-min-above-max", b'{"minThickness": 9, "maxThickness": 1, "normalSegmentMinSequence": 9, "normalSegmentMaxSequence": 2}')
    for f in glob.glob(os.path.join(assets, "Material", "*")):
        write("Material", "seed-" + os.path.basename(f), open(f, "rb").read())
    write("Material", "seed-texture", b'{"color":[1,0.5,0.25,1],"texture":"Assets/Game/Texture/none.png"}')
    write("Material", "seed-big-colour", b'{"color":[1e300,-1e300,1e39,0.5]}')
    for f in glob.glob(os.path.join(assets, "**", "*.json"), recursive=True):
        if "Material" not in f:
            write("Template", "seed-" + os.path.basename(f), open(f, "rb").read())
    write("Template", "seed-sphere-product", b'{"name":"Ball","components":[{"component":"MeshFilter","mesh":{"primitive":"sphere","segments":100000,"rings":100000}}]}')
    # What the fixture folder (fuzz/fixture/) holds, so the fuzzer starts from templates whose assets load.
    write("Template", "seed-fixture-assets", json.dumps({"name": "Fixture", "children": [
        {"name": "Camera", "components": [{"component": "CameraEntity", "cameraSetting": {"asset": "Assets/Game/Setting/Camera.asset"}}]},
        {"name": "Shovel", "components": [{"component": "ShovelEntity", "shovelSetting": {"asset": "Assets/Game/Setting/Shovel.asset"}}]},
        {"name": "Box", "components": [{"component": "MeshFilter", "mesh": {"primitive": "box", "size": [1, 1, 1]}},
                                       {"component": "MeshRenderer", "material": {"asset": "Assets/Game/Material/Textured.mat"}}]},
        {"name": "Red", "components": [{"component": "MeshFilter", "mesh": {"primitive": "box", "size": [1, 1, 1]}},
                                       {"component": "MeshRenderer", "material": {"asset": "Assets/Game/Material/MissingTexture.mat"}}]},
    ]}).encode())
    write("Template", "seed-primitives", b'{"name":"R","children":[{"name":"a","components":[{"component":"MeshFilter","mesh":{"primitive":"cylinder","segments":12}}]},{"name":"b","layer":"UI","components":[{"component":"MeshFilter","mesh":{"primitive":"box","size":[1,2,3]}}]}]}')
    write("LevelTable", "seed-LevelDistance", open(os.path.join(assets, "Table", "LevelDistance.bytes"), "rb").read())
    write("LevelTable", "seed-count-huge", struct.pack("<Iif", 0x7FFFFFFF, 1, 10.0))
    write("LevelTable", "seed-nan", struct.pack("<Iif", 1, 1, float("nan")))
    save = json.dumps({"level": 7, "coinCount": 120, "bestScore": 900, "vibrationOn": False}, indent=4).encode()
    write("Save", "seed-scrambled", scramble(save))
    write("Save", "seed-plain", save)
    write("Save", "seed-level-2^64", scramble(b'{"level":18446744073709551616}'))
    write("Save", "seed-vibration-1", scramble(b'{"vibrationOn":1}'))
    # The report record is compact JSON, as the game writes it.
    report = json.dumps({"gameElapseTime": 1234.5, "gameRunCount": 17}, separators=(",", ":")).encode()
    write("ReportData", "seed-scrambled", scramble(report, REPORT_KEY))
    write("ReportData", "seed-plain", report)
    write("ReportData", "seed-other-key", scramble(report, bytes([1, 2, 3, 4, 5, 6])))
    for n in (1, len(report) // 2, len(report) - 1):
        write("ReportData", "seed-truncated-%d" % n, scramble(report, REPORT_KEY)[:n])
    for label, text in {"array": b"[1,2]", "count-text": b'{"gameElapseTime":1,"gameRunCount":"3"}',
                        "time-negative": b'{"gameElapseTime":-5,"gameRunCount":3}',
                        "time-1e400": b'{"gameElapseTime":1e400}',
                        "count-2^32": b'{"gameElapseTime":1,"gameRunCount":4294967296}',
                        "count-2^64": b'{"gameRunCount":18446744073709551616}'}.items():
        write("ReportData", "seed-" + label, scramble(text, REPORT_KEY))
    write("ReportData", "seed-too-large", scramble(b" " * (64 * 1024) + report, REPORT_KEY))
    controller = b'''{"parameters":[{"name":"Digging","default":false}],"defaultState":"Idle",
"states":[{"name":"Idle","length":1.0},{"name":"Digging","length":0.5,"curves":[{"path":"Blade",
"position":[{"time":0,"value":[0,0,0]}]}]}],
"transitions":[{"from":"Idle","to":"Digging","parameter":"Digging","value":true,"duration":0.1}]}'''
    write("AnimatorController", "seed-controller", controller)
    write("AnimatorController", "seed-length-1e400", b'{"states":[{"name":"Idle","length":1e400}]}')
    write("Texture", "seed-rgba", png(2, 2))
    write("Texture", "seed-grey", png(3, 5, color_type=0))
    write("Texture", "seed-palette", png(4, 4, color_type=3))
    write("Texture", "seed-grey-alpha-16", png(2, 3, color_type=4, depth=16))
    write("Texture", "seed-rgb-interlaced", png(9, 9, color_type=2, interlace=1))
    write("Texture", "seed-8193-wide", png(8193, 1, rows=b""))
    write("Texture", "seed-tga-huge", b"\0\0\2" + b"\0" * 9 + b"\xff\xff\xff\xff\x20\x08" + b"\0" * 15)
    write("Font", "seed-tiny", tiny_font())
    write("Font", "seed-tiny-composite-cmap12", tiny_font(composite=True, cmap_format=12))
    write("Font", "seed-header-only", b"\0\1\0\0\0\7\0\0\0\0\0\0")
    write("Font", "seed-true", b"true\0\1\0\0\0\0\0\0")
    write("Font", "seed-otto", b"OTTO\0\1\0\0\0\0\0\0")
    write("Font", "seed-collection", b"ttcf\0\1\0\0\0\0\0\1\0\0\0\x10" + b"\0\1\0\0" + b"\0" * 8)
    write("Utf8", "seed-letters", "Curlwood x3 é ÿ 分数 😀\nLevel 3".encode())
    write("Utf8", "seed-bad", b"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82\xff\xfe\x80x")
    # A replay as --record writes it (a bot's short run), then hand-edited and damaged ones.
    replay = (b"curlwood replay 1\nseed 4\nfixed-dt 0.0166667\nscreen 1080 1920\nprocedure game\n"
              b'level 3 chosen\nsave {"level":1,"coinCount":0,"bestScore":0,"vibrationOn":true}\nads ok auto-close\n'
              b"editor-mode off\nlast-frame 1500\nframes\n59 pointer 0 down 540 576\n239 pointer 0 up 540 576\n"
              b"263 touch 0 began 540 576; touch 0 moved 541.5 570\n443 touch 0 ended 541.5 570\n"
              b"600 focus off; pause on\n640 pause off; focus on\n1441 pointer 0 cancel 540 576\nend\n")
    write("Replay", "seed-bot-run", replay)
    write("Replay", "seed-windows-lines", replay.replace(b"\n", b"\r\n"))
    write("Replay", "seed-version-2", replay.replace(b"replay 1", b"replay 2", 1))
    write("Replay", "seed-out-of-order", replay.replace(b"239 pointer", b"29 pointer"))
    write("Replay", "seed-past-last", replay.replace(b"1441 pointer", b"1501 pointer"))
    write("Replay", "seed-no-end", replay[:-4])
    write("Replay", "seed-cut-in-a-line", replay[:len(replay) // 2])
    write("Replay", "seed-huge-numbers", replay.replace(b"540 576", b"1e38 -1e38").replace(b"seed 4", b"seed 4294967296"))
    write("Replay", "seed-many-events", replay.replace(b"59 pointer 0 down 540 576", b"; ".join([b"59 focus on"] + [b"focus off"] * 70)))
    write("Replay", "seed-save-members", replay.replace(b'"coinCount":0', b'"coinCount":"0","soundOn":false'))
    write("Replay", "seed-save-not-json", replay.replace(b'{"level":1', b'{level:1'))
    write("Replay", "seed-test-procedure", replay.replace(b"procedure game", b"procedure test").replace(b"chosen", b"saved"))
    for name in ["Save", "ReportData", "LevelTable", "RollSetting", "ShovelSetting", "CameraSetting", "GameSetting",
                 "LevelSegmentNames", "Template", "Material", "Texture", "Font", "AnimatorController", "Utf8",
                 "Replay"]:
        for label, data in g.items():
            write(name, "seed-garbage-" + label, data)

if __name__ == "__main__":
    main()
