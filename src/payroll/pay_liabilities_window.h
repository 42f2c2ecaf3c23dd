// The Pay Liabilities window (kind 232, Payroll > Pay Liabilities): pays
// payroll liabilities owed by recorded paychecks (liability_payment.h). The
// account paid from (typed by number in 106 beside its name 108, or by
// name in 110 when accounts go by name; its balance 104), the payee (115)
// and the pay-to block printed on the check (120, one of the payee's
// addresses chosen by the pop-up 119), the number (117), the date (124),
// the memo (123) and the total paid (125);
// the liability type (129, list 16501), one category of the type or all
// (133, from record list 298) and the paychecks' dates (135 to 137) choose
// the rows of list control 9, four cells a row from 4001:
// category, kind, amount owed and the tick, which reserves the row's lines
// while the window is open. A new payment is grouped with electronic
// payments (radio 50) or paid from the account (51). Record (16385) pays the ticked rows; opened
// with a recorded payment's journal line it shows that payment, which the
// Edit menu deletes (changeable) or turns into its reversal, recorded by
// Record. The recap shows the journal Record would post; Print prints the
// payment's check, recording a changed payment first.
#pragma once

#include <cstdint>

#include "payroll/liability_payment.h"
#include "windows/window_controller.h"

struct AppWindowSlot;

constexpr std::int32_t kLiabBalanceField = 104;
constexpr std::int32_t kLiabAccountField = 106;
constexpr std::int32_t kLiabAccountNameField = 108;
constexpr std::int32_t kLiabAccountByNameField = 110;
constexpr std::int32_t kLiabAddressLabelField = 118;
constexpr std::int32_t kLiabAddressChoiceField = 119;
constexpr std::int32_t kLiabAddressField = 120;
constexpr std::int32_t kLiabPayeeField = 115;
constexpr std::int32_t kLiabNumberField = 117;
constexpr std::int32_t kLiabMemoField = 123;
constexpr std::int32_t kLiabDateField = 124;
constexpr std::int32_t kLiabAmountField = 125;
constexpr std::int32_t kLiabTypeField = 129;
constexpr std::int32_t kLiabCategoryField = 133;
constexpr std::int16_t kLiabilityCategoryList = 298;
constexpr std::int32_t kLiabGroupingLabelField = 130;
constexpr std::int32_t kLiabGroupingField = 131;
constexpr std::int32_t kLiabSecondHeadingField = 142;
constexpr std::int32_t kLiabFromField = 135;
constexpr std::int32_t kLiabToField = 137;
constexpr std::int32_t kLiabColumns = 4;
constexpr std::int32_t kLiabColumnCategory = 0;
constexpr std::int32_t kLiabColumnKind = 1;
constexpr std::int32_t kLiabColumnAmount = 2;
constexpr std::int32_t kLiabColumnTick = 3;
constexpr std::int32_t kLiabGroupElectronicRadio = 50;
constexpr std::int32_t kLiabPayFromAccountRadio = 51;
constexpr std::int32_t kLiabPrintedBox = 58;

class PayLiabilitiesWindow : public WindowController {
 public:
  PayLiabilitiesWindow();
  ~PayLiabilitiesWindow() override;

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnPrint() override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }

  sys::CString ShownText(std::int32_t fieldId) const;
  // The liability type and the paychecks' dates of a new payment, as the
  // type pop-up and the date fields set them; the rows are found again.
  void SetType(std::int32_t type);
  void SetDates(DayNumber from, DayNumber to);
  // One category listed alone, or 0 for every category of the type; the
  // rows are found again.
  void SetCategoryFilter(std::int32_t category);
  // Contributions shown by another grouping (the columns of its layout),
  // the ticked rows kept.
  void SetGrouping(std::int32_t grouping);
  // The radio buttons: the payment grouped with electronic payments (it
  // needs electronic payments turned on, the clearing account and a payee
  // that may be paid electronically) or paid from the paying account; false
  // when refused.
  bool ChooseRoute(std::int32_t route);
  // The Already Printed box: the check marked printed or not (not while a
  // reversal is entered); a stored payment keeps the mark when recorded.
  void TogglePrinted();
  // Ticks or unticks a row of a new payment; false for a stored one.
  bool Tick(std::int32_t row, bool ticked);
  // Records the ticked rows (or the reversal being entered, or a stored
  // payment's changes); false when nothing was recorded.
  bool Record();
  // Deletes a changeable stored payment or prepares the reversal of one.
  bool DeleteOrReverse();
  // Prints the payment's check, recording a changed payment first; false
  // when nothing was printed.
  bool Print();
  const LiabilityPaymentModel& Model() const { return model_; }
  const LiabilityRows& Rows() const { return rows_; }

 private:
  void NewPayment();
  void NextPayment();
  void FindRows();
  void RefreshAll();
  std::int32_t RowOfCell(std::int32_t cellId) const;
  void CommitField(std::int32_t fieldId);
  void ChooseType(std::int32_t fieldIndex);
  void ChooseGrouping(std::int32_t fieldIndex);
  std::int16_t CellKind(std::int32_t cellId) const;
  std::int32_t FilteredCategory() const;
  void Close();
  void CommitAccount();
  void ChooseAddressAt(std::int32_t fieldIndex);
  bool AddressShown() const;
  void SetFieldStates(const AppWindowSlot& slot);
  bool AccountChecksPass();
  bool TotalChecksPass();
  bool RouteChecksPass();
  bool NumberCheckPasses();
  bool OwedChecksPass();
  bool RecordStored();
  bool KeepPrintedMark();
  std::int16_t PrintRefusal() const;
  void CommitDate(bool first, DayNumber day);
  std::int16_t DateCheck() const;

  LiabilityPaymentModel model_;
  LiabilityRows rows_;
  bool accountsByName_ = false;
  bool changed_ = false;
  bool entriesChanged_ = false;  // more than the printed mark changed
  std::int32_t recorded_ = 0;     // the payment the last Record posted or kept
};

void RegisterPayLiabilitiesClass();
