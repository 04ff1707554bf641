"""Side-by-side figures of the web page in headless Chromium, measured in the
same run: its size, the time from opening the file to the first result of a
press made as soon as the form is there, against the load of a bare page with
the same form and no script, and the time of one press. Medians of the runs."""
import argparse
import os
import re
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
from browser import start_browser  # noqa: E402

# Runs before the page's own script: presses OBLICZ once the form is parsed, and
# notes when the total is first written.
PRESS_AT_ONCE = """
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  Object.defineProperty(HTMLInputElement.prototype, 'value', {
    set(v) { if (this.id === 'total' && window.firstResult === undefined) window.firstResult = performance.now();
             set.call(this, v); },
    get: Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').get,
  });
  // After the page's own handlers of the same event, which wire the form up.
  document.addEventListener('DOMContentLoaded', () => setTimeout(() => document.getElementById('calculator').requestSubmit()));
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--presses", type=int, default=2000)
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    with open(page, encoding="utf-8") as f:
        html = f.read()
    # The bare page: the same form and style, no script (and so no module).
    bare_html = re.sub(r"<script>.*?</script>", "", html, flags=re.S)
    with tempfile.TemporaryDirectory() as work:
        bare = os.path.join(work, "bare.html")
        with open(bare, "w", encoding="utf-8") as f:
            f.write(bare_html)
        browser, profile = start_browser()
        try:
            load, first = [], []
            for _ in range(args.runs):  # alternate, so drift hits both alike
                browser.get("file://" + bare)
                load.append(browser.execute_script(
                    "return performance.getEntriesByType('navigation')[0].loadEventEnd"))
                hook = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PRESS_AT_ONCE})
                browser.get("file://" + page)
                first.append(browser.execute_async_script(
                    "const done = arguments[0];"
                    "(function wait() { window.firstResult === undefined ? setTimeout(wait, 5) : done(window.firstResult); })();"))
                browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", hook)
            browser.get("file://" + page)
            press_ms = browser.execute_async_script("""
                const presses = arguments[0], done = arguments[1], form = document.getElementById('calculator');
                (function wait() {
                  if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
                  for (let i = 0; i < 9; i++) document.getElementById('a' + i).value = '99';
                  const start = performance.now();
                  for (let n = 0; n < presses; n++) form.requestSubmit();
                  done((performance.now() - start) / presses);
                })();""", args.presses)
        finally:
            browser.quit()
            profile.cleanup()
    rows = [
        ("page size (KiB) / bare page", os.path.getsize(page) / 1024, len(bare_html.encode()) / 1024, "<= 64 KiB"),
        ("open to first result of a press (ms) / bare page's load", statistics.median(first), statistics.median(load),
         "<= 1.30"),
        ("one press, nine \"99\"s (ms)", press_ms, None, "< 1 ms"),
    ]
    print(f"\n{'figure':<56} {'page':>9} {'bare':>9} {'ratio':>7}  target")
    for name, ours, base, target in rows:
        ratio = f"{ours / base:.2f}" if base else "-"
        base = f"{base:.3f}" if base is not None else "-"
        print(f"{name:<56} {ours:>9.3f} {base:>9} {ratio:>7}  {target}")
    print(f"(medians of {args.runs} loads each; the press: mean of {args.presses})")


if __name__ == "__main__":
    main()
