// The tooltip control (see commctrl.h).
//
// Design notes
//
// Each tool window's procedure is replaced by RelayProc, which tells the
// control about mouse input and then calls the tool's own procedure; the
// tool keeps the control and its own procedure as properties. The control
// is in one of three states: idle, waiting (the pointer is over `pending`
// and the show timer runs; each move starts it again, so the tip comes
// once the pointer rests) and shown (the leave timer polls whether the
// pointer is still over `pending`). A button press on the tool, the
// pointer leaving it or the tool's end return the control to idle.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gdi.h"
#include "win/commctrl.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/timers.h"

namespace win::internal {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT kShowDelayMs = 500;
constexpr UINT kLeavePollMs = 100;
constexpr int kMargin = 3;
constexpr int kBelowPointer = 20;
constexpr char kTipProperty[] = "ZorvToolTip";
constexpr char kProcProperty[] = "ZorvToolProc";
// Private messages from a tool's relay to its control; wParam the tool.
constexpr UINT kToolMouseMove = WM_USER + 0x100;
constexpr UINT kToolButtonDown = WM_USER + 0x101;

struct Tool {
  HWND window = nullptr;  // the tool
  HWND notify = nullptr;  // told through WM_NOTIFY
};

struct ToolTip {
  std::vector<Tool> tools;
  HWND pending = nullptr;
  bool shown = false;
};

ToolTip* State(HWND hwnd) { return reinterpret_cast<ToolTip*>(GetWindowLongPtr(hwnd, 0)); }

const Tool* FindTool(const ToolTip& t, HWND window) {
  auto it = std::find_if(t.tools.begin(), t.tools.end(), [&](const Tool& tool) { return tool.window == window; });
  return it != t.tools.end() ? &*it : nullptr;
}

bool IsMouseButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

LRESULT RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto tip = reinterpret_cast<HWND>(GetProp(hwnd, kTipProperty));
  auto own = reinterpret_cast<WNDPROC>(GetProp(hwnd, kProcProperty));
  if (IsWindow(tip) && message == WM_MOUSEMOVE) SendMessage(tip, kToolMouseMove, reinterpret_cast<WPARAM>(hwnd), 0);
  if (IsWindow(tip) && IsMouseButtonDown(message)) SendMessage(tip, kToolButtonDown, reinterpret_cast<WPARAM>(hwnd), 0);
  if (message == WM_NCDESTROY) {
    RemoveProp(hwnd, kTipProperty);
    RemoveProp(hwnd, kProcProperty);
    SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  }
  return own != nullptr ? CallWindowProc(own, hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

void Watch(HWND tip, HWND tool) {
  if (GetProp(tool, kProcProperty) != nullptr) return;
  SetProp(tool, kProcProperty, reinterpret_cast<HANDLE>(GetWindowLongPtr(tool, GWL_WNDPROC)));
  SetProp(tool, kTipProperty, reinterpret_cast<HANDLE>(tip));
  SetWindowLongPtr(tool, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RelayProc));
}

// Gives the tools still watched for this control their own procedures back.
void Unwatch(HWND tip, const ToolTip& t) {
  for (const Tool& tool : t.tools) {
    if (!IsWindow(tool.window) || reinterpret_cast<HWND>(GetProp(tool.window, kTipProperty)) != tip) continue;
    if (GetWindowLongPtr(tool.window, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(RelayProc)) {
      SetWindowLongPtr(tool.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(GetProp(tool.window, kProcProperty)));
      RemoveProp(tool.window, kProcProperty);
    }
    RemoveProp(tool.window, kTipProperty);
  }
}

BOOL AddTool(HWND tip, ToolTip& t, const TOOLINFO* info) {
  constexpr UINT kNeeded = TTF_IDISHWND | TTF_SUBCLASS;
  if (info == nullptr || (info->uFlags & kNeeded) != kNeeded) return FALSE;
  auto window = reinterpret_cast<HWND>(info->uId);
  if (!IsWindow(window) || FindTool(t, window) != nullptr) return FALSE;
  t.tools.push_back(Tool{window, info->hwnd});
  Watch(tip, window);
  return TRUE;
}

bool PointerOver(HWND tool) {
  POINT p;
  GetCursorPos(&p);
  return IsWindow(tool) && IsWindowVisible(tool) && WindowFromPoint(p) == tool;
}

void Hide(HWND tip, ToolTip& t) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kLeaveTimer);
  t.pending = nullptr;
  if (!t.shown) return;
  t.shown = false;
  ShowWindow(tip, SW_HIDE);
}

