// The QIF import as a person runs it: the menu's event opens the file
// dialog, the quick-add window asks for the register's account and for a
// category no account carries, and every transaction posts in its own pass
// of the event queues. The files are written here as plain text; each
// posted entry is read back line by line.
#include "interchange/qif_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/intl_settings.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "core/company_links.h"
#include "interchange/journal_import_fixture.h"
#include "interchange/qif_accounts.h"
#include "interchange/qif_quick_add_window.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_test_window.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_fields.h"
#include "objects/step_progress_window.h"
#include "objects/transaction_currency.h"
#include "objects/type_ahead.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

std::vector<std::string> alerts;
std::int16_t Answer(std::int16_t) {
  alerts.emplace_back(GetParamText(0).c_str());
  return 1;
}

class QifImportTest : public importertest::GeneralJournalImportTest {
 protected:
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterLookupListProcedures();
    RegisterStepProgressClass();
    RegisterQifImport();
    InstallFileSpecDialogHooks();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = lookuptest::LookupMenuCommand;
    SetAppEventEnvironment(environment);
    ClearAppEventQueues();
    alerts.clear();
    SetAlertResponder(Answer);
    ASSERT_TRUE(BeginUpdate());
    balancing_ = Make(2, 9000, false);
    card_ = MakeCard();
    EndUpdate();
    Name(bank_, "Checking");
    Name(sales_, "Sales");
    Name(rent_, "Rent");
    Name(balancing_, "Historical Balancing");
    SetCompanyLinkedAccount(2, balancing_);
    ImportSettings.quiet = false;
    ImportSettings.unattended = true;
  }
  void TearDown() override {
    SetTypeAheadEnvironment({});
    SetAlertResponder(nullptr);
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    GeneralJournalImportTest::TearDown();
  }

  static std::int32_t MakeCard() {
    NewAccount f;
    f.classification = 1;
    f.number = 2100;
    f.type = 6;
    f.name = "Company Card";
    return Account_CreateRecord(f);
  }
  static void Name(std::int32_t account, const char* name) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    PutFieldText(r, account::kName, name, account::kNameLength);
    MarkRecordChanged(account::kFieldName, account);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Runs the chain until the quick-add window asks or the import ends.
  static void RunUntilAskedOrDone() {
    for (int i = 0; i < 200 && ImportSettings.direction == 1 && FindWindowSlot(kQuickAddKind) < 0; ++i) Settle();
  }
  static std::int32_t Slot() { return FindWindowSlot(kQuickAddKind); }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static void ClickButton(std::int32_t id) {
    win::RECT r{};
    win::HWND control = FindChildWindowById(id, Slot());
    ASSERT_NE(control, nullptr) << id;
    win::GetWindowRect(control, &r);
    ClickAt(r);
  }
  static win::RECT FieldOnScreen(std::int32_t field) {
    win::RECT r = GetFieldRectById(field, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    return r;
  }
  // Clicks into the quick-add window's edit, types over it and leaves it
  // with Tab.
  static void Type(const char* text) {
    win::RECT r = GetFieldRectById(kQuickAddNumberField, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
    ASSERT_EQ(AppWindows[Slot()].editFieldId, kQuickAddNumberField);
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }
  // Chooses the file as the menu's QIF item does and runs up to the
  // quick-add window.
  void Start(const std::string& text, std::int32_t dialect = kImportQif) {
    const std::string path = dir_ + "/register.qif";
    std::ofstream(path, std::ios::binary) << text;
    ImportSettings.importKind = kQifImportKind;
    ImportSettings.delimiterType = dialect;
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(path);
    win::headless::PressKey(win::VK_RETURN);
    // The open-file dialog takes the keys typed before it opens.
    PostAppEvent(kOpenKindQueue, kQifRunnerKind);
    ProcessAppEvents();
    RunUntilAskedOrDone();
  }
  static double Opening(std::int32_t account) { return Field<double>(account, account::kOpeningBalance); }
  static std::int16_t SourceKind(std::int32_t line) { return Field<std::int16_t>(line, journal::kSourceKind, kRecordTypeJournal); }
  static std::int16_t JournalClass(std::int32_t line) {
    return Field<std::int16_t>(line, journal::kJournalClass, kRecordTypeJournal);
  }

  template <typename T>
  static T Field(std::int32_t id, int offset, std::int16_t type = kRecordTypeAccount) {
    const std::uint8_t* r = UseRecord(type, id);
    const T value = r == nullptr ? T{} : GetField<T>(r, offset);
    if (r != nullptr) ReleaseRecord(type, id);
    return value;
  }

  std::int32_t balancing_ = 0;
  std::int32_t card_ = 0;
};

constexpr const char* kBankRegister =
    "!Type:Bank\r\n"
    "D3/1/2025\r\nT500.00\r\nPOpening Balance\r\nL[Checking]\r\n^\r\n"
    "D3/3/2025\r\nT250.00\r\nPCash sales\r\nLIncome:Sales\r\n^\r\n"
    "D3/5/2025\r\nN101\r\nT-300.00\r\nPLandlord\r\nMMarch rent and repairs\r\nSRent\r\n$-200.00\r\nS\r\n$-100.00\r\n^\r\n"
    "D3/7/2025\r\nT-50.00\r\nPTo savings\r\nL[Savings]\r\n^\r\n"
    "D3/9/2025\r\nT-80.00\r\nPHardware store\r\nLTools\r\n^\r\n"
    "D3/10/2025\r\nTforty\r\nLSales\r\n^\r\n"
    "D3/11/2025\r\nT-15.00\r\nLRepairs\r\n^\r\n"
    "D3/12/2025\r\nT-5.00\r\nLRepairs\r\n^\r\n";

TEST_F(QifImportTest, ABankRegisterImportsThroughTheQuickAddWindowAndReadsBackLineByLine) {
  Start(kBankRegister);
  ASSERT_GE(Slot(), 0) << "the quick-add window asks for the register's account";
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Checking") << "named by the opening-balance record";
  EXPECT_EQ(QuickAdd.chosen, bank_) << "an account of that name is proposed";
  ASSERT_GE(FindWindowSlot(kStepProgressKind), 0) << "the status window shows the run";
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();

  // "Tools" names no account: the window asks again, for an expense.
  ASSERT_GE(Slot(), 0);
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Tools");
  EXPECT_EQ(QuickAdd.accountClass, 5);
  Type("62000");
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  // "Repairs" is answered with an existing account of another name, which
  // the rest of the file's "Repairs" lines take without asking again.
  ASSERT_GE(Slot(), 0);
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Repairs");
  Type("6-1000");
  EXPECT_EQ(QuickAdd.chosen, rent_);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_EQ(ImportSettings.direction, 0) << "the import ran to its end";
  const std::int32_t tools = FindAccountByNumber(5, 2000);
  ASSERT_NE(tools, 0) << "the quick-add window created 6-2000";
  EXPECT_EQ(std::string(Account_GetName(tools).c_str()), "Tools");

  EXPECT_DOUBLE_EQ(Opening(bank_), 500.00);
  EXPECT_DOUBLE_EQ(Opening(balancing_), -500.00);
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 6u) << Log();
  struct Line {
    std::int32_t account;
    double amount;
  };
  const std::vector<std::vector<Line>> expected = {
      {{bank_, 250.00}, {sales_, -250.00}},
      {{rent_, 200.00}, {rent_, 100.00}, {bank_, -300.00}},
      {{bank_, -50.00}, {balancing_, 50.00}},
      {{bank_, -80.00}, {tools, 80.00}},
      {{bank_, -15.00}, {rent_, 15.00}},
      {{bank_, -5.00}, {rent_, 5.00}},
  };
  for (std::size_t e = 0; e < expected.size(); ++e) {
    ASSERT_EQ(entries[e].lines.size(), expected[e].size()) << "entry " << e;
    for (std::size_t l = 0; l < expected[e].size(); ++l) {
      EXPECT_EQ(entries[e].lines[l].account, expected[e][l].account) << "entry " << e << " line " << l;
      EXPECT_DOUBLE_EQ(entries[e].lines[l].signedAmount, expected[e][l].amount) << "entry " << e << " line " << l;
    }
  }
  EXPECT_EQ(entries[0].memo, "Cash sales") << "the payee stands in for a missing memo";
  EXPECT_EQ(entries[1].reference, "101");
  EXPECT_EQ(entries[1].memo, "March rent and repairs");
  EXPECT_EQ(entries[1].notes, "Landlord");
  sys::CString date = "3/5/2025";
  ASSERT_NE(ParseDate(date, 0), 0);
  EXPECT_EQ(entries[1].date, ParsedDayNumber);

  const std::string log = Log();
  EXPECT_NE(log.find("Error -49: "), std::string::npos) << log;
  EXPECT_NE(log.find("D3/10/2025\r\nTforty\r\nLSales\r\n^\r\n"), std::string::npos) << "the refused record is copied";
  EXPECT_NE(log.find("Warning 173: "), std::string::npos) << "Income:Sales kept only Sales";
  EXPECT_NE(log.find("Warning 174: "), std::string::npos) << "the transfer";
  EXPECT_NE(Summary().find("Records rejected: 1"), std::string::npos) << Summary();
  EXPECT_EQ(FindWindowSlot(kStepProgressKind), -1) << "the status window closes with the import";
  EXPECT_EQ(HasExclusiveAccess(), 0) << "the company file is shared again";
}

