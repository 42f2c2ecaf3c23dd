// The script that drives the program (program_script.h).
#include "program_script.h"

#include <gtest/gtest.h>

#include "core/alerts.h"
#include "picture_folder.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "objects/list_window_controller.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "shell/welcome_window.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/sysmetrics.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace program_script {
namespace {

using Clock = std::chrono::steady_clock;
Script* running = nullptr;
// A tick of the virtual clock: short, so that the clocks measure the
// program rather than the script.
constexpr win::UINT kTickMs = 1;
constexpr win::UINT kCloseWindowCommand = 20204;

}  // namespace

void Script::Do(const std::string& what, Action action) {
  entries_.push_back(Entry{what, [action] {
                             action();
                             return true;
                           },
                           1});
}

void Script::WaitUntil(const std::string& what, Condition done, int maxTicks) {
  entries_.push_back(Entry{"wait: " + what, std::move(done), maxTicks});
}

void Script::StartClock(const std::string& name) {
  entries_.push_back(Entry{"", [this, name] {
                             started_[name] = Clock::now();
                             return true;
                           },
                           1});
}

void Script::StopClock(const std::string& name) { StopClock(name, name); }

void Script::StopClock(const std::string& from, const std::string& name) {
  entries_.push_back(Entry{"", [this, from, name] {
                             const double ms =
                                 std::chrono::duration<double, std::milli>(Clock::now() - started_[from]).count();
                             timings_.emplace_back(name, ms);
                             return true;
                           },
                           1});
}

void Script::ExpectAlert(std::int16_t alertId, std::int16_t answer) { expectedAlerts_.emplace_back(alertId, answer); }

void Script::AnswerWhenever(std::int16_t alertId, std::int16_t answer) { standingAnswers_[alertId] = answer; }

std::int16_t Script::Answer(std::int16_t alertId) {
  Script& s = *running;
  s.alertTexts_.emplace_back(GetParamText(0).c_str());
  if (!s.expectedAlerts_.empty() && s.expectedAlerts_.front().first == alertId) {
    const std::int16_t answer = s.expectedAlerts_.front().second;
    s.expectedAlerts_.pop_front();
    return answer;
  }
  const auto standing = s.standingAnswers_.find(alertId);
  if (standing != s.standingAnswers_.end()) return standing->second;
  ADD_FAILURE() << "unexpected alert " << alertId << " \"" << GetParamText(0).c_str() << "\" after:\n" << s.done_;
  return 1;
}

// Runs the entries that are due: one action or met wait a tick, with the
// clock marks around it; an unmet wait holds the script until a later tick.
void Script::Tick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  Script& s = *running;
  bool acted = false;
  while (!s.entries_.empty()) {
    Entry& entry = s.entries_.front();
    const bool mark = entry.what.empty();
    if (acted && !mark) return;
    if (!entry.step()) {
      if (++s.ticks_ < entry.maxTicks) return;
      ADD_FAILURE() << "never happened: " << entry.what << "\nafter:\n" << s.done_;
      s.entries_.clear();
      break;
    }
    if (!mark) s.done_ += "  " + entry.what + "\n";
    s.entries_.pop_front();
    s.ticks_ = 0;
    acted = acted || !mark;
  }
  win::KillTimer(nullptr, id);
  s.finished_ = true;
  // A script that failed ends the program rather than leaving it waiting.
  if (::testing::Test::HasFailure()) QuitFlag = 1;
}

void Script::Start() { win::SetTimer(nullptr, 0, kTickMs, Tick); }

int Script::Run(const std::string& argumentText) {
  running = this;
  finished_ = false;
  ticks_ = 0;
  SetAlertResponder(Answer);
  SetStartupHook(Start);
  started_[kSinceStart] = Clock::now();
  const int code = WinMain(argumentText, 1);
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  running = nullptr;
  EXPECT_TRUE(finished_) << "the program ended before its script; done:\n" << done_;
  for (const auto& [alertId, answer] : expectedAlerts_) ADD_FAILURE() << "alert " << alertId << " never came";
  expectedAlerts_.clear();
  return code;
}

