// Two programs on one company file, each started through the program's own
// entry as its own process and driven as a person would: they record
// accounts through the accounts list while the other one quits, the sqlite3
// tool reads the file, or one of them is killed, also while it imports a
// QIF register with the file held alone or a delimited accounts file
// through its column-matching dialogs; on a company kept on the database
// server, one's journal entry shows in the other's accounts list and the
// accounts two programs record show in a third's, one of them killed; one's
// journal entry shows in the other's idle bank register, and two sales
// entered at once in two programs take two numbers. Every account either
// program recorded stays, with the record id it was given,
// no id is handed out twice, each program keeps writing the log that is on
// disk, and the next program after a kill signs on.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bin_folder.h"
#include "cards/card_creation.h"
#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "engine/engine.h"
#include "interchange/import_dialog_windows.h"
#include "interchange/import_dialogs.h"
#include "interchange/qif_quick_add_window.h"
#include "ledger/account_window.h"
#include "ledger/accounts_list_window.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "objects/transaction_windows.h"
#include "objects/window_kinds.h"
#include "company_steps.h"
#include "program_script.h"
#include "scoped_env.h"
#include "setup/verification_pass.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

extern char** environ;

namespace {

using program_script::Script;
namespace fs = std::filesystem;

constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kCloseWindowCommand = 20204;
constexpr const char* kFolderVariable = "ZORV_SHARED_FILE_RUN";
constexpr const char* kRoleVariable = "ZORV_SHARED_FILE_ROLE";
// A child's role: its name, the first account number it records and how
// many. The census lists the accounts and quits; the watcher sits idle with
// its accounts and cards lists open; the card maker records a card.
constexpr const char* kCensus = "census";
constexpr const char* kWatcher = "watch";
constexpr const char* kCardMaker = "cardmaker";
// The first program: makes the sample company file, signs on and quits.
constexpr const char* kMaker = "maker";
// The bookkeeper: records one journal entry, Bank Charges paid from the
// checking account, and quits.
constexpr const char* kBookkeeper = "bookkeeper";
constexpr win::UINT kGeneralJournalCommand = 20904;
constexpr int kJournalRecordButton = 10;
constexpr const char* kChargedAccount = "6-6150";
constexpr const char* kPayingAccount = "1-1100";
// The importer: File > Import Data > QIF on the register file beside the
// logs, answering the quick-add window for the register's account and for
// its one category (when the role's first number is not 0), then importing
// until killed.
constexpr const char* kImporter = "importer";
constexpr const char* kRegisterFile = "register.qif";
constexpr win::UINT kQifImportCommand = 21712;
// The delimited importer: File > Import Data > Accounts > Account
// Information, OK in the options dialog, the accounts file beside the logs,
// Match All and OK in the matching window, then importing until killed. It
// says each step.
constexpr const char* kDelimitedImporter = "delimited";
// The customer maker: a customer card, made as the sellers' fixture.
constexpr const char* kCustomerMaker = "customer";
constexpr const char* kCustomerName = "Shared Customer";
constexpr std::int32_t kCustomerTypeNumber = 1;
// The seller: Sales > Enter Sales for the customer, one line of 10.00 on an
// income account, says "ready" with the number the window proposes, then
// at its go file Record, and says "recorded" and every sale's number. Its
// name begins with "seller", each seller's its own.
constexpr const char* kSeller = "seller";
bool IsSeller(const std::string& name) { return name.rfind(kSeller, 0) == 0; }
constexpr win::UINT kEnterSalesCommand = 21102;
constexpr int kSalesRecordButton = 10;
// The verifier: File > Verify, then the problems the pass reported and every
// account as "number name", one a line, and it quits.
constexpr const char* kVerifier = "verifier";
constexpr win::UINT kVerifyCommand = 20212;
constexpr const char* kAccountsFile = "accounts.txt";
constexpr int kImportedAccounts = 600;  // accounts in each file imported
constexpr win::UINT kAccountsImportCommand = 23001;
constexpr win::UINT kCardsListCommand = 20402;
constexpr std::int32_t kCardsListKind = 41;  // the cards list window
// The reminder that the file was never verified, put off.
constexpr std::int16_t kNeverVerifiedReminder = 626;
constexpr std::int16_t kLater = 2;
// The file in use by the other program: Retry.
constexpr std::int16_t kRetry = 1;

// ---- The child: one program ----

// Appends a line to the program's log, synced: a line there was said
// before anything that follows it happened.
void Say(const std::string& log, const std::string& line) {
  std::FILE* f = std::fopen(log.c_str(), "a");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "%s\n", line.c_str());
  std::fflush(f);
  ::fsync(fileno(f));
  std::fclose(f);
}

win::HWND AccountsList() { return program_script::WindowOfKind(kAccountsListKind); }

std::int32_t AccountShown() {
  auto* window = dynamic_cast<::AccountWindow*>(GetKindController(kAccountWindowKind));
  return window != nullptr ? window->Shown() : 0;
}

