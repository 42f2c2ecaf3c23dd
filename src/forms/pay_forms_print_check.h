// The check before the employee forms of the batch are printed (kind 226):
// a page the batch's Print opens over the marked employees. Its OK makes
// sure every marked card is an employee and payroll is set up, then starts
// the batch run; the page closes in every case.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/window_controller.h"

constexpr std::int32_t kPayFormsPrintCheckKind = 226;
constexpr std::int16_t kPayFormsCheckTexts = 16350;
constexpr std::int16_t kPayrollNotSetUpItem = 6;
constexpr std::int16_t kNotAnEmployeeItem = 7;

// What OK finds about the marked cards: 0 they may be printed, 7 one is no
// employee (or cannot be read), 6 payroll is not set up (not in use yet).
std::int16_t PayFormsPrintCheck_Refusal(const std::vector<std::int32_t>& marked);

class PayFormsPrintCheckWindow : public WindowController {
 public:
  PayFormsPrintCheckWindow();
  std::int32_t OnOpenWithRecord(std::int32_t, std::int32_t) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // OK: the checks, with their message, then the run; the page closes.
  void Confirm();
};

void RegisterPayFormsPrintCheckWindow();
