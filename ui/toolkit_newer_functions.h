// What the running Windows says about densities and frames. Newer Windows says
// it per monitor (8.1) and per window (10 from 1607) through functions that
// older ones lack; they are looked up once, by StartToolkit, into Newer, and read
// only by the functions below, each of which has the older way beside it. A test
// may empty Newer, or put a stand-in in it, to take the path of another Windows.
#pragma once

#include <windows.h>

struct NewerFunctions {
  UINT(WINAPI* dpiForWindow)(HWND);                             // 10 from 1607
  UINT(WINAPI* dpiForSystem)();                                 // 10 from 1607
  BOOL(WINAPI* adjustForDpi)(RECT*, DWORD, BOOL, DWORD, UINT);  // 10 from 1607
  BOOL(WINAPI* metricsForDpi)(UINT, UINT, void*, UINT, UINT);   // 10 from 1607
  HRESULT(WINAPI* dpiForMonitor)(HMONITOR, int, UINT*, UINT*);  // 8.1 (shcore.dll)
};
extern NewerFunctions Newer;
void LookUpNewerFunctions();

// The system's density, in dots per inch (96 where the screen cannot say).
int SystemDensity();
// A window's density: its own (10 from 1607), its monitor's (8.1 to 10 1511),
// or the system's where Windows cannot say more (7 and 8).
int WindowDensity(HWND window);
// The outer size of a window of `style` around a client area of `client`, in
// the frame Windows reports for `dpi` (before 10, the frame of the system's density).
SIZE WindowSizeAround(SIZE client, DWORD style, DWORD exStyle, int dpi);
// A font made for the system's density, grown to the same points at `dpi`.
void GrowFontTo(LOGFONTW* font, int dpi);
// Fills `font` with the system's status font at `dpi`: as Windows gives it
// there, or before 10 the one at the system's density grown to it. False when
// it cannot say.
bool DescribeStatusFontAt(int dpi, LOGFONTW* font);
