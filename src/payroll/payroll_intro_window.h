// The Process Payroll introduction (kind 220), shown on the way to Process
// Payroll (kind 208) while check box 101, which keeps preference 1009, stays
// ticked (as it is for a new user). The link 102 (drawn in field 103) and button 99 open the
// help topic of item 11 of string list 8050, button 100 that of item 12;
// OK goes on to Process Payroll.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPayrollIntroKind = 220;
constexpr std::int32_t kPayrollIntroLinkField = 102;
constexpr std::int32_t kPayrollIntroRunHelp = 99;
constexpr std::int32_t kPayrollIntroSetupHelp = 100;
constexpr std::int32_t kPayrollIntroBox = 101;
constexpr std::int16_t kPrefShowPayrollIntro = 1009;

class PayrollIntroWindow : public WindowController {
 public:
  PayrollIntroWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t, std::int32_t) override { return OnOpen(); }
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // The link: drawn in field 103, item 10's text, the link colour (the hot
  // colour while the mouse is over it).
  void HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text, gdi::COLORREF* colour,
                     gdi::COLORREF* hoverColour) override;
  void OnHotFieldChanged(std::int32_t previousFieldId) override;
  // Turns preference 1009 over in an update of its own; the box shows it.
  void ToggleShown();
  // OK: this window closes without checks and Process Payroll opens.
  void GoOn();
};

// The help topic of item 11 or 12 of list 8050, opened through the help
// the shell installs.
void PayrollIntro_OpenHelp(std::int16_t item);

void RegisterPayrollIntroWindow();
