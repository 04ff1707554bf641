// Tells whether this Wine session's desktop can hold windows yet: exits 0 if a
// window can be made, 1 if not. A Wine process that asks for the desktop while
// explorer is still setting it up (which on a busy or emulated machine can take
// longer than Wine waits) gets no display driver, and no window it makes can
// ever open. scripts/wine/session runs this, in a new process each time, until
// it answers 0 and only then starts the tests.
#include <windows.h>

int main() {
  HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 1;
  DestroyWindow(window);
  return 0;
}
