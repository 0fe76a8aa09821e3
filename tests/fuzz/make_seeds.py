#!/usr/bin/env python3
"""Writes small seed files for the fuzz targets into <out>/{bmp,ico,jpeg,emf,wmf,ini,xml}."""
import os
import struct
import subprocess
import sys
import zlib

out = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "data", "picture")


def put(kind, name, payload):
    os.makedirs(os.path.join(out, kind), exist_ok=True)
    with open(os.path.join(out, kind, name), "wb") as f:
        f.write(payload)


def copy(kind, name):
    with open(os.path.join(data, name), "rb") as f:
        put(kind, name, f.read())


def pixel(x, y):
    return (36 * x) % 256, (60 * y) % 256, (255 - 30 * x) % 256


# --- bitmaps -------------------------------------------------------------------------------
def dib(w, h, bpp, top_down=False, compression=0, rows=None, palette=None, masks=b"", header=40, factor=1):
    stride = (w * bpp + 31) // 32 * 4
    if rows is None:
        rows = b""
        for r in range(h):
            y = r if top_down else h - 1 - r
            line = bytearray(stride)
            for x in range(w):
                if bpp == 24:
                    red, g, b = pixel(x, y)
                    line[3 * x:3 * x + 3] = bytes((b, g, red))
                elif bpp == 32:
                    red, g, b = pixel(x, y)
                    line[4 * x:4 * x + 4] = bytes((b, g, red, 255 if x else 0))
                elif bpp == 16:
                    red, g, b = pixel(x, y)
                    line[2 * x:2 * x + 2] = struct.pack("<H", (red >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                else:
                    per = 8 // bpp
                    line[x // per] |= ((x + y) % (1 << bpp)) << (8 - bpp * (x % per + 1))
            rows += bytes(line)
    if palette is None:
        palette = b"".join(struct.pack("<BBBB", (40 * i) % 256, (90 * i) % 256, (140 * i) % 256, 0)
                           for i in range(1 << bpp)) if bpp <= 8 else b""
    height = -h * factor if top_down else h * factor
    if header == 12:
        head = struct.pack("<IHHHH", 12, w, h, 1, bpp)
        palette = b"".join(palette[i:i + 3] for i in range(0, len(palette), 4))
    else:
        head = struct.pack("<IiiHHIIiiII", header, w, height, 1, bpp, compression, len(rows), 0, 0, 0, 0)
        head += b"\0" * (header - 40)
    return head + masks + palette, rows


def bmp(*args, **kw):
    head, rows = dib(*args, **kw)
    return b"BM" + struct.pack("<IHHI", 14 + len(head) + len(rows), 0, 0, 14 + len(head)) + head + rows


for name in sorted(os.listdir(data)):
    if name.endswith(".bmp"):
        copy("bmp", name)
for bpp in (1, 4, 8, 16, 24, 32):
    put("bmp", f"plain{bpp}.bmp", bmp(5, 3, bpp))
    put("bmp", f"topdown{bpp}.bmp", bmp(5, 3, bpp, top_down=True))
put("bmp", "bitfields16.bmp", bmp(5, 3, 16, compression=3, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))
put("bmp", "bitfields32.bmp", bmp(5, 3, 32, compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)))
put("bmp", "v5.bmp", bmp(5, 3, 32, compression=3, header=124))
put("bmp", "core8.bmp", bmp(5, 3, 8, header=12))
rle4 = bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 1, 2, 0x77, 0, 1])
put("bmp", "rle4.bmp", bmp(5, 3, 4, compression=2, rows=rle4))
rle8 = bytes([3, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 2, 1, 1, 9, 0, 1])
put("bmp", "rle8.bmp", bmp(5, 3, 8, compression=1, rows=rle8))


# --- icons ---------------------------------------------------------------------------------
def png(w, h):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) + bytes((255 if x != y else 0,)) for x in range(w))
                   for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def icon_dib(w, h, bpp):
    head, rows = dib(w, h, bpp, factor=2)
    mask_stride = (w + 31) // 32 * 4
    mask = b"".join(bytes([0x80] + [0] * (mask_stride - 1)) for _ in range(h))
    return head + rows + mask