TEST_F(QifImportTest, ACreditCardRegisterPostsChargesAsSpendingAndPaymentsAsReceipts) {
  Start("!Type:CCard\r\n"
        "D3/1/2025\r\nT-250.00\r\nPOpening Balance\r\nL[Company Card]\r\n^\r\n"
        "D3/2/2025\r\nT-45.00\r\nPFuel\r\nLRent\r\n^\r\n"
        "D3/20/2025\r\nT45.00\r\nPPayment\r\nLChecking\r\n^\r\n");
  ASSERT_GE(Slot(), 0);
  EXPECT_EQ(QuickAdd.accountClass, 1) << "a credit card is a liability";
  EXPECT_EQ(std::string(QuickAdd.numberText.c_str()), "2-");
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Company Card");
  // The arrow opens the list of accounts; the card is picked there.
  ClickAt(FieldOnScreen(kQuickAddListArrow));
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0);
  win::headless::TypeText("2-2100");
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(QuickAdd.chosen, card_);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_EQ(ImportSettings.direction, 0);
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u) << Log();
  EXPECT_EQ(SourceKind(entries[0].firstLine), 22);
  EXPECT_EQ(JournalClass(entries[0].firstLine), 3) << "spending";
  EXPECT_EQ(JournalClass(entries[1].firstLine), 4) << "a receipt";
  EXPECT_DOUBLE_EQ(entries[0].lines[0].signedAmount, -45.00);
  EXPECT_EQ(entries[0].lines[0].account, card_);
  EXPECT_EQ(entries[0].lines[1].account, rent_);
  EXPECT_EQ(SourceKind(entries[1].firstLine), 23);
  EXPECT_EQ(entries[1].lines[0].account, card_);
  EXPECT_EQ(entries[1].lines[1].account, bank_);
  EXPECT_DOUBLE_EQ(Opening(card_), -250.00) << "250.00 owed when the file begins";
  EXPECT_DOUBLE_EQ(Opening(balancing_), 250.00);
}

