"""Side-by-side figures of the web page in headless Chromium, measured in the
same run: its size and the site's, the time from opening the page to the first
result of a press made as soon as the form is there, against the load of a bare
page with the same form and no script (reopened in a warm page process, opened
cold in a new tab, and visited on a web host with the service worker answering),
opened cold at a sheet's link against opened cold and pressed, opened with 50
kept sheets against one, where the cold open's time goes, the time of one press,
and, asked for, Lighthouse's mobile performance score. Medians of the runs.

With --baseline-site (an earlier commit's site, built by scripts/web/build there),
also the party's figures beside it: a key typed with "Drużyna" open at 300 kept
sheets, a 4,000-sheet backup file read (here, in another tab, and into a storage
with room for 300,000 characters), 8,000 links pasted, another sheet chosen, and the
characters a removed sheet frees in the storage. On the site, also the time
"Pokaż kod QR" takes to show its code."""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from selenium.common.exceptions import TimeoutException

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
from browser import start_browser  # noqa: E402
from site_host import SiteHost  # noqa: E402

# Runs before the page's own script: notes when the first script runs, when the
# module's compilation starts and ends, when the form is there and when the total
# is first written, and presses OBLICZ once the form is parsed.
PRESS_AT_ONCE = """
  window.marks = { script: performance.now() };
  // Every visit as a new player's, nothing kept from the one before; or, where the
  // run measures the kept sheets, with them.
  try {
    if (!@KEEP@) Object.keys(localStorage).filter(k => k.startsWith('kalkulator-treningu')).forEach(k => localStorage.removeItem(k));
  } catch (refused) {}
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    marks.compile = performance.now();
    return instantiate.apply(WebAssembly, args).then(result => { marks.compiled = performance.now(); return result; });
  };
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  Object.defineProperty(HTMLInputElement.prototype, 'value', {
    set(v) { if (this.id === 'total' && v !== '' && marks.first === undefined) marks.first = performance.now();
             set.call(this, v); },
    get: Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').get,
  });
  // After the page's own handlers of the same event, which wire the form up.
  document.addEventListener('DOMContentLoaded', () => {
    marks.form = performance.now();
    // A link's sheet comes with its results: no press.
    if (document.querySelector('script') && !location.hash) {
      setTimeout(() => document.getElementById('calculator').requestSubmit());
    }
  });
"""
# A sheet as a player shares it: ten numbers of one to three digits.
LINK = "#karta=12,10,15,8,20,10,5,30,12,10"
# The marks once the page has its first result, or the bare page its load.
MARKS = """
  const done = arguments[0];
  (function wait() {
    const bare = !document.querySelector('script');
    const loaded = performance.getEntriesByType('navigation')[0].loadEventEnd;
    if (bare ? loaded > 0 : window.marks.first !== undefined) done(Object.assign({ load: loaded }, window.marks));
    else setTimeout(wait, 2);
  })();
"""


def open_with_marks(browser, url, new_tab, keep=False):
    """Opens the URL (in a new tab: a page process of its own) and returns its marks;
    with `keep`, with the sheets the site's storage keeps."""
    if new_tab:
        browser.switch_to.new_window("tab")
    hook = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": PRESS_AT_ONCE.replace("@KEEP@", "true" if keep else "false")})
    browser.get(url)
    marks = browser.execute_async_script(MARKS)
    browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", hook)
    if new_tab:
        browser.close()
        browser.switch_to.window(browser.window_handles[0])
    return marks


