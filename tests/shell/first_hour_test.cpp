// A bookkeeper's first hour, end to end: the whole program (shell,
// resources, company-file engine, headless display) driven only by keys,
// clicks and menu commands. The first run starts on the welcome window,
// makes a retail company through its New button and the assistant, signs
// on as the administrator with a new password set in the change-password
// window, has windows open where they were left and keeps the audit trail
// (Setup > Preferences), confirms a section of the linked accounts, enters
// opening balances, adds an account through the accounts list's New and a
// job through Lists > Jobs, records
// three general journal entries with the keyboard (one line on the job,
// one line given a tax code from its lookup button and the tax codes' list),
// reads the balances the list shows, moves the list and quits; the second
// run signs on with the password, finds the balances, the audit entries and
// the list's place as they were, finds one entry again in Find Transactions
// and changes its amount, reverses another and checks the balances after
// them; a third run verifies the file clean. Any alert not expected fails
// the test. Each step is a function of its own over the script's helpers;
// the figures of the timed steps are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/account_window.h"
#include "ledger/accounts_list_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "ledger/general_journal_entry.h"
#include "ledger/general_journal_window.h"
#include "ledger/jobs_list_window.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/list_window_controller.h"
#include "objects/transaction_windows.h"
#include "objects/record_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/tax_codes.h"
#include "company_steps.h"
#include "end_to_end_test.h"
#include "program_script.h"
#include "scoped_env.h"
#include "setup/change_password_window.h"
#include "setup/linked_accounts_window.h"
#include "setup/new_company_assistant.h"
#include "setup/opening_balances.h"
#include "setup/opening_balances_window.h"
#include "setup/preferences_window.h"
#include "setup/verification_pass.h"
#include "shell/welcome_window.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

using program_script::Script;

constexpr win::UINT kOpenCommand = 20202;
constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kJobsListCommand = 20405;
constexpr win::UINT kCloseWindowCommand = 20204;
constexpr win::UINT kPreferencesCommand = 20604;
constexpr win::UINT kBankingLinkedAccountsCommand = 22001;
constexpr win::UINT kOpeningBalancesCommand = 22101;
constexpr win::UINT kGeneralJournalCommand = 20904;
constexpr win::UINT kEraseOrReverseCommand = 20307;  // Edit item 7
constexpr int kJournalRecordButton = 10;             // a new entry's Record
constexpr int kJournalChangedRecordButton = 30;      // a changed entry's Record
constexpr int kJournalReversalRecordButton = 50;     // a reversing entry's Record
constexpr std::int32_t kFindTransactionsBarField = 143;  // the centre's bottom bar, third button
constexpr int kWindowsTab = kFirstTabButton + 1;
constexpr int kOpenWhereLeftBox = kFirstItemCheckBox + 1;
constexpr int kSecurityTab = kFirstTabButton + 7;
constexpr int kAuditTrailBox = kFirstItemCheckBox + 8;
constexpr int kMustReverseBox = kFirstItemCheckBox;
constexpr const char* kCompanyName = "Corner Hardware";
constexpr const char* kPassword = "ledger7";
constexpr const char* kAccountNumber = "1105";
constexpr const char* kAccountNumberShown = "1-1105";
constexpr const char* kAccountName = "Petty Cash";
constexpr std::int32_t kBalanceColumn = 3;
// The reminder that the file was never verified, put off.
constexpr std::int16_t kNeverVerifiedReminder = 626;
constexpr std::int16_t kLater = 2;

constexpr double kBankOpening = 5000.00;
constexpr double kSecondOpening = 1200.00;
constexpr std::int32_t kHistoricalBalancingRole = 2;
// The headings over the accounts given balances, which total them (the
// entries move amounts between current assets only).
constexpr const char* kAssetHeadings[] = {"1-0000", "1-1000"};

