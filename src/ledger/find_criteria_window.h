// The find-transactions criteria window (kind 167): every criterion of the
// search at once (the record or all records, the date range, the ID range,
// the memo text, the amount range, the journal, the sort order and, for
// payroll category searches, the employee) on a private copy of the
// criteria. OK checks the copy (inverted ranges are refused on their field),
// applies it and shows the result in the find-transactions window; Cancel
// drops it.
#pragma once

#include <cstdint>

#include "ledger/transaction_search.h"
#include "windows/window_controller.h"

constexpr std::int32_t kFindCriteriaWindowKind = 167;
constexpr std::int16_t kCriteriaMessages = 3303;

namespace find_criteria {
constexpr std::int32_t kRecord = 2;
constexpr std::int32_t kFromDate = 3;
constexpr std::int32_t kToDate = 4;
constexpr std::int32_t kEmployee = 6;
constexpr std::int32_t kIdFrom = 8;
constexpr std::int32_t kIdTo = 9;
constexpr std::int32_t kAmountFrom = 10;
constexpr std::int32_t kAmountTo = 11;
constexpr std::int32_t kMemo = 12;
constexpr std::int32_t kSortOrder = 14;
constexpr std::int32_t kCaption = 15;
constexpr std::int32_t kSearchBy = 16;
constexpr std::int32_t kJournal = 17;
}  // namespace find_criteria

class FindCriteriaWindow : public WindowController {
 public:
  FindCriteriaWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  // OK: false (and the failure flag, the message and the edit on the field)
  // when the copy cannot be applied.
  bool Apply();
  FindCriteriaState& Copy() { return copy_; }

 private:
  void SetSearchBy(std::int32_t choice);
  FindCriteriaState copy_;
};

void RegisterFindCriteriaProcedures();
