// The window at the density of its screen, checked from inside the program's
// process, as each Windows gives it: 7 (system-aware, none of the per-monitor
// functions), 8.1 (per-monitor: a move sends WM_DPICHANGED alone), 10 1607 (the
// functions, a move sends WM_DPICHANGED alone, and the frame stays at the
// system's density, as Wine draws it) and 10 from 1703 (the functions, and
// WM_GETDPISCALEDSIZE before a move). Wine stands in for 10; the older ones have
// the toolkit's newer functions taken away. Every expected size comes from the
// form's table, from what GDI measures and from the client area and frame that
// Windows reports. The session says its density to Wine
// (scripts/wine/density-session) and to this test (KALK_DPI), so that a session
// that failed to set it fails here instead of passing at 96.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/gdi_objects.h"
#include "tests/support/window_reading.h"
#include "tests/ui/expected_form.h"
#include "ui/calculator_window.h"
#include "ui/toolkit_testing.h"

namespace {

int AskedDensity() {
  const char* dpi = getenv("KALK_DPI");
  return dpi ? atoi(dpi) : 96;
}

// A length of the form's table at `scale` (thousandths), rounded to the nearest pixel.
int Scaled(int units, int scale) { return static_cast<int>(std::lround(units * (scale / 1000.0))); }

RECT ScaledRect(const RECT& r, int scale) {
  return {Scaled(r.left, scale), Scaled(r.top, scale), Scaled(r.right, scale), Scaled(r.bottom, scale)};
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A rectangle of `size` whose centre is `about`'s, as near as whole pixels go.
RECT CentredOn(SIZE size, const RECT& about) {
  LONG left = (about.left + about.right - size.cx) / 2, top = (about.top + about.bottom - size.cy) / 2;
  return {left, top, left + size.cx, top + size.cy};
}

// The window's centre is `about`'s, to the half pixel an odd difference leaves
// each time it is centred (`times`).
void ExpectCentredOn(const RECT& r, const RECT& about, int times = 1) {
  EXPECT_LE(abs((r.left + r.right) - (about.left + about.right)), times)
      << "at " << Describe(r) << ", not about the centre of " << Describe(about);
  EXPECT_LE(abs((r.top + r.bottom) - (about.top + about.bottom)), times)
      << "at " << Describe(r) << ", not about the centre of " << Describe(about);
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font = {};
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (handle) GetObjectW(handle, sizeof font, &font);
  return font;
}

// What a control's own font makes of its text: its width, the font's line
// height and its average character's width.
struct TextMeasure {
  int width, height, averageCharWidth;
};
TextMeasure MeasureText(HWND control) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  std::wstring text = TextOf(control);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {size.cx, metrics.tmHeight, metrics.tmAveCharWidth};
}

// Which Windows the test stands for.
enum class Model { Windows7, Windows81, Windows10v1607, Windows10 };

std::string NameOf(Model model) {
  switch (model) {
    case Model::Windows7: return "Windows7";
    case Model::Windows81: return "Windows81";
    case Model::Windows10v1607: return "Windows10v1607";
    case Model::Windows10: return "Windows10";
  }
  return "";
}

// The width of `text` in Arial of `points` made for `dpi`, as GDI measures it.
int ArialWidth(const wchar_t* text, int points, int dpi) {
  HFONT font = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size = {};
  GetTextExtentPoint32W(screen, text, lstrlenW(text), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return size.cx;
}

// The form's scale at `dpi`, in thousandths: exactly 1 at 96; elsewhere the
// smallest scale, not below dpi / 96, at which every text of the label font
// (LabelFont: Arial, 10 points) is no wider against its control than at 96, as
// GDI measures it in the font made for each density; never above 1.1 × dpi / 96.
int ExpectedScaleAt(int dpi) {
  if (dpi == 96) return 1000;
  int scale = static_cast<int>(std::ceil(dpi * 1000.0 / 96));
  for (const ExpectedControl& want : kExpected) {
    if (!want.labelFont) continue;
    int at96 = ArialWidth(want.text, 10, 96), atDpi = ArialWidth(want.text, 10, dpi);
    int needed = static_cast<int>(std::ceil(atDpi * 1000.0 / at96));
    if (needed > scale) scale = needed;
  }
  return std::min(scale, static_cast<int>(std::floor(dpi * 1100.0 / 96)));
}

// The face the system draws a font of `face` in: where it substitutes another
// face for it (as Windows does "MS Shell Dlg"), that one.
std::wstring SubstituteOf(const wchar_t* face) {
  wchar_t substitute[LF_FACESIZE] = {};
  DWORD size = sizeof substitute;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                   face, RRF_RT_REG_SZ, nullptr, substitute, &size) == ERROR_SUCCESS) {
    return substitute;
  }
  return face;
}

