"""One way to start a real browser for the page's tests and benchmark, the engine
a parameter: Debian's Chromium, headless; WebKit (WebKitGTK's MiniBrowser through
WebKitWebDriver, the engine of every browser on iPhones and iPads and of Safari),
in the virtual display the test runs in; or Firefox ESR (Gecko), headless, through
WebDriver BiDi (tests/web/firefox.py). Each starts with a profile of its own;
Chromium also with nothing of Google's started in the background and every host
name but 127.0.0.1 unresolvable, so the page works as it would offline.

Chromium and WebKit stay with Selenium, which drives both with the browsers' own
drivers and reaches Chromium's DevTools for the checks only it can make; Firefox
alone goes through the BiDi driver, which Selenium could reach only through a
geckodriver that neither Debian nor the npm registry ships."""
import functools
import tempfile
import warnings

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

from firefox import FirefoxDriver

ENGINES = ("chromium", "webkit", "firefox")
engine = "chromium"  # the engine the tests of this process run in (their --engine)


def start_browser(which=None):
    """Returns the browser and its profile folder (clean it up after quitting)."""
    which = which or engine
    profile = tempfile.TemporaryDirectory()
    if which == "firefox":
        return FirefoxDriver(), profile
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


def only_in(*engines, why):
    """Marks a test that only these engines can make (it says why), skipped in another."""
    def mark(test):
        @functools.wraps(test)
        def run(self, *args):
            if engine not in engines:
                self.skipTest(f"{' and '.join(e.capitalize() for e in engines)} only: {why}")
            return test(self, *args)
        run.engines = engines  # a set-up can see that the test is skipped here before starting anything
        return run
    return mark


def chromium_only(why):
    """Marks a test that only Chromium can make (it says why), skipped in another engine."""
    return only_in("chromium", why=why)


def emulate(driver, scheme="light", phone=False, width=330, height=440):
    """The colour scheme, a phone's touch screen and the viewport: Chromium's DevTools
    emulate them; Firefox takes the first two as preferences (a new start)."""
    if engine == "firefox":
        driver.emulate(scheme, phone, width, height)
        return
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})


def preload(driver, source):
    """A script of the test's own that runs before the page's own, on every page from now on."""
    if engine == "firefox":
        driver.preload(source)
    else:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})


def console_problems(driver):
    """The console's errors and warnings since last asked (Chromium and Firefox)."""
    if engine == "firefox":
        return driver.console_problems()
    return [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]


def allow_clipboard(driver, origin):
    """Lets the page at `origin` write the clipboard and the test read it (Firefox allows it from its start)."""
    if engine == "chromium":
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


def open_tab(driver, url):
    """Opens a second tab at `url` and makes it the one driven; returns both tabs' handles (first, second)."""
    if engine == "firefox":
        return driver.open_tab(url)
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(url)
    return first, driver.current_window_handle


def use_tab(driver, tab):
    """Drives the tab of this handle from now on."""
    if engine == "firefox":
        driver.use_tab(tab)
    else:
        driver.switch_to.window(tab)
