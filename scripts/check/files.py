#!/usr/bin/env python3
"""What tessera-view shows of files that other programs wrote, against what
other decoders make of the same files.

Writes a small picture (and one with alpha) as BMP, PNG and JPEG files of
many kinds with ImageMagick's convert and with Pillow, shows each with
tessera-view in a window of the picture's size over a known background, and
compares the window pixel by pixel with Pillow's and ImageMagick's decoding
of the file (transparency composited over the same background, rounded as
the host does). Each kind names the decoders it must equal exactly and the
largest difference it allows from the others, with the reason.

    files.py VIEWER WORKDIR
"""
import os
import struct
import subprocess
import sys

from PIL import Image

BG = (0x20, 0x40, 0xC0)
W, H = 37, 23


def picture(alpha):
    im = Image.new('RGBA', (W, H))
    px = im.load()
    for y in range(H):
        for x in range(W):
            a = (x * 13 + y * 5) % 256 if alpha else 255
            px[x, y] = (x * 7 % 256, y * 11 % 256, (x * y * 3) % 256, a)
    return im


def composite(pixels):
    out = []
    for r, g, b, a in pixels:
        out.append(tuple((c * a + k * (255 - a) + 127) // 255 for c, k in zip((r, g, b), BG)))
    return out


def pillow(path):
    im = Image.open(path)
    im.load()
    if im.mode == 'CMYK':
        im = im.convert('RGB')
    return composite(list(im.convert('RGBA').getdata()))


def magick(path):
    raw = subprocess.run(['convert', path + '[0]', '-depth', '8', 'rgba:-'], check=True, capture_output=True).stdout
    return composite([tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)])


def fields(path):
    """A BMP of 16 or 32 bits with bit fields, read here: each field widened
    to 8 bits by repeating its bits, alpha composited."""
    d = open(path, 'rb').read()
    offset, size = struct.unpack('<II', d[10:18])
    width, height, _, bits, compression = struct.unpack('<iiHHI', d[18:34])
    if bits not in (16, 32) or compression != 3 or size < 56:
        return None
    masks = struct.unpack('<IIII', d[54:70])

    def widen(v, n):
        if n >= 8:
            return v >> (n - 8)
        out, shift = 0, 8 - n
        while shift > -n:
            out |= v << shift if shift >= 0 else v >> -shift
            shift -= n
        return out

    def field(pixel, mask, default):
        if mask == 0:
            return default
        shift = (mask & -mask).bit_length() - 1
        return widen((pixel & mask) >> shift, bin(mask).count('1'))

    stride = (width * bits + 31) // 32 * 4
    rows = []
    for row in range(abs(height)):
        line = d[offset + row * stride:offset + (row + 1) * stride]
        pixels = []
        for x in range(width):
            v = int.from_bytes(line[x * bits // 8:(x + 1) * bits // 8], 'little')
            pixels.append(tuple(field(v, m, 0) for m in masks[:3]) + (field(v, masks[3], 255),))
        rows.append(pixels)
    if height > 0:
        rows.reverse()
    return composite([p for r in rows for p in r])


def shown(viewer, path, work):
    """The window's pixels (None if the file was not shown), and standard error."""
    out = os.path.join(work, 'window.png')
    run = subprocess.run([viewer, path, '--window', '%dx%d' % (W, H), '--background', '%02X%02X%02X' % BG, '-o', out],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip() or 'exit %d' % run.returncode
    return list(Image.open(out).convert('RGB').getdata()), run.stderr.strip()


def difference(a, b):
    if a is None or b is None or len(a) != len(b):
        return None
    return max(max(abs(p - q) for p, q in zip(x, y)) for x, y in zip(a, b))


def convert(src, dst, *options):
    subprocess.run(['convert', src, *options, dst], check=True)


class Kind:
    def __init__(self, name, maker, file, make, equal=('Pillow', 'ImageMagick'), near=None, why='', warning=None):
        self.name, self.maker, self.file, self.make = name, maker, file, make
        self.allowed = {d: 0 for d in equal}
        self.allowed.update(near or {})
        self.why, self.warning = why, warning


def kinds(work):
    plain = os.path.join(work, 'src.png')
    alpha = os.path.join(work, 'srca.png')
    picture(False).convert('RGB').save(plain)
    picture(True).save(alpha)

    def im(src, prefix='', *options):
        return lambda path: convert(src, prefix + path, *options)

    def pil(mode, src=None, **save):
        return lambda path: Image.open(src or (alpha if 'A' in mode else plain)).convert(mode).save(path, **save)

    floors = 'Pillow scales 5- and 6-bit fields down (16 of 31 is 131); the bits repeated, as ImageMagick and display hardware widen them, give 132'
    no_alpha = 'neither Pillow nor ImageMagick reads the alpha of 16-bit fields'
    padding = 'ImageMagick encodes each line\'s padding as pixels'
    rounds = '16-bit samples keep their high byte, as Pillow; ImageMagick rounds, so it may differ by one'
    floats = 'ImageMagick turns inks into colours in floating point, so it may differ by one'
    return [
        Kind('BMP 24 bits', 'ImageMagick', 'b24.bmp', im(plain, 'BMP3:')),
        Kind('BMP 24 bits, V5 header', 'ImageMagick', 'b24v5.bmp', im(plain, 'BMP:', '-type', 'TrueColor')),
        Kind('BMP 8-bit palette, RLE8', 'ImageMagick', 'rle8.bmp', im(plain, 'BMP3:', '-colors', '200', '-type', 'Palette'),
             warning='runs past the end of a line', why=padding),
        Kind('BMP 8-bit palette', 'ImageMagick', 'p8.bmp',
             im(plain, 'BMP3:', '-colors', '200', '-type', 'Palette', '-compress', 'None')),
        Kind('BMP 4-bit palette', 'ImageMagick', 'p4.bmp', im(plain, 'BMP3:', '-colors', '16', '-type', 'Palette')),
        Kind('BMP 1 bit, black and white', 'ImageMagick', 'bw.bmp', im(plain, 'BMP3:', '-monochrome')),
        Kind('BMP 1 bit, two colours', 'ImageMagick', 'p1.bmp', im(plain, 'BMP3:', '-colors', '2', '-type', 'Palette')),
        Kind('BMP OS/2 1.x, 24 bits', 'ImageMagick', 'os2.bmp', im(plain, 'BMP2:')),
        Kind('BMP OS/2 1.x, 4-bit palette', 'ImageMagick', 'os2p4.bmp', im(plain, 'BMP2:', '-colors', '16', '-type', 'Palette')),
        Kind('BMP 16 bits 5-6-5 (bit fields, V5)', 'ImageMagick', '565.bmp', im(plain, 'BMP:', '-define', 'bmp:subtype=RGB565'),
             equal=('ImageMagick', 'fields'), near={'Pillow': 1}, why=floors),
        Kind('BMP 16 bits 5-5-5 (bit fields, V5)', 'ImageMagick', '555.bmp', im(plain, 'BMP:', '-define', 'bmp:subtype=RGB555'),
             equal=('ImageMagick', 'fields'), near={'Pillow': 1}, why=floors),
        Kind('BMP 16 bits 4-4-4-4 with alpha (V5)', 'ImageMagick', '4444.bmp',
             im(alpha, 'BMP:', '-define', 'bmp:subtype=ARGB4444'), equal=('fields',), why=no_alpha),
        Kind('BMP 16 bits 1-5-5-5 with alpha (V5)', 'ImageMagick', '1555.bmp',
             im(alpha, 'BMP:', '-define', 'bmp:subtype=ARGB1555'), equal=('fields',), why=no_alpha),
        Kind('BMP 32 bits with alpha (bit fields, V5)', 'ImageMagick', 'argb.bmp', im(alpha, 'BMP:'),
             equal=('Pillow', 'ImageMagick', 'fields')),
        Kind('BMP 24 bits', 'Pillow', 'pil24.bmp', pil('RGB')),
        Kind('BMP 8-bit palette', 'Pillow', 'pil8.bmp',
             lambda p: Image.open(plain).convert('P', palette=Image.ADAPTIVE, colors=100).save(p)),
        Kind('BMP 8-bit grey', 'Pillow', 'pilL.bmp', pil('L')),
        Kind('BMP 1 bit', 'Pillow', 'pil1.bmp', pil('1')),
        Kind('PNG RGB', 'Pillow', 'rgb.png', pil('RGB')),
        Kind('PNG RGBA', 'Pillow', 'rgba.png', pil('RGBA')),
        Kind('PNG grey with alpha', 'Pillow', 'la.png', pil('LA')),
        Kind('PNG grey', 'Pillow', 'l.png', pil('L')),
        Kind('PNG palette with transparency', 'Pillow', 'pt.png',
             lambda p: Image.open(alpha).convert('P', palette=Image.ADAPTIVE, colors=64).save(p, transparency=3)),
        Kind('PNG 48 bits', 'ImageMagick', 'rgb16.png', im(plain, 'PNG48:'), equal=('Pillow',), near={'ImageMagick': 1},
             why=rounds),
        Kind('PNG 64 bits with alpha', 'ImageMagick', 'rgba16.png', im(alpha, 'PNG64:'), equal=('Pillow',),
             near={'ImageMagick': 2}, why=rounds),
        Kind('PNG interlaced', 'ImageMagick', 'il.png', im(plain, '', '-interlace', 'PNG')),
        Kind('PNG interlaced with alpha', 'ImageMagick', 'ila.png', im(alpha, '', '-interlace', 'PNG')),
        Kind('PNG 2-bit grey', 'ImageMagick', 'g2.png', im(plain, '', '-colorspace', 'Gray', '-depth', '2')),
        Kind('PNG 4-bit palette', 'ImageMagick', 'p4.png', im(plain, 'PNG8:', '-colors', '16')),
        Kind('JPEG', 'Pillow', 'q90.jpg', pil('RGB', quality=90)),
        Kind('JPEG 4:4:4', 'Pillow', 'q444.jpg', pil('RGB', quality=95, subsampling=0)),
        Kind('JPEG progressive', 'Pillow', 'prog.jpg', pil('RGB', quality=90, progressive=True)),
        Kind('JPEG grey', 'Pillow', 'grey.jpg', pil('L')),
        Kind('JPEG', 'ImageMagick', 'im.jpg', im(plain, '', '-quality', '90')),
        Kind('JPEG CMYK', 'Pillow', 'cmyk.jpg', pil('CMYK', quality=95), equal=('Pillow',), near={'ImageMagick': 1},
             why=floats),
        Kind('JPEG CMYK', 'ImageMagick', 'imcmyk.jpg', im(plain, '', '-colorspace', 'CMYK', '-quality', '95'),
             equal=('Pillow',), near={'ImageMagick': 1}, why=floats),
    ]


DECODERS = (('Pillow', pillow), ('ImageMagick', magick), ('fields', fields))


def main():
    viewer, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failed = 0
    print('%-40s %-12s %-12s %-14s %-12s' % ('file', 'made by', 'vs Pillow', 'vs ImageMagick', 'vs fields'))
    for k in kinds(work):
        path = os.path.join(work, k.file)
        k.make(path)
        ours, err = shown(viewer, path, work)
        cells, bad = [], []
        for decoder, decode in DECODERS:
            try:
                theirs = decode(path)
            except Exception:  # a decoder that cannot read the file
                theirs = None
            d = difference(ours, theirs)
            cells.append('-' if theirs is None else 'not shown' if ours is None else 'same' if d == 0 else 'off by %d' % d)
            if decoder in k.allowed and (d is None or d > k.allowed[decoder]):
                bad.append(decoder)
        notes = []
        if err and not (k.warning and k.warning in err and ours is not None):
            bad.append('standard error')
            notes.append(err)
        elif err:
            notes.append('warns: ' + k.warning)
        if k.why:
            notes.append(k.why)
        if bad:
            failed += 1
            notes.append('FAILED against ' + ', '.join(bad))
        print('%-40s %-12s %-12s %-14s %-12s %s' % (k.name, k.maker, *cells, ('(' + '; '.join(notes) + ')') if notes else ''))
    if failed:
        sys.exit('%d kind(s) do not show what the other decoders make of them' % failed)


if __name__ == '__main__':
    main()