// What the first run leaves for the second to find.
struct Books {
  std::string companyFile;
  // The balance each account's row should show, by its number as shown.
  std::map<std::string, double> expected;
  std::vector<std::vector<std::string>> accountRows;
  win::RECT accountsListPlace{};
  std::vector<std::string> auditEntries;
  // The accounts given opening balances, the first and the second, as shown.
  std::vector<std::string> opened;
  std::string bank;
  std::string second;
  std::string pettyCash = kAccountNumberShown;
  std::int32_t journalLines = 0;
};

// A journal entry of two lines: the amount from one account to another.
// The job its debited line is for, or none; the tax code its credited line
// takes from the tax codes' list, or none.
struct JournalEntry {
  const char* tag;
  const char* memo;
  std::string Books::*debited;
  std::string Books::*credited;
  double amount;
  const char* job;
  const char* taxCode;
};
constexpr const char* kJobNumber = "SHOP1";
constexpr const char* kTaxCode = "N-T";  // a new company's "Not Reportable"
const JournalEntry kEntries[] = {
    {"float", "Float for petty cash", &Books::pettyCash, &Books::bank, 150.00, kJobNumber, nullptr},
    {"transfer", "Transfer to savings", &Books::second, &Books::bank, 400.00, nullptr, kTaxCode},
    {"refund", "Petty cash banked", &Books::bank, &Books::pettyCash, 25.00, nullptr, nullptr},
};

win::HWND SignOn() { return SignOnWindowHandle(); }
win::HWND ChangePassword() { return ChangePasswordWindowHandle(); }
win::HWND AccountsList() { return program_script::WindowOfKind(kAccountsListKind); }

// The audit trail's entries as "kind: text", in index order.
std::vector<std::string> AuditEntries() {
  std::vector<std::string> entries;
  for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
    const std::int16_t kind = RecordImageKind(r);
    std::int32_t textId = 0;
    std::memcpy(&textId, r + kAuditTextRecordOffset, 4);
    ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
    entries.push_back(std::to_string(kind) + ": " + GetType39Text(1, textId).c_str());
  }
  return entries;
}

// The row of the list that shows the account number, -1 when none.
int RowOfAccount(const std::vector<std::vector<std::string>>& rows, const std::string& number) {
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].empty() && rows[r][0] == number) return static_cast<int>(r);
  }
  return -1;
}

// The steps of the scenario, in the order a bookkeeper takes them.

void StartUp(Script& s) {
  program_script::WaitForWindow(s, "the sign-on window", SignOn);
  s.StopClock(Script::kSinceStart, "start-up to sign-on");
}

// File > Open on the new file (past the backup reminder), then the sign-on
// window's Change Password: the administrator's first password, with which
// the sign-on goes on.
void SetAdministratorPassword(Script& s, const Books& books) {
  program_script::ChooseMenuCommand(s, kOpenCommand);
  program_script::PassTheBackupReminder(s);
  s.WaitUntil("the open dialog", [] { return !IsCompanyFileOpen() && win::GetFocus() != nullptr; });
  program_script::Type(s, [&books] { return books.companyFile; });
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForWindow(s, "the sign-on window", SignOn);
  s.WaitUntil("the administrator named", [] {
    return SignOnWindowController() != nullptr && SignOnWindowController()->UserName() == kAdministratorName;
  });
  program_script::ClickItem(s, SignOn, kSignOnChangePasswordControl);
  program_script::WaitForWindow(s, "the change-password window", ChangePassword);
  program_script::Tab(s);  // no old password
  program_script::Type(s, kPassword);
  program_script::Tab(s);
  program_script::Type(s, kPassword);
  s.ExpectAlert(kMessageAlert, 1);  // "Your password has been changed."
  s.ExpectAlert(kNeverVerifiedReminder, kLater);
  program_script::ClickItem(s, ChangePassword, kChangeButton);
  program_script::WaitForFrontKind(s, kCommandCentreKind);
}

