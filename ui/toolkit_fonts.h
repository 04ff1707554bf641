// Fonts: made by number, and made again for a screen of another density. Which
// control wears which font is the controls' business (toolkit_controls.h).
#pragma once

#include <windows.h>

#include "toolkit.h"

constexpr int MaxFonts = 8;  // font numbers are 0..MaxFonts-1
// What a control wears besides a loaded font.
constexpr int FieldFontNumber = -1;  // the default GUI font, as fields have it
constexpr int NoFontNumber = -2;     // the system font (a null font was given)

// The number of a loaded font, or NoFontNumber for any other (null too).
int LoadedFontNumber(ToolkitFont font);
// The font of `number` as made for the density of now: a loaded one, the
// fields' font, or null (the system font).
HFONT FontToWear(int number);
// Loaded font `number` made anew at `dpi`, for measuring: the caller deletes
// it. Null where no such font is loaded, or where it cannot be made.
HFONT LoadedFontAt(int number, int dpi);
// The system's status font as made for the density of now, which the tooltip
// wears; null until fonts are made for a density (a tooltip keeps its own until then).
HFONT StatusFontWorn();
// Makes the fonts for `dpi` (none at the system's: the loaded ones and the
// default GUI font serve as they are) and the status font. Those made before
// are kept until DeleteFontsMadeBefore, so that whoever wears them can be given
// the new ones first. A font that cannot be made for `dpi` leaves the one it
// stands for in its place (the loaded one, the stock one, the status font before).
void MakeFontsFor(int dpi);
void DeleteFontsMadeBefore();
// Deletes every font, loaded or made for a density.
void DeleteFonts();
