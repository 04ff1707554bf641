"""Starting the real calculator under Wine and driving it as a person would."""
import os
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(ROOT, "scripts", "wine", "run")
# Every deadline stretches by this factor where the program runs slower than on a
# plain machine (the test virtual machine's software emulation sets it).
SLOWDOWN = float(os.environ.get("KALK_SLOWDOWN", "1"))


def scaled_ms(ms):
    return int(ms * SLOWDOWN)


class Driver:
    """The driver program: reads the calculator back through Win32."""

    def __init__(self, build_dir):
        exe = os.path.join(build_dir, "tests", "e2e_driver.exe")
        self.process = subprocess.Popen([WINE_RUN, exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, encoding="utf-8", env=_env(build_dir))

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise RuntimeError("the driver ended")
        return answer.rstrip("\n")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30 * SLOWDOWN)


def _env(build_dir):
    env = dict(os.environ, KALK_BUILD_DIR=build_dir, LC_ALL="C.UTF-8", WINEDEBUG="-all")
    return env


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


class Calculator:
    """One run of the program; `exe` is its path in the build folder, the program or a test build of it."""

    def __init__(self, build_dir, driver, exe="app/kalkulator.exe"):
        self.driver = driver
        self.x_window = None
        self.process = subprocess.Popen([WINE_RUN, os.path.join(build_dir, exe)],
                                        env=_env(build_dir), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def open(self):
        answer = self.driver.ask("find", scaled_ms(30000))
        if not answer.startswith("ok"):
            raise RuntimeError("the calculator window did not appear: " + answer)
        return self

    def text(self, control):
        return self.driver.ask("text", control)

    def wait_text(self, control, want, ms=10000):
        return self.driver.ask("waittext", control, scaled_ms(ms), want)

    def wait_focus(self, control, ms=10000):
        return self.driver.ask("waitfocus", control, scaled_ms(ms))

    def click(self, control):
        """Clicks a control as a person would: once the window is on the screen and the
        pointer is over it. A window Win32 already calls visible may not have reached the X
        server yet (the first starts in a new prefix are slow), and a click there would go to
        whatever was below."""
        x, y = self.driver.ask("rect", control).split()
        xdotool("mousemove", x, y)
        if not until(lambda: self.under_pointer() == self.window()):
            raise RuntimeError(f"the calculator's window is not under the pointer at {x}, {y}")
        xdotool("click", "1")

    def under_pointer(self):
        """The X window under the pointer, as xdotool names it."""
        shell = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
        return next((line[7:] for line in shell.splitlines() if line.startswith("WINDOW=")), None)

    def click_at(self, answer):
        x, y = answer.split()
        xdotool("mousemove", x, y, "click", "1")

    def keys(self, *keys):
        """Keys pressed as a person would, into this program's window: it gets the X input
        focus first, so they never reach another window of the display."""
        xdotool("windowfocus", self.window(), "key", *keys)

    def type(self, text):
        xdotool("windowfocus", self.window(), "type", "--delay", "5", "--", text)

    def window(self):
        """The X window of the calculator's window; Wine marks it with the process's pid."""
        def find():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                                    "^Kalkulator treningu$"], capture_output=True, text=True).stdout.split()
            self.x_window = found[0] if found else None
            return self.x_window
        if self.x_window is None and not until(find):
            raise RuntimeError("no X window of the calculator")
        return self.x_window

    def type_into(self, control, text):
        """Clicks into a field, selects what it holds and types over it; returns once the
        field holds the text, so what the test does next from another process comes after."""
        self.click(control)
        assert self.wait_focus(control) == "ok"
        self.keys("ctrl+a")
        self.type(text) if text else self.keys("BackSpace")
        assert self.wait_text(control, text) == "ok", f"typing {text!r} into {control}"

    def exit_code(self, timeout=30):
        """The program's exit code as Windows reports it (GetExitCodeProcess, through the
        driver), once it has ended; Wine's loader is then waited for too. Wine's loader could
        report a kill that came after the program's end (-9) rather than the program's code."""
        answer = self.driver.ask("exitcode", scaled_ms(timeout * 1000))
        if not answer.startswith("ok "):
            raise RuntimeError("no exit code of the program: " + answer)
        self.process.wait(timeout=timeout * SLOWDOWN)
        return int(answer[3:])

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def resident_kib(pid):
    """The resident set of a running program's process, as Linux counts it."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS"))


def until(condition, seconds=10):
    """Polls `condition` until it is true or the deadline passes."""
    deadline = time.monotonic() + seconds * SLOWDOWN
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return condition()
