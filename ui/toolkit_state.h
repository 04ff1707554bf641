// What the toolkit's parts share: its objects by number and the held events.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "toolkit.h"

constexpr int MaxWindows = 4;

struct ToolkitEvent {
  int32_t kind, window, control;
};

// What a control wears: a loaded font by number, or one of these.
constexpr int FieldFontNumber = -1;  // the default GUI font, as fields have it
constexpr int NoFontNumber = -2;     // the system font (a null font was given)

struct ToolkitState {
  HWND windows[MaxWindows];
  HACCEL keyboardTables[MaxWindows];
  HWND controls[MaxControls];  // of the last opened window
  HWND controlParent;          // where new controls go
  HFONT fonts[MaxFonts];       // as loaded, at the system's density: what the program holds
  wchar_t fontFaces[MaxFonts][LF_FACESIZE];
  int fontPoints[MaxFonts];
  HWND tooltip;  // of the controls' window, made on first use
  TooltipText tooltipTexts[MaxControls];
  ATOM windowClass;
  bool comStarted;

  // The density of the controls' window (dots per inch) and the form's scale at
  // it: form units (the pixels at 96) times scale / 1000, every edge rounded.
  int dpi, scale;
  SIZE formClient;                // the client area in form units
  RECT formRects[MaxControls];    // each control's place in form units
  int controlFonts[MaxControls];  // a font number, FieldFontNumber or NoFontNumber
  bool fixedText[MaxControls];    // a label, frame or button: its text must fit it
  // The fonts remade for `dpi` where it is not the system's; null at the system's.
  HFONT densityFonts[MaxFonts];
  HFONT densityFieldFont, densityTipFont;
  // The density Windows last asked the window's size for (WM_GETDPISCALEDSIZE,
  // Windows 10 1703 and later), until the move that follows; 0 when it did not ask.
  int sizeAskedAt;
};
extern ToolkitState Toolkit;

// The functions of Windows 10 (1607 and later) that the toolkit uses where the
// system has them, each null where it does not (Windows 7, 8 and 8.1). Filled
// once by StartToolkit (LookUpNewerFunctions), and read nowhere else: the one
// seam between the toolkit and the newer systems, which a test may empty to take
// the path of an older Windows.
struct NewerFunctions {
  UINT(WINAPI* dpiForWindow)(HWND);
  UINT(WINAPI* dpiForSystem)();
  BOOL(WINAPI* adjustForDpi)(RECT*, DWORD, BOOL, DWORD, UINT);
  BOOL(WINAPI* metricsForDpi)(UINT, UINT, void*, UINT, UINT);
};
extern NewerFunctions Newer;
void LookUpNewerFunctions();

// Density: the system's, and a window's (the system's where Windows cannot say).
int SystemDensity();
int WindowDensity(HWND window);
// The form's scale at `dpi`, in thousandths, for the controls that exist now.
int FormScaleAt(int dpi);
// Font `faceName` of `points` made for `dpi`.
HFONT FontAt(const wchar_t* faceName, int points, int dpi);
// Where a window of the form stands at `dpi` and `scale`: its client area in a
// frame of that density, centred on the primary screen.
WindowPlacement CentredPlacement(DWORD style, DWORD exStyle, int dpi, int scale);
// A form length or edge in pixels at the current scale.
int ScaledLength(int formUnits);
// The font a control of font `number` wears at the current density.
HFONT FontForDensity(int number);
// Places every control and sizes the window for `dpi`, with the fonts made for
// it: at opening (suggested null: the window is centred) and when the window
// moves to a screen of another density (the rectangle Windows suggests). Where
// Windows asked the window's size for `dpi` first, the suggested rectangle is
// that size and is taken whole; where it did not (Windows 8.1, and 10 before
// 1703, suggest the old size grown by the ratio of densities, smaller than the
// form needs), the window keeps the suggested place and takes the form's size.
void FitFormToDensity(HWND window, int dpi, const RECT* suggested);
// Before a move to a screen of another density, Windows 10 asks what outer size
// the window wants there (WM_GETDPISCALEDSIZE), and suggests that size with the
// move: the form's own, since its scale is not simply the ratio of densities.
constexpr UINT GetDpiScaledSizeMessage = 0x02E4;  // declared for Windows 10 only
bool SizeForDensity(HWND window, int dpi, SIZE* size);
// Deletes the fonts made for densities other than the system's.
void ForgetDensityFonts();

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int WindowNumberOf(HWND window);
void ForgetHeldEvents();
HWND ControlOf(int id);
// A window's whole current text, of any length.
std::u16string WindowText(HWND window);
// Shows the tooltip the mouse messages it needs to know when to show and hide.
void RelayToTooltip(const MSG& msg);
// Answers a tooltip's request for its text and notes when a tip hides; false
// when the notification is not the tooltip's.
bool AnswerTooltip(const NMHDR& header);
// While the pointer is away from the form, after it left a field or a tip hid,
// a timer of the controls' window looks for it; once it is back, the tooltip is
// told where.
constexpr UINT_PTR PointerWatchTimer = 1;
constexpr UINT PointerWatchMs = 200;
void WatchPointer();
