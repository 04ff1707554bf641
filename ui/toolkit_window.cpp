// The toolkit's start and stop, its one window (opened hidden, shown once the
// form is fitted to its screen) and the message box.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_density.h"
#include "toolkit_events.h"
#include "toolkit_fonts.h"
#include "toolkit_hints.h"
#include "toolkit_testing.h"

static const wchar_t kWindowClassName[] = L"KalkulatorTreninguWindow";

// The toolkit has one window; its number is the program's choice.
static struct {
  HWND window;
  int number;
  bool drawingSuspended;
  ATOM windowClass;
  bool comStarted;
} Window;

static HWND WindowOf(int number) { return number == Window.number ? Window.window : nullptr; }

HWND ToolkitWindowHandle() { return Window.window; }

void StartToolkit() {
  LookUpNewerFunctions();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  InitCommonControls();
  Window.comStarted = SUCCEEDED(CoInitialize(nullptr));
}

void StopToolkit() {
  if (Window.window) DestroyWindow(Window.window);  // its controls and tooltip with it
  ForgetControls();
  ForgetTooltip();
  ForgetForm();
  StopListening();
  if (Window.windowClass) UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  // Fonts go last: no control that might still draw with them is left.
  DeleteFonts();
  if (Window.comStarted) CoUninitialize();
  Window = {};
}

static bool RegisterWindowClass(HINSTANCE instance) {
  if (Window.windowClass) return true;
  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = ToolkitWindowProc;
  cls.hInstance = instance;
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program carries none: no icon
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kWindowClassName;
  Window.windowClass = RegisterClassExW(&cls);
  return Window.windowClass != 0;
}

ToolkitWindow OpenToolkitWindow(int number, int clientWidth, int clientHeight, const wchar_t* title,
                                uint32_t style) {
  if (number < 0 || Window.window) return nullptr;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(instance)) return nullptr;
  // Made hidden, at the system's density, and shown by ShowToolkitWindow.
  RECT place = PlaceNewForm(clientWidth, clientHeight, style);
#ifdef KALK_REFUSE_WINDOW
  // Test build of the critical-error path: a class that was never registered.
  const wchar_t* className = L"KalkulatorTreninguNoSuchClass";
#else
  const wchar_t* className = kWindowClassName;
#endif
  HWND window = CreateWindowExW(0, className, title, style, place.left, place.top, place.right - place.left,
                                place.bottom - place.top, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  ListenTo(window, number);
  MakeControlsIn(window);
  Window.window = window;
  Window.number = number;
  return window;
}

void ShowToolkitWindow(int number) {
  HWND window = WindowOf(number);
  if (!window || IsWindowVisible(window)) return;
  FitFormToDensity(window, WindowDensity(window), nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
}

// WM_SETREDRAW FALSE takes the visible style away while drawing is held, so
// whether it is held is kept here, not read back from the window.
void SuspendWindowDrawing(int number) {
  HWND window = WindowOf(number);
  if (!window || Window.drawingSuspended || !IsWindowVisible(window)) return;
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  Window.drawingSuspended = true;
}

void ResumeWindowDrawing(int number) {
  HWND window = WindowOf(number);
  if (!window || !Window.drawingSuspended) return;
  Window.drawingSuspended = false;
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void ShowMessageBox(const wchar_t* title, const wchar_t* text) {
  MessageBoxW(nullptr, text, title, MB_OK | MB_TASKMODAL);
}
