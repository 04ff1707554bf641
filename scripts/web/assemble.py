"""Puts the page together: web/page.html with the style, the module (its code
and its binary, base64) and the page's script inline, and a Content-Security-
Policy that allows exactly these and nothing from anywhere else.

With --site, also the folder for a web host: the same page as index.html, which
names the web app manifest, the icons (rendered beforehand into that folder by
scripts/web/build) and the service worker, whose cache is named by the
calculator's name, the worker's scope and a digest of the site's files, and which
keeps only files that match the digests of their bytes it carries."""
import argparse
import base64
import hashlib
import json
import os
import re
import subprocess
import tempfile

WEB = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "web")
# What iOS reads for "Do ekranu początkowego", beside the manifest that the rest read.
SITE_HEAD = """
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" href="icon-192.png" sizes="192x192" type="image/png">
<link rel="apple-touch-icon" href="apple-touch-icon.png">
<meta name="mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-title" content="Trening">
<meta name="apple-mobile-web-app-status-bar-style" content="default">"""


def release_version():
    """The version that CMakeLists.txt sets, the release's one source of it."""
    with open(os.path.join(os.path.dirname(WEB), "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\S+\s+VERSION\s+([0-9.]+)", f.read()).group(1)


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def without_comments(style):
    """The page's style without its comments, which the sources keep for their readers
    and the players' page need not carry. No string of it holds a comment's mark."""
    return re.sub(r"/\*.*?\*/\n?", "", style, flags=re.S)


def minified(script):
    """A classic script (the QR code's worker) as Debian's esbuild minifies it: shorter
    names inside its functions, no blanks, no comments, the syntax of ES2015, which every
    browser the page is for reads."""
    return subprocess.run(["esbuild", "--minify", "--charset=utf8", "--target=es2015", "--log-level=warning"],
                          input=script, stdout=subprocess.PIPE, text=True, encoding="utf-8", check=True).stdout


def bundled(core_binary):
    """The page's one script: web/main.js and every module it imports, bundled by
    Debian's esbuild into one function that leaves no global behind, minified as
    above, with the module's bytes (base64) as the module `core-binary`."""
    with tempfile.TemporaryDirectory() as folder:
        binary = os.path.join(folder, "core_binary.js")
        write(binary, "export const CORE_BINARY = '" + core_binary + "';\n")
        return subprocess.run(["esbuild", os.path.join(WEB, "main.js"), "--bundle", "--format=iife", "--minify",
                               "--charset=utf8", "--target=es2015", "--log-level=warning",
                               "--alias:core-binary=" + binary],
                              stdout=subprocess.PIPE, text=True, encoding="utf-8", check=True).stdout


def page(script, style, site):
    # 'wasm-unsafe-eval' lets the page compile its own module and nothing else;
    # no request of any kind (connect, image, font, frame) is allowed, but on a
    # web host the manifest, the icons and the worker from the site itself.
    csp = (f"default-src 'none'; script-src {source_hash(script)} 'wasm-unsafe-eval'; "
           f"style-src {source_hash(style)}; ")
    if site:
        csp += "img-src 'self'; manifest-src 'self'; worker-src 'self'; "
    csp += "base-uri 'none'; form-action 'none'"
    text = read(os.path.join(WEB, "page.html"))
    # The site, an installed app, says its release and what is new in it; the single
    # page keeps to the window's size.
    news = read(os.path.join(WEB, "release_news.html")).replace("@VERSION@", release_version()) if site else ""
    for name, value in (("@CSP@", csp), ("@SITE_HEAD@", SITE_HEAD if site else ""), ("@SITE_FOOTER@", news),
                        ("@STYLE@", style), ("@SCRIPT@", script)):
        text = text.replace(name, value)
    return text


# Debian's QR encoder (node-qrcode-generator), which the site's worker for
# "Pokaż kod QR" runs: the page itself never loads it, and stays within its budget.
QR_ENCODER = "/usr/share/nodejs/qrcode-generator/qrcode.js"


def write_site(folder, script, style):
    write(os.path.join(folder, "index.html"), page(script, style, site=True))
    write(os.path.join(folder, "qr.js"), minified(read(QR_ENCODER) + read(os.path.join(WEB, "qr_worker.js"))))
    write(os.path.join(folder, "manifest.webmanifest"), read(os.path.join(WEB, "manifest.webmanifest")))
    write_worker(folder)


def write_worker(folder):
    """The service worker of the site's folder as it stands: it stores every file of the
    folder, each checked against the digest of its bytes here (the folder's address, ./,
    is its index.html), and any change of a file, the worker's own included, is a new cache."""
    stored = sorted(name for name in os.listdir(folder) if name != "sw.js")
    worker = read(os.path.join(WEB, "sw.js"))
    digest = hashlib.sha256(b"sw.js\0" + worker.encode("utf-8"))
    files = {}
    for name in stored:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + data)
        files[name] = "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()
    files = {"./": files["index.html"], **files}
    worker = worker.replace("@RELEASE@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(files, indent=2))
    write(os.path.join(folder, "sw.js"), worker)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--site", help="the web host's folder, its icons already in it")
    args = parser.parse_args()

    style = without_comments(read(os.path.join(WEB, "page.css")))
    with open(args.wasm, "rb") as f:
        script = bundled(base64.b64encode(f.read()).decode())
    write(args.out, page(script, style, site=False))
    if args.site:
        write_site(args.site, script, style)


if __name__ == "__main__":
    main()
