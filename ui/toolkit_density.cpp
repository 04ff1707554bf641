// The form at the density of its screen. toolkit_newer_functions.cpp answers
// each question in the way the running system can.
#include "toolkit_density.h"

#include <string>

#include "toolkit_controls.h"
#include "toolkit_fonts.h"
#include "toolkit_hints.h"
#include "toolkit_newer_functions.h"
#include "toolkit_testing.h"  // what the tests ask of this part, defined here
#include "toolkit_window.h"

namespace {

struct FormLayout {
  SIZE client;  // in form units
  int dpi;      // the density the form is laid out for; 0 before a form
  // Minimized or maximized since the last restore, so the next restore asks the
  // density again: the window may come back on a monitor of another one.
  bool leftNormalState;
  bool checkRestored;  // fitted while maximized: measure once restored
} Form;

int TextWidth(HDC screen, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(screen, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE size = {};
  GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()),
                        &size);
  SelectObject(screen, old);
  return size.cx;
}

// The scale, in thousandths, at `dpi`: exactly 1 at 96. Elsewhere dpi / 96, or
// more where a text of the form's labels, frame or button grows faster than that
// in its own font (a font's pixel height is rounded, so its text does not grow
// exactly with the density): every such text then fits its control as it does
// at 96. Never above 1.1 × dpi / 96. A font that cannot be made to measure with
// is passed over.
int FormScaleAt(int dpi) {
  if (dpi == 96) return 1000;
  int scale = (dpi * 1000 + 95) / 96;
  int most = dpi * 1100 / 96;
  // Each loaded font is made at 96 and at the density once, for every text that wears it.
  HFONT at96[MaxFonts] = {}, atDpi[MaxFonts] = {};
  bool made[MaxFonts] = {};
  HDC screen = GetDC(nullptr);
  for (int id = 0; id < MaxControls; ++id) {
    int number = FontNumberWornBy(id);
    if (!ShowsFixedText(id) || number < 0) continue;  // the system font does not grow
    if (!made[number]) {
      made[number] = true;
      at96[number] = LoadedFontAt(number, 96);
      atDpi[number] = LoadedFontAt(number, dpi);
    }
    if (!at96[number] || !atDpi[number]) continue;
    std::u16string text = WindowText(ControlOf(id));
    int width96 = TextWidth(screen, at96[number], text), width = TextWidth(screen, atDpi[number], text);
    if (width96 <= 0) continue;
    int needed = (width * 1000 + width96 - 1) / width96;
    if (needed > scale) scale = needed;
  }
  ReleaseDC(nullptr, screen);
  for (int n = 0; n < MaxFonts; ++n) {
    if (at96[n]) DeleteObject(at96[n]);
    if (atDpi[n]) DeleteObject(atDpi[n]);
  }
  return scale < most ? scale : most;
}

SIZE ClientAt(int scale) { return {ScaledAt(Form.client.cx, scale), ScaledAt(Form.client.cy, scale)}; }
// The form's size at the scale its controls stand at now.
SIZE ClientNow() { return {ScaledLength(Form.client.cx), ScaledLength(Form.client.cy)}; }