def keep_sheets(browser, url, count):
    """The site at `url` keeps its starting sheet and `count` - 1 more (read from a backup
    file as a player would), and shows the starting sheet, with no results, when opened."""
    browser.get(url)
    browser.execute_async_script("""
        const count = arguments[0], done = arguments[1];
        const sheet = i => ({ name: 'Postać ' + i, fields: ['12', String(i % 100), '15', '8', '20', '10', '5', '30', '12', '10'],
                              results: ['', ''] });
        const text = JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1,
                                      sheets: Array.from({ length: count - 1 }, (_, i) => sheet(i)) });
        const files = new DataTransfer();
        files.items.add(new File([text], 'karty.json', { type: 'application/json' }));
        const input = document.getElementById('backup-file');
        input.files = files.files;
        input.dispatchEvent(new Event('change'));
        (function wait() {
          const choice = document.getElementById('sheet-choice');
          if (choice.options.length < count) return setTimeout(wait, 5);
          choice.selectedIndex = 0;
          choice.dispatchEvent(new Event('change'));
          done();
        })();""", count)


def party_keystroke_ms(browser, url, sheets, keys):
    """With `sheets` kept and "Drużyna" open: the mean time of a key typed into Siła,
    from the input event to the page's handlers done (they draw what changed)."""
    keep_sheets(browser, url, sheets)
    return browser.execute_async_script("""
        const keys = arguments[0], done = arguments[1];
        (function wait() {
          if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
          document.getElementById('party-toggle').click();
          const field = document.getElementById('a0');
          field.focus();
          const start = performance.now();
          for (let k = 0; k < keys; k++) {
            field.value = String(k % 100);
            field.dispatchEvent(new Event('input', { bubbles: true }));
          }
          done((performance.now() - start) / keys);
        })();""", keys)


# Another app's key on the origin, filling the storage but for `arguments[0]` characters
# of room: the longest text it takes found by halving, then cut by the room wanted.
LEAVE_ROOM = """
  const room = arguments[0], key = 'another-app';
  let low = 0, high = 1 << 24;
  while (high - low > 1000) {
    const size = (low + high) >> 1;
    try { localStorage.setItem(key, 'x'.repeat(size)); low = size; } catch (full) { high = size; }
  }
  localStorage.setItem(key, 'x'.repeat(Math.max(0, low - room)));
"""


def backup_read_ms(browser, url, sheets, room=None):
    """A backup file of `sheets` sheets given to "Wczytaj karty z pliku": from the
    file picked to every sheet in the list (ms); with `room`, into a storage with room
    left for that many characters (another app's key holds the rest), bounded by
    OTHER_TAB_LIMIT_S (past it, infinity)."""
    browser.get(url)
    if room is not None:
        browser.execute_script(LEAVE_ROOM, room)
    browser.set_script_timeout(OTHER_TAB_LIMIT_S)
    try:
        return browser.execute_async_script(BACKUP_READ, sheets)
    except TimeoutException:
        browser.get("about:blank")  # leaves the page still at it
        return float("inf")


BACKUP_READ = """
        const count = arguments[0], done = arguments[1];
        const sheet = i => ({ name: 'Postać ' + i, fields: [String(i), '10', '15', '8', '20', '10', '5', '30', '12', '10'],
                              results: ['', ''] });
        const text = JSON.stringify({ format: 'kalkulator-treningu-karty', version: 1,
                                      sheets: Array.from({ length: count }, (_, i) => sheet(i)) });
        (function wait() {
          if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
          const files = new DataTransfer();
          files.items.add(new File([text], 'karty.json', { type: 'application/json' }));
          const input = document.getElementById('backup-file');
          input.files = files.files;
          const start = performance.now();
          input.dispatchEvent(new Event('change'));
          const choice = document.getElementById('sheet-choice');
          (function read() {
            if (choice.options.length < count + 1) return setTimeout(read, 0);
            done(performance.now() - start);
          })();
        })();"""


