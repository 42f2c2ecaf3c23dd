// The budget spread window (kind 18): fills the twelve monthly budgets of
// the account and budget year chosen in the budgets window from a few
// figures (a starting amount with a monthly increase by an amount or a
// percentage, an annual amount from a month on, four quarters, two halves,
// or an annual amount spread evenly). It opens showing the stored budgets;
// Record writes the twelve amounts and refreshes the budgets window, Cancel
// leaves them.
#pragma once

#include <array>
#include <cstdint>

#include "ledger/account_budgets.h"
#include "windows/window_controller.h"

constexpr std::int32_t kBudgetSpreadKind = 18;

class BudgetSpreadWindow : public WindowController {
 public:
  static constexpr std::int32_t kStartingField = 3;
  static constexpr std::int32_t kIncreaseField = 4;
  static constexpr std::int32_t kPercentageField = 5;
  static constexpr std::int32_t kTotalField = 6;
  static constexpr std::int32_t kAnnualFromField = 7;
  static constexpr std::int32_t kFromMonthPopup = 8;
  static constexpr std::int32_t kFirstQuarterField = 9;
  static constexpr std::int32_t kFirstHalfField = 17;
  static constexpr std::int32_t kAnnualEvenlyField = 21;
  static constexpr std::int32_t kMethodPopup = 102;
  static constexpr std::int32_t kByAmountRadio = 3;
  static constexpr std::int32_t kByPercentageRadio = 4;

  BudgetSpreadWindow() : WindowController(kBudgetSpreadKind, 3, 102, 0) {}

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t doOpen) override {
    return doOpen != 0 ? OnOpen() : 0;
  }
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Lays the window out for a method and spreads (0 to 4).
  void ChooseMethod(SpreadMethod method);
  // The months kept from the stored budgets before the annual amount (0-11).
  void ChooseFromMonth(std::int32_t kept);
  void ChooseIncreaseByPercentage(bool byPercentage);
  // Writes the twelve amounts after the questions; false when the user
  // declined or the account cannot take them.
  bool Record();

  const std::array<double, 12>& Periods() const { return periods_; }
  double Total() const;

 private:
  void Spread();
  void SetIncreaseMode(bool byPercentage);
  void ApplyStates();
  std::int32_t FirstFieldOf(SpreadMethod method) const;
  double* AmountOf(std::int32_t fieldId);

  std::int32_t account_ = 0;
  BudgetSpread spread_;
  std::array<double, 12> periods_{};
};

void RegisterBudgetSpreadProcedures();
