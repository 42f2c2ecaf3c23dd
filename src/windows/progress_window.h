// The progress display of long operations: a heading, a message line, a bar
// and, optionally, a Stop button. It is a small window of its own (window
// resource 9400) or an area of a window the caller already has. At most one
// is open; every entry point but OpenProgressWindow does nothing while none
// is. Stop sets the program-wide failure flag (through the window procedure
// that asks IsProgressWindow), which the operation tests between its steps.
//
// SetProgressPosition is also where the program stays responsive: at most
// every 500 ms it pumps the engine's notification messages and the
// display's own mouse messages, so a click on Stop is seen.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int32_t kProgressWindowResource = 9400;
constexpr std::int32_t kProgressStopControl = 9400;
constexpr std::int32_t kProgressStopControlVariant = 9401;
constexpr win::DWORD kProgressPumpInterval = 500;
// The share of the bar left that each wait step fills: a sixty-fourth, so
// the bar still moves after half a minute.
constexpr std::int32_t kWaitingBarShare = 64;

class ProgressWindow {
 public:
  win::HWND window = nullptr;
  bool owned = false;
  std::int32_t savedCurrentWindow = -1;
  sys::CString heading;
  sys::CString message;
  win::HWND stopButton = nullptr;
  std::int32_t barEnd = 0;
  win::DWORD nextPumpTime = 0;

  void Close();
  void DrawHeading();
  void DrawMessage();
  void DrawBarFrame();
  void FillBar(std::int32_t to);
  win::RECT BarInside() const;
};

extern ProgressWindow* CurrentProgress;

std::int32_t OpenProgressWindow(win::HWND window);
std::int32_t CloseProgressWindow();
bool IsProgressWindow(win::HWND w);
void SetProgressTitle(const char* heading, std::int16_t stopVariant, bool noStop, const char* windowTitle);
void SetProgressHeading(const char* heading);
std::int32_t SetProgressMessage(const char* message, bool withBar);
void SaveProgressMessage(char* text, int maxLength);
void UpdateProgress(std::int32_t done, std::int32_t total, const char* heading, const char* message);
void SetProgressPosition(std::int32_t done, std::int32_t total);
void DrawProgressWindow();
// For a step that tells nothing of its progress (a commit running on a
// worker thread), called every tenth of a second: the bar moves on by a
// share of what is left of it (a full bar starts again from its left
// end), and the window is shown, while every
// other message (input, Stop among it) waits for the step to end.
void MoveProgressWhileWaiting();