// Every account of the file as "number id", one a line.
void ListAccounts(const std::string& log) {
  for (std::uint8_t* r = FirstRecord(kRecordTypeAccount, 1); r != nullptr; r = NextRecord(kRecordTypeAccount, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeAccount, id);
    Say(log, std::string(Account_GetNumberText(id, true).c_str()) + " " + std::to_string(id));
  }
  Say(log, "end");
}

// New in the accounts list, the number, Tab (the account is made), a name,
// Tab, Close Window: the account recorded, which the log then says.
void RecordAccount(Script& s, const std::string& log, int number) {
  program_script::ClickItem(s, AccountsList, kNewButtonId);
  program_script::WaitForFrontKind(s, kAccountWindowKind);
  program_script::Type(s, std::to_string(number));
  program_script::Tab(s);
  s.WaitUntil("the account made", [] { return AccountShown() != 0; });
  auto id = std::make_shared<std::int32_t>(0);
  s.Do("note its id", [id] { *id = AccountShown(); });
  program_script::Type(s, "Shared " + std::to_string(number));
  program_script::Tab(s);
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kAccountWindowKind);
  program_script::WaitForFrontKind(s, kAccountsListKind);
  s.Do("say it is recorded", [log, number, id] { Say(log, "1-" + std::to_string(number) + " " + std::to_string(*id)); });
}

// File > Verify, answering its question and its closing message; a problem's
// alert would stop the script. Then what the pass reported and the accounts.
void VerifyAndList(Script& s, const std::string& log) {
  s.ExpectAlert(kVerifyQuestionAlert, 1);
  s.ExpectAlert(kMessageAlert, 1);
  program_script::ChooseMenuCommand(s, kVerifyCommand);
  s.WaitUntil("the verification stamped", [] { return GetLastVerifiedDay() == TodayDayNumber; }, 6000);
  s.Do("say the problems and the accounts", [log] {
    Say(log, "problems " + std::to_string(Verification.problemsReported));
    for (std::uint8_t* r = FirstRecord(kRecordTypeAccount, 1); r != nullptr; r = NextRecord(kRecordTypeAccount, 1)) {
      const std::int32_t id = RecordImageId(r);
      ReleaseRecord(kRecordTypeAccount, id);
      Say(log, std::string("account ") + Account_GetNumberText(id, true).c_str() + " " + Account_GetName(id).c_str());
    }
  });
}

// The watcher: idle with its accounts and cards lists open, it looks at
// them a few times a second and says each account number the accounts list
// shows that it did not show before, and each new count of the cards list's
// rows, until told to quit.
constexpr win::UINT kWatchIntervalMs = 250;
constexpr std::size_t kBalanceColumn = 3;
std::string watchLog, watchQuit;
std::set<std::string> watched;

void WatchTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (fs::exists(watchQuit)) {
    win::KillTimer(nullptr, id);
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('Q');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::PressKey(win::VK_ESCAPE);  // the backup reminder: no backup
    return;
  }
  for (const std::vector<std::string>& row : program_script::ListRows(kAccountsListKind)) {
    if (!row.empty() && watched.insert(row[0]).second) Say(watchLog, "shows " + row[0]);
  }
  // Each balance an account's row shows, once.
  for (const std::vector<std::string>& row : program_script::ListRows(kAccountsListKind)) {
    if (row.size() > kBalanceColumn && watched.insert(row[0] + " " + row[kBalanceColumn]).second) {
      Say(watchLog, "balance " + row[0] + " " + row[kBalanceColumn]);
    }
  }
  // The cards list draws its names itself: its rows are counted.
  const std::string cards = "cards " + std::to_string(program_script::ListRows(kCardsListKind).size());
  if (watched.insert(cards).second) Say(watchLog, cards);
}

// The register watcher: idle with the bank register open and other users'
// changes left off, it says each new count of the register's rows, until
// told to quit.
constexpr const char* kRegisterWatcher = "registerwatch";
constexpr win::UINT kBankRegisterCommand = 21010;
constexpr std::int32_t kBankRegisterWindowKind = 1;

void WatchRegisterTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (fs::exists(watchQuit)) {
    win::KillTimer(nullptr, id);
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('Q');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::PressKey(win::VK_ESCAPE);  // the backup reminder: no backup
    return;
  }
  const std::string rows = "register rows " + std::to_string(program_script::ListRows(kBankRegisterWindowKind).size());
  if (watched.insert(rows).second) Say(watchLog, rows);
}

// The quick-add window asks for an account by name: the number typed over
// its proposal, then OK.
void AnswerQuickAdd(Script& s, const std::string& number) {
  s.WaitUntil("the quick-add window", [] { return program_script::WindowOfKind(kQuickAddKind) != nullptr; });
  program_script::ClickField(s, kQuickAddKind, [] { return kQuickAddNumberField; }, 1);
  program_script::SelectFieldText(s);
  program_script::Type(s, number);
  program_script::Tab(s);
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kQuickAddKind); }, kOkButtonId);
}

