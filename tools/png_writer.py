"""The one PNG writer of the tools scripts: 8-bit RGBA, no filter, zlib."""
import struct
import zlib


def write_png_rgba(path, width, height, rgba):
    """rgba: width x height x 4 bytes, rows from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            rgba.extend(bytes(pixel(x, y)))
    write_png_rgba(path, width, height, rgba)