// The form's window's outer size around `client`, in the frame Windows reports for `dpi`.
SIZE FormWindowSizeAround(HWND window, SIZE client, int dpi) {
  return WindowSizeAround(client, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
}

// The one way the form's window is placed: `outer` about the centre of `about`,
// or centred on the primary screen where there is nothing to centre on, and
// there cut to that screen where it is larger (the window opens whole on it).
// About a rectangle Windows suggests, on whatever monitor, the size is kept. Where
// Windows suggests a rectangle the form's size differs from, the centre is what
// keeps the window on the screen it was moved to: pinned to the top-left
// corner, a larger window would reach back over the screen it came from, which
// could send it back there.
RECT CentredOn(SIZE outer, const RECT* about) {
  if (!about) return CentreOnScreen(outer, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  int left = about->left + (about->right - about->left - outer.cx) / 2;
  int top = about->top + (about->bottom - about->top - outer.cy) / 2;
  return {left, top, left + outer.cx, top + outer.cy};
}

void MoveFormTo(HWND window, const RECT& r) {
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the window's client area came out other than the form (Windows draws
// another frame than it reports: 10 1607 under per-monitor v1 keeps the frame
// of the system's density, and so does Wine), the window grown or shrunk by the
// difference, placed again as it was placed.
void CorrectClientArea(HWND window, const RECT* about) {
  SIZE client = ClientNow();
  RECT drawn, outer;
  GetClientRect(window, &drawn);
  if (drawn.right == client.cx && drawn.bottom == client.cy) return;
  GetWindowRect(window, &outer);
  SIZE size = {outer.right - outer.left + client.cx - drawn.right,
               outer.bottom - outer.top + client.cy - drawn.bottom};
  MoveFormTo(window, CentredOn(size, about));
}

// A window maximized is left so; the rectangle it is restored to takes the
// form's new size about its centre, and is measured once restored.
void SizeRestoredRectangle(HWND window, SIZE outer) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return;
  placement.rcNormalPosition = CentredOn(outer, &placement.rcNormalPosition);
  placement.showCmd = SW_SHOWNA;  // as it is, and not activated
  SetWindowPlacement(window, &placement);
  Form.checkRestored = true;
}

// The window sized for the form at its scale, in the frame Windows reports for
// the form's density, centred on the screen or on `suggested`.
void SizeWindowToForm(HWND window, const RECT* suggested) {
  SIZE outer = FormWindowSizeAround(window, ClientNow(), Form.dpi);
  if (IsZoomed(window)) {
    SizeRestoredRectangle(window, outer);
    return;
  }
  MoveFormTo(window, CentredOn(outer, suggested));
  CorrectClientArea(window, suggested);
}

}  // namespace

RECT CentreOnScreen(SIZE outer, SIZE screen) {
  LONG width = outer.cx > screen.cx ? screen.cx : outer.cx;
  LONG height = outer.cy > screen.cy ? screen.cy : outer.cy;
  LONG x = (screen.cx - width) / 2, y = (screen.cy - height) / 2;
  return {x, y, x + width, y + height};
}

RECT LayOutNewForm(int clientWidth, int clientHeight, DWORD style) {
  Form = {{clientWidth, clientHeight}, SystemDensity(), false, false};
  PlaceControlsAt(FormScaleAt(Form.dpi));
  return CentredOn(WindowSizeAround(ClientNow(), style, 0, Form.dpi), nullptr);
}

void FitFormToDensity(int dpi, const RECT* suggested) {
  HWND window = FormWindow();
  // A minimized window is parked off-screen, on whichever monitor Windows ties
  // it to: fitted there it would be fitted again on restore, which asks its
  // density anyway (FitFormOnRestore), so it is fitted once, then.
  if (!window || dpi <= 0 || IsIconic(window)) return;
  bool newDensity = dpi != Form.dpi;
  if (newDensity) MakeFontsFor(dpi);
  Form.dpi = dpi;
  int scale = FormScaleAt(dpi);
  // Fonts and places change under one hold, so every control is drawn once.
  HoldFormDrawing();
  if (newDensity) WearFontsAgain();
  PlaceControlsAt(scale);
  FitTooltipToForm();
  LetFormDraw();
  if (newDensity) DeleteFontsMadeBefore();
  SizeWindowToForm(window, suggested);
}

void NoteFormLeftNormalState() {
  HWND window = FormWindow();
  if (!window || !Form.dpi) return;
  Form.leftNormalState = true;
  // Maximized straight from minimized, it may be on a monitor of another density.
  if (IsZoomed(window)) {
    int dpi = WindowDensity(window);
    if (dpi != Form.dpi) FitFormToDensity(dpi, nullptr);
  }
}

void FitFormOnRestore() {
  HWND window = FormWindow();
  if (!window || !Form.dpi || !Form.leftNormalState || IsIconic(window) || IsZoomed(window)) return;
  Form.leftNormalState = false;
  RECT restored;
  GetWindowRect(window, &restored);
  bool fitAgain = Form.checkRestored;
  Form.checkRestored = false;
  int dpi = WindowDensity(window);
  if (dpi != Form.dpi) {
    FitFormToDensity(dpi, &restored);
  } else if (fitAgain) {
    CorrectClientArea(window, &restored);
  }
}

bool SizeForDensity(int dpi, SIZE* size) {
  HWND window = FormWindow();
  if (!window || dpi <= 0 || !size) return false;
  *size = FormWindowSizeAround(window, ClientAt(FormScaleAt(dpi)), dpi);
  return true;
}

// For the tests (toolkit_testing.h).
int FormDensity() { return Form.dpi ? Form.dpi : SystemDensity(); }

void ForgetForm() { Form = {}; }
