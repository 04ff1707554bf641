// The form's controls: where they go, where they stand and what they say.
#pragma once

#include <windows.h>

#include <string>

// Controls made from now on go into `window` (null: none can be made).
void MakeControlsIn(HWND window);
// The window the controls go into, or null.
HWND ControlParent();
HWND ControlOf(int id);
// Whether control `id` shows the form's own text, which must fit it (a label,
// a frame or a button), rather than the player's (a field).
bool ShowsFixedText(int id);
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
