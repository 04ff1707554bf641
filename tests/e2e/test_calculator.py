"""End to end: the real calculator under Wine in a virtual display, driven with
real keystrokes and clicks, read back through Win32 by the driver program."""
import argparse
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from calculator_session import SLOWDOWN, Calculator, Driver, scaled_ms, until, xdotool  # noqa: E402

BUILD_DIR = None
TAB_CYCLE = [10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 25, 24]


class CalculatorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = Driver(BUILD_DIR)

    @classmethod
    def tearDownClass(cls):
        cls.driver.close()

    def start(self, exe="app/kalkulator.exe"):
        calc = Calculator(BUILD_DIR, self.driver, exe)
        self.addCleanup(calc.kill)
        if exe == "app/kalkulator.exe":
            calc.open()
            self.check_density()
        return calc

    def check_density(self):
        """In a session made for a density (KALK_DPI), the screen has it and the window
        is grown for it: a session whose density was not applied fails here, not passes at 96."""
        dpi = int(os.environ.get("KALK_DPI", "96"))
        screen_dpi, width, height = (int(n) for n in self.driver.ask("density").split())
        self.assertEqual(screen_dpi, dpi, "the screen's density")
        self.assertGreaterEqual(width, 330 * dpi // 96, "the client area's width at this density")
        self.assertGreaterEqual(height, 440 * dpi // 96, "the client area's height at this density")

    def close_and_expect_exit(self, calc):
        calc.keys("alt+F4")
        self.assertEqual(calc.exit_code(), 0)

    def press_and_check(self, calc, level, attributes, total, sum_bonus):
        texts = list(attributes) + ["0"] * (9 - len(attributes))
        for control, text in [(24, level)] + [(10 + i, t) for i, t in enumerate(texts)]:
            if calc.text(control) != text:
                calc.type_into(control, text)
        calc.click(25)
        where = f"level {level!r}, attributes {texts}"
        self.assertEqual(calc.wait_text(20, total), "ok", where)
        self.assertEqual(calc.wait_text(22, sum_bonus), "ok", where)

    def test_calculation_cases_through_the_button(self):
        calc = self.start()
        self.assertEqual([calc.text(24)] + [calc.text(10 + i) for i in range(9)] + [calc.text(20), calc.text(22)],
                         ["1"] + ["0"] * 9 + ["", ""])
        rows = [
            ("1", [], "0", "0 / 0"),
            ("10", ["10"] * 9, "2358", "90 / 15"),
            ("99", ["99"] * 9, "31056740424", "891 / 147"),
            ("1", ["97"], "2396353426", "97 / 0"),
            ("1", ["96"] * 9, "17972650683", "864 / 0"),
            ("1", ["256", "300", "-1", "-200"], "1511019", "355 / 0"),
            ("1", ["2147483647", "1"], "10", "-2147483648 / 0"),
            ("1", ["4294967297"], "10", "1 / 0"),
            ("4294967298", [], "0", "0 / 3"),
            ("-3", [], "0", "0 / -3"),
            ("  $1F", ["%101", "1.9", "abc"], "86", "6 / 45"),
        ]
        for level, attributes, total, sum_bonus in rows:
            self.press_and_check(calc, level, attributes, total, sum_bonus)
        # A second press with unchanged fields writes the same texts again.
        self.driver.ask("settext", 20, "typed over")
        calc.click(25)
        self.assertEqual(calc.wait_text(20, "86"), "ok")
        self.close_and_expect_exit(calc)

    def test_tab_cycles_forward_and_back_from_a_fresh_window(self):
        calc = self.start()
        self.assertIn(self.driver.ask("focus"), ("window", "none"))
        for control in TAB_CYCLE + TAB_CYCLE[:1]:
            calc.keys("Tab")
            self.assertEqual(calc.wait_focus(control), "ok", f"Tab to {control}")
        for control in reversed(TAB_CYCLE):
            calc.keys("shift+Tab")
            self.assertEqual(calc.wait_focus(control), "ok", f"Shift+Tab to {control}")
        self.close_and_expect_exit(calc)

    def test_the_button_reached_with_tab_draws_its_focus(self):
        """With keyboard cues hidden until the keyboard is used (Windows' default, set here:
        a new Wine prefix shows them always), the button shows no focus at first; reached
        with Tab it draws its focus rectangle, and left with Tab it draws none again. Read
        from the screen."""
        self.assertEqual(self.driver.ask("cues", 0), "0", "the setting: cues hidden until the keyboard is used")
        self.addCleanup(self.driver.ask, "cues", 1)
        calc = self.start()
        for control in TAB_CYCLE[:TAB_CYCLE.index(25)]:
            calc.keys("Tab")
            self.assertEqual(calc.wait_focus(control), "ok", f"Tab to {control}")
        # The button's look without the focus, read once the window answers the keyboard and
        # has nothing left to paint: read at the start, on a slow machine, it may be the
        # window's look before its first paint.
        self.assertEqual(self.driver.ask("painted", 25, scaled_ms(10000)), "ok", "the window never finished painting")
        unfocused = self.driver.ask("pixels", 25)
        calc.keys("Tab")
        self.assertEqual(calc.wait_focus(25), "ok", "Tab to the button")
        self.assertTrue(until(lambda: self.driver.ask("pixels", 25) != unfocused, 5),
                        "the button reached with Tab looks as it did without the focus")
        calc.keys("Tab")
        self.assertEqual(calc.wait_focus(24), "ok")
        self.assertTrue(until(lambda: self.driver.ask("pixels", 25) == unfocused, 5),
                        "the button left with Tab still looks focused")
        self.close_and_expect_exit(calc)

    def test_first_shift_tab_goes_to_the_level_field_and_typing_first_reaches_no_field(self):
        calc = self.start()
        calc.type("57")
        calc.keys("shift+Tab")
        self.assertEqual(calc.wait_focus(24), "ok")
        # The digits typed before any field had the focus went nowhere.
        self.assertEqual([calc.text(24)] + [calc.text(10 + i) for i in range(9)], ["1"] + ["0"] * 9)
        calc.type("3")
        self.assertEqual(calc.wait_text(24, "3"), "ok", "typing after Shift+Tab replaces the level field's text")
        self.close_and_expect_exit(calc)

    def test_space_enter_and_escape(self):
        calc = self.start()
        calc.type_into(10, "5")
        # Enter and Esc in a field: nothing, not even a calculation.
        calc.keys("Return", "Escape")
        self.assertEqual(calc.text(10), "5")
        # Space on the focused button calculates; Enter and Esc on it do nothing.
        for _ in range(11):
            calc.keys("Tab")
        self.assertEqual(calc.wait_focus(25), "ok")
        calc.keys("Return", "Escape")
        self.assertEqual(calc.wait_focus(25), "ok")
        self.assertEqual(calc.text(20), "", "Enter or Esc calculated")
        calc.keys("space")
        self.assertEqual(calc.wait_text(20, "76"), "ok")
        self.assertEqual(calc.wait_text(22, "5 / 0"), "ok")
        # Typing and focus changes never calculate.
        calc.type_into(11, "3")
        calc.keys("Tab", "shift+Tab")
        self.assertEqual(calc.text(20), "76")
        self.close_and_expect_exit(calc)

    def test_button_clicked_by_another_process(self):
        calc = self.start()
        calc.type_into(12, "2")
        self.assertEqual(calc.wait_focus(12), "ok")
        # BM_CLICK from this process moves the focus (a field event first) and presses the button.
        self.assertEqual(self.driver.ask("click", 25), "ok")
        self.assertEqual(calc.wait_text(20, "22", ms=3000), "ok")
        self.assertEqual(calc.wait_text(22, "2 / 0", ms=3000), "ok")
        self.close_and_expect_exit(calc)

    def test_long_text_is_read_whole(self):
        calc = self.start()
        # Past any 16-bit length, its number at its very end; blanks, not zeros, before it:
        # Wine's edit control takes seconds to lay out a long run of digits (minutes under
        # emulation), which the level's thousands of nines show well enough.
        long_text = " " * 99995 + "12345"
        self.assertEqual(self.driver.ask("settext", 13, long_text), "ok")
        self.assertEqual(self.driver.ask("settext", 24, "9" * 5000), "ok")  # wraps to -1
        calc.click(25)
        # On a machine busy with other tests the program may take long to show the fields.
        self.assertEqual(calc.wait_text(20, "1630402", ms=120000), "ok")  # 12345 costs as 12345 % 256 = 57
        self.assertEqual(calc.wait_text(22, "12345 / 0"), "ok")
        self.close_and_expect_exit(calc)

    def test_close_box_alt_f4_and_system_menu_end_with_exit_code_0(self):
        calc = self.start()
        calc.click_at(self.driver.ask("closebox"))
        self.assertEqual(calc.exit_code(), 0, "close box")

        calc = self.start()
        calc.keys("alt+F4")
        self.assertEqual(calc.exit_code(), 0, "Alt+F4")

        calc = self.start()
        calc.keys("alt+space")
        xdotool("key", "c")  # to the system menu, which has the keyboard now
        self.assertEqual(calc.exit_code(), 0, "Close in the system menu")

    def test_every_field_is_named_by_its_own_label_for_screen_readers(self):
        calc = self.start()
        names = {24: "Podaj swój poziom:", 10: "Siła", 11: "Zwinność", 12: "Odporność", 13: "Wygląd",
                 14: "Charyzma", 15: "Wpływy", 16: "Spostrzegawczość", 17: "Inteligencja", 18: "Wiedza",
                 20: "Całkowity koszt w pkt rozwoju:", 22: "Suma / bonus z parzystych:"}
        for field, name in names.items():
            self.assertEqual(self.driver.ask("name", field), name, f"field {field}")
        self.close_and_expect_exit(calc)

    def test_hovering_over_an_attribute_field_shows_what_it_costs(self):
        calc = self.start()
        self.press_and_check(calc, "10", ["10"] * 9, "2358", "90 / 15")
        calc.type_into(12, "300")  # typed, not calculated
        # Away first (a click hides a tooltip until the pointer moves), then over the field.
        xdotool("mousemove", *self.driver.ask("rect", 25).split())
        self.assertEqual(self.driver.ask("tooltipgone", scaled_ms(10000)), "ok")
        xdotool("mousemove", *self.driver.ask("rect", 12).split())
        answer = self.driver.ask("tooltip", scaled_ms(10000))
        self.assertTrue(answer.startswith("ok "), answer)
        self.assertEqual(bytes.fromhex(answer[3:]).decode("utf-16-le"),
                         "Odporność: „300” liczy się jako 44 (reszta z dzielenia przez 256)\n"
                         "Koszt treningu: 152355 pkt rozwoju\nNastępny punkt (45): 30478 pkt rozwoju")
        xdotool("mousemove", *self.driver.ask("rect", 25).split())
        self.assertEqual(self.driver.ask("tooltipgone", scaled_ms(10000)), "ok", "moving away hides the tooltip")
        # Out of the window straight from a field, and back onto that same field: the tooltip
        # hears nothing of the pointer while it is outside, and must still come back. At once;
        # after a glance at another window; and after only passing over the field on the way
        # out, from another field's shown tip, before the field's own tip could show. The
        # pointer comes back as a hand brings it, over the field's label first: a jump straight
        # back to the very pixel it left is no move at all to Wine, and no mouse does that.
        hints = {12: "Odporność: „300”", 15: "Wpływy: 10"}
        for field, away_s, stay_for_tip in [(12, 0, True), (15, 0, True), (12, 1.5, True), (15, 1.5, False)]:
            where = f"field {field}, {away_s} s away"
            xdotool("mousemove", *self.driver.ask("rect", field).split())
            if stay_for_tip:
                self.assertTrue(until(lambda: self.tip_shown().startswith(hints[field])), f"over {where}")
            xdotool("mousemove", 2, 2)  # the screen's corner, far from the centred window
            self.assertEqual(self.driver.ask("tooltipgone", scaled_ms(10000)), "ok", f"out of the window, {where}")
            time.sleep(away_s * SLOWDOWN)  # the player's time away, not a wait for the program
            x, y = (int(n) for n in self.driver.ask("rect", field).split())
            xdotool("mousemove", x - 150 * int(os.environ.get("KALK_DPI", "96")) // 96, y)  # its label
            xdotool("mousemove", x, y)
            self.assertTrue(until(lambda: self.tip_shown().startswith(hints[field])), f"back onto {where}")
        self.assertEqual([calc.text(12), calc.text(20), calc.text(22)], ["300", "2358", "90 / 15"],
                         "the tooltip changed a field")
        self.close_and_expect_exit(calc)

    def tip_shown(self):
        """The text of the program's tooltip shown now, or "" (waits a little for one to show)."""
        answer = self.driver.ask("tooltip", scaled_ms(500))
        return bytes.fromhex(answer[3:]).decode("utf-16-le") if answer.startswith("ok ") else ""

    def test_critical_error_box_when_the_window_cannot_be_made(self):
        calc = self.start("app/kalkulator_refusing_window.exe")
        answer = self.driver.ask("msgbox", scaled_ms(30000))
        self.assertTrue(answer.startswith("ok "), answer)
        pid, title, text, buttons, icon, windows = answer[3:].split("|")
        self.assertEqual(title, "Bład")
        self.assertEqual(text, "Bład krytyczny!")
        self.assertEqual(buttons, "OK")
        self.assertEqual(icon, "0", "the box shows an icon")
        self.assertEqual(windows, "1", "another window of the program is visible")
        calc.click_at(self.driver.ask("msgboxok"))
        self.assertEqual(calc.exit_code(), 0)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args, rest = parser.parse_known_args()
    BUILD_DIR = os.path.abspath(args.build_dir)
    unittest.main(argv=[sys.argv[0]] + rest)
