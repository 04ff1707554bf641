// The window as start-up opens it, checked from inside the program's process,
// where its fonts, class data and keyboard table can be seen.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/calculator.h"
#include "core/windows1250.h"
#include "tests/support/gdi_objects.h"
#include "tests/support/window_reading.h"
#include "tests/support/png_capture.h"
#include "tests/ui/expected_form.h"
#include "ui/calculator_window.h"
#include "ui/event_loop.h"
#include "ui/toolkit_testing.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text) {
  std::string s;
  for (wchar_t c : text) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

BOOL CALLBACK MatchCalculatorWindow(HWND window, LPARAM param) {
  if (TextOf(window) != L"Kalkulator treningu") return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

HWND FindCalculatorWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchCalculatorWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Opens the window the way start-up does: toolkit, then LabelFont, then the form.
class CalculatorWindowTest : public ::testing::Test {
 protected:
  void Open(bool withFont) {
    StartToolkit();
    LabelFont = withFont ? LoadToolkitFont(1, L"Arial", 10) : nullptr;
    int opened = OpenCalculatorWindow();
    DWORD error = GetLastError();
    ASSERT_EQ(opened, 0) << "GetLastError() " << error;
    window = FindCalculatorWindow();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    StopToolkit();
    LabelFont = nullptr;
  }
  // Lets the window paint: delivers what is pending, up to a deadline that
  // stretches by KALK_SLOWDOWN where everything runs slower (emulation).
  static DWORD Stretched(DWORD milliseconds) {
    const char* slowdown = getenv("KALK_SLOWDOWN");
    return slowdown && atoi(slowdown) > 1 ? milliseconds * atoi(slowdown) : milliseconds;
  }
  void Pump(DWORD milliseconds) {
    milliseconds = Stretched(milliseconds);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) WaitForEvent(20);
  }
  HWND window = nullptr;
};

TEST_F(CalculatorWindowTest, WindowStyleSizeAndPlace) {
  Open(true);
  EXPECT_TRUE(IsWindowVisible(window));
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS), static_cast<LONG>(kWindowStyle))
      << std::hex << "style " << style;
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
  EXPECT_EQ(GetMenu(window), nullptr);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 330);
  EXPECT_EQ(client.bottom, 440);

  RECT outer = {0, 0, 330, 440};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  RECT placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed.right - placed.left, width);
  EXPECT_EQ(placed.bottom - placed.top, height);
  EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

TEST(CentreOnScreen, Table) {
  struct {
    int outerW, outerH, screenW, screenH;
    int x, y, width, height;  // the window's outer rectangle
  } rows[] = {
      {336, 469, 1024, 768, 344, 149, 336, 469},  // even, odd differences
      {337, 470, 1024, 768, 343, 149, 337, 470},  // odd, even: the half pixel dropped
      {336, 469, 336, 469, 0, 0, 336, 469},       // exactly the screen
      {336, 469, 320, 240, 0, 0, 320, 240},       // smaller screen: cut to it, at 0, 0
      {336, 469, 800, 240, 232, 0, 336, 240},     // only too high
  };
  for (auto& r : rows) {
    RECT got = CentreOnScreen({r.outerW, r.outerH}, {r.screenW, r.screenH});
    EXPECT_TRUE(got.left == r.x && got.top == r.y && got.right - got.left == r.width &&
                got.bottom - got.top == r.height)
        << "CentreOnScreen(" << r.outerW << ", " << r.outerH << ", " << r.screenW << ", " << r.screenH
        << ") = {" << got.left << ", " << got.top << ", " << got.right - got.left << ", "
        << got.bottom - got.top << "}";
  }
}

// The toolkit has one window: a second is refused while it is open.
TEST_F(CalculatorWindowTest, ASecondWindowIsRefused) {
  Open(true);
  EXPECT_EQ(OpenToolkitWindow(1, 100, 100, L"Second", WS_CAPTION), nullptr);
  EXPECT_EQ(OpenToolkitWindow(CalculatorWindow, 100, 100, L"Again", WS_CAPTION), nullptr);
  EXPECT_EQ(ToolkitWindowHandle(), window);
}

TEST_F(CalculatorWindowTest, ClassBackgroundCursorAndNoIcon) {
  Open(true);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)),
            LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), 0u);
}

// Tab and Shift+Tab move the focus; Enter and Esc, alone or with Shift or Ctrl,
// are taken by the table, so that no field hears them and beeps.
TEST_F(CalculatorWindowTest, KeyboardTableTakesTabEnterAndEsc) {
  Open(true);
  HACCEL table = ToolkitKeyboardTable();
  ASSERT_NE(table, nullptr);
  const ACCEL want[] = {
      {FVIRTKEY | FNOINVERT, VK_TAB, 64001},
      {FVIRTKEY | FNOINVERT | FSHIFT, VK_TAB, 64002},
      {FVIRTKEY | FNOINVERT, VK_RETURN, 64003},
      {FVIRTKEY | FNOINVERT | FSHIFT, VK_RETURN, 64003},
      {FVIRTKEY | FNOINVERT | FCONTROL, VK_RETURN, 64003},
      {FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, VK_RETURN, 64003},
      {FVIRTKEY | FNOINVERT, VK_ESCAPE, 64003},
      {FVIRTKEY | FNOINVERT | FSHIFT, VK_ESCAPE, 64003},
  };
  const int count = sizeof want / sizeof *want;
  ACCEL keys[16];
  ASSERT_EQ(CopyAcceleratorTableW(table, keys, 16), count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(keys[i].fVirt & ~0x80, want[i].fVirt) << "entry " << i;  // 0x80 marks the table's last entry
    EXPECT_EQ(keys[i].key, want[i].key) << "entry " << i;
    EXPECT_EQ(keys[i].cmd, want[i].cmd) << "entry " << i;
  }
}

