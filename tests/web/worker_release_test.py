"""The name of the site's cache: a change to any file of the release, the service
worker alone too, is a new name, so that a new worker never takes the copy in use for
its own; the same files, the same name."""
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "web"))
import assemble  # noqa: E402

SITE = None


class WorkerReleaseTest(unittest.TestCase):
    def release_of(self, web, folder):
        """The release the worker written for `folder` from the sources in `web` names."""
        real = assemble.WEB
        assemble.WEB = web
        try:
            assemble.write_worker(folder)
        finally:
            assemble.WEB = real
        with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
            return re.search(r"const CACHE = OWN \+ '([0-9a-f]{16})'", f.read()).group(1)

    def test_every_file_and_the_worker_itself_name_the_release(self):
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "site")
            shutil.copytree(SITE, folder)
            web = os.path.join(work, "web")
            shutil.copytree(assemble.WEB, web)
            first = self.release_of(web, folder)
            self.assertEqual(self.release_of(web, folder), first, "the same files, another name")
            with open(os.path.join(web, "sw.js"), "a", encoding="utf-8") as f:
                f.write("// a change to the worker alone\n")
            worker_changed = self.release_of(web, folder)
            self.assertNotEqual(worker_changed, first)
            with open(os.path.join(folder, "manifest.webmanifest"), "a", encoding="utf-8") as f:
                f.write("\n")
            self.assertNotEqual(self.release_of(web, folder), worker_changed)


if __name__ == "__main__":
    SITE = sys.argv.pop(sys.argv.index("--site") + 1)
    sys.argv.remove("--site")
    unittest.main()