def pasted_links_ms(browser, url, links):
    """`links` links of different sheets pasted into "Wklej linki" as one chat's messages
    and added with "Dodaj karty": from the press to every sheet in the list (ms), bounded
    by OTHER_TAB_LIMIT_S (past it, infinity)."""
    browser.get(url)
    browser.set_script_timeout(OTHER_TAB_LIMIT_S)
    try:
        return browser.execute_async_script("""
            const count = arguments[0], done = arguments[1];
            const text = Array.from({ length: count }, (_, i) =>
              'Gracz ' + i + ': ' + location.href.split('#')[0] + '#karta=' + i + ',10,15,8,20,10,5,30,12,10').join('\\n');
            (function wait() {
              if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
              document.getElementById('paste-links').click();
              document.getElementById('pasted').value = text;
              const choice = document.getElementById('sheet-choice');
              const start = performance.now();
              document.getElementById('paste-add').click();
              (function read() {
                if (choice.options.length < count + 1) return setTimeout(read, 0);
                done(performance.now() - start);
              })();
            })();""", links)
    except TimeoutException:
        browser.get("about:blank")
        return float("inf")


def choose_ms(browser, url, sheets, party_open, choices=40):
    """With `sheets` kept (and "Drużyna" open or not): the mean time of another sheet
    chosen in "Karta", from the change event to the page's handlers done."""
    keep_sheets(browser, url, sheets)
    return browser.execute_async_script("""
        const open = arguments[0], choices = arguments[1], done = arguments[2];
        (function wait() {
          if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
          if (open) document.getElementById('party-toggle').click();
          const choice = document.getElementById('sheet-choice');
          const start = performance.now();
          for (let k = 1; k <= choices; k++) {
            choice.selectedIndex = (k * 97) % choice.options.length;
            choice.dispatchEvent(new Event('change'));
          }
          done((performance.now() - start) / choices);
        })();""", party_open, choices)


# Counts, in a tab, the time its storage events' handlers and the timers they set take.
HANDLER_TIME = """
  window.handlerMs = 0;
  const timed = f => function () { const t = performance.now(); try { return f.apply(this, arguments); }
                                   finally { window.handlerMs += performance.now() - t; } };
  const listen = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type, f, o) {
    return listen.call(this, type, type === 'storage' ? timed(f) : f, o);
  };
  const later = window.setTimeout;
  window.setTimeout = function (f, ms) { return later.call(window, typeof f === 'function' ? timed(f) : f, ms); };
"""


OTHER_TAB_LIMIT_S = 60


def other_tab_backup_ms(browser, url, sheets):
    """A backup file of `sheets` sheets read in one tab: the time another tab of the same
    site spends taking them in (its storage events' handlers and what they set off), until
    it lists them all (ms)."""
    browser.get(url)
    first = browser.current_window_handle
    browser.switch_to.new_window("tab")
    other = browser.current_window_handle
    hook = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HANDLER_TIME})
    browser.get(url)
    browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", hook)
    browser.execute_async_script("""
        const done = arguments[0];
        (function wait() { if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
                           window.handlerMs = 0; done(); })();""")
    browser.switch_to.window(first)
    backup_read_ms(browser, url, sheets)
    browser.switch_to.window(other)
    # A page that takes each event alone may need many minutes (35a30a9's: more than 15 at
    # 4,000): past OTHER_TAB_LIMIT_S the figure is that bound, marked as not reached.
    browser.set_script_timeout(OTHER_TAB_LIMIT_S)
    try:
        spent = browser.execute_async_script("""
            const count = arguments[0], done = arguments[1], choice = document.getElementById('sheet-choice');
            (function read() {
              if (choice.options.length < count + 1) return setTimeout(read, 20);
              done(window.handlerMs);
            })();""", sheets)
    except TimeoutException:
        spent = float("inf")
    browser.close()
    browser.switch_to.window(first)
    return spent


def removal_frees(browser, url):
    """Two sheets kept; the shown one removed with "Usuń kartę": the characters of keys
    and texts the storage holds fewer afterwards (what the removal frees)."""
    keep_sheets(browser, url, 2)
    return browser.execute_async_script("""
        const done = arguments[0], choice = document.getElementById('sheet-choice');
        const held = () => Object.keys(localStorage).reduce((n, key) => n + key.length + localStorage.getItem(key).length, 0);
        const before = held();
        document.getElementById('remove-sheet').click();
        (function wait() {
          if (choice.options.length !== 1) return setTimeout(wait, 5);
          done(before - held());
        })();""")