// What happens to the window's keyboard cues, in order: a change sent to the
// window (WM_CHANGEUISTATE, as it reaches the window procedure), the same change
// reaching the default window procedure (which keeps the state on Windows and
// hands it to every control), and the focus given to a control.
struct CueStep {
  enum Kind { Sent, ReachedDefault, FocusTo } kind;
  WPARAM what;  // the change's wParam, or the control's number
  bool operator==(const CueStep&) const = default;
};
void PrintTo(const CueStep& step, std::ostream* out) {
  const char* kinds[] = {"sent", "reached the default procedure:", "focus to control"};
  *out << kinds[step.kind] << " " << std::hex << step.what << std::dec;
}
std::vector<CueStep> cueSteps;
bool IsFormWindow(HWND window) {
  wchar_t cls[64] = {};
  return window && !GetParent(window) && GetClassNameW(window, cls, 64) &&
         lstrcmpW(cls, L"KalkulatorTreninguWindow") == 0;
}
LRESULT CALLBACK NoteCueSteps(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_CHANGEUISTATE && IsFormWindow(sent->hwnd)) {
    cueSteps.push_back({CueStep::Sent, sent->wParam});
  } else if (code == HC_ACTION && sent->message == WM_SETFOCUS && IsFormWindow(GetParent(sent->hwnd))) {
    cueSteps.push_back({CueStep::FocusTo, static_cast<WPARAM>(GetDlgCtrlID(sent->hwnd))});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
using DefaultProcedure = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
DefaultProcedure systemDefault;
LRESULT WINAPI NoteDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHANGEUISTATE && IsFormWindow(window))
    cueSteps.push_back({CueStep::ReachedDefault, wParam});
  return systemDefault(window, message, wParam, lParam);
}

// Points this program's import of `name` from user32 at `replacement` and
// answers the function it pointed at, or null where there is no such import.
// The toolkit is linked into this program, so its calls go through that slot.
void* ReplaceUser32Import(const char* name, void* replacement) {
  void* original = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name));
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* headers =
      reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name;
       ++dll) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "user32.dll") != 0) continue;
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk); slot->u1.Function;
         ++slot) {
      if (reinterpret_cast<void*>(slot->u1.Function) != original) continue;
      DWORD protection;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
      return original;
    }
  }
  return nullptr;
}

// Whether this system keeps a window's UI state, as Windows does: a scratch
// top-level window told to hide its focus cues says it hides them. Wine 8 keeps
// none (WM_QUERYUISTATE answers 0 whatever it is told).
bool SystemKeepsUiState() {
  WNDCLASSW scratchClass = {};
  scratchClass.lpfnWndProc = DefWindowProcW;
  scratchClass.hInstance = GetModuleHandleW(nullptr);
  scratchClass.lpszClassName = L"KalkulatorTreninguScratch";
  RegisterClassW(&scratchClass);
  HWND scratch = CreateWindowExW(0, scratchClass.lpszClassName, L"scratch", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, scratchClass.hInstance, nullptr);
  SendMessageW(scratch, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  bool keeps = SendMessageW(scratch, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  DestroyWindow(scratch);
  return keeps;
}

// The keyboard cues as Windows' own dialogs keep them. Where the system's
// setting shows them always, the window is told nothing at first (every window
// starts with them shown); else it starts from the last input (UIS_INITIALIZE),
// as a dialog does. Tab and Shift+Tab then show the focus cue, before the focus
// moves, so the control that gets it draws its focus rectangle; Alt shows every
// cue. Each change reaches the default window procedure, which keeps the state
// (not swallowed on the way); where the system keeps it, the button says so.
TEST_F(CalculatorWindowTest, KeyboardCuesAsWindowsDialogsKeepThem) {
  BOOL saved = FALSE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &saved, 0));
  const bool keeps = SystemKeepsUiState();
  printf("this system %s a window's UI state\n", keeps ? "keeps" : "does not keep");
  systemDefault = reinterpret_cast<DefaultProcedure>(
      ReplaceUser32Import("DefWindowProcW", reinterpret_cast<void*>(NoteDefault)));
  ASSERT_NE(systemDefault, nullptr) << "this program does not import DefWindowProcW";
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, NoteCueSteps, nullptr, GetCurrentThreadId());
  const WPARAM initialize = MAKEWPARAM(UIS_INITIALIZE, 0);
  enum Key { Tab, ShiftTab, Alt };
  const struct {
    Key key;
    const char* name;
    WORD shows;  // the cues the key shows
  } keys[] = {
      {Tab, "Tab", UISF_HIDEFOCUS},
      {ShiftTab, "Shift+Tab", UISF_HIDEFOCUS},
      {Alt, "Alt", UISF_HIDEFOCUS | UISF_HIDEACCEL},
  };
  for (BOOL alwaysShown : {FALSE, TRUE}) {
    for (const auto& row : keys) {
      SCOPED_TRACE(std::string(alwaysShown ? "cues always shown" : "cues hidden until the keyboard is used") +
                   ", " + row.name);
      SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0,
                            reinterpret_cast<void*>(static_cast<INT_PTR>(alwaysShown)), 0);
      cueSteps.clear();
      Open(true);
      HWND button = GetDlgItem(window, CalculateButton);
      std::vector<CueStep> start;
      if (!alwaysShown) start = {{CueStep::Sent, initialize}, {CueStep::ReachedDefault, initialize}};
      EXPECT_EQ(cueSteps, start) << "as the window is shown";
      if (keeps && alwaysShown) {
        EXPECT_EQ(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & (UISF_HIDEFOCUS | UISF_HIDEACCEL), 0)
            << "cues hidden";
      }

      cueSteps.clear();
      const WPARAM shown = MAKEWPARAM(UIS_CLEAR, row.shows);
      if (row.key == Alt) {
        // Alt as the system delivers it to the window with the focus, through the wait.
        SetFocus(GetDlgItem(window, LevelField));
        cueSteps.clear();
        PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
        for (DWORD begun = GetTickCount(); cueSteps.size() < 2 && GetTickCount() - begun < Stretched(5000);) {
          WaitForEvent(20);
        }
        EXPECT_EQ(cueSteps, (std::vector<CueStep>{{CueStep::Sent, shown}, {CueStep::ReachedDefault, shown}}));
      } else {
        // The command as the keyboard table gives it for the key: the cue shown, then the focus moved.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(row.key == Tab ? 64001 : 64002, 1), 0);
        WPARAM focused = static_cast<WPARAM>(row.key == Tab ? FirstAttributeField : LevelField);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), static_cast<int>(focused));
        EXPECT_EQ(cueSteps, (std::vector<CueStep>{{CueStep::Sent, shown},
                                                  {CueStep::ReachedDefault, shown},
                                                  {CueStep::FocusTo, focused}}));
      }
      if (keeps) {
        EXPECT_EQ(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & row.shows, 0) << "cues still hidden";
      }
      TearDown();
    }
  }
  UnhookWindowsHookEx(hook);
  ReplaceUser32Import("DefWindowProcW", reinterpret_cast<void*>(systemDefault));
  SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(saved)), 0);
}