// Spending from the account linked for checks is a check: its payee text
// names it by its number instead of the file's payee.
TEST_F(QifImportTest, SpendingFromTheCheckAccountIsPaidToTheCheckNumber) {
  const char* kCharges = "!Type:CCard\r\n"
                         "D3/2/2025\r\nN1234\r\nT-45.00\r\nPFuel\r\nLRent\r\n^\r\n"
                         "D3/20/2025\r\nT45.00\r\nPPayment\r\nLChecking\r\n^\r\n";
  for (const bool linked : {false, true}) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(3, linked ? card_ : bank_);
    EndUpdate();
    const std::size_t before = Posted().size();
    Start(kCharges);
    ASSERT_GE(Slot(), 0);
    Type("2-2100");
    ClickButton(kOkButtonId);
    RunUntilAskedOrDone();
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + 2) << Log();
    EXPECT_EQ(entries[before].notes, linked ? "Check No. 1234" : "Fuel") << linked;
    EXPECT_EQ(entries[before + 1].notes, "Payment") << "a receipt is no check";
  }
}

// A file with a second account block: the import asks for that account,
// named by the block, and imports the rest of the file into it.
TEST_F(QifImportTest, ASecondAccountInTheFileIsAskedForAndImportedIntoIt) {
  Start("!Account\r\nNChecking\r\nTBank\r\n^\r\n"
        "!Type:Bank\r\nD3/3/2025\r\nT100.00\r\nLSales\r\n^\r\n"
        "!Account\r\nNCompany Card\r\nTCCard\r\n^\r\n"
        "!Type:CCard\r\nD3/4/2025\r\nT-20.00\r\nLRent\r\n^\r\n");
  ASSERT_GE(Slot(), 0);
  EXPECT_EQ(QuickAdd.accountClass, 0);
  Type("1-1100");
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_GE(Slot(), 0) << "the second account is asked for";
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Company Card");
  EXPECT_EQ(QuickAdd.accountClass, 1);
  EXPECT_EQ(QuickAdd.chosen, card_);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_EQ(ImportSettings.direction, 0);
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u) << Log();
  EXPECT_EQ(entries[0].lines[0].account, bank_);
  EXPECT_EQ(entries[1].lines[0].account, card_);
  EXPECT_DOUBLE_EQ(Balance(bank_), 100.00);
  EXPECT_DOUBLE_EQ(Balance(card_), -20.00);
  EXPECT_DOUBLE_EQ(Balance(rent_), 20.00);
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
}

