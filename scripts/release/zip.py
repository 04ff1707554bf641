"""Writes the players' zip, the web page and the folder for a web host beside it
(and that folder zipped), and SHA256SUMS of them all, byte for byte the same for
the same inputs: fixed entry order, times and attributes, Windows line ends in
the texts."""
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
    parser.add_argument("--site", required=True, help="the folder for a web host, shipped beside the zip")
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
    write_zip(os.path.join(args.dist, zip_name), [(f"{name}/{entry}", data) for entry, data in entries], stamp)
    page_name = f"{name}.html"
    shutil.copyfile(args.page, os.path.join(args.dist, page_name))
    # The site as it goes onto a host: a folder, and the same folder zipped.
    site_name = f"{name}-site"
    site_files = sorted(os.listdir(args.site))
    site_dir = os.path.join(args.dist, site_name)
    shutil.rmtree(site_dir, ignore_errors=True)
    os.makedirs(site_dir)
    site_entries = []
    for file in site_files:
        with open(os.path.join(args.site, file), "rb") as f:
            data = f.read()
        with open(os.path.join(site_dir, file), "wb") as f:
            f.write(data)
        site_entries.append((f"{site_name}/{file}", data))
    write_zip(os.path.join(args.dist, f"{site_name}.zip"), site_entries, stamp)

    shipped = [zip_name, page_name, f"{site_name}.zip"] + [f"{site_name}/{file}" for file in site_files]
    with open(os.path.join(args.dist, "SHA256SUMS"), "w", newline="\n") as sums:
        for name in shipped:
            path = os.path.join(args.dist, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            sums.write(f"{digest}  {name}\n")
            print(f"{path}: {os.path.getsize(path)} bytes, sha256 {digest}")


def write_zip(path, entries, stamp):
    with zipfile.ZipFile(path, "w") as archive:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=stamp)
            info.create_system = 0          # MS-DOS attributes, as Windows' own zips have
            info.external_attr = 0x20       # "archive", nothing else
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)

if __name__ == "__main__":
    main()
