// The receivables (kind 54) and payables (kind 55) aging options: the
// date the side's documents are aged as at (field 100), whether the
// documents of a card include the closed ones (0x4024), and aging from
// each document's date (0x4025) or its due date (0x4026). OK (0x4001)
// takes a valid date, keeps the options for the side and shows the aging
// window again; Cancel (0x4002) keeps the side's options as they were.
#pragma once

#include <cstdint>

#include "analysis/aging_analysis.h"
#include "core/field_text.h"
#include "windows/window_controller.h"

constexpr std::int32_t kReceivablesOptionsKind = 54;
constexpr std::int32_t kPayablesOptionsKind = 55;

class AgingOptionsWindow : public WindowController {
 public:
  explicit AgingOptionsWindow(std::int32_t side);
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }

  // OK: false while the typed date is not one.
  bool Confirm();
  AgingSideState& Working() { return working_; }

 private:
  void ShowOptions();
  std::int32_t side_;
  AgingSideState working_;
};

void RegisterAgingOptionsWindows();
