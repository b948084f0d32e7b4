// Modules and their resources: dialog templates, icons, string tables, version blocks.
//
// Included at the end of winuser.h. The resources are compiled resource files embedded in the
// executable; GetModuleHandleW(NULL) is the program's own.
#pragma once

typedef struct HRSRC__* HRSRC;
typedef HANDLE HGLOBAL;

// A resource's type or name is a number smuggled in a pointer below 0x10000, or a string.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3FF)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)

// NULL gives the program's module; any other name, nothing (ERROR_MOD_NOT_FOUND).
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
#define GetModuleHandle GetModuleHandleW

// Names and types are numbers (MAKEINTRESOURCE, or a string "#123") or strings compared
// without regard to case. A null module is the program's. FindResourceW takes the language
// in this order: neutral, the device's (French), any French, the first there is.
// FindResourceExW takes exactly `wLanguage`, or the same primary language with the neutral
// sub-language; a neutral `wLanguage` (0) chooses as FindResourceW does.
HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
#define FindResource FindResourceW
#define FindResourceEx FindResourceExW
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes, read-only, valid for the life of the process.
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// Copies string `uID` into `lpBuffer`, cut to cchBufferMax - 1 characters and NUL-terminated,
// and returns the number of characters copied; 0, with an empty buffer, when there is no such
// string. cchBufferMax must be at least 1.
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
#define LoadString LoadStringW

// The icon group `lpIconName`, as its 32x32 picture at the greatest depth (or the nearest
// size); NULL when the module has no such group. The handle is shared: the same group gives
// the same handle every time, and it lives as long as the process.
HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
#define LoadIcon LoadIconW
