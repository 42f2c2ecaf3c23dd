// The purge windows worked as a person works them, on a company file as
// File > New makes it (fiscal year 2024 ending in December): Next through
// the pages to the list, Purge, and the records of the area gone before the
// first day of the fiscal year while balances stay; the months offered and
// the default cut-off; identifiers preselecting cards; pay transactions
// kept when asked.
#include "setup/purge_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/period_rollover.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/posting.h"
#include "objects/sale_purchase_records.h"
#include "objects/window_kinds.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "trade/sale_purchase_purge.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_test_support.h"
#include "core/port_text_style.h"
#include "windows/control_drawing.h"
#include "windows/field_link_index.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "win/input.h"

namespace datatest {
namespace {

template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

std::int32_t New(std::int16_t type, std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  return id;
}

class PurgeWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(LoadWindowResourceTable());
    InstallDocumentPurgeHooks();
    bank_ = FirstDetail(0);
    income_ = FirstDetail(3);
    ASSERT_NE(bank_, 0);
    ASSERT_NE(income_, 0);
    alertsShown.clear();
  }
  void TearDown() override {
    ClosePurgeWindow();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    FreeWindowResourceTable();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static win::HWND Item(int id) { return FindChildWindowById(id, FindWindowSlot(PurgeWindowKind())); }
  // Clicks a control of the open purge window where it shows.
  static void Click(int id) {
    win::HWND control = Item(id);
    ASSERT_NE(control, nullptr) << id;
    win::RECT r{};
    win::GetWindowRect(control, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static void NextToTheList() {
    const int listPage = PurgeWindowKind() == kPurgeJournalKind ? 4 : 3;
    while (PurgeWindowPage() < listPage) Click(kPurgeNext);
  }
  static std::vector<SelectionRow> Rows() { return PurgeWindowRows(); }
  static bool ListShown() { return !IsFieldHiddenById(kPurgeFirstCell, FindWindowSlot(PurgeWindowKind())); }
  static bool Marked(const SelectionRow& row) { return row.marked; }
  // A transaction of the amount between the bank and income on the day,
  // its lines of the given source kind; its first line.
  std::int32_t Post(DayNumber day, double amount, std::int16_t source = 19) {
    EXPECT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = source;
    header->secondKind = source;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank_;
    lines[0].debit = amount;
    lines[1].account = income_;
    lines[1].credit = amount;
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
    return first;
  }
  static bool LineExists(std::int32_t id) { return GetKey(kRecordTypeJournal, id) != 0; }
  static double Balance(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const double value = GetField<double>(r, account::kBalance);
    ReleaseRecord(kRecordTypeAccount, id);
    return value;
  }

  std::int32_t bank_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(PurgeWindowTest, EachCommandCentreHasItsPurgeAndBankingNone) {
  struct Case {
    std::int32_t centre, kind;
  };
  const Case cases[] = {{1, kPurgeJournalKind},   {2, 0},
                        {3, kPurgeSalesKind},     {4, kPurgePurchasesKind},
                        {5, kPurgeItemAuditKind}, {6, kPurgeContactLogKind},
                        {7, kPurgeTimesheetsKind}, {8, kPurgeSlipsKind}};
  for (const Case& c : cases) {
    EXPECT_EQ(PurgeKindOfCentre(c.centre), c.kind) << "centre " << c.centre;
    if (c.kind == 0) continue;
    PostAppEvent(kOpenKindQueue, c.kind, 0);
    Settle();
    ASSERT_NE(PurgeWindowHandle(), nullptr) << c.kind;
    EXPECT_EQ(PurgeWindowKind(), c.kind);
    EXPECT_GT(CompanyFile.singleUserDepth, 0);
    Click(kPurgeCancel);
    EXPECT_EQ(PurgeWindowHandle(), nullptr);
    EXPECT_EQ(CompanyFile.singleUserDepth, 0) << c.kind;
  }
  // Closed as its close box closes it, a purge window gives the file back
  // as well.
  OpenPurgeWindow(kPurgeSalesKind);
  ASSERT_NE(PurgeWindowHandle(), nullptr);
  CloseAppWindow(PurgeWindowHandle());
  Settle();
  EXPECT_EQ(PurgeWindowHandle(), nullptr);
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
}

// The journal purge removes the transactions of 2023 (before the first day
// of fiscal year 2024) and keeps the balances; an account marked on the
// list keeps its unreconciled lines.
TEST_F(PurgeWindowTest, JournalEntriesBeforeTheFiscalYearGoAndBalancesStay) {
  const std::int32_t old = Post(DayNumberOf(2023, 4, 1), 100);
  const std::int32_t current = Post(DayNumberOf(2024, 2, 1), 40);
  const double bank = Balance(bank_);
  const double income = Balance(income_);
  const std::int32_t mark = GetCompanyLong(kCompanyPurgeDateOffset);
  OpenPurgeWindow(kPurgeJournalKind);
  ASSERT_NE(PurgeWindowHandle(), nullptr);
  EXPECT_EQ(PurgeWindowCutoff().day, DayNumberOf(2024, 1, 1)) << "the default: the first day of the fiscal year";
  NextToTheList();
  EXPECT_TRUE(win::IsWindowVisible(Item(kPurgeRun)));
  EXPECT_FALSE(win::IsWindowVisible(Item(kPurgeNext)));
  EXPECT_FALSE(Rows().empty());
  Click(kPurgeRun);
  EXPECT_EQ(PurgeWindowHandle(), nullptr) << "the purge ends in the window's close";
  EXPECT_FALSE(LineExists(old));
  EXPECT_TRUE(LineExists(current));
  EXPECT_DOUBLE_EQ(Balance(bank_), bank);
  EXPECT_DOUBLE_EQ(Balance(income_), income);
  EXPECT_EQ(GetCompanyLong(kCompanyPurgeDateOffset), mark) << "the mark only moves forward";
}

TEST_F(PurgeWindowTest, AMarkedAccountKeepsItsUnreconciledLinesAndPayTransactionsStayWhenKept) {
  const std::int32_t old = Post(DayNumberOf(2023, 4, 1), 100);
  const std::int32_t pay = Post(DayNumberOf(2023, 4, 2), 70, 113);
  const bool payroll = PayrollAvailable;
  PayrollAvailable = true;
  OpenPurgeWindow(kPurgeJournalKind);
  Click(kPurgeNext);
  EXPECT_EQ(win::SendMessage(Item(kPurgeKeepPayroll), win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
  NextToTheList();
  // Mark the bank account on the list.
  const auto rows = Rows();
  int bankRow = -1;
  for (std::size_t i = 0; i < rows.size() && bankRow < 0; ++i) {
    if (rows[i].id == bank_) bankRow = static_cast<int>(i);
  }
  ASSERT_GE(bankRow, 0);
  EXPECT_FALSE(Marked(rows[static_cast<std::size_t>(bankRow)]));
  SelectPurgeRow(bankRow);
  Click(kPurgeMark);
  EXPECT_TRUE(Marked(Rows()[static_cast<std::size_t>(bankRow)]));
  Click(kPurgeRun);
  PayrollAvailable = payroll;
  EXPECT_TRUE(LineExists(old)) << "unreconciled on a marked account";
  EXPECT_TRUE(LineExists(pay)) << "a pay transaction kept";
}

TEST_F(PurgeWindowTest, TheMonthChoiceStartsAtTheFirstMonthOfTheFiscalYear) {
  struct Case {
    std::int16_t lastMonth, periods;
    int choice, months;
    DayNumber cutoff;
  };
  const Case cases[] = {{12, 12, 0, 12, DayNumberOf(2024, 1, 1)},
                        {6, 12, 6, 12, DayNumberOf(2023, 7, 1)},
                        {12, 13, 0, 13, DayNumberOf(2024, 1, 1)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyLastFiscalMonthOffset, 661, c.lastMonth);
    SetCompanyShort(342, 663, c.periods);
    EndUpdate();
    ReloadCompanySettings();
    OpenPurgeWindow(kPurgeSalesKind);
    EXPECT_EQ(PurgeWindowChoice(kPurgeMonth), c.choice) << c.lastMonth;
    EXPECT_EQ(PurgeWindowChoiceCount(kPurgeMonth), c.months) << c.periods;
    EXPECT_EQ(PurgeWindowCutoff().day, c.cutoff) << c.lastMonth;
    EXPECT_FALSE(PurgeWindowCutoff().period13);
    ClosePurgeWindow();
  }
}

// The month is chosen from its pop-up as a person chooses it: a click on
// the field, the arrow key, Return.
TEST_F(PurgeWindowTest, TheMonthIsChosenFromItsPopUp) {
  OpenPurgeWindow(kPurgeSalesKind);
  Click(kPurgeNext);
  ASSERT_EQ(PurgeWindowChoice(kPurgeMonth), 0);
  const std::int32_t slot = FindWindowSlot(kPurgeSalesKind);
  win::RECT r = GetFieldRectById(kPurgeMonth + 1, slot);
  ClientRectToScreen(AppWindows[slot].hwnd, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::headless::PressKey(win::VK_DOWN);  // from January, the month shown
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_EQ(PurgeWindowChoice(kPurgeMonth), 1) << "February";
  EXPECT_EQ(PurgeWindowCutoff().day, DayNumberOf(2024, 2, 1));
}

// Closed sales of 2023 lose their lines (the default keeps the emptied
// sale); every customer starts marked.
TEST_F(PurgeWindowTest, ClosedSalesOfTheMarkedCustomersLoseTheirLines) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t customer = New(kRecordTypeCard, 15);
  const std::int32_t sale = New(kRecordTypeDocument, kKindSale);
  Put<std::int32_t>(kRecordTypeDocument, sale, sale::kCard, customer);
  Put<DayNumber>(kRecordTypeDocument, sale, sale::kDate, DayNumberOf(2023, 8, 1));
  Put<std::int16_t>(kRecordTypeDocument, sale, sale::kStatus, kStatusClosed);
  const std::int32_t line = New(kRecordTypeDocumentLine, kKindSaleLine);
  Put<std::int32_t>(kRecordTypeDocumentLine, line, sale_line::kDocument, sale);
  EndUpdate();
  OpenPurgeWindow(kPurgeSalesKind);
  NextToTheList();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(Marked(rows[0]));
  Click(kPurgeRun);
  EXPECT_NE(GetKey(kRecordTypeDocument, sale), 0) << "kept without its lines";
  EXPECT_EQ(GetKey(kRecordTypeDocumentLine, line), 0);
}

// The contact log purge takes the entries of the marked cards; with the
// card choice "No cards" its last page has no list and nothing goes.
TEST_F(PurgeWindowTest, ContactLogEntriesOfTheMarkedCardsGoAndNoCardsTakesNone) {
  for (const int choice : {0, 2}) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t card = New(kRecordTypeCard, 15);
    const std::int32_t entry = New(kRecordTypeContactLog, 1);
    Put<std::int32_t>(kRecordTypeContactLog, entry, 16, card);
    Put<DayNumber>(kRecordTypeContactLog, entry, 24, DayNumberOf(2023, 3, 1));
    EndUpdate();
    OpenPurgeWindow(kPurgeContactLogKind);
    Click(kPurgeNext);
    ChoosePurgeOption(kPurgeCardChoice, choice);
    NextToTheList();
    EXPECT_EQ(ListShown(), choice != 2) << choice;
    Click(kPurgeRun);
    EXPECT_EQ(GetKey(kRecordTypeContactLog, entry) != 0, choice == 2) << choice;
  }
}

// Identifiers typed on the cut-off page mark only the cards that carry
// all of them; without identifiers every card starts marked.
TEST_F(PurgeWindowTest, IdentifiersPreselectTheCardsThatCarryThemAll) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t ac = New(kRecordTypeCard, 17);
  const std::int32_t a = New(kRecordTypeCard, 17);
  Put<std::uint32_t>(kRecordTypeCard, ac, 180, 1u | 4u);
  Put<std::uint32_t>(kRecordTypeCard, a, 180, 1u);
  EndUpdate();
  struct Case {
    const char* typed;
    bool acMarked, aMarked;
  };
  const Case cases[] = {{"", true, true}, {"AC", true, false}, {"a", true, true}, {"B", false, false}};
  for (const Case& c : cases) {
    OpenPurgeWindow(kPurgeTimesheetsKind);
    Click(kPurgeNext);
    TypePurgeIdentifiers(c.typed);
    NextToTheList();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Marked(rows[0]), c.acMarked) << c.typed;
    EXPECT_EQ(Marked(rows[1]), c.aMarked) << c.typed;
    ClosePurgeWindow();
  }
}

}  // namespace
}  // namespace datatest