def ico(entries):
    out_bytes = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, payload in entries:
        out_bytes += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(payload), offset)
        offset += len(payload)
    return out_bytes + b"".join(p for _, _, p in entries)


copy("ico", "pattern.ico")
for bpp in (1, 4, 8, 24, 32):
    put("ico", f"dib{bpp}.ico", ico([(6, 4, icon_dib(6, 4, bpp))]))
put("ico", "png.ico", ico([(6, 4, icon_dib(6, 4, 8)), (8, 8, png(8, 8))]))

# --- JPEG ----------------------------------------------------------------------------------
ppm = os.path.join(out, "seed.ppm")
with open(ppm, "wb") as f:
    w, h = 24, 16
    f.write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(bytes(pixel(x, y)) for y in range(h) for x in range(w)))
for name, options in {"baseline": [], "grey": ["-grayscale"], "progressive": ["-progressive"],
                      "optimized": ["-optimize"], "arithmetic": ["-arithmetic"], "restart": ["-restart", "1B"],
                      "q100": ["-quality", "100", "-dct", "float"], "sample444": ["-sample", "1x1"]}.items():
    os.makedirs(os.path.join(out, "jpeg"), exist_ok=True)
    subprocess.run(["cjpeg", *options, "-outfile", os.path.join(out, "jpeg", name + ".jpg"), ppm], check=True)
os.remove(ppm)


# --- enhanced metafiles --------------------------------------------------------------------
def emf(records, handles=4):
    body = b""
    for kind, params in records:
        params += b"\0" * (-len(params) % 4)
        body += struct.pack("<II", kind, 8 + len(params)) + params
    body += struct.pack("<IIIII", 14, 20, 0, 16, 20)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, 0, 0, 95, 95, 0, 0, 2540, 2540, 0x464D4520, 0x10000,
                         88 + len(body), len(records) + 2, handles, 0, 0, 0, 0, 960, 960, 254, 254)
    return header + body


def rect(l, t, r, b):
    return struct.pack("<4i", l, t, r, b)


def pts16(points):
    return b"".join(struct.pack("<hh", x, y) for x, y in points)


bounds = rect(0, 0, 0, 0)
text = "W汉".encode("utf-16-le")
dib_head, dib_rows = dib(2, 2, 24)
stretch = bounds + struct.pack("<6i", 0, 0, 0, 0, 2, 2) + struct.pack("<4I", 80, len(dib_head), 80 + len(dib_head),
                                                                        len(dib_rows)) + struct.pack("<IIii", 0, 0xCC0020, 50, 50)
put("emf", "shapes.emf", emf([
    (39, struct.pack("<IIII", 1, 0, 0x0000FF, 0)), (37, struct.pack("<I", 1)),
    (38, struct.pack("<IIiiI", 2, 1, 3, 0, 0xFF0000)), (37, struct.pack("<I", 2)),
    (43, rect(0, 0, 40, 40)), (42, rect(20, 20, 90, 60)), (44, rect(5, 50, 45, 90) + struct.pack("<ii", 10, 10)),
    (86, bounds + struct.pack("<I", 3) + pts16([(0, 0), (40, 0), (0, 40)])),
    (91, bounds + struct.pack("<III", 2, 6, 3) + struct.pack("<I", 3) + pts16([(60, 0), (90, 0), (90, 30), (60, 60), (90, 60), (90, 90)])),
    (4, bounds + struct.pack("<I", 2) + struct.pack("<4i", 45, 0, 45, 95)),
    (45, rect(10, 10, 80, 80) + struct.pack("<4i", 80, 45, 45, 10)), (47, rect(10, 10, 80, 80) + struct.pack("<4i", 80, 45, 45, 10)),
    (40, struct.pack("<I", 2)), (37, struct.pack("<I", 0x80000007)),
]))
put("emf", "state.emf", emf([
    (17, struct.pack("<I", 8)), (9, struct.pack("<ii", 1000, 1000)), (11, struct.pack("<ii", 96, 96)),
    (33, b""), (35, struct.pack("<6f", 1, 0.2, 0, 1, 5, 5)), (30, rect(0, 0, 500, 1000)), (43, rect(0, 0, 1000, 1000)),
    (34, struct.pack("<i", -1)), (36, struct.pack("<6fI", 0.5, 0, 0, 0.5, 0, 0, 2)),
    (75, struct.pack("<II", 48, 1) + struct.pack("<IIII", 32, 1, 1, 16) + rect(0, 0, 50, 50) + rect(0, 0, 50, 50)),
    (42, rect(0, 0, 900, 900)), (17, struct.pack("<I", 3)), (43, rect(0, 0, 1000, -1000)),
]))
put("emf", "text.emf", emf([
    (82, struct.pack("<I5i8B", 1, -20, 0, 0, 0, 700, 1, 1, 0, 134, 0, 0, 0, 0) + "SimSun".encode("utf-16-le").ljust(64, b"\0")),
    (37, struct.pack("<I", 1)), (24, struct.pack("<I", 0x00FF00)), (22, struct.pack("<I", 24)),
    (84, bounds + struct.pack("<Iff", 1, 1, 1) + struct.pack("<iiIII", 10, 40, 2, 76, 2) + bounds + struct.pack("<I", 0) + text),
]))
put("emf", "path.emf", emf([
    (59, b""), (27, struct.pack("<ii", 10, 10)), (54, struct.pack("<ii", 80, 10)),
    (88, bounds + struct.pack("<I", 3) + pts16([(90, 40), (40, 90), (10, 80)])), (61, b""), (60, b""), (63, bounds),
    (59, b""), (43, rect(0, 0, 50, 50)), (60, b""), (67, struct.pack("<I", 5)), (42, rect(0, 0, 96, 96)),
    (81, stretch + dib_head + dib_rows),
]))