// The category is asked for only while the file has no account of its name.
void Import(Script& s, const std::string& folder, const std::string& log, bool categoryAsked) {
  program_script::ChooseMenuCommand(s, kQifImportCommand);
  s.Do("say the file is being chosen", [log] { Say(log, "choosing"); });
  program_script::Type(s, folder + "/" + kRegisterFile);
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForFrontKind(s, kQuickAddKind);
  s.Do("say the account is asked for", [log] { Say(log, "asked"); });
  AnswerQuickAdd(s, "1-1900");
  if (categoryAsked) {
    s.WaitUntil("the category asked for", [] { return std::string(QuickAdd.nameText.c_str()) == "Import Sales"; });
    AnswerQuickAdd(s, "4-1900");
  }
  program_script::WaitForKindClosed(s, kQuickAddKind);
  s.Do("say it imports", [log] { Say(log, "importing"); });
  s.WaitUntil("killed", [] { return false; }, 1 << 30);
}

// Accounts > General Journal: the date as proposed, a memo, the charge as
// the first line's debit, the checking account on the second line, whose
// credit proposes the short side; Record, then close the journal.
void RecordBankCharge(Script& s, const std::string& log) {
  program_script::ChooseMenuCommand(s, kGeneralJournalCommand);
  program_script::WaitForFrontKind(s, kGeneralJournalKind);
  program_script::Tab(s);
  program_script::Type(s, "Bank charges");
  program_script::Tab(s);
  program_script::Type(s, kChargedAccount);
  program_script::Tab(s);
  program_script::Type(s, "12.34");
  program_script::Tab(s);  // to the job
  program_script::Tab(s);  // to the line's memo
  program_script::Tab(s);  // to the next line's account
  program_script::Type(s, kPayingAccount);
  program_script::Tab(s);  // to the debit
  program_script::Tab(s);  // to the credit, which proposes the short side
  program_script::Tab(s);
  auto before = std::make_shared<std::int32_t>(0);
  s.Do("note the count", [before] { *before = GetRecordCount(kRecordTypeJournal); });
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kGeneralJournalKind); }, kJournalRecordButton);
  s.WaitUntil("the entry recorded", [before] { return GetRecordCount(kRecordTypeJournal) > *before; });
  s.Do("say it is recorded", [log] { Say(log, "recorded"); });
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kGeneralJournalKind);
}

// A session that recorded an entry offers its report on quitting: Return
// goes on without it.
void DeclineSessionReport(Script& s) {
  s.WaitUntil("the session report offered", [] {
    win::HWND active = win::GetActiveWindow();
    return active != nullptr && active != FrameWindow && win::GetParent(active) != MdiClientWindow;
  });
  program_script::Press(s, win::VK_RETURN);
}

win::HWND ImportWindow(std::int32_t kind) { return program_script::WindowOfKind(kind); }

// File > Import Data > Accounts: OK on the options, the file's path typed
// into the chooser, Match All and OK in the column matching; each step is
// said before the next, then it imports until killed.
void ImportDelimited(Script& s, const std::string& folder, const std::string& log) {
  program_script::ChooseMenuCommand(s, kAccountsImportCommand);
  program_script::WaitForFrontKind(s, kImportOptionsKind);
  s.Do("say the options are shown", [log] { Say(log, "options"); });
  program_script::ClickItem(s, [] { return ImportWindow(kImportOptionsKind); }, kOkButtonId);
  s.Do("say the file is being chosen", [log] { Say(log, "choosing"); });
  program_script::PressWith(s, win::VK_CONTROL, 'A');
  program_script::Type(s, folder + "/" + kAccountsFile);
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForFrontKind(s, kImportMatchingKind);
  s.Do("say the columns are shown", [log] { Say(log, "matching"); });
  program_script::ClickItem(s, [] { return ImportWindow(kImportMatchingKind); }, kMatchAllButton);
  s.Do("say the columns are matched", [log] { Say(log, "matched"); });
  program_script::ClickItem(s, [] { return ImportWindow(kImportMatchingKind); }, kOkButtonId);
  s.Do("say it imports", [log] { Say(log, "importing"); });
  s.WaitUntil("killed", [] { return false; }, 1 << 30);
}

// The first detail income account's number.
std::string IncomeAccountNumber() {
  for (std::uint8_t* r = FirstRecord(kRecordTypeAccount, 1); r != nullptr; r = NextRecord(kRecordTypeAccount, 1)) {
    const std::int32_t id = RecordImageId(r);
    const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    const std::string number = Account_GetNumberText(id, true).c_str();
    if (!header && number.rfind("4-", 0) == 0) return number;
  }
  return "";
}

std::int32_t SalesCount() {
  std::int32_t count = 0;
  for (std::uint8_t* r = FirstRecord(kRecordTypeDocument, 1); r != nullptr; r = NextRecord(kRecordTypeDocument, 1)) {
    ReleaseRecord(kRecordTypeDocument, RecordImageId(r));
    ++count;
  }
  return count;
}

