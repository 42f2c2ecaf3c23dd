// The progress display; see progress_window.h.
#include "windows/progress_window.h"

#include <algorithm>
#include <cstring>

#include "core/drawing_port.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/focus.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/dialog_manager.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

ProgressWindow* CurrentProgress = nullptr;

namespace {

constexpr int kTextMax = 255;
constexpr win::RECT kHeadingArea{5, 8, 398, 24};
constexpr win::RECT kMessageArea{36, 48, 361, 66};
constexpr win::RECT kBarArea{36, 72, 361, 90};

win::RECT Scaled(win::RECT r) {
  ScaleRect(&r);
  return r;
}

sys::CString Cut(const char* text) {
  if (text == nullptr) return sys::CString();
  return sys::CString(text, static_cast<int>(strnlen(text, kTextMax)));
}

// Whether Cut(text) would give the text already shown, without making it:
// the bar moves after every record of a long walk.
bool IsShownAlready(const char* text, const sys::CString& shown) {
  const std::size_t length = text == nullptr ? 0 : strnlen(text, kTextMax);
  return length == static_cast<std::size_t>(shown.GetLength()) && std::memcmp(text, shown, length) == 0;
}

// Runs the drawing with the display's device context in the display's
// colours.
template <typename Draw>
void WithDisplayDC(const ProgressWindow& p, Draw draw) {
  if (p.window == nullptr) return;
  gdi::HDC dc = win::GetDC(p.window);
  gdi::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
  gdi::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
  draw(dc);
  win::ReleaseDC(p.window, dc);
}

void EraseArea(gdi::HDC dc, win::RECT r) { gdi::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_BTNFACE)); }

}  // namespace

win::RECT ProgressWindow::BarInside() const {
  win::RECT r = Scaled(kBarArea);
  return win::RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void ProgressWindow::DrawHeading() {
  WithDisplayDC(*this, [this](gdi::HDC dc) {
    win::RECT r = Scaled(kHeadingArea);
    gdi::DrawText(dc, heading, -1, &r, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  });
}

void ProgressWindow::DrawMessage() {
  WithDisplayDC(*this, [this](gdi::HDC dc) {
    win::RECT r = Scaled(kMessageArea);
    EraseArea(dc, r);
    gdi::DrawText(dc, message, -1, &r, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  });
}

void ProgressWindow::DrawBarFrame() {
  WithDisplayDC(*this, [](gdi::HDC dc) {
    win::RECT r = Scaled(kBarArea);
    gdi::FillRect(dc, &r, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    gdi::FrameRect(dc, &r, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  });
}

void ProgressWindow::FillBar(std::int32_t to) {
  WithDisplayDC(*this, [this, to](gdi::HDC dc) {
    win::RECT r = BarInside();
    r.right = to;
    gdi::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_HIGHLIGHT));
  });
}

void ProgressWindow::Close() {
  if (owned && window != nullptr) {
    CurrentWindow = savedCurrentWindow;
    win::HWND parent = win::GetParent(window);
    if (parent != nullptr) {
      win::EnableWindow(parent, 1);
      win::SetFocus(parent);
    }
    win::DestroyWindow(window);
    DisposePortRecord(window);
    if (IsOpenWindowIndex(savedCurrentWindow) && MdiClientWindow != nullptr) {
      win::SendMessage(MdiClientWindow, win::WM_MDIACTIVATE,
                       reinterpret_cast<win::WPARAM>(AppWindows[savedCurrentWindow].hwnd), 0);
    }
  }
  window = nullptr;
}

std::int32_t OpenProgressWindow(win::HWND window) {
  CloseProgressWindow();
  auto* progress = new ProgressWindow;
  CurrentProgress = progress;
  if (window != nullptr) {
    progress->window = window;
  } else {
    PortKey savedPort = nullptr;
    GetPort(&savedPort);
    progress->savedCurrentWindow = CurrentWindow;
    progress->window = GetNewWindow(kProgressWindowResource);
    progress->owned = true;
    CurrentWindow = progress->savedCurrentWindow;
    if (progress->window != nullptr) win::ShowWindow(progress->window, win::SW_SHOWNORMAL);
    SetPort(savedPort);
  }
  if (progress->window == nullptr) {
    CloseProgressWindow();
    return 0;
  }
  return 1;
}

std::int32_t CloseProgressWindow() {
  if (CurrentProgress == nullptr) return 0;
  ProgressWindow* progress = CurrentProgress;
  CurrentProgress = nullptr;
  progress->Close();
  delete progress;
  return 1;
}

bool IsProgressWindow(win::HWND w) { return CurrentProgress != nullptr && w != nullptr && CurrentProgress->window == w; }

void SetProgressTitle(const char* heading, std::int16_t stopVariant, bool noStop, const char* windowTitle) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  p->heading = Cut(heading);
  p->message.Empty();
  if (p->window == nullptr) return;
  WithDisplayDC(*p, [p](gdi::HDC dc) {
    win::RECT client{};
    win::GetClientRect(p->window, &client);
    EraseArea(dc, client);
  });
  if (!noStop) {
    p->stopButton = GetNewControl(stopVariant == 1 ? kProgressStopControlVariant : kProgressStopControl, p->window);
    win::SetFocus(p->stopButton);
    win::UpdateWindow(p->stopButton);
  }
  p->DrawHeading();
  if (windowTitle != nullptr && *windowTitle != 0) win::SetWindowText(p->window, windowTitle);
}

void SetProgressHeading(const char* heading) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  p->heading = Cut(heading);
  WithDisplayDC(*p, [p](gdi::HDC dc) {
    win::RECT client{};
    win::GetClientRect(p->window, &client);
    EraseArea(dc, client);
  });
  if (p->stopButton != nullptr) win::UpdateWindow(p->stopButton);
  p->DrawHeading();
}

std::int32_t SetProgressMessage(const char* message, bool withBar) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return 0;
  p->message = Cut(message);
  p->DrawMessage();
  if (withBar) {
    p->DrawBarFrame();
    p->barEnd = 0;
  }
  return 1;
}