// The characters each edit control of the form is given, as the wait hands them out.
std::wstring charactersToFields;
LRESULT CALLBACK NoteCharacters(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  wchar_t cls[16] = {};
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_CHAR &&
      GetClassNameW(msg->hwnd, cls, 16) && lstrcmpiW(cls, L"Edit") == 0) {
    charactersToFields += static_cast<wchar_t>(msg->wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Keys as the system delivers them from the keyboard, each chord down and up, all
// in one batch, which no other input comes between.
void PressKeys(std::initializer_list<std::initializer_list<WORD>> chords) {
  std::vector<INPUT> inputs;
  for (auto chord : chords) {
    for (WORD key : chord) inputs.push_back({INPUT_KEYBOARD, {.ki = {key, 0, 0, 0, 0}}});
    for (auto key = chord.end(); key != chord.begin();) {
      inputs.push_back({INPUT_KEYBOARD, {.ki = {*--key, 0, KEYEVENTF_KEYUP, 0, 0}}});
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Enter and Esc in a field and on the button, by real keystrokes: no field is
// given a character (a single-line field would beep at it), nothing changes and
// nothing calculates. A digit typed after them, in the same batch, shows that the
// keys did reach this window (the keyboard goes to the foreground window, which
// another program of the session may take for a moment: then the batch is sent again).
TEST_F(CalculatorWindowTest, EnterAndEscReachNoField) {
  Open(true);
  HWND field = GetDlgItem(window, FirstAttributeField + 3);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, NoteCharacters, nullptr, GetCurrentThreadId());
  for (bool onTheButton : {false, true}) {
    SCOPED_TRACE(onTheButton ? "the button" : "the field");
    bool heard = false;
    for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
      for (DWORD start = GetTickCount();
           GetForegroundWindow() != window && GetTickCount() - start < Stretched(5000);) {
        SetForegroundWindow(window);
        WaitForEvent(20);
      }
      SetFocus(onTheButton ? GetDlgItem(window, CalculateButton) : field);
      charactersToFields.clear();
      // From the button, Tab leads to the level field, where the digit lands.
      PressKeys({{VK_RETURN},
                 {VK_ESCAPE},
                 {VK_SHIFT, VK_RETURN},
                 {VK_CONTROL, VK_RETURN},
                 {VK_CONTROL, VK_SHIFT, VK_RETURN},
                 {VK_SHIFT, VK_ESCAPE},
                 {onTheButton ? WORD{VK_TAB} : WORD{'7'}},
                 {'7'}});
      for (DWORD start = GetTickCount(); !heard && GetTickCount() - start < Stretched(2000);) {
        WaitForEvent(20);
        heard = charactersToFields.find(L'7') != std::wstring::npos;
      }
    }
    ASSERT_TRUE(heard) << "the keystrokes never reached the window";
    EXPECT_EQ(charactersToFields.substr(0, charactersToFields.find(L'7')), L"")
        << "characters given to the fields";
  }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(TextOf(GetDlgItem(window, TotalCostField)), L"") << "Enter or Esc calculated";
  EXPECT_TRUE(IsWindowVisible(window));
}

void CheckFont(HFONT font) {
  LOGFONTW f;
  ASSERT_EQ(GetObjectW(font, sizeof f, &f), static_cast<int>(sizeof f));
  HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
  int dpi = GetDeviceCaps(display, LOGPIXELSY);
  DeleteDC(display);
  EXPECT_EQ(f.lfHeight, -MulDiv(10, dpi, 72));
  EXPECT_EQ(f.lfWeight, FW_NORMAL);
  EXPECT_FALSE(f.lfItalic || f.lfUnderline || f.lfStrikeOut);
  EXPECT_EQ(f.lfCharSet, DEFAULT_CHARSET);
  EXPECT_STREQ(f.lfFaceName, L"Arial");
}

TEST_F(CalculatorWindowTest, EveryControlAsTheFormSays) {
  Open(true);
  ASSERT_NE(LabelFont, nullptr);
  CheckFont(static_cast<HFONT>(LabelFont));
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);

  HWND child = GetWindow(window, GW_CHILD);
  for (const ExpectedControl& want : kExpected) {
    SCOPED_TRACE("control " + std::to_string(want.id));
    ASSERT_NE(child, nullptr) << "fewer children than controls";
    EXPECT_EQ(GetDlgCtrlID(child), want.id) << "child order differs";
    EXPECT_EQ(GetDlgItem(window, want.id), child);
    EXPECT_EQ(GetParent(child), window);

    wchar_t className[32];
    GetClassNameW(child, className, 32);
    EXPECT_STREQ(className, want.className);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), want.style)
        << std::hex << GetWindowLongW(child, GWL_STYLE) << " want " << want.style;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)), want.exStyle);

    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &want.rect))
        << "at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    EXPECT_EQ(TextOf(child), want.text) << Narrow(TextOf(child));

    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0));
    EXPECT_EQ(font, want.labelFont ? static_cast<HGDIOBJ>(LabelFont) : guiFont);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr) << "more children than controls";
}

