"""scripts/checks/changelog.py against stand-in trees: a CMakeLists.txt that sets a
version and a CHANGELOG.md with entries, each row a tree it must pass or fail;
stand-in histories, whose entries name the commits their releases were made
from; then this checkout, which must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "checks", "changelog.py")


def entry(version, date="2026-12-14", made_from=None):
    named = f"Made from commit `{made_from}` of `main`.\n\n" if made_from else ""
    return f"## [{version}] - {date}\n\n{named}### Fixed\n\n- Something.\n\n"


HEAD = "# Changelog\n\n## [Unreleased]\n\n"
# name, the project's version, CHANGELOG.md (None: no file), whether the check passes
ROWS = [
    ("the version is the newest entry", "1.1.0", HEAD + entry("1.1.0") + entry("1.0.0"), True),
    ("a first release", "1.0.0", HEAD + entry("1.0.0"), True),
    ("a minor rise after a patch", "1.1.0", entry("1.1.0") + entry("1.0.12") + entry("1.0.2"), True),
    ("a major rise", "2.0.0", entry("2.0.0") + entry("1.10.0") + entry("1.9.3"), True),
    ("the version has no entry", "1.2.0", HEAD + entry("1.1.0") + entry("1.0.0"), False),
    ("no changelog at all", "1.0.0", None, False),
    ("the version's entry is not the newest", "1.0.0", entry("1.1.0") + entry("1.0.0"), False),
    ("the newest entry does not rise above the one before", "1.1.0", entry("1.1.0") + entry("1.1.0"), False),
    ("an entry below one after it", "1.1.0", entry("1.1.0") + entry("1.0.0") + entry("1.0.1"), False),
    ("ten is above nine, not below", "1.10.0", entry("1.10.0") + entry("1.9.0"), True),
    ("nine below ten", "1.9.0", entry("1.9.0") + entry("1.10.0"), False),
    ("an entry without a date is not an entry", "1.1.0", "## [1.1.0]\n\n" + entry("1.0.0"), False),
]


# Histories: each a list of commits, each the version it sets and its CHANGELOG.md,
# in which {1}, {2}, ... stand for the hashes of the first, second, ... commits.
RELEASE_1 = ("1.0.0", HEAD + entry("1.0.0"))
NAMED_1 = ("1.0.0", HEAD + entry("1.0.0", made_from="{1}"))
HISTORIES = [
    ("a release's own commit may not name itself yet", [RELEASE_1], True),
    ("the next commit names it", [RELEASE_1, NAMED_1], True),
    ("the next commit forgets it", [RELEASE_1, ("1.0.0", HEAD + entry("1.0.0") + "\n")], False),
    ("a second release, the first named", [RELEASE_1, NAMED_1,
                                            ("1.1.0", HEAD + entry("1.1.0") + entry("1.0.0", made_from="{2}"))], True),
    ("both named, each by a commit that sets it", [RELEASE_1, NAMED_1,
                                                    ("1.1.0", HEAD + entry("1.1.0") + entry("1.0.0", made_from="{1}")),
                                                    ("1.1.0", HEAD + entry("1.1.0", made_from="{3}")
                                                     + entry("1.0.0", made_from="{1}"))], True),
    ("an entry names a commit that sets another version", [RELEASE_1, NAMED_1,
                                                           ("1.1.0", HEAD + entry("1.1.0", made_from="{2}")
                                                            + entry("1.0.0", made_from="{1}"))], False),
    ("an older entry names no commit", [RELEASE_1, ("1.1.0", HEAD + entry("1.1.0") + entry("1.0.0"))], False),
    ("an entry names a commit of no history here", [RELEASE_1, ("1.0.0", HEAD + entry("1.0.0", made_from="0123abc"))],
     False),
]


def commit_history(tree, commits):
    """Makes tree a git repository with one commit for each (version, changelog);
    returns the hashes."""
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@example.org")

    def git(*args):
        return subprocess.run(["git", "-C", tree, *args], check=True, capture_output=True, text=True, env=env).stdout

    git("init", "-q", "-b", "main")
    hashes = []
    for version, changelog in commits:
        write_tree(tree, version, changelog.format(None, *hashes))
        git("add", "-A")
        git("commit", "-q", "-m", f"sets {version}")
        hashes.append(git("rev-parse", "--short", "HEAD").strip())
    return hashes, git


def write_tree(tree, version, changelog):
    with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
        f.write(f"cmake_minimum_required(VERSION 3.20)\nproject(kalkulator_treningu VERSION {version} "
                "LANGUAGES C CXX)\n")
    if changelog is not None:
        with open(os.path.join(tree, "CHANGELOG.md"), "w") as f:
            f.write(changelog)


def run(tree, *options, env=None):
    return subprocess.run([sys.executable, CHECK, *options, tree], capture_output=True, text=True, env=env)


class ChangelogCheckTest(unittest.TestCase):
    def test_stand_in_trees(self):
        for name, version, changelog, passes in ROWS:
            with self.subTest(name), tempfile.TemporaryDirectory() as tree:
                write_tree(tree, version, changelog)
                result = run(tree)
                self.assertEqual(result.returncode == 0, passes, result.stdout)
                self.assertEqual("FAILED:" in result.stdout, not passes, result.stdout)
                if changelog is not None:
                    self.assertIn("no whole git history", result.stdout)

    def test_stand_in_histories(self):
        for name, commits, passes in HISTORIES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tree:
                commit_history(tree, commits)
                result = run(tree)
                self.assertEqual(result.returncode == 0, passes, result.stdout)
                self.assertEqual("FAILED:" in result.stdout, not passes, result.stdout)

    def test_a_commit_off_this_history(self):
        # The named commit sets the version but stands on another branch, never merged.
        with tempfile.TemporaryDirectory() as tree:
            hashes, git = commit_history(tree, [RELEASE_1])
            git("checkout", "-q", "-b", "elsewhere")
            write_tree(tree, "1.0.0", HEAD + entry("1.0.0") + "\n")
            git("commit", "-q", "-am", "elsewhere")
            stray = git("rev-parse", "--short", "HEAD").strip()
            git("checkout", "-q", "main")
            write_tree(tree, "1.0.0", HEAD + entry("1.0.0", made_from=stray))
            git("commit", "-q", "-am", "names the stray commit")
            result = run(tree)
            self.assertNotEqual(result.returncode, 0, result.stdout)
            self.assertIn("no commit of this history", result.stdout)

    def test_the_release_step_says_what_to_write(self):
        with tempfile.TemporaryDirectory() as tree:
            hashes, _ = commit_history(tree, [RELEASE_1])
            said = subprocess.run([sys.executable, CHECK, "--made-from", tree], capture_output=True, text=True)
            self.assertIn(f"Made from commit `{hashes[0]}` of `main`.", said.stdout)

    def test_without_git_installed(self):
        # A source archive unpacked where git is not installed: the check and the
        # release's step answer as for a tree with no history, even in a checkout.
        with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as tree:
            no_git = dict(os.environ, PATH=empty)
            write_tree(tree, "1.0.0", HEAD + entry("1.0.0"))
            for checked in (tree, ROOT):
                with self.subTest(checked):
                    result = run(checked, env=no_git)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertIn("no whole git history", result.stdout)
                    said = run(checked, "--made-from", env=no_git)
                    self.assertEqual((said.returncode, said.stdout), (0, ""), said.stderr)

    def test_this_checkout(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
