// Basic types of the system interface that the program is written against.
// They keep their classic names so that calls read as the program expects;
// every stand-in in platform/ shares them.
//
// Handles are small integers cast to distinct pointer types: a handle fits in
// 32 bits, so record layouts that keep one in a 32-bit word can hold it, and
// the compiler still keeps a window apart from a pen. Window handles and
// drawing-object handles are numbered from separate ranges and never share a
// value (see kGdiHandleBase).
#pragma once

#include <cstdint>

namespace win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using BOOL = int;
using CHAR = char;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using HANDLE = void*;
using HGDIOBJ = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

#define ZORV_DECLARE_HANDLE(name) struct name##__; using name = name##__*
ZORV_DECLARE_HANDLE(HWND);
ZORV_DECLARE_HANDLE(HMENU);
ZORV_DECLARE_HANDLE(HACCEL);
ZORV_DECLARE_HANDLE(HCURSOR);
ZORV_DECLARE_HANDLE(HICON);
ZORV_DECLARE_HANDLE(HINSTANCE);
ZORV_DECLARE_HANDLE(HDC);
ZORV_DECLARE_HANDLE(HPEN);
ZORV_DECLARE_HANDLE(HBRUSH);
ZORV_DECLARE_HANDLE(HFONT);
ZORV_DECLARE_HANDLE(HBITMAP);
ZORV_DECLARE_HANDLE(HRGN);
ZORV_DECLARE_HANDLE(HPALETTE);
ZORV_DECLARE_HANDLE(HMETAFILE);
ZORV_DECLARE_HANDLE(HGLOBAL);
ZORV_DECLARE_HANDLE(HMODULE);
#undef ZORV_DECLARE_HANDLE

// Windows, menus, cursors and the like are numbered from 1 upward; device
// contexts and drawing objects from this base upward.
constexpr std::uintptr_t kGdiHandleBase = 0x40000000u;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

}  // namespace win
