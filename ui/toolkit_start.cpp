// The toolkit's start and stop, the opening and showing of its window, and the
// message box: what the program calls (toolkit.h), each in terms of the parts
// below it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_density.h"
#include "toolkit_events.h"
#include "toolkit_fonts.h"
#include "toolkit_hints.h"
#include "toolkit_newer_functions.h"
#include "toolkit_window.h"

static bool comStarted;

void StartToolkit() {
  LookUpNewerFunctions();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  InitCommonControls();
  // COM for the program's one thread; StopToolkit undoes it where it was started.
  comStarted = SUCCEEDED(CoInitialize(nullptr));
}

void StopToolkit() {
  DestroyFormWindow();  // its controls and tooltip with it
  ForgetControls();
  ForgetTooltip();
  ForgetForm();
  DeleteKeyboardTable();
  DropHeldEvents();
  // Fonts go last: no control that might still draw with them is left.
  DeleteFonts();
  if (comStarted) CoUninitialize();
  comStarted = false;
}

ToolkitWindow OpenToolkitWindow(int number, int clientWidth, int clientHeight, const wchar_t* title,
                                uint32_t style) {
  if (number < 0 || FormWindow()) return nullptr;
  // Made hidden, at the system's density, and shown by ShowToolkitWindow. A window
  // without its keyboard table would have no Tab: that is a window not made.
  RECT place = LayOutNewForm(clientWidth, clientHeight, style);
  if (!MakeFormWindow(number, place, title, style, ToolkitWindowProc)) return nullptr;
  if (!MakeKeyboardTable()) {
    DWORD error = GetLastError();
    DestroyFormWindow();
    ForgetForm();
    SetLastError(error);
    return nullptr;
  }
  return FormWindow();
}

void ShowToolkitWindow(int number) {
  HWND window = FormWindow();
  if (!window || number != FormWindowNumber() || IsWindowVisible(window)) return;
  FitFormToDensity(WindowDensity(window), nullptr);
  StartKeyboardCues(window);
  ShowWindow(window, SW_SHOWNORMAL);
}

void ShowMessageBox(const wchar_t* title, const wchar_t* text) {
  MessageBoxW(nullptr, text, title, MB_OK | MB_TASKMODAL);
}