void Sell(Script& s, const std::string& log, const std::string& go) {
  program_script::ChooseMenuCommand(s, kEnterSalesCommand);
  program_script::WaitForFrontKind(s, kSalesWindowKind);
  program_script::Type(s, kCustomerName);
  program_script::Tab(s);
  s.WaitUntil("the customer chosen", [] { return SalesWindow_State(0).document.header.CardId != 0; });
  const auto cell = [](std::int32_t column) {
    return [column] { return GridRowFirstCellId(0, FindWindowSlot(kSalesWindowKind)) + column; };
  };
  program_script::ClickField(s, kSalesWindowKind, cell(kSalesColumnDescription), 1);
  program_script::Type(s, "Work");
  program_script::ClickField(s, kSalesWindowKind, cell(kSalesColumnAccount), 1);
  program_script::Type(s, [] { return IncomeAccountNumber(); });
  program_script::Tab(s);
  program_script::ClickField(s, kSalesWindowKind, cell(kSalesColumnAmount), 1);
  program_script::Type(s, "10");
  program_script::Tab(s);
  s.WaitUntil("the line entered", [] { return SalesWindow_State(0).document.header.Subtotal != 0; });
  s.Do("say it is ready", [log] { Say(log, std::string("ready ") + SalesWindow_State(0).document.header.DocumentNumber); });
  s.WaitUntil("told to record", [go] { return fs::exists(go); }, 1 << 30);
  auto before = std::make_shared<std::int32_t>(0);
  s.Do("note the count", [before] { *before = SalesCount(); });
  program_script::ClickItem(s, [] { return program_script::WindowOfKind(kSalesWindowKind); }, kSalesRecordButton);
  s.WaitUntil("the sale recorded", [before] { return SalesCount() > *before; });
  s.Do("say the sales' numbers", [log] {
    Say(log, "recorded");
    for (std::uint8_t* r = FirstRecord(kRecordTypeDocument, 1); r != nullptr;
         r = NextRecord(kRecordTypeDocument, 1)) {
      const std::int32_t id = RecordImageId(r);
      ReleaseRecord(kRecordTypeDocument, id);
      Say(log, "sale " + Document_GetNumber(id));
    }
  });
  program_script::ChooseMenuCommand(s, kCloseWindowCommand);
  program_script::WaitForKindClosed(s, kSalesWindowKind);
}

TEST(SharedFileProgram, OneProgram) {
  const char* folder = std::getenv(kFolderVariable);
  const char* roleText = std::getenv(kRoleVariable);
  if (folder == nullptr || roleText == nullptr) GTEST_SKIP() << "runs only as a program of the shared-file tests";
  std::istringstream role(roleText);
  std::string name;
  int first = 0, count = 0;
  role >> name >> first >> count;
  const std::string log = std::string(folder) + "/" + name + ".log";
  const std::string quit = std::string(folder) + "/" + name + ".quit";
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());

  Script s;
  program_script::ChooseTheSampleCompany(s);
  program_script::WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  if (name != kMaker) s.ExpectAlert(kNeverVerifiedReminder, kLater);
  s.AnswerWhenever(kLockWaitAlert, kRetry);
  program_script::Press(s, win::VK_RETURN);
  program_script::WaitForFrontKind(s, kCommandCentreKind);
  s.Do("say it is signed on", [log] { Say(log, "signed on"); });
  if (name == kCensus) {
    s.Do("list the accounts", [log] { ListAccounts(log); });
  } else if (name == kWatcher) {
    program_script::TurnOnOthersChanges(s);
    program_script::ChooseMenuCommand(s, kCardsListCommand);
    program_script::WaitForFrontKind(s, kCardsListKind);
    program_script::ChooseMenuCommand(s, kAccountsListCommand);
    program_script::WaitForFrontKind(s, kAccountsListKind);
    watchLog = log;
    watchQuit = quit;
    s.Do("watch while idle", [] {
      WatchTick(nullptr, 0, 0, 0);
      Say(watchLog, "watching");
      win::SetTimer(nullptr, 0, kWatchIntervalMs, WatchTick);
    });
  } else if (name == kRegisterWatcher) {
    program_script::ChooseMenuCommand(s, kBankRegisterCommand);
    program_script::WaitForFrontKind(s, kBankRegisterWindowKind);
    watchLog = log;
    watchQuit = quit;
    s.Do("watch while idle", [] {
      WatchRegisterTick(nullptr, 0, 0, 0);
      Say(watchLog, "watching");
      win::SetTimer(nullptr, 0, kWatchIntervalMs, WatchRegisterTick);
    });
  } else if (name == kCardMaker) {
    // Lists > Cards, New, the name, Tab, OK.
    program_script::ChooseMenuCommand(s, kCardsListCommand);
    program_script::WaitForFrontKind(s, kCardsListKind);
    program_script::ClickItem(s, [] { return program_script::WindowOfKind(kCardsListKind); }, kNewButtonId);
    program_script::WaitForFrontKind(s, kCardWindowKind);
    program_script::Type(s, "Shared Card");
    program_script::Tab(s);
    program_script::ClickItem(s, [] { return program_script::WindowOfKind(kCardWindowKind); }, kOkButtonId);
    program_script::WaitForKindClosed(s, kCardWindowKind);
    s.Do("say the card is recorded", [log] { Say(log, "card made"); });
  } else if (name == kCustomerMaker) {
    s.Do("make the customer", [log] {
      std::int32_t card = 0;
      ASSERT_TRUE(BeginUpdate());
      CreateCard(&card, kCustomerTypeNumber, kCustomerName, "", false, false, false);
      EndUpdate();
      ASSERT_NE(card, 0);
      Say(log, "customer made");
    });
  } else if (IsSeller(name)) {
    Sell(s, log, std::string(folder) + "/" + name + ".go");
  } else if (name == kBookkeeper) {
    RecordBankCharge(s, log);
  } else if (name == kImporter) {
    Import(s, folder, log, first != 0);
  } else if (name == kDelimitedImporter) {
    ImportDelimited(s, folder, log);
  } else if (name == kVerifier) {
    VerifyAndList(s, log);
  } else if (name == kMaker) {
    s.Do("say the file is made", [log] { Say(log, "made"); });
  } else {
    program_script::ChooseMenuCommand(s, kAccountsListCommand);
    program_script::WaitForFrontKind(s, kAccountsListKind);
    for (int n = first; n < first + count; ++n) RecordAccount(s, log, n);
    s.WaitUntil("told to quit", [quit] { return fs::exists(quit); }, 1 << 30);
  }
  if (name != kWatcher && name != kRegisterWatcher) {
    program_script::PressWith(s, win::VK_CONTROL, 'Q');
    if (name == kBookkeeper || IsSeller(name)) DeclineSessionReport(s);
    program_script::PassTheBackupReminder(s);
  }
  EXPECT_EQ(s.Run(""), 0);
  Say(log, "quit");
}

