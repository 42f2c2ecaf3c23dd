// The payroll start page (kind 241), shown on the way to Process Payroll
// (kind 208) or the Timesheet (kind 221) until the user ticks check box
// 101, which keeps preference 1024: OK goes on to the window asked for.
// Texts of string list 16800 (fields 102 to 109).
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPayrollStartKind = 241;
constexpr std::int32_t kPayrollStartOffBox = 101;
constexpr std::int16_t kPrefNoPayrollStart = 1024;

// The window the start page goes on to: 221 the Timesheet, else 208.
void PayrollStart_SetNextKind(std::int32_t kind);
std::int32_t PayrollStart_NextKind();

class PayrollStartWindow : public WindowController {
 public:
  PayrollStartWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t, std::int32_t) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // Turns preference 1024 over in an update of its own; the box shows it.
  void ToggleNotShown();
  // OK: this page closes and the next window opens.
  void GoOn();
};

void RegisterPayrollStartWindow();
