// The form at the density of its screen. The form is laid out in pixels at 96
// dots per inch; at any other density every edge grows by one scale and the
// fonts keep their point sizes. Windows before 10 has none of the per-monitor
// functions (Newer says which there are), so each has its older way here.
#include "toolkit_state.h"

#include <commctrl.h>

namespace {

int ScaledAt(int formUnits, int scale) { return (formUnits * scale + 500) / 1000; }

HFONT FontAtHeight(const LOGFONTW& model, LONG height) {
  LOGFONTW font = model;
  font.lfHeight = height;
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

// A loaded font made again at `dpi`: the same face and points.
HFONT LoadedFontAt(int number, int dpi) {
  return FontAt(Toolkit.fontFaces[number], Toolkit.fontPoints[number], dpi);
}

// The fields' font (the default GUI font, made for the system's density) at `dpi`.
HFONT FieldFontAt(int dpi) {
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  return FontAtHeight(font, MulDiv(font.lfHeight, dpi, SystemDensity()));
}

// The tooltip's font, the system's status font, at `dpi`.
HFONT TooltipFontAt(int dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (Newer.metricsForDpi) {
    if (!Newer.metricsForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return nullptr;
    return CreateFontIndirectW(&metrics.lfStatusFont);
  }
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return FontAtHeight(metrics.lfStatusFont, MulDiv(metrics.lfStatusFont.lfHeight, dpi, SystemDensity()));
}

int TextWidth(HDC screen, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(screen, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE size = {};
  GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()),
                        &size);
  SelectObject(screen, old);
  return size.cx;
}

// The window's outer size for the form at `dpi` and `scale`: its client area
// grown by a frame of that density.
SIZE OuterSize(DWORD style, DWORD exStyle, int dpi, int scale) {
  RECT outer = {0, 0, ScaledAt(Toolkit.formClient.cx, scale), ScaledAt(Toolkit.formClient.cy, scale)};
  if (Newer.adjustForDpi) {
    Newer.adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

DWORD StyleOf(HWND window, int which) { return static_cast<DWORD>(GetWindowLongW(window, which)); }

void Replace(HFONT& kept, HFONT made) {
  if (kept) DeleteObject(kept);
  kept = made;
}

}  // namespace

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
    HWND control = Toolkit.controls[id];
    int number = Toolkit.controlFonts[id];
    if (!control || !Toolkit.fixedText[id] || number < 0) continue;  // the system font does not grow
    if (!at96[number]) {
      at96[number] = LoadedFontAt(number, 96);
      atDpi[number] = LoadedFontAt(number, dpi);
    }
    std::u16string text = WindowText(control);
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

int SystemDensity() {
  if (Newer.dpiForSystem) return static_cast<int>(Newer.dpiForSystem());
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDensity(HWND window) {
  int dpi = Newer.dpiForWindow && window ? static_cast<int>(Newer.dpiForWindow(window)) : 0;
  return dpi > 0 ? dpi : SystemDensity();
}

int ScaledLength(int formUnits) { return ScaledAt(formUnits, Toolkit.scale ? Toolkit.scale : 1000); }

HFONT FontAt(const wchar_t* faceName, int points, int dpi) {
  LOGFONTW font = {};
  font.lfHeight = -MulDiv(points, dpi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, faceName, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

WindowPlacement CentredPlacement(DWORD style, DWORD exStyle, int dpi, int scale) {
  SIZE outer = OuterSize(style, exStyle, dpi, scale);
  return CentreOnScreen(outer.cx, outer.cy, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool SizeForDensity(HWND window, int dpi, SIZE* size) {
  if (!window || window != Toolkit.controlParent || dpi <= 0 || !size) return false;
  *size = OuterSize(StyleOf(window, GWL_STYLE), StyleOf(window, GWL_EXSTYLE), dpi, FormScaleAt(dpi));
  Toolkit.sizeAskedAt = dpi;
  return true;
}

HFONT FontForDensity(int number) {
  if (number == NoFontNumber) return nullptr;
  if (number == FieldFontNumber) {
    return Toolkit.densityFieldFont ? Toolkit.densityFieldFont
                                    : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  if (number < 0 || number >= MaxFonts) return nullptr;
  return Toolkit.densityFonts[number] ? Toolkit.densityFonts[number] : Toolkit.fonts[number];
}

void FitFormToDensity(HWND window, int dpi, const RECT* suggested) {
  if (!window || window != Toolkit.controlParent || dpi <= 0) return;
  int oldDpi = Toolkit.dpi ? Toolkit.dpi : SystemDensity();
  int oldScale = Toolkit.scale ? Toolkit.scale : 1000;
  // The fonts for the new density are made, worn, and only then are the old ones deleted.
  HFONT oldFonts[MaxFonts + 2];
  int old = 0;
  bool systemDensity = dpi == SystemDensity();
  if (dpi != oldDpi) {
    for (int n = 0; n < MaxFonts; ++n) {
      oldFonts[old++] = Toolkit.densityFonts[n];
      Toolkit.densityFonts[n] = Toolkit.fonts[n] && !systemDensity ? LoadedFontAt(n, dpi) : nullptr;
    }
    oldFonts[old++] = Toolkit.densityFieldFont;
    Toolkit.densityFieldFont = systemDensity ? nullptr : FieldFontAt(dpi);
  }
  Toolkit.dpi = dpi;
  Toolkit.scale = FormScaleAt(dpi);
  if (dpi != oldDpi || Toolkit.scale != oldScale) {
    for (int id = 0; id < MaxControls; ++id) {
      HWND control = Toolkit.controls[id];
      if (!control) continue;
      const RECT& r = Toolkit.formRects[id];
      int left = ScaledLength(r.left), top = ScaledLength(r.top);
      SetWindowPos(control, nullptr, left, top, ScaledLength(r.right) - left, ScaledLength(r.bottom) - top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (dpi != oldDpi) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontForDensity(Toolkit.controlFonts[id])),
                     TRUE);
      }
    }
  }
  for (int n = 0; n < old; ++n) {
    if (oldFonts[n]) DeleteObject(oldFonts[n]);
  }
  if (Toolkit.tooltip && dpi != oldDpi) {
    HFONT previous = Toolkit.densityTipFont;
    Toolkit.densityTipFont = TooltipFontAt(dpi);
    SendMessageW(Toolkit.tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(Toolkit.densityTipFont), FALSE);
    if (previous) DeleteObject(previous);
  }
  if (Toolkit.tooltip && (dpi != oldDpi || Toolkit.scale != oldScale)) {
    SendMessageW(Toolkit.tooltip, TTM_SETMAXTIPWIDTH, 0, ScaledLength(400));
  }

  bool sizeAsked = Toolkit.sizeAskedAt == dpi;
  Toolkit.sizeAskedAt = 0;
  if (suggested && sizeAsked) {
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (suggested) {
    SIZE outer = OuterSize(StyleOf(window, GWL_STYLE), StyleOf(window, GWL_EXSTYLE), dpi, Toolkit.scale);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (Toolkit.scale != oldScale || dpi != oldDpi) {
    WindowPlacement place =
        CentredPlacement(StyleOf(window, GWL_STYLE), StyleOf(window, GWL_EXSTYLE), dpi, Toolkit.scale);
    SetWindowPos(window, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ForgetDensityFonts() {
  for (HFONT& font : Toolkit.densityFonts) Replace(font, nullptr);
  Replace(Toolkit.densityFieldFont, nullptr);
  Replace(Toolkit.densityTipFont, nullptr);
}

int FormScale() { return Toolkit.scale ? Toolkit.scale : 1000; }
int FormDensity() { return Toolkit.dpi ? Toolkit.dpi : SystemDensity(); }
