// The form's placement at the density of its screen. The form is laid out in
// form units (the pixels at 96 dots per inch); at any other density every edge
// grows by one scale and the fonts keep their point sizes.
#pragma once

#include <windows.h>

// The outer rectangle of a window of size `outer` centred on a screen of size
// `screen` (at 0, 0): an outer size larger than the screen is cut to it, and the
// half pixel of an odd difference dropped.
RECT CentreOnScreen(SIZE outer, SIZE screen);
// Lays out a new form of the given client size (form units) in a window of
// `style`, at the system's density, and returns the window's outer rectangle,
// centred on the primary screen.
RECT LayOutNewForm(int clientWidth, int clientHeight, DWORD style);
// Lays the form of the toolkit's window out for `dpi`, redrawing it once: the
// fonts made for that density, every control at its scale, the tooltip's width
// and font. Then sizes the window so that its client area holds the whole form,
// in whatever frame Windows draws: centred on the screen, or, moved to a screen
// of another density, on the centre of the rectangle Windows suggests. A
// maximized window stays so: the rectangle it is restored to is sized instead,
// about its centre, and checked again once it is restored. A minimized window
// is left as it is, and fitted once restored.
void FitFormToDensity(int dpi, const RECT* suggested);
// The window was minimized or maximized (WM_SIZE). Maximized, and so perhaps
// back from minimized on a monitor of another density, it is fitted to its
// density at once.
void NoteFormLeftNormalState();
// The window was restored (WM_SIZE's SIZE_RESTORED). Back from minimized or
// maximized, its density is asked again, since a minimized window is parked
// off-screen and can come back on a monitor of another density without
// WM_DPICHANGED (10 from 1703), and one told of a change while minimized was
// not fitted then: where it differs, the form is fitted to it about the
// restored rectangle; else a fit made while it was maximized is finished now
// that its frame can be measured.
void FitFormOnRestore();
// Before a move to a screen of another density, Windows 10 from 1703 asks what
// outer size the window wants there (WM_GETDPISCALEDSIZE): the form at that
// density's scale in that density's frame, since the scale is not simply the
// ratio of densities. False without a form.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4  // Windows 10 from 1703; the headers for 7 lack it
#endif
bool SizeForDensity(int dpi, SIZE* size);
// Forgets the form.
void ForgetForm();
