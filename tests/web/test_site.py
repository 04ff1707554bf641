"""The site for a web host, in a real browser (Debian's headless Chromium or
WebKit through Selenium, or Firefox through WebDriver BiDi), served by a static host on 127.0.0.1 under a sub-path
that the test starts and stops: installable, offline once visited, a new release
taking over, what was typed kept, and accessible and legible in both colour
schemes. Every test runs in each engine but where it says what only some can do."""
import argparse
import base64
import datetime
import io
import random
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from urllib.parse import quote

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "web"))
from assemble import write_worker  # noqa: E402
import browser  # noqa: E402
from browser import chromium_only, only_in, start_browser  # noqa: E402
from site_host import SiteHost  # noqa: E402
from test_module import NAMES, hex16, unhex16  # noqa: E402

SITE = None
NATIVE_TOOL = None
AXE = os.path.join(HERE, "node_modules", "axe-core", "axe.min.js")
SLOWDOWN = float(os.environ.get("KALK_SLOWDOWN", "1"))
FIELDS = ["level"] + [f"a{i}" for i in range(9)]
STARTING = ["1"] + ["0"] * 9 + ["", ""]
# Sheets to carry in a link: the ten texts as a player may have them, odd ones too.
SHEETS = [
    ["12"] + ["10"] * 9,
    ["-3", "-200", "$1F", "%101", "  7", "1.9", "abc", "", "4294967297", "+%11"],
    ["ą5", "５", "\u00a05", "😀5", "\ud800", "5\udfff", "a,b", "#1", "%zz", "<b>1</b>"],
    ["\t7", "1\u00002", " ", "-", "Spostrzegawczość", "$ff", "-$10", "%2", "99", "300"],
]
# A text as UTF-16 in hex, read from the page, so that no code unit is lost on the way.
TOHEX = """
    const tohex = t => Array.from({ length: t.length }, (_, i) => t.charCodeAt(i))
                         .map(c => (c & 255).toString(16).padStart(2, '0') + (c >> 8).toString(16).padStart(2, '0')).join('');"""
# The field texts, the results and the hints.
READ_FIELDS_HEX = TOHEX + """
    return ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'total', 'sum',
            'h0', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'h7', 'h8']
      .map(id => { const e = document.getElementById(id); return tohex(e.value !== undefined ? e.value : e.textContent); });"""
# Every kept sheet (one key a sheet), in the list's order, its thirteen texts as UTF-16 in hex;
# a sheet whose last change is its removal is stored, but not kept.
KEPT_HEX = TOHEX + """
    const last = s => [s.name, s.results, s.gone].concat(s.fields)
      .reduce((a, b) => b[1] > a[1] || b[1] === a[1] && b[2] >= a[2] ? b : a);
    return Object.keys(localStorage).filter(k => k.startsWith('kalkulator-treningu-karta-'))
      .map(k => JSON.parse(localStorage.getItem(k))).filter(s => !(s.gone && last(s) === s.gone && s.gone[0]))
      .sort((a, b) => a.made - b.made || (a.id < b.id ? -1 : 1))
      .map(s => [s.name[0]].concat(s.fields.map(f => f[0]), s.results[0]).map(tohex));"""
BACKUP_FORMAT = "kalkulator-treningu-karty"


def link_text(text):
    return quote(text.encode("utf-8", "surrogatepass"), safe="-._~$")


def sheet_fragment(texts, name=""):
    """A sheet's link as the page documents it: letters, digits and - . _ ~ $ as they
    are, every other character as its UTF-8 bytes percent-encoded (a lone surrogate
    as its three bytes), the ten texts joined by commas, and a named sheet's name in a
    part of its own, imie=, the link ended by ,koniec where it would end in punctuation."""
    fragment = "#karta=" + ",".join(link_text(t) for t in texts) + (",imie=" + link_text(name) if name else "")
    return fragment if re.search("[A-Za-z0-9]$", fragment) else fragment + ",koniec"


def backup_file(sheets, version=1):
    """A backup file as the page documents it: UTF-8 JSON, the format's name and version, the sheets
    (a lone surrogate, which UTF-8 cannot carry, as JSON's escape)."""
    text = json.dumps({"format": BACKUP_FORMAT, "version": version,
                       "sheets": [{"name": s[0], "fields": s[1:11], "results": s[11:13]} for s in sheets]},
                      ensure_ascii=False)
    return re.sub("[\ud800-\udfff]", lambda m: f"\\u{ord(m.group()):04x}", text).encode("utf-8")


def random_sheets(count, seed, odd=True):
    """Sheets with names, texts and results players may have; with odd ones, lone surrogates too."""
    pick = random.Random(seed)
    units = list("0123456789-+$%., ąęłńóśźż５\t\"'<>#&=") + ["😀", "\u00a0"] + (["\ud800", "\udfff"] if odd else [])
    def text(longest):
        # Two lone surrogates that meet are one character, as in the page's UTF-16.
        units16 = "".join(pick.choice(units) for _ in range(pick.randint(0, longest))).encode("utf-16-le", "surrogatepass")
        return units16.decode("utf-16-le", "surrogatepass")
    return [[text(12) if pick.random() < 0.8 else ""] + [text(5) for _ in range(10)] + [text(6), text(6)]
            for _ in range(count)]


def native_answers(texts):
    """The native core's two results and nine hints for the ten texts."""
    lines = ",".join(hex16(n) for n in NAMES) + "\n" + ",".join(hex16(t) for t in texts) + "\n"
    out = subprocess.run([NATIVE_TOOL], input=lines, capture_output=True, text=True, check=True).stdout
    return [unhex16(h) for h in out.strip().split(",")]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def own_browser(test):
    """Marks a test that changes its browser for good (a script before every page, an
    emulated screen or scheme): it gets a browser of its own, the others share one."""
    test.own_browser = True
    return test