// A number used a second time is refused, where it would have left something
// behind: a font its controls still wear deleted, or a control that Tab visits
// but the toolkit no longer knows.
TEST_F(CalculatorWindowTest, ANumberUsedAgainIsRefusedAndWhatItNamesStays) {
  Open(true);
  // Asked again for the font it has, the number answers that font, not null (the system font).
  EXPECT_EQ(LoadToolkitFont(1, L"Arial", 10), LabelFont);
  SetLastError(0);
  EXPECT_EQ(LoadToolkitFont(1, L"Courier New", 20), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  for (const ExpectedControl& want : kExpected) {
    if (!want.labelFont) continue;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(window, want.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, static_cast<HGDIOBJ>(LabelFont)) << "control " << want.id;
  }
  CheckFont(static_cast<HFONT>(LabelFont));

  int children = 0;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(CreateFieldControl(LevelField, 0, 0, 50, 20, L"9"), nullptr);
  EXPECT_EQ(CreateButtonControl(StatsFrame, 0, 0, 50, 20, L"X"), nullptr);
  int after = 0;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++after;
  EXPECT_EQ(after, children) << "controls made for numbers in use";
  // Tab visits each field and the button once, in the form's order, and round again.
  std::vector<int> cycle, visited;
  for (const ExpectedControl& want : kExpected) {
    if (want.style & WS_TABSTOP) cycle.push_back(want.id);
  }
  cycle.push_back(cycle.front());
  for (size_t i = 0; i < cycle.size(); ++i) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(64001, 1), 0);
    visited.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(visited, cycle);
  EXPECT_EQ(GetControlText(LevelField), "1");
}

TEST_F(CalculatorWindowTest, NoControlHasTheFocusAfterOpening) {
  Open(true);
  Pump(200);
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == nullptr || focus == window) << "focus on control " << GetDlgCtrlID(focus);
}

TEST_F(CalculatorWindowTest, WithoutLabelFontTheFieldsKeepTheirs) {
  Open(false);
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  for (const ExpectedControl& c : kExpected) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(window, c.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, c.labelFont ? nullptr : guiFont) << "control " << c.id;
  }
}

TEST_F(CalculatorWindowTest, FieldTextsAreReadWholeAndNeverBestFit) {
  Open(true);
  HWND field = GetDlgItem(window, LevelField);
  // Long texts of letters, not digits: Wine's edit control takes seconds to lay out a
  // long run of digits (minutes under emulation), and reading is the same for both.
  std::wstring longText(99998, L'k');
  longText = L"\u0142" + longText + L"x";
  SetWindowTextW(field, longText.c_str());
  std::string read = GetControlText(LevelField);
  ASSERT_EQ(read.size(), 100000u);
  EXPECT_EQ(read.front(), '\xB3');
  EXPECT_EQ(read.back(), 'x');
  EXPECT_EQ(read.substr(1, 99998), std::string(99998, 'k'));

  // clang-format off
  struct {
    const wchar_t* text;
    int64_t want;
  } rows[] = {
      {L"\uFF11\uFF12", 0}, {L"\uFF0D5", 0}, {L"\u00A05", 0}, {L"\u3000" L"5", 0},
      {L"\u0661", 0},       {L"\u00B9", 0},  {L"\u2212" L"5", 0}, {L"12\uFF13", 12},
      {L"Si\u0142a", 0},    {L" 42", 42},
  };
  // clang-format on
  for (auto& row : rows) {
    SetWindowTextW(field, row.text);
    EXPECT_EQ(ParseIntegerText(GetControlText(LevelField)), row.want) << Narrow(row.text);
  }

  SetControlText(SumBonusField, "12 / -3");
  EXPECT_EQ(TextOf(GetDlgItem(window, SumBonusField)), L"12 / -3");
  SetControlText(TotalCostField, std::string(50000, 'k'));
  EXPECT_EQ(TextOf(GetDlgItem(window, TotalCostField)).size(), 50000u);
}

