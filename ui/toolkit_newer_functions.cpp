// The one place that decides which functions newer than Windows 7 the toolkit
// may use. The build targets Windows 7, whose headers declare none of them, so
// they are looked up at run time, once, when the toolkit starts.
#include "toolkit_state.h"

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