// The face a control's text is drawn in: its font realized on its own DC, by the
// name the system gives it (GetTextFace) and by the family of the font file drawn
// (a name the system asked for may be a substitute's, or a fallback's).
std::wstring DrawnFace(HWND control, std::wstring* family) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  alignas(OUTLINETEXTMETRICW) char buffer[4096];
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer);
  metrics->otmSize = sizeof buffer;
  *family =
      GetOutlineTextMetricsW(dc, sizeof buffer, metrics)
          ? reinterpret_cast<const wchar_t*>(buffer + reinterpret_cast<uintptr_t>(metrics->otmpFamilyName))
          : L"(no outline font)";
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return face;
}

// The rectangles the calculator's window had while it was visible, from its
// opening on: one, where it appears at the size and place it keeps.
std::vector<RECT> shownRects;
LRESULT CALLBACK NoteShownRect(int code, WPARAM wParam, LPARAM lParam) {
  const CWPRETSTRUCT* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  wchar_t cls[64] = {};
  if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGED && !GetParent(sent->hwnd) &&
      GetClassNameW(sent->hwnd, cls, 64) && lstrcmpW(cls, L"KalkulatorTreninguWindow") == 0 &&
      IsWindowVisible(sent->hwnd)) {
    RECT r;
    GetWindowRect(sent->hwnd, &r);
    if (shownRects.empty() || !EqualRect(&shownRects.back(), &r)) shownRects.push_back(r);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The density of the monitor the window is on, as the model of Windows says it:
// the session's own, until a test moves the window (with WM_DPICHANGED, or
// without a word while it is minimized).
UINT modelDensity = 0;
HRESULT WINAPI ModelMonitorDensity(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = modelDensity;
  return S_OK;
}
UINT WINAPI ModelWindowDensity(HWND) { return modelDensity; }
UINT(WINAPI* systemDpiForWindow)(HWND);  // the system's own, which the model stands in for

class WindowDensityTest : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override {
    StartToolkit();
    // Wine has them all, as Windows 10 does: the toolkit must have found them.
    ASSERT_TRUE(Newer.dpiForWindow && Newer.dpiForSystem && Newer.adjustForDpi && Newer.metricsForDpi &&
                Newer.dpiForMonitor);
    // 7 and 8 have none of them; 8.1 says a monitor's density, and nothing of
    // Windows 10's; 10 says a window's. Each says the model's.
    modelDensity = AskedDensity();
    systemDpiForWindow = Newer.dpiForWindow;
    if (!HasNewerFunctions()) Newer = {};
    if (GetParam() == Model::Windows81) Newer.dpiForMonitor = ModelMonitorDensity;
    if (HasNewerFunctions()) Newer.dpiForWindow = ModelWindowDensity;
    LabelFont = LoadToolkitFont(1, L"Arial", 10);
    shownRects.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, NoteShownRect, nullptr, GetCurrentThreadId());
    int opened = OpenCalculatorWindow();
    DWORD error = GetLastError();
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(opened, 0) << "GetLastError() " << error;
    window = ToolkitWindowHandle();
    ASSERT_NE(window, nullptr);
    // The model stands in for what the system itself says of the window, which
    // the tests' moves cannot make it say: here, before any move, the two agree.
    ASSERT_EQ(static_cast<int>(systemDpiForWindow(window)), AskedDensity()) << "the system's GetDpiForWindow";
  }
  static bool HasNewerFunctions() {
    return GetParam() == Model::Windows10v1607 || GetParam() == Model::Windows10;
  }
  void TearDown() override {
    StopToolkit();
    LabelFont = nullptr;
  }
  // Delivers what is pending for a while, as the program's wait does.
  static void Pump(DWORD milliseconds) {
    const char* slowdown = getenv("KALK_SLOWDOWN");
    if (slowdown && atoi(slowdown) > 1) milliseconds *= atoi(slowdown);
    for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) WaitForEvent(20);
  }
  // Delivers what is pending until `settled` holds, for at most `milliseconds`
  // (stretched as Pump's); answers whether it came to hold.
  template <typename Settled>
  static bool PumpUntil(DWORD milliseconds, Settled settled) {
    const char* slowdown = getenv("KALK_SLOWDOWN");
    if (slowdown && atoi(slowdown) > 1) milliseconds *= atoi(slowdown);
    for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
      WaitForEvent(20);
      if (settled()) return true;
    }
    return false;
  }
  // Nothing of this thread's windows is left to draw.
  static bool NothingToDraw() { return !(GetQueueStatus(QS_PAINT) & QS_PAINT); }
  // Whether the window is as ShowWindow's `state` leaves it: minimized, maximized or restored.
  bool InShowState(int state) const {
    if (state == SW_MINIMIZE) return IsIconic(window);
    if (state == SW_MAXIMIZE) return IsZoomed(window);
    return !IsIconic(window) && !IsZoomed(window);
  }
  // Shows the window as `state` says and delivers what follows until it is so.
  bool ShowAndWait(int state) {
    ShowWindow(window, state);
    return PumpUntil(5000, [&] { return InShowState(state); });
  }
  // The window moved to `dpi` as the system moves it: asked its size there first
  // (10 from 1703), or suggested its size grown by the ratio of the densities
  // (8.1, 10 1607), about the centre of `about`.
  void ChangeDensity(int dpi, const RECT& about) {
    RECT r;
    GetWindowRect(window, &r);
    SIZE size = {MulDiv(r.right - r.left, dpi, FormDensity()), MulDiv(r.bottom - r.top, dpi, FormDensity())};
    if (GetParam() == Model::Windows10)
      SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size));
    RECT suggested = CentredOn(size, about);
    modelDensity = dpi;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }

  // Every control where the form's table puts it at `scale`, and the client
  // area the form's size at that scale, as Windows reports it.
  void ExpectLayoutAtScale(int scale) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scaled(330, scale)) << "the client area's width";
    EXPECT_EQ(client.bottom, Scaled(440, scale)) << "the client area's height";
    for (const ExpectedControl& want : kExpected) {
      HWND control = GetDlgItem(window, want.id);
      RECT r;
      GetWindowRect(control, &r);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
      RECT expected = ScaledRect(want.rect, scale);
      EXPECT_TRUE(EqualRect(&r, &expected))
          << "control " << want.id << " at " << Describe(r) << ", not " << Describe(expected);
      EXPECT_LE(r.right, client.right) << "control " << want.id << " outside the client area";
      EXPECT_LE(r.bottom, client.bottom) << "control " << want.id << " outside the client area";
    }
  }

  // Each text of the form fits its control in the control's own font, and each
  // field is tall enough for a line of its font inside its edge.
  void ExpectEveryTextFits() {
    for (const ExpectedControl& want : kExpected) {
      HWND control = GetDlgItem(window, want.id);
      RECT r;
      GetClientRect(control, &r);
      TextMeasure text = MeasureText(control);
      std::string which = "control " + std::to_string(want.id) + " (" + std::to_string(text.width) + " x " +
                          std::to_string(text.height) + " in " + std::to_string(r.right) + " x " +
                          std::to_string(r.bottom) + ")";
      if (want.className[0] == L'E') {
        EXPECT_LE(text.height, r.bottom) << which << ": a field cuts its text";
      } else if ((want.style & BS_TYPEMASK) == BS_GROUPBOX && want.className[0] == L'B') {
        // The frame's caption stands a character in from each side.
        EXPECT_LE(text.width + 2 * text.averageCharWidth, r.right) << which << ": the frame cuts its caption";
      } else if (want.className[0] == L'B') {
        EXPECT_LE(text.width + 2 * GetSystemMetrics(SM_CXEDGE), r.right)
            << which << ": the button cuts its text";
        EXPECT_LE(text.height, r.bottom) << which;
      } else {
        EXPECT_LE(text.width, r.right) << which << ": a label cuts its text";
        EXPECT_LE(text.height, r.bottom) << which;
      }
    }
  }

  // The fonts at `dpi`: the labels' Arial at 10 points, the fields' the default
  // GUI font at the same points (to the pixel) made for that density; and the
  // face each is drawn in, as the system realizes it.
  void ExpectFontsAt(int dpi) {
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    for (const ExpectedControl& want : kExpected) {
      HWND control = GetDlgItem(window, want.id);
      LOGFONTW font = FontOf(control);
      if (want.labelFont) {
        EXPECT_EQ(font.lfHeight, -MulDiv(10, dpi, 72)) << "control " << want.id;
        EXPECT_STREQ(font.lfFaceName, L"Arial") << "control " << want.id;
        std::wstring family, face = DrawnFace(control, &family);
        EXPECT_EQ(family, L"Arial") << "control " << want.id << " is drawn in another face";
      } else {
        // The system's own GUI font at its density, and the same points elsewhere.
        EXPECT_NEAR(abs(font.lfHeight) * 96.0 / dpi, abs(gui.lfHeight) * 96.0 / AskedDensity(), 96.0 / dpi)
            << "control " << want.id << ": " << font.lfHeight << " px at " << dpi << ", the GUI font "
            << gui.lfHeight << " px at " << AskedDensity();
        EXPECT_STREQ(font.lfFaceName, gui.lfFaceName) << "control " << want.id;
        std::wstring family, face = DrawnFace(control, &family);
        EXPECT_EQ(face, gui.lfFaceName) << "control " << want.id;
        EXPECT_EQ(family, SubstituteOf(gui.lfFaceName))
            << "control " << want.id << " is not drawn in the face the system gives " << NameOfFace(gui);
      }
    }
  }
  static std::string NameOfFace(const LOGFONTW& font) {
    std::string name;
    for (const wchar_t* c = font.lfFaceName; *c; ++c) name += static_cast<char>(*c);
    return name;
  }

  HWND window = nullptr;
};

