// The Pay Employee window (kind 113): one employee's paycheck, the working
// paycheck of pay_employee_state.h. A pay run's new paycheck (state 0) has
// its hours, amounts and jobs edited, and OK hands it back to the run; a
// recorded one (states 2 and 3) shows its lines and saves a changed pay
// method, pay period, delivery status or printing flag, is deleted (Edit
// menu, state 2) or turned into its reversal (state 3 to 4), whose date and
// memo are entered before OK records it. Print prints a recorded cheque;
// the recap shows the journal recording the paycheck would post.
//
// Fields: the pay-from account (1, its name 12, its balance 53), the check
// number (2), date (3), pay period (4 to 5), employee (6), payee address
// (7), memo (9), payment method (15, list 1727), net pay (54), delivery
// status (61, list 1728) and the Already Printed box (21); an electronic
// paycheck's payment details open from button 36. The lines are rows of list control 9 from line 1, six cells a
// row: category, hours, account number, account name, amount, job.
#pragma once

#include <cstdint>

#include "objects/bank_details.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPayAccountField = 1;
constexpr std::int32_t kPayChequeNumberField = 2;
constexpr std::int32_t kPayDateField = 3;
constexpr std::int32_t kPayPeriodStartField = 4;
constexpr std::int32_t kPayPeriodEndField = 5;
constexpr std::int32_t kPayEmployeeField = 6;
constexpr std::int32_t kPayAddressField = 7;
constexpr std::int32_t kPayMemoField = 9;
constexpr std::int32_t kPayAccountNameField = 12;
constexpr std::int32_t kPayMethodField = 15;
constexpr std::int32_t kPayBalanceField = 53;
constexpr std::int32_t kPayNetField = 54;
constexpr std::int32_t kPayDeliveryField = 61;
constexpr std::int32_t kPayPrintedBox = 21;
constexpr std::int32_t kPayPrintButton = 41;
constexpr std::int32_t kPayLineDetailButton = 34;
constexpr std::int32_t kPayJobsButton = 35;
constexpr std::int32_t kPayPaymentDetailsButton = 36;
constexpr std::int32_t kPayCancelButton = 16384;
constexpr std::int32_t kPayOkButton = 16385;
constexpr std::int32_t kPayColumns = 6;
constexpr std::int32_t kPayColumnCategory = 0;
constexpr std::int32_t kPayColumnHours = 1;
constexpr std::int32_t kPayColumnAccount = 2;
constexpr std::int32_t kPayColumnAccountName = 3;
constexpr std::int32_t kPayColumnAmount = 4;
constexpr std::int32_t kPayColumnJob = 5;

class PayEmployeeWindow : public WindowController {
 public:
  PayEmployeeWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnPrint() override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  // The fields' states follow the paycheck's state alone (RefreshAll).
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }

  // What a field or a line's cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // OK and Cancel as the buttons do them; false when the window stays.
  bool Ok();
  bool Cancel();
  // The Edit menu's command: delete, reverse or erase by the state.
  bool DeleteOrReverse();
  // Prints the recorded paycheck's cheque, saving its changes first; false
  // when refused.
  bool Print();
  // Stages the line's detail (a new one from its hours and the pay period)
  // and opens the line detail window on it; false for a line without a
  // category.
  bool OpenLineDetail(std::int32_t line);
  // The line takes the detail the line detail window left staged.
  void TakeLineDetail();
  // Stages the line's job allocation and opens the job allocation window on
  // it (only to look for a recorded paycheck); false for a line that may
  // take no job.
  bool OpenJobAllocation(std::int32_t line);
  // The staged line takes the job allocation handed back.
  void TakeJobAllocation();
  // Stages the electronic paycheck's payment details (from the employee's
  // card when it has none yet) with the net pay and opens the payment
  // details window on them, editable for a new or a changeable paycheck;
  // false for a paycheck not paid electronically.
  bool OpenPaymentDetails();
  // The paycheck takes the payment details handed back.
  void TakePaymentDetails(const BankDetails& details);
  std::int32_t CurrentLine() const { return currentLine_; }
  bool Changed() const { return changed_; }

 private:
  bool ShowStaged();
  bool ShowRecorded(std::int32_t firstLine);
  void RefreshAll();
  void RefreshFields();
  void RefreshRows();
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  bool CellEnabled(std::int32_t line, std::int32_t column) const;
  std::int32_t LineOfCell(std::int32_t cellId) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t line, std::int32_t column);
  std::int32_t CheckNewPaycheck();
  void ShowCheckMessage(std::int32_t code);
  // An electronic paycheck needs the clearing account and complete bank
  // accounts; false, with the message, when it lacks them.
  bool ElectronicSetupPasses();
  bool OkRecorded();
  bool OkReversal();
  void ChooseMethod(std::int32_t fieldIndex);
  void GivePaymentDetailsTheNetPay();
  void ChooseDelivery(std::int32_t fieldIndex);
  void MarkChanged();
  void Close(bool withoutAsking);

  bool changed_ = false;
  bool closeWithoutAsking_ = false;
  std::int32_t currentLine_ = 1;
};

// The Edit menu's item of a payroll entry window by its state: the
// default in state 0, else item base + state of the list.
void SetEditItemOfState(std::int16_t list, std::int16_t base, std::int32_t state, sys::CString* text);

// The open window's line takes the line detail handed back (nothing when
// the detail was dropped).
void PayEmployee_TakeLineDetailBack();
// The open window's line takes the job allocation handed back.
void PayEmployee_TakeJobAllocationBack();
// The open window's paycheck takes the payment details handed back.
void PayEmployee_TakePaymentDetailsBack(const BankDetails& details);

void RegisterPayEmployeeClass();
