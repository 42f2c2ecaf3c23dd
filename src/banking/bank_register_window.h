// The bank register (kind 1): the posted lines of one bank or credit-card
// account between two dates (list 238), each with its date, journal code,
// ID number, memo, the other account of its transaction, the amount as a
// withdrawal or a deposit, and the running balance after it. Above the
// list the account (field 6 by number, its name in 10, its balance in 14)
// and the dates (17 from, 18 to); a double click on a line opens its
// transaction. Below the list a new transaction is typed straight in: its
// type (field 19, a pop-up of the types a bank or a credit-card account
// offers), number (20), date (21), card (23), amount
// (25), the other side's account (27, its name in 29), tax code (34), job
// (37) and memo (39); with accounts typed by name the account is field 12
// and the other side's 31. An empty list shows why in field 40; a user
// barred from a window that enters lines sees picture 650 in field 75.
// Print (4) prints the register's report (343) of the account and dates.
// Import Statement (6) reads a bank statement file for the account as
// Reconcile Accounts does. Record (button 2) records it against the
// register's account; Full Window (5) hands it on to Spend Money, Receive
// Money, Receive Payments or Pay Bills instead; Close (3) closes. For a
// check, another payment or a deposit, Save as Recurring (10) saves what is
// typed as a template of the full window and Use Recurring (11) fills the
// entry from one.
//
// The running balance is shown only for a list from a date on which the
// books are whole: not before the lock date, the date up to which lines
// were purged or the start of the fiscal year (string list 2700 item 78
// says so when the from-date is set before one of them).
#pragma once

#include <cstdint>
#include <vector>

#include "banking/register_entry.h"
#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kBankRegisterKind = 1;
constexpr std::int32_t kRegisterAccountField = 6;
constexpr std::int32_t kRegisterAccountByNameField = 12;
constexpr std::int32_t kRegisterFromField = 17;
constexpr std::int32_t kRegisterToField = 18;
constexpr std::int32_t kRegisterCloseButton = 3;
constexpr std::int32_t kRegisterRecordButton = 2;
constexpr std::int32_t kRegisterHandOverButton = 5;
constexpr std::int32_t kRegisterPrintButton = 4;
constexpr std::int32_t kRegisterImportButton = 6;
constexpr std::int32_t kRegisterSaveRecurringButton = 10;
constexpr std::int32_t kRegisterUseRecurringButton = 11;
// The register's report: its number, catalogue group and record list.
constexpr std::int32_t kBankRegisterReport = 343;
constexpr std::int32_t kBankRegisterReportGroup = 2;
constexpr std::int32_t kBankRegisterReportList = 343;
// The zoom arrows: the account's information (9) and its transactions in
// Find Transactions (16).
constexpr std::int32_t kRegisterAccountZoom = 9;
constexpr std::int32_t kRegisterFindZoom = 16;
constexpr std::int32_t kEntryTypeField = 19;
constexpr std::int32_t kEntryNumberField = 20;
constexpr std::int32_t kEntryDateField = 21;
constexpr std::int32_t kEntryCardField = 23;
constexpr std::int32_t kEntryAmountField = 25;
constexpr std::int32_t kEntryAccountField = 27;
constexpr std::int32_t kEntryAccountNameField = 29;
constexpr std::int32_t kEntryAccountByNameField = 31;
// The message over an empty list, and the picture of a user barred from
// some of the windows that enter lines.
constexpr std::int32_t kRegisterEmptyField = 40;
constexpr std::int32_t kRegisterBarredField = 75;
constexpr std::int32_t kEntryTaxField = 34;
constexpr std::int32_t kEntryJobField = 37;
constexpr std::int32_t kEntryMemoField = 39;