TEST_P(WindowDensityTest, TheSessionHasTheAskedDensity) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), AskedDensity());
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(FormDensity(), AskedDensity());
}

TEST_P(WindowDensityTest, EveryControlGrowsByOneScale) {
  int dpi = AskedDensity(), scale = ExpectedScaleAt(dpi);
  printf("%s at %d dots per inch: the form's scale is %d / 1000\n", NameOf(GetParam()).c_str(), dpi, scale);
  ExpectLayoutAtScale(scale);
  // Centred on the screen, as at 96.
  RECT placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) / 2);
  EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) / 2);
}

// From the moment it is visible until the program waits for the player, the
// window neither grows nor moves: it appears at the size and place it keeps.
TEST_P(WindowDensityTest, ShownOnceAtTheSizeAndPlaceItKeeps) {
  RECT kept;
  GetWindowRect(window, &kept);
  ASSERT_FALSE(shownRects.empty()) << "the window was never shown";
  for (const RECT& r : shownRects) {
    EXPECT_TRUE(EqualRect(&r, &kept))
        << "visible at " << Describe(r) << " before it settled at " << Describe(kept);
  }
}

TEST_P(WindowDensityTest, EveryTextFitsItsControlInItsOwnFont) {
  ExpectFontsAt(AskedDensity());
  ExpectEveryTextFits();
}

