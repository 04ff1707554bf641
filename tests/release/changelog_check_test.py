"""scripts/checks/changelog.py against stand-in trees: a CMakeLists.txt that sets a
version and a CHANGELOG.md with entries, each row a tree it must pass or fail;
then this checkout, which must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "checks", "changelog.py")


def entry(version, date="2026-12-14"):
    return f"## [{version}] - {date}\n\n### Fixed\n\n- Something.\n\n"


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


def run(tree):
    return subprocess.run([sys.executable, CHECK, tree], capture_output=True, text=True)


class ChangelogCheckTest(unittest.TestCase):
    def test_stand_in_trees(self):
        for name, version, changelog, passes in ROWS:
            with self.subTest(name), tempfile.TemporaryDirectory() as tree:
                with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
                    f.write(f"cmake_minimum_required(VERSION 3.20)\nproject(kalkulator_treningu VERSION {version} "
                            "LANGUAGES C CXX)\n")
                if changelog is not None:
                    with open(os.path.join(tree, "CHANGELOG.md"), "w") as f:
                        f.write(changelog)
                result = run(tree)
                self.assertEqual(result.returncode == 0, passes, result.stdout)
                self.assertEqual("FAILED:" in result.stdout, not passes, result.stdout)

    def test_this_checkout(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
