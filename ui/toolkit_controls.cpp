// Controls: one place creates them all; texts cross here between UTF-16 and
// Windows-1250; the child order screen readers name fields by.
#include "toolkit_controls.h"

#include "core/windows1250.h"
#include "toolkit_fonts.h"
#include "toolkit_makers.h"
#include "toolkit_window.h"

namespace {

struct ControlKind {
  const wchar_t* className;
  DWORD style, exStyle;
};

constexpr DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_GROUP;
constexpr ControlKind kFrame = {L"Button", kCommon | BS_GROUPBOX, 0};
constexpr ControlKind kLabel = {L"Static", kCommon | SS_LEFT, 0};
constexpr ControlKind kField = {L"Edit", kCommon | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
constexpr ControlKind kButton = {L"Button", kCommon | WS_TABSTOP | BS_PUSHBUTTON, 0};

struct Control {
  HWND window;
  RECT place;      // in form units
  bool fixedText;  // a label, frame or button: its text must fit it
  int font;        // a loaded font's number, FieldFontNumber or NoFontNumber
  TooltipText hint;
};

struct ControlTable {
  int scale;  // the controls stand at form units × scale / 1000; 0 until placed
  Control controls[MaxControls];
} Controls;

// The record of control `id`, or null where there is none.
Control* Find(int id) {
  return id >= 0 && id < MaxControls && Controls.controls[id].window ? &Controls.controls[id] : nullptr;
}

// A place in form units, in pixels at the controls' scale: every edge rounded.
RECT PixelsOf(const RECT& place) {
  return {ScaledLength(place.left), ScaledLength(place.top), ScaledLength(place.right),
          ScaledLength(place.bottom)};
}

void Place(const Control& control) {
  RECT r = PixelsOf(control.place);
  SetWindowPos(control.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Wear(const Control& control, bool redraw) {
  SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontToWear(control.font)), redraw);
}

// Positions and sizes are form units, placed at the controls' scale; they are
// kept to place the control again at another.
ToolkitControl CreateControl(const ControlKind& kind, int id, int x, int y, int width, int height,
                             const wchar_t* text) {
  // A number in use is refused: its record would forget a window that Tab still visits.
  if (id < 0 || id >= MaxControls || !FormWindow() || Find(id)) return nullptr;
  RECT place = {x, y, x + width, y + height}, r = PixelsOf(place);
  HWND window =
      Makers.window(kind.exStyle, kind.className, text ? text : L"", kind.style, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, FormWindow(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  // A field's text is the player's; every other control's is the form's own and must fit it.
  Controls.controls[id] = {window, place, &kind != &kField, FieldFontNumber, nullptr};
  Wear(Controls.controls[id], true);
  return window;
}

}  // namespace

ToolkitControl CreateFrameControl(int id, int x, int y, int width, int height, const wchar_t* text) {
  return CreateControl(kFrame, id, x, y, width, height, text);
}
ToolkitControl CreateLabelControl(int id, int x, int y, int width, int height, const wchar_t* text) {
  return CreateControl(kLabel, id, x, y, width, height, text);
}
ToolkitControl CreateFieldControl(int id, int x, int y, int width, int height, const wchar_t* text) {
  return CreateControl(kField, id, x, y, width, height, text);
}
ToolkitControl CreateButtonControl(int id, int x, int y, int width, int height, const wchar_t* text) {
  return CreateControl(kButton, id, x, y, width, height, text);
}

HWND ControlOf(int id) {
  Control* control = Find(id);
  return control ? control->window : nullptr;
}

int ControlIdOf(HWND window) {
  int id = window ? GetDlgCtrlID(window) : -1;
  return ControlOf(id) == window && window ? id : -1;
}

bool ShowsFixedText(int id) {
  Control* control = Find(id);
  return control && control->fixedText;
}

int FontNumberWornBy(int id) {
  Control* control = Find(id);
  return control ? control->font : NoFontNumber;
}

void SetControlFont(int id, ToolkitFont font) {
  Control* control = Find(id);
  if (!control) return;
  control->font = LoadedFontNumber(font);
  if (control->font == NoFontNumber) {
    // A font the toolkit did not load (null: the system font) is worn as it is.
    SendMessageW(control->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  } else {
    Wear(*control, true);
  }
}

void WearFontsAgain() {
  for (const Control& control : Controls.controls) {
    if (control.window && control.font != NoFontNumber) Wear(control, false);
  }
}

void SetControlHint(int id, TooltipText hint) {
  if (Control* control = Find(id)) control->hint = hint;
}

TooltipText ControlHint(int id) {
  Control* control = Find(id);
  return control ? control->hint : nullptr;
}

void PlaceControlBefore(int id, int nextId) {
  HWND control = ControlOf(id), next = ControlOf(nextId);
  if (!control || !next || control == next) return;
  HWND previous = GetWindow(next, GW_HWNDPREV);
  if (previous == control) return;
  SetWindowPos(control, previous ? previous : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
}

int ScaledAt(int formUnits, int scale) { return (formUnits * scale + 500) / 1000; }
int ScaledLength(int formUnits) { return ScaledAt(formUnits, Controls.scale ? Controls.scale : 1000); }

void PlaceControlsAt(int scale) {
  int before = Controls.scale ? Controls.scale : 1000;
  Controls.scale = scale;
  if (scale == before) return;
  for (const Control& control : Controls.controls) {
    if (control.window) Place(control);
  }
}

void ForgetControls() { Controls = {}; }

std::u16string WindowText(HWND window) {
  // The length is asked first so that a text of any length is read whole.
  int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1)));
  return text;
}

std::string GetControlText(int id) {
  HWND control = ControlOf(id);
  return control ? Windows1250FromUtf16(WindowText(control)) : std::string();
}

void SetControlText(int id, std::string_view text) {
  HWND control = ControlOf(id);
  if (!control) return;
  std::u16string wide = Utf16FromWindows1250(text);
  SetWindowTextW(control, reinterpret_cast<const wchar_t*>(wide.c_str()));
}