// Moved to a screen of another density and back, as the system sends it: the
// place Windows suggests, the whole form in the client area at its new scale,
// the controls, their fonts and the tooltip's following; what was typed, the
// results and the focus staying; nothing left behind. Windows 7 moves no window
// between densities.
TEST_P(WindowDensityTest, MovedToAScreenOfAnotherDensityAndBack) {
  if (GetParam() == Model::Windows7) GTEST_SKIP() << "Windows 7 is system-aware: it sends no WM_DPICHANGED";
  bool asksSize = GetParam() == Model::Windows10;
  int home = AskedDensity();
  HWND field = GetDlgItem(window, FirstAttributeField + 2);
  SetWindowTextW(field, L"300 \u0105");
  SetControlText(TotalCostField, "2358");
  SetControlText(SumBonusField, "90 / 15");
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  HWND tooltip = ToolkitTooltip();
  ASSERT_NE(tooltip, nullptr);
  LOGFONTW homeTipFont = {};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(tooltip, WM_GETFONT, 0, 0)), sizeof homeTipFont,
             &homeTipFont);
  RECT homeRect;
  GetWindowRect(window, &homeRect);
  DWORD gdiAfterFirst = 0;

  for (int away : {home == 144 ? 192 : 144, home == 120 ? 96 : 120}) {
    SCOPED_TRACE("to " + std::to_string(away) + " dots per inch and back");
    int scale = ExpectedScaleAt(away);
    // The system proposes the window's size grown by the ratio of the densities.
    // Windows 10 from 1703 asks the window what it wants (WM_GETDPISCALEDSIZE)
    // and suggests that; 8.1 and 10 1607 suggest the grown size as it is.
    SIZE size = {MulDiv(homeRect.right - homeRect.left, away, home),
                 MulDiv(homeRect.bottom - homeRect.top, away, home)};
    if (asksSize) {
      EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, away, reinterpret_cast<LPARAM>(&size)));
      // The form at its new scale in the frame Windows reports for that density.
      RECT frame = {0, 0, 0, 0};
      Newer.adjustForDpi(&frame, kWindowStyle, FALSE, 0, away);
      EXPECT_EQ(size.cx, Scaled(330, scale) + frame.right - frame.left) << "the width asked for";
      EXPECT_EQ(size.cy, Scaled(440, scale) + frame.bottom - frame.top) << "the height asked for";
    }
    RECT suggested = {40, 30, 40 + size.cx, 30 + size.cy};
    modelDensity = away;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(away, away), reinterpret_cast<LPARAM>(&suggested));
    RECT r;
    GetWindowRect(window, &r);
    ExpectCentredOn(r, suggested);
    EXPECT_EQ(FormDensity(), away);
    // Whatever frame Windows draws there, the client area is the whole form.
    ExpectLayoutAtScale(scale);
    ExpectFontsAt(away);
    ExpectEveryTextFits();
    // The tooltip wears the system's status font at the new density: exactly as
    // Windows 10 gives it, and the home font's points to the pixel where the toolkit grows it.
    LOGFONTW tipFont = {};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(tooltip, WM_GETFONT, 0, 0)), sizeof tipFont, &tipFont);
    if (HasNewerFunctions()) {
      NONCLIENTMETRICSW metrics = {};
      metrics.cbSize = sizeof metrics;
      ASSERT_TRUE(Newer.metricsForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, away));
      EXPECT_EQ(tipFont.lfHeight, metrics.lfStatusFont.lfHeight) << "the tooltip";
    } else {
      EXPECT_NEAR(abs(tipFont.lfHeight) * 96.0 / away, abs(homeTipFont.lfHeight) * 96.0 / home, 96.0 / away)
          << "the tooltip: " << tipFont.lfHeight << " px at " << away << ", " << homeTipFont.lfHeight
          << " at home";
    }
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), Scaled(400, scale));
    EXPECT_EQ(TextOf(field), L"300 \u0105");
    EXPECT_EQ(GetControlText(TotalCostField), "2358");
    EXPECT_EQ(GetControlText(SumBonusField), "90 / 15");
    EXPECT_EQ(GetFocus(), field);

    // Back home, as the system suggests it: the size asked for (10 from 1703) or
    // the size grown back (8.1, 10 1607).
    SIZE backSize = {MulDiv(r.right - r.left, home, away), MulDiv(r.bottom - r.top, home, away)};
    if (asksSize) {
      EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, home, reinterpret_cast<LPARAM>(&backSize)));
    }
    RECT back = CentredOn(backSize, homeRect);
    modelDensity = home;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(home, home), reinterpret_cast<LPARAM>(&back));
    GetWindowRect(window, &r);
    ExpectCentredOn(r, back);
    EXPECT_EQ(r.right - r.left, homeRect.right - homeRect.left) << "the window's width back home";
    EXPECT_EQ(r.bottom - r.top, homeRect.bottom - homeRect.top) << "the window's height back home";
    EXPECT_EQ(FormDensity(), home);
    ExpectLayoutAtScale(ExpectedScaleAt(home));
    ExpectFontsAt(home);
    EXPECT_EQ(TextOf(field), L"300 \u0105");
    EXPECT_EQ(GetFocus(), field);
    // The first round trip leaves the tooltip a font made for home; a second
    // one leaves nothing more.
    DWORD gdi = CountGdiObjects();
    if (gdiAfterFirst == 0) {
      gdiAfterFirst = gdi;
    } else {
      EXPECT_EQ(gdi, gdiAfterFirst) << "GDI objects left behind by a round trip";
    }
  }
  // Back home the controls wear the fonts they opened with, and the fonts made
  // for the other densities are gone.
  for (const ExpectedControl& want : kExpected) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(window, want.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, want.labelFont ? static_cast<HGDIOBJ>(LabelFont) : GetStockObject(DEFAULT_GUI_FONT))
        << "control " << want.id;
  }
}

