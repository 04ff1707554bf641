"""The WebAssembly module under node against the native core: the same rows of
field texts must give the same two result texts and the same nine hints, byte
for byte, and a few rows must give the figures worked out by hand."""
import argparse
import json
import subprocess
import sys
import unittest

ARGS = None
NAMES = ["Siła", "Zwinność", "Odporność", "Wygląd", "Charyzma", "Wpływy", "Spostrzegawczość", "Inteligencja",
         "Wiedza"]


def hex16(text):
    return text.encode("utf-16-le", "surrogatepass").hex()


def unhex16(hex_text):
    return bytes.fromhex(hex_text).decode("utf-16-le", "surrogatepass")


def row(level, *attributes):
    return [level] + list(attributes) + ["0"] * (9 - len(attributes))


# Level first, then the attributes; what each row shows is in its comment.
ROWS = [
    row("1"),                                   # the starting texts
    row("10", *["10"] * 9),                     # 2358, "90 / 15"
    row("99", *["99"] * 9),                     # the dearest: 31056740424
    row("1", "256", "300", "-1", "-200"),       # 8-bit narrowing of the price
    row("1", "2147483647", "1"),                # the sum wraps on 32 bits
    row("4294967298", "4294967297"),            # the level wraps on 32 bits: bonus 3
    row("-3", "18446744073709551617"),          # 64-bit wrap of the parse: 1
    row("-9223372036854775808", "9223372036854775808"),
    row("  $1F", "%101", "1.9", "abc", "$ff", "-$10", "+%11", "$", "%2"),
    row("\t7", "ą5", "５", "\u00a05", "5\u0105", "\u2212" "5", "\u0661", "12\uff13", "\u00b9"),
    row("1\u00002", "\u00007", "7\u0000", "😀5", "\ud800", "5\udfff", "", " ", "-"),
    row("9" * 100000, "0" * 99995 + "12345", "7" * 30000, "ł" * 40000, "-" + "1" * 50000),
]
# Here, not in the page's table: a paste of 20 MB, past the module's starting memory, which grows for it.
MODULE_ROWS = ROWS + [row("7" * 10000000, "9")]


class ModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lines = ",".join(hex16(n) for n in NAMES) + "\n" + "".join(",".join(hex16(t) for t in r) + "\n" for r in MODULE_ROWS)
        native = subprocess.run([ARGS.native_tool], input=lines, capture_output=True, text=True, check=True)
        module = subprocess.run(["node", ARGS.script, ARGS.core_js, ARGS.core_wasm], input=lines,
                                capture_output=True, text=True, check=True)
        cls.native = [[unhex16(h) for h in line.split(",")] for line in native.stdout.splitlines()]
        cls.module = [[unhex16(h) for h in line.split(",")] for line in module.stdout.splitlines()]

    def test_every_row_the_same_as_the_native_core(self):
        self.assertEqual(len(self.native), len(MODULE_ROWS))
        self.assertEqual(len(self.module), len(MODULE_ROWS))
        for texts, native, module in zip(MODULE_ROWS, self.native, self.module):
            self.assertEqual(module, native, [t[:20] for t in texts])

    def test_figures_worked_out_by_hand(self):
        # Results by row index: 262 per "10", 3,450,748,936 per "99", 8-bit and 32-bit wrap.
        want = {
            0: ("0", "0 / 0"),
            1: ("2358", "90 / 15"),
            2: ("31056740424", "891 / 147"),
            3: ("1511019", "355 / 0"),
            4: ("10", "-2147483648 / 0"),
            5: ("10", "1 / 3"),
            6: ("10", "1 / -3"),
            8: ("123", "248 / 45"),  # 5, 1, 0, 255, -16, 3: only 5, 1 and 3 cost anything
        }
        for index, results in want.items():
            self.assertEqual(tuple(self.module[index][:2]), results, f"row {index}")
        # Characters outside ASCII are no digits, signs or blanks, whatever they look like:
        # only the leading ASCII of "\t7" (level 7), "5ą" (5) and "12３" (12) counts.
        self.assertEqual(self.module[9][:2], ["475", "17 / 9"])
        self.assertEqual(self.module[9][2], "Siła: „ą5” liczy się jako 0\nKoszt treningu: 0 pkt rozwoju\n"
                                            "Następny punkt (1): 10 pkt rozwoju")
        self.assertEqual(self.module[1][4], "Odporność: 10\nKoszt treningu: 262 pkt rozwoju\n"
                                            "Następny punkt (11): 62 pkt rozwoju")
        # A U+0000 ends nothing: the text goes on being read after it ("7\0" reads 7).
        self.assertEqual(self.module[10][3], "Zwinność: „7 ” liczy się jako 7\nKoszt treningu: 131 pkt rozwoju\n"
                                            "Następny punkt (8): 36 pkt rozwoju")

    def test_lengths_past_the_buffer_are_cut_to_it(self):
        # The interface trusts no length it is given: too long, or negative, reads only the buffer.
        script = """
            const fs = require('fs');
            import(require('url').pathToFileURL(require('path').resolve(process.argv[1])).href)
              .then(loader => loader.startCore(fs.readFileSync(process.argv[2]))).then(core => {
              const put = text => { const at = core._kalk_text_buffer(text.length) >> 1;
                                    [...text].forEach((c, i) => { core.HEAPU16[at + i] = c.charCodeAt(0); }); };
              const answer = length => { const at = core._kalk_answer() >> 1;
                                          return String.fromCharCode(...core.HEAPU16.subarray(at, at + length)); };
              put('789'); core._kalk_set_field(1, 1 << 30); core._kalk_set_field(0, -5); core._kalk_calculate();
              const sum = answer(core._kalk_result(1));
              put('Siła12'); const hint = answer(core._kalk_hint(4, 1 << 30));
              const none = answer(core._kalk_hint(-3, 1 << 30)) + '|' + answer(core._kalk_hint(1 << 30, 5));
              console.log(JSON.stringify([sum, hint, none]));
            });"""
        out = subprocess.run(["node", "-e", script, ARGS.core_js, ARGS.core_wasm], capture_output=True, text=True,
                             check=True).stdout
        sum_bonus, hint, none = json.loads(out)
        self.assertEqual(sum_bonus, "789 / 0")
        self.assertEqual(hint, "Siła: 12\nKoszt treningu: 399 pkt rozwoju\nNastępny punkt (13): 90 pkt rozwoju")
        self.assertEqual(none.split("|")[0], ": „Siła12” liczy się jako 0\nKoszt treningu: 0 pkt rozwoju\n"
                                             "Następny punkt (1): 10 pkt rozwoju")
        # A name that takes the whole buffer leaves the field's text empty.
        self.assertEqual(none.split("|")[1], "Siła12: puste pole liczy się jako 0\nKoszt treningu: 0 pkt rozwoju\n"
                                             "Następny punkt (1): 10 pkt rozwoju")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--native-tool", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--core-js", required=True)
    parser.add_argument("--core-wasm", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
