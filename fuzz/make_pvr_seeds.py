#!/usr/bin/env python3
"""Writes the seed corpus of pvr_fuzz: small valid PVR (legacy and v3), CCZ and PNG files."""
import os, struct, sys, zlib

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "pvr_fuzz")
os.makedirs(out, exist_ok=True)

def legacy(w, h, code, pixels, bpp):
    hdr = struct.pack("<11I", 52, h, w, 0, code | 0x8000, len(pixels), bpp, 0, 0, 0, 0) + b"PVR!" + struct.pack("<I", 1)
    return hdr + pixels

def v3fmt(ch, bits):
    lo = sum(ord(c) << (8 * i) for i, c in enumerate(ch))
    hi = sum(b << (8 * i) for i, b in enumerate(bits))
    return lo, hi

def pvr3(w, h, ch, bits, pixels, flags=0, meta=b""):
    lo, hi = v3fmt(ch, bits)
    return struct.pack("<13I", 0x03525650, flags, lo, hi, 0, 0, h, w, 1, 1, 1, 1, len(meta)) + meta + pixels

def ccz(body, compression=0):
    payload = zlib.compress(body, 9) if compression == 0 else body
    return b"CCZ!" + struct.pack(">HHII", compression, 2, 0, len(body)) + payload

def png(w, h, rgba):
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    raw = b"".join(b"\0" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

rgba8 = bytes(range(64))  # 4x4 RGBA8888
seeds = {
    "legacy_rgba8888.pvr": legacy(4, 4, 0x12, rgba8, 32),
    "legacy_rgba4444.pvr": legacy(4, 2, 0x10, bytes(range(16)), 16),
    "legacy_rgb565.pvr": legacy(2, 2, 0x13, bytes(range(8)), 16),
    "legacy_a8.pvr": legacy(2, 2, 0x1B, bytes([0, 64, 128, 255]), 8),
    "v3_rgba8888.pvr": pvr3(4, 4, "rgba", [8, 8, 8, 8], rgba8, flags=2),
    "v3_rgba4444_meta.pvr": pvr3(4, 2, "rgba", [4, 4, 4, 4], bytes(range(16)), meta=b"PVR\x03" + bytes(12)),
    "v3_rgba5551.pvr": pvr3(2, 2, "rgba", [5, 5, 5, 1], bytes(range(8))),
    "v3_la88.pvr": pvr3(2, 2, "la", [8, 8], bytes(range(8))),
    "legacy_rgba8888.pvr.ccz": ccz(legacy(4, 4, 0x12, rgba8, 32)),
    "v3_rgba4444.pvr.ccz": ccz(pvr3(4, 2, "rgba", [4, 4, 4, 4], bytes(range(16)))),
    "v3_stored.pvr.ccz": ccz(pvr3(2, 2, "rgba", [8, 8, 8, 8], bytes(range(16))), compression=3),
    "rgba.png": png(3, 2, bytes(range(24))),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
print("wrote %d seeds to %s" % (len(seeds), out), file=sys.stderr)
