// Drives the whole program as a person would, for end-to-end tests: a
// script of small actions run one per tick of a timer inside the program's
// own main loop (WinMain, headless), each action giving only input (keys,
// typed text, clicks, drags, menu commands) or looking at what the windows
// show. A wait is tried again at each tick until it holds, and fails the
// test when it never does. Every alert is answered by the script: one it
// was not told to expect fails the test. Named clocks time the steps from
// the input that starts them to the tick at which their window is shown,
// drawn and idle, as a person would feel them.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/window.h"

namespace program_script {

class Script {
 public:
  using Action = std::function<void()>;
  using Condition = std::function<bool()>;

  // An action done once, at its own tick.
  void Do(const std::string& what, Action action);
  // Waits until the condition holds; fails the test after maxTicks ticks.
  void WaitUntil(const std::string& what, Condition done, int maxTicks = 200);
  // A clock started at the next action and stopped when the wait before
  // StopClock holds.
  void StartClock(const std::string& name);
  void StopClock(const std::string& name);
  // Stops the clock `from` under another name; kSinceStart runs from the
  // call of WinMain.
  static constexpr const char* kSinceStart = "start";
  void StopClock(const std::string& from, const std::string& name);
  // The alert (by id) is the next one expected, answered with the button.
  void ExpectAlert(std::int16_t alertId, std::int16_t answer);
  // The alert (by id) may come at any time, any number of times, and is
  // answered with the button each time (the file in use by another
  // program: Retry).
  void AnswerWhenever(std::int16_t alertId, std::int16_t answer);

  // Runs the program on the argument text with the script driving it, and
  // answers WinMain's exit code. The script must end the program.
  int Run(const std::string& argumentText);

  // The named clocks' figures, in milliseconds, in the order stopped.
  const std::vector<std::pair<std::string, double>>& Timings() const { return timings_; }
  // A note of each step done, for the failure messages.
  const std::string& Done() const { return done_; }
  // The text of each alert answered so far, in order.
  const std::vector<std::string>& AlertTexts() const { return alertTexts_; }

 private:
  struct Entry {
    std::string what;
    Condition step;  // true when done
    int maxTicks;
  };
  static void Tick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD);
  static std::int16_t Answer(std::int16_t alertId);
  static void Start();

  std::deque<Entry> entries_;
  std::deque<std::pair<std::int16_t, std::int16_t>> expectedAlerts_;
  std::map<std::int16_t, std::int16_t> standingAnswers_;
  std::map<std::string, std::chrono::steady_clock::time_point> started_;
  std::vector<std::pair<std::string, double>> timings_;
  std::string done_;
  std::vector<std::string> alertTexts_;
  int ticks_ = 0;
  bool finished_ = false;
};

// Input, each as its own action.
void Type(Script& s, const std::string& text);
// Types a text known only when its turn comes (one an earlier step noted).
void Type(Script& s, std::function<std::string()> text);
void Press(Script& s, win::UINT vk);
void PressWith(Script& s, win::UINT modifier, win::UINT vk);
void Tab(Script& s);
// Selects the whole text of the field with the keyboard (Home, Shift+End).
void SelectFieldText(Script& s);
// Types over the field's text and leaves it with Tab.
void TypeOver(Script& s, const std::string& text);
// A click on the field of the front window of the kind, then the text typed
// over its own and Tab.
void TypeIntoField(Script& s, std::int32_t kind, std::int32_t field, const std::string& text);
// A click on the middle of the child control of that id in the window the
// getter answers at the tick; fails when there is none.
void ClickItem(Script& s, std::function<win::HWND()> window, int itemId);
// A click (clicks 2: a double click) on a cell of a list window's visible
// row, the row an earlier step found known only when its turn comes.
void ClickListRow(Script& s, std::int32_t kind, std::function<int()> visibleRow, std::int32_t column, int clicks);
// A click (clicks 2: a double click) on the middle of a field of the
// window of the kind, the field known only when its turn comes.
void ClickField(Script& s, std::int32_t kind, std::function<std::int32_t()> fieldId, int clicks);
// Chooses the entry (from 1) of a field's pop-up list: the button pressed
// on the field drops the list below it, Home highlights its first entry and
// Down the ones after it, Return takes the highlighted one, and the button
// comes up.
void ChoosePopupEntry(Script& s, std::int32_t kind, std::int32_t fieldId, int entry);
// Drags the window by its caption by (dx, dy).
void DragCaption(Script& s, std::function<win::HWND()> window, int dx, int dy);
// A click on the maximise box of the window's caption, unless the window
// is maximised already.
void Maximise(Script& s, std::function<win::HWND()> window);
// The menu command, chosen as the menu bar sends it; fails when the
// frame's menu does not offer it enabled.
void ChooseMenuCommand(Script& s, win::UINT command);
// File > Close Window, and the wait until the kind has no window open.
void CloseFrontWindow(Script& s, std::int32_t kind);
// The menu command that opens a window of the kind, timed from the command
// to the window in front, drawn and idle: the script's tick comes only
// once no input is waiting and nothing is left to draw.
void OpenTimed(Script& s, win::UINT command, std::int32_t kind, const std::string& step);
// Writes the active window (the frame when none) and everything in it to
// the picture folder.
void Picture(Script& s, const std::string& name);
// Waits until the front window of the program is one of that window kind.
void WaitForFrontKind(Script& s, std::int32_t kind);
// Waits until the getter answers a visible window.
void WaitForWindow(Script& s, const std::string& what, std::function<win::HWND()> window);
// Waits until the kind has no window open.
void WaitForKindClosed(Script& s, std::int32_t kind);

// A start without a company file named shows the welcome window: its
// sample button, clicked, leads to the sample company's sign-on.
void ChooseTheSampleCompany(Script& s);
// The same for a start-up hook, before the hook's own steps: the welcome
// window's sample button as the first thing the program does.
void StartOnTheSampleCompany();

// Looking at the program (inside an action or a wait).
// The window of the kind, null when none is open.
win::HWND WindowOfKind(std::int32_t kind);
// The texts a list window of the kind shows in the visible row, one per
// column; empty for a row without a record.
std::vector<std::string> ListRowTexts(std::int32_t kind, std::int32_t visibleRow);
// The visible rows of the list window, read as above, up to the first
// empty row.
std::vector<std::vector<std::string>> ListRows(std::int32_t kind);
// The window's rectangle on the screen.
win::RECT ScreenRect(win::HWND window);
// The text of a child control.
std::string ItemText(win::HWND window, int itemId);
// The active window when it is a dialog in front of the frame (neither the
// frame nor one of its document windows), null otherwise.
win::HWND ActiveDialog();
// That dialog's caption, empty when there is none.
std::string ActiveDialogTitle();

}  // namespace program_script
