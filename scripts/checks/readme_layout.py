"""Checks that README.md's layout table names every file of core/, ui/, app/ and
web/, and everything at the top of scripts/, in its folder's row, so that a new
file cannot go unlisted. A name counts where it stands in backticks in that row,
as it is (`page.js`, `setup/` for a folder) or, for the files that share it, by
its stem (`toolkit_fonts` for toolkit_fonts.h and toolkit_fonts.cpp), alone or
after its folder (`core/calculator.h`). Each folder's CMakeLists.txt, which
builds it, need not be named. Prints what is missing; exits 1 if anything is.

    python3 scripts/checks/readme_layout.py [ROOT]
"""
import os
import re
import sys

FOLDERS = ("core", "ui", "app", "web")
TOP_ONLY = ("scripts",)


def rows(readme):
    """{folder: the text of its row} for the table's rows whose first cell names folders."""
    found = {}
    for line in readme.splitlines():
        cells = line.split("|")
        if len(cells) < 4 or not line.startswith("| `"):
            continue
        for folder in re.findall(r"`([^`/]+)/`", cells[1]):
            found[folder] = "|".join(cells[2:])
    return found


def named(row, folder):
    """The names the row gives in backticks, with the folder's prefix taken off."""
    names = set()
    for quoted in re.findall(r"`([^`]+)`", row):
        names.add(quoted[len(folder) + 1:] if quoted.startswith(folder + "/") else quoted)
    return names


def missing(root):
    readme = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    table = rows(readme)
    unlisted = []
    for folder in FOLDERS + TOP_ONLY:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        names = named(table.get(folder, ""), folder)
        for entry in sorted(os.listdir(path)):
            if entry == "CMakeLists.txt" or entry.startswith("."):
                continue
            if os.path.isdir(os.path.join(path, entry)):
                if folder in TOP_ONLY and entry + "/" not in names:
                    unlisted.append(f"{folder}/{entry}/")
                continue
            stem = entry.split(".")[0]
            if entry not in names and stem not in names:
                unlisted.append(f"{folder}/{entry}")
    return unlisted


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    unlisted = missing(root)
    for name in unlisted:
        print(f"README.md's layout table does not name {name}")
    if unlisted:
        return 1
    print("README.md's layout table names every file of " + ", ".join(f + "/" for f in FOLDERS) +
          " and the top of " + ", ".join(f + "/" for f in TOP_ONLY))
    return 0


if __name__ == "__main__":
    sys.exit(main())
