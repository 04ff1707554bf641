// The window at the density of its screen, checked from inside the program's
// process. The session says its density to Wine (scripts/wine/density-session)
// and to this test (KALK_DPI), so that a session that failed to set it fails here
// instead of passing at 96.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/window_reading.h"
#include "tests/ui/expected_form.h"
#include "ui/calculator_window.h"
#include "ui/toolkit_state.h"

namespace {

int AskedDensity() {
  const char* dpi = getenv("KALK_DPI");
  return dpi ? atoi(dpi) : 96;
}

int Scaled(int units, int scale) { return (units * scale + 500) / 1000; }

RECT ScaledRect(const RECT& r, int scale) {
  return {Scaled(r.left, scale), Scaled(r.top, scale), Scaled(r.right, scale), Scaled(r.bottom, scale)};
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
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

// A function of Windows 10's user32, or null where the system has none.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The system's status font (the tooltips') at `dpi`, as the system itself
// gives it where it can (Windows 10), else grown from the system's density.
LONG StatusFontHeightAt(int dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  using MetricsForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  if (auto forDpi = User32Function<MetricsForDpi>("SystemParametersInfoForDpi")) {
    forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return metrics.lfStatusFont.lfHeight;
  }
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return MulDiv(metrics.lfStatusFont.lfHeight, dpi, SystemDensity());
}

// A client rectangle grown by the window's frame at `dpi` (Windows 10), or at
// the system's density where the system cannot say.
void AdjustForDensity(RECT* rect, int dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  if (auto forDpi = User32Function<AdjustForDpi>("AdjustWindowRectExForDpi")) {
    forDpi(rect, kWindowStyle, FALSE, 0, dpi);
  } else {
    AdjustWindowRectEx(rect, kWindowStyle, FALSE, 0);
  }
}

class WindowDensityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartToolkit();
    LabelFont = LoadToolkitFont(1, L"Arial", 10);
    int opened = OpenCalculatorWindow();
    DWORD error = GetLastError();
    ASSERT_EQ(opened, 0) << "GetLastError() " << error;
    window = Toolkit.windows[CalculatorWindow];
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    StopToolkit();
    LabelFont = nullptr;
  }

  // Every control where the form's table puts it at `scale`, and the client area with them.
  void ExpectLayoutAtScale(int scale) {
    RECT client;
    GetClientRect(window, &client);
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

  // The scale is dpi / 96 or a little more, exactly 1 at 96.
  static void ExpectScaleFor(int dpi, int scale) {
    if (dpi == 96) {
      EXPECT_EQ(scale, 1000);
    }
    EXPECT_GE(scale * 96, dpi * 1000) << "scale " << scale << " at " << dpi;
    EXPECT_LE(scale * 96, dpi * 1100) << "scale " << scale << " at " << dpi;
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

  // The fonts at `dpi`: the labels' Arial at 10 points, the fields' at the
  // default GUI font's size for that density.
  void ExpectFontsAt(int dpi) {
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    for (const ExpectedControl& want : kExpected) {
      LOGFONTW font = FontOf(GetDlgItem(window, want.id));
      if (want.labelFont) {
        EXPECT_EQ(font.lfHeight, -MulDiv(10, dpi, 72)) << "control " << want.id;
        EXPECT_STREQ(font.lfFaceName, L"Arial") << "control " << want.id;
      } else {
        EXPECT_EQ(font.lfHeight, MulDiv(gui.lfHeight, dpi, SystemDensity())) << "control " << want.id;
        EXPECT_STREQ(font.lfFaceName, gui.lfFaceName) << "control " << want.id;
      }
    }
  }

  HWND window = nullptr;
};

TEST_F(WindowDensityTest, TheSessionHasTheAskedDensity) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), AskedDensity());
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(FormDensity(), AskedDensity());
}

TEST_F(WindowDensityTest, EveryControlGrowsByOneScale) {
  int dpi = AskedDensity(), scale = FormScale();
  printf("at %d dots per inch the form's scale is %d / 1000\n", dpi, scale);
  ExpectScaleFor(dpi, scale);
  ExpectLayoutAtScale(scale);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Scaled(330, scale));
  EXPECT_EQ(client.bottom, Scaled(440, scale));
  // Centred on the screen, as at 96.
  RECT placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) / 2);
  EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) / 2);
}