// A laptop docked or undocked while the window is minimized or maximized: the
// window keeps its state, and once restored its client area holds the whole form
// at the density it came back to, about the place it was restored to. Told so
// while it waits (WM_DPICHANGED), or not at all: a minimized window is parked
// off-screen, where Windows 10 from 1703 can tie it to a monitor of another
// density and restore it there without a word, so the density is asked again on
// every restore. A minimized window told of a change is not fitted then (it is
// off-screen, and may come back elsewhere still), but once, on restore; a
// maximized one is fitted at once. Rows in turn, each from where the last left
// the window; every return home leaves as many GDI objects as the first did.
TEST_P(WindowDensityTest, ADensityChangeWhileMinimizedOrMaximizedHoldsOnceRestored) {
  if (GetParam() == Model::Windows7)
    GTEST_SKIP() << "Windows 7 is system-aware: one density for every window";
  const int home = AskedDensity(), away = home == 144 ? 192 : 144, third = home == 120 ? 96 : 120;
  const int silent = 0;
  const struct {
    int state;     // SW_MINIMIZE or SW_MAXIMIZE
    int told;      // the density WM_DPICHANGED says while it waits, or silent
    int restored;  // the density of the monitor it is restored on
  } rows[] = {
      {SW_MINIMIZE, away, away},    {SW_MINIMIZE, home, home},    // told
      {SW_MAXIMIZE, away, away},    {SW_MAXIMIZE, home, home},    //
      {SW_MINIMIZE, silent, away},  {SW_MINIMIZE, silent, home},  // no message at all
      {SW_MAXIMIZE, silent, away},  {SW_MAXIMIZE, silent, home},  //
      {SW_MINIMIZE, away, third},   {SW_MINIMIZE, away, home},    // told one, restored at another
      {SW_MINIMIZE, silent, third}, {SW_MINIMIZE, third, home},   //
  };
  HWND field = GetDlgItem(window, FirstAttributeField + 4);
  SetWindowTextW(field, L"77");
  DWORD gdiBackHome = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.state == SW_MINIMIZE ? "minimized" : "maximized") + ", told " +
                 (row.told ? std::to_string(row.told) : "nothing") + ", restored at " +
                 std::to_string(row.restored) + " dots per inch");
    int before = FormDensity();
    RECT restored;
    GetWindowRect(window, &restored);
    ASSERT_TRUE(ShowAndWait(row.state));
    if (row.told) {
      RECT now;
      GetWindowRect(window, &now);
      ChangeDensity(row.told, now);
      // Whatever the change sets off is delivered: the window must not leave its state for it.
      Pump(100);
      EXPECT_TRUE(InShowState(row.state)) << "the window left its state";
      EXPECT_EQ(FormDensity(), row.state == SW_MINIMIZE ? before : row.told)
          << (row.state == SW_MINIMIZE ? "fitted while minimized" : "not fitted while maximized");
    }
    modelDensity = row.restored;  // where it told nothing, or something else, nothing says so
    ASSERT_TRUE(ShowAndWait(SW_RESTORE));
    EXPECT_TRUE(PumpUntil(5000, [&] { return FormDensity() == row.restored; }))
        << "at " << FormDensity() << " dots per inch once restored";
    ExpectLayoutAtScale(ExpectedScaleAt(row.restored));
    ExpectFontsAt(row.restored);
    ExpectEveryTextFits();
    // Centred twice where fitted while maximized (its restored rectangle sized,
    // then measured once restored); once otherwise.
    RECT now;
    GetWindowRect(window, &now);
    ExpectCentredOn(now, restored, row.state == SW_MAXIMIZE && row.told ? 2 : 1);
    EXPECT_EQ(TextOf(field), L"77");
    if (row.restored == home) {
      // Counted once the restored window has drawn: its first paint makes what it keeps.
      EXPECT_TRUE(PumpUntil(5000, NothingToDraw)) << "the drawing never settled";
      DWORD gdi = CountGdiObjects();
      if (!gdiBackHome) gdiBackHome = gdi;
      EXPECT_EQ(gdi, gdiBackHome) << "GDI objects left behind since the first return home";
    }
  }
}

