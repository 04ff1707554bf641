// Saves what the screen shows of a window as a PNG file, for the test run's screenshots.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// What the screen shows of a window, 4 bytes a pixel (blue, green, red, unused),
// row by row from the top; empty where it has no rectangle.
std::vector<uint8_t> ScreenPixels(HWND window, int* width, int* height);
// Returns true when the file was written.
bool SaveWindowPng(HWND window, const wchar_t* path);
