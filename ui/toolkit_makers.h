// The system calls that make the toolkit's lasting objects: fonts, the keyboard
// table and windows. Every part of the toolkit makes them through Makers, and a
// test may put a stand-in there that fails, to run the path a failure takes.
#pragma once

#include <windows.h>

struct ObjectMakers {
  HFONT(WINAPI* font)(const LOGFONTW*);
  HACCEL(WINAPI* keyboardTable)(ACCEL*, int);
  HWND(WINAPI* window)
  (DWORD, const wchar_t*, const wchar_t*, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, void*);
};
extern ObjectMakers Makers;
