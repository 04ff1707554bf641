// Controls: one place creates them all; texts cross here between UTF-16 and
// Windows-1250; the child order screen readers name fields by.
#include "toolkit_controls.h"

#include "core/windows1250.h"
#include "toolkit.h"
#include "toolkit_fonts.h"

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
};

struct ControlTable {
  HWND parent;  // where new controls go
  int scale;    // the controls stand at form units × scale / 1000; 0 until placed
  Control controls[MaxControls];
} Controls;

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

// Positions and sizes are form units, placed at the controls' scale; they are
// kept to place the control again at another.
ToolkitControl CreateControl(const ControlKind& kind, int id, int x, int y, int width, int height,
                             const wchar_t* text) {
  if (id < 0 || id >= MaxControls || !Controls.parent) return nullptr;
  RECT place = {x, y, x + width, y + height}, r = PixelsOf(place);
  HWND window =
      CreateWindowExW(kind.exStyle, kind.className, text ? text : L"", kind.style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, Controls.parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  // A field's text is the player's; every other control's is the form's own and must fit it.
  Controls.controls[id] = {window, place, &kind != &kField};
  WearFieldFont(id, window);
  return window;
}

}  // namespace

void MakeControlsIn(HWND window) { Controls.parent = window; }
HWND ControlParent() { return Controls.parent; }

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

HWND ControlOf(int id) { return id >= 0 && id < MaxControls ? Controls.controls[id].window : nullptr; }

bool ShowsFixedText(int id) { return ControlOf(id) && Controls.controls[id].fixedText; }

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
