// Tells whether this Wine session's desktop can hold windows yet: exits 0 if a
// window can be made, 1 if not. A Wine process that asks for the desktop while
// explorer is still setting it up (which on a busy or emulated machine can take
// longer than Wine waits) gets no display driver, and no window it makes can
// ever open. scripts/wine/session runs this with --hold, in a new process each
// time one could make no window, until one says it is ready, and only then
// starts the tests.
//
// With --hold it keeps its window and the desktop with it, until the session
// ends it: Wine closes a desktop a second after the last program but explorer
// has left it, and the next program to want one starts explorer again, with the
// same wait and the same risk. It says "ready" on its output once it has the
// window, and serves its messages meanwhile, so that no one sending to every
// window waits for it.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 1;
  if (argc < 2 || std::strcmp(argv[1], "--hold") != 0) {
    DestroyWindow(window);
    return 0;
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
