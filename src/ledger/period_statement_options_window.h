// The period statement options window (kind 189): the month that ends the
// reporting period, how many periods it spans, the basis of the statement,
// its two accounts and, with a 13-period fiscal year, the year-end flag.
// The options are kept in the company file (the system record of kind 129)
// and checked on OK: a period whose first day lies before the company's
// lock or purge dates is refused. OK stores the options and opens the form
// preview on the printed statement (form type 25), which prints from there;
// the window stays open for another period until Cancel.
#pragma once

#include <cstdint>

#include "ledger/period_statement.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPeriodStatementOptionsKind = 189;

namespace statement_window {
constexpr std::int32_t kOk = 0x4001;
constexpr std::int32_t kCancel = 0x4000;
constexpr std::int32_t kMonth = 3;
constexpr std::int32_t kSpan = 4;
constexpr std::int32_t kBasis = 5;
constexpr std::int32_t kFirstAccount = 7;
constexpr std::int32_t kFirstAccountName = 9;
constexpr std::int32_t kSecondAccount = 14;
constexpr std::int32_t kSecondAccountName = 16;
constexpr std::int32_t kYearEnd = 20;
constexpr std::int16_t kTexts = 15200;
constexpr std::int16_t kPeriodRefusedItem = 17;
}  // namespace statement_window

// The options as the window holds them: the record's bytes 24 to 41.
struct StatementOptions {
  std::uint8_t bytes[statement_options::kSize];
};
// Reads the kind-129 record; zero options when there is none.
StatementOptions LoadStatementOptions();
// Stores the options in the kind-129 record in an update of its own (only
// bit 0 of the flags word changes); false when there is no such record.
bool SaveStatementOptions(const StatementOptions& options);
// The text of month index 0 to 23.
sys::CString StatementMonthText(std::int32_t index);

class PeriodStatementOptionsWindow : public WindowController {
 public:
  PeriodStatementOptionsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  // OK: false when the period is refused (its message shown) or an edit
  // does not commit.
  bool Accept();
  StatementOptions& Options() { return options_; }

 private:
  std::int32_t AccountAt(std::int32_t field) const;
  void SetAccountAt(std::int32_t field, std::int32_t account);
  StatementOptions options_{};
};

void RegisterPeriodStatementOptionsProcedures();
