// Start and stop, windows, fonts and the message box.
#include "toolkit_state.h"

#include <commctrl.h>
#include <objbase.h>

ToolkitState Toolkit;

static const wchar_t kWindowClassName[] = L"KalkulatorTreninguWindow";

void StartToolkit() {
  LookUpNewerFunctions();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  InitCommonControls();
  Toolkit.comStarted = SUCCEEDED(CoInitialize(nullptr));
}

void StopToolkit() {
  for (int n = 0; n < MaxWindows; ++n) {
    if (Toolkit.windows[n]) DestroyWindow(Toolkit.windows[n]);
    if (Toolkit.keyboardTables[n]) DestroyAcceleratorTable(Toolkit.keyboardTables[n]);
    Toolkit.windows[n] = nullptr;
    Toolkit.keyboardTables[n] = nullptr;
  }
  for (HWND& control : Toolkit.controls) control = nullptr;
  for (bool& fixed : Toolkit.fixedText) fixed = false;
  for (TooltipText& text : Toolkit.tooltipTexts) text = nullptr;
  Toolkit.tooltip = nullptr;  // an owned popup: destroyed with its window
  Toolkit.controlParent = nullptr;
  if (Toolkit.windowClass) UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  Toolkit.windowClass = 0;
  // Fonts go last: no control that might still draw with them is left.
  ForgetDensityFonts();
  Toolkit.dpi = 0;
  Toolkit.scale = 0;
  Toolkit.sizeAskedAt = 0;
  for (HFONT& font : Toolkit.fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  ForgetHeldEvents();
  if (Toolkit.comStarted) CoUninitialize();
  Toolkit.comStarted = false;
}

ToolkitFont LoadToolkitFont(int number, const wchar_t* faceName, int points) {
  if (number < 0 || number >= MaxFonts) return nullptr;
  HFONT font = FontAt(faceName, points, SystemDensity());
  if (Toolkit.fonts[number]) DeleteObject(Toolkit.fonts[number]);
  Toolkit.fonts[number] = font;
  // Kept to make the same font again for a screen of another density.
  lstrcpynW(Toolkit.fontFaces[number], faceName, LF_FACESIZE);
  Toolkit.fontPoints[number] = points;
  return font;
}

WindowPlacement CentreOnScreen(int outerWidth, int outerHeight, int screenWidth, int screenHeight) {
  WindowPlacement place;
  place.width = outerWidth > screenWidth ? screenWidth : outerWidth;
  place.height = outerHeight > screenHeight ? screenHeight : outerHeight;
  place.x = (screenWidth - place.width) / 2;
  place.y = (screenHeight - place.height) / 2;
  return place;
}

static bool RegisterWindowClass(HINSTANCE instance) {
  if (Toolkit.windowClass) return true;
  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = ToolkitWindowProc;
  cls.hInstance = instance;
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program carries none: no icon
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kWindowClassName;
  Toolkit.windowClass = RegisterClassExW(&cls);
  return Toolkit.windowClass != 0;
}

ToolkitWindow OpenToolkitWindow(int number, int clientWidth, int clientHeight, const wchar_t* title,
                                uint32_t style) {
  if (number < 0 || number >= MaxWindows || Toolkit.windows[number]) return nullptr;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(instance)) return nullptr;

  // Made hidden, at the system's density; once its controls exist, the form is
  // fitted to the density of the screen it is on and only then shown, so that it
  // appears once, at the size and place it keeps (ResumeWindowDrawing).
  Toolkit.formClient = {clientWidth, clientHeight};
  Toolkit.dpi = SystemDensity();
  Toolkit.scale = FormScaleAt(Toolkit.dpi);
  WindowPlacement place = CentredPlacement(style, 0, Toolkit.dpi, Toolkit.scale);
#ifdef KALK_REFUSE_WINDOW
  // Test build of the critical-error path: a class that was never registered.
  const wchar_t* className = L"KalkulatorTreninguNoSuchClass";
#else
  const wchar_t* className = kWindowClassName;
#endif
  HWND window = CreateWindowExW(0, className, title, style, place.x, place.y, place.width, place.height,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;

  ACCEL keys[] = {
      {FVIRTKEY | FNOINVERT, VK_TAB, NextControlCommand},               // Tab
      {FVIRTKEY | FNOINVERT | FSHIFT, VK_TAB, PreviousControlCommand},  // Shift+Tab
  };
  Toolkit.keyboardTables[number] = CreateAcceleratorTableW(keys, 2);
  Toolkit.windows[number] = window;
  Toolkit.controlParent = window;
  return window;
}

static HWND WindowOf(int number) {
  return number >= 0 && number < MaxWindows ? Toolkit.windows[number] : nullptr;
}

// A window not shown yet draws nothing anyway; WM_SETREDRAW would only set its
// visible style without showing it.
void SuspendWindowDrawing(int number) {
  HWND window = WindowOf(number);
  if (window && IsWindowVisible(window)) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
}

void ResumeWindowDrawing(int number) {
  HWND window = WindowOf(number);
  if (!window) return;
  FitFormToDensity(window, WindowDensity(window), nullptr);
  if (!IsWindowVisible(window)) {
    ShowWindow(window, SW_SHOWNORMAL);  // its first showing: complete, fitted, painted once
    return;
  }
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void ShowMessageBox(const wchar_t* title, const wchar_t* text) {
  MessageBoxW(nullptr, text, title, MB_OK | MB_TASKMODAL);
}