// The code page table of the conversion agrees with the system's own, byte for byte.
TEST(Windows1250Table, AgreesWithTheSystem) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    char byte = static_cast<char>(b);
    wchar_t system = 0;
    ASSERT_EQ(MultiByteToWideChar(1250, 0, &byte, 1, &system, 1), 1);
    SetLastError(0);
    std::string back = Windows1250FromUtf16(std::u16string(1, static_cast<char16_t>(system)));
    EXPECT_EQ(static_cast<unsigned char>(back[0]), b)
        << "byte " << b << " is U+" << std::hex << static_cast<int>(system);
  }
}

// Each field is announced by its own label, by the walk screen readers make.
TEST_F(CalculatorWindowTest, EveryFieldIsNamedByItsLabelForScreenReaders) {
  Open(true);
  struct {
    int field;
    const wchar_t* name;
  } rows[] = {
      {24, L"Podaj sw\u00f3j poziom:"},
      {10, L"Si\u0142a"},
      {11, L"Zwinno\u015b\u0107"},
      {12, L"Odporno\u015b\u0107"},
      {13, L"Wygl\u0105d"},
      {14, L"Charyzma"},
      {15, L"Wp\u0142ywy"},
      {16, L"Spostrzegawczo\u015b\u0107"},
      {17, L"Inteligencja"},
      {18, L"Wiedza"},
      {20, L"Ca\u0142kowity koszt w pkt rozwoju:"},
      {22, L"Suma / bonus z parzystych:"},
  };
  for (auto& row : rows) {
    EXPECT_EQ(AccessibleNameOf(GetDlgItem(window, row.field)), row.name) << "field " << row.field;
  }
}

