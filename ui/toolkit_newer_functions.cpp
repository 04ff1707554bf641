// The one place that decides which functions newer than Windows 7 the toolkit
// may use. The build targets Windows 7, whose headers declare none of them, so
// they are looked up at run time, once, when the toolkit starts.
#include "toolkit_newer_functions.h"

NewerFunctions Newer;

template <typename Function>
static Function FunctionOf(HMODULE module, const char* name) {
  // Through a function type without parameters, which GCC lets any function pointer become.
  return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                : nullptr;
}

void LookUpNewerFunctions() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Newer.dpiForWindow = FunctionOf<decltype(Newer.dpiForWindow)>(user32, "GetDpiForWindow");
  Newer.dpiForSystem = FunctionOf<decltype(Newer.dpiForSystem)>(user32, "GetDpiForSystem");
  Newer.adjustForDpi = FunctionOf<decltype(Newer.adjustForDpi)>(user32, "AdjustWindowRectExForDpi");
  Newer.metricsForDpi = FunctionOf<decltype(Newer.metricsForDpi)>(user32, "SystemParametersInfoForDpi");
  // Only from the system's own folder; Windows 7 has no shcore.dll (nor that flag,
  // without an update), and then the monitor's density is not asked.
  HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  Newer.dpiForMonitor = FunctionOf<decltype(Newer.dpiForMonitor)>(shcore, "GetDpiForMonitor");
}

int SystemDensity() {
  if (Newer.dpiForSystem) return static_cast<int>(Newer.dpiForSystem());
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The monitor's effective density (MDT_EFFECTIVE_DPI), or 0 where it cannot be asked.
static int MonitorDensity(HWND window) {
  UINT x = 0, y = 0;
  if (!Newer.dpiForMonitor || !window) return 0;
  HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  return monitor && SUCCEEDED(Newer.dpiForMonitor(monitor, 0, &x, &y)) ? static_cast<int>(y) : 0;
}

int WindowDensity(HWND window) {
  int dpi = Newer.dpiForWindow && window ? static_cast<int>(Newer.dpiForWindow(window)) : 0;
  if (dpi <= 0) dpi = MonitorDensity(window);
  return dpi > 0 ? dpi : SystemDensity();
}

SIZE WindowSizeAround(SIZE client, DWORD style, DWORD exStyle, int dpi) {
  RECT outer = {0, 0, client.cx, client.cy};
  if (Newer.adjustForDpi) {
    Newer.adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

void GrowFontTo(LOGFONTW* font, int dpi) {
  font->lfHeight = MulDiv(font->lfHeight, dpi, SystemDensity());
  font->lfWidth = 0;
}

bool DescribeStatusFontAt(int dpi, LOGFONTW* font) {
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
  GrowFontTo(font, dpi);
  return true;
}
