// The form as the player sees it at 96 dots per inch: every control in child
// order, with its class, style, place and text.
#pragma once

#include <windows.h>

// Style of the top-level window; the density test passes it to the toolkit's adjustForDpi to learn
// the frame's size at a density.
inline constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;
// Every control carries these bits, so each child starts its own group.
inline constexpr DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_GROUP;
// The frame is a Button-class control; the test tells it from a push button by masking the style
// with BS_TYPEMASK.
inline constexpr DWORD kFrameStyle = kCommon | BS_GROUPBOX;
inline constexpr DWORD kLabelStyle = kCommon | SS_LEFT;
// ES_AUTOHSCROLL lets a field take text wider than itself.
inline constexpr DWORD kFieldStyle = kCommon | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
inline constexpr DWORD kButtonStyle = kCommon | WS_TABSTOP | BS_PUSHBUTTON;

// One row per child control: the test finds it with GetDlgItem by id, checks its window rectangle
// against `rect` at the form's scale, and measures `text` in the control's own font.
struct ExpectedControl {
  int id;
  // The test checks controls by this name's first letter: 'E' for a field, 'B' for a button or
  // frame, any other for a label.
  const wchar_t* className;
  DWORD style, exStyle;
  // At 96 dots per inch; each side is scaled by the scale in thousandths and rounded, so right 310
  // at scale 1500 becomes 465.
  RECT rect;  // left, top, right, bottom in client coordinates
  const wchar_t* text;
  // True for the Arial 10-point label font, false for the default GUI font; only these texts
  // decide the form's scale at other densities.
  bool labelFont;
};

// In child order: the controls are made in the form's order, then each
// attribute label is moved to stand right before its field.
inline const ExpectedControl kExpected[] = {
    {0, L"Button", kFrameStyle, 0, {10, 10, 320, 330}, L"Podaj swoje statystyki z treningu", true},
    {1, L"Static", kLabelStyle, 0, {20, 60, 170, 80}, L"Si\u0142a", true},
    {10, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 60, 310, 80}, L"0", false},
    {2, L"Static", kLabelStyle, 0, {20, 90, 170, 110}, L"Zwinno\u015b\u0107", true},
    {11, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 90, 310, 110}, L"0", false},
    {3, L"Static", kLabelStyle, 0, {20, 120, 170, 140}, L"Odporno\u015b\u0107", true},
    {12, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 120, 310, 140}, L"0", false},
    {4, L"Static", kLabelStyle, 0, {20, 150, 170, 170}, L"Wygl\u0105d", true},
    {13, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 150, 310, 170}, L"0", false},
    {5, L"Static", kLabelStyle, 0, {20, 180, 170, 200}, L"Charyzma", true},
    {14, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 180, 310, 200}, L"0", false},
    {6, L"Static", kLabelStyle, 0, {20, 210, 170, 230}, L"Wp\u0142ywy", true},
    {15, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 210, 310, 230}, L"0", false},
    {7, L"Static", kLabelStyle, 0, {20, 240, 170, 260}, L"Spostrzegawczo\u015b\u0107", true},
    {16, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 240, 310, 260}, L"0", false},
    {8, L"Static", kLabelStyle, 0, {20, 270, 170, 290}, L"Inteligencja", true},
    {17, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 270, 310, 290}, L"0", false},
    {9, L"Static", kLabelStyle, 0, {20, 300, 170, 320}, L"Wiedza", true},
    {18, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 300, 310, 320}, L"0", false},
    {19, L"Static", kLabelStyle, 0, {10, 340, 190, 360}, L"Ca\u0142kowity koszt w pkt rozwoju:", true},
    {20, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {190, 340, 310, 360}, L"", false},
    {21, L"Static", kLabelStyle, 0, {10, 370, 190, 390}, L"Suma / bonus z parzystych:", true},
    {22, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {190, 370, 310, 390}, L"", false},
    {25, L"Button", kButtonStyle, 0, {80, 400, 240, 430}, L"OBLICZ", true},
    {23, L"Static", kLabelStyle, 0, {20, 30, 170, 50}, L"Podaj sw\u00f3j poziom:", true},
    {24, L"Edit", kFieldStyle, WS_EX_CLIENTEDGE, {180, 30, 310, 50}, L"1", false},
};
