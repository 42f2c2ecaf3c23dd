// The frame's status bar and its two panes.
#include "shell/status_bar.h"

#include "gfx/gdi.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr int kPaneCount = 2;
constexpr int kPaneTextLimit = 128;

struct StatusBarState {
  win::HWND bar = nullptr;
  win::HWND panes[kPaneCount] = {};
  std::string remembered[kPaneCount];
  // The frame's own procedure, put back when the frame is destroyed.
  win::WNDPROC frameProc = nullptr;
  win::HWND client = nullptr;
};
StatusBarState state;

// The height of a text line in the bar, measured on the screen's context:
// the frame is laid out before it shows, and a context on it would make its
// pixels at a size it is about to leave.
int LineHeight() {
  win::HDC dc = win::GetDC(nullptr);
  if (dc == nullptr) return 0;
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  win::ReleaseDC(nullptr, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

void PaintPane(win::HWND pane) {
  win::PAINTSTRUCT ps{};
  win::HDC dc = win::BeginPaint(pane, &ps);
  win::RECT p{};
  win::GetClientRect(pane, &p);
  const int b = win::GetSystemMetrics(win::SM_CYBORDER);
  char text[kPaneTextLimit + 1] = {};
  const int length = win::GetWindowText(pane, text, sizeof text);
  gdi::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
  gdi::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
  gdi::FillRect(dc, &p, win::GetSysColorBrush(win::COLOR_BTNFACE));
  win::RECT inner{p.left + 8 * b, p.top + 2 * b, p.right - 8 * b, p.bottom - 2 * b};
  gdi::DrawText(dc, text, length, &inner, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  gdi::HPEN shadow = gdi::CreatePen(gdi::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNSHADOW));
  gdi::HPEN white = gdi::CreatePen(gdi::PS_SOLID, 1, win::RGB(255, 255, 255));
  gdi::HGDIOBJ old = gdi::SelectObject(dc, shadow);
  for (int i = 0; i < 2 * b; ++i) {
    gdi::SelectObject(dc, shadow);
    gdi::MoveToEx(dc, p.left + i, p.bottom - i - 1, nullptr);
    gdi::LineTo(dc, p.left + i, p.top + i);
    gdi::LineTo(dc, p.right - i - 1, p.top + i);
    gdi::SelectObject(dc, white);
    gdi::MoveToEx(dc, p.left + i, p.bottom - i - 1, nullptr);
    gdi::LineTo(dc, p.right - i - 1, p.bottom - i - 1);
    gdi::LineTo(dc, p.right - i - 1, p.top + i);
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(shadow);
  gdi::DeleteObject(white);
  win::EndPaint(pane, &ps);
}

win::LRESULT ShadowFrameWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_SETTEXT: {
      win::LRESULT result = win::DefWindowProc(hwnd, message, wParam, lParam);
      win::InvalidateRect(hwnd, nullptr, win::TRUE);
      win::UpdateWindow(hwnd);
      return result;
    }
    case win::WM_PAINT:
      PaintPane(hwnd);
      return 0;
    case win::WM_ERASEBKGND:
      return 1;
    default:
      return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// The bar paints its face with the separator line along its top edge.
win::LRESULT StatusBarWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message != win::WM_PAINT) return win::DefWindowProc(hwnd, message, wParam, lParam);
  win::PAINTSTRUCT ps{};
  win::HDC dc = win::BeginPaint(hwnd, &ps);
  win::RECT r{};
  win::GetClientRect(hwnd, &r);
  gdi::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_BTNFACE));
  r.bottom = r.top + win::GetSystemMetrics(win::SM_CYBORDER);
  gdi::FillRect(dc, &r, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  win::EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

win::LRESULT FrameStatusSubclassProc(win::HWND frame, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const win::WNDPROC own = state.frameProc;
  if (message == win::WM_DESTROY && own != nullptr) {
    win::SetWindowLongPtr(frame, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(own));
    state.frameProc = nullptr;
  }
  const win::LRESULT result = own != nullptr ? win::CallWindowProc(own, frame, message, wParam, lParam)
                                             : win::DefWindowProc(frame, message, wParam, lParam);
  if (message == win::WM_SIZE) LayoutStatusBar(frame, state.client, true);
  return result;
}

bool RegisterFrameHelperClasses() {
  win::HBRUSH face = win::GetSysColorBrush(win::COLOR_BTNFACE);
  win::WNDCLASS pane{0, ShadowFrameWindowProc, 0, 0, nullptr, nullptr, nullptr, face, nullptr, kStatusPaneClass};
  win::WNDCLASS bar{win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS, StatusBarWindowProc, 0, 0, nullptr, nullptr,
                    nullptr, face, nullptr, kStatusBarClass};
  return win::RegisterClass(&pane) != 0 && win::RegisterClass(&bar) != 0;
}

void UnregisterFrameHelperClasses() {
  win::UnregisterClass(kStatusPaneClass, nullptr);
  win::UnregisterClass(kStatusBarClass, nullptr);
}

void LayoutStatusBar(win::HWND frame, win::HWND client, bool moveClient) {
  if (state.bar == nullptr) return;
  win::RECT r{};
  win::GetClientRect(frame, &r);
  const int b = win::GetSystemMetrics(win::SM_CYBORDER);
  const int h = LineHeight();
  const int top = r.bottom - 8 * b - h;
  if (moveClient && client != nullptr) win::MoveWindow(client, r.left, r.top, r.right, top, win::TRUE);
  win::MoveWindow(state.bar, r.left, top, r.right, b + 2 * (h + 4 * b), win::TRUE);
  const int x1 = r.left + 8 * b;
  const int w1 = r.right * 3 / 4;
  const int x2 = x1 + w1 + 4 * b;
  win::MoveWindow(state.panes[0], x1, 2 * b, w1, h + 4 * b, win::TRUE);
  win::MoveWindow(state.panes[1], x2, 2 * b, r.right - 4 * b - x2, h + 4 * b, win::TRUE);
}

win::HWND CreateStatusBar(win::HWND frame, win::HWND client) {
  state = StatusBarState{};
  state.bar = win::CreateWindow(kStatusBarClass, "", win::WS_CHILD | win::WS_CLIPCHILDREN, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  if (state.bar == nullptr) return nullptr;
  for (win::HWND& pane : state.panes) {
    pane = win::CreateWindow(kStatusPaneClass, "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, state.bar, nullptr,
                             nullptr, nullptr);
  }
  state.client = client;
  state.frameProc = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(frame, win::GWL_WNDPROC));
  win::SetWindowLongPtr(frame, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(FrameStatusSubclassProc));
  LayoutStatusBar(frame, client, false);
  win::ShowWindow(state.bar, win::SW_SHOW);
  return state.bar;
}

void SetStatusText(int pane, const char* text, bool remember) {
  if (pane < 0 || pane >= kPaneCount) return;
  if (text == nullptr) {
    text = state.remembered[pane].c_str();
  } else if (remember) {
    state.remembered[pane] = text;
  }
  if (state.panes[pane] != nullptr) win::SetWindowText(state.panes[pane], text);
}

std::string StatusPaneText(int pane) {
  char text[kPaneTextLimit + 1] = {};
  if (pane >= 0 && pane < kPaneCount && state.panes[pane] != nullptr) {
    win::GetWindowText(state.panes[pane], text, sizeof text);
  }
  return text;
}

void ForgetStatusBar() { state = StatusBarState{}; }