class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Shared by the tests that leave it as they found it. Each test's host listens on a
        # port of its own, a new origin: no test sees another's storage, worker or files.
        cls.shared_browser, cls.shared_profile = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.shared_browser.quit()
        cls.shared_profile.cleanup()

    def setUp(self):
        test = getattr(self, self._testMethodName)
        if browser.engine not in getattr(test, "engines", browser.ENGINES):
            return  # skipped here: nothing to start
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.folder = os.path.join(work.name, "site")
        shutil.copytree(SITE, self.folder)
        self.host = SiteHost(self.folder).start()
        self.addCleanup(self.host.stop)
        if getattr(test, "own_browser", False):
            self.browser, profile = start_browser()
            self.addCleanup(profile.cleanup)
            self.addCleanup(self.browser.quit)
        else:
            self.browser = self.shared_browser
        if browser.engine != "webkit":  # the console is read through DevTools, or BiDi
            browser.console_problems(self.browser)

    def tearDown(self):
        # The shared browser leaves the site while its host still serves it: what the page
        # or its worker still asks for then is answered, and says nothing to the next test.
        if getattr(self, "browser", None) is self.shared_browser:
            self.browser.get("about:blank")

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def wait_for(self, condition, what, seconds=15):
        WebDriverWait(self.browser, seconds * SLOWDOWN, poll_frequency=0.05).until(lambda _: condition(), what)

    def visit(self):
        self.browser.get(self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")

    def open_link(self, fragment, ready=True):
        """Opens the site at a link in a fresh load, as a player following it does."""
        self.browser.get("about:blank")
        self.browser.get(self.host.url + fragment)
        if ready:
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")

    def page_texts_hex(self):
        return [unhex16(h) for h in self.js(READ_FIELDS_HEX)]

    def kept(self):
        """Every sheet the device keeps, in the list's order: its name, ten texts and two results."""
        return [[unhex16(h) for h in sheet] for sheet in self.js(KEPT_HEX)]

    def shown(self):
        """The shown sheet as kept sheets read: its name, the ten texts and the two results."""
        return [self.js("return document.getElementById('sheet-name').value")] + self.texts()

    def choices(self):
        return self.js("return [...document.getElementById('sheet-choice').options].map(o => o.textContent)")

    def choose(self, index):
        """Picks a sheet from "Karta" by its place in the list."""
        self.js("const c = document.getElementById('sheet-choice'); c.selectedIndex = arguments[0];"
                "c.dispatchEvent(new Event('change', { bubbles: true }))", index)

    def give_file(self, data, name="karty.json"):
        """A file picked for "Wczytaj karty z pliku", as the system's picker hands it over."""
        self.js("""const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
                   const files = new DataTransfer();
                   files.items.add(new File([bytes], arguments[1], { type: 'application/json' }));
                   const input = document.getElementById('backup-file');
                   input.files = files.files;
                   input.dispatchEvent(new Event('change', { bubbles: true }));""",
                base64.b64encode(data).decode(), name)

    def watch_saving(self):
        """What "Zapisz karty do pliku" hands the browser to save: the file's name and its bytes."""
        self.js("""window.saved = null;
                   const make = URL.createObjectURL;
                   URL.createObjectURL = blob => { window.savedBlob = blob; return make.call(URL, blob); };
                   HTMLAnchorElement.prototype.click = function () {
                     const name = this.download;
                     window.savedBlob.arrayBuffer().then(b => {
                       window.saved = [name, btoa(String.fromCharCode(...new Uint8Array(b)))]; });
                   };""")

    def saved(self):
        self.wait_for(lambda: self.js("return window.saved") is not None, "the file handed over")
        name, data = self.js("return window.saved")
        return name, base64.b64decode(data)

    def own_sheet_kept(self):
        """The player's own sheet, typed, pressed and kept on the device: its twelve texts."""
        self.visit()
        self.type_into("a0", "5")
        self.press()
        self.wait_for(lambda: self.results() == ["76", "5 / 0"], "the own sheet's press")
        return self.texts()

    def status(self):
        return self.js("return document.getElementById('sheet-status').textContent")

    def texts(self):
        return self.js("return ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'total', 'sum']"
                       ".map(id => document.getElementById(id).value)")

    def results(self):
        return self.js("return [document.getElementById('total').value, document.getElementById('sum').value]")

    def type_into(self, name, text):
        self.browser.find_element(By.ID, name).click()
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
        ActionChains(self.browser).send_keys(text if text else Keys.BACKSPACE).perform()
        self.assertEqual(self.js("return document.getElementById(arguments[0]).value", name), text)

    def press(self):
        self.browser.find_element(By.ID, "press").click()

    def new_cache(self, folder=None, url=None):
        """The name of the cache that the worker of a site's folder fills: the calculator's
        name, the worker's scope (the site's address) and the release."""
        with open(os.path.join(folder or self.folder, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        release = re.search(r"const CACHE = OWN \+ '([0-9a-f]{16})'", worker).group(1)
        return f"kalkulator-treningu {url or self.host.url} {release}"

    def publish_new_release(self, folder=None):
        """A changed release on the host: the page marked as release 2, and its new worker."""
        folder = folder or self.folder
        index = os.path.join(folder, "index.html")
        with open(index, encoding="utf-8") as f:
            page = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(page.replace("<main>", "<main data-release=\"2\">"))
        write_worker(folder)

    def stored_caches(self):
        return self.browser.execute_async_script("caches.keys().then(arguments[0])")

    def stored_files(self, cache=None):
        """The addresses a cache holds (the new release's by default), none where there is no such cache."""
        return self.browser.execute_async_script(
            "const done = arguments[1];"
            "caches.has(arguments[0]).then(has => has ? caches.open(arguments[0]).then(c => c.keys()) : [])"
            ".then(keys => done(keys.map(k => k.url)))", cache or self.new_cache())

    def site_files(self):
        """How many addresses the worker stores: every file of the site's folder but the
        worker itself, and the folder's own address."""
        return len([name for name in os.listdir(self.folder) if name != "sw.js"]) + 1

    def wait_until_offline_ready(self, cache=None):
        """The worker controls the page and its cache holds every file of the site."""
        self.wait_for(lambda: self.js("return !!navigator.serviceWorker.controller"), "the worker controls the page")
        self.wait_for(lambda: len(self.stored_files(cache)) == self.site_files(), "the site's files stored")

    def assert_console_clean(self):
        if browser.engine != "webkit":  # the console is read through DevTools, or BiDi
            self.assertEqual(browser.console_problems(self.browser), [])

    @chromium_only("the installability verdict and the parsed manifest are DevTools calls")
    def test_chromium_finds_it_installable_with_the_manifest_as_written(self):
        self.visit()
        self.wait_for(lambda: self.js("return !!navigator.serviceWorker.controller"), "the worker controls the page")
        self.assertEqual(self.browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])
        manifest = self.browser.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["url"], self.host.url + "manifest.webmanifest")
        self.assertEqual(manifest.get("errors"), [])
        # Relative start and scope: the app is the sub-path's own, wherever the folder is put.
        parsed = manifest["manifest"]
        self.assertEqual([parsed["startUrl"], parsed["scope"], parsed["display"], parsed["name"]],
                         [self.host.url, self.host.url, "kStandalone", "Kalkulator treningu"])
        self.assertEqual(self.browser.execute_cdp_cmd("Page.getAppId", {})["appId"], self.host.url)
        # Every request stayed on the site: the page, the manifest, the icons, the worker.
        self.assertTrue(all(path.startswith("/gracze/kalkulator/") for path in self.host.requests), self.host.requests)
        self.assert_console_clean()

    def test_offline_once_visited_and_a_new_release_takes_over(self):
        self.visit()
        self.wait_until_offline_ready()
        [first_cache] = self.stored_caches()
        self.host.stop()
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "offline: module ready")
        self.type_into("level", "12")
        for i, text in enumerate(["99", "256", "-1", "$1F", "%101", "  7", "1.9", "abc", ""]):
            self.type_into(f"a{i}", text)
        self.press()
        self.wait_for(lambda: self.results() == ["3450763358", "398 / 18"], "offline: a press")

        # A changed release on the host: the next visit still opens the stored one and
        # finds the new worker, which stores the new files and deletes the old cache.
        self.publish_new_release()
        self.host.start()
        self.browser.refresh()
        self.wait_for(lambda: self.new_cache() in self.stored_caches() and self.browser.execute_async_script(
            "navigator.serviceWorker.getRegistration().then(r => arguments[0](!r.installing && !r.waiting &&"
            " r.active.state === 'activated'))"), "the new release's worker stored it and took over")
        self.assertEqual(self.stored_caches(), [self.new_cache()], "the old release's cache kept")
        self.host.stop()
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.querySelector('main').dataset.release") == "2",
                      "the later visit opens the new release, offline")
        self.assert_console_clean()

    def test_what_was_typed_and_the_last_results_come_back(self):
        self.visit()
        self.assertEqual(self.texts(), STARTING, "a new player starts from the window's starting texts")
        odd = ["12", "99", "ą5", "-1", "  $1F", "%101", "1.9", "", "５", "4294967297"]
        for name, text in zip(FIELDS, odd):
            self.type_into(name, text)
        self.press()
        self.wait_for(lambda: self.results() == ["3450763237", "136 / 18"], "a press")
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual(self.texts(), odd + ["3450763237", "136 / 18"])
        # Typed after the press: kept, and not calculated.
        self.type_into("a0", "98")
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual(self.texts(), ["12", "98"] + odd[2:] + ["3450763237", "136 / 18"])
        self.press()
        self.wait_for(lambda: self.results() == ["2875638413", "135 / 18"], "a press after the reloads")

    def test_a_link_opens_its_sheet_with_the_results_of_a_press(self):
        self.visit()
        for sheet in SHEETS:
            self.open_link(sheet_fragment(sheet))
            self.wait_for(lambda: self.results() != ["", ""], "the link's results")
            shown = self.page_texts_hex()
            self.assertEqual(shown[:10], sheet, "the link's texts in the fields")
            self.assertEqual(shown[10:], native_answers(sheet), [t[:12] for t in sheet])
            self.assertEqual(self.kept()[-1], [""] + shown[:12], "the link's sheet as kept")
        self.assertEqual(len(self.kept()), 1 + len(SHEETS), "a link replaced a kept sheet")
        # Markup in a link is text in a field: nothing of it runs or enters the page.
        self.assertEqual(self.js("return document.querySelectorAll('b').length"), 0)
        self.assert_console_clean()

    def test_a_link_adds_its_sheet_and_the_same_link_again_shows_that_sheet(self):
        own = [""] + self.own_sheet_kept()
        linked = ["20"] + ["30"] * 9
        name = "Jaskier, bard (2.)"
        self.open_link(sheet_fragment(linked, name))
        self.wait_for(lambda: self.results() != ["", ""], "the link's results")
        mine = [name] + linked + self.results()
        self.assertEqual(self.shown(), mine)
        self.assertEqual(self.kept(), [own, mine], "the link's sheet is not added beside the own one")
        self.wait_for(lambda: "dodana do listy kart" in self.status(), "the link's sheet said")
        self.assertEqual(self.choices(), ["Bez imienia (poziom 1: 5, 0, 0)", name + " (poziom 20)"])
        self.assertEqual(self.js("return location.hash"), "", "the link stayed in the address")
        # The plain address opens the sheet shown last; the same link again shows the sheet it added.
        self.browser.get("about:blank")
        self.visit()
        self.assertEqual(self.shown(), mine)
        self.open_link(sheet_fragment(linked, name))
        self.wait_for(lambda: "już jest na liście" in self.status(), "the same link said")
        self.assertEqual([self.shown(), self.kept()], [mine, [own, mine]])
        # The other sheet, picked from the list, is as it was kept.
        self.choose(0)
        self.assertEqual(self.shown(), own)
        # Changed, the link's sheet is no longer the link's: the link adds it again.
        self.choose(1)
        self.type_into("a1", "31")
        self.open_link(sheet_fragment(linked, name))
        self.wait_for(lambda: len(self.kept()) == 3, "the link's sheet added again")
        self.assertEqual(self.kept()[1], mine[:3] + ["31"] + mine[4:])
        self.assertEqual(self.kept()[2], mine)
        self.assert_console_clean()

    def test_bad_links_change_nothing_and_run_nothing(self):
        own = [""] + self.own_sheet_kept()
        bad = {
            "too few texts": "#karta=1,2,3",
            "too many texts": "#karta=" + ",".join(["1"] * 11),
            "a broken escape": "#karta=%zz" + ",1" * 9,
            "an escape cut short": "#karta=1%4" + ",1" * 9,
            "bytes that are no character": "#karta=%FF%FE" + ",1" * 9,
            "an overlong form": "#karta=%C0%AF" + ",1" * 9,
            "a character cut short": "#karta=%C5" + ",1" * 9,
            "a broken name": "#karta=1" + ",1" * 9 + ",imie=%C5",
            "a very long fragment": "#karta=" + ",".join(["9" * 7000] * 10),
        }
        for what, fragment in bad.items():
            self.open_link(fragment)
            self.assertEqual(self.shown(), own, what)
            self.assertEqual(self.kept(), [own], what)
            self.wait_for(lambda: "nie niesie poprawnej karty" in self.status(), what)
        # A fragment of another kind is not a sheet at all, and is passed over in silence.
        self.open_link("#ustawienia")
        self.assertEqual([self.shown(), self.status()], [own, ""])
        # Markup and script-like texts arrive as texts and run nothing.
        script_like = ["<img src=x onerror=window.ran=1>", "javascript:window.ran=1", "</script><b>",
                       "\"'><svg onload=window.ran=1>"] + ["1"] * 6
        self.open_link(sheet_fragment(script_like, "<img src=x onerror=window.ran=1>"))
        self.wait_for(lambda: self.results() != ["", ""], "the link's results")
        self.assertEqual(self.page_texts_hex()[:10], script_like)
        self.js("document.getElementById('party-toggle').click()")  # the names in the party table too
        self.assertEqual(self.js("return [window.ran, document.querySelectorAll('img, svg, b').length]"), [None, 0])
        self.assertEqual(self.kept()[0], own)
        self.assert_console_clean()

    def test_a_link_opens_offline_once_the_site_was_visited(self):
        self.visit()
        self.wait_until_offline_ready()
        self.host.stop()
        sheet = SHEETS[1]
        self.open_link(sheet_fragment(sheet))
        self.wait_for(lambda: self.results() != ["", ""], "offline: the link's results")
        self.assertEqual(self.page_texts_hex()[:12], sheet + native_answers(sheet)[:2])

    def set_fields(self, texts):
        """Puts the ten texts into the fields as they are, whatever their code units."""
        self.js("""const hex = arguments[0];
                   const unhex = h => String.fromCharCode(...(h.match(/..../g) || []).map(u => parseInt(u.slice(2) + u.slice(0, 2), 16)));
                   ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8'].forEach((id, i) => {
                     document.getElementById(id).value = unhex(hex[i]); });""", [hex16(t) for t in texts])

    def shared_link(self):
        """What Udostępnij hands a share sheet: a stand-in one, put in by the test in every engine."""
        self.js("window.sharedWith = null;"
                "navigator.share = data => { window.sharedWith = data.url; return Promise.resolve(); };")
        self.browser.find_element(By.ID, "share").click()
        self.wait_for(lambda: self.js("return window.sharedWith") is not None, "the link handed to the share sheet")
        return self.js("return window.sharedWith")

    def test_udostepnij_druzyne_carries_six_named_sheets_to_a_new_profile(self):
        names = ["Geralt z Rivii", "Żaneta Łęcka", "Ala, ma kota!", "Zbój.", "koniec", "x_"]
        texts = [["12"] + ["10"] * 9, ["5.", "", "-7", "$1F", "ą", "(2)", "3?", "x", "%101", "5~"],
                 ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"], ["ąęł", "0", "0", "0", "0", "0", "0", "0", "0", "#1"],
                 ["99", "a,b", "=", "&", "+5", "0", "0", "0", "0", "0"], ["3"] * 10]
        self.visit()
        self.give_file(backup_file([[name] + sheet + ["", ""] for name, sheet in zip(names, texts)]))
        self.wait_for(lambda: len(self.choices()) == 7, "the file read")
        self.choose(0)
        self.browser.find_element(By.ID, "remove-sheet").click()  # the starting sheet: six are left
        self.wait_for(lambda: len(self.choices()) == 6, "the starting sheet removed")
        self.browser.find_element(By.ID, "party-toggle").click()
        self.js("window.sharedWith = null;"
                "navigator.share = data => { window.sharedWith = data.url; return Promise.resolve(); };")
        # From the keyboard: WebKit's click at the foot of the view may land beside the button.
        self.js("document.getElementById('share-party').focus()")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return window.sharedWith") is not None, "the party's link handed on")
        link = self.js("return window.sharedWith")
        self.assertLessEqual(len(link), 2000)
        # The same link as a QR code, read back from the screen; past 300 characters the phone comes closer.
        self.assertEqual(self.qr_dialog("show-party-qr"), [link, "Kod QR drużyny", link, len(link) > 300])
        # Another device: a browser with a profile of its own.
        other, profile = start_browser()
        self.addCleanup(profile.cleanup)
        self.addCleanup(other.quit)
        mine = self.browser
        self.browser = other
        try:
            self.open_link(link[len(self.host.url):])
            self.wait_for(lambda: self.js("return !document.getElementById('party').hidden"), "the party shown")
            # A first visit at a link makes no starting sheet: the party's six are the list.
            self.assertEqual([sheet[:11] for sheet in self.kept()], [[n] + t for n, t in zip(names, texts)])
            self.wait_for(lambda: self.status().startswith("Dodano z linku drużyny 6 kart."), "the sheets counted")
            self.assertEqual(self.js("return document.getElementById('party-rows').rows.length"), 6)
            # Each sheet keeps the results a press would, as a sheet's link does; the shown one shows them.
            self.wait_for(lambda: all(sheet[11] for sheet in self.kept()), "the results kept")
            self.assertEqual([sheet[11] for sheet in self.kept()], [native_answers(t)[0] for t in texts])
            self.assertEqual(self.results(), native_answers(texts[0])[:2])
        finally:
            self.browser = mine

    def printed(self, name):
        """The page as Chromium prints it to PDF at the page's own paper size: its pages' sizes
        in points (poppler's pdfinfo) and its text (pdftotext), written out to `name` too."""
        pdf = base64.b64decode(self.browser.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})["data"])
        path = os.path.join(tempfile.mkdtemp(), name)
        self.addCleanup(shutil.rmtree, os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(pdf)
        info = subprocess.run(["pdfinfo", "-f", "1", "-l", "99", path], capture_output=True, text=True, check=True).stdout
        sizes = {tuple(round(float(v)) for v in m) for m in re.findall(r"size:\s+([\d.]+) x ([\d.]+) pts", info)}
        text = subprocess.run(["pdftotext", "-raw", path, "-"], capture_output=True, text=True, check=True).stdout
        return sizes, text

    @chromium_only("printing to PDF is asked through DevTools")
    def test_printing_gives_the_party_on_landscape_a4_or_the_shown_sheet_plain(self):
        names = ["Geralt z Rivii, wiedźmin ze Szkoły Wilka", "Żaneta Łęcka", "Ala", "Zbój", "Borys", "Ciri"]
        sheets = [[name, str(10 + i), "15", "8", "20", "10", "5", "30", "12", "10", "14", "", ""]
                  for i, name in enumerate(names)]
        self.visit()
        self.give_file(backup_file(sheets))
        self.wait_for(lambda: len(self.choices()) == 7, "the file read")
        self.browser.find_element(By.ID, "party-toggle").click()
        self.wait_for(lambda: "…" not in self.js("return document.getElementById('party-rows').textContent"),
                      "the party's results")
        cells = self.js("return [...document.querySelectorAll('#party tr')].map(r => [...r.cells].map(c => c.textContent))")
        sizes, text = self.printed("druzyna.pdf")
        self.assertEqual(sizes, {(842, 595)}, "not A4 landscape")
        squeezed = re.sub(r"\s+", "", text)
        for row in cells:  # every header and cell, whole (a header wrapped over lines is read without its breaks)
            for cell in row:
                self.assertIn(re.sub(r"\s+", "", cell), squeezed, f"{cell!r} not printed")
        for absent in ("OBLICZ", "Udostępnij", "Dodano", "Wczytano", "Karta", "Podaj swój poziom"):
            self.assertNotIn(absent, text)
        # The party closed: the shown sheet, plain, with its results, on portrait A4.
        self.browser.find_element(By.ID, "party-toggle").click()
        self.choose(1)
        self.press()
        self.wait_for(lambda: self.results() != ["", ""], "a press")
        total, total_sum = self.results()
        sizes, text = self.printed("karta.pdf")
        self.assertEqual(sizes, {(595, 842)}, "not A4 portrait")
        for seen in ("Podaj swój poziom:", "Siła", "Wiedza", names[0], total, total_sum):
            self.assertIn(seen, text)
        for absent in ("OBLICZ", "Drużyna", "Udostępnij", "Nowa karta"):
            self.assertNotIn(absent, text)

    def test_texts_put_in_without_an_input_event_are_calculated_and_kept_at_a_press(self):
        # As a browser's autofill puts texts in: no input event. OBLICZ, pressed twice, answers
        # at once each time with the results of what the fields show, and keeps those texts.
        self.visit()
        self.js("document.getElementById('level').value = '12'; document.getElementById('a3').value = '40';")
        texts = ["12", "0", "0", "0", "40", "0", "0", "0", "0", "0"]
        expected = native_answers(texts)[:2]
        for _ in range(2):
            self.js("document.getElementById('total').value = ''")
            self.press()
            self.wait_for(lambda: self.results() == expected, "the press answered")
        self.assertEqual(self.kept(), [[""] + texts + expected])

    def test_wklej_linki_adds_every_sheet_of_a_chat_s_messages_and_counts_them(self):
        with open(os.path.join(HERE, "node", "chat_transcript.txt"), encoding="utf-8") as f:
            transcript = f.read()
        self.visit()
        self.browser.find_element(By.ID, "paste-links").click()
        self.wait_for(lambda: self.js("return document.getElementById('paste').open"), "the box shown")
        self.assertEqual(self.js("return document.activeElement.id"), "pasted")
        # Pasted as the system's clipboard puts text in a field: at once, line breaks and all.
        self.js("const box = document.getElementById('pasted'); box.value = arguments[0];"
                "box.dispatchEvent(new Event('input', { bubbles: true }))", transcript)
        self.browser.find_element(By.ID, "paste-add").click()
        self.wait_for(lambda: "1 linku nie da się odczytać" in self.status(), "the links counted")
        self.assertTrue(self.status().startswith(
            "Dodano z wklejonych linków 4 karty. 1 już była na liście. 1 linku nie da się odczytać."), self.status())
        self.assertEqual([sheet[0] for sheet in self.kept()], ["", "Geralt", "Jaskier", "Yennefer", "Ciri"])
        self.assertEqual(self.js("return document.activeElement.id"), "paste-links")
        # The sheets added keep the results a press would, and the first of them, shown, shows them.
        self.wait_for(lambda: all(sheet[11] for sheet in self.kept()[1:]), "the results kept")
        self.assertEqual([sheet[11] for sheet in self.kept()[1:]], [native_answers(s[1:11])[0] for s in self.kept()[1:]])
        self.assertEqual(self.results(), native_answers(self.kept()[1][1:11])[:2])

    def test_links_arrive_whole_through_autolinkers_in_chat_messages(self):
        # Opened through a link that carried a query (a chat's tracking token): the shared link leaves it behind.
        self.browser.get(self.host.url + "?utm_source=czat&fbclid=abc")
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        ordinary = ["12"] + ["10"] * 9
        self.set_fields(ordinary)
        self.assertEqual(self.shared_link(), self.host.url + "#karta=12,10,10,10,10,10,10,10,10,10",
                         "an ordinary sheet's link does not read as it is, or carries the query")
        # The last text (Wiedza) as it may end: empty, in punctuation that autolinkers leave out, non-ASCII.
        endings = ["", "5.", "5,", "5;", "5:", "5!", "5?", "5)", "5'", '5"', "5~", "5_", "5-", "5$", "5*", "5 ", "ą",
                   "(5)", "koniec"]
        sheets = [ordinary] + [["1", "5.", "", "-7", "$1F", "ą", "(2)", "3?", "x", last] for last in endings]
        # Names, as they may end too: each with an ordinary sheet, and one with the last sheet above.
        names = [""] * len(sheets) + ["Geralt", "Zbój.", "Ala, ma kota!", "Jaskier (bard)", "ą", "koniec", "x_"]
        sheets += [ordinary] * (len(names) - len(sheets) - 1) + [sheets[-1]]
        links = []
        for sheet, name in zip(sheets, names):
            self.set_fields(sheet)
            self.js("document.getElementById('sheet-name').value = arguments[0]", name)
            links.append(self.shared_link())
            self.assertRegex(links[-1][-1], "[A-Za-z0-9]", f"the link of {sheet[-1]!r}, {name!r} ends in punctuation")
        # The last link is the sheet kept here, as shared (the name put in with no input event taken as
        # typed): opened, it is that sheet, with the results of its press.
        self.press()
        messages = []
        for link in links:
            messages += [f"Moja karta: {link}.", f"Zobacz {link}, a potem napisz.", f"Karta na dziś ({link}).",
                         f"Karta:\n{link}\nDo zobaczenia!"]
        found = json.loads(subprocess.run(["node", os.path.join(HERE, "autolink.js")], input=json.dumps(messages),
                                          capture_output=True, text=True, check=True).stdout)
        for autolinker, per_message in found.items():
            for message, extracted in zip(messages, per_message):
                link = links[messages.index(message) // 4]
                self.assertEqual(extracted, [link], f"{autolinker} in {message!r}")
        # What the autolinkers picked out opens the sheet it was made from, with its results.
        for sheet, name, link in zip(sheets, names, links):
            self.browser.get("about:blank")
            self.browser.get(link)
            self.wait_for(lambda: self.results() != ["", ""], f"the results of {sheet[-1]!r}'s link")
            shown = self.page_texts_hex()
            self.assertEqual(shown[:10], sheet, link)
            self.assertEqual(self.shown()[0], name, link)
            self.assertEqual(shown[10:12], native_answers(sheet)[:2], link)
        self.assert_console_clean()

    def test_links_made_by_the_first_release_still_open_their_sheet(self):
        # The first release joined the ten texts and ended there, whatever the last one was.
        first_release = {
            "#karta=12,10,10,10,10,10,10,10,10,": ["12"] + ["10"] * 8 + [""],
            "#karta=12,10,10,10,10,10,10,10,10,5.": ["12"] + ["10"] * 8 + ["5."],
            "#karta=1,2,3,4,5,6,7,8,9,koniec": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "koniec"],
            "#karta=%C4%85,%2C,,,,,,,,%3F": ["ą", ","] + [""] * 7 + ["?"],
        }
        for fragment, sheet in first_release.items():
            self.open_link(fragment)
            self.wait_for(lambda: self.results() != ["", ""], "the link's results")
            self.assertEqual(self.page_texts_hex()[:12], sheet + native_answers(sheet)[:2], fragment)

    def test_a_text_a_field_cannot_hold_is_taken_as_the_field_holds_it_with_its_results(self):
        # A text field drops a line break: the level "1\n2" shows as "12", with the results of "12".
        self.open_link("#karta=1%0A2" + ",0" * 9)
        self.wait_for(lambda: self.results() != ["", ""], "the link's results")
        held = ["12"] + ["0"] * 9
        self.assertEqual(self.page_texts_hex()[:12], held + native_answers(held)[:2])
        self.assertEqual(self.shared_link(), self.host.url + "#karta=12,0,0,0,0,0,0,0,0,0", "shared again")

    def test_back_and_forward_show_the_sheet_each_entry_showed(self):
        own = [""] + self.own_sheet_kept()
        linked = ["20"] + ["30"] * 9
        self.js("location.assign(arguments[0])", self.host.url + sheet_fragment(linked))
        self.wait_for(lambda: self.texts()[:10] == linked and self.results() != ["", ""], "the link's sheet")
        mine = self.shown()
        for _ in range(2):
            self.browser.back()
            self.wait_for(lambda: self.shown() == own, "back: the sheet shown before")
            self.assertEqual(self.js("return location.hash"), "")
            self.browser.forward()
            self.wait_for(lambda: self.shown() == mine, "forward: the link's sheet")
            self.assertEqual(self.kept(), [own, mine], "going back and forth added or changed a sheet")
        # Back, then an edit: it is the sheet shown there that changes, not the link's.
        self.browser.back()
        self.wait_for(lambda: self.shown() == own, "back again")
        self.type_into("a1", "7")
        self.assertEqual(self.kept(), [own[:3] + ["7"] + own[4:], mine])
        self.assert_console_clean()

    @only_in("chromium", "firefox", why="the module is held back by a script put before the page's through DevTools or BiDi")
    @own_browser
    def test_a_sheet_shown_before_the_module_is_ready_gets_no_other_sheets_results(self):
        # The module held until the test lets it go, as on a slow phone.
        browser.preload(self.browser, """
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = function () {
              const args = arguments;
              return new Promise(resolve => { window.releaseCore = () => resolve(instantiate.apply(WebAssembly, args)); });
            };""")
        self.browser.get(self.host.url)
        self.wait_for(lambda: self.js("return !!window.releaseCore"), "the module held")
        self.js("window.releaseCore()")
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.type_into("a0", "5")
        self.press()
        self.wait_for(lambda: self.results() == ["76", "5 / 0"], "the own sheet's press")
        own = self.shown()
        linked = ["20"] + ["30"] * 9

        def release_and_settle():
            self.wait_for(lambda: self.js("return !!window.releaseCore"), "the module held")
            self.js("window.releaseCore()")
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")

        # The own sheet picked before the link's results could be worked out.
        self.open_link(sheet_fragment(linked), ready=False)
        self.assertEqual(self.texts(), linked + ["", ""])
        self.choose(0)
        release_and_settle()
        self.assertEqual([self.shown(), self.kept()], [own, [own, [""] + linked + ["", ""]]],
                         "the own sheet picked, then the module")

        # A press on the link's sheet waits for the module; another sheet is picked first.
        self.open_link(sheet_fragment(linked[:9] + ["31"]), ready=False)
        self.press()
        self.choose(0)
        self.assertEqual(self.shown(), own)
        release_and_settle()
        self.assertEqual(self.shown(), own)
        self.assertEqual(self.kept()[2], [""] + linked[:9] + ["31", "", ""], "the press went to another sheet")
        self.assert_console_clean()

    def test_the_worker_keeps_to_its_own_caches_on_an_origin_shared_with_others(self):
        # Another release of the calculator at another path of the same origin.
        other_folder = os.path.join(os.path.dirname(self.folder), "other")
        shutil.copytree(self.folder, other_folder)
        self.publish_new_release(other_folder)
        self.host.stop()
        other_path = "/gracze/stary-kalkulator/"
        self.host = SiteHost(self.folder, more_sites={other_path: other_folder}).start()
        self.addCleanup(self.host.stop)
        other_url = self.host.url_of(other_path)
        other_cache = self.new_cache(other_folder, other_url)

        self.browser.get(other_url)
        self.wait_until_offline_ready(other_cache)
        # Another app's cache on the origin, and caches named as the first release named them:
        # one holding this site's page, one another site's.
        self.browser.execute_async_script("""
            const [here, there, done] = arguments;
            Promise.all([caches.open('inna-aplikacja').then(c => c.put(there + 'inna', new Response('inna'))),
                         caches.open('kalkulator-treningu-0123456789abcdef').then(c => c.put(here, new Response('1.0.0'))),
                         caches.open('kalkulator-treningu-fedcba9876543210').then(c => c.put(there, new Response('1.0.0')))])
              .then(() => done());""", self.host.url, other_url)
        self.visit()
        self.wait_until_offline_ready()
        first_cache = self.new_cache()
        self.publish_new_release()
        self.browser.refresh()
        self.wait_for(lambda: self.new_cache() in self.stored_caches() and first_cache not in self.stored_caches(),
                      "the new release's worker took over here")
        self.wait_until_offline_ready()
        self.assertEqual(sorted(self.stored_caches()), sorted([
            self.new_cache(), other_cache, "inna-aplikacja", "kalkulator-treningu-fedcba9876543210"]))
        # Offline, both releases open from their own caches.
        self.host.stop()
        for url, release in ((self.host.url, "2"), (other_url, "2")):
            self.browser.get(url)
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", f"offline: {url}")
            self.assertEqual(self.js("return document.querySelector('main').dataset.release"), release, url)
        self.assertEqual(self.browser.execute_async_script(
            "caches.open('inna-aplikacja').then(c => c.match(arguments[0])).then(r => r.text()).then(arguments[1])",
            other_url + "inna"), "inna")
        self.assert_console_clean()

    def qr_code_read(self):
        """The QR code on the screen, read back from a screenshot by zbar, as a phone's camera reads it."""
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            shot.write(self.browser.get_screenshot_as_png())
            shot.flush()
            read = subprocess.run(["zbarimg", "--quiet", "--raw", shot.name], stdout=subprocess.PIPE, text=True)
        return read.stdout.strip() if read.returncode == 0 else None

    def qr_dialog(self, button):
        """Presses the button (from the keyboard: WebKit's click at the foot of the view may miss it) and
        reads its dialog: the code read back by zbar, the heading, the link under the code and whether the
        phone is told to come closer; Esc closes it, and the focus is back on the button."""
        self.js("document.getElementById(arguments[0]).focus()", button)
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return document.getElementById('qr').open"), "the code shown")
        # Read once the browser has painted it (WebKit paints the dialog a moment after it opens).
        read = []
        self.wait_for(lambda: read.append(self.qr_code_read()) or read[-1] is not None, f"{button}: a code read")
        shown = self.js("const near = document.getElementById('qr-near');"
                        "return [document.getElementById('qr-title').textContent,"
                        " document.getElementById('qr-link').textContent, near.getClientRects().length > 0]")
        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
        self.wait_for(lambda: not self.js("return document.getElementById('qr').open"), "the code closed")
        self.assertEqual(self.js("return document.activeElement.id"), button)
        return [read[-1]] + shown

    @own_browser
    def test_pokaz_kod_qr_shows_the_sheet_s_link_as_a_code_that_reads_back_exactly(self):
        # Dark on light in either scheme (WebKit's scheme cannot be emulated: light only), for an
        # ordinary named sheet and for the longest link the page offers, which tells the phone to
        # come closer; Esc gives the focus back.
        schemes = ("light",) if browser.engine == "webkit" else ("light", "dark")
        for scheme in schemes:
            if browser.engine == "webkit":
                self.browser.set_window_size(800, 1000)
            else:
                browser.emulate(self.browser, scheme, False, 800, 1000)
            longest = "x" * (2000 - len(self.host.url + sheet_fragment(SHEETS[0], "")) - len(",imie="))
            for name, near in (("Żaneta z Gór", False), (longest, True)):
                link = self.host.url + sheet_fragment(SHEETS[0], name)
                self.open_link(sheet_fragment(SHEETS[0], name))
                self.assertEqual(self.qr_dialog("show-qr"), [link, "Kod QR karty", link, near],
                                 f"{scheme}, a link of {len(link)} characters")
        self.assertEqual(len(link), 2000)
        self.assert_console_clean()

    @only_in("chromium", "firefox", why="the clipboard is opened to the test through DevTools or Firefox's preferences")
    def test_udostepnij_copies_a_short_readable_link_where_there_is_no_share_sheet(self):
        browser.allow_clipboard(self.browser, self.host.url.split("/gracze")[0])
        self.visit()
        self.assertEqual(self.js("return typeof navigator.share"), "undefined", "this browser has a share sheet")
        for name, text in zip(FIELDS, ["12"] + ["10"] * 9):
            self.type_into(name, text)
        share = self.browser.find_element(By.ID, "share")
        self.assertEqual([share.text, share.get_attribute("type")], ["Udostępnij", "button"])
        share.click()
        self.wait_for(lambda: self.status().startswith("Skopiowano link do karty"), "the copy said")
        link = self.browser.execute_async_script("navigator.clipboard.readText().then(arguments[0])")
        self.assertEqual(link, self.host.url + "#karta=12,10,10,10,10,10,10,10,10,10")
        self.assertIn(link, self.status())
        self.assertEqual(self.results(), ["", ""], "sharing calculated")
        # Odd texts go into the link and come back from it exactly.
        odd = SHEETS[2]
        self.set_fields(odd)
        share.click()
        self.wait_for(lambda: self.browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0])") == self.host.url + sheet_fragment(odd), "the odd link")
        self.open_link(sheet_fragment(odd))
        self.assertEqual(self.page_texts_hex()[:10], odd)
        # Too long for a link: said plainly, and nothing copied.
        self.js("navigator.clipboard.writeText('before')")
        self.js("document.getElementById('a0').value = '9'.repeat(3000)")
        self.browser.find_element(By.ID, "share").click()
        self.wait_for(lambda: "za długa na link" in self.status(), "the long sheet said")
        self.assertTrue(self.status().endswith("Skróć najdłuższe pola."), self.status())
        self.assertEqual(self.browser.execute_async_script("navigator.clipboard.readText().then(arguments[0])"),
                         "before")
        # Where the name is what makes it long, the name is what to shorten.
        self.js("document.getElementById('a0').value = '9'; document.getElementById('sheet-name').value = 'ą'.repeat(400)")
        self.browser.find_element(By.ID, "share").click()
        self.wait_for(lambda: self.status().endswith("Skróć imię postaci."), "the long name said")
        self.assert_console_clean()

    @only_in("chromium", "firefox", why="the stand-in share sheet is put before the page's script through DevTools or BiDi")
    @own_browser
    def test_udostepnij_opens_the_share_sheet_where_there_is_one(self):
        browser.preload(self.browser, """
            navigator.share = data => { window.sharedWith = data; return Promise.resolve(); };""")
        self.visit()
        self.type_into("a0", "99")
        self.browser.find_element(By.ID, "share").click()
        self.wait_for(lambda: self.status() == "Link do karty udostępniony.", "the share said")
        self.assertEqual(self.js("return window.sharedWith"), {
            "title": "Kalkulator treningu", "url": self.host.url + "#karta=1,99,0,0,0,0,0,0,0,0"})
        self.assert_console_clean()

    def test_a_new_release_is_stored_fresh_even_where_the_host_lets_browsers_keep_files(self):
        # As common static hosts do: every file may be kept for an hour without asking again.
        self.host.stop()
        self.host = SiteHost(self.folder, cache_seconds=3600).start()
        self.addCleanup(self.host.stop)
        self.visit()
        self.wait_until_offline_ready()
        self.publish_new_release()
        self.browser.refresh()
        # The new cache is named as soon as the worker starts to fill it; its page comes once all is stored.
        def stored_page():
            return self.browser.execute_async_script(
                "const done = arguments[1];"
                "caches.has(arguments[0]).then(has => has ? caches.open(arguments[0]).then(c => c.match('./')) : null)"
                ".then(r => r ? r.text() : null).then(done, () => done(null))", self.new_cache())
        self.wait_for(lambda: stored_page() is not None, "the new release's worker stored it")
        self.assertTrue('<main data-release="2">' in stored_page(), "the new worker stored the old release's page")

    def test_the_worker_mends_its_copy_after_its_cache_was_emptied(self):
        self.visit()
        self.wait_until_offline_ready()
        # Emptied, as the browser clearing storage or another release's worker on this origin leaves it.
        self.browser.execute_async_script("caches.delete(arguments[0]).then(() => arguments[1]())", self.new_cache())
        self.assertEqual(self.stored_caches(), [])
        self.browser.refresh()  # one visit online
        self.wait_until_offline_ready()
        self.host.stop()
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "offline: module ready")
        self.type_into("a0", "10")
        self.press()
        self.wait_for(lambda: self.results() == ["262", "10 / 0"], "offline: a press")

    def test_a_file_changed_on_the_host_after_its_release_is_not_kept(self):
        self.visit()
        self.wait_until_offline_ready()
        [first_cache] = self.stored_caches()
        # A new release, one of whose files the host then serves other than the release made
        # it (a half-finished upload, a stale copy).
        self.publish_new_release()
        icon = os.path.join(self.folder, "icon-512.png")
        with open(icon, "rb") as f:
            whole = f.read()
        with open(icon, "wb") as f:
            f.write(whole[:len(whole) // 2])
        installed = self.browser.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.getRegistration().then(r => r.update().then(() => {
              const worker = r.installing || r.waiting;
              if (!worker) return done('no new worker');
              const settled = () => ['redundant', 'installed', 'activated'].includes(worker.state);
              if (settled()) return done(worker.state);
              worker.addEventListener('statechange', () => { if (settled()) done(worker.state); });
            }, failed => done('redundant')));""")
        self.assertEqual(installed, "redundant", "the new release was installed with a file not its own")
        self.assertEqual(self.stored_caches(), [first_cache], "something of the new release was kept")
        # The release before goes on serving, offline too.
        self.host.stop()
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "offline: module ready")
        self.assertIsNone(self.js("return document.querySelector('main').dataset.release"), "not the release before")
        # Once the host serves the release whole, the next visit installs it.
        with open(icon, "wb") as f:
            f.write(whole)
        self.host.start()
        self.browser.refresh()
        self.wait_for(lambda: self.stored_caches() == [self.new_cache()] and len(self.stored_files()) == self.site_files(),
                      "the new release installed on the next visit")

    def test_the_address_without_its_closing_slash_leads_to_the_site(self):
        self.host.stop()
        self.host = SiteHost(self.folder, index_without_slash=True).start()
        self.addCleanup(self.host.stop)
        sheet = SHEETS[0]
        self.browser.get("about:blank")
        self.browser.get(self.host.url.rstrip("/") + sheet_fragment(sheet))
        self.wait_for(lambda: self.js("return location.href") == self.host.url, "the page at the address with the slash")
        self.wait_for(lambda: self.results() != ["", ""], "the link's results")
        self.assertEqual(self.texts()[:10], sheet)
        self.assertEqual(self.js("return document.querySelector('link[rel=\"manifest\"]').href"),
                         self.host.url + "manifest.webmanifest")
        self.wait_until_offline_ready()

    def test_a_folder_address_without_its_slash_gets_it_on_the_site_s_host(self):
        self.host.stop()
        self.host = SiteHost(self.folder, page_everywhere=True).start()
        self.addCleanup(self.host.stop)
        origin = f"http://127.0.0.1:{self.host.port}"
        # A path that starts with two slashes stays on this host; a folder's name may have a dot.
        for path in ["//evil.example/login", "/kalkulator-1.3"]:
            self.browser.get("about:blank")
            self.browser.get(origin + path)
            self.wait_for(lambda: self.js("return location.href") == origin + path + "/",
                          f"{path}: the address with its closing slash, on the same host")
            self.assertEqual(self.js("return location.origin"), origin)

    def test_offline_the_index_opens_where_the_host_redirected_it(self):
        self.host.stop()
        self.host = SiteHost(self.folder, index_redirects=True).start()
        self.addCleanup(self.host.stop)
        self.visit()
        self.wait_until_offline_ready()
        self.host.stop()
        self.browser.get("about:blank")
        self.browser.get(self.host.url + "index.html")
        self.wait_for(lambda: self.js("return document.getElementById('h0') && "
                                      "document.getElementById('h0').textContent") not in (None, ""),
                      "offline: the page from the stored index.html")

    def test_a_reload_after_the_storage_filled_up_opens_the_sheet_as_typed(self):
        self.visit()
        self.type_into("level", "12")
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["12"], "the sheet kept")
        # The storage fills up: every write from now on fails, in this page.
        self.js("Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };")
        self.type_into("level", "13")
        self.type_into("a0", "40")
        self.wait_for(lambda: "nic nie zostaje zapisane" in self.status(), "nothing kept, said")
        typed = ["13", "40"] + ["0"] * 8
        self.assertEqual(self.js("return location.hash"), sheet_fragment(typed))
        self.assertEqual([s[1:3] for s in self.kept()], [["12", "0"]], "written while full")
        # The reload: the address's sheet wins over the stored copy, and is kept now that the storage takes it.
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual(self.texts()[:10], typed)
        self.assertEqual([s[1:11] for s in self.kept()], [typed])
        self.assertEqual(self.js("return location.hash"), "", "kept, yet the address carries the sheet")

    def test_a_sheet_too_large_for_the_room_left_holds_back_no_other(self):
        self.visit()
        self.type_into("level", "41")
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["41"], "the first sheet kept")
        self.browser.find_element(By.ID, "new-sheet").click()
        self.type_into("sheet-name", "Borys")
        self.wait_for(lambda: [s[0] for s in self.kept()] == ["", "Borys"], "the second sheet kept")
        # The storage has room left for small writes only.
        self.js("const set = Storage.prototype.setItem;"
                "Storage.prototype.setItem = function (key, value) {"
                "  if (String(value).length > 3000) throw new DOMException('full', 'QuotaExceededError');"
                "  return set.call(this, key, value); };")
        self.js("const a0 = document.getElementById('a0'); a0.value = '9'.repeat(4000);"
                "a0.dispatchEvent(new Event('input', { bubbles: true }))")
        self.wait_for(lambda: "Karta „Borys” nie mieści się w pamięci przeglądarki" in self.status(),
                      "the sheet that does not fit, named")
        # A small edit of the other sheet is kept at once.
        self.choose(0)
        self.type_into("level", "44")
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["44", "1"], "the small edit kept beside the one waiting")
        self.assertEqual(self.kept()[1][2], "0", "the sheet that does not fit, as kept before")

    def hold_storage_events(self):
        """The driven tab hears of other tabs' writes late, as a tab the browser has put to
        sleep: meanwhile its page sees them as writes of a key not its own, until
        `give_held_events`."""
        self.js("""const key = Object.getOwnPropertyDescriptor(StorageEvent.prototype, 'key').get;
                   Object.defineProperty(StorageEvent.prototype, 'key', { configurable: true,
                     get() { return window.late ? 'held-for-later' : key.call(this); } });
                   window.late = [];
                   window.addEventListener('storage', e => {
                     if (window.late) window.late.push([key.call(e), e.newValue]); }, true);""")

    def give_held_events(self, last_sheet_write_only=False):
        """The writes held since `hold_storage_events`, given to the page as their events, in
        order (or only the last write of a sheet's key), and none held from now on."""
        self.js("""const late = window.late;
                   window.late = null;
                   const given = arguments[0] ? late.filter(([k]) => k.startsWith('kalkulator-treningu-karta-')).slice(-1) : late;
                   given.forEach(([key, value]) => window.dispatchEvent(new StorageEvent('storage', { key: key, newValue: value })));""",
                last_sheet_write_only)

    def two_sheets_in_two_tabs(self, field, text):
        """A sheet at level 3, then a second with `text` typed into `field`, shown in a second
        tab too; returns both tabs' handles, the second driven."""
        self.visit()
        self.type_into("level", "3")
        self.browser.find_element(By.ID, "new-sheet").click()
        self.type_into(field, text)
        tabs = browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "second tab ready")
        self.wait_for(lambda: self.js("return document.getElementById(arguments[0]).value", field) == text,
                      "the second tab shows the second sheet")
        return tabs

    @own_browser
    def test_a_storage_cleared_by_another_app_of_the_origin_gets_every_sheet_back(self):
        self.visit()
        self.type_into("level", "31")
        for level in ("32", "33"):
            self.browser.find_element(By.ID, "new-sheet").click()
            self.type_into("level", level)
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["31", "32", "33"], "three sheets kept")
        first, second = browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "second tab ready")
        self.js("localStorage.clear()")  # as another app of the same origin may
        browser.use_tab(self.browser, first)
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["31", "32", "33"], "every sheet written back")
        self.type_into("level", "34")
        browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "third tab ready")
        self.assertEqual([s[1] for s in self.kept()], ["31", "32", "34"])
        self.assertEqual(len(self.choices()), 3)

    @own_browser
    def test_a_tab_shown_again_from_the_back_forward_cache_takes_up_what_changed_meanwhile(self):
        self.visit()
        self.type_into("level", "12")
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["12"], "the sheet kept")
        self.js("window.keptInCache = true")
        self.browser.get(self.host.url + "icon-192.png")  # away, the page kept by the browser
        first, second = browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "second tab ready")
        self.type_into("level", "15")
        self.wait_for(lambda: [s[1] for s in self.kept()] == ["15"], "the other tab's edit kept")
        browser.use_tab(self.browser, first)
        self.browser.back()
        self.wait_for(lambda: self.js("return !!document.getElementById('level')"), "back on the page")
        if not self.js("return window.keptInCache === true"):
            self.skipTest(f"{browser.engine} loaded the page again rather than from its back-forward cache")
        self.wait_for(lambda: self.texts()[0] == "15", "the level typed in the other tab")

    @own_browser
    def test_a_sheet_removed_in_another_tab_takes_no_key_typed_after(self):
        first, second = self.two_sheets_in_two_tabs("level", "20")
        browser.use_tab(self.browser, first)
        self.browser.find_element(By.ID, "level").click()
        self.assertEqual(self.js("return document.activeElement.id"), "level")
        browser.use_tab(self.browser, second)
        self.browser.find_element(By.ID, "remove-sheet").click()
        browser.use_tab(self.browser, first)
        self.wait_for(lambda: "usunięto w innym oknie" in self.status(), "the removal heard")
        ActionChains(self.browser).send_keys("5").perform()
        self.assertEqual([s[1] for s in self.kept()], ["3"], "the key landed in the other sheet")
        self.assertEqual(self.texts()[0], "3")
        self.assertEqual(self.js("return document.activeElement.id"), "undo-remove")
        self.assert_console_clean()

    @own_browser
    def test_a_key_into_a_sheet_removed_in_a_tab_not_yet_heard_of_lands_in_no_sheet(self):
        first, second = self.two_sheets_in_two_tabs("sheet-name", "Zbój")
        self.hold_storage_events()
        browser.use_tab(self.browser, first)
        self.browser.find_element(By.ID, "remove-sheet").click()
        self.wait_for(lambda: "Usunięto kartę „Zbój”" in self.status(), "the removal said")
        browser.use_tab(self.browser, second)
        # A key after the removal, not yet heard of: the tab reads the sheet first, and the key lands nowhere.
        self.browser.find_element(By.ID, "a0").click()
        ActionChains(self.browser).send_keys("7").perform()
        self.wait_for(lambda: "usunięto w innym oknie" in self.status(), "the player told why")
        self.assertEqual(self.js("return document.activeElement.id"), "undo-remove")
        self.give_held_events()
        alone = ["Bez imienia (poziom 3: 0, 0, 0)"]
        self.wait_for(lambda: self.choices() == alone, "the editing tab's list")
        browser.use_tab(self.browser, first)
        self.assertEqual(self.choices(), alone)
        browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "third tab ready")
        self.assertEqual(self.choices(), alone)
        self.assertEqual([s[0:3] for s in self.kept()], [["", "3", "0"]], "the key landed in a sheet")

    @own_browser
    def test_a_sheet_removed_elsewhere_with_texts_this_tab_never_saw_takes_no_key_either(self):
        """The other tab changes the shown sheet, then removes it; this tab hears only the
        removal, which carries no texts: it cannot bring the sheet back, so "Cofnij usunięcie"
        stays hidden, and the focus leaves the fields for "Karta" all the same."""
        first, second = self.two_sheets_in_two_tabs("sheet-name", "Zbój")
        self.hold_storage_events()
        browser.use_tab(self.browser, first)
        self.type_into("a0", "9")
        self.browser.find_element(By.ID, "remove-sheet").click()
        self.wait_for(lambda: "Usunięto kartę „Zbój”" in self.status(), "the removal said")
        browser.use_tab(self.browser, second)
        self.browser.find_element(By.ID, "a1").click()
        # Only the removal's write reaches this tab.
        self.give_held_events(last_sheet_write_only=True)
        self.wait_for(lambda: "usunięto w innym oknie" in self.status(), "the player told")
        self.assertNotIn("Możesz cofnąć", self.status())
        self.assertTrue(self.js("return document.getElementById('undo-remove').hidden"))
        self.assertEqual(self.js("return document.activeElement.id"), "sheet-choice")
        before = self.kept()
        ActionChains(self.browser).send_keys("5").perform()
        self.assertEqual(self.kept(), before, "the key landed in a sheet")

    def test_a_broken_link_s_message_goes_when_the_address_changes(self):
        own = self.own_sheet_kept()
        self.js("location.hash = '#karta=1,2,3'")
        self.wait_for(lambda: "nie niesie poprawnej karty" in self.status(), "the broken link said")
        self.browser.back()
        self.wait_for(lambda: self.js("return location.hash") == "", "back at the plain address")
        self.wait_for(lambda: self.status() == "", "the broken link's message gone")
        self.assertEqual(self.texts(), own)

    def test_the_focus_moves_on_when_its_control_hides(self):
        self.visit()
        self.browser.find_element(By.ID, "new-sheet").click()
        self.browser.find_element(By.ID, "remove-sheet").click()
        self.wait_for(lambda: self.js("return document.getElementById('undo-remove').hidden") is False, "undo offered")
        self.js("document.getElementById('undo-remove').focus()")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: len(self.kept()) == 2, "the sheet brought back")
        self.assertTrue(self.js("return document.getElementById('undo-remove').hidden"), "nothing to undo, yet it shows")
        self.assertEqual(self.js("return document.activeElement.id"), "sheet-choice", "the focus did not move on")
        # A row of the party opens its sheet, and the table hides: the focus goes to the sheet.
        self.browser.find_element(By.ID, "party-toggle").click()
        self.js("document.querySelector('#party-rows button').focus()")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return document.getElementById('party').hidden"), "the party hidden")
        self.assertEqual(self.js("return document.activeElement.id"), "level", "the focus did not move on")

    def test_a_storage_that_fills_up_later_is_said_with_the_message_of_that_moment(self):
        self.visit()
        # From now on every write fails, as in a storage that has just filled up.
        self.js("Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };")
        self.give_file(backup_file([["Zbój"] + STARTING]))
        self.wait_for(lambda: "Wczytano z pliku 1 kartę." in self.status(), "the file read")
        self.wait_for(lambda: "nic nie zostaje zapisane" in self.status(), "nothing kept, said with it")
        self.assertEqual(self.js("return location.hash"), sheet_fragment(STARTING[:10], "Zbój"))

    def kept_in_tab(self, tab):
        browser.use_tab(self.browser, tab)
        return self.kept()

    @own_browser
    def test_two_tabs_keep_every_edit_and_show_each_other_s_without_a_reload(self):
        self.visit()
        first, second = browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "second tab ready")

        def in_tab(tab, shown):
            browser.use_tab(self.browser, tab)
            self.wait_for(lambda: self.shown() == shown, f"the tab shows {shown}")

        # Different fields of one sheet: Siła in the first, Zwinność in the second.
        browser.use_tab(self.browser, first)
        self.type_into("a0", "50")
        browser.use_tab(self.browser, second)
        self.type_into("a1", "7")
        one = ["", "1", "50", "7"] + ["0"] * 7 + ["", ""]
        in_tab(first, one)
        in_tab(second, one)
        # The same field: the later edit wins in both.
        browser.use_tab(self.browser, first)
        self.type_into("a2", "3")
        browser.use_tab(self.browser, second)
        self.type_into("a2", "9")
        one = one[:4] + ["9"] + one[5:]
        in_tab(first, one)
        in_tab(second, one)
        # Different sheets: a new one named in the second, the first sheet pressed in the first.
        self.browser.find_element(By.ID, "new-sheet").click()
        self.type_into("sheet-name", "Druga")
        self.type_into("level", "5")
        browser.use_tab(self.browser, first)
        self.press()
        pressed = native_answers(one[1:11])[:2]
        self.wait_for(lambda: self.results() == pressed, "the first tab's press")
        one = one[:11] + pressed
        two = ["Druga", "5"] + ["0"] * 9 + ["", ""]
        self.wait_for(lambda: self.choices() == ["Bez imienia (poziom 1: 50, 7, 9)", "Druga (poziom 5)"],
                      "the second tab's sheet listed in the first")
        self.assertEqual(self.kept(), [one, two])
        self.assertEqual(self.kept_in_tab(second), [one, two])
        in_tab(second, two)
        # Removed in one, it goes from the other's list.
        self.browser.find_element(By.ID, "remove-sheet").click()
        browser.use_tab(self.browser, first)
        self.wait_for(lambda: self.choices() == ["Bez imienia (poziom 1: 50, 7, 9)"], "the removed sheet gone")
        self.assertEqual(self.shown(), one)
        self.assert_console_clean()

    def test_a_key_typed_just_after_another_tab_wrote_the_shown_sheet_is_kept(self):
        """Another tab writes Wpływy into the shown sheet; before this tab has taken that write
        (its storage events wait a moment, to be taken together), the player types 7, then 8,
        after the 1 in Odporność: both keys stay, in the field and in the storage, beside the
        other tab's Wpływy. Each key is what a key leaves: the field's text with the key's
        character added, and an input event, made the moment the write's event came."""
        self.visit()
        self.type_into("a2", "1")
        first, second = browser.open_tab(self.browser, self.host.url)
        self.wait_for(lambda: self.js("return document.getElementById('a2').value") == "1", "second tab ready")
        browser.use_tab(self.browser, first)
        self.js("""window.keysTyped = false;
                   window.addEventListener('storage', function typed() {
                     window.removeEventListener('storage', typed);
                     const field = document.getElementById('a2');
                     for (const key of ['7', '8']) {
                       field.value += key;
                       field.dispatchEvent(new Event('input', { bubbles: true }));
                     }
                     window.keysTyped = true;
                   });""")
        browser.use_tab(self.browser, second)
        self.type_into("a5", "42")
        browser.use_tab(self.browser, first)
        self.wait_for(lambda: self.js("return window.keysTyped"), "the keys typed as the write came")
        self.wait_for(lambda: self.js("return document.getElementById('a5').value") == "42", "the other tab's write")
        browser.use_tab(self.browser, second)
        self.wait_for(lambda: self.js("return document.getElementById('a2').value") == "178", "the keys in the other tab")
        # Back in the first tab, which the tests after this one drive (WebKit draws only the tab in front).
        browser.use_tab(self.browser, first)
        self.assertEqual(self.js("return document.getElementById('a2').value"), "178")
        self.assertEqual([sheet[4] for sheet in self.kept()], ["178"])
        self.assertEqual([sheet[7] for sheet in self.kept()], ["42"])
        self.assert_console_clean()

    @own_browser
    def test_the_backup_keeps_every_sheet_exactly_into_a_new_profile(self):
        self.visit()
        sheets = random_sheets(50, 40)
        self.give_file(backup_file(sheets))
        self.wait_for(lambda: "Wczytano z pliku 50 kart" in self.status(), "the file read")
        starting = [""] + STARTING
        self.assertEqual(self.kept(), [starting] + sheets)
        self.watch_saving()
        self.browser.find_element(By.ID, "save-file").click()
        name, data = self.saved()
        self.assertEqual(name, f"kalkulator-treningu-karty-{datetime.date.today():%Y-%m-%d}.json")
        saved = json.loads(data.decode("utf-8"))  # UTF-8 JSON, or this throws
        self.assertEqual([saved["format"], saved["version"]], [BACKUP_FORMAT, 1])
        self.assertEqual(json.loads(backup_file([starting] + sheets))["sheets"],
                         saved["sheets"])
        self.wait_for(lambda: f"do zapisania plik {name} z 51 kartami." in self.status(), "the saving said")
        # Read back in a new profile: everything exactly, nothing twice.
        self.browser, profile = start_browser()
        self.addCleanup(profile.cleanup)
        self.addCleanup(self.browser.quit)
        self.visit()
        self.give_file(data, name)
        self.wait_for(lambda: "Wczytano z pliku 50 kart" in self.status(), "the backup read back")
        self.assertIn("1 z pliku już była na liście", self.status())
        self.assertEqual(self.kept(), [starting] + sheets)
        self.give_file(data, name)
        self.wait_for(lambda: "W pliku nie ma nowych kart" in self.status(), "the backup read again")
        self.assertEqual(len(self.kept()), 51)
        self.assert_console_clean()

    def test_a_broken_foreign_or_newer_file_changes_nothing_and_says_why(self):
        own = [""] + self.own_sheet_kept()
        files = {
            "broken": (b'{"format": "kalkulator-treningu-karty", "version": 1, "sheets": [', "nie da się odczytać"),
            "not UTF-8": (backup_file([["Zb\u00f3j"] + STARTING]).replace(b"\xc3\xb3", b"\xf3"), "nie da się odczytać"),
            "UTF-16": (backup_file([["x"] + STARTING]).decode().encode("utf-16"), "nie da się odczytać"),
            "foreign": (json.dumps({"characters": [{"name": "Geralt"}]}).encode(), "To nie jest plik kart"),
            "newer": (backup_file([["x"] + STARTING], version=2), "nowsza wersja"),
            "one bad sheet": (backup_file([["x"] + STARTING, ["y", "1"]]), "nie da się odczytać"),
        }
        for what, (data, said) in files.items():
            self.give_file(data)
            self.wait_for(lambda: said in self.status(), what)
            self.assertEqual([self.kept(), self.shown()], [[own], own], what)
        self.assert_console_clean()

    def test_the_sheets_of_the_release_before_come_back_and_a_later_write_there_is_taken(self):
        self.visit()
        own = ["12", "ą5", "", " 7", "$1F", "%101", "５", "-3", "4294967297", "x"], ["3450763237", "136 / 18"]
        previous = ["1", "5"] + ["0"] * 8, ["76", "5 / 0"]
        # Exactly as the release before wrote them.
        self.js("""localStorage.clear();
                   localStorage.setItem('kalkulator-treningu', JSON.stringify({ fields: arguments[0], results: arguments[1] }));
                   localStorage.setItem('kalkulator-treningu-poprzednia', JSON.stringify({ fields: arguments[2], results: arguments[3] }));""",
                *own, *previous)
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual(self.kept(), [[""] + own[0] + own[1], [""] + previous[0] + previous[1]])
        self.assertEqual(self.shown(), [""] + own[0] + own[1], "the own sheet is not the one shown")
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual(len(self.kept()), 2, "upgraded twice")
        # The release before, still open in another tab, writes its key again after the upgrade
        # (its whole sheet, level 22): the next visit takes it as an edit of the sheet it became.
        self.type_into("a1", "9")  # this release's own edit of another field stays
        self.js("localStorage.setItem('kalkulator-treningu', JSON.stringify({ fields: arguments[0], results: arguments[1] }));",
                ["22"] + own[0][1:], own[1])
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        edited = [""] + ["22", own[0][1], "9"] + own[0][3:] + own[1]
        self.assertEqual(self.kept(), [edited, [""] + previous[0] + previous[1]])
        self.assertEqual(self.shown(), edited)

    def test_the_party_shows_every_sheet_with_the_native_core_s_results(self):
        self.visit()
        sheets = random_sheets(20, 7, odd=False)
        self.give_file(backup_file(sheets))
        self.wait_for(lambda: "Wczytano z pliku 20 kart" in self.status(), "the file read")
        toggle = self.browser.find_element(By.ID, "party-toggle")
        self.assertEqual(toggle.get_attribute("aria-expanded"), "false")
        toggle.click()
        self.assertEqual(toggle.get_attribute("aria-expanded"), "true")
        table = self.js("""const t = document.querySelector('#party table');
            return [t.caption.textContent, [...t.tHead.rows[0].cells].map(c => [c.tagName, c.scope, c.textContent]),
                    [...t.tBodies[0].rows].map(r => [r.cells[0].tagName, r.cells[0].scope].concat(
                      [...r.cells].map(c => c.textContent)))]""")
        caption, heads, rows = table
        self.assertEqual(caption, "Drużyna")
        columns = ["Imię postaci", "Całkowity koszt w pkt rozwoju", "Suma / bonus z parzystych", "Poziom", "Siła",
                   "Zwinność", "Odporność", "Wygląd", "Charyzma", "Wpływy", "Spostrzegawczość", "Inteligencja",
                   "Wiedza"]
        self.assertEqual(heads, [["TH", "col", c] for c in columns])
        self.assertEqual(len(rows), 21)
        for sheet, row in zip([[""] + STARTING] + sheets, rows):
            self.assertEqual(row[:2], ["TH", "row"])
            if sheet[0]:
                self.assertEqual(row[2], sheet[0])
            self.assertEqual(row[3:5], native_answers(sheet[1:11])[:2], sheet)
            self.assertEqual(row[5:], sheet[1:11], sheet)
        # A row opens its sheet.
        self.js("document.querySelectorAll('#party-rows button')[5].click()")
        self.assertEqual(self.texts()[:10], sheets[4][1:11])
        self.assertTrue(self.js("return document.getElementById('party').hidden"))

    def test_every_new_control_works_from_the_keyboard_alone(self):
        self.visit()

        def tab_to(name, before):
            """From the control before it in the order (which Tab reaches, below), Tab to this one."""
            self.js("document.getElementById(arguments[0]).focus()", before)
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            self.assertEqual(self.js("return document.activeElement.id"), name)

        self.browser.find_element(By.ID, "press").click()
        order = ["sheet-choice", "sheet-name", "new-sheet", "remove-sheet", "share", "show-qr", "party-toggle",
                 "save-file", "load-file", "paste-links"]
        reached = []
        for _ in order:
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            reached.append(self.js("return document.activeElement.id"))
        self.assertEqual(reached, order)
        # Nowa karta with Enter: a new sheet, and the focus in its name.
        tab_to("new-sheet", "sheet-name")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: len(self.kept()) == 2, "Enter on Nowa karta")
        self.assertEqual(self.js("return document.activeElement.id"), "sheet-name")
        ActionChains(self.browser).send_keys("Druga").perform()
        self.wait_for(lambda: self.kept()[1][0] == "Druga", "the name typed kept")
        # Usuń kartę with Space; Cofnij usunięcie with Enter, then the focus on the list.
        tab_to("remove-sheet", "new-sheet")
        ActionChains(self.browser).send_keys(Keys.SPACE).perform()
        self.wait_for(lambda: len(self.kept()) == 1, "Space on Usuń kartę")
        ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.assertEqual(self.js("return document.activeElement.id"), "undo-remove")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: len(self.kept()) == 2, "Enter on Cofnij usunięcie")
        self.assertEqual(self.js("return document.activeElement.id"), "sheet-choice")
        self.assertEqual(self.shown()[0], "Druga")
        # Drużyna with Enter, then Tab into the table and Enter on a row.
        tab_to("party-toggle", "show-qr")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return !document.getElementById('party').hidden"), "Enter on Drużyna")
        for _ in range(5):  # past Zapisz, Wczytaj, Wklej and the table's frame, which scrolls by keys, to the first row
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.assertEqual(self.js("return document.activeElement.closest('#party-rows') && "
                                 "document.activeElement.textContent"), "Bez imienia (poziom 1: 0, 0, 0)")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return document.getElementById('party').hidden"), "Enter on a row")
        self.assertEqual([self.js("return document.activeElement.id"), self.shown()[0]], ["level", ""])
        # Zapisz karty do pliku with Space; Wczytaj karty z pliku with Enter opens the picker.
        self.watch_saving()
        tab_to("save-file", "party-toggle")
        ActionChains(self.browser).send_keys(Keys.SPACE).perform()
        self.assertEqual(json.loads(self.saved()[1])["sheets"][1]["name"], "Druga")
        self.js("window.picked = 0; document.getElementById('backup-file').click = () => window.picked++;")
        tab_to("load-file", "save-file")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.js("return window.picked") == 1, "Enter on Wczytaj karty z pliku")

    def test_a_second_sheet_kept_asks_the_browser_to_keep_the_storage_and_a_refusal_is_said(self):
        self.visit()
        # The browser's answer, a stand-in the test gives: asked how often, and it refuses.
        self.js("""window.asked = 0;
                   Object.defineProperty(navigator, 'storage', { configurable: true, value: {
                     persisted: () => Promise.resolve(false),
                     persist: () => { window.asked++; return Promise.resolve(false); } } });""")
        self.type_into("a0", "3")
        self.assertEqual(self.js("return window.asked"), 0, "asked with one sheet kept")
        self.browser.find_element(By.ID, "new-sheet").click()
        self.wait_for(lambda: "zapisz je do pliku" in self.status(), "the refusal said")
        self.browser.find_element(By.ID, "new-sheet").click()
        self.assertEqual(self.js("return window.asked"), 1)

    def watch_status(self):
        """What a screen reader hears: every text the live region takes, in order."""
        self.js("""window.heard = [];
                   const status = document.getElementById('sheet-status');
                   new MutationObserver(() => window.heard.push(status.textContent))
                     .observe(status, { childList: true, characterData: true, subtree: true });""")

    def heard(self):
        """The texts the live region took, each change once."""
        texts = self.js("return window.heard")
        return [t for i, t in enumerate(texts) if i == 0 or t != texts[i - 1]]

    def test_every_status_message_is_heard_each_time_and_a_link_as_a_link(self):
        self.visit()
        self.watch_status()
        self.js("navigator.share = () => Promise.resolve();")
        for _ in range(2):
            self.browser.find_element(By.ID, "share").click()
            self.wait_for(lambda: self.status() == "Link do karty udostępniony.", "the share said")
        said = "Link do karty udostępniony."
        self.wait_for(lambda: self.heard().count(said) == 2, "the same message heard twice")
        self.assertEqual(self.heard()[-3:], [said, "", said], "the same text again, never emptied between")
        # No share sheet: the link copied, and in the message a link that reads as the sheet's texts.
        sheet = ["ą5"] + ["1"] * 9
        self.set_fields(sheet)
        self.js("""navigator.share = () => Promise.reject(new Error('no share sheet'));
                   Object.defineProperty(navigator, 'clipboard', { configurable: true,
                     value: { writeText: () => Promise.resolve() } });""")
        self.browser.find_element(By.ID, "share").click()
        self.wait_for(lambda: self.status().startswith("Skopiowano link do karty"), "the copy said")
        link = self.js("const a = document.querySelector('#sheet-status a'); return a && [a.href, a.textContent]")
        self.assertIsNotNone(link, "the message holds no link")
        href, text = link
        self.assertEqual(href, self.host.url + sheet_fragment(sheet))
        self.assertEqual(text, self.host.url + "#karta=ą5,1,1,1,1,1,1,1,1,1")
        self.assertNotIn("%", self.status(), "percent codes read aloud")

    @only_in("chromium", "firefox", why="the watch on the live region runs before the page's script through DevTools or BiDi")
    @own_browser
    def test_a_message_of_the_page_s_start_is_said_once_it_has_loaded(self):
        browser.preload(self.browser, """
            window.heard = [];
            document.addEventListener('DOMContentLoaded', () => {
              const status = document.getElementById('sheet-status');
              new MutationObserver(() => window.heard.push([status.textContent, document.readyState]))
                .observe(status, { childList: true, characterData: true, subtree: true });
            });""")
        self.open_link("#karta=1,2,3", ready=False)
        self.wait_for(lambda: "nie niesie poprawnej karty" in self.status(), "the broken link said")
        said = [state for text, state in self.js("return window.heard") if text]
        self.assertEqual(said, ["complete"], "said while the page was still loading")

    @only_in("chromium", "firefox", why="the refusing script runs before the page's through DevTools or BiDi")
    @own_browser
    def test_storage_refused_or_full_the_page_says_once_it_keeps_nothing_and_the_address_keeps_the_sheet(self):
        refusals = {
            "refused": """Object.defineProperty(window, 'localStorage', {
                            get() { throw new DOMException('refused', 'SecurityError'); } });
                          if (navigator.serviceWorker) navigator.serviceWorker.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));""",
            "full": """Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };""",
        }
        for what, refusal in refusals.items():
            if what == "full":  # a browser of its own, with only this refusal before the page
                self.browser, profile = start_browser()
                self.addCleanup(profile.cleanup)
                self.addCleanup(self.browser.quit)
            browser.preload(self.browser, refusal + """
                window.heard = [];
                document.addEventListener('DOMContentLoaded', () => {
                  const status = document.getElementById('sheet-status');
                  if (status) new MutationObserver(() => window.heard.push(status.textContent))
                    .observe(status, { childList: true, characterData: true, subtree: true });
                });""")
            linked = ["20"] + ["30"] * 9
            self.open_link(sheet_fragment(linked, "Zbój"))
            self.wait_for(lambda: "nic nie zostaje zapisane" in self.status(), f"{what}: nothing kept, said")
            self.type_into("a0", "10")
            self.type_into("sheet-name", "Zbój z lasu")
            self.press()
            self.wait_for(lambda: self.results() == native_answers(["20", "10"] + ["30"] * 8)[:2], f"{what}: a press")
            self.browser.find_element(By.ID, "new-sheet").click()
            self.type_into("a1", "4")
            heard = [t for t in self.js("return window.heard") if t]
            self.assertEqual(len(heard), 1, f"{what}: said {heard}")
            for claim in ("dodana", "zapisano", "twoją kartą", "przywróc"):
                self.assertNotIn(claim, " ".join(heard).lower(), f"{what}: claimed to keep something")
            self.assertEqual(self.js("return location.hash"), sheet_fragment(["1", "0", "4"] + ["0"] * 7),
                             f"{what}: the address does not carry the shown sheet")
            self.assertEqual(self.choices(), ["Zbój z lasu (poziom 20)", "Bez imienia (poziom 1: 0, 4, 0)"], what)
            # A reload opens the shown sheet from the address.
            self.browser.refresh()
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
            self.assertEqual(self.texts()[:10], ["1", "0", "4"] + ["0"] * 7, f"{what}: the reload lost the sheet")
            self.assert_console_clean()

    def axe_violations(self, within="document"):
        """What axe-core finds against WCAG 2.0-2.2 A/AA and its best practices: [rule, [places]]
        (`within`: a script's expression for the part of the page to check, the whole by default)."""
        with open(AXE, encoding="utf-8") as f:
            self.js(f.read())
        return self.browser.execute_async_script("""
            const done = arguments[0];
            axe.run(""" + within + """, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',
                                                                 'wcag22a', 'wcag22aa', 'best-practice'] } })
              .then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target.join(' '))])));""")

    def emulate(self, scheme, phone):
        width, height = (360, 740) if phone else (330, 440)
        browser.emulate(self.browser, scheme, phone, width, height)

    @only_in("chromium", "firefox", why="the colour scheme and a phone are emulated (DevTools; Firefox's preferences)")
    @own_browser
    def test_axe_finds_nothing_in_either_scheme_at_a_desk_or_on_a_phone(self):
        for scheme in ("light", "dark"):
            for phone in (False, True):
                where = f"{scheme}, {'phone' if phone else 'desktop'}"
                self.emulate(scheme, phone)
                self.visit()
                self.assertEqual(self.js("return [matchMedia('(prefers-color-scheme: dark)').matches,"
                                         " matchMedia('(pointer: coarse)').matches, innerWidth]"),
                                 [scheme == "dark", phone, 360 if phone else 330], f"{where}: not emulated")
                self.type_into("a2", "300")
                self.press()
                self.wait_for(lambda: self.results() != ["", ""], "a press")
                # A named sheet from a link and its words, a sheet removed to bring back, and the party.
                self.open_link(sheet_fragment(SHEETS[0], "Geralt"))
                self.wait_for(lambda: "karta z linku" in self.status().lower(), "the link's sheet said")
                self.browser.find_element(By.ID, "new-sheet").click()
                self.browser.find_element(By.ID, "remove-sheet").click()
                self.browser.find_element(By.ID, "party-toggle").click()
                self.assertEqual(self.js("return [document.getElementById('undo-remove').hidden,"
                                         " document.getElementById('party').hidden]"), [False, False], where)
                self.assertLessEqual(self.js("return document.documentElement.scrollWidth"), 360 if phone else 330,
                                     f"{where}: sideways scrolling with the party shown")
                self.browser.find_element(By.ID, "a2").click()  # its hint shown
                self.assertEqual(self.js("return document.getElementById('h2').hidden"), False, where)
                self.assertEqual(self.axe_violations(), [], where)
                # The QR code's dialog and the box for pasted links, open.
                for button, dialog, close in (("show-qr", "qr", "qr-close"), ("paste-links", "paste", "paste-cancel")):
                    self.browser.find_element(By.ID, button).click()
                    self.wait_for(lambda: self.js("return document.getElementById(arguments[0]).open", dialog), dialog)
                    # A modal dialog leaves the page under it inert: the dialog is what can be used.
                    self.assertEqual(self.axe_violations(f"document.getElementById('{dialog}')"), [], f"{where}, {dialog}")
                    self.browser.find_element(By.ID, close).click()
                self.assertEqual(self.js("return [document.querySelectorAll('main').length, "
                                         "[...document.querySelectorAll('h1')].map(h => h.textContent)]"),
                                 [1, ["Kalkulator treningu"]], where)

    @only_in("chromium", "firefox", why="the viewport and a phone are emulated (DevTools; Firefox's preferences)")
    @own_browser
    def test_the_party_at_a_desk_shows_every_column_and_on_a_phone_each_name_and_both_results(self):
        sheets = random_sheets(12, 3, odd=False)
        sheets[0][0] = "Geralt z Rivii, wiedźmin ze Szkoły Wilka"  # a long name, cut in its button
        for width, height, phone in ((1280, 800, False), (360, 740, True)):
            where = f"{width} px"
            browser.emulate(self.browser, "light", phone, width, height)
            self.visit()
            self.assertEqual(self.js("return innerWidth"), width, f"{where}: not emulated")
            self.give_file(backup_file(sheets))  # read once, on one origin, in a browser that keeps its profile
            self.wait_for(lambda: len(self.choices()) == 13, "the file read")
            self.browser.find_element(By.ID, "party-toggle").click()
            self.wait_for(lambda: "…" not in self.js("return document.getElementById('party-rows').textContent"),
                          "the party's results")
            seen = self.js("""const frame = document.querySelector('.party-scroll').getBoundingClientRect();
                const inView = c => { const r = c.getBoundingClientRect();
                  return r.left >= frame.left - 0.5 && r.right <= frame.right + 0.5 && r.right <= innerWidth; };
                const rows = [...document.querySelectorAll('#party tr')];
                return { page: document.documentElement.scrollWidth,
                         sideways: document.querySelector('.party-scroll').scrollWidth - document.querySelector('.party-scroll').clientWidth,
                         every: rows.every(r => [...r.cells].every(inView)),
                         first: rows.every(r => [...r.cells].slice(0, 3).every(inView)) };""")
            self.assertLessEqual(seen["page"], width, f"{where}: the page scrolls sideways")
            self.assertTrue(seen["first"], f"{where}: a name or a result out of view")
            if not phone:
                self.assertEqual([seen["sideways"], seen["every"]], [0, True], f"{where}: a column out of view")
            self.assertEqual(self.axe_violations(), [], where)

    @only_in("chromium", "firefox", why="the colour scheme is emulated (DevTools; Firefox's preferences)")
    @own_browser
    def test_oblicz_looks_like_a_button_and_the_results_unlike_fields_in_both_schemes(self):
        for scheme in ("light", "dark"):
            self.emulate(scheme, False)
            self.visit()
            self.assertEqual(self.js("return matchMedia('(prefers-color-scheme: dark)').matches"), scheme == "dark")
            x, y, w, h = self.js("const r = document.getElementById('press').getBoundingClientRect();"
                                 "return [r.x, r.y, r.width, r.height].map(Math.round)")
            shot = Image.open(io.BytesIO(self.browser.get_screenshot_as_png())).convert("RGB")
            middle = y + h // 2
            page, edge, face = shot.getpixel((x - 5, middle)), shot.getpixel((x, middle)), shot.getpixel((x + 8, middle))
            self.assertGreaterEqual(max(contrast(face, page), contrast(edge, page)), 3.0,
                                    f"{scheme}: page {page}, edge {edge}, face {face}")
            # Text on the button and on the page, at 4.5:1 or more (the style's own colours).
            for element in ("press", "total", "level"):
                fg, bg = self.js("const s = getComputedStyle(document.getElementById(arguments[0]));"
                                 "return [s.color, s.backgroundColor]", element)
                rgb = [tuple(int(c) for c in v[v.index("(") + 1:v.index(")")].split(",")[:3]) for v in (fg, bg)]
                self.assertGreaterEqual(contrast(*rgb), 4.5, f"{scheme}: {element} {fg} on {bg}")
            # The read-only results have no field's well: the page's own colour behind them.
            rx, ry = self.js("const r = document.getElementById('total').getBoundingClientRect();"
                             "return [Math.round(r.right) - 4, Math.round(r.y + r.height / 2)]")
            lx, ly = self.js("const r = document.getElementById('level').getBoundingClientRect();"
                             "return [Math.round(r.right) - 4, Math.round(r.y + r.height / 2)]")
            self.assertEqual(shot.getpixel((rx, ry)), page, f"{scheme}: the result's background")
            self.assertNotEqual(shot.getpixel((lx, ly)), page, f"{scheme}: an editable field's background")
            # The keyboard's focus ring: a 2 px outline that stands out from the page at 3:1 or more.
            self.browser.find_element(By.ID, "level").click()
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            ring = self.js("const e = document.activeElement, s = getComputedStyle(e);"
                           "return [e.id, e.matches(':focus-visible'), s.outlineStyle, s.outlineWidth, s.outlineColor]")
            self.assertEqual(ring[:4], ["a0", True, "solid", "2px"], f"{scheme}: the focus ring")
            colour = tuple(int(c) for c in ring[4][ring[4].index("(") + 1:ring[4].index(")")].split(",")[:3])
            self.assertGreaterEqual(contrast(colour, page), 3.0, f"{scheme}: the focus ring {ring[4]} on {page}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the folder for a web host, as scripts/web/build writes it")
    parser.add_argument("--native-tool", required=True, help="tests/web/core_rows, the native core's answers")
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    args, rest = parser.parse_known_args()
    SITE = os.path.abspath(args.site)
    NATIVE_TOOL = os.path.abspath(args.native_tool)
    browser.engine = args.engine
    unittest.main(argv=[sys.argv[0]] + rest)
