"""Checks that a release says one version everywhere: the .exe's version
resource (its fixed numbers and its FileVersion and ProductVersion texts), the
.exe's manifest, and the names of what dist/ ships (the zips, the page, the
site's folder, the zip's own folder and CZYTAJ.txt's title).

    python3 scripts/checks/versions.py EXE DIST
"""
import os
import re
import struct
import sys
import zipfile


def resource_versions(exe):
    """(fixed version, FileVersion text, ProductVersion text, manifest version) read from the file's bytes."""
    data = open(exe, "rb").read()
    found = {}
    at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
    if at >= 0:
        ms, ls = struct.unpack_from("<II", data, at + 8)
        found["fixed"] = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    for key in ("FileVersion", "ProductVersion"):
        # The key, its terminator, padding to four bytes, then the value, all UTF-16.
        match = re.search(re.escape(key.encode("utf-16-le")) + rb"\0\0(?:\0\0)?((?:[^\0]\0)+)\0\0", data)
        if match:
            found[key] = match.group(1).decode("utf-16-le")
    match = re.search(rb'<assemblyIdentity type="win32" name="KalkulatorTreningu" version="([0-9.]+)"', data)
    if match:
        found["manifest"] = match.group(1).decode()
    return found


def shipped_versions(dist):
    """The version in each shipped name, name by name."""
    found = {}
    pattern = re.compile(r"^kalkulator-treningu-(.+?)(-win32\.zip|-site\.zip|-site|\.html)$")
    for name in sorted(os.listdir(dist)):
        match = pattern.match(name)
        if match:
            found[name] = match.group(1)
        if name.endswith("-win32.zip"):
            with zipfile.ZipFile(os.path.join(dist, name)) as archive:
                for entry in archive.namelist():
                    folder = entry.split("/")[0]
                    found[f"{name}: folder {folder}/"] = folder.removeprefix("kalkulator-treningu-")
                    if entry.endswith("/CZYTAJ.txt"):
                        title = archive.read(entry).decode("utf-8-sig").splitlines()[0]
                        found[f"{name}: CZYTAJ.txt «{title}»"] = title.removeprefix("Kalkulator treningu ")
    return found


def main():
    exe, dist = sys.argv[1], sys.argv[2]
    resources = resource_versions(exe)
    problems = [f"no {key} version in {exe}" for key in ("fixed", "FileVersion", "ProductVersion", "manifest")
                if key not in resources]
    version = resources.get("FileVersion", "?")
    want = {"fixed": version + ".0", "FileVersion": version, "ProductVersion": version, "manifest": version + ".0"}
    for key, value in resources.items():
        status = "ok" if value == want[key] else "DIFFERENT"
        print(f"{status:9} .exe {key}: {value}")
        if value != want[key]:
            problems.append(f".exe {key} {value}, not {want[key]}")
    names = shipped_versions(dist)
    for kind in ("-win32.zip", ".html", "-site.zip", "-site"):
        if not any(name.endswith(kind) for name in names):
            problems.append(f"nothing in {dist} ends in {kind}")
    for name, value in names.items():
        status = "ok" if value == version else "DIFFERENT"
        print(f"{status:9} {name}: {value}")
        if value != version:
            problems.append(f"{name} says {value}, not {version}")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