BOOL CALLBACK MatchTooltip(HWND candidate, LPARAM param) {
  wchar_t className[32];
  GetClassNameW(candidate, className, 32);
  if (lstrcmpiW(className, TOOLTIPS_CLASSW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = candidate;
  return FALSE;
}

// The text the field's tooltip shows for what the field holds now.
std::wstring TooltipText(HWND tooltip, HWND window, HWND field) {
  wchar_t buffer[1024] = L"";
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = window;
  tool.uId = reinterpret_cast<UINT_PTR>(field);
  tool.lpszText = buffer;
  SendMessageW(tooltip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  return buffer;
}

class TooltipTest : public CalculatorWindowTest {
 protected:
  void SetUp() override {
    Open(true);
    EnumThreadWindows(GetCurrentThreadId(), MatchTooltip, reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
  }
  std::wstring TipOf(int field) { return TooltipText(tooltip, window, GetDlgItem(window, field)); }
  HWND tooltip = nullptr;
};

TEST_F(TooltipTest, OneOwnedPopupForTheNineAttributeFields) {
  EXPECT_EQ(GetWindow(tooltip, GW_OWNER), window);
  LONG style = GetWindowLongW(tooltip, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 9);
  for (int id : {20, 22, 24, 25}) EXPECT_EQ(TipOf(id), L"") << "control " << id << " has a tooltip";
}

TEST_F(TooltipTest, TextForEachKindOfFieldText) {
  // Its value is in its last five characters, after blanks (not zeros: Wine's edit
  // control takes seconds to lay out a long run of digits, minutes under emulation).
  std::wstring longText = std::wstring(99995, L' ') + L"12345";
  struct {
    int field;
    std::wstring text, tip;
  } rows[] = {
      {10, L"10",
       L"Si\u0142a: 10\nKoszt treningu: 262 pkt rozwoju\nNast\u0119pny punkt (11): 62 pkt rozwoju"},
      {11, L"0",
       L"Zwinno\u015b\u0107: 0\nKoszt treningu: 0 pkt rozwoju\nNast\u0119pny punkt (1): 10 pkt rozwoju"},
      {12, L"300",
       L"Odporno\u015b\u0107: \u201e300\u201d liczy si\u0119 jako 44 (reszta z dzielenia przez 256)\n"
       L"Koszt treningu: 152355 pkt rozwoju\nNast\u0119pny punkt (45): 30478 pkt rozwoju"},
      {13, L"$1F",
       L"Wygl\u0105d: \u201e$1F\u201d liczy si\u0119 jako 31\nKoszt treningu: 14205 pkt rozwoju\n"
       L"Nast\u0119pny punkt (32): 2849 pkt rozwoju"},
      {14, L"-1",
       L"Charyzma: \u201e-1\u201d liczy si\u0119 jako 255 (reszta z dzielenia przez 256)\n"
       L"Poza zakresem 1\u201399: koszt 0 pkt rozwoju"},
      {15, L"abc",
       L"Wp\u0142ywy: \u201eabc\u201d liczy si\u0119 jako 0\nKoszt treningu: 0 pkt rozwoju\n"
       L"Nast\u0119pny punkt (1): 10 pkt rozwoju"},
      {16, L"",
       L"Spostrzegawczo\u015b\u0107: puste pole liczy si\u0119 jako 0\nKoszt treningu: 0 pkt rozwoju\n"
       L"Nast\u0119pny punkt (1): 10 pkt rozwoju"},
      // The edges of the priced range: the last point, the first value past it, and a
      // text that only counts as that value.
      {15, L"98",
       L"Wp\u0142ywy: 98\nKoszt treningu: 2875624112 pkt rozwoju\n"
       L"Nast\u0119pny punkt (99): 575124824 pkt rozwoju"},
      {17, L"99", L"Inteligencja: 99\nKoszt treningu: 3450748936 pkt rozwoju"},
      {13, L"100", L"Wygl\u0105d: 100\nPoza zakresem 1\u201399: koszt 0 pkt rozwoju"},
      {14, L"356",
       L"Charyzma: \u201e356\u201d liczy si\u0119 jako 100 (reszta z dzielenia przez 256)\n"
       L"Poza zakresem 1\u201399: koszt 0 pkt rozwoju"},
      {18, longText,
       L"Wiedza: \u201e                        \u2026\u201d liczy si\u0119 jako 57 "
       L"(reszta z dzielenia przez 256)\n"
       L"Koszt treningu: 1630402 pkt rozwoju\nNast\u0119pny punkt (58): 326086 pkt rozwoju"},
      {10, L"\uff11\uff12",  // fullwidth digits are no digits
       L"Si\u0142a: \u201e\uff11\uff12\u201d liczy si\u0119 jako 0\nKoszt treningu: 0 pkt rozwoju\n"
       L"Nast\u0119pny punkt (1): 10 pkt rozwoju"},
      {11, L"\u01055\t7",
       L"Zwinno\u015b\u0107: \u201e\u01055 7\u201d liczy si\u0119 jako 0\nKoszt treningu: 0 pkt rozwoju\n"
       L"Nast\u0119pny punkt (1): 10 pkt rozwoju"},
      {12, L"  007",
       L"Odporno\u015b\u0107: \u201e  007\u201d liczy si\u0119 jako 7\nKoszt treningu: 131 pkt rozwoju\n"
       L"Nast\u0119pny punkt (8): 36 pkt rozwoju"},
  };
  for (auto& row : rows) {
    HWND field = GetDlgItem(window, row.field);
    SetWindowTextW(field, row.text.c_str());
    EXPECT_EQ(TipOf(row.field), row.tip)
        << "field " << row.field << ", text " << Narrow(row.text.substr(0, 30));
    EXPECT_EQ(TextOf(field), row.text) << "the tooltip changed the field";
  }
  EXPECT_EQ(TextOf(GetDlgItem(window, TotalCostField)), L"") << "the tooltip calculated";
  EXPECT_EQ(TextOf(GetDlgItem(window, SumBonusField)), L"") << "the tooltip calculated";
}

// A field under the pointer asks to hear when the pointer leaves it: no mouse
// message comes when the pointer leaves the window, and the tooltip must be told.
TEST_F(TooltipTest, AFieldUnderThePointerAsksToHearWhenThePointerLeaves) {
  // Above any other window on the display (the other half of these tests runs beside).
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int id : {13, 16}) {
    HWND field = GetDlgItem(window, id);
    RECT r;
    GetWindowRect(field, &r);
    POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetCursorPos(middle.x, middle.y);
    ASSERT_EQ(WindowFromPoint(middle), field) << "the pointer is not over field " << id;
    // A move over the field, delivered by the wait as the system's own would be.
    POINT client = middle;
    ScreenToClient(field, &client);
    PostMessageW(field, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
    for (DWORD start = GetTickCount();
         GetTickCount() - start < Stretched(2000) && query.hwndTrack != field;) {
      WaitForEvent(20);
      query = {sizeof query, TME_QUERY, nullptr, 0};
      TrackMouseEvent(&query);
    }
    EXPECT_EQ(query.hwndTrack, field) << "tracked: control " << GetDlgCtrlID(query.hwndTrack);
    EXPECT_TRUE(query.dwFlags & TME_LEAVE) << "flags " << query.dwFlags;
  }
}

// The windows the mouse moves relayed to the tooltip were over, in order.
std::vector<HWND> relayedMoves;
LRESULT CALLBACK NoteRelayedMoves(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == TTM_RELAYEVENT) {
    const MSG* relayed = reinterpret_cast<const MSG*>(sent->lParam);
    if (relayed->message == WM_MOUSEMOVE) relayedMoves.push_back(relayed->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The pointer leaves the window straight from a field and comes straight back to
// it. No mouse message comes while it is outside, so the field's WM_MOUSELEAVE
// is the tooltip's one word that the pointer left: a move where the pointer
// really is, relayed to it. (Wine's tooltip finds out by itself as well, so the
// relayed move is read here, beside the tip's showing again.)
TEST_F(TooltipTest, ShowsAgainWhenThePointerComesStraightBackToTheFieldItLeft) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND field = GetDlgItem(window, FirstAttributeField + 1);
  RECT r, whole;
  GetWindowRect(field, &r);
  GetWindowRect(window, &whole);
  POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, client = middle;
  ScreenToClient(field, &client);
  auto moveOverTheField = [&] {
    SetCursorPos(middle.x, middle.y);
    PostMessageW(field, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  };
  auto tipShown = [&](bool shown) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < Stretched(5000);) {
      if (static_cast<bool>(IsWindowVisible(tooltip)) == shown) return true;
      WaitForEvent(20);
    }
    return false;
  };
  ASSERT_LT(whole.bottom + 20, GetSystemMetrics(SM_CYSCREEN));
  // Left once the tip shows, and left while it is still to show (only passing over the field).
  for (bool shownFirst : {true, false}) {
    SCOPED_TRACE(shownFirst ? "left with the tip shown" : "left before the tip showed");
    moveOverTheField();
    if (shownFirst) {
      ASSERT_TRUE(tipShown(true)) << "the tip never showed";
    }
    // Out of the window at once, below it: the field hears that the pointer left, and nothing more.
    POINT below = {middle.x, whole.bottom + 20};
    SetCursorPos(below.x, below.y);
    relayedMoves.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, NoteRelayedMoves, nullptr, GetCurrentThreadId());
    PostMessageW(field, WM_MOUSELEAVE, 0, 0);
    HWND away = WindowFromPoint(below);
    auto told = [&] {
      return std::find(relayedMoves.begin(), relayedMoves.end(), away) != relayedMoves.end();
    };
    for (DWORD start = GetTickCount(); GetTickCount() - start < Stretched(2000) && !told();) WaitForEvent(20);
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(told()) << "the tooltip was not told where the pointer went";
    ASSERT_TRUE(tipShown(false)) << "the tip stayed after the pointer left the window";
    // Longer than the tip's delay: it must not show with the pointer away.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1500;) WaitForEvent(20);
    EXPECT_FALSE(IsWindowVisible(tooltip)) << "the tip showed with the pointer outside the window";
    moveOverTheField();
    EXPECT_TRUE(tipShown(true)) << "the tip did not show again over the field the pointer came back to";
    SetCursorPos(middle.x, whole.bottom + 20);
    PostMessageW(field, WM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(tipShown(false));
  }
}

// The cost a tip names: the first number before " pkt rozwoju".
int64_t CostIn(const std::wstring& tip) {
  size_t end = tip.find(L" pkt rozwoju");
  size_t begin = tip.find_last_not_of(L"0123456789", end - 1) + 1;
  return std::stoll(tip.substr(begin, end - begin));
}

// After a press, the nine tooltips' costs add up to the total the window shows.
TEST_F(TooltipTest, NineCostsAddUpToTheTotalAfterAPress) {
  std::mt19937 rng(1212);
  const wchar_t* pieces[] = {L"", L"-", L"$", L"%", L" ", L"1", L"7", L"99", L"300", L"f", L"\u0105", L"256"};
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < AttributeCount; ++i) {
      std::wstring text;
      for (int k = rng() % 4; k > 0; --k) text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
      SetWindowTextW(GetDlgItem(window, FirstAttributeField + i), text.c_str());
    }
    // A click, then a close request: the real loop serves both and returns.
    SendMessageW(GetDlgItem(window, CalculateButton), BM_CLICK, 0, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    RunEventLoop();
    int64_t sum = 0;
    for (int i = 0; i < AttributeCount; ++i) sum += CostIn(TipOf(FirstAttributeField + i));
    EXPECT_EQ(TextOf(GetDlgItem(window, TotalCostField)), std::to_wstring(sum)) << "round " << round;
  }
}

// Makers that fail, for the paths a failure takes. Each counts its calls.
int keyboardTablesAsked = 0;
HACCEL WINAPI NoKeyboardTable(ACCEL*, int) {
  ++keyboardTablesAsked;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}
// Fonts of one pixel height cannot be made; every other font is made as usual.
LONG refusedHeight = 0;
HFONT WINAPI FontUnlessRefused(const LOGFONTW* font) {
  return font->lfHeight == refusedHeight ? nullptr : CreateFontIndirectW(font);
}
HFONT WINAPI NoFont(const LOGFONTW*) { return nullptr; }

class FailingMakersTest : public CalculatorWindowTest {
 protected:
  void TearDown() override {
    CalculatorWindowTest::TearDown();
    Makers = saved;
  }
  // The window moved to `dpi` as 8.1 to 10 1607 move it, at its place.
  void MoveTo(int dpi) {
    RECT r;
    GetWindowRect(window, &r);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
  }
  HFONT TooltipFont() { return reinterpret_cast<HFONT>(SendMessageW(ToolkitTooltip(), WM_GETFONT, 0, 0)); }
  ObjectMakers saved = Makers;
};

// Without its keyboard table the window would have no Tab: no window is made,
// start-up is told so (and shows the critical-error box), and nothing is left.
TEST_F(FailingMakersTest, AKeyboardTableThatCannotBeMadeIsAWindowNotMade) {
  DWORD gdiBefore = CountGdiObjects();
  StartToolkit();
  Makers.keyboardTable = NoKeyboardTable;
  keyboardTablesAsked = 0;
  LabelFont = LoadToolkitFont(1, L"Arial", 10);
  EXPECT_NE(OpenCalculatorWindow(), 0);
  EXPECT_EQ(keyboardTablesAsked, 1);
  EXPECT_EQ(FindCalculatorWindow(), nullptr) << "a window without its keyboard table is left open";
  EXPECT_EQ(ToolkitWindowHandle(), nullptr);
  StopToolkit();
  LabelFont = nullptr;
  EXPECT_EQ(CountGdiObjects(), gdiBefore) << "GDI objects left behind";
}

// Fonts that cannot be made for another density: the controls go on wearing
// those they have, the scale is the density's own, the tooltip keeps a font,
// and nothing is left behind once the window is back.
TEST_F(FailingMakersTest, FontsThatCannotBeMadeForADensityLeaveTheFormWhole) {
  Open(true);
  int home = FormDensity();
  int away = home == 144 ? 192 : 144, between = home == 120 ? 192 : 120;
  MoveTo(between);  // the tooltip now wears a status font made for a density
  MoveTo(home);
  HFONT tipFont = TooltipFont();
  ASSERT_NE(tipFont, nullptr);
  DWORD gdiBefore = CountGdiObjects();

  // The measuring font at 96 alone cannot be made: the labels' text is then not
  // measured, and its font at the other density is not made again for each control.
  Makers.font = FontUnlessRefused;
  refusedHeight = -MulDiv(10, 96, 72);
  MoveTo(away);
  EXPECT_EQ(FormDensity(), away);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, (330 * away + 48) / 96) << "the form at the density's own scale";
  // No font at all: the fonts made before stay worn, the tooltip's too.
  Makers.font = NoFont;
  MoveTo(between);
  MoveTo(away);
  // Each wears a font that is there: not none, and none deleted under it. (Wine's
  // tooltip wears a copy of the font it is given and passes over a null one, so the
  // status font it is given is read where the toolkit keeps it.)
  EXPECT_EQ(GetObjectType(TooltipFont()), static_cast<DWORD>(OBJ_FONT)) << "the tooltip's font";
  EXPECT_EQ(GetObjectType(StatusFontWorn()), static_cast<DWORD>(OBJ_FONT))
      << "the status font the tooltip is given";
  for (const ExpectedControl& want : kExpected) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(window, want.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << "control " << want.id;
  }
  Makers = saved;
  MoveTo(home);
  EXPECT_EQ(CountGdiObjects(), gdiBefore) << "GDI objects left behind";
}

// A WM_QUIT ends the wait as a close of the window: the program's loop ends.
TEST_F(CalculatorWindowTest, AQuitMessageEndsTheWait) {
  Open(true);
  PostQuitMessage(0);
  int32_t kind = NoEvent;
  for (int calls = 0; calls < 100 && kind != CloseRequest; ++calls) kind = WaitForEvent(20);
  EXPECT_EQ(kind, CloseRequest);
  EXPECT_EQ(EventWindowNumber(), CalculatorWindow);
}

// No timer runs while nobody looks: while the pointer is away from the form,
// after leaving a field with a tooltip, and while the window is minimized.
int timerMessages = 0;
LRESULT CALLBACK CountTimers(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_TIMER &&
      (msg->hwnd == ToolkitWindowHandle() || IsChild(ToolkitWindowHandle(), msg->hwnd))) {
    ++timerMessages;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(CalculatorWindowTest, NoTimerWhileThePointerIsAwayOrTheWindowMinimized) {
  Open(true);
  // Over an attribute field, as the wait delivers a move there; then far away.
  HWND field = GetDlgItem(window, FirstAttributeField + 4);
  RECT r;
  GetWindowRect(field, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(field, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
  for (DWORD start = GetTickCount(); GetTickCount() - start < Stretched(2000) && query.hwndTrack != field;) {
    WaitForEvent(20);
    query = {sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
  }
  ASSERT_EQ(query.hwndTrack, field) << "the field did not ask to hear when the pointer leaves";
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountTimers, nullptr, GetCurrentThreadId());
  // A while of the wait's own, not stretched where everything runs slower: a
  // timer of 200 ms would come several times in it anywhere.
  auto waitAWhile = [] {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1500;) WaitForEvent(20);
  };
  SetCursorPos(0, 0);
  timerMessages = 0;
  waitAWhile();
  EXPECT_EQ(timerMessages, 0) << "timer messages while the pointer was away";
  ShowWindow(window, SW_MINIMIZE);
  timerMessages = 0;
  waitAWhile();
  EXPECT_EQ(timerMessages, 0) << "timer messages while minimized";
  UnhookWindowsHookEx(hook);
}

#ifdef _WIN64
// 64-bit Windows walks the stack by each function's unwind data (.pdata): a
// fault inside the window procedure reaches the handler above it only through
// the program's own frames, which must have that data.
std::u16string ThrowingHint(int, std::u16string_view) { throw 42; }

TEST_F(CalculatorWindowTest, AFaultInTheWindowProcedureIsUnwoundToAHandlerAboveIt) {
  Open(true);
  DWORD64 base = 0;
  EXPECT_NE(RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(&ToolkitWindowProc), &base, nullptr), nullptr)
      << "the window procedure has no unwind data";
  EXPECT_NE(RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(&WaitForEvent), &base, nullptr), nullptr)
      << "the wait has no unwind data";
  HWND field = GetDlgItem(window, FirstAttributeField);
  SetControlTooltip(FirstAttributeField, ThrowingHint);
  // The tooltip's request for the field's text, as it sends it when it shows, put
  // to the window procedure under a handler of the test's own.
  NMTTDISPINFOW info = {};
  info.hdr.hwndFrom = ToolkitTooltip();
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(field);
  info.hdr.code = TTN_GETDISPINFOW;
  int caught = 0;
  try {
    ToolkitWindowProc(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  } catch (int thrown) {
    caught = thrown;
  }
  EXPECT_EQ(caught, 42) << "the fault did not reach the handler above the window procedure";
  EXPECT_TRUE(IsWindow(window));
}
#endif

TEST_F(CalculatorWindowTest, Screenshot) {
  Open(true);
  Pump(500);
  EXPECT_TRUE(SaveWindowPng(window, L"calculator-window.png"));
}

}  // namespace