// Where accounts are chosen by name, the edit starts with the file's own
// account name, so that OK alone creates the account under it; a category
// that names nothing is refused rather than asked for.
TEST_F(QifImportTest, ByNameTheFilesAccountNameIsKeptAndAnEmptyCategoryIsRefused) {
  SetPreferenceValue(kPrefAccountsByName, 1);
  Start("!Type:Bank\r\n"
        "D3/1/2025\r\nT100.00\r\nPOpening Balance\r\nL[Savings Account]\r\n^\r\n"
        "D3/2/2025\r\nT10.00\r\nL\r\n^\r\n"
        "D3/3/2025\r\nT5.00\r\nLIncome:\r\n^\r\n");
  ASSERT_GE(Slot(), 0);
  EXPECT_TRUE(QuickAdd.byName);
  EXPECT_EQ(QuickAdd.chosen, 0);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  SetPreferenceValue(kPrefAccountsByName, 0);
  EXPECT_LT(Slot(), 0) << "nothing more is asked";
  ASSERT_EQ(ImportSettings.direction, 0);
  const std::int32_t savings = FindAccountByName(0, "Savings Account");
  ASSERT_NE(savings, 0);
  EXPECT_EQ(std::string(Account_GetNumberText(savings, true).c_str()), "1-9999");
  EXPECT_DOUBLE_EQ(Opening(savings), 100.00);
  EXPECT_TRUE(Posted().empty());
  EXPECT_NE(Log().find("Error -19: "), std::string::npos) << "a total without a category does not balance";
  EXPECT_NE(Log().find("Error -48: "), std::string::npos) << Log();
}

// The second form: its account block is the header and names the
// account on its "D" line, whole; a bracketed category is an account
// looked up by name.
TEST_F(QifImportTest, TheSecondFormNamesTheAccountInItsHeader) {
  Start("!Account\r\nDChecking\r\nTBank\r\n^\r\n"
        "!Type:Bank\r\nD3/3/2025\r\nT100.00\r\nL[Sales]\r\n^\r\n",
        kImportQifVariant);
  ASSERT_GE(Slot(), 0);
  EXPECT_EQ(std::string(QuickAdd.nameText.c_str()), "Checking");
  EXPECT_EQ(QuickAdd.chosen, bank_);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_EQ(ImportSettings.direction, 0);
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  EXPECT_EQ(entries[0].lines[0].account, bank_);
  EXPECT_EQ(entries[0].lines[1].account, sales_);
  EXPECT_DOUBLE_EQ(entries[0].lines[1].signedAmount, -100.00);
  EXPECT_EQ(entries[0].memo, "Imported general journal entry");
}