void SaveProgressMessage(char* text, int maxLength) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr || text == nullptr || maxLength <= 0 || text[0] != 0) return;
  std::strncpy(text, p->message, static_cast<std::size_t>(maxLength - 1));
  text[maxLength - 1] = 0;
}

void UpdateProgress(std::int32_t done, std::int32_t total, const char* heading, const char* message) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  if (!IsShownAlready(heading, p->heading)) {
    p->heading = Cut(heading);
    WithDisplayDC(*p, [](gdi::HDC dc) { EraseArea(dc, Scaled(kHeadingArea)); });
    p->DrawHeading();
  }
  if (!IsShownAlready(message, p->message)) {
    p->message = Cut(message);
    p->DrawMessage();
  }
  SetProgressPosition(done, total);
}

namespace {

bool IsDisplayMouseMessage(const win::MSG& msg) {
  return msg.message == win::WM_LBUTTONDOWN || msg.message == win::WM_MOUSEMOVE || msg.message == win::WM_LBUTTONUP;
}

void PumpDisplayMouse(const ProgressWindow& p) {
  win::MSG msg{};
  for (;;) {
    bool found = false;
    for (win::HWND target : {p.window, p.stopButton}) {
      if (target == nullptr) continue;
      for (win::UINT message : {win::WM_LBUTTONDOWN, win::WM_MOUSEMOVE, win::WM_LBUTTONUP}) {
        if (win::PeekMessage(&msg, target, message, message, win::PM_REMOVE) && IsDisplayMouseMessage(msg)) {
          win::TranslateMessage(&msg);
          win::DispatchMessage(&msg);
          found = true;
        }
      }
    }
    if (!found) return;
  }
}

}  // namespace

void SetProgressPosition(std::int32_t done, std::int32_t total) {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  win::DWORD now = win::GetTickCount();
  if (now > p->nextPumpTime) {
    p->nextPumpTime = now + kProgressPumpInterval;
    PumpWindowMessagesWhileBusy();
    if (p->stopButton != nullptr) PumpDisplayMouse(*p);
    p = CurrentProgress;
    if (p == nullptr) return;
  }
  if (total == 0 || done < 0 || done > total) return;
  win::RECT inside = p->BarInside();
  std::int32_t x = inside.left + static_cast<std::int32_t>(static_cast<std::int64_t>(done) * (inside.right - inside.left) / total);
  if (x > inside.right) x = inside.right;
  if (x == p->barEnd || x <= inside.left) return;
  std::int32_t savedWindow = CurrentWindow;
  std::int32_t index = FindWindowByHwnd(p->window);
  if (index != -1) CurrentWindow = index;
  p->FillBar(x);
  p->barEnd = x;
  CurrentWindow = savedWindow;
}

void MoveProgressWhileWaiting() {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  const win::RECT inside = p->BarInside();
  if (p->barEnd >= inside.right) {
    p->DrawBarFrame();
    p->barEnd = 0;
  }
  const std::int32_t from = std::max(p->barEnd, static_cast<std::int32_t>(inside.left));
  const std::int32_t to = from + (inside.right - from + kWaitingBarShare - 1) / kWaitingBarShare;
  if (to > from) {
    std::int32_t savedWindow = CurrentWindow;
    std::int32_t index = FindWindowByHwnd(p->window);
    if (index != -1) CurrentWindow = index;
    p->FillBar(to);
    p->barEnd = to;
    CurrentWindow = savedWindow;
  }
  // Looking for the progress window's own paint shows what was drawn and
  // leaves every other message, input among it, waiting.
  win::MSG msg{};
  while (win::PeekMessage(&msg, p->window, win::WM_PAINT, win::WM_PAINT, win::PM_REMOVE)) {
    win::DispatchMessage(&msg);
  }
}

void DrawProgressWindow() {
  ProgressWindow* p = CurrentProgress;
  if (p == nullptr) return;
  p->DrawHeading();
  p->DrawMessage();
  p->DrawBarFrame();
  if (p->barEnd > p->BarInside().left) p->FillBar(p->barEnd);
}