// Minimized from maximized, it comes back maximized: told of another density
// while minimized, it is fitted as it comes back, not left in the old one until
// it is restored to its normal size.
TEST_P(WindowDensityTest, MinimizedFromMaximizedComesBackMaximizedAtItsDensity) {
  if (GetParam() == Model::Windows7)
    GTEST_SKIP() << "Windows 7 is system-aware: one density for every window";
  int home = AskedDensity(), away = home == 144 ? 192 : 144;
  ASSERT_TRUE(ShowAndWait(SW_MAXIMIZE));
  ASSERT_TRUE(ShowAndWait(SW_MINIMIZE));
  RECT now;
  GetWindowRect(window, &now);
  ChangeDensity(away, now);
  ShowWindow(window, SW_RESTORE);
  ASSERT_TRUE(PumpUntil(5000, [&] { return IsZoomed(window); })) << "it came back other than maximized";
  EXPECT_TRUE(PumpUntil(5000, [&] { return FormDensity() == away; }))
      << "at " << FormDensity() << " dots per inch";
  ExpectFontsAt(away);
  ASSERT_TRUE(ShowAndWait(SW_RESTORE));
  ExpectLayoutAtScale(ExpectedScaleAt(away));
}

// 8.1 says each monitor's density (GetDpiForMonitor): a window opened on a
// monitor whose scale differs from the system's is laid out for that monitor.
TEST_P(WindowDensityTest, OpenedOnAMonitorOfAnotherDensityAsEightOneSaysIt) {
  if (GetParam() != Model::Windows81)
    GTEST_SKIP() << "the monitor's density alone is 8.1's and 10 1507's way";
  StopToolkit();
  modelDensity = AskedDensity() == 144 ? 192 : 144;
  StartToolkit();
  Newer = {};
  Newer.dpiForMonitor = ModelMonitorDensity;
  LabelFont = LoadToolkitFont(1, L"Arial", 10);
  ASSERT_EQ(OpenCalculatorWindow(), 0);
  window = ToolkitWindowHandle();
  EXPECT_EQ(FormDensity(), static_cast<int>(modelDensity));
  ExpectLayoutAtScale(ExpectedScaleAt(modelDensity));
  ExpectFontsAt(modelDensity);
  ExpectEveryTextFits();
}

