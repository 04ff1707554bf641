// The one place that decides which functions newer than Windows 7 the toolkit
// may use. The build targets Windows 7, whose headers declare none of them, so
// they are looked up at run time, once, when the toolkit starts.
#include "toolkit_newer_functions.h"

NewerFunctions Newer;

template <typename Function>
static Function User32Function(HMODULE user32, const char* name) {
  // Through a function type without parameters, which GCC lets any function pointer become.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

void LookUpNewerFunctions() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Newer.dpiForWindow = User32Function<decltype(Newer.dpiForWindow)>(user32, "GetDpiForWindow");
  Newer.dpiForSystem = User32Function<decltype(Newer.dpiForSystem)>(user32, "GetDpiForSystem");
  Newer.adjustForDpi = User32Function<decltype(Newer.adjustForDpi)>(user32, "AdjustWindowRectExForDpi");
  Newer.metricsForDpi = User32Function<decltype(Newer.metricsForDpi)>(user32, "SystemParametersInfoForDpi");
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

SIZE OuterSizeAt(SIZE client, DWORD style, DWORD exStyle, int dpi) {
  RECT outer = {0, 0, client.cx, client.cy};
  if (Newer.adjustForDpi) {
    Newer.adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

bool StatusFontAt(int dpi, LOGFONTW* font) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (Newer.metricsForDpi) {
    if (!Newer.metricsForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
      return false;
    *font = metrics.lfStatusFont;
    return true;
  }
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  *font = metrics.lfStatusFont;
  font->lfHeight = MulDiv(font->lfHeight, dpi, SystemDensity());
  font->lfWidth = 0;
  return true;
}