void Type(Script& s, const std::string& text) {
  s.Do("type \"" + text + "\"", [text] { win::headless::TypeText(text); });
}

void Type(Script& s, std::function<std::string()> text) {
  s.Do("type a noted text", [text] { win::headless::TypeText(text()); });
}

void Press(Script& s, win::UINT vk) {
  s.Do("key " + std::to_string(vk), [vk] { win::headless::PressKey(vk); });
}

void PressWith(Script& s, win::UINT modifier, win::UINT vk) {
  s.Do("key " + std::to_string(modifier) + "+" + std::to_string(vk), [modifier, vk] {
    win::headless::InjectKey(modifier, true);
    win::headless::PressKey(vk);
    win::headless::InjectKey(modifier, false);
  });
}

void Tab(Script& s) { Press(s, win::VK_TAB); }

void SelectFieldText(Script& s) {
  s.Do("select the field's text", [] {
    win::headless::PressKey(win::VK_HOME);
    win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(win::VK_END);
    win::headless::InjectKey(win::VK_SHIFT, false);
  });
}

void TypeOver(Script& s, const std::string& text) {
  SelectFieldText(s);
  Type(s, text);
  Tab(s);
}

void TypeIntoField(Script& s, std::int32_t kind, std::int32_t field, const std::string& text) {
  ClickField(s, kind, [field] { return field; }, 1);
  TypeOver(s, text);
}

void ClickItem(Script& s, std::function<win::HWND()> window, int itemId) {
  s.Do("click item " + std::to_string(itemId), [window, itemId] {
    win::HWND parent = window();
    win::HWND item = parent != nullptr ? win::GetDlgItem(parent, itemId) : nullptr;
    if (item == nullptr || !win::IsWindowVisible(item)) {
      ADD_FAILURE() << "no item " << itemId << " to click";
      return;
    }
    const win::RECT r = ScreenRect(item);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
}

void ClickListRow(Script& s, std::int32_t kind, std::function<int()> visibleRow, std::int32_t column, int clicks) {
  s.Do("click a list row", [kind, visibleRow, column, clicks] {
    const std::int32_t slot = FindWindowSlot(kind);
    const int row = visibleRow();
    if (slot < 0 || row < 0) {
      ADD_FAILURE() << "no row to click";
      return;
    }
    win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, slot) + column, slot);
    ClientRectToScreen(AppWindows[slot].hwnd, &cell);
    const win::POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    for (int n = 0; n < clicks; ++n) win::headless::Click(at);
  });
}

void ClickField(Script& s, std::int32_t kind, std::function<std::int32_t()> fieldId, int clicks) {
  s.Do("click a field", [kind, fieldId, clicks] {
    const std::int32_t slot = FindWindowSlot(kind);
    const std::int32_t id = fieldId();
    if (slot < 0 || id <= 0) {
      ADD_FAILURE() << "no field to click";
      return;
    }
    win::RECT field = GetFieldRectById(id, slot);
    ClientRectToScreen(AppWindows[slot].hwnd, &field);
    const win::POINT at{(field.left + field.right) / 2, (field.top + field.bottom) / 2};
    for (int n = 0; n < clicks; ++n) win::headless::Click(at);
  });
}

void ChoosePopupEntry(Script& s, std::int32_t kind, std::int32_t fieldId, int entry) {
  s.Do("press on a pop-up field", [kind, fieldId] {
    const std::int32_t slot = FindWindowSlot(kind);
    if (slot < 0) {
      ADD_FAILURE() << "no window of kind " << kind;
      return;
    }
    win::RECT field = GetFieldRectById(fieldId, slot);
    ClientRectToScreen(AppWindows[slot].hwnd, &field);
    win::headless::InjectMouseMove(win::POINT{(field.left + field.right) / 2, (field.top + field.bottom) / 2});
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  });
  Press(s, win::VK_HOME);  // the list opens on the entry shown
  for (int i = 1; i < entry; ++i) Press(s, win::VK_DOWN);
  Press(s, win::VK_RETURN);
  s.Do("release the button", [] { win::headless::InjectMouseButton(win::VK_LBUTTON, false); });
}