std::string AskText(HWND tip, const Tool& tool) {
  NMTTDISPINFO info{};
  info.hdr = NMHDR{tip, reinterpret_cast<std::uintptr_t>(tool.window), TTN_NEEDTEXTA};
  info.lpszText = info.szText;
  SendMessage(tool.notify, WM_NOTIFY, reinterpret_cast<WPARAM>(tool.window), reinterpret_cast<LPARAM>(&info));
  if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACK) return {};
  if (info.lpszText == info.szText) return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
  return info.lpszText;
}

UINT TextFormat(HWND tip) {
  return gdi::DT_SINGLELINE | ((GetWindowLong(tip, GWL_STYLE) & TTS_NOPREFIX) ? gdi::DT_NOPREFIX : 0);
}

SIZE TextSize(HWND tip, const std::string& text) {
  HDC dc = gdi::CreateScreenDC();
  HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
  RECT r{0, 0, 0, 0};
  gdi::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(tip) | gdi::DT_CALCRECT);
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return SIZE{r.right + 2 * kMargin + 2, r.bottom + 2 * kMargin};
}

// The pointer has rested: ask for the text and show it below the pointer,
// kept on the screen.
void Show(HWND tip, ToolTip& t) {
  KillTimer(tip, kShowTimer);
  const Tool* tool = FindTool(t, t.pending);
  if (tool == nullptr || !PointerOver(tool->window)) return Hide(tip, t);
  std::string text = AskText(tip, *tool);
  if (text.empty()) return;
  SetWindowText(tip, text.c_str());
  SIZE size = TextSize(tip, text);
  POINT p;
  GetCursorPos(&p);
  int x = std::clamp<int>(p.x, 0, std::max<int>(0, GetSystemMetrics(SM_CXSCREEN) - size.cx));
  int y = std::clamp<int>(p.y + kBelowPointer, 0, std::max<int>(0, GetSystemMetrics(SM_CYSCREEN) - size.cy));
  SetWindowPos(tip, HWND_TOP, x, y, size.cx, size.cy, SWP_NOACTIVATE);
  ShowWindow(tip, SW_SHOWNA);
  t.shown = true;
  SetTimer(tip, kLeaveTimer, kLeavePollMs, nullptr);
}

void MouseMoved(HWND tip, ToolTip& t, HWND tool) {
  if (FindTool(t, tool) == nullptr) return;
  if (t.shown && tool == t.pending) return;
  if (tool != t.pending) Hide(tip, t);
  t.pending = tool;
  SetTimer(tip, kShowTimer, kShowDelayMs, nullptr);
}

void Timer(HWND tip, ToolTip& t, UINT_PTR id) {
  if (id == kShowTimer) Show(tip, t);
  if (id == kLeaveTimer && !PointerOver(t.pending)) Hide(tip, t);
}

void Paint(HWND tip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tip, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(tip, &client);
  gdi::FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
  char text[256];
  GetWindowText(tip, text, sizeof text);
  HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT inside{client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
  gdi::DrawText(dc, text, -1, &inside, TextFormat(tip) | gdi::DT_LEFT);
  gdi::SelectObject(dc, old);
  EndPaint(tip, &ps);
}

LRESULT ToolTipMessage(HWND hwnd, ToolTip& t, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ADDTOOL: return AddTool(hwnd, t, reinterpret_cast<const TOOLINFO*>(lParam));
    case kToolMouseMove: MouseMoved(hwnd, t, reinterpret_cast<HWND>(wParam)); return 0;
    case kToolButtonDown: Hide(hwnd, t); return 0;
    case WM_TIMER: Timer(hwnd, t, wParam); return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_MOUSEACTIVATE: return 3;  // never activated by a click
    case WM_DESTROY: Unwatch(hwnd, t); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ToolTip));
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    delete State(hwnd);
    SetWindowLongPtr(hwnd, 0, 0);
    return 0;
  }
  ToolTip* t = State(hwnd);
  if (t == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return ToolTipMessage(hwnd, *t, message, wParam, lParam);
}

}  // namespace

void RegisterToolTipClass() {
  WNDCLASS wc{CS_SAVEBITS | CS_GLOBALCLASS, ToolTipProc, 0, 8, nullptr, nullptr, LoadCursor(nullptr, IDC_ARROW),
              nullptr, nullptr, TOOLTIPS_CLASS};
  RegisterClass(&wc);
}

}  // namespace win::internal

namespace win {

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

}  // namespace win
