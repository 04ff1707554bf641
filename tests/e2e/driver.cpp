// The end-to-end tests' eyes: a separate Windows program that finds the
// calculator's window and reads it back through Win32, as another process
// would. One command per line on stdin, one answer per line on stdout (UTF-8).
//
//   find MS                  wait for the calculator window: "ok PID" | "timeout"
//   text ID                  a control's text
//   settext ID TEXT          replace a control's text (WM_SETTEXT from outside)
//   waittext ID MS TEXT      wait until a control shows TEXT: "ok" | "timeout <text>" | "gone" (no window)
//   focus                    the focused control's id, "window", or "none"
//   waitfocus ID MS          wait until control ID has the focus: "ok" | "timeout <focus>"
//   rect ID                  a control's screen rectangle centre: "X Y"
//   closebox                 the close box's screen position: "X Y"
//   click ID                 BM_CLICK sent to a control from this process
//   gone MS                  wait until the window no longer exists: "ok" | "timeout"
//   shot PATH                save a PNG of the window
//   pixels ID                a digest of what the screen shows of a control (FNV-1a, hex)
//   painted ID MS            wait until neither the window nor control ID has anything left to
//                            paint (no update region): "ok" | "timeout"
//   msgbox MS                wait for a message box: "ok PID|title|text|buttons|icon|windows"
//   msgboxok                 the message box's OK button centre: "X Y"
//   settexthex ID HEX        replace a control's text, given as UTF-16LE in hex
//   texthex ID               a control's text as UTF-16LE in hex
//   probe                    the probe build's "GDI USER PRIVATE_KB"
//   startup CONTROL MS TITLE wait for the window TITLE (and its control CONTROL, unless -1),
//                            polling every millisecond: "ms since its process started"
//   pressms N                N presses of "OBLICZ" (BM_CLICK): "ms from click to both results" each
//   roundtripms N            N empty messages to the window: "ms" each
//   name ID                  the name screen readers give a control (the walk back to a label)
//   tooltip MS               wait for the program's tooltip: "ok <its text, UTF-16LE in hex>" | "timeout"
//   tooltipgone MS           wait until no tooltip of the program shows: "ok" | "timeout"
//   exitcode MS              wait until the program whose window `find` or `msgbox` found last
//                            ends: "ok CODE" (GetExitCodeProcess) | "timeout" | "none"
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/window_reading.h"
#include "tests/support/png_capture.h"

static HWND calculator;
static HWND messageBox;
// The process of the window found last, opened while it runs: its exit code is
// read through Win32, as the program reports it, not from Wine's loader.
static HANDLE program;

// Returns the process's id.
static DWORD WatchProgramOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (program) CloseHandle(program);
  program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  return pid;
}

static std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), s.data(), n, nullptr, nullptr);
  return s;
}

static std::wstring Wide(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring s(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), s.data(), n);
  return s;
}

static std::wstring FromHex(const std::string& hex) {
  std::wstring text;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    unsigned lo = std::stoul(hex.substr(i, 2), nullptr, 16),
             hi = std::stoul(hex.substr(i + 2, 2), nullptr, 16);
    text += static_cast<wchar_t>(lo | (hi << 8));
  }
  return text;
}

static std::string ToHex(const std::wstring& text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(text.size() * 4);
  for (wchar_t c : text) {
    for (unsigned byte : {static_cast<unsigned>(c & 0xFF), static_cast<unsigned>(c >> 8)}) {
      hex += digits[byte >> 4];
      hex += digits[byte & 15];
    }
  }
  return hex;
}

static std::string FocusName() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(calculator, nullptr), &info) || !info.hwndFocus)
    return "none";
  if (info.hwndFocus == calculator) return "window";
  if (GetParent(info.hwndFocus) == calculator) return std::to_string(GetDlgCtrlID(info.hwndFocus));
  return "other";
}

