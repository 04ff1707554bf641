"""The page in a real browser (Debian's headless Chromium or WebKit through
Selenium, or Firefox through WebDriver BiDi), opened from disk, and used as a
player would: keys typed, clicks and taps, the pointer moved; then read back.
Every test runs in each engine but where it says it needs Chromium's DevTools."""
import argparse
import base64
import contextlib
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import chromium_only, start_browser  # noqa: E402
from test_module import NAMES, ROWS, hex16, unhex16  # noqa: E402

PAGE = None
NATIVE_TOOL = None
SLOWDOWN = float(os.environ.get("KALK_SLOWDOWN", "1"))
FIELDS = ["level"] + [f"a{i}" for i in range(9)]
LABELS = {"level": "Podaj swój poziom:", "a0": "Siła", "a1": "Zwinność", "a2": "Odporność", "a3": "Wygląd",
          "a4": "Charyzma", "a5": "Wpływy", "a6": "Spostrzegawczość", "a7": "Inteligencja", "a8": "Wiedza",
          "total": "Całkowity koszt w pkt rozwoju:", "sum": "Suma / bonus z parzystych:"}
# The window's controls, by the page's ids: client-area rectangles (x, y, width, height).
WINDOW_RECTS = {"level": (180, 30, 130, 20), "total": (190, 340, 120, 20), "sum": (190, 370, 120, 20),
                "press": (80, 400, 160, 30), **{f"a{i}": (180, 60 + 30 * i, 130, 20) for i in range(9)}}


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser, cls.profile = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.profile.cleanup()

    def open(self, width=330, height=440, touch=False, page=None):
        if browser.engine != "webkit":
            browser.emulate(self.browser, "light", touch, width, height)
            browser.console_problems(self.browser)
        if browser.engine == "chromium":
            self.browser.get_log("performance")  # what came before (the browser's own start page) is not the page's
        # A load of its own: the same address again is taken for a reload, which brings back
        # what the last test left in the history entry (from disk the entry keeps the sheets).
        self.browser.get("about:blank")
        self.browser.get("file://" + (page or PAGE))
        if not page:
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    @contextlib.contextmanager
    def copy_opened(self, text, name):
        """A changed copy of the page, opened from a folder of its own while the block runs."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            self.open(page=path)
            yield

    def wait_for(self, condition, what, seconds=10):
        WebDriverWait(self.browser, seconds * SLOWDOWN, poll_frequency=0.02).until(lambda _: condition(), what)

    def field(self, name):
        return self.browser.find_element(By.ID, name)

    def value(self, name):
        return self.field(name).get_attribute("value")

    def results(self):
        return [self.value("total"), self.value("sum")]

    def type_into(self, name, text):
        """Clicks into a field, selects what it holds and types over it."""
        self.field(name).click()
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
        ActionChains(self.browser).send_keys(text if text else Keys.BACKSPACE).perform()
        self.assertEqual(self.value(name), text)

    def focused(self):
        return self.js("return document.activeElement.id")

    def shown_hints(self):
        return self.js("return [...document.querySelectorAll('.hint')].filter(h => !h.hidden)"
                       ".map(h => [h.id, h.textContent])")

    def test_the_script_starts_when_the_document_has_already_loaded(self):
        # The page's own script put into a page that has finished loading (its policy, which
        # admits the script only where the page has it, left out): it must start all the same.
        with open(PAGE, encoding="utf-8") as f:
            page = f.read()
        head, rest = page.split("<script>", 1)
        script, rest = rest.split("</script>", 1)
        bare = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", head + rest)
        with self.copy_opened(bare, "late.html"):
            self.wait_for(lambda: self.js("return document.readyState") == "complete", "the page loaded")
            self.js("""window.startErrors = [];
                       window.addEventListener('error', e => window.startErrors.push(String(e.message)));
                       const late = document.createElement('script');
                       late.textContent = arguments[0];
                       document.head.appendChild(late);""", script)
            self.assertEqual(self.js("return window.startErrors"), [], "the script threw at its start")
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
            self.type_into("a0", "10")
            self.field("press").click()
            self.wait_for(lambda: self.results() == ["262", "10 / 0"], "a press")

    def test_the_window_s_form_texts_and_names(self):
        self.open()
        self.assertEqual(self.browser.title, "Kalkulator treningu")
        self.assertEqual(self.js("return document.documentElement.lang"), "pl")
        self.assertEqual(self.js("return document.querySelector('legend').textContent"),
                         "Podaj swoje statystyki z treningu")
        self.assertEqual(self.field("press").text, "OBLICZ")
        self.assertEqual([self.value(f) for f in FIELDS] + self.results(), ["1"] + ["0"] * 9 + ["", ""])
        for name, label in LABELS.items():
            self.assertEqual(self.field(name).accessible_name, label, name)
        for name in ("total", "sum"):
            self.assertIsNotNone(self.field(name).get_attribute("readonly"), name)
        # From disk the page has no address another device can open: no control shares one.
        self.assertEqual(self.js("return ['share', 'show-qr', 'share-party', 'show-party-qr'].map(id => "
                                 "document.getElementById(id).hidden && document.getElementById(id).getClientRects().length === 0)"),
                         [True] * 4)

    @chromium_only("the viewport is sized, and the requests and the console read, through DevTools")
    def test_at_the_window_s_size_every_control_where_the_window_has_it_and_nothing_from_the_network(self):
        self.open()
        for name, rect in WINDOW_RECTS.items():
            got = self.js("const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height]",
                          self.field(name))
            self.assertEqual(tuple(round(v) for v in got), rect, name)
        # The form fills the window's client area; the sheets' controls follow below it.
        self.assertEqual(self.js("const r = document.getElementById('calculator').getBoundingClientRect();"
                                 "return [r.x, r.y, r.width, r.height]"), [0, 0, 330, 440])
        self.assertEqual(self.js("return document.documentElement.scrollWidth"), 330)
        self.assertGreaterEqual(self.js("return document.getElementById('sheet-choice').getBoundingClientRect().y"), 440)
        # The page itself is the only thing it loads, and the browser reports no error (a refused
        # script, style or module would be one).
        requests = [json.loads(e["message"])["message"] for e in self.browser.get_log("performance")]
        urls = {m["params"]["request"]["url"] for m in requests if m["method"] == "Network.requestWillBeSent"}
        self.assertEqual(urls, {"file://" + PAGE})
        self.assertEqual([e for e in self.browser.get_log("browser") if e["level"] in ("SEVERE", "WARNING")], [])

    def test_a_table_of_field_texts_gives_the_native_core_s_results_and_hints(self):
        self.open()
        for row in ROWS:
            # Each text put into its field as it is; what the field then holds (a text field
            # drops line breaks, nothing else) goes to the native core.
            held = self.js("""
                const hex = arguments[0], ids = ['level', 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8'];
                const unhex = h => String.fromCharCode(...(h.match(/..../g) || []).map(u => parseInt(u.slice(2) + u.slice(0, 2), 16)));
                const tohex = t => Array.from({ length: t.length }, (_, i) => t.charCodeAt(i))
                                     .map(c => (c & 255).toString(16).padStart(2, '0') + (c >> 8).toString(16).padStart(2, '0')).join('');
                return ids.map((id, i) => {
                  const field = document.getElementById(id);
                  field.value = unhex(hex[i]);
                  field.dispatchEvent(new Event('input'));
                  return tohex(field.value);
                });""", [hex16(t) for t in row])
            self.field("press").click()
            self.wait_for(lambda: self.results() != ["", ""], "a press")
            got = self.js("""
                const tohex = t => Array.from({ length: t.length }, (_, i) => t.charCodeAt(i))
                                     .map(c => (c & 255).toString(16).padStart(2, '0') + (c >> 8).toString(16).padStart(2, '0')).join('');
                return ['total', 'sum', 'h0', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'h7', 'h8'].map(id => {
                  const e = document.getElementById(id);
                  return tohex(e.value !== undefined ? e.value : e.textContent);
                });""")
            lines = ",".join(hex16(n) for n in NAMES) + "\n" + ",".join(held) + "\n"
            native = subprocess.run([NATIVE_TOOL], input=lines, capture_output=True, text=True, check=True).stdout
            self.assertEqual([unhex16(h) for h in got], [unhex16(h) for h in native.strip().split(",")],
                             [t[:20] for t in row])
            self.js("document.getElementById('total').value = document.getElementById('sum').value = ''")

    def test_results_change_only_on_a_press(self):
        self.open()
        self.type_into("level", "10")
        for i in range(9):
            self.type_into(f"a{i}", "10")
        self.assertEqual(self.results(), ["", ""], "typing calculated")
        self.field("press").click()
        self.wait_for(lambda: self.results() == ["2358", "90 / 15"], "a click calculates")

        self.type_into("a0", "300")  # Enter in a field sends the form, as on any web page
        self.assertEqual(self.results(), ["2358", "90 / 15"], "typing calculated")
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.results() == ["154451", "380 / 15"], "Enter in a field calculates")

        self.type_into("a1", "$1F")
        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
        self.assertEqual([self.value("a1")] + self.results(), ["$1F", "154451", "380 / 15"], "Esc did something")
        # Tab goes down the form, through the results to the button.
        for name in [f"a{i}" for i in range(2, 9)] + ["total", "sum", "press"]:
            ActionChains(self.browser).send_keys(Keys.TAB).perform()
            self.assertEqual(self.focused(), name)
        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.results(), ["154451", "380 / 15"], "Esc on the button did something")
        ActionChains(self.browser).send_keys(Keys.SPACE).perform()
        self.wait_for(lambda: self.results() == ["168394", "401 / 15"], "Space on the button calculates")

        self.type_into("level", "-3")
        ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.field("press").send_keys(Keys.ENTER)
        self.wait_for(lambda: self.results() == ["168394", "401 / -3"], "Enter on the button calculates")
        # The results are text to select and copy, not to change.
        self.field("total").click()
        ActionChains(self.browser).send_keys("123").perform()
        self.assertEqual(self.results(), ["168394", "401 / -3"])

    def test_hints_on_focus_and_hover_from_the_same_text_as_the_window(self):
        self.open()
        self.assertEqual(self.shown_hints(), [])
        self.type_into("a2", "300")
        odpornosc = ("Odporność: „300” liczy się jako 44 (reszta z dzielenia przez 256)\n"
                     "Koszt treningu: 152355 pkt rozwoju\nNastępny punkt (45): 30478 pkt rozwoju")
        self.assertEqual(self.shown_hints(), [["h2", odpornosc]], "the focused field's hint, as typed")
        for i in range(9):
            self.assertEqual(self.field(f"a{i}").get_attribute("aria-describedby"), f"h{i}")
        if browser.engine == "chromium":  # the accessibility tree is read through DevTools
            description = self.browser.execute_cdp_cmd("Accessibility.getPartialAXTree", {
                "backendNodeId": self.backend_node("a2"), "fetchRelatives": False})["nodes"][0]["description"]["value"]
            self.assertEqual(description, odpornosc.replace("\n", " "))
        # The pointer over another field shows that field's hint too; leaving it hides it.
        ActionChains(self.browser).move_to_element(self.field("a6")).perform()
        self.wait_for(lambda: len(self.shown_hints()) == 2, "hint on hover")
        self.assertEqual(self.shown_hints()[1], ["h6", "Spostrzegawczość: 0\nKoszt treningu: 0 pkt rozwoju\n"
                                                       "Następny punkt (1): 10 pkt rozwoju"])
        ActionChains(self.browser).move_to_element(self.field("press")).perform()
        self.wait_for(lambda: [h[0] for h in self.shown_hints()] == ["h2"], "hover hint hidden")
        # Edges of the priced range; Esc puts the hint away and changes nothing else.
        self.type_into("a2", "356")
        self.assertEqual(self.shown_hints(), [["h2", "Odporność: „356” liczy się jako 100 (reszta z dzielenia przez"
                                                     " 256)\nPoza zakresem 1–99: koszt 0 pkt rozwoju"]])
        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
        self.assertEqual([self.shown_hints(), self.value("a2"), self.results()], [[], "356", ["", ""]])
        self.field("a3").click()  # Tab or a click elsewhere: the focused field's hint only
        self.assertEqual([h[0] for h in self.shown_hints()], ["h3"])

    def status(self):
        return self.js("return document.getElementById('sheet-status').textContent")

    def test_from_disk_nothing_is_kept_it_says_so_and_the_address_carries_the_sheet(self):
        self.open()
        self.wait_for(lambda: "nie zapisuje kart" in self.status(), "nothing kept, said")
        self.type_into("a0", "5")
        self.type_into("sheet-name", "Zbój")
        self.field("press").click()
        self.wait_for(lambda: self.results() == ["76", "5 / 0"], "a press")
        self.assertEqual(self.js("return location.hash"), "#karta=1,5,0,0,0,0,0,0,0,0,imie=Zb%C3%B3j")
        self.assertEqual(self.js("return Object.keys(localStorage).length"), 0, "a file from disk wrote the storage")
        self.browser.refresh()
        self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
        self.assertEqual([self.value(f) for f in FIELDS] + self.results() + [self.value("sheet-name")],
                         ["1", "5"] + ["0"] * 8 + ["76", "5 / 0", "Zbój"])
        self.wait_for(lambda: "nie zapisuje kart" in self.status(), "nothing kept, said again after the reload")
        # The next test's page is the plain file, and the pointer over no attribute's field.
        self.js("history.replaceState(null, '', location.href.split('#')[0]); window.scrollTo(0, 0)")
        self.field("level").click()

    def backend_node(self, name):
        document = self.browser.execute_cdp_cmd("DOM.getDocument", {})
        node = self.browser.execute_cdp_cmd("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                                                  "selector": "#" + name})
        return self.browser.execute_cdp_cmd("DOM.describeNode", {"nodeId": node["nodeId"]})["node"]["backendNodeId"]

    @contextlib.contextmanager
    def opened_after(self, script, name):
        """A copy of the page with a script of the test's own before the page's, allowed by
        its hash like the page's, opened while the block runs."""
        digest = base64.b64encode(hashlib.sha256(script.encode()).digest()).decode()
        with open(PAGE, encoding="utf-8") as f:
            page = f.read()
        page = page.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)
        page = page.replace("<style>", f"<script>{script}</script><style>", 1)
        with self.copy_opened(page, name):
            yield

    def test_a_press_before_the_module_is_ready_is_not_lost(self):
        # The module's start held back until the test lets it go.
        holder = """
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = (...args) => new Promise(resolve => {
              window.releaseModule = () => resolve(instantiate.apply(WebAssembly, args));
            });"""
        with self.opened_after(holder, "held.html"):
            self.wait_for(lambda: self.js("return typeof window.releaseModule") == "function", "module held")
            self.type_into("a0", "99")
            self.field("press").click()
            self.assertEqual(self.results(), ["", ""])
            self.js("window.releaseModule()")
            self.wait_for(lambda: self.results() == ["3450748936", "99 / 0"], "the press made before")

    def test_a_browser_without_its_own_base64_decoder_reads_the_module_all_the_same(self):
        # As in browsers before Uint8Array.fromBase64 (Chromium 140, Firefox 133, Safari 18.2).
        with self.opened_after("delete Uint8Array.fromBase64;", "older.html"):
            self.wait_for(lambda: self.js("return document.getElementById('h0').textContent") != "", "module ready")
            self.assertIsNone(self.js("return Uint8Array.fromBase64"))
            self.type_into("a0", "10")
            self.field("press").click()
            self.wait_for(lambda: self.results() == ["262", "10 / 0"], "a press")

    @chromium_only("a phone's screen and touch are emulated through DevTools")
    def test_on_a_phone_it_fits_and_every_control_can_be_tapped(self):
        for width in (360, 412):
            self.open(width=width, height=740, touch=True)
            self.assertLessEqual(self.js("return document.documentElement.scrollWidth"), width, "sideways scrolling")
            for name in ("sheet-choice", "new-sheet", "remove-sheet", "party-toggle", "save-file", "load-file"):
                self.assertGreaterEqual(self.js("return arguments[0].getBoundingClientRect().height", self.field(name)),
                                        32, f"{name} is too small to tap")
            for name in FIELDS + ["total", "sum", "press", "sheet-name"]:
                x, y, w, h = self.js("const r = arguments[0].getBoundingClientRect(); "
                                     "return [r.x, r.y, r.width, r.height]", self.field(name))
                self.assertGreaterEqual(x, 0, name)
                self.assertLessEqual(x + w, width, name)
                self.assertGreaterEqual(h, 32, f"{name} is too small to tap")
                self.js("arguments[0].scrollIntoView({block: 'center'})", self.field(name))
                x, y = self.js("const r = arguments[0].getBoundingClientRect(); "
                               "return [r.x + r.width / 2, r.y + r.height / 2]", self.field(name))
                for kind in ("touchStart", "touchEnd"):
                    self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {
                        "type": kind, "touchPoints": [{"x": x, "y": y}] if kind == "touchStart" else []})
                self.wait_for(lambda: self.focused() == name, f"tapping {name}")
            self.wait_for(lambda: self.results() == ["0", "0 / 0"], "tapping OBLICZ calculates")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--native-tool", required=True, help="tests/web/core_rows.cpp, built")
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    args, rest = parser.parse_known_args()
    PAGE = os.path.abspath(args.page)
    NATIVE_TOOL = args.native_tool
    browser.engine = args.engine
    unittest.main(argv=[sys.argv[0]] + rest)