TEST_F(QifImportTest, AFileWithoutAHeaderImportsNothing) {
  Start("D3/3/2025\r\nT250.00\r\nLSales\r\n^\r\n");
  EXPECT_LT(Slot(), 0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(ImportSettings.direction, 0);
  EXPECT_EQ(HasExclusiveAccess(), 0);
}

// Cancel, the window's close box and the status window's Cancel each end
// the import: nothing waits on a window that is gone, the company file is
// shared again and the summary says where the import stopped.
TEST_F(QifImportTest, EachWayOfStoppingEndsTheImport) {
  std::string many = "!Type:Bank\r\n";
  for (int day = 1; day <= 28; ++day) many += "D3/" + std::to_string(day) + "/2025\r\nT-1.00\r\nLRent\r\n^\r\n";
  enum class Stop { kCancel, kCloseBox, kStatusCancel };
  for (const Stop stop : {Stop::kCancel, Stop::kCloseBox, Stop::kStatusCancel}) {
    Start(many);
    ASSERT_GE(Slot(), 0);
    switch (stop) {
      case Stop::kCancel: ClickButton(kCloseButtonId); break;
      case Stop::kCloseBox:
        CloseAppWindow(AppWindows[Slot()].hwnd);
        Settle();
        break;
      case Stop::kStatusCancel: {
        ClickButton(kOkButtonId);
        const std::int32_t status = FindWindowSlot(kStepProgressKind);
        ASSERT_GE(status, 0);
        win::RECT r{};
        win::GetWindowRect(FindChildWindowById(1, status), &r);
        ClickAt(r);
        break;
      }
    }
    RunUntilAskedOrDone();
    const int case_ = static_cast<int>(stop);
    EXPECT_EQ(ImportSettings.direction, 0) << case_;
    EXPECT_LT(Slot(), 0) << case_;
    EXPECT_EQ(FindWindowSlot(kStepProgressKind), -1) << case_;
    EXPECT_EQ(HasExclusiveAccess(), 0) << case_;
    EXPECT_NE(Summary().find("The import was stopped after record"), std::string::npos) << case_ << Summary();
    EXPECT_LT(Posted().size(), 28u) << case_;
    EXPECT_FALSE(std::ifstream(dir_ + "/IMPORT.LOG").good()) << case_ << ": a log with nothing in it is not left behind";
  }
  EXPECT_FALSE(Posted().empty()) << "Cancel in the status window keeps what was imported before it";
}

// The quick-add window's numbers: a dash is put in, a number of no
// classification or already taken gets the highest free number, and a
// register of the balance sheet takes no income or expense account.
// A register kept in a foreign currency posts in that currency at its
// rate; a transaction that moves it against an account of the local
// currency balances in neither and is refused whole.
TEST_F(QifImportTest, AForeignCurrencyRegisterPostsInItsCurrency) {
  struct Hooks {
    Hooks() { RegisterCurrencyHooks(); }
    ~Hooks() {
      MultiCurrencyEnabledHook = nullptr;
      LocalCurrencyHook = nullptr;
      LocalCurrencyRecordHook = nullptr;
      CurrencyNumberFormatHook = nullptr;
      FlushCurrencyCache();
    }
  } hooks;
  SetFlag(kPrefMultiCurrency, 1);
  const auto make = [](const char* code, double rate) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    made.SetRate(rate);
    return made.Create();
  };
  const std::int32_t usd = make("USD", 1);
  ASSERT_TRUE(BeginUpdate());
  SetLocalCurrencyId(usd);
  EndUpdate();
  FlushCurrencyCache();
  const std::int32_t eur = make("EUR", 1.25);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t exchange = Make(0, 1900, false);
  std::int32_t euro[2] = {Make(0, 1200, false), Make(5, 1200, false)};
  for (std::int32_t id : euro) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kCurrency, eur);
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  EndUpdate();
  Name(euro[1], "Euro Fees");
  FlushCurrencyCache();

  Start("!Type:Bank\r\n"
        "D3/2/2025\r\nT-40.00\r\nPBank in Lyon\r\nLEuro Fees\r\n^\r\n"
        "D3/3/2025\r\nT-10.00\r\nPLandlord\r\nLRent\r\n^\r\n");
  ASSERT_GE(Slot(), 0);
  Type("1-1200");
  EXPECT_EQ(QuickAdd.chosen, euro[0]);
  ClickButton(kOkButtonId);
  RunUntilAskedOrDone();
  ASSERT_EQ(ImportSettings.direction, 0);
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  ASSERT_GE(entries[0].lines.size(), 2u) << "posting adds the exchange lines";
  EXPECT_EQ(entries[0].lines[0].account, euro[0]);
  EXPECT_DOUBLE_EQ(entries[0].lines[0].signedAmount, -40.00);
  EXPECT_TRUE(std::any_of(entries[0].lines.begin(), entries[0].lines.end(),
                          [&](const PostedLine& l) { return l.account == euro[1] && l.signedAmount == 40.00; }));
  TransactionCurrency held;
  TransactionCurrency_Construct(&held, Field<std::int32_t>(entries[0].firstLine, journal::kCurrencyRecord, kRecordTypeJournal));
  EXPECT_EQ(held.currency, eur);
  EXPECT_DOUBLE_EQ(held.rate, 1.25);
  EXPECT_NE(Log().find("\n-19"), std::string::npos) << "out of balance\n" << Log();
  EXPECT_DOUBLE_EQ(Balance(rent_), 0.0);
}

