// The program's small window toolkit. Windows, controls and fonts are named by
// small numbers the program chooses; the toolkit maps them to its Win32 objects.
// This header includes no <windows.h>, so code above the toolkit builds anywhere
// (the event loop is tested natively); the one Win32 value it takes, a window's
// style, is a plain number here, which the caller spells with Win32's names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using ToolkitFont = void*;     // a font handle, null when the font could not be made
using ToolkitWindow = void*;   // a window handle, null when it could not be made
using ToolkitControl = void*;  // a control handle, null when it could not be made

// What WaitForEvent returns. Any other value is an event this program ignores.
enum EventKind : int32_t {
  NoEvent = 0,          // the wait's time bound ran out
  OtherEvent = 1,       // a message was delivered and raised nothing
  CloseRequest = 16,    // the user asked to close a window
  ControlEvent = 13100  // a control reported a click, a text change or a focus change
};

// Control numbers are 0 to 63, font numbers 0 to 7.

// Starts the common controls and COM; call before anything else.
void StartToolkit();
// Closes every window (its controls, class and keyboard table with it), then
// deletes every loaded font. Safe to call when nothing was opened.
void StopToolkit();

// Creates font `number` (face, size in points at the system's density) and
// returns it, or null when it cannot be made. A number loaded already keeps its
// font: asked again for the same face and points it returns that font, asked
// for another it returns null (GetLastError: ERROR_ALREADY_EXISTS). On a screen
// of another density the controls that wear it wear the same face and points
// made for that density. The toolkit deletes it, and those, at StopToolkit.
ToolkitFont LoadToolkitFont(int number, const wchar_t* faceName, int points);

// Creates window `number`, hidden, with the given client size (in form units:
// the pixels at 96 dots per inch), title and Win32 style, centred on the primary
// screen, with its keyboard table: Tab and Shift+Tab move the focus, Enter and
// Esc do nothing. Controls created afterwards go into it. The toolkit has one
// window: null when one is open already, or when it or its keyboard table
// cannot be made (then no window is left).
ToolkitWindow OpenToolkitWindow(int number, int clientWidth, int clientHeight, const wchar_t* title,
                                uint32_t style);

// Fits the form of window `number` to the density of its screen (the scale, the
// fonts, every control, the size whose client area holds the form), centres it
// and shows it: it appears once, complete, at the size and place it keeps. A
// window already shown, or a number without a window, is left as it is.
void ShowToolkitWindow(int number);

// Create a control of the toolkit's window at a place in form units (the
// pixels at 96 dots per inch, grown by the form's scale), with its text (null
// for none) and the default GUI font. Return null on failure, and for an id
// that has a control already.
ToolkitControl CreateFrameControl(int id, int x, int y, int width, int height, const wchar_t* text);
ToolkitControl CreateLabelControl(int id, int x, int y, int width, int height, const wchar_t* text);
ToolkitControl CreateFieldControl(int id, int x, int y, int width, int height, const wchar_t* text);
ToolkitControl CreateButtonControl(int id, int x, int y, int width, int height, const wchar_t* text);

// Moves control `id` in its window's child order to stand right before control
// `nextId`. Screen readers name a field after the label just before it (they walk
// back from the field to the first Static), so each label goes before its field.
// Tab order, positions and drawing stay as they are. Ids without controls are ignored.
void PlaceControlBefore(int id, int nextId);

// Gives control `id` the system's standard tooltip. Its text is asked of
// `text` afresh each time the tooltip shows, with the control's number and its
// current text as the window holds it (UTF-16); "\n" breaks lines. The tooltip
// window is an owned popup of the control's window, made on first use, not a
// control of the form. An id without a control is ignored.
using TooltipText = std::u16string (*)(int id, std::u16string_view controlText);
void SetControlTooltip(int id, TooltipText text);

// Gives the control the font (null: the system font) and redraws it; an id
// without a control is ignored.
void SetControlFont(int id, ToolkitFont font);

// The control's whole current text, of any length, as Windows-1250 bytes
// (characters outside the code page read as "?"). Changes nothing. Empty for
// an id without a control.
std::string GetControlText(int id);
// Replaces the control's whole text with the Windows-1250 bytes given.
void SetControlText(int id, std::string_view text);

// Returns the next event, waiting at most `milliseconds` (0: no wait). Events
// raised while a message is delivered are held and come back one per call,
// oldest first, before another message is taken. Keys are first offered to the
// active window's keyboard table. A WM_QUIT (PostQuitMessage) comes back as a
// CloseRequest of the toolkit's window. Never fails.
int32_t WaitForEvent(int milliseconds);
// Window number of the last event (-1 when it has none).
int32_t EventWindowNumber();
// Control number of the last ControlEvent.
int32_t EventControlNumber();

// A modal message box with one OK button, no icon and no owner.
void ShowMessageBox(const wchar_t* title, const wchar_t* text);