// Setup > Preferences: windows open where they were left (Windows tab)
// and the audit trail is kept (Security tab); Close.
void SetPreferences(Script& s) {
  program_script::ChooseMenuCommand(s, kPreferencesCommand);
  program_script::WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  for (const int item : {kWindowsTab, kOpenWhereLeftBox, kSecurityTab, kAuditTrailBox}) {
    program_script::ClickItem(s, PreferencesWindowHandle, item);
  }
  s.WaitUntil("the box ticked", [] {
    return win::SendMessage(win::GetDlgItem(PreferencesWindowHandle(), kAuditTrailBox), win::BM_GETCHECK, 0, 0) ==
           win::BST_CHECKED;
  });
  program_script::ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
}

// Setup > Linked Accounts > Accounts & Banking: the new company's accounts
// are all set, so OK confirms the section and closes the window.
void ConfirmLinkedAccounts(Script& s) {
  program_script::ChooseMenuCommand(s, kBankingLinkedAccountsCommand);
  program_script::WaitForWindow(s, "the linked accounts window", LinkedAccountsWindowHandle);
  program_script::Picture(s, "first_hour_linked_accounts.png");
  program_script::ClickItem(s, LinkedAccountsWindowHandle, kLinkedAccountsOk);
  s.WaitUntil("the linked accounts closed", [] { return LinkedAccountsWindowHandle() == nullptr; });
  s.Do("the section confirmed", [] { EXPECT_TRUE(IsSectionConfirmed(1)); });
}

// The number an account is shown under.
std::string NumberOf(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }

// Setup > Balances > Account Opening Balances: Return stores the typed
// balance and moves to the next account; the historical balancing account
// takes up the difference. Close.
void EnterOpeningBalances(Script& s, Books& books) {
  program_script::ChooseMenuCommand(s, kOpeningBalancesCommand);
  program_script::WaitForWindow(s, "the opening balances window", OpeningBalancesWindowHandle);
  for (const double balance : {kBankOpening, kSecondOpening}) {
    s.WaitUntil("an account to balance", [] { return OpeningBalancesCurrentAccount() != 0; });
    s.Do("note the account", [&books, balance] {
      const std::string number = NumberOf(OpeningBalancesCurrentAccount());
      (books.opened.empty() ? books.bank : books.second) = number;
      books.opened.push_back(number);
      books.expected[number] += balance;
    });
    program_script::Type(s, FormatCurrency(balance, 2, 1).c_str());
    program_script::Press(s, win::VK_RETURN);
  }
  s.WaitUntil("the balancing account holds the difference",
              [] { return OpeningBalancesOutOfBalance() == kBankOpening + kSecondOpening; });
  program_script::Picture(s, "first_hour_opening_balances.png");
  program_script::ClickItem(s, OpeningBalancesWindowHandle, kOpeningBalancesClose);
  s.WaitUntil("the opening balances closed", [] { return OpeningBalancesWindowHandle() == nullptr; });
  s.Do("note the balancing account and the headings", [&books] {
    books.expected[NumberOf(GetLinkedAccount(kHistoricalBalancingRole, 0))] -= kBankOpening + kSecondOpening;
    for (const char* heading : kAssetHeadings) books.expected[heading] = kBankOpening + kSecondOpening;
  });
}

// The first lines of the journal's transactions.
std::int32_t JournalEntryCount() { return GetRecordCount(kRecordTypeJournal); }

// The code of the tax code a journal line was posted with, "" for none.
std::string PostedTaxCode(const std::string& account, const char* memo) {
  for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
    const std::int32_t id = RecordImageId(r);
    const std::int32_t code = GetField<std::int32_t>(r, journal::kTaxCode);
    const std::int32_t accountId = GetField<std::int32_t>(r, journal::kAccount);
    const std::int32_t text = GetField<std::int32_t>(r, journal::kHeaderText);
    ReleaseRecord(kRecordTypeJournal, id);
    if (NumberOf(accountId) == account && GetType3Text(1, text) == memo) {
      return code != 0 ? GetTaxCodeName(code) : std::string();
    }
  }
  return "missing";
}