// Keys typed faster than the window handles them wait in the input queue;
// each still meets the completion of the text before it, so the number
// ends as typed, and a completed beginning keeps its completion selected.
TEST_F(QifImportTest, FastTypingIntoTheCompletingNumberEndsAsTyped) {
  SetTypeAheadEnvironment({TypeAheadAllowed, TypeAheadCompletion});
  Start(kBankRegister);
  ASSERT_GE(Slot(), 0);
  const struct {
    const char* typed;
    const char* shown;
    int selectedFrom;
  } cases[] = {{"1", "1-1100", 1}, {"1-11", "1-1100", 4}, {"1-1100", "1-1100", 6}, {"6-1", "6-1000", 3}};
  for (const auto& c : cases) {
    ClickAt(FieldOnScreen(kQuickAddNumberField));
    const win::HWND edit = AppWindows[Slot()].editHwnd;
    ASSERT_NE(edit, nullptr);
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 10; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(c.typed);
    Settle();
    char shown[32] = {};
    win::GetWindowText(edit, shown, sizeof shown);
    win::DWORD from = 0, to = 0;
    win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&from), reinterpret_cast<win::LPARAM>(&to));
    EXPECT_EQ(std::string(shown), c.shown) << c.typed;
    EXPECT_EQ(static_cast<int>(from), c.selectedFrom) << c.typed;
  }
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_EQ(QuickAdd.chosen, rent_);
}

TEST_F(QifImportTest, QuickAddNumbersFollowTheChart) {
  EXPECT_EQ(std::string(NormalizeQuickAddNumber("12000").c_str()), "1-2000");
  EXPECT_EQ(std::string(NormalizeQuickAddNumber("6-1").c_str()), "6-1000");
  EXPECT_EQ(AccountClassOfNumber("4", 5), 3);
  EXPECT_EQ(AccountClassOfNumber("7-1000", 5), 5);
  struct Case {
    std::int32_t dialogClass;
    const char* typed;
    const char* name;
    const char* number;  // nullptr: refused
    const char* storedName;
  } const cases[] = {
      {0, "12000", "Petty Cash", "1-2000", "Petty Cash"},
      {5, "7-1000", "", "6-9999", "New QIF Category"},
      {5, "6-1000", "Travel", "6-9998", "Travel"},  // taken by rent
      {0, "", "", "1-9999", "New QIF Account"},
      {0, "6-3000", "Meals", nullptr, ""},
  };
  for (const Case& c : cases) {
    sys::CString number = c.typed;
    bool refused = false;
    const std::int32_t id = QuickAddAccount(c.dialogClass, &number, c.name, &refused);
    ProgramFailureFlag = 0;
    if (c.number == nullptr) {
      EXPECT_TRUE(refused) << c.typed;
      EXPECT_EQ(id, 0);
      continue;
    }
    ASSERT_NE(id, 0) << c.typed;
    EXPECT_EQ(std::string(number.c_str()), c.number) << c.typed;
    EXPECT_EQ(std::string(Account_GetNumberText(id, true).c_str()), c.number);
    EXPECT_EQ(std::string(Account_GetName(id).c_str()), c.storedName);
  }
  EXPECT_EQ(FindAccountByName(5, "Travel"), FindAccountByNumber(5, 9998));
  EXPECT_EQ(FindAccountByName(3, "Travel"), 0) << "only within the classification";
}

}  // namespace
