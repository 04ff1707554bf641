// The form's controls, one record each: its window, its place in form units,
// whether its text is the form's own, the font it wears and its hint. The only
// place that keeps a control's handle; the other parts ask for it here.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit.h"

constexpr int MaxControls = 64;  // control numbers are 0..MaxControls-1

// The window of control `id`, or null; the number of a window that is one of
// the controls, or -1.
HWND ControlOf(int id);
int ControlIdOf(HWND window);
// Whether control `id` shows the form's own text, which must fit it (a label,
// a frame or a button), rather than the player's (a field).
bool ShowsFixedText(int id);
// The number of the font control `id` wears (toolkit_fonts.h; NoFontNumber for none).
int FontNumberWornBy(int id);
// Every control wears its font as now made (toolkit_fonts.h), without
// redrawing: whoever changes the fonts redraws the form once.
void WearFontsAgain();
// The hint of control `id` (toolkit_hints.h), or null.
void SetControlHint(int id, TooltipText hint);
TooltipText ControlHint(int id);
// A window's whole current text, of any length.
std::u16string WindowText(HWND window);
// A length or an edge in form units (the pixels at 96 dots per inch), in
// pixels at `scale` (thousandths): units × scale / 1000, rounded to the
// nearest pixel. ScaledLength: at the scale the controls stand at.
int ScaledAt(int formUnits, int scale);
int ScaledLength(int formUnits);
// Places every control, and those made later, at `scale` (thousandths).
void PlaceControlsAt(int scale);
// Forgets every control (they are destroyed with their window) and the scale.
void ForgetControls();