// The credited line (the current one after the entry was typed) gets its
// tax code: the lookup button opens the tax codes' list, the code typed
// there highlights it, Return takes it.
void GiveCreditedLineTaxCode(Script& s, const char* code) {
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kGeneralJournalKind); },
                            kJournalTaxLookupButton);
  program_script::WaitForFrontKind(s, kLookupListKind);
  program_script::Type(s, code);
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForFrontKind(s, kGeneralJournalKind);
  s.WaitUntil("the line has its tax code", [code] {
    const TransactionLine* line = GeneralJournal_Line(1);
    return line != nullptr && line->taxCode != 0 && GetTaxCodeName(line->taxCode) == code;
  });
}

// Accounts > General Journal: the date as proposed, the memo, then per line
// the account number, Tab, the debit (or Tab to the credit, which proposes
// the short side), Tab over the job and the line's memo; Record.
void RecordJournalEntry(Script& s, Books& books, const JournalEntry& entry) {
  s.StartClock("opening the journal");
  program_script::ChooseMenuCommand(s, kGeneralJournalCommand);
  program_script::WaitForFrontKind(s, kGeneralJournalKind);
  s.StopClock("opening the journal");
  program_script::Tab(s);  // the date proposed
  program_script::Type(s, entry.memo);
  program_script::Tab(s);
  program_script::Type(s, [&books, &entry] { return books.*entry.debited; });
  program_script::Tab(s);
  program_script::Type(s, FormatCurrency(entry.amount, 2, 1).c_str());
  program_script::Tab(s);  // to the job; the credit of a debited line is skipped
  if (entry.job != nullptr) program_script::Type(s, entry.job);
  program_script::Tab(s);  // to the line's memo
  program_script::Tab(s);  // to the next line's account
  program_script::Type(s, [&books, &entry] { return books.*entry.credited; });
  program_script::Tab(s);  // to the debit
  program_script::Tab(s);  // to the credit, which proposes the short side
  program_script::Tab(s);
  if (entry.taxCode != nullptr) GiveCreditedLineTaxCode(s, entry.taxCode);
  program_script::Picture(s, std::string("first_hour_journal_") + entry.tag + ".png");
  s.Do("note the count", [&books] { books.journalLines = JournalEntryCount(); });
  s.StartClock("recording a journal entry");
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kGeneralJournalKind); }, kJournalRecordButton);
  s.WaitUntil("the entry recorded", [&books] { return JournalEntryCount() > books.journalLines; });
  s.StopClock("recording a journal entry");
  s.Do("note the balances", [&books, &entry] {
    books.expected[books.*entry.debited] += entry.amount;
    books.expected[books.*entry.credited] -= entry.amount;
    EXPECT_EQ(PostedTaxCode(books.*entry.credited, entry.memo), entry.taxCode != nullptr ? entry.taxCode : "");
    EXPECT_EQ(PostedTaxCode(books.*entry.debited, entry.memo), "");
  });
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kGeneralJournalKind);
}

void RecordJournalEntries(Script& s, Books& books) {
  for (const JournalEntry& entry : kEntries) RecordJournalEntry(s, books, entry);
  s.Do("the job's line allocated to it", [] { EXPECT_EQ(GetRecordCount(kRecordTypeAllocation), 1); });
}

// Lists > Jobs, New: the job's number, Tab makes it; Close Window twice.
void AddJob(Script& s) {
  program_script::ChooseMenuCommand(s, kJobsListCommand);
  program_script::WaitForFrontKind(s, kJobsListKind);
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kJobsListKind); }, kNewButtonId);
  program_script::WaitForFrontKind(s, kJobWindowKind);
  program_script::Type(s, kJobNumber);
  program_script::Tab(s);
  s.WaitUntil("the job made", [] { return GetRecordCount(kRecordTypeJob) > 0; });
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kJobWindowKind);
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kJobsListKind);
}

