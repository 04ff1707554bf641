// The toolkit's one window and its class.
#include "toolkit_window.h"

#include "toolkit_makers.h"

static const wchar_t kWindowClassName[] = L"KalkulatorTreninguWindow";

// The window's state: its handle, the program's number for it (-1 without a window), its
// registered class (0 until registered) and whether its drawing is held.
static struct {
  HWND handle;
  int number;
  ATOM windowClass;
  bool drawingHeld;
} Window = {nullptr, -1, 0, false};

static bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  // The class is registered once, so the procedure of the first registration serves every later
  // window.
  if (Window.windowClass) return true;
  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = procedure;
  cls.hInstance = instance;
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program carries none: no icon
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kWindowClassName;
  Window.windowClass = RegisterClassExW(&cls);
  return Window.windowClass != 0;
}

bool MakeFormWindow(int number, const RECT& place, const wchar_t* title, DWORD style, WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Only one window at a time; the class is registered before the window is made and stays
  // registered if the window fails, until DestroyFormWindow.
  if (Window.handle || !RegisterWindowClass(instance, procedure)) return false;
  Window.handle =
      Makers.window(0, kWindowClassName, title, style, place.left, place.top, place.right - place.left,
                    place.bottom - place.top, nullptr, nullptr, instance, nullptr);
  // The number is kept only with a handle, so FormWindowNumber answers -1 whenever there is no
  // window.
  Window.number = Window.handle ? number : -1;
  return Window.handle != nullptr;
}

HWND FormWindow() { return Window.handle; }
int FormWindowNumber() { return Window.number; }

// WM_SETREDRAW FALSE takes the visible style away while drawing is held, so
// whether it is held is kept here, not read back from the window.
void HoldFormDrawing() {
  if (!Window.handle || Window.drawingHeld || !IsWindowVisible(Window.handle)) return;
  SendMessageW(Window.handle, WM_SETREDRAW, FALSE, 0);
  Window.drawingHeld = true;
}

void LetFormDraw() {
  if (!Window.drawingHeld) return;
  Window.drawingHeld = false;
  SendMessageW(Window.handle, WM_SETREDRAW, TRUE, 0);
  // One redraw of the whole window, frame and children included, after every change made while
  // drawing was held.
  RedrawWindow(Window.handle, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DestroyFormWindow() {
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  if (Window.handle) DestroyWindow(Window.handle);
  if (Window.windowClass) UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  Window = {nullptr, -1, 0, false};
}
