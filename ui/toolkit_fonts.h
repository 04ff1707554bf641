// Fonts: made by number, made again for a screen of another density, and worn
// by the controls and the tooltip, which are told each time that changes.
#pragma once

#include <windows.h>

#include "toolkit.h"

// What a control wears besides a loaded font (0..MaxFonts-1).
constexpr int FieldFontNumber = -1;  // the default GUI font, as fields have it
constexpr int NoFontNumber = -2;     // the system font (a null font was given)

// Control `id`, the window `control`, wears the fields' font as made for the
// density the fonts are made for now. Ids outside 0..MaxControls-1 are ignored.
void WearFieldFont(int id, HWND control);
// The number of the font that control `id` wears (NoFontNumber for none).
int FontNumberWornBy(int id);
// Loaded font `number` made anew at `dpi`, for measuring: the caller deletes
// it. Null where no such font is loaded.
HFONT LoadedFontAt(int number, int dpi);
// The tooltip wears the system's status font made for each density the fonts
// are made for from now on (until then, its own).
void WearStatusFont(HWND tooltip);
// Makes the fonts for `dpi` (none at the system's: the loaded ones and the
// default GUI font are made for it), has every control and the tooltip wear
// them, then deletes those made for the density before. Nothing happens when
// the fonts are made for `dpi` already.
void WearFontsMadeFor(int dpi);
// Deletes every font, loaded or made for a density, and forgets who wore them.
void DeleteFonts();