void OpenAccountsList(Script& s) {
  s.StartClock("opening the accounts list");
  program_script::ChooseMenuCommand(s, kAccountsListCommand);
  program_script::WaitForFrontKind(s, kAccountsListKind);
  s.StopClock("opening the accounts list");
  s.Do("the list's caption within the workspace", [] {
    const win::RECT list = program_script::ScreenRect(AccountsList());
    const win::RECT workspace = program_script::ScreenRect(MdiClientWindow);
    EXPECT_GE(list.top, workspace.top);
    EXPECT_GE(list.left, workspace.left);
    EXPECT_GT(list.right - list.left, 400) << "the list is as wide as its layout";
  });
}

// The list's New opens a blank account window; the number, Tab, the name,
// Tab record the account; Close Window leaves it.
void AddAccount(Script& s) {
  program_script::ClickItem(s, AccountsList, kNewButtonId);
  program_script::WaitForFrontKind(s, kAccountWindowKind);
  program_script::Type(s, kAccountNumber);
  s.StartClock("recording an account");
  program_script::Tab(s);
  s.WaitUntil("the account made", [] {
    auto* window = dynamic_cast<::AccountWindow*>(GetKindController(kAccountWindowKind));
    return window != nullptr && window->Shown() != 0;
  });
  s.StopClock("recording an account");
  program_script::Type(s, kAccountName);
  program_script::Tab(s);
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kAccountWindowKind);
  program_script::WaitForFrontKind(s, kAccountsListKind);
}

// The balance the accounts list should show for the account of that number.
std::string ShownBalance(const Books& books, const std::string& number) {
  const auto it = books.expected.find(number);
  return FormatCurrency(it == books.expected.end() ? 0.0 : it->second, 2, 0).c_str();
}

// Every account shows its opening balance moved by the entries recorded,
// the new one among them under its number and name.
void CheckBalances(Script& s, Books& books) {
  s.Do("read the accounts list", [&books] {
    books.accountRows = program_script::ListRows(kAccountsListKind);
    ASSERT_GT(books.accountRows.size(), 10u);
    const int row = RowOfAccount(books.accountRows, kAccountNumberShown);
    ASSERT_GE(row, 0) << "the new account is listed";
    EXPECT_EQ(books.accountRows[row][1], kAccountName);
    for (const auto& r : books.accountRows) EXPECT_EQ(r[kBalanceColumn], ShownBalance(books, r[0])) << r[0] << " " << r[1];
  });
}

// The list moved by its caption opens there again on the next start.
void MoveAccountsList(Script& s, Books& books) {
  s.Do("note the list's place", [&books] { books.accountsListPlace = program_script::ScreenRect(AccountsList()); });
  program_script::DragCaption(s, AccountsList, 60, 40);
  s.Do("check it moved", [&books] {
    const win::RECT before = books.accountsListPlace;
    books.accountsListPlace = program_script::ScreenRect(AccountsList());
    EXPECT_EQ(books.accountsListPlace.left, before.left + 60);
    EXPECT_EQ(books.accountsListPlace.top, before.top + 40);
  });
}

// Quits; when the session recorded entries the report is offered first.
void Quit(Script& s, Books& books, bool entriesRecorded) {
  s.Do("read the audit trail", [&books] { books.auditEntries = AuditEntries(); });
  program_script::PressWith(s, win::VK_CONTROL, 'Q');
  if (entriesRecorded) {
    // Return goes on without the report.
    s.WaitUntil("the session report offered", [] {
      win::HWND active = win::GetActiveWindow();
      return active != nullptr && active != FrameWindow && win::GetParent(active) != MdiClientWindow;
    });
    program_script::Press(s, win::VK_RETURN);
  }
  program_script::PassTheBackupReminder(s);
}

