// Tooltips (see tooltips.h).
#include "windows/tooltips.h"

#include <cstring>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "win/commctrl.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/rects.h"

namespace {

bool commonControlsDone = false;
bool commonControlsResult = false;

bool InitCommonControlsOnce() {
  if (!commonControlsDone) {
    win::INITCOMMONCONTROLSEX init{sizeof(win::INITCOMMONCONTROLSEX), win::ICC_WIN95_CLASSES};
    commonControlsResult = win::InitCommonControlsEx(&init) != 0;
    commonControlsDone = true;
  }
  return commonControlsResult;
}

}  // namespace

bool CommonControlsInitialised() { return commonControlsDone; }

ToolTip::~ToolTip() { Destroy(); }

bool ToolTip::Create(win::HWND owner) {
  InitCommonControlsOnce();
  control_ = win::CreateWindowEx(win::WS_EX_TOPMOST, win::TOOLTIPS_CLASS, nullptr,
                                 win::WS_POPUP | win::TTS_NOPREFIX | win::TTS_ALWAYSTIP, win::CW_USEDEFAULT,
                                 win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, owner, nullptr, nullptr,
                                 nullptr);
  if (control_ == nullptr) return false;
  SetTopmost(false);
  return true;
}

void ToolTip::SetTopmost(bool topmost) {
  if (control_ == nullptr) return;
  win::SetWindowPos(control_, topmost ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

bool ToolTip::LoadList(std::int32_t id) {
  ReleaseList();
  listId_ = id;
  list_ = GetResource(MakeResType("LngU"), id);
  return list_ != nullptr;
}

void ToolTip::ReleaseList() {
  if (list_ != nullptr) ReleaseResource(list_);
  list_ = nullptr;
  listId_ = 0;
}

std::int32_t ToolTip::Count() const {
  if (list_ == nullptr) return 0;
  std::int32_t count = 0;
  std::memcpy(&count, list_, 4);
  std::int32_t room = (GetHandleSize(list_) - 4) / 4;
  return count < 0 ? 0 : count > room ? room : count;
}

std::int32_t ToolTip::Value(std::int32_t i) const {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(list_) + 4 * i, 4);
  return value;
}

win::HWND ToolTip::ListedControl(win::HWND window, std::int32_t value) const {
  if (value < kToolTipControlBase) return nullptr;
  return win::GetDlgItem(window, value - kToolTipControlBase);
}

void ToolTip::AddTools(win::HWND window) {
  if (control_ == nullptr) return;
  for (std::int32_t i = 1; i <= Count(); ++i) {
    win::HWND tool = ListedControl(window, Value(i));
    if (tool == nullptr) continue;
    win::TOOLINFO info{};
    info.cbSize = 44;
    info.uFlags = win::TTF_IDISHWND | win::TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = reinterpret_cast<win::UINT_PTR>(tool);
    win::GetClientRect(tool, &info.rect);
    info.lpszText = win::LPSTR_TEXTCALLBACK;
    win::SendMessage(control_, win::TTM_ADDTOOL, 0, reinterpret_cast<win::LPARAM>(&info));
  }
}

sys::CString ToolTip::GetText(win::HWND window) const {
  if (list_ == nullptr) return sys::CString();
  win::POINT mouse;
  win::GetCursorPos(&mouse);
  win::ScreenToClient(window, &mouse);
  win::RECT client;
  win::GetClientRect(window, &client);
  if (!win::PtInRect(&client, mouse)) return sys::CString();
  for (std::int32_t i = 1; i <= Count(); ++i) {
    win::HWND tool = ListedControl(window, Value(i));
    if (tool == nullptr || !win::IsWindowVisible(tool)) continue;
    win::RECT r;
    win::GetWindowRect(tool, &r);
    win::MapWindowPoints(nullptr, win::GetParent(tool), reinterpret_cast<win::POINT*>(&r), 2);
    if (win::PtInRect(&r, mouse)) return GetIndString(listId_, i);
  }
  return sys::CString();
}

void ToolTip::Destroy() {
  ReleaseList();
  if (control_ != nullptr) win::SendMessage(control_, win::WM_CLOSE, 0, 0);
  control_ = nullptr;
}
