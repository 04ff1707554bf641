"""scripts/checks/readme_layout.py against stand-in trees, each a README.md and the
files of its folders, a row a tree it must pass or fail; then this checkout,
which must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "checks", "readme_layout.py")

TABLE = ("| folder | what is there |\n| --- | --- |\n"
         "| `core/` | the arithmetic (`core/calculator.h`), the prices (`attribute_cost.cpp`), the hint (`attribute_hint`) |\n"
         "| `web/` | the page (`page.html`) |\n"
         "| `scripts/` | `run.sh`; `checks/` the checks |\n")
FILES = ["core/calculator.h", "core/attribute_cost.cpp", "core/attribute_hint.h", "core/attribute_hint.cpp",
         "core/CMakeLists.txt", "web/page.html", "scripts/run.sh", "scripts/checks/exe.sh"]
# name, README.md, the files, whether the check passes
ROWS = [
    ("every file named", TABLE, FILES, True),
    ("a new file left out", TABLE, FILES + ["web/page.js"], False),
    ("a stem names only the files that have it", TABLE, FILES + ["core/attribute_hint_table.cpp"], False),
    ("a new folder at the top of scripts/ left out", TABLE, FILES + ["scripts/vm/guest-run"], False),
    ("deeper in scripts/ need not be named", TABLE, FILES + ["scripts/checks/format.sh"], True),
    ("a new command at the top of scripts/ left out", TABLE, FILES + ["scripts/test.sh"], False),
    ("named only in another folder's row", TABLE.replace("(`page.html`)", "").replace("`run.sh`", "`run.sh`, `page.html`"),
     FILES, False),
    ("named outside backticks", TABLE.replace("`attribute_cost.cpp`", "attribute_cost.cpp"), FILES, False),
    ("a folder with no row", TABLE.replace("| `web/` | the page (`page.html`) |\n", ""), FILES, False),
    ("ui/ and app/ absent from the tree", TABLE, FILES, True),
]


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class ReadmeLayoutCheck(unittest.TestCase):
    def test_stand_in_trees(self):
        for name, readme, files, passes in ROWS:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
                    f.write(readme)
                for path in files:
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    open(os.path.join(root, path), "w").close()
                result = run_check(root)
                self.assertEqual(result.returncode == 0, passes, f"{name}: {result.stdout}{result.stderr}")

    def test_this_checkout(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
