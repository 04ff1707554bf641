"""Puts the page together: web/page.html with the style, the module (its code
and its binary, base64) and the page's script inline, and a Content-Security-
Policy that allows exactly these and nothing from anywhere else."""
import argparse
import base64
import hashlib
import os

WEB = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "web")


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    def read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    style = read(os.path.join(WEB, "page.css"))
    with open(args.wasm, "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    script = (read(args.core).strip() + "\nconst KALK_WASM = '" + wasm + "';\n" + read(os.path.join(WEB, "page.js")))
    # 'wasm-unsafe-eval' lets the page compile its own module and nothing else;
    # no request of any kind (connect, image, font, frame) is allowed.
    csp = (f"default-src 'none'; script-src {source_hash(script)} 'wasm-unsafe-eval'; "
           f"style-src {source_hash(style)}; base-uri 'none'; form-action 'none'")
    page = read(os.path.join(WEB, "page.html"))
    for name, value in (("@CSP@", csp), ("@STYLE@", style), ("@SCRIPT@", script)):
        page = page.replace(name, value)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
