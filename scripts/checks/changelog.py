"""Checks that the version set in CMakeLists.txt is released with its news:
CHANGELOG.md has an entry for it, that entry is the newest, every entry stands
above the one after it (newest first, by semantic versioning), and every entry
names the commit of main its release was made from, a commit of this history
whose CMakeLists.txt sets that version.

The one entry that may name no commit yet is the newest, in the commit that
first sets its version: a commit cannot hold its own hash, so the release's
commit is named in the commit after it (docs/releasing.md). Where there is no
git history (a source archive, a shallow clone) the commits are not checked,
and it says so.

    python3 scripts/checks/changelog.py [TREE]   (default: this checkout)
    python3 scripts/checks/changelog.py --made-from [TREE]
        prints the line the newest entry still has to get, if any
"""
import os
import re
import subprocess
import sys

ENTRY = re.compile(r"^## \[(\d+)\.(\d+)\.(\d+)\] - \d{4}-\d{2}-\d{2}\s*$")
MADE_FROM = re.compile(r"Made from commit `([0-9a-f]{7,40})` of `main`")
VERSION = re.compile(r"project\(\S+\s+VERSION\s+(\d+)\.(\d+)\.(\d+)")


def version_in(cmake_text):
    match = VERSION.search(cmake_text)
    return tuple(int(n) for n in match.groups()) if match else None


def dotted(version):
    return ".".join(map(str, version))


def project_version(tree):
    with open(os.path.join(tree, "CMakeLists.txt"), encoding="utf-8") as f:
        return version_in(f.read())


def entries(tree):
    """The released versions of CHANGELOG.md in the order they stand, each with the
    commit its text names (None where it names none); an Unreleased section is none."""
    path = os.path.join(tree, "CHANGELOG.md")
    if not os.path.exists(path):
        return None
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = ENTRY.match(line)
            if entry:
                found.append([tuple(int(n) for n in entry.groups()), None])
            elif line.startswith("## "):
                found.append([None, None])  # Unreleased, or any other section: not an entry
            elif found and found[-1][0] and found[-1][1] is None:
                named = MADE_FROM.search(line)
                if named:
                    found[-1][1] = named.group(1)
    return [(version, commit) for version, commit in found if version]


def git(tree, *args):
    """What git printed, or None where it failed or is not installed (a source
    archive unpacked on a machine without git has no history to ask)."""
    try:
        result = subprocess.run(["git", "-C", tree, *args], capture_output=True, text=True)
    except FileNotFoundError:
        return None
    return result.stdout if result.returncode == 0 else None


def has_history(tree):
    """Whether tree is the top of a git checkout with its whole history (a shallow
    clone lacks the older releases' commits)."""
    top = git(tree, "rev-parse", "--show-toplevel")
    if top is None or os.path.realpath(top.strip()) != os.path.realpath(tree):
        return False
    return (git(tree, "rev-parse", "--is-shallow-repository") or "").strip() == "false"


def first_set_here(tree, version):
    """Whether this commit (HEAD) is the one that first sets `version`."""
    parent = git(tree, "show", "HEAD~1:CMakeLists.txt")
    return parent is None or version_in(parent) != version


def commit_problems(tree, listed):
    found = []
    for index, (version, commit) in enumerate(listed):
        name = dotted(version)
        if commit is None:
            if index == 0 and first_set_here(tree, version):
                continue  # the release's own commit: named in the next one
            found.append(f"the entry of {name} names no commit (a line \"Made from commit `<hash>` of `main`\")")
            continue
        if git(tree, "merge-base", "--is-ancestor", commit, "HEAD") is None:
            found.append(f"the entry of {name} names {commit}, which is no commit of this history")
            continue
        text = git(tree, "show", f"{commit}:CMakeLists.txt")
        said = version_in(text) if text is not None else None
        if said != version:
            found.append(f"the entry of {name} names {commit}, whose CMakeLists.txt sets "
                         f"{dotted(said) if said else 'no version'}, not {name}")
    return found


def problems(tree):
    version, listed = project_version(tree), entries(tree)
    if version is None:
        return ["CMakeLists.txt sets no project VERSION"]
    if listed is None:
        return ["there is no CHANGELOG.md"]
    versions = [v for v, _ in listed]
    name = dotted(version)
    found = []
    if version not in versions:
        found.append(f"CHANGELOG.md has no entry for {name}, the version in CMakeLists.txt")
    elif versions[0] != version:
        found.append(f"the newest entry of CHANGELOG.md is {dotted(versions[0])}, not {name}")
    for newer, older in zip(versions, versions[1:]):
        if newer <= older:
            found.append(f"entry {dotted(newer)} does not rise above {dotted(older)}, the one after it")
    if has_history(tree):
        found += commit_problems(tree, listed)
    else:
        print("note: no whole git history here, so the commits the entries name are not checked")
    return found


def main():
    args = sys.argv[1:]
    made_from = "--made-from" in args
    args = [a for a in args if a != "--made-from"]
    tree = args[0] if args else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    if made_from:
        listed = entries(tree) or []
        head = git(tree, "rev-parse", "--short", "HEAD") if has_history(tree) else None
        if listed and listed[0][1] is None and head:
            print(f"CHANGELOG.md: the entry of {dotted(listed[0][0])} names no commit yet; once this commit is "
                  f"on main, write into it: Made from commit `{head.strip()}` of `main`.")
        return 0
    found = problems(tree)
    for problem in found:
        print("FAILED:", problem)
    if not found:
        print("ok: version", dotted(project_version(tree)), "is the newest entry of CHANGELOG.md")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