// The second start, on the company file: the password signs on.
void SignOnWithPassword(Script& s) {
  StartUp(s);
  s.ExpectAlert(kNeverVerifiedReminder, kLater);
  s.WaitUntil("the administrator named", [] {
    return SignOnWindowController() != nullptr && SignOnWindowController()->UserName() == kAdministratorName;
  });
  program_script::Type(s, kPassword);
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForFrontKind(s, kCommandCentreKind);
}

void CheckBooksAsLeft(Script& s, const Books& books) {
  OpenAccountsList(s);
  s.Do("compare the accounts list", [&books] {
    EXPECT_EQ(program_script::ListRows(kAccountsListKind), books.accountRows);
    const win::RECT place = program_script::ScreenRect(AccountsList());
    EXPECT_EQ(place.left, books.accountsListPlace.left);
    EXPECT_EQ(place.top, books.accountsListPlace.top);
    EXPECT_EQ(place.right, books.accountsListPlace.right);
    EXPECT_EQ(place.bottom, books.accountsListPlace.bottom);
    EXPECT_EQ(AuditEntries(), books.auditEntries);
    EXPECT_FALSE(books.auditEntries.empty()) << "the trail switched on is an entry";
  });
  // A double click on the new account's row opens it.
  program_script::ClickListRow(
      s, kAccountsListKind,
      [] { return RowOfAccount(program_script::ListRows(kAccountsListKind), kAccountNumberShown); }, 1, 2);
  program_script::WaitForFrontKind(s, kAccountWindowKind);
  s.Do("the account shown", [] {
    auto* window = dynamic_cast<::AccountWindow*>(GetKindController(kAccountWindowKind));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->FieldText(::AccountWindow::kNameField).c_str(), kAccountName);
  });
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kAccountWindowKind);
}

constexpr std::int32_t kFindMemoColumn = 5;
constexpr double kChangedTransfer = 500.00;

// The visible row of the find list whose memo is that, -1 when none.
int FindRowWithMemo(const std::string& memo) {
  const auto rows = program_script::ListRows(kFindTransactionsKind);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const std::string& cell : rows[r]) {
      if (cell == memo) return static_cast<int>(r);
    }
  }
  return -1;
}

GeneralJournalWindow* Journal() {
  return dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
}

// The command centre's Find Transactions button on its bottom bar opens the
// centre's own tab; on the Account tab the account typed into the record
// field lists its lines; a double click on the entry's row opens it in the
// journal.
void FindEntry(Script& s, Books& books, std::string Books::*account, const std::string& memo) {
  program_script::ClickField(s, kCommandCentreKind, [] { return kFindTransactionsBarField; }, 1);
  program_script::WaitForFrontKind(s, kFindTransactionsKind);
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kFindTransactionsKind); },
                            kFindFirstTabButton + kFindAccount);
  program_script::ClickField(s, kFindTransactionsKind, [] { return kFindRecordField; }, 1);
  program_script::SelectFieldText(s);
  program_script::Type(s, [&books, account] { return books.*account; });
  program_script::Tab(s);
  s.WaitUntil("the entry listed", [memo] { return FindRowWithMemo(memo) >= 0; });
  program_script::Picture(s, "first_hour_find.png");
  program_script::ClickListRow(s, kFindTransactionsKind, [memo] { return FindRowWithMemo(memo); }, kFindMemoColumn, 2);
  program_script::WaitForFrontKind(s, kGeneralJournalKind);
}

// Clicks the cell of the journal's line, selects its text and types over it.
void RetypeCell(Script& s, std::int32_t line, std::int32_t column, double amount) {
  program_script::ClickField(s, kGeneralJournalKind, [line, column] { return Journal()->CellOf(line, column); }, 1);
  program_script::SelectFieldText(s);
  program_script::Type(s, FormatCurrency(amount, 2, 1).c_str());
  program_script::Tab(s);
}

