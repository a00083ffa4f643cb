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