class BankRegisterWindow : public ListWindowController {
 public:
  BankRegisterWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  // The journal the entry would post, in the recap window.
  std::int32_t OnRecap(std::int32_t query) override;
  // Prints the register's report for the account and dates shown.
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return kMemoColumn; }
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // What a field above the list shows, and a row's cell.
  sys::CString ShownText(std::int32_t fieldId);
  sys::CString CellText(std::int32_t line, std::int32_t column);
  // The account's balance before the first listed line.
  double OpeningBalance() const { return openingBalance_; }
  // The transaction being typed in; its type as the pop-up sets it; its
  // recording as Record does.
  const RegisterEntry& Entry() const { return entry_; }
  void SetEntryType(RegisterEntryType type);
  bool RecordEntry();
  // The card chosen, as the card field's commit chooses it: its name is
  // the memo and its default account the other side.
  void ChooseCard(std::int32_t card);
  // Hands the entry of a check, another payment or a deposit on to the
  // Spend Money or Receive Money window, a customer payment to Receive
  // Payments and a bill payment to Pay Bills, and starts a new entry.
  bool HandOverEntry();
  // Save as Recurring offers the typed entry to the Save as Recurring
  // window; Use Recurring, refused while something is typed, lists the
  // full window's templates, and the one chosen comes back as a new entry
  // (one allocating to several accounts opens in the full window).
  bool SaveAsRecurring();
  bool UseRecurring();
  bool TakeTemplate(std::int32_t templateId);
  bool BalanceAvailable() const { return balanceAvailable_; }
  std::int32_t ShownAccount() const { return account_; }
  // Whether the signed-on user is barred from a window whose lines the
  // register lists (those lines are left out).
  bool ShowsBarredPicture() const { return barred_; }

  static constexpr std::int32_t kColumns = 12;
  // The rows' zoom arrows open their lines' transactions.
  static constexpr std::int32_t kZoomColumn = 0;
  std::int32_t ZoomColumn() override { return kZoomColumn; }
  static constexpr std::int32_t kMemoColumn = 5;

 private:
  void SetAccount(std::int32_t account);
  void Rebuild();
  void Zoom(std::int32_t fieldId);
  void RedrawWindow();
  // The opening balance and the balance after each listed line, summed
  // once when the list is built so that drawing a row reads its balance;
  // when every line of the range is listed, the opening balance comes from
  // the account's period balances and the balances after the lines are
  // summed only as far as the rows shown (SumBalancesThrough).
  void ComputeBalances();
  bool BalanceBeforeFrom(double* balance) const;
  void SumBalancesThrough(std::int32_t index);
  sys::CString EntryText(std::int32_t fieldId);
  void BeginEntryEdit(std::int32_t fieldId);
  void CommitEntry(std::int32_t fieldId);
  void OfferEntryTypesOfAccount(bool newEntry);
  bool ShowAccount(std::int32_t account);
  // The buttons of the entry type: Full Window but for paid sales and
  // purchases; the recurring buttons for checks, payments and deposits,
  // Save as Recurring enabled while the entry holds something.
  void ShowEntryButtons();
  // The entry's type's place among those the account's class offers.
  std::int32_t EntryTypeIndex() const;

  bool opening_ = false;
  bool accountsByName_ = false;
  bool barred_ = false;
  std::int32_t account_ = 0;
  DayNumber from_ = 0;
  std::int32_t fromFlag_ = 0;
  DayNumber to_ = 0;
  std::int32_t toFlag_ = 0;
  double openingBalance_ = 0;
  bool balanceAvailable_ = true;
  std::vector<double> balanceAfter_;
  RegisterEntry entry_;
  // 0 for a bank account, 1 for a credit-card account; the entry types it
  // offers, and the type last chosen for each class (-1 before any).
  std::int32_t entryClass_ = 0;
  std::vector<RegisterEntryType> entryTypes_;
  std::int32_t rememberedTypes_[2] = {-1, -1};
};

// Whether a list from the date (with its year-end flag) may show the
// running balance: not before the lock date (while periods are locked),
// the purge date or the start of the fiscal year.
bool BankRegister_RunningBalanceAllowed(DayNumber from, std::int32_t fromFlag);

void RegisterBankRegisterClass();