void DragCaption(Script& s, std::function<win::HWND()> window, int dx, int dy) {
  s.Do("drag by the caption", [window, dx, dy] {
    win::HWND hwnd = window();
    if (hwnd == nullptr) {
      ADD_FAILURE() << "no window to drag";
      return;
    }
    const win::RECT r = ScreenRect(hwnd);
    // A point of the caption clear of its icon and buttons.
    const win::POINT from{(r.left + r.right) / 2, r.top + win::GetSystemMetrics(win::SM_CYFRAME) +
                                                       win::GetSystemMetrics(win::SM_CYCAPTION) / 2};
    win::headless::InjectMouseMove(from);
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    win::headless::InjectMouseMove(win::POINT{from.x + dx / 2, from.y + dy / 2});
    win::headless::InjectMouseMove(win::POINT{from.x + dx, from.y + dy});
    win::headless::InjectMouseButton(win::VK_LBUTTON, false);
  });
}

void Maximise(Script& s, std::function<win::HWND()> window) {
  s.Do("maximise the window", [window] {
    win::HWND hwnd = window();
    if (hwnd == nullptr) {
      ADD_FAILURE() << "no window to maximise";
      return;
    }
    if (win::IsZoomed(hwnd)) return;
    // The caption's boxes, from its right end: close, then maximise.
    const win::RECT r = ScreenRect(hwnd);
    const int box = win::GetSystemMetrics(win::SM_CYCAPTION) - 4;
    const int maximiseRight = r.right - win::GetSystemMetrics(win::SM_CXFRAME) - 2 - box - 2;
    const int top = r.top + win::GetSystemMetrics(win::SM_CYFRAME) + 2;
    win::headless::Click(win::POINT{maximiseRight - box / 2, top + box / 2});
  });
}

namespace {

// The pop-up of the menu bar that holds the command, null when none.
win::HMENU PopupHolding(win::HMENU bar, win::UINT command) {
  for (int i = 0; i < win::GetMenuItemCount(bar); ++i) {
    win::HMENU popup = win::GetSubMenu(bar, i);
    if (popup != nullptr && win::GetMenuState(popup, command, win::MF_BYCOMMAND) != static_cast<win::UINT>(-1)) {
      return popup;
    }
  }
  return nullptr;
}

}  // namespace

void ChooseMenuCommand(Script& s, win::UINT command) {
  s.Do("menu command " + std::to_string(command), [command] {
    // The menu drops down first, as it does for a person.
    if (win::HMENU popup = PopupHolding(win::GetMenu(FrameWindow), command)) {
      win::SendMessage(FrameWindow, win::WM_INITMENUPOPUP, reinterpret_cast<win::WPARAM>(popup), 0);
    }
    const win::UINT state = win::GetMenuState(win::GetMenu(FrameWindow), command, win::MF_BYCOMMAND);
    if (state == static_cast<win::UINT>(-1) || (state & (win::MF_GRAYED | win::MF_DISABLED)) != 0) {
      ADD_FAILURE() << "the menu does not offer command " << command;
      return;
    }
    win::PostMessage(FrameWindow, win::WM_COMMAND, command, 0);
  });
}

void CloseFrontWindow(Script& s, std::int32_t kind) {
  ChooseMenuCommand(s, kCloseWindowCommand);
  WaitForKindClosed(s, kind);
}

void OpenTimed(Script& s, win::UINT command, std::int32_t kind, const std::string& step) {
  s.StartClock(step);
  ChooseMenuCommand(s, command);
  WaitForFrontKind(s, kind);
  s.StopClock(step);
}

