// Controls: one place creates them all; texts cross here between UTF-16 and Windows-1250.
#include "core/windows1250.h"
#include "toolkit_state.h"

struct ControlKind {
  const wchar_t* className;
  DWORD style, exStyle;
};

static constexpr DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_GROUP;
static constexpr ControlKind kFrame = {L"Button", kCommon | BS_GROUPBOX, 0};
static constexpr ControlKind kLabel = {L"Static", kCommon | SS_LEFT, 0};
static constexpr ControlKind kField = {L"Edit", kCommon | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                                       WS_EX_CLIENTEDGE};
static constexpr ControlKind kButton = {L"Button", kCommon | WS_TABSTOP | BS_PUSHBUTTON, 0};

// Positions and sizes are form units (the pixels at 96 dots per inch), placed
// at the form's scale; the toolkit keeps them to place the control again at
// another density.
static ToolkitControl CreateControl(const ControlKind& kind, int id, int x, int y, int width, int height,
                                    const wchar_t* text) {
  if (id < 0 || id >= MaxControls || !Toolkit.controlParent) return nullptr;
  int left = ScaledLength(x), top = ScaledLength(y);
  HWND control =
      CreateWindowExW(kind.exStyle, kind.className, text ? text : L"", kind.style, left, top,
                      ScaledLength(x + width) - left, ScaledLength(y + height) - top, Toolkit.controlParent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!control) return nullptr;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontForDensity(FieldFontNumber)), TRUE);
  Toolkit.controls[id] = control;
  Toolkit.formRects[id] = {x, y, x + width, y + height};
  Toolkit.controlFonts[id] = FieldFontNumber;
  // A field's text is the player's; every other control's is the form's own and must fit it.
  Toolkit.fixedText[id] = &kind != &kField;
  return control;
}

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

HWND ControlOf(int id) { return id >= 0 && id < MaxControls ? Toolkit.controls[id] : nullptr; }

void SetControlFont(int id, ToolkitFont font) {
  HWND control = ControlOf(id);
  if (!control) return;
  // Worn by number, so that the control wears the same font made for another density.
  int number = NoFontNumber;
  for (int n = 0; n < MaxFonts; ++n) {
    if (font && Toolkit.fonts[n] == font) number = n;
  }
  Toolkit.controlFonts[id] = number;
  HFONT worn = number == NoFontNumber ? static_cast<HFONT>(font) : FontForDensity(number);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(worn), TRUE);
}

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
