// The About window (window kind 243): the program's picture, its name and
// version lines, the date of the payroll tax tables when payroll is
// available, and the acknowledgement lines. The frame's About command queues
// its opening; its controller is made by the class factory, and its OK
// button (16385), Return or Escape close it.
//
// Fields: 100 the picture, 201 to 203 the name and version lines, 205 the
// tax tables' date, 300 to 309 the acknowledgement lines.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kAboutWindowKind = 243;
constexpr std::int32_t kAboutCloseButton = 16385;
constexpr std::int16_t kAboutTextList = 16900;
constexpr std::int16_t kAboutCreditList = 16901;
constexpr std::int16_t kAboutVersionList = 20093;
constexpr std::int32_t kAboutCreditCount = 10;

class AboutWindowController : public WindowController {
 public:
  AboutWindowController();

  // The text of a field (empty for a field the window does not fill).
  sys::CString AboutFieldText(std::int32_t fieldId) const;
  std::int32_t LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Entry i (0 to 9) of the acknowledgement list: an item of string list
  // 16901, 0 for an empty line.
  std::int32_t GetCreditLine(std::int32_t i) const;

 private:
  std::int32_t credits_[kAboutCreditCount] = {};
};

void RegisterAboutWindowClass();
// Queues the About window's opening.
void OpenAboutWindow();
// Closes the About window when it is open.
void CloseAboutWindow();
// The open About window, null when none.
win::HWND AboutWindowHandle();