// ---- The test: the programs it starts ----

// A program of its own process, started with the role; its log's lines.
class Program {
 public:
  Program(const std::string& folder, const std::string& role) : folder_(folder) {
    std::istringstream(role) >> name_;
    fs::remove(Log());
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=SharedFileProgram.OneProgram";
    std::vector<std::string> env = {std::string(kFolderVariable) + "=" + folder, std::string(kRoleVariable) + "=" + role};
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    if (::posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
  }
  ~Program() { Kill(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string Log() const { return folder_ + "/" + name_ + ".log"; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The accounts it said it recorded, "number id".
  std::vector<std::string> Recorded() const {
    std::vector<std::string> accounts;
    for (const std::string& line : Lines()) {
      if (line.rfind("1-", 0) == 0) accounts.push_back(line);
    }
    return accounts;
  }
  // Waits until the log holds the line (or lines enough recorded).
  bool WaitFor(const std::string& line, int seconds = 120) const {
    for (auto end = Clock::now() + std::chrono::seconds(seconds);;) {
      for (const std::string& l : Lines()) {
        if (l == line) return true;
      }
      if (Clock::now() >= end || !Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool WaitForRecorded(std::size_t accounts, int seconds = 120) const {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
      if (Recorded().size() >= accounts) return true;
      if (!Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Whether every descriptor it holds on the company file's log names the
  // file on disk (none was removed under it); false when it holds none.
  bool WritesTheLogOnDisk(const std::string& companyFile) const {
    int held = 0;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      std::error_code linkError;
      const std::string target = fs::read_symlink(fd.path(), linkError).string();
      if (target.rfind(companyFile + "-wal", 0) != 0) continue;
      if (target != companyFile + "-wal") return false;
      ++held;
    }
    return held > 0;
  }
  void Quit() {
    std::ofstream(folder_ + "/" + name_ + ".quit") << "";
    Wait();
  }
  void Kill() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  int Wait() {
    int status = 0;
    if (pid_ != 0) ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return status;
  }
  bool Running() const {
    if (pid_ == 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::string folder_;
  std::string name_;
  pid_t pid_ = 0;
};

class SharedFile : public ::testing::Test {
 protected:
  // The sample company file, made by a first program that then quits.
  void SetUp() override {
    Program maker(folder_.Path(), kMaker);
    maker.Wait();
    ASSERT_TRUE(maker.WaitFor("quit", 0)) << "the first program makes the sample file";
  }
  std::string Role(const char* name, int first, int count) const {
    return std::string(name) + " " + std::to_string(first) + " " + std::to_string(count);
  }
  // What a program started afresh finds: every account as "number id".
  std::vector<std::string> Census() {
    Program census(folder_.Path(), kCensus);
    EXPECT_TRUE(census.WaitFor("end")) << "the next program signs on and lists the accounts";
    census.Wait();
    std::vector<std::string> accounts;
    for (const std::string& line : census.Lines()) {
      if (line != "signed on" && line != "end" && line != "quit") accounts.push_back(line);
    }
    return accounts;
  }
  // Every account recorded is listed under its number with its id, and no
  // id is listed twice.
  void ExpectAllThere(const std::vector<std::string>& recorded) {
    const std::vector<std::string> listed = Census();
    const std::set<std::string> present(listed.begin(), listed.end());
    for (const std::string& account : recorded) EXPECT_EQ(present.count(account), 1u) << account;
    std::map<std::string, int> ids;
    for (const std::string& account : listed) ++ids[account.substr(account.find(' ') + 1)];
    for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << "id " << id;
  }
  std::string CompanyFile() const { return folder_.Path() + "/data/zorv/" + kSampleCompanyName; }
  // A program started afresh verifies the file without a problem; of the
  // accounts files imported, each kImportedAccounts long, numbered from
  // `first` up to `end`, the file holds each one's first accounts, each with
  // its name, and none after a missing one.
  void ExpectVerifiedWithEachAccountWholeOrAbsent(int first, int end) {
    Program verifier(folder_.Path(), kVerifier);
    ASSERT_TRUE(verifier.WaitFor("problems 0", 600)) << "the file verifies without a problem";
    verifier.Wait();
    std::map<int, std::string> imported;  // number -> name
    for (const std::string& line : verifier.Lines()) {
      int number = 0;
      char name[64] = {};
      if (std::sscanf(line.c_str(), "account 1-%d %63[^\n]", &number, name) == 2 && number >= first) {
        imported[number] = name;
      }
    }
    for (int from = first; from < end; from += kImportedAccounts) {
      int held = 0;
      while (held < kImportedAccounts && imported.count(from + held) != 0) ++held;
      for (int n = from; n < from + held; ++n) EXPECT_EQ(imported[n], "Imported " + std::to_string(n));
      for (int n = from + held; n < from + kImportedAccounts; ++n) EXPECT_EQ(imported.count(n), 0u) << "1-" << n;
    }
  }

  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", nullptr};
};

// One program quits normally while the other records on, the sqlite3 tool
// reads the file meanwhile, and the one still recording is killed.
TEST_F(SharedFile, AProgramQuittingOrAReaderLeavesTheOtherProgramsWorkInPlace) {
  std::vector<std::string> recorded;
  Program a(folder_.Path(), Role("a", 7100, 60));
  ASSERT_TRUE(a.WaitForRecorded(1));
  {
    Program b(folder_.Path(), Role("b", 7200, 3));
    ASSERT_TRUE(b.WaitForRecorded(3));
    b.Quit();
    recorded = b.Recorded();
  }
  const std::size_t before = a.Recorded().size();
  ASSERT_TRUE(a.WaitForRecorded(before + 2));
  EXPECT_TRUE(a.WritesTheLogOnDisk(CompanyFile()));
  ASSERT_EQ(std::system(("sqlite3 -readonly '" + CompanyFile() + "' 'SELECT count(*) FROM rec' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("sqlite3 '" + CompanyFile() + "' 'SELECT count(*) FROM rec' >/dev/null").c_str()), 0);
  ASSERT_TRUE(a.WaitForRecorded(before + 4));
  EXPECT_TRUE(a.WritesTheLogOnDisk(CompanyFile()));
  a.Kill();
  for (const std::string& account : a.Recorded()) recorded.push_back(account);
  ExpectAllThere(recorded);
}

// kill -9 of either program at moments spread across its updates, the other
// recording on: whatever either had recorded stays, and the next program
// signs on.
TEST_F(SharedFile, KillingEitherProgramLosesNothingItRecorded) {
  std::mt19937 random(std::random_device{}());
  std::vector<std::string> recorded;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Program a(folder_.Path(), Role("a", 7300 + 20 * round, 20));
    ASSERT_TRUE(a.WaitForRecorded(1));
    Program b(folder_.Path(), Role("b", 7600 + 20 * round, 20));
    ASSERT_TRUE(b.WaitForRecorded(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 1500));
    Program& killed = round % 2 == 0 ? a : b;
    Program& other = round % 2 == 0 ? b : a;
    killed.Kill();
    const std::size_t before = other.Recorded().size();
    ASSERT_TRUE(other.WaitForRecorded(before + 2));
    EXPECT_TRUE(other.WritesTheLogOnDisk(CompanyFile()));
    other.Kill();
    for (const Program* p : {&a, &b}) {
      for (const std::string& account : p->Recorded()) recorded.push_back(account);
    }
    ExpectAllThere(recorded);
  }
}

// With other users' changes turned on, an account and a card another
// program records show in this program's open accounts and cards lists
// while it sits idle.
TEST_F(SharedFile, AnotherProgramsNewAccountAndCardShowInAnIdleProgramsLists) {
  Program watcher(folder_.Path(), kWatcher);
  ASSERT_TRUE(watcher.WaitFor("watching"));
  EXPECT_FALSE(watcher.WaitFor("shows 1-1001", 0));
  EXPECT_TRUE(watcher.WaitFor("cards 0", 0));
  Program recorder(folder_.Path(), Role("b", 1001, 1));
  ASSERT_TRUE(recorder.WaitForRecorded(1));
  recorder.Quit();
  EXPECT_TRUE(watcher.WaitFor("shows 1-1001", 15));
  Program cardMaker(folder_.Path(), kCardMaker);
  ASSERT_TRUE(cardMaker.WaitFor("card made"));
  cardMaker.Wait();
  EXPECT_TRUE(watcher.WaitFor("cards 1", 15));
  watcher.Quit();
}

// With other users' changes left off, the bank register an idle program
// has open shows the checking account's new line as soon as another
// program records it.
TEST_F(SharedFile, AnotherProgramsEntryShowsInAnIdleProgramsBankRegister) {
  Program watcher(folder_.Path(), kRegisterWatcher);
  ASSERT_TRUE(watcher.WaitFor("watching"));
  std::string before;
  for (const std::string& line : watcher.Lines()) {
    if (line.rfind("register rows ", 0) == 0) before = line;
  }
  ASSERT_FALSE(before.empty());
  const int rows = std::stoi(before.substr(std::string("register rows ").size()));
  Program bookkeeper(folder_.Path(), kBookkeeper);
  ASSERT_TRUE(bookkeeper.WaitFor("recorded"));
  EXPECT_TRUE(bookkeeper.WaitFor("quit"));
  EXPECT_TRUE(watcher.WaitFor("register rows " + std::to_string(rows + 1), 15)) << "the new line shows without any action";
  watcher.Quit();
}

// Two programs enter a sale each, both windows proposing the same number;
// the sale recorded second takes the next free number instead.
TEST_F(SharedFile, TwoSalesEnteredAtOnceInTwoProgramsGetTwoNumbers) {
  Program customer(folder_.Path(), kCustomerMaker);
  ASSERT_TRUE(customer.WaitFor("customer made"));
  customer.Wait();
  Program a(folder_.Path(), "sellerA");
  Program b(folder_.Path(), "sellerB");
  ASSERT_TRUE(a.WaitFor("ready 00000001"));
  ASSERT_TRUE(b.WaitFor("ready 00000001")) << "both windows propose the same number";
  std::ofstream(folder_.Path() + "/sellerA.go") << "";
  ASSERT_TRUE(a.WaitFor("recorded"));
  std::ofstream(folder_.Path() + "/sellerB.go") << "";
  ASSERT_TRUE(b.WaitFor("quit"));
  std::vector<std::string> sales;
  for (const std::string& line : b.Lines()) {
    if (line.rfind("sale ", 0) == 0) sales.push_back(line);
  }
  std::sort(sales.begin(), sales.end());
  EXPECT_EQ(sales, (std::vector<std::string>{"sale 00000001", "sale 00000002"}));
  a.Wait();
}

// The same on a company kept on the database server, put there from the
// sample company file by the engine's copy: a journal entry one program
// records changes the balance the other's open accounts list shows while
// it sits idle.
class SharedServerCompany : public SharedFile {
 protected:
  void SetUp() override {
    server_ = std::getenv("ZORV_SERVER_COMPANIES");
    if (server_ == nullptr) GTEST_SKIP() << "this run has no test database server";
    SharedFile::SetUp();
    const std::string file = CompanyFile() + ".file";
    fs::rename(CompanyFile(), file);
    DMInitBlock block{};
    std::memcpy(block.fileType, "DATA", 4);
    DMHandle engine = DMInitialize(nullptr, &block);
    ASSERT_TRUE(DMPutCompanyOnServer(engine, file.c_str(), server_, CompanyFile().c_str())) << DMServerProblem();
    DMExit(engine);
  }
  // The balances the watcher said it showed for the account, in order.
  static std::vector<std::string> Balances(const Program& watcher, const std::string& account) {
    std::vector<std::string> balances;
    const std::string prefix = "balance " + account + " ";
    for (const std::string& line : watcher.Lines()) {
      if (line.rfind(prefix, 0) == 0) balances.push_back(line.substr(prefix.size()));
    }
    return balances;
  }
  const char* server_ = nullptr;
};

TEST_F(SharedServerCompany, AJournalEntryChangesTheBalanceAnIdleProgramsAccountsListShows) {
  Program watcher(folder_.Path(), kWatcher);
  ASSERT_TRUE(watcher.WaitFor("watching"));
  const std::vector<std::string> before = Balances(watcher, kPayingAccount);
  ASSERT_EQ(before.size(), 1u) << "the watcher shows the checking account";
  Program bookkeeper(folder_.Path(), kBookkeeper);
  ASSERT_TRUE(bookkeeper.WaitFor("recorded"));
  EXPECT_TRUE(bookkeeper.WaitFor("quit"));
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       Balances(watcher, kPayingAccount).size() < 2 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::vector<std::string> after = Balances(watcher, kPayingAccount);
  ASSERT_EQ(after.size(), 2u) << "the new balance shows without any action";
  EXPECT_NE(after[1], before[0]);
  watcher.Quit();
}

// Two programs record accounts on the server company while a third sits
// idle with its accounts list open, and each round one of the two is killed
// at a moment within its updates: the idle list shows the first account
// each recorded in the first round (numbered to sort near the list's top,
// where its rows are on screen), and a program started afresh finds every account either
// recorded under its id.
TEST_F(SharedServerCompany, AKilledProgramLosesNothingAndAnIdleListShowsBothProgramsAccounts) {
  Program watcher(folder_.Path(), kWatcher);
  ASSERT_TRUE(watcher.WaitFor("watching"));
  std::mt19937 random(std::random_device{}());
  std::vector<std::string> recorded;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Program a(folder_.Path(), Role("a", 1001 + 20 * round, 8));
    Program b(folder_.Path(), Role("b", 1011 + 20 * round, 8));
    ASSERT_TRUE(a.WaitForRecorded(1));
    ASSERT_TRUE(b.WaitForRecorded(1));
    if (round == 0) {
      EXPECT_TRUE(watcher.WaitFor("shows " + a.Recorded()[0].substr(0, 6), 15));
      EXPECT_TRUE(watcher.WaitFor("shows " + b.Recorded()[0].substr(0, 6), 15));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 1000));
    Program& killed = round == 0 ? a : b;
    Program& other = round == 0 ? b : a;
    killed.Kill();
    const std::size_t before = other.Recorded().size();
    if (before < 8) {
      ASSERT_TRUE(other.WaitForRecorded(before + 1));
    }
    other.Kill();
    for (const Program* p : {&a, &b}) {
      for (const std::string& account : p->Recorded()) recorded.push_back(account);
    }
  }
  watcher.Quit();
  ExpectAllThere(recorded);
}

// A bank register of many small sales, all to one category, for the
// importer: it takes long enough to post that a kill lands in the middle.
void WriteRegister(const std::string& folder, int sales) {
  std::ofstream out(folder + "/" + kRegisterFile, std::ios::binary);
  out << "!Type:Bank\r\nD1/1/2026\r\nT1000.00\r\nPOpening Balance\r\nL[Import Bank]\r\n^\r\n";
  for (int n = 1; n <= sales; ++n) out << "D1/2/2026\r\nT10.00\r\nPSale " << n << "\r\nLImport Sales\r\n^\r\n";
}

// kill -9 of a program importing a QIF register while it chooses the file,
// while the quick-add window asks for the account (the file held alone) and
// at moments spread across its posting: each time the next program signs
// on.
TEST_F(SharedFile, AProgramKilledDuringAnImportLeavesAFileTheNextProgramSignsOnTo) {
  WriteRegister(folder_.Path(), 400);
  std::mt19937 random(std::random_device{}());
  const struct {
    const char* said;  // the importer's log line after which it is killed
    int upToMs;        // and up to how long after
  } kills[] = {{"choosing", 0}, {"asked", 0}, {"importing", 0}, {"importing", 1500}, {"importing", 3000}};
  bool categoryMade = false;
  for (const auto& kill : kills) {
    const int afterMs = kill.upToMs > 0 ? static_cast<int>(random() % kill.upToMs) : 0;
    SCOPED_TRACE(std::string("killed ") + std::to_string(afterMs) + " ms after " + kill.said);
    {
      Program importer(folder_.Path(), Role(kImporter, categoryMade ? 0 : 1, 0));
      ASSERT_TRUE(importer.WaitFor(kill.said));
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      importer.Kill();
    }
    const std::vector<std::string> accounts = Census();
    ASSERT_FALSE(accounts.empty());
    for (const std::string& account : accounts) categoryMade = categoryMade || account.rfind("4-1900 ", 0) == 0;
  }
}

// An accounts file of asset accounts numbered on from the first, number and
// name, comma separated under a header row, for the delimited importer.
void WriteAccounts(const std::string& folder, int first, int accounts) {
  std::ofstream out(folder + "/" + kAccountsFile, std::ios::binary);
  out << "Account Number,Account Name\r\n";
  for (int n = first; n < first + accounts; ++n) out << "1-" << n << ",Imported " << n << "\r\n";
}

// kill -9 of a program importing a delimited accounts file in its options
// dialog, while it chooses the file, in the matching window before and
// after its columns are matched, at moments spread across its run (which
// OK in the matching window starts and which ends with the summary, where
// it says it imports) and in its summary, each time with accounts new to
// the file: each time the next program signs on. The run syncs the disk
// only at its progress steps; at the end the file verifies without a
// problem, and of each file's accounts it holds the first ones, each with
// its name, and none after a missing one.
TEST_F(SharedFile, AProgramKilledDuringADelimitedImportLeavesAFileTheNextProgramSignsOnTo) {
  using Clock = std::chrono::steady_clock;
  constexpr int kAcrossTheRun = -1;  // up to as long as a whole run took
  std::mt19937 random(std::random_device{}());
  const struct {
    const char* said;  // the importer's log line after which it is killed
    int upToMs;        // and up to how long after
  } kills[] = {{"options", 0},   {"choosing", 0},           {"matching", 0},           {"matched", 0},
               {"importing", 0}, {"matched", kAcrossTheRun}, {"matched", kAcrossTheRun}};
  int first = 5000;
  int runMs = 1;  // the longest whole run seen, from its columns matched to its summary
  for (const auto& kill : kills) {
    WriteAccounts(folder_.Path(), first, kImportedAccounts);
    first += kImportedAccounts;
    const int upToMs = kill.upToMs == kAcrossTheRun ? runMs : kill.upToMs;
    const int afterMs = upToMs > 0 ? static_cast<int>(random() % upToMs) : 0;
    SCOPED_TRACE(std::string("killed ") + std::to_string(afterMs) + " ms after " + kill.said);
    {
      Program importer(folder_.Path(), kDelimitedImporter);
      if (std::string(kill.said) == "importing") {
        ASSERT_TRUE(importer.WaitFor("matched"));
        const Clock::time_point matched = Clock::now();
        ASSERT_TRUE(importer.WaitFor("importing"));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - matched);
        runMs = std::max(runMs, static_cast<int>(took.count()));
      }
      ASSERT_TRUE(importer.WaitFor(kill.said));
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      importer.Kill();
    }
    ASSERT_FALSE(Census().empty());
  }
  ExpectVerifiedWithEachAccountWholeOrAbsent(5000, first);
}

}  // namespace