# --- Windows metafiles ---------------------------------------------------------------------
def wmf(records, objects=4, placeable=True):
    body = b""
    for function, params in records:
        params += b"\0" * (len(params) % 2)
        body += struct.pack("<IH", 3 + len(params) // 2, function) + params
    body += struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, objects, 64, 0)
    pre = b""
    if placeable:
        words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 1000, 1000, 0)
        check = 0
        for i in range(0, len(words), 2):
            check ^= struct.unpack_from("<H", words, i)[0]
        pre = words + struct.pack("<H", check)
    return pre + header + body


def wrect(l, t, r, b):
    return struct.pack("<4h", b, r, t, l)


pattern_dib = dib(8, 8, 1)
put("wmf", "shapes.wmf", wmf([
    (0x020B, struct.pack("<hh", 0, 0)), (0x020C, struct.pack("<hh", 1000, 1000)),
    (0x02FC, struct.pack("<HIH", 0, 0x0000FF, 0)), (0x012D, struct.pack("<H", 0)),
    (0x02FA, struct.pack("<HhhI", 1, 5, 0, 0xFF0000)), (0x012D, struct.pack("<H", 1)),
    (0x041B, wrect(0, 0, 500, 500)), (0x0418, wrect(200, 200, 900, 700)), (0x061C, struct.pack("<hh", 50, 50) + wrect(0, 600, 400, 900)),
    (0x0324, struct.pack("<H", 3) + pts16([(0, 0), (400, 0), (0, 400)])),
    (0x0538, struct.pack("<HHH", 2, 3, 3) + pts16([(600, 0), (900, 0), (900, 300), (600, 600), (900, 600), (900, 900)])),
    (0x0817, struct.pack("<8h", 100, 800, 450, 800, 800, 800, 100, 100)), (0x081A, struct.pack("<8h", 100, 800, 450, 800, 800, 800, 100, 100)),
    (0x02FC, struct.pack("<HIH", 2, 0x00FF00, 3)), (0x012D, struct.pack("<H", 2)), (0x041B, wrect(500, 500, 1000, 1000)),
    (0x01F0, struct.pack("<H", 0)), (0x0142, struct.pack("<HH", 5, 0) + pattern_dib[0] + pattern_dib[1]), (0x012D, struct.pack("<H", 0)),
    (0x061D, struct.pack("<Ihhhh", 0xF00021, 100, 100, 0, 0)),
]))
put("wmf", "text.wmf", wmf([
    (0x02FB, struct.pack("<5h8B", -100, 0, 0, 0, 400, 0, 1, 0, 134, 0, 0, 0, 0) + b"SimSun\0\0"), (0x012D, struct.pack("<H", 0)),
    (0x0209, struct.pack("<I", 0x0000FF)), (0x012E, struct.pack("<H", 6)), (0x0102, struct.pack("<H", 2)),
    (0x0521, struct.pack("<H", 4) + "汉字".encode("gbk") + struct.pack("<hh", 300, 300)),
    (0x0A32, struct.pack("<hhhH", 500, 100, 3, 6) + struct.pack("<4h", 0, 0, 600, 600) + b"abc\0"),
]))
sd = dib(2, 2, 24)
put("wmf", "bitmap.wmf", wmf([
    (0x0F43, struct.pack("<IH8h", 0xCC0020, 0, 2, 2, 0, 0, 500, 500, 0, 0) + sd[0] + sd[1]),
    (0x0B41, struct.pack("<I8h", 0xCC0020, 2, 2, 0, 0, 500, 500, 500, 500) + sd[0] + sd[1]),
    (0x0940, struct.pack("<I6h", 0xCC0020, 0, 0, 2, 2, 900, 900) + sd[0] + sd[1]),
    (0x001E, b""), (0x0127, struct.pack("<h", -1)),
]))
put("wmf", "plain.wmf", wmf([(0x020C, struct.pack("<hh", 50, 100)), (0x041B, wrect(0, 0, 50, 25))], placeable=False))