def qr_code_ms(browser, url):
    """On the site, "Pokaż kod QR" pressed for an ordinary named sheet: from the press to
    the code drawn in its open dialog (the worker started, its encoder read, the code drawn)."""
    browser.get("about:blank")  # a load of its own, not a move within the page
    browser.get(url + "#karta=12,10,15,8,20,10,5,30,12,10,imie=Geralt")
    return browser.execute_async_script("""
        const done = arguments[0];
        (function wait() {
          if (document.getElementById('h0').textContent === '') return setTimeout(wait, 5);
          const start = performance.now();
          document.getElementById('show-qr').click();
          (function drawn() {
            if (!document.getElementById('qr').open) return setTimeout(drawn, 1);
            done(performance.now() - start);
          })();
        })();""")


def party_figures(browser, sites, runs):
    """The party's figures of each site folder: medians of `runs`, each on a host of its own."""
    figures = []
    for folder in sites:
        taken = [[], [], [], [], [], [], [], []]
        for _ in range(runs):
            for measure, into in ((lambda url: party_keystroke_ms(browser, url, 300, 200), taken[0]),
                                  (lambda url: backup_read_ms(browser, url, 4000), taken[1]),
                                  (lambda url: choose_ms(browser, url, 4000, False), taken[2]),
                                  (lambda url: choose_ms(browser, url, 4000, True), taken[3]),
                                  (lambda url: other_tab_backup_ms(browser, url, 4000), taken[4]),
                                  (lambda url: removal_frees(browser, url), taken[5]),
                                  (lambda url: backup_read_ms(browser, url, 4000, room=300000), taken[6]),
                                  (lambda url: pasted_links_ms(browser, url, 8000), taken[7])):
                host = SiteHost(folder).start()
                try:
                    into.append(measure(host.url))
                finally:
                    browser.get("about:blank")
                    host.stop()
        figures.append(tuple(statistics.median(values) for values in taken))
    return figures


LIGHTHOUSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lighthouse", "node_modules", "lighthouse",
                          "cli", "index.js")


# Lighthouse slows the CPU down 4 times by default, which its documentation calibrates for a
# high-end desktop host (its benchmark index 1,500 to 2,000); a slower host is slowed down less
# for the same phone, in proportion, from the lower end of that range (a faster host, more).
CALIBRATED_INDEX = 1500


