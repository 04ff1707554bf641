"""One way to start a real browser for the page's tests and benchmark, the engine
a parameter: Debian's Chromium, headless, or WebKit (WebKitGTK's MiniBrowser
through WebKitWebDriver, the engine of every browser on iPhones and iPads and of
Safari), in the virtual display the test runs in. Each starts with a profile of
its own; Chromium also with nothing of Google's started in the background and
every host name but 127.0.0.1 unresolvable, so the page works as it would offline."""
import functools
import tempfile
import warnings

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

ENGINES = ("chromium", "webkit")
engine = "chromium"  # the engine the tests of this process run in (their --engine)


def start_browser(which=None):
    """Returns the browser and its profile folder (clean it up after quitting)."""
    which = which or engine
    profile = tempfile.TemporaryDirectory()
    if which == "webkit":
        options = WebKitOptions()
        options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
        # --automation: a session of its own, with storage that lasts only as long as it does.
        options.add_argument("--automation")
        with warnings.catch_warnings():  # Debian's Selenium warns of its own WebKitGTK arguments
            warnings.simplefilter("ignore", DeprecationWarning)
            return webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options), profile
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update", "--disable-quic",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", f"--user-data-dir={profile.name}"]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options), profile


def chromium_only(why):
    """Marks a test that only Chromium can make (it says why), skipped in another engine."""
    def mark(test):
        @functools.wraps(test)
        def run(self, *args):
            if engine != "chromium":
                self.skipTest(f"Chromium only: {why}")
            return test(self, *args)
        return run
    return mark
