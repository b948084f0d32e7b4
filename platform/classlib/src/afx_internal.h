// What the class library's sources share among themselves.
#pragma once

#include "afxwin.h"

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The platform the class library runs on, as it classifies the device.
enum class AfxPlatform { PocketPC, Smartphone, Other };
AfxPlatform AfxGetPlatform();
