"""How far a phone's camera may be from "Pokaż kod QR"'s code and still read it, by the
link's length: each link is encoded by the site's worker (web/qr_worker.js over Debian's
node-qrcode-generator, as the build puts them together), drawn dark on white
with its quiet zone, then seen as a camera sees a screen: sampled down to a given number
of the camera's pixels a module (each pixel the average of what it covers, at three
offsets), blurred by the lens, with noise, in a wider grey frame. zbar reads it back; the
figure is the fewest pixels a module at which every offset reads the exact link. The
distance follows from the camera's frame width and field of view and the code's width on
the screen (options). A model of a camera, not a phone: it says how the reach falls with
the length, not what a given phone does.

  /usr/bin/python3 bench/qr_reach.py [--lengths 110,300,...] [--frame-px 1920] [--view-deg 65] [--code-cm 5.8]
"""
import argparse
import json
import math
import os
import random
import subprocess
import tempfile

from PIL import Image, ImageDraw, ImageFilter

ENCODER = "/usr/share/nodejs/qrcode-generator/qrcode.js"
WORKER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web", "qr_worker.js")
QUIET = 4  # modules of light around the code, as the page draws it
ADDRESS = "https://gracze.example.pl/kalkulator-treningu/#karta="

# The site's worker itself, its encoder before it as the build puts it: the modules of each link.
ENCODE = """
const fs = require('fs');
global.qrcode = require(process.argv[1]);
const answers = [];
global.self = { postMessage: function (rows) { answers.push(rows); } };
require('vm').runInThisContext(fs.readFileSync(process.argv[2], 'utf8'));
JSON.parse(fs.readFileSync(0, 'utf8')).forEach(function (link) { self.onmessage({ data: link }); });
console.log(JSON.stringify(answers));
"""


def link_of_length(length, rng):
    """A party's link of the given length: names and field texts as players type them."""
    parts = ["druzyna="]
    while len(ADDRESS) + len(",".join(parts)) < length:
        parts.append(rng.choice(["Geralt", "Ciri", "Jaskier", "Zoltan", "Yennefer"]))
        parts.extend(str(rng.randint(0, 40)) for _ in range(10))
    link = (ADDRESS + ",".join(parts))[:length]
    return link[:-1] + "0" if link.endswith(",") else link


def encode(links):
    out = subprocess.run(["node", "-e", ENCODE, ENCODER, WORKER], input=json.dumps(links), capture_output=True,
                         text=True, check=True)
    return json.loads(out.stdout)


SHARP = 12  # pixels a module in the sharp drawing the camera samples


def sharp_image(rows):
    size = (len(rows) + 2 * QUIET) * SHARP
    image = Image.new("L", (size, size), 255)
    draw = ImageDraw.Draw(image)
    for r, row in enumerate(rows):
        for c, dark in enumerate(row):
            if dark:
                x, y = (c + QUIET) * SHARP, (r + QUIET) * SHARP
                draw.rectangle([x, y, x + SHARP - 1, y + SHARP - 1], fill=0)
    return image


def seen_by_camera(sharp, per_module, offset, blur):
    """The code as a camera frame holds it: per_module pixels a module, shifted by a fraction of a pixel."""
    side = sharp.size[0]
    scale = per_module / SHARP
    shift = offset / scale  # the sub-pixel offset, in the sharp drawing's pixels
    target = max(1, math.floor((side - shift) * scale))
    box = (shift, shift, shift + target / scale, shift + target / scale)
    small = sharp.resize((target, target), Image.BOX, box=box)
    # Screen glare and the sensor's range: the dark modules are not black, the light not white.
    small = small.point(lambda v: 40 + v * 170 // 255)
    small = small.filter(ImageFilter.GaussianBlur(blur))
    frame = Image.new("L", (target + 80, target + 80), 128)
    frame.paste(small, (40, 40))
    noise = Image.effect_noise(frame.size, 8)
    return Image.blend(frame, noise, 0.08)


def reads(image, link, work):
    path = os.path.join(work, "frame.png")
    image.save(path)
    out = subprocess.run(["zbarimg", "--raw", "-q", "-Sdisable", "-Sqrcode.enable", "-Sbinary", path],
                         capture_output=True)
    return out.stdout.rstrip(b"\n") == link.encode("utf-8")


def fewest_pixels(rows, link, blur, work):
    """The fewest camera pixels a module (in tenths) at which every offset reads the link."""
    sharp = sharp_image(rows)
    per_module = 1.0
    while per_module <= 6.0:
        if all(reads(seen_by_camera(sharp, per_module, offset, blur), link, work)
               for offset in (0.0, 0.33, 0.67)):
            return per_module
        per_module = round(per_module + 0.1, 1)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lengths", default="110,200,300,400,600,800,1000,1300,1600,2000")
    parser.add_argument("--frame-px", type=int, default=1920, help="the camera frame's width, pixels")
    parser.add_argument("--view-deg", type=float, default=65.0, help="the camera's horizontal field of view")
    parser.add_argument("--code-cm", type=float, default=5.8, help="the code's width on the phone's screen")
    parser.add_argument("--blur-px", type=float, default=1.0,
                        help="the lens's and the hand's blur, a Gaussian's radius in camera pixels")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lengths = [int(n) for n in args.lengths.split(",")]
    links = [link_of_length(n, rng) for n in lengths]
    codes = encode(links)
    # Camera pixels a centimetre of the screen at a centimetre's distance.
    pixels_per_cm_cm = args.frame_px / (2 * math.tan(math.radians(args.view_deg) / 2))
    print(f"| link, characters | QR version | modules | fewest camera pixels a module | reach, cm "
          f"({args.frame_px} px across {args.view_deg:g}°, code {args.code_cm:g} cm wide) |")
    print("| ---: | ---: | ---: | ---: | ---: |")
    with tempfile.TemporaryDirectory() as work:
        for length, link, rows in zip(lengths, links, codes):
            assert len(link) == length
            modules = len(rows)
            version = (modules - 17) // 4
            need = fewest_pixels(rows, link, args.blur_px, work)
            if need is None:
                print(f"| {length:,} | {version} | {modules} | > 6 | – |")
                continue
            reach = args.code_cm * pixels_per_cm_cm / (need * (modules + 2 * QUIET))
            print(f"| {length:,} | {version} | {modules} | {need:.1f} | {reach:.0f} |")


if __name__ == "__main__":
    main()