// The transfer found again: both its lines take the new amount; Record.
void ChangeTransfer(Script& s, Books& books) {
  const JournalEntry& transfer = kEntries[1];
  FindEntry(s, books, transfer.debited, transfer.memo);
  RetypeCell(s, 0, kColumnDebit, kChangedTransfer);
  RetypeCell(s, 1, kColumnCredit, kChangedTransfer);
  program_script::Picture(s, "first_hour_journal_changed.png");
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kGeneralJournalKind); },
                            kJournalChangedRecordButton);
  program_script::WaitForKindClosed(s, kGeneralJournalKind);
  program_script::WaitForFrontKind(s, kFindTransactionsKind);
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kFindTransactionsKind);
  s.Do("note the change", [&books, transfer = kEntries[1]] {
    books.expected[books.*transfer.debited] += kChangedTransfer - transfer.amount;
    books.expected[books.*transfer.credited] -= kChangedTransfer - transfer.amount;
  });
}

// Setup > Preferences, Security: recorded transactions must be reversed
// from now on; Close.
void RequireReversals(Script& s) {
  program_script::ChooseMenuCommand(s, kPreferencesCommand);
  program_script::WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  program_script::ClickItem(s, PreferencesWindowHandle, kSecurityTab);
  program_script::ClickItem(s, PreferencesWindowHandle, kMustReverseBox);
  program_script::ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
}

// The refund found again opens for review only: Edit > Reverse puts the
// reversing entry in the window; Record.
void ReverseRefund(Script& s, Books& books) {
  const JournalEntry& refund = kEntries[2];
  RequireReversals(s);
  FindEntry(s, books, refund.credited, refund.memo);
  program_script::ChooseMenuCommand(s, kEraseOrReverseCommand);
  s.WaitUntil("the reversing entry", [] { return GeneralJournal_Mode() == kEntryReversal; });
  program_script::Picture(s, "first_hour_journal_reversal.png");
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kGeneralJournalKind); },
                            kJournalReversalRecordButton);
  program_script::WaitForKindClosed(s, kGeneralJournalKind);
  program_script::WaitForFrontKind(s, kFindTransactionsKind);
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kFindTransactionsKind);
  s.Do("note the reversal", [&books, refund = kEntries[2]] {
    books.expected[books.*refund.debited] -= refund.amount;
    books.expected[books.*refund.credited] += refund.amount;
  });
}

class FirstHourTest : public EndToEndTest {};

TEST_F(FirstHourTest, ABookkeepersFirstHourEndToEnd) {
  Books books;
  Script first;
  program_script::StartUpWithoutACompany(first);
  program_script::MakeRetailCompany(first, kCompanyName, books.companyFile, "first_hour");
  SetAdministratorPassword(first, books);
  SetPreferences(first);
  ConfirmLinkedAccounts(first);
  EnterOpeningBalances(first, books);
  OpenAccountsList(first);
  AddAccount(first);
  AddJob(first);
  RecordJournalEntries(first, books);
  CheckBalances(first, books);
  MoveAccountsList(first, books);
  Quit(first, books, true);
  EXPECT_EQ(first.Run(""), 0);
  Report(first);
  ASSERT_FALSE(HasFailure()) << first.Done();
  ASSERT_TRUE(std::filesystem::exists(books.companyFile));

  win::headless::Reset();
  Script second;
  SignOnWithPassword(second);
  CheckBooksAsLeft(second, books);
  ChangeTransfer(second, books);
  ReverseRefund(second, books);
  CheckBalances(second, books);
  Quit(second, books, true);
  EXPECT_EQ(second.Run(books.companyFile), 0);
  Report(second);

  win::headless::Reset();
  Script third;
  SignOnWithPassword(third);
  program_script::VerifyTheFile(third);
  Quit(third, books, false);
  EXPECT_EQ(third.Run(books.companyFile), 0);
  EXPECT_EQ(CountUsedRecords(), 0);
}

}  // namespace
