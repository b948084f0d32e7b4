// What the class library's sources share among themselves.
#pragma once

#include <string>

#include "afxwin.h"

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The platform the class library runs on, as it classifies the device.
enum class AfxPlatform { PocketPC, Smartphone, Other };
AfxPlatform AfxGetPlatform();

// The single-copy check: TRUE when another copy of the executable at `exePath` runs and its
// window has been brought to the front; FALSE when this copy is to run.
BOOL AfxActivateRunningCopy(const std::u16string& exePath);

// The text as UTF-8, for standard error; half of a surrogate pair becomes U+FFFD.
std::string AfxToUtf8(const std::u16string& text);