# --- settings files: "section\0key\0value\0" and the file ----------------------------------
settings = ("[Form]\r\nLeft=30\r\nTop=30\r\nWidth=800\r\nHeight=600\r\nWinState=0\r\n[BackGround]\r\n"
            "Color=-2147483647\r\n[Font]\r\nColor=-2147483630\r\nName=\u5b8b\u4f53\r\nSize=20\r\n").encode("gbk")
put("ini", "settings.ini", b"Font\0Size\0" + b"24\0" + settings)
put("ini", "lf-bom.ini", b"form\0TOP\0$20\0\xef\xbb\xbf; comment\n[form]\nleft = 0x20 \nTop='5'\n\n[Other]\nX")
put("ini", "gbk-names.ini", "\u5b57\u4f53\0\u540d\0\u5b8b\u4f53\0[\u5b57\u4f53]\r\n\u540d=1\r\n".encode("gbk"))
put("ini", "odd.ini", b"A]\0=\0\"q\"\0[A]]\r\n=x\r\n;k=v\r\n\rK\r=\"v\"\r\r\n[\r\n")

# --- poem collections ----------------------------------------------------------------------
poem = ("<poem><ID>1</ID><title>春晓</title><arthur>孟浩然</arthur><era>唐</era><style>五言绝句</style>"
        "<context>春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。</context></poem>")
put("xml", "utf8.xml", ('<?xml version="1.0" encoding="UTF-8"?>\n<allpoem>\n  ' + poem + "\n  " + poem + "\n</allpoem>\n").encode())
put("xml", "gb2312.xml", ('<?xml version="1.0" encoding="gb2312"?>\r\n<allpoem>' + poem + "</allpoem>").encode("gbk"))
put("xml", "utf16le.xml", ("\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?><allpoem>" + poem + "</allpoem>").encode("utf-16-le"))
put("xml", "utf16be.xml", ("\ufeff<allpoem>" + poem + "</allpoem>").encode("utf-16-be"))
put("xml", "kinds.xml", ("<allpoem><!-- a comment --><?pi data?>text<poem><title><![CDATA[<b>]]></title>"
                         "<era>&lt;唐&gt;&#x5510;</era><title>second</title><Title>case</Title></poem><poem/></allpoem>").encode())
put("xml", "namespaces.xml", ('<allpoem xmlns="poems" xmlns:p="urn:p"><poem><p:title>x</p:title><title>t</title>'
                              '<style xmlns="">s</style></poem></allpoem>').encode())
put("xml", "dtd.xml", ('<!DOCTYPE allpoem [<!ENTITY a "A&b;"><!ENTITY b "<era>b</era>"><!ENTITY % p "<!ENTITY c \'c\'>"> %p;'
                       '<!ATTLIST poem id CDATA "0">]>\n<allpoem><poem id="1"><title>&a;&c;</title></poem>&b;</allpoem>').encode())
put("xml", "broken.xml", "<allpoem>\n<poem><title>t</arthur></poem>\n<!-- -- -->\n</allpoem>".encode())
