// The form at the density of its screen. Windows before 10 has none of the
// per-monitor functions; toolkit_newer_functions.cpp answers each question in
// the way the running system can.
#include "toolkit_density.h"

#include <string>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_fonts.h"
#include "toolkit_hints.h"
#include "toolkit_newer_functions.h"
#include "toolkit_testing.h"

namespace {

struct FormLayout {
  SIZE client;  // in form units
  int dpi;      // the density the form is laid out for; 0 before a form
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
// at 96. Never above 1.1 × dpi / 96.
int FormScaleAt(int dpi) {
  if (dpi == 96) return 1000;
  int scale = (dpi * 1000 + 95) / 96;
  int most = dpi * 1100 / 96;
  // Each loaded font is made at 96 and at the density once, for every text that wears it.
  HFONT at96[MaxFonts] = {}, atDpi[MaxFonts] = {};
  HDC screen = GetDC(nullptr);
  for (int id = 0; id < MaxControls; ++id) {
    int number = FontNumberWornBy(id);
    if (!ShowsFixedText(id) || number < 0) continue;  // the system font does not grow
    if (!at96[number]) {
      at96[number] = LoadedFontAt(number, 96);
      atDpi[number] = LoadedFontAt(number, dpi);
    }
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

SIZE OuterSizeOf(HWND window, int dpi, int scale) {
  return OuterSizeAt(ClientAt(scale), static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
}

RECT Centred(SIZE outer) {
  WindowPlacement place =
      CentreOnScreen(outer.cx, outer.cy, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return {place.x, place.y, place.x + place.width, place.y + place.height};
}

// Where the window goes: at `at`'s left and top, or else centred.
RECT PlaceOf(SIZE outer, const RECT* at) {
  return at ? RECT{at->left, at->top, at->left + outer.cx, at->top + outer.cy} : Centred(outer);
}

void MoveWindowTo(HWND window, const RECT& r) {
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window sized for the form at `scale`, in the frame Windows reports for
// the form's density; then grown or shrunk by what its client area came
// out short or long, where Windows draws another frame than it reports (10 1607
// under per-monitor v1 keeps the frame of the system's density; so does Wine).
void SizeWindowToForm(HWND window, int scale, const RECT* at) {
  SIZE outer = OuterSizeOf(window, Form.dpi, scale), client = ClientAt(scale);
  MoveWindowTo(window, PlaceOf(outer, at));
  if (IsIconic(window) || IsZoomed(window)) return;
  RECT drawn;
  GetClientRect(window, &drawn);
  if (drawn.right == client.cx && drawn.bottom == client.cy) return;
  outer.cx += client.cx - drawn.right;
  outer.cy += client.cy - drawn.bottom;
  MoveWindowTo(window, PlaceOf(outer, at));
}

}  // namespace

WindowPlacement CentreOnScreen(int outerWidth, int outerHeight, int screenWidth, int screenHeight) {
  WindowPlacement place;
  place.width = outerWidth > screenWidth ? screenWidth : outerWidth;
  place.height = outerHeight > screenHeight ? screenHeight : outerHeight;
  place.x = (screenWidth - place.width) / 2;
  place.y = (screenHeight - place.height) / 2;
  return place;
}

RECT PlaceNewForm(int clientWidth, int clientHeight, DWORD style) {
  Form.client = {clientWidth, clientHeight};
  Form.dpi = SystemDensity();
  int scale = FormScaleAt(Form.dpi);
  PlaceControlsAt(scale);
  return Centred(OuterSizeAt(ClientAt(scale), style, 0, Form.dpi));
}

void FitFormToDensity(HWND window, int dpi, const RECT* suggested) {
  if (!window || window != ControlParent() || dpi <= 0) return;
  WearFontsMadeFor(dpi);
  Form.dpi = dpi;
  int scale = FormScaleAt(dpi);
  PlaceControlsAt(scale);
  FitTooltipWidth();
  SizeWindowToForm(window, scale, suggested);
}

bool SizeForDensity(HWND window, int dpi, SIZE* size) {
  if (!window || window != ControlParent() || dpi <= 0 || !size) return false;
  *size = OuterSizeOf(window, dpi, FormScaleAt(dpi));
  return true;
}

void ForgetForm() { Form = {}; }

int FormDensity() { return Form.dpi ? Form.dpi : SystemDensity(); }
