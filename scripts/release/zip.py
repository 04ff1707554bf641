"""Writes the players' zip, the web page beside it and SHA256SUMS of both, byte
for byte the same for the same inputs: fixed entry order, times and attributes,
Windows line ends in the texts."""
import argparse
import hashlib
import os
import shutil
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def windows_text(path, **values):
    """UTF-8 with a byte-order mark and CRLF, so that Notepad on Windows 7 shows the Polish letters."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace("{" + key + "}", value)
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--time", type=int, required=True, help="seconds since 1970 for every entry")
    parser.add_argument("--dist", required=True)
    parser.add_argument("--page", required=True, help="the web page, shipped beside the zip")
    args = parser.parse_args()

    name = f"kalkulator-treningu-{args.version}"
    with open(args.exe, "rb") as f:
        exe = f.read()
    entries = [
        ("kalkulator.exe", exe),
        ("CZYTAJ.txt", windows_text(os.path.join(ROOT, "docs", "CZYTAJ.txt"), version=args.version)),
        ("LICENSE.txt", windows_text(os.path.join(ROOT, "LICENSE"))),
    ]
    # Zip times are local times with a two-second step and no zone: the commit's UTC time, from 1980 on.
    stamp = time.gmtime(max(args.time, 315532800))[:6]

    os.makedirs(args.dist, exist_ok=True)
    zip_name = f"{name}-win32.zip"
    zip_path = os.path.join(args.dist, zip_name)
    with zipfile.ZipFile(zip_path, "w") as archive:
        for entry, data in entries:
            info = zipfile.ZipInfo(f"{name}/{entry}", date_time=stamp)
            info.create_system = 0          # MS-DOS attributes, as Windows' own zips have
            info.external_attr = 0x20       # "archive", nothing else
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    page_name = f"{name}.html"
    shutil.copyfile(args.page, os.path.join(args.dist, page_name))
    with open(os.path.join(args.dist, "SHA256SUMS"), "w", newline="\n") as sums:
        for shipped in (zip_name, page_name):
            path = os.path.join(args.dist, shipped)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            sums.write(f"{digest}  {shipped}\n")
            print(f"{path}: {os.path.getsize(path)} bytes, sha256 {digest}")


if __name__ == "__main__":
    main()