void Picture(Script& s, const std::string& name) {
  s.Do("picture " + name, [name] {
    win::HWND active = win::GetActiveWindow();
    EXPECT_TRUE(win::headless::SaveWindowPNG(active != nullptr ? active : FrameWindow, PictureFile(name).c_str()))
        << name;
  });
}

void ChooseTheSampleCompany(Script& s) {
  WaitForWindow(s, "the welcome window", [] { return WindowOfKind(kWelcomeWindowKind); });
  ClickField(s, kWelcomeWindowKind, [] { return kWelcomeSampleField; }, 1);
}

void StartOnTheSampleCompany() {
  ClearAppEventQueues();  // the welcome window's opening, which the button replaces
  RunWelcomeButton(kWelcomeSampleButton);
}

win::HWND WindowOfKind(std::int32_t kind) {
  const std::int32_t slot = FindWindowSlot(kind);
  return slot >= 0 ? AppWindows[slot].hwnd : nullptr;
}

void WaitForFrontKind(Script& s, std::int32_t kind) {
  s.WaitUntil("front window of kind " + std::to_string(kind), [kind] {
    win::HWND hwnd = WindowOfKind(kind);
    return hwnd != nullptr && FrontWindow() == hwnd && win::IsWindowVisible(hwnd);
  });
}

void WaitForWindow(Script& s, const std::string& what, std::function<win::HWND()> window) {
  s.WaitUntil(what, [window] {
    win::HWND hwnd = window();
    return hwnd != nullptr && win::IsWindowVisible(hwnd);
  });
}

void WaitForKindClosed(Script& s, std::int32_t kind) {
  s.WaitUntil("kind " + std::to_string(kind) + " closed", [kind] { return FindWindowSlot(kind) < 0; });
}

std::vector<std::string> ListRowTexts(std::int32_t kind, std::int32_t visibleRow) {
  const std::int32_t slot = FindWindowSlot(kind);
  auto* list = dynamic_cast<ListWindowController*>(GetKindController(kind));
  if (slot < 0 || list == nullptr || list->RecordIdAtVisibleRow(visibleRow) == 0) return {};
  const std::int32_t first = GridRowFirstCellId(visibleRow, slot);
  std::vector<std::string> texts;
  for (std::int32_t column = 0; column <= list->LastColumn(); ++column) {
    texts.emplace_back(list->FieldText(first + column).c_str());
  }
  return texts;
}

std::vector<std::vector<std::string>> ListRows(std::int32_t kind) {
  auto* list = dynamic_cast<ListWindowController*>(GetKindController(kind));
  // The list's procedures read the current window's grid: the list's own
  // while it is read.
  const std::int32_t current = CurrentWindow;
  if (FindWindowSlot(kind) >= 0) CurrentWindow = FindWindowSlot(kind);
  std::vector<std::vector<std::string>> rows;
  for (std::int32_t v = 0; list != nullptr && v < list->VisibleRows(); ++v) {
    std::vector<std::string> row = ListRowTexts(kind, v);
    if (row.empty()) break;
    rows.push_back(std::move(row));
  }
  CurrentWindow = current;
  return rows;
}

win::RECT ScreenRect(win::HWND window) {
  win::RECT r{};
  win::GetWindowRect(window, &r);
  return r;
}

std::string ItemText(win::HWND window, int itemId) {
  char text[256] = {};
  win::GetWindowText(win::GetDlgItem(window, itemId), text, sizeof text);
  return text;
}

win::HWND ActiveDialog() {
  win::HWND active = win::GetActiveWindow();
  return active != nullptr && active != FrameWindow && win::GetParent(active) != MdiClientWindow ? active : nullptr;
}

std::string ActiveDialogTitle() {
  win::HWND dialog = ActiveDialog();
  char title[256] = {};
  if (dialog != nullptr) win::GetWindowText(dialog, title, sizeof title);
  return title;
}

}  // namespace program_script
