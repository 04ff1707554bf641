// Fonts by number, at the density of the form's screen. A loaded font keeps its
// face and points, so the same font can be made for a screen of another density.
#include "toolkit_fonts.h"

#include "toolkit_makers.h"
#include "toolkit_newer_functions.h"

namespace {

struct LoadedFont {
  HFONT font;  // as loaded, at the system's density: what the program holds
  wchar_t face[LF_FACESIZE];
  int points;
};

// The fonts made for one density (none at the system's).
struct MadeFonts {
  HFONT loaded[MaxFonts];
  HFONT field, status;
};

struct FontTable {
  LoadedFont loaded[MaxFonts];
  MadeFonts now, before;  // before: until those who wore them wear the new ones
} Fonts;

HFONT FontAt(const wchar_t* faceName, int points, int dpi) {
  LOGFONTW font = {};
  font.lfHeight = -MulDiv(points, dpi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, faceName, LF_FACESIZE);
  return Makers.font(&font);
}

// The fields' font (the default GUI font, made for the system's density) at `dpi`.
HFONT FieldFontAt(int dpi) {
  LOGFONTW font = {};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
  GrowFontTo(&font, dpi);
  return Makers.font(&font);
}

HFONT MakeStatusFontAt(int dpi) {
  LOGFONTW font;
  return DescribeStatusFontAt(dpi, &font) ? Makers.font(&font) : nullptr;
}

// Whether `face` names the face kept as `kept` (cut to LF_FACESIZE, as it was kept).
bool IsFace(const wchar_t* kept, const wchar_t* face) {
  int i = 0;
  while (i < LF_FACESIZE - 1 && kept[i] && kept[i] == face[i]) ++i;
  return i == LF_FACESIZE - 1 || kept[i] == face[i];
}

bool IsLoaded(int number) { return number >= 0 && number < MaxFonts && Fonts.loaded[number].font; }

void Delete(HFONT& font) {
  if (font) DeleteObject(font);
  font = nullptr;
}

void DeleteMade(MadeFonts& made) {
  for (HFONT& font : made.loaded) Delete(font);
  Delete(made.field);
  Delete(made.status);
}

}  // namespace

ToolkitFont LoadToolkitFont(int number, const wchar_t* faceName, int points) {
  if (number < 0 || number >= MaxFonts || !faceName) return nullptr;
  // A number already loaded keeps its font, which controls may wear until
  // StopToolkit: asked again for the same face and points, it answers that one,
  // so a caller is never left with null (the system font) for the font it has;
  // asked for another, it refuses.
  if (IsLoaded(number)) {
    const LoadedFont& loaded = Fonts.loaded[number];
    if (loaded.points == points && IsFace(loaded.face, faceName)) return loaded.font;
    SetLastError(ERROR_ALREADY_EXISTS);
    return nullptr;
  }
  LoadedFont& loaded = Fonts.loaded[number];
  loaded.font = FontAt(faceName, points, SystemDensity());
  lstrcpynW(loaded.face, faceName, LF_FACESIZE);
  loaded.points = points;
  return loaded.font;
}

int LoadedFontNumber(ToolkitFont font) {
  for (int n = 0; n < MaxFonts; ++n) {
    if (font && Fonts.loaded[n].font == font) return n;
  }
  return NoFontNumber;
}

HFONT FontToWear(int number) {
  if (number == FieldFontNumber) {
    return Fonts.now.field ? Fonts.now.field : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  if (!IsLoaded(number)) return nullptr;
  return Fonts.now.loaded[number] ? Fonts.now.loaded[number] : Fonts.loaded[number].font;
}

HFONT LoadedFontAt(int number, int dpi) {
  return IsLoaded(number) ? FontAt(Fonts.loaded[number].face, Fonts.loaded[number].points, dpi) : nullptr;
}

HFONT StatusFontWorn() { return Fonts.now.status; }

void MakeFontsFor(int dpi) {
  DeleteMade(Fonts.before);
  Fonts.before = Fonts.now;
  Fonts.now = {};
  bool systemDensity = dpi == SystemDensity();
  for (int n = 0; n < MaxFonts; ++n) {
    if (IsLoaded(n) && !systemDensity) Fonts.now.loaded[n] = LoadedFontAt(n, dpi);
  }
  if (!systemDensity) Fonts.now.field = FieldFontAt(dpi);
  Fonts.now.status = MakeStatusFontAt(dpi);
  if (!Fonts.now.status) {
    // A status font of the wrong size beats none: the one before stays worn.
    Fonts.now.status = Fonts.before.status;
    Fonts.before.status = nullptr;
  }
}

void DeleteFontsMadeBefore() { DeleteMade(Fonts.before); }

void DeleteFonts() {
  // Whoever wore them is gone by now; the fonts made for a density go first, then the loaded ones.
  DeleteMade(Fonts.before);
  DeleteMade(Fonts.now);
  for (LoadedFont& loaded : Fonts.loaded) Delete(loaded.font);
  Fonts = {};
}
