"""Firefox for the page's tests: the part of Selenium's WebDriver that the tests
use (open, reload, scripts, elements, key and pointer actions), carried out by
tests/web/firefox_bridge.js over WebDriver BiDi. Selenium itself would need
geckodriver, which neither Debian nor the npm registry ships.

What DevTools emulate in Chromium, Firefox takes as preferences at its start:
the colour scheme and a phone's coarse pointer (`emulate` starts it again)."""
import base64
import json
import os
import subprocess

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.webelement import WebElement

HERE = os.path.dirname(os.path.abspath(__file__))
# Selenium's key codes as the bridge names them.
KEYS = {Keys.ENTER: "Enter", Keys.RETURN: "Enter", Keys.ESCAPE: "Escape", Keys.TAB: "Tab", Keys.SPACE: " ",
        Keys.BACKSPACE: "Backspace", Keys.CONTROL: "Control", Keys.SHIFT: "Shift", Keys.ALT: "Alt"}
# Every run as a new player's, quiet and offline: no updates, no telemetry, no
# prompts; the clipboard readable by the test without a paste menu.
PREFS = {"dom.events.testing.asyncClipboard": True, "app.update.enabled": False,
         "browser.shell.checkDefaultBrowser": False, "datareporting.policy.dataSubmissionEnabled": False}


class FirefoxDriver:
    def __init__(self):
        self.process = subprocess.Popen(["node", os.path.join(HERE, "firefox_bridge.js")], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.scheme, self.coarse, self.size = "light", False, (800, 600)
        self._launch()

    def _ask(self, command, **args):
        self.process.stdin.write(json.dumps(dict(args, command=command)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended")
        answer = json.loads(line)
        if not answer["ok"]:
            raise RuntimeError(f"Firefox: {command}: {answer['error']}")
        return answer["value"]

    def _launch(self):
        prefs = dict(PREFS)
        # 0 dark, 1 light: what prefers-color-scheme says to the page.
        prefs["layout.css.prefers-color-scheme.content-override"] = 0 if self.scheme == "dark" else 1
        if self.coarse:  # a finger: pointer: coarse, no hover
            prefs["ui.primaryPointerCapabilities"] = 1
            prefs["ui.allPointerCapabilities"] = 1
        self._ask("launch", prefs=prefs, width=self.size[0], height=self.size[1])

    def emulate(self, scheme, phone, width, height):
        """The colour scheme, a phone's pointer and the viewport's size; a new start where the first two change."""
        self.size = (width, height)
        if (scheme, phone) != (self.scheme, self.coarse):
            self.scheme, self.coarse = scheme, phone
            self._launch()
        else:
            self._ask("viewport", width=width, height=height)

    # What the tests call of Selenium's WebDriver.
    def get(self, url):
        self._ask("goto", url=url)

    def refresh(self):
        self._ask("reload")

    def back(self):
        self._ask("back")

    def forward(self):
        self._ask("forward")

    @property
    def title(self):
        return self._ask("title")

    def execute_script(self, script, *args):
        return self._ask("evaluate", expression=f"(function () {{ {script} \n}}).apply(null, {json.dumps(args)})")

    def execute_async_script(self, script, *args):
        return self._ask("evaluate", expression="new Promise(function (done) { (function () { " + script +
                         f" \n}}).apply(null, {json.dumps(args)}.concat([done])); }})")

    def find_element(self, by, value):
        if by != "id":
            raise ValueError("the Firefox driver finds elements by id only")
        return FirefoxElement(self, value)

    def execute(self, command, params=None):
        """Selenium's ActionChains perform their W3C actions through this."""
        if command != "actions":
            raise NotImplementedError(command)
        sources = params["actions"]
        for tick in range(max(len(s["actions"]) for s in sources)):
            for source in sources:
                if tick >= len(source["actions"]):
                    continue
                action = source["actions"][tick]
                if action["type"] in ("keyDown", "keyUp"):
                    self._ask(action["type"], key=KEYS.get(action["value"], action["value"]))
                elif action["type"] == "pointerMove" and isinstance(action.get("origin"), dict):
                    # Selenium names the element by its id, which here is the DOM id.
                    self._ask("hover", selector="#" + next(iter(action["origin"].values())))
                elif action["type"] not in ("pause",):
                    raise NotImplementedError(action)

    def open_tab(self, url):
        """A second tab at `url`, driven from now on; the handles of both."""
        return 0, self._ask("openTab", url=url)

    def use_tab(self, tab):
        self._ask("useTab", index=tab)

    def console_problems(self):
        return self._ask("problems")

    def preload(self, source):
        """A script of the test's own that runs before the page's, on every page after this."""
        self._ask("preload", source=source)

    def get_screenshot_as_png(self):
        return base64.b64decode(self._ask("screenshot"))

    def quit(self):
        try:
            self._ask("close")
        finally:
            self.process.stdin.close()
            self.process.wait(timeout=30)
            self.process.stdout.close()


class FirefoxElement(WebElement):
    """An element by its DOM id; a WebElement, so that Selenium's actions take it."""

    def __init__(self, driver, element_id):
        super().__init__(driver, element_id)
        self.driver = driver
        self.selector = "#" + element_id

    def _js(self, body):
        return self.driver.execute_script(f"const e = document.querySelector({json.dumps(self.selector)}); {body}")

    def click(self):
        self.driver._ask("click", selector=self.selector)

    def send_keys(self, *keys):
        self.driver._ask("focus", selector=self.selector)
        for text in keys:
            for key in ([text] if text in KEYS else list(text)):
                self.driver._ask("keyDown", key=KEYS.get(key, key))
                self.driver._ask("keyUp", key=KEYS.get(key, key))

    @property
    def accessible_name(self):
        return self.driver._ask("accessibleName", selector=self.selector)

    @property
    def text(self):
        return self._js("return e.innerText")

    def get_attribute(self, name):
        return self._js(f"return e[{json.dumps(name)}] !== undefined ? String(e[{json.dumps(name)}]) "
                        f": e.getAttribute({json.dumps(name)})")