def lighthouse(url, work, slowdown=None):
    """Lighthouse's mobile performance score (0-100) of the address, its total blocking time (ms) and
    the host's speed as Lighthouse measures it (its benchmark index; below 1,000 it warns that the host
    is slower than the one its throttling assumes); the CPU slowed down `slowdown` times, or by default."""
    report = os.path.join(work, "lighthouse.json")
    throttling = [f"--throttling.cpuSlowdownMultiplier={slowdown:.2f}"] if slowdown else []
    subprocess.run(["node", LIGHTHOUSE, url, "--only-categories=performance", "--form-factor=mobile", "--quiet",
                    "--output=json", f"--output-path={report}", "--chrome-flags=--headless=new --no-sandbox"]
                   + throttling, env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"), check=True, timeout=300)
    with open(report, encoding="utf-8") as f:
        result = json.load(f)
    return {"score": result["categories"]["performance"]["score"] * 100,
            "blocking": result["audits"]["total-blocking-time"]["numericValue"],
            "host": result["environment"]["benchmarkIndex"]}


def lighthouse_runs(url, work, runs, slowdown=None):
    """`runs` of Lighthouse on the site at `url` and on its bare page, taken in turn: (site's, bare page's)."""
    site, bare = [], []
    for _ in range(runs):
        bare.append(lighthouse(url + "bare.html", work, slowdown))
        site.append(lighthouse(url, work, slowdown))
    return site, bare


def median(runs, key):
    values = [marks[key] for marks in runs if key in marks]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--site", required=True, help="the folder for a web host")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--presses", type=int, default=2000)
    parser.add_argument("--baseline-site", help="an earlier commit's site folder, for the party's figures beside it")
    parser.add_argument("--lighthouse", type=int, default=0, metavar="RUNS",
                        help="also Lighthouse's mobile score of the site beside the bare page, RUNS each "
                             "(bench/lighthouse, installed by scripts/bench.sh)")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    with open(page, encoding="utf-8") as f:
        html = f.read()
    site_bytes = sum(os.path.getsize(os.path.join(args.site, name)) for name in os.listdir(args.site))
    # The bare page: the same form and style, no script (and so no module).
    bare_html = re.sub(r"<script>.*?</script>", "", html, flags=re.S)
    with tempfile.TemporaryDirectory() as work:
        bare = os.path.join(work, "bare.html")
        with open(bare, "w", encoding="utf-8") as f:
            f.write(bare_html)
        site = os.path.join(work, "site")
        shutil.copytree(args.site, site)
        shutil.copyfile(bare, os.path.join(site, "bare.html"))
        host = SiteHost(site).start()
        browser, profile = start_browser()
        try:
            warm, warm_bare, cold, cold_bare, cold_link = [], [], [], [], []
            for _ in range(args.runs):  # alternate, so drift hits both alike
                warm_bare.append(open_with_marks(browser, "file://" + bare, False))
                warm.append(open_with_marks(browser, "file://" + page, False))
                cold_bare.append(open_with_marks(browser, "file://" + bare, True))
                cold.append(open_with_marks(browser, "file://" + page, True))
                cold_link.append(open_with_marks(browser, "file://" + page + LINK, True))
            # On the host: the first visit installs the worker, which answers every later one.
            browser.get(host.url)
            browser.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
            served, served_bare = [], []
            for _ in range(args.runs):
                served_bare.append(open_with_marks(browser, host.url + "bare.html", True))
                served.append(open_with_marks(browser, host.url, True))
            # Opened with 50 kept sheets against one, each on a host of its own (an origin
            # and a storage of its own), served by the worker.
            kept = {}
            for count in (1, 50):
                kept[count] = SiteHost(site).start()
                keep_sheets(browser, kept[count].url, count)
                browser.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
            one, fifty = [], []
            for _ in range(args.runs):
                one.append(open_with_marks(browser, kept[1].url, True, keep=True))
                fifty.append(open_with_marks(browser, kept[50].url, True, keep=True))
            for host_of_sheets in kept.values():
                host_of_sheets.stop()
            scored, scored_bare = lighthouse_runs(host.url, work, args.lighthouse)
            # The same runs on this host slowed down as Lighthouse's own calibration asks, from its
            # benchmark index in the runs just taken.
            slowdown = 4 * median(scored + scored_bare, "host") / CALIBRATED_INDEX if args.lighthouse else None
            calibrated, calibrated_bare = lighthouse_runs(host.url, work, args.lighthouse, slowdown)
            party = party_figures(browser, [args.site, args.baseline_site], max(3, args.runs // 5)) \
                if args.baseline_site else None
            qr = []
            for _ in range(args.runs):
                qr.append(qr_code_ms(browser, host.url))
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
            host.stop()
    first = "first result of a press (ms) / bare page's load"
    rows = [
        ("page size (KiB) / bare page", os.path.getsize(page) / 1024, len(bare_html.encode()) / 1024, "<= 64 KiB"),
        ("site for a web host, all files (KiB)", site_bytes / 1024, None, ""),
        (f"reopened {first}", median(warm, "first"), median(warm_bare, "load"), "<= 1.30"),
        (f"cold, new tab, {first}", median(cold, "first"), median(cold_bare, "load"), "toward 1.30"),
        (f"worker, new tab, {first}", median(served, "first"), median(served_bare, "load"), ""),
        ("cold, new tab, a link's first result (ms) / the page's, pressed", median(cold_link, "first"),
         median(cold, "first"), "<= 1.05"),
        ("worker, new tab, 50 kept sheets' first result (ms) / one kept sheet's", median(fifty, "first"),
         median(one, "first"), "<= 1.10"),
        ("one press, nine \"99\"s (ms)", press_ms, None, "< 1 ms"),
        ("\"Pokaż kod QR\": from the press to the code shown (ms)", statistics.median(qr), None, ""),
    ]
    if args.lighthouse:
        rows += [("Lighthouse, mobile: performance score (0-100) / bare page", median(scored, "score"),
                  median(scored_bare, "score"), "100"),
                 ("Lighthouse, mobile: total blocking time (ms) / bare page", median(scored, "blocking"),
                  median(scored_bare, "blocking"), ""),
                 (f"the same, CPU slowed down {slowdown:.2f} x for this host: score", median(calibrated, "score"),
                  median(calibrated_bare, "score"), "100"),
                 (f"the same, CPU slowed down {slowdown:.2f} x for this host: blocking (ms)",
                  median(calibrated, "blocking"), median(calibrated_bare, "blocking"), "")]
    print(f"\n{'figure':<66} {'page':>9} {'bare':>9} {'ratio':>7}  target")
    for name, ours, base, target in rows:
        ratio = f"{ours / base:.2f}" if base else "-"
        base = f"{base:.3f}" if base is not None else "-"
        print(f"{name:<66} {ours:>9.3f} {base:>9} {ratio:>7}  {target}")
    print(f"(medians of {args.runs} opens each; the press: mean of {args.presses})")
    # The score moves between runs of one build: each run, in the order taken, beside the median.
    for name, runs in (("page", scored), ("bare page", scored_bare), (f"page, {slowdown:.2f} x", calibrated),
                       (f"bare page, {slowdown:.2f} x", calibrated_bare)) if args.lighthouse else ():
        print(f"Lighthouse runs, {name}: score (total blocking time, host's benchmark index): " +
              ", ".join(f"{r['score']:.0f} ({r['blocking']:.0f} ms, {r['host']:.0f})" for r in runs))
    if party:
        print(f"\n{'the party, this site beside the baseline site':<66} {'page':>9} {'baseline':>9} {'ratio':>7}  target")
        for name, k, target in (("a key typed, \"Drużyna\" open, 300 sheets (ms)", 0, "<= 2 ms"),
                                ("a 4,000-sheet backup read (ms)", 1, "<= 200 ms"),
                                ("another sheet chosen, 4,000 sheets (ms)", 2, "<= 5 ms"),
                                ("another sheet chosen, 4,000 sheets, \"Drużyna\" open (ms)", 3, "<= 5 ms"),
                                ("a 4,000-sheet backup read in another tab: this tab's time (ms)", 4, "<= 300 ms"),
                                ("an ordinary sheet removed: characters the storage frees", 5, ""),
                                ("a 4,000-sheet backup read, room for 300,000 characters (ms)", 6, "<= 1,000 ms"),
                                ("8,000 links pasted and added (ms)", 7, "<= 1,000 ms")):
            ours, base = party[0][k], party[1][k]
            shown = [f"{v:>9.3f}" if v != float("inf") else f"{'>' + str(OTHER_TAB_LIMIT_S * 1000):>9}" for v in (ours, base)]
            ratio = f"{ours / base:>7.2f}" if base not in (0, float("inf")) and ours != float("inf") else f"{'-':>7}"
            print(f"{name:<66} {shown[0]} {shown[1]} {ratio}  {target}")
    # Where a cold open's time goes, from the navigation's start (ms).
    print("\ncold open, new tab (ms from the navigation's start)   first script  form read  compile start"
          "  compiled  first result")
    for name, runs in (("page", cold), ("page at a link", cold_link), ("bare page", cold_bare),
                       ("page served by the worker", served)):
        cells = [median(runs, key) for key in ("script", "form", "compile", "compiled", "first")]
        print(f"{name:<54}" + "".join(f"{c:>14.1f}" if c is not None else f"{'-':>14}" for c in cells))


if __name__ == "__main__":
    main()
