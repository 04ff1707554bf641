// What the running Windows says about densities and frames. Windows 10 (1607
// and later) says it per window through four functions that 7, 8 and 8.1 lack;
// they are looked up once, by StartToolkit, into Newer, and read only by the
// functions below, each of which has the older way beside it. A test may empty
// Newer to take the path of an older Windows.
#pragma once

#include <windows.h>

struct NewerFunctions {
  UINT(WINAPI* dpiForWindow)(HWND);
  UINT(WINAPI* dpiForSystem)();
  BOOL(WINAPI* adjustForDpi)(RECT*, DWORD, BOOL, DWORD, UINT);
  BOOL(WINAPI* metricsForDpi)(UINT, UINT, void*, UINT, UINT);
};
extern NewerFunctions Newer;
void LookUpNewerFunctions();

// The system's density, in dots per inch (96 where the screen cannot say).
int SystemDensity();
// A window's density: the system's where Windows cannot say it per window.
int WindowDensity(HWND window);
// The outer size of a window of `style` whose client area is `client`, in the
// frame Windows reports for `dpi` (before 10, the frame of the system's density).
SIZE OuterSizeAt(SIZE client, DWORD style, DWORD exStyle, int dpi);
// The system's status font at `dpi`: as Windows gives it there, or before 10
// the one at the system's density grown by the ratio. False when it cannot say.
bool StatusFontAt(int dpi, LOGFONTW* font);
