"""scripts/checks/page_size.py, which the page's build runs, against stand-in pages
at its budget and one byte over, and against the page the build made."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "checks", "page_size.py")
PAGE = None  # the built page, from --page


def check(page):
    return subprocess.run([sys.executable, CHECK, page], capture_output=True, text=True)


class PageSizeTest(unittest.TestCase):
    def test_stand_in_pages(self):
        # 64 KiB as a person counts it, not as the check does.
        for name, size, passes in [("at the budget", 65536, True), ("one byte over", 65537, False),
                                   ("empty", 0, True)]:
            with self.subTest(name), tempfile.NamedTemporaryFile(suffix=".html") as page:
                page.write(b"x" * size)
                page.flush()
                result = check(page.name)
                self.assertEqual(result.returncode == 0, passes, result.stdout)

    def test_the_built_page(self):
        result = check(PAGE)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    PAGE = sys.argv[sys.argv.index("--page") + 1]
    del sys.argv[1:]
    unittest.main()