// Moved onto a denser monitor to its left, whose edge the rectangle Windows
// suggests just clears by its centre: the window, larger than the suggestion
// where the system grows its size by the ratio alone, keeps that centre, so it
// stays on the new monitor, and Windows has no cause to move it back (as it would
// a window whose centre came back over the edge). One change, no second.
TEST_P(WindowDensityTest, OneChangeOntoADenserMonitorNoSecond) {
  if (GetParam() == Model::Windows7) GTEST_SKIP() << "Windows 7 is system-aware: it sends no WM_DPICHANGED";
  int home = AskedDensity(), away = home == 144 ? 192 : 144;
  RECT r;
  GetWindowRect(window, &r);
  ChangeDensity(away, r);
  RECT now;
  GetWindowRect(window, &now);
  // The edge between the monitors, a pixel right of the suggested centre.
  LONG edge2 = r.left + r.right + 2;  // twice the edge's x
  int changes = 1;
  if (now.left + now.right >= edge2) {
    ++changes;  // its centre back over the edge: Windows moves it back to the old density
    ChangeDensity(home, now);
  }
  EXPECT_EQ(changes, 1) << "the window at " << Describe(now) << " went back over the edge";
  EXPECT_EQ(FormDensity(), away);
}

// A density change draws every control once: fonts and places change while the
// window's drawing is held.
std::map<HWND, int> paints;
LRESULT CALLBACK CountPaints(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_PAINT) ++paints[sent->hwnd];
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK CountPostedPaints(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_PAINT) ++paints[msg->hwnd];
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_P(WindowDensityTest, ADensityChangeDrawsEachControlOnce) {
  if (GetParam() == Model::Windows7) GTEST_SKIP() << "Windows 7 is system-aware: it sends no WM_DPICHANGED";
  int home = AskedDensity(), away = home == 144 ? 192 : 144;
  Pump(300);
  for (int dpi : {away, home}) {
    SCOPED_TRACE("to " + std::to_string(dpi) + " dots per inch");
    paints.clear();
    HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, CountPaints, nullptr, GetCurrentThreadId());
    HHOOK posted = SetWindowsHookExW(WH_GETMESSAGE, CountPostedPaints, nullptr, GetCurrentThreadId());
    RECT r;
    GetWindowRect(window, &r);
    ChangeDensity(dpi, r);
    // However slow the machine, the drawing comes: waited for until every
    // control has drawn and nothing is left to draw, within a generous bound.
    EXPECT_TRUE(PumpUntil(10000, [&] {
      if (!NothingToDraw()) return false;
      for (const ExpectedControl& want : kExpected) {
        if (paints[GetDlgItem(window, want.id)] == 0) return false;
      }
      return true;
    })) << "the drawing never settled";
    UnhookWindowsHookEx(sent);
    UnhookWindowsHookEx(posted);
    for (const ExpectedControl& want : kExpected) {
      EXPECT_EQ(paints[GetDlgItem(window, want.id)], 1) << "control " << want.id << " drawn so often";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachWindows, WindowDensityTest,
                         ::testing::Values(Model::Windows7, Model::Windows81, Model::Windows10v1607,
                                           Model::Windows10),
                         [](const ::testing::TestParamInfo<Model>& model) { return NameOf(model.param); });

}  // namespace
