// The form's placement at the density of its screen. The form is laid out in
// form units (the pixels at 96 dots per inch); at any other density every edge
// grows by one scale and the fonts keep their point sizes.
#pragma once

#include <windows.h>

// Starts a form of the given client size (form units) in a window of `style`,
// at the system's density: the window's outer rectangle, centred on the
// primary screen.
RECT PlaceNewForm(int clientWidth, int clientHeight, DWORD style);
// Lays the form out for `dpi` and sizes its window so that the client area
// holds the whole form, in whatever frame Windows draws: the fonts made for
// that density, every control at its scale, the tooltip's width. The window
// is centred on the screen, or, moved to a screen of another density, keeps
// the place Windows suggests (the left and top of `suggested`). A window other
// than the form's is ignored.
void FitFormToDensity(HWND window, int dpi, const RECT* suggested);
// Before a move to a screen of another density, Windows 10 from 1703 asks what
// outer size the window wants there (WM_GETDPISCALEDSIZE): the form at that
// density's scale in that density's frame, since the scale is not simply the
// ratio of densities. False for a window other than the form's.
constexpr UINT GetDpiScaledSizeMessage = 0x02E4;  // declared for Windows 10 only
bool SizeForDensity(HWND window, int dpi, SIZE* size);
// Forgets the form.
void ForgetForm();
