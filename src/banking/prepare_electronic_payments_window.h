// The Prepare Electronic Payments window (kind 149): the pay-from bank
// account (field 7, its name in 9 and balance in 13), the kind filter
// pop-up (17), the ID number (18, the next number while automatic), memo
// (20) and payment date (21); rows of the payments waiting in the
// electronic clearing account up to the payment date (list 244: a focus
// marker, reference, date, payee, payment kind, amount, the service's
// answer and a tick cell); the count (22) and total (23) of the selection.
// A click on a tick cell selects or clears its payment at once; Select All
// (7) selects or clears every listed payment; Send and Record (1) sends the
// selected payments to the online service and records those it accepted;
// Record (13) records the selection without sending it; Returned Payments
// (6) opens the notices of payments the banks returned; Print (3) prints
// the payments shown (PrintOrder); Cancel (2) closes.
//
// With accounts shown by name the pay-from account is typed by name (11)
// in place of its number and name. A user barred from a kind of payment the
// filter takes in does not see those payments, and picture 650 (75) says
// so. The Recap shows the journal the entry would post; sending shows a
// progress window over the payments.
//
// Opened with a journal line of a recorded electronic payment transaction
// the window shows its payments: one that may still be changed can be
// deleted from the Edit menu, one that may not has its reversal prepared
// there and recorded with Record.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "objects/list_window_controller.h"
#include "objects/report_print_order.h"

constexpr std::int32_t kEPayAccountField = 7;
constexpr std::int32_t kEPayAccountNameField = 9;
constexpr std::int32_t kEPayAccountByNameField = 11;
constexpr std::int32_t kEPayBarredField = 75;
constexpr std::int32_t kEPayBarredPicture = 650;
constexpr std::int32_t kEPayBalanceField = 13;
constexpr std::int32_t kEPayFilterField = 17;
constexpr std::int32_t kEPayIdField = 18;
constexpr std::int32_t kEPayMemoField = 20;
constexpr std::int32_t kEPayDateField = 21;
constexpr std::int32_t kEPayCountField = 22;
constexpr std::int32_t kEPayTotalField = 23;
constexpr std::int32_t kEPaySendButton = 1;
constexpr std::int32_t kEPayCancelButton = 2;
constexpr std::int32_t kEPayPrintButton = 3;
constexpr std::int32_t kEPaySelectAllButton = 7;
constexpr std::int32_t kEPayRecordButton = 13;
constexpr std::int32_t kEPayReturnsButton = 6;

class PrepareElectronicPaymentsWindow : public ListWindowController {
 public:
  PrepareElectronicPaymentsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t line, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override { return EditCommand() ? 1 : 0; }
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kTickColumn ? 1 : 0; }
  // The current row is marked in the focus marker column, so its tick is
  // never drawn inverted.
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t OnPrint() override;
  std::int32_t IsCellChecked(std::int32_t line, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t line, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // What a field above or below the list shows.
  sys::CString ShownText(std::int32_t fieldId);
  std::string CellText(std::int32_t line, std::int32_t column);
  void SelectAll();
  void ChooseFilter(std::int32_t filter);
  // Send and Record (online) or Record; true when a transaction was posted.
  bool Record(bool online);
  // The Edit menu's command: deletes a changeable transaction, prepares the
  // reversal of one that is not, or cancels the reversal.
  bool EditCommand();

  std::int32_t Mode() const { return mode_; }
  // Whether the signed-on user is barred from a kind of payment the
  // filter takes in (the new mode only).
  bool FilterHidesBarredKinds() const;
  DayNumber PaymentDate() const { return date_; }
  // The report Print prints: for a new payment the payments waiting up to
  // the payment date of the filter's kinds (report 191); for a recorded
  // transaction the payments it made from its account on its date under
  // its ID number (report 110). A reversal being prepared has no report:
  // its Print opens the report list.
  ReportPrintOrder PrintOrder() const;

  static constexpr std::int32_t kTickColumn = 7;

 private:
  // Makes the window current when it is open.
  bool FocusOwnWindow();
  bool LoadAccounts();
  void Rebuild();
  void RedrawWindow();
  void ResetEntry();
  void BackToNew();
  void ShowMode();
  void PrepareReversal();
  bool CheckBeforeRecording();
  std::int32_t PostInUpdate(bool reversal, const std::vector<std::int32_t>& payments);

  bool opening_ = false;
  bool accountsByName_ = false;
  std::int32_t mode_ = 0;
  std::int32_t payFrom_ = 0;
  std::int32_t clearing_ = 0;
  DayNumber date_ = 0;
  DayNumber savedDate_ = 0;
  std::int32_t shownLine_ = 0;
  std::int32_t filter_ = 0;
  std::string idNumber_;
  std::string memo_;
  bool selectAll_ = true;
};

void RegisterPrepareElectronicPaymentsClass();
