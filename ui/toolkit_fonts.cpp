// Fonts by number, at the density of the form's screen. A loaded font keeps its
// face and points, so the same font can be made for a screen of another density;
// controls wear fonts by number, so they wear that one there.
#include "toolkit_fonts.h"

#include "toolkit_newer_functions.h"

namespace {

struct LoadedFont {
  HFONT font;  // as loaded, at the system's density: what the program holds
  wchar_t face[LF_FACESIZE];
  int points;
};

struct Wearer {
  HWND window;
  int number;  // a loaded font, FieldFontNumber or NoFontNumber
};

struct FontTable {
  LoadedFont loaded[MaxFonts];
  Wearer controls[MaxControls];
  HWND tooltip;
  // The density the fonts below are made for (0: the system's, where none are
  // made: the loaded fonts and the default GUI font serve as they are).
  int madeFor;
  HFONT loadedAt[MaxFonts];
  HFONT fieldFont, statusFont;
} Fonts;

HFONT FontAt(const wchar_t* faceName, int points, int dpi) {
  LOGFONTW font = {};
  font.lfHeight = -MulDiv(points, dpi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, faceName, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// The fields' font (the default GUI font, made for the system's density) at `dpi`.
HFONT FieldFontAt(int dpi) {
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDensity());
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

HFONT StatusFontMadeAt(int dpi) {
  LOGFONTW font;
  return StatusFontAt(dpi, &font) ? CreateFontIndirectW(&font) : nullptr;
}

bool IsLoaded(int number) { return number >= 0 && number < MaxFonts && Fonts.loaded[number].font; }

// The font of `number` at the density the fonts are made for.
HFONT FontToWear(int number) {
  if (number == FieldFontNumber) {
    return Fonts.fieldFont ? Fonts.fieldFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  if (!IsLoaded(number)) return nullptr;
  return Fonts.loadedAt[number] ? Fonts.loadedAt[number] : Fonts.loaded[number].font;
}

void Wear(HWND window, HFONT font) { SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Delete(HFONT& font) {
  if (font) DeleteObject(font);
  font = nullptr;
}

}  // namespace

ToolkitFont LoadToolkitFont(int number, const wchar_t* faceName, int points) {
  if (number < 0 || number >= MaxFonts) return nullptr;
  LoadedFont& loaded = Fonts.loaded[number];
  Delete(loaded.font);
  loaded.font = FontAt(faceName, points, SystemDensity());
  lstrcpynW(loaded.face, faceName, LF_FACESIZE);
  loaded.points = points;
  return loaded.font;
}

void WearFieldFont(int id, HWND control) {
  if (id < 0 || id >= MaxControls) return;
  Fonts.controls[id] = {control, FieldFontNumber};
  Wear(control, FontToWear(FieldFontNumber));
}

void SetControlFont(int id, ToolkitFont font) {
  if (id < 0 || id >= MaxControls || !Fonts.controls[id].window) return;
  int number = NoFontNumber;
  for (int n = 0; n < MaxFonts; ++n) {
    if (font && Fonts.loaded[n].font == font) number = n;
  }
  Fonts.controls[id].number = number;
  Wear(Fonts.controls[id].window, number == NoFontNumber ? static_cast<HFONT>(font) : FontToWear(number));
}

int FontNumberWornBy(int id) {
  return id >= 0 && id < MaxControls && Fonts.controls[id].window ? Fonts.controls[id].number : NoFontNumber;
}

HFONT LoadedFontAt(int number, int dpi) {
  return IsLoaded(number) ? FontAt(Fonts.loaded[number].face, Fonts.loaded[number].points, dpi) : nullptr;
}

void WearStatusFont(HWND tooltip) { Fonts.tooltip = tooltip; }

void WearFontsMadeFor(int dpi) {
  int before = Fonts.madeFor ? Fonts.madeFor : SystemDensity();
  if (dpi <= 0 || dpi == before) return;
  // The new fonts are made and worn, and only then are the old ones deleted:
  // no control ever wears a deleted font.
  HFONT old[MaxFonts + 2];
  int count = 0;
  bool systemDensity = dpi == SystemDensity();
  for (int n = 0; n < MaxFonts; ++n) {
    old[count++] = Fonts.loadedAt[n];
    Fonts.loadedAt[n] = IsLoaded(n) && !systemDensity ? LoadedFontAt(n, dpi) : nullptr;
  }
  old[count++] = Fonts.fieldFont;
  Fonts.fieldFont = systemDensity ? nullptr : FieldFontAt(dpi);
  Fonts.madeFor = dpi;
  for (const Wearer& control : Fonts.controls) {
    if (control.window) Wear(control.window, FontToWear(control.number));
  }
  if (Fonts.tooltip) {
    // The tooltip redraws when it next shows.
    old[count++] = Fonts.statusFont;
    Fonts.statusFont = StatusFontMadeAt(dpi);
    SendMessageW(Fonts.tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts.statusFont), FALSE);
  }
  for (int n = 0; n < count; ++n) Delete(old[n]);
}

void DeleteFonts() {
  // Every wearer is gone by now; the fonts made for a density go first, then the loaded ones.
  for (HFONT& font : Fonts.loadedAt) Delete(font);
  Delete(Fonts.fieldFont);
  Delete(Fonts.statusFont);
  for (LoadedFont& loaded : Fonts.loaded) Delete(loaded.font);
  Fonts = {};
}