TEST_F(WindowDensityTest, EveryTextFitsItsControlInItsOwnFont) {
  ExpectFontsAt(AskedDensity());
  ExpectEveryTextFits();
}

// Moved to a screen of another density and back: the rectangle Windows
// suggests, the controls, their fonts and the tooltip's follow; what was typed,
// the results and the focus stay; nothing is left behind.
TEST_F(WindowDensityTest, MovedToAScreenOfAnotherDensityAndBack) {
  int home = AskedDensity();
  HWND field = GetDlgItem(window, FirstAttributeField + 2);
  SetWindowTextW(field, L"300 \u0105");
  SetControlText(TotalCostField, "2358");
  SetControlText(SumBonusField, "90 / 15");
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  HWND tooltip = Toolkit.tooltip;
  ASSERT_NE(tooltip, nullptr);
  RECT homeRect;
  GetWindowRect(window, &homeRect);
  DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

  for (int away : {home == 144 ? 192 : 144, home == 120 ? 96 : 120}) {
    SCOPED_TRACE("to " + std::to_string(away) + " dots per inch and back");
    // As Windows 10 does: it proposes the window's size grown by the ratio of the
    // densities, asks the window what it wants (WM_GETDPISCALEDSIZE), and suggests that.
    SIZE size = {MulDiv(homeRect.right - homeRect.left, away, home),
                 MulDiv(homeRect.bottom - homeRect.top, away, home)};
    EXPECT_TRUE(SendMessageW(window, 0x02E4, away, reinterpret_cast<LPARAM>(&size)));
    RECT suggested = {40, 30, 40 + size.cx, 30 + size.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(away, away), reinterpret_cast<LPARAM>(&suggested));
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_TRUE(EqualRect(&r, &suggested)) << "the window at " << Describe(r);
    EXPECT_EQ(FormDensity(), away);
    ExpectScaleFor(away, FormScale());
    ExpectLayoutAtScale(FormScale());
    // It asked for the form at its new scale inside a frame of the new density
    // (Wine keeps the frame at the system's: so the client area is not checked).
    RECT wanted = {0, 0, Scaled(330, FormScale()), Scaled(440, FormScale())};
    AdjustForDensity(&wanted, away);
    EXPECT_EQ(size.cx, wanted.right - wanted.left) << "the width asked for";
    EXPECT_EQ(size.cy, wanted.bottom - wanted.top) << "the height asked for";
    ExpectFontsAt(away);
    ExpectEveryTextFits();
    LOGFONTW tipFont = {};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(tooltip, WM_GETFONT, 0, 0)), sizeof tipFont, &tipFont);
    EXPECT_EQ(tipFont.lfHeight, StatusFontHeightAt(away)) << "the tooltip";
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), Scaled(400, FormScale()));
    EXPECT_EQ(TextOf(field), L"300 \u0105");
    EXPECT_EQ(GetControlText(TotalCostField), "2358");
    EXPECT_EQ(GetControlText(SumBonusField), "90 / 15");
    EXPECT_EQ(GetFocus(), field);

    RECT back = homeRect;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(home, home), reinterpret_cast<LPARAM>(&back));
    GetWindowRect(window, &r);
    EXPECT_TRUE(EqualRect(&r, &homeRect)) << "the window back at " << Describe(r);
    EXPECT_EQ(FormDensity(), home);
    ExpectLayoutAtScale(FormScale());
    ExpectFontsAt(home);
    EXPECT_EQ(TextOf(field), L"300 \u0105");
    EXPECT_EQ(GetFocus(), field);
  }
  // Back home the controls wear the fonts they opened with, and the fonts made
  // for the other densities are gone (the tooltip keeps one, made for home).
  for (const ExpectedControl& want : kExpected) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(window, want.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, want.labelFont ? static_cast<HGDIOBJ>(LabelFont) : GetStockObject(DEFAULT_GUI_FONT))
        << "control " << want.id;
  }
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 1) << "GDI objects left behind";
}

}  // namespace
