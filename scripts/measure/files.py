#!/usr/bin/env python3
"""The viewer on large files beside a plain decode of the same files.

Makes a 12000 x 9000 picture as JPEG, PNG and 24-bit BMP (Pillow), then runs,
in turns and several times each: the plain decode (plain_decode: libjpeg-turbo
or libpng into one buffer of the whole image; for the BMP the reading of its
bytes), tessera-view on the file, and tessera-view --progressive on it with
--timings. Prints each run's median wall time and peak memory (the process's
largest resident size), and the ratios the viewer is held to.

    files.py VIEWER PLAIN_DECODE WORKDIR [--runs N] [--size WxH]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time


def make_files(workdir, width, height):
    from PIL import Image
    Image.MAX_IMAGE_PIXELS = None
    paths = {k: os.path.join(workdir, 'big.' + k) for k in ('jpg', 'png', 'bmp')}
    if all(os.path.exists(p) for p in paths.values()):
        return paths
    # Smooth gradients under a band of coarse noise, so that neither file
    # compresses to nothing.
    r = Image.linear_gradient('L').resize((width, height))
    g = Image.radial_gradient('L').resize((width, height))
    n = Image.effect_noise((width // 4, height // 4), 60).resize((width, height), Image.BICUBIC)
    img = Image.merge('RGB', (r, g, n))
    img.save(paths['jpg'], quality=90)
    img.save(paths['png'], compress_level=6)
    img.save(paths['bmp'])
    return paths


def run(args):
    """Wall seconds, peak resident KiB, standard error of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit('%s failed (%d): %s' % (' '.join(args), proc.returncode, err))
    return wall, usage.ru_maxrss, err


def first_paint(err):
    m = re.search(r'first paint ([0-9.]+) ms', err)
    return float(m.group(1)) / 1000 if m else None


def arguments():
    """VIEWER PLAIN WORKDIR [--runs N] [--size WxH], as this script and
    windows.py take them: the arguments, the width and height, and the
    files made in WORKDIR."""
    ap = argparse.ArgumentParser()
    ap.add_argument('viewer')
    ap.add_argument('plain')
    ap.add_argument('workdir')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--size', default='12000x9000')
    a = ap.parse_args()
    width, height = (int(v) for v in a.size.split('x'))
    os.makedirs(a.workdir, exist_ok=True)
    return a, width, height, make_files(a.workdir, width, height)


def main():
    a, width, height, paths = arguments()
    pixel_kib = width * 3 * height / 1024  # rows of 36,000 bytes need no padding
    out = os.path.join(a.workdir, 'window.png')
    kinds = [('jpg', 'jpeg', 1.1), ('png', 'png', 1.1), ('bmp', 'bytes', 1.5)]
    print('%d x %d, pixel bytes %.0f MiB; median of %d runs each' % (width, height, pixel_kib / 1024, a.runs))
    print('%-5s %-26s %9s %10s %12s' % ('file', 'run', 'time', 'vs plain', 'peak / pixels'))
    for ext, plain_kind, limit in kinds:
        f = paths[ext]
        plain, whole, prog, firsts, peaks = [], [], [], [], {}
        for _ in range(a.runs):
            w, m, _ = run([a.plain, plain_kind, f])
            plain.append(w)
            peaks.setdefault('plain', []).append(m)
            w, m, _ = run([a.viewer, f, '-o', out])
            whole.append(w)
            peaks.setdefault('view', []).append(m)
            w, m, err = run([a.viewer, f, '-o', out, '--progressive', '--timings'])
            prog.append(w)
            peaks.setdefault('progressive', []).append(m)
            firsts.append(first_paint(err) / w)
        p = statistics.median(plain)
        rows = [('plain decode' if plain_kind != 'bytes' else 'plain read of the bytes', p, 'plain'),
                ('tessera-view', statistics.median(whole), 'view'),
                ('tessera-view --progressive', statistics.median(prog), 'progressive')]
        for name, t, key in rows:
            print('%-5s %-26s %8.3fs %9.2fx %12.3fx' % (ext, name, t, t / p, max(peaks[key]) / pixel_kib))
        print('%-5s first paint of --progressive: %.1f%% of its run (median); limits: time %.1fx, memory 1.1x, '
              'first paint 10%%' % (ext, 100 * statistics.median(firsts), limit))


if __name__ == '__main__':
    main()
