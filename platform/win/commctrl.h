// The common controls the program uses: the tooltip control.
//
// A tooltip control ("tooltips_class32") is a pop-up owned by a window. Its
// tools are child windows (TTF_IDISHWND) that it watches itself
// (TTF_SUBCLASS): when the mouse has rested over a tool for a moment the
// control asks the tool's notified window for the text with WM_NOTIFY
// (TTN_NEEDTEXTA, an NMTTDISPINFO whose idFrom is the tool) and shows it
// below the pointer; it hides when the pointer leaves the tool or a button
// is pressed on it. An empty text shows nothing. The shown text is also
// the control's window text.
#pragma once

#include "win/window.h"

namespace win {

constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};

// The classes are always there; answers TRUE for a well-formed request.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

inline const LPCSTR TOOLTIPS_CLASS = "tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(-1);

struct TOOLINFO {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;  // the window told through WM_NOTIFY
  UINT_PTR uId;  // with TTF_IDISHWND: the tool window
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;  // LPSTR_TEXTCALLBACK: asked for when needed
  LPARAM lParam;
};

// lParam: the TOOLINFO. FALSE unless the tool is a window watched by the
// control (TTF_IDISHWND | TTF_SUBCLASS).
constexpr UINT TTM_ADDTOOL = WM_USER + 4;

constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);

// The answer goes in lpszText, or into szText when lpszText is left alone.
struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};

}  // namespace win
