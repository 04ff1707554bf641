// The toolkit's one window: made hidden, its number, its drawing held while
// its form changes, destroyed with everything in it. The only place that keeps
// the window's handle; the other parts ask for it here.
#pragma once

#include <windows.h>

// Makes the window, hidden, at `place` (its outer rectangle), with its class
// (`procedure` serves it). False, with no window, when it cannot be made or one
// is made already.
bool MakeFormWindow(int number, const RECT& place, const wchar_t* title, DWORD style, WNDPROC procedure);
// The window, or null; its number (the program's choice), or -1.
HWND FormWindow();
int FormWindowNumber();
// Holds back the window's drawing while its form changes, where the window is
// shown (a hidden one draws nothing anyway), and lets it draw once, all of it,
// when let go. The window stays where and as it is.
void HoldFormDrawing();
void LetFormDraw();
// Destroys the window, its controls and owned popups with it, and its class.
void DestroyFormWindow();