// Polls a condition until it holds or the deadline passes.
template <typename Condition>
static bool WaitFor(int milliseconds, Condition condition) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= static_cast<DWORD>(milliseconds)) return false;
    Sleep(10);
  }
}

struct VisibleWindows {
  DWORD pid;
  int visible;
};

static BOOL CALLBACK CountVisibleWindow(HWND window, LPARAM param) {
  VisibleWindows* count = reinterpret_cast<VisibleWindows*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->pid && IsWindowVisible(window)) ++count->visible;
  return TRUE;
}

struct TooltipSearch {
  DWORD pid;
  HWND found;
};

static BOOL CALLBACK MatchVisibleTooltip(HWND window, LPARAM param) {
  TooltipSearch* search = reinterpret_cast<TooltipSearch*>(param);
  wchar_t cls[32];
  DWORD owner = 0;
  GetClassNameW(window, cls, 32);
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->pid || lstrcmpiW(cls, L"tooltips_class32") != 0 || !IsWindowVisible(window)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// The calculator's visible tooltip window, if one shows.
static HWND VisibleTooltip() {
  TooltipSearch search = {0, nullptr};
  GetWindowThreadProcessId(calculator, &search.pid);
  EnumWindows(MatchVisibleTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

static void Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

static double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

static void Answer(const std::string& command, const std::string& rest) {
  int id = atoi(rest.c_str());
  const char* second = strchr(rest.c_str(), ' ');
  std::string tail = second ? second + 1 : "";
  if (command == "find") {
    // Ready once the last control of the form, the level field, exists and the window shows.
    bool found = WaitFor(id, [] {
      calculator = FindWindowW(nullptr, L"Kalkulator treningu");
      return calculator && GetDlgItem(calculator, 24) && IsWindowVisible(calculator);
    });
    if (found)
      printf("ok %lu\n", WatchProgramOf(calculator));
    else
      printf("timeout\n");
  } else if (command == "text") {
    printf("%s\n", Utf8(TextOf(GetDlgItem(calculator, id))).c_str());
  } else if (command == "settext") {
    SendMessageW(GetDlgItem(calculator, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(tail).c_str()));
    printf("ok\n");
  } else if (command == "waittext") {
    int ms = atoi(tail.c_str());
    const char* want = strchr(tail.c_str(), ' ');
    std::wstring expected = Wide(want ? want + 1 : "");
    HWND control = GetDlgItem(calculator, id);
    // A window that is gone will show nothing more: said at once, not at the deadline.
    if (WaitFor(ms, [&] { return TextOf(control) == expected || !IsWindow(calculator); }) &&
        IsWindow(calculator))
      printf("ok\n");
    else if (!IsWindow(calculator))
      printf("gone\n");
    else
      printf("timeout %s\n", Utf8(TextOf(control)).c_str());
  } else if (command == "focus") {
    printf("%s\n", FocusName().c_str());
  } else if (command == "waitfocus") {
    std::string want = std::to_string(id);
    if (WaitFor(atoi(tail.c_str()), [&] { return FocusName() == want; }))
      printf("ok\n");
    else
      printf("timeout %s\n", FocusName().c_str());
  } else if (command == "density") {
    // The screen's density, and the calculator's client area there.
    HDC screen = GetDC(nullptr);
    RECT client = {};
    GetClientRect(calculator, &client);
    printf("%d %ld %ld\n", GetDeviceCaps(screen, LOGPIXELSY), client.right, client.bottom);
    ReleaseDC(nullptr, screen);
  } else if (command == "cues") {
    // The system's keyboard-cue setting made `id` (1: always shown), kept in the
    // session's registry so that a program started next reads it; answers the setting read back.
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(id)),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    BOOL shown = FALSE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &shown, 0);
    printf("%d\n", shown ? 1 : 0);
  } else if (command == "rect") {
    Centre(GetDlgItem(calculator, id));
  } else if (command == "closebox") {
    RECT r;
    GetWindowRect(calculator, &r);
    int border = GetSystemMetrics(SM_CXFIXEDFRAME);
    printf("%ld %ld\n", r.right - border - GetSystemMetrics(SM_CXSIZE) / 2,
           r.top + border + GetSystemMetrics(SM_CYCAPTION) / 2);
  } else if (command == "click") {
    SendMessageW(GetDlgItem(calculator, id), BM_CLICK, 0, 0);
    printf("ok\n");
  } else if (command == "gone") {
    printf(WaitFor(id, [] { return !IsWindow(calculator); }) ? "ok\n" : "timeout\n");
  } else if (command == "painted") {
    HWND control = GetDlgItem(calculator, id);
    printf(WaitFor(atoi(tail.c_str()),
                   [&] {
                     return !GetUpdateRect(calculator, nullptr, FALSE) &&
                            !GetUpdateRect(control, nullptr, FALSE);
                   })
               ? "ok\n"
               : "timeout\n");
  } else if (command == "pixels") {
    int width = 0, height = 0;
    uint64_t digest = 14695981039346656037ull;
    for (size_t i = 0; const uint8_t byte : ScreenPixels(GetDlgItem(calculator, id), &width, &height)) {
      if (i++ % 4 != 3) digest = (digest ^ byte) * 1099511628211ull;  // the fourth byte is unused
    }
    printf("%016llx\n", static_cast<unsigned long long>(digest));
  } else if (command == "shot") {
    printf(SaveWindowPng(calculator, Wide(rest).c_str()) ? "ok\n" : "failed\n");
  } else if (command == "msgbox") {
    if (!WaitFor(id, [] {
          return (messageBox = FindWindowW(L"#32770", nullptr)) != nullptr && IsWindowVisible(messageBox);
        })) {
      printf("timeout\n");
      return;
    }
    DWORD pid = WatchProgramOf(messageBox);
    std::wstring text, buttons;
    bool icon = false;
    for (HWND c = GetWindow(messageBox, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t cls[32];
      GetClassNameW(c, cls, 32);
      LONG style = GetWindowLongW(c, GWL_STYLE);
      if (!(style & WS_VISIBLE)) continue;
      if (lstrcmpiW(cls, L"Button") == 0)
        buttons += (buttons.empty() ? L"" : L",") + TextOf(c);
      else if (lstrcmpiW(cls, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON)
        icon = SendMessageW(c, STM_GETICON, 0, 0) != 0;
      else if (lstrcmpiW(cls, L"Static") == 0 && !TextOf(c).empty())
        text = TextOf(c);
    }
    VisibleWindows count = {pid, 0};
    EnumWindows(CountVisibleWindow, reinterpret_cast<LPARAM>(&count));
    printf("ok %lu|%s|%s|%s|%d|%d\n", pid, Utf8(TextOf(messageBox)).c_str(), Utf8(text).c_str(),
           Utf8(buttons).c_str(), icon ? 1 : 0, count.visible);
  } else if (command == "msgboxok") {
    Centre(GetDlgItem(messageBox, IDOK));
  } else if (command == "settexthex") {
    SendMessageW(GetDlgItem(calculator, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FromHex(tail).c_str()));
    printf("ok\n");
  } else if (command == "texthex") {
    printf("%s\n", ToHex(TextOf(GetDlgItem(calculator, id))).c_str());
  } else if (command == "probe") {
    static UINT probe = RegisterWindowMessageW(L"KalkulatorTreninguProbe");
    SendMessageW(calculator, probe, 0, 0);
    LONG_PTR counts = GetWindowLongPtrW(calculator, GWLP_USERDATA);
    SendMessageW(calculator, probe, 1, 0);
    LONG_PTR privateKb = GetWindowLongPtrW(calculator, GWLP_USERDATA);
    printf("%ld %ld %ld\n", static_cast<long>(counts & 0xFFFF), static_cast<long>((counts >> 16) & 0xFFFF),
           static_cast<long>(privateKb));
  } else if (command == "startup") {
    int ms = atoi(tail.c_str());
    const char* title = strchr(tail.c_str(), ' ');
    std::wstring wantTitle = Wide(title ? title + 1 : "");
    bool found = false;
    DWORD start = GetTickCount();
    while (!found && GetTickCount() - start < static_cast<DWORD>(ms)) {
      calculator = FindWindowW(nullptr, wantTitle.c_str());
      // A window (made, perhaps not shown yet), or with control `id` and shown.
      found = calculator && (id < 0 || (GetDlgItem(calculator, id) && IsWindowVisible(calculator)));
      if (!found) Sleep(1);
    }
    FILETIME now, created, exited, kernel, user;
    GetSystemTimePreciseAsFileTime(&now);
    DWORD pid = 0;
    if (found) GetWindowThreadProcessId(calculator, &pid);
    HANDLE process = found ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
    if (!process || !GetProcessTimes(process, &created, &exited, &kernel, &user)) {
      printf("timeout\n");
    } else {
      ULARGE_INTEGER a, b;
      a.LowPart = created.dwLowDateTime, a.HighPart = created.dwHighDateTime;
      b.LowPart = now.dwLowDateTime, b.HighPart = now.dwHighDateTime;
      printf("%.2f\n", static_cast<double>(b.QuadPart - a.QuadPart) / 10000.0);
    }
    if (process) CloseHandle(process);
  } else if (command == "pressms") {
    HWND button = GetDlgItem(calculator, 25), total = GetDlgItem(calculator, 20),
         sum = GetDlgItem(calculator, 22);
    std::string times;
    for (int i = 0; i < id; ++i) {
      SendMessageW(total, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      SendMessageW(sum, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      double t0 = Now();
      SendMessageW(button, BM_CLICK, 0, 0);
      while (SendMessageW(sum, WM_GETTEXTLENGTH, 0, 0) == 0) {
      }
      char one[32];
      snprintf(one, sizeof one, "%s%.3f", times.empty() ? "" : " ", Now() - t0);
      times += one;
    }
    printf("%s\n", times.c_str());
  } else if (command == "roundtripms") {
    std::string times;
    for (int i = 0; i < id; ++i) {
      double t0 = Now();
      SendMessageW(calculator, WM_NULL, 0, 0);
      char one[32];
      snprintf(one, sizeof one, "%s%.3f", times.empty() ? "" : " ", Now() - t0);
      times += one;
    }
    printf("%s\n", times.c_str());
  } else if (command == "name") {
    printf("%s\n", Utf8(AccessibleNameOf(GetDlgItem(calculator, id))).c_str());
  } else if (command == "tooltip") {
    HWND tooltip = nullptr;
    if (WaitFor(id, [&] { return (tooltip = VisibleTooltip()) != nullptr && !TextOf(tooltip).empty(); })) {
      printf("ok %s\n", ToHex(TextOf(tooltip)).c_str());
    } else {
      printf("timeout\n");
    }
  } else if (command == "exitcode") {
    DWORD code = 0;
    if (!program) {
      printf("none\n");
    } else if (WaitForSingleObject(program, static_cast<DWORD>(id)) != WAIT_OBJECT_0 ||
               !GetExitCodeProcess(program, &code)) {
      printf("timeout\n");
    } else {
      printf("ok %lu\n", code);
    }
  } else if (command == "tooltipgone") {
    printf(WaitFor(id, [] { return VisibleTooltip() == nullptr; }) ? "ok\n" : "timeout\n");
  } else {
    printf("unknown command\n");
  }
}

int main() {
  static char line[1 << 22];  // a 100,000-character text in hex fits
  while (fgets(line, sizeof line, stdin)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    size_t space = s.find(' ');
    Answer(s.substr(0, space), space == std::string::npos ? "" : s.substr(space + 1));
    fflush(stdout);
  }
  return 0;
}
