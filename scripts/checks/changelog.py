"""Checks that the version set in CMakeLists.txt is released with its news:
CHANGELOG.md has an entry for it, that entry is the newest, and every entry
stands above the one after it (newest first, by semantic versioning).

    python3 scripts/checks/changelog.py [TREE]   (default: this checkout)
"""
import os
import re
import sys

ENTRY = re.compile(r"^## \[(\d+)\.(\d+)\.(\d+)\] - \d{4}-\d{2}-\d{2}\s*$")


def project_version(tree):
    with open(os.path.join(tree, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\S+\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", f.read())
    return tuple(int(n) for n in match.groups()) if match else None


def entries(tree):
    """The released versions of CHANGELOG.md, in the order they stand (an Unreleased section is none)."""
    path = os.path.join(tree, "CHANGELOG.md")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return [tuple(int(n) for n in m.groups()) for m in map(ENTRY.match, f) if m]


def problems(tree):
    version, listed = project_version(tree), entries(tree)
    if version is None:
        return ["CMakeLists.txt sets no project VERSION"]
    if listed is None:
        return ["there is no CHANGELOG.md"]
    name = ".".join(map(str, version))
    found = []
    if version not in listed:
        found.append(f"CHANGELOG.md has no entry for {name}, the version in CMakeLists.txt")
    elif listed[0] != version:
        found.append(f"the newest entry of CHANGELOG.md is {'.'.join(map(str, listed[0]))}, not {name}")
    for newer, older in zip(listed, listed[1:]):
        if newer <= older:
            found.append(f"entry {'.'.join(map(str, newer))} does not rise above {'.'.join(map(str, older))}, "
                         "the one after it")
    return found


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    found = problems(tree)
    for problem in found:
        print("FAILED:", problem)
    if not found:
        print("ok: version", ".".join(map(str, project_version(tree))), "is the newest entry of CHANGELOG.md")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
