// The transaction journal window driven as a person would: opened on a
// journal tab from the menu command, tabs clicked, dates and IDs typed; the
// rows follow, a header opens its transaction and Print asks for the
// transaction journal report of the tab and criteria. Pictures go to
// ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "objects/record_list_setup.h"
#include "objects/print_order_capture.h"
#include "transaction_fixture.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

std::vector<std::pair<std::int32_t, std::int32_t>> opened;

class TransactionJournalWindowTest : public TransactionTest, public window_test::KindWindowDriver {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    kind = kTransactionJournalKind;
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterTransactionSearch();
    RegisterTransactionJournalProcedures();
    RegisterKindProc(1, 19, [](std::int32_t id) { opened.emplace_back(19, id); });
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    opened.clear();
    TransactionJournal = TransactionJournalState{};
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetAppEventEnvironment(AppEventEnvironment{});
    FreeAllRecordLists();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    TransactionJournal = TransactionJournalState{};
    TransactionTest::TearDown();
  }
  static TransactionJournalWindow* Window() {
    return static_cast<TransactionJournalWindow*>(GetKindController(kTransactionJournalKind));
  }
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* block = RecordListBlock(kTransactionJournalList);
    return {block, block + RecordListCount(kTransactionJournalList)};
  }
};

TEST_F(TransactionJournalWindowTest, TabsDatesIdsAndOpeningATransaction) {
  const std::int32_t g1 = Post({Day(2025, 3, 5), "00000001", 100, "Owner's capital"});
  const std::int32_t g2 = Post({Day(2025, 3, 20), "00000002", 40, "Correction"});
  const std::int32_t spend = Post({Day(2025, 3, 6), "42", 30, "Fuel", 0, 0, 22, 3});
  TransactionJournal.requestedTab = 0;
  DispatchKindOpen(kTransactionJournalKind);
  Settle();
  ASSERT_NE(Slot(), -1);
  Type(kJournalFromField, "3/1/2025");
  Type(kJournalToField, "3/31/2025");
  ClickField(kJournalFromField);
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{-g1, g1, g1 + 1, 0, -g2, g2, g2 + 1}));
  Picture("transaction_journal_general.png");
  ClickButton(kJournalFirstTabButton + 3);
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{-spend, spend, spend + 1}));
  ClickButton(kJournalFirstTabButton + kAllJournalsTab);
  EXPECT_EQ(Rows().size(), 11u);
  Picture("transaction_journal_all.png");
  ClickButton(kJournalFirstTabButton);
  Type(kJournalIdFromField, "2");
  ClickField(kJournalFromField);
  EXPECT_STREQ(TransactionJournal.idFrom, "00000002");
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{-g2, g2, g2 + 1}));
  ASSERT_TRUE(Window()->SelectRecord(-g2));
  ClickButton(kOpenButtonId);
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{19, g2}}));
}

// Print (the File menu's Print, which the window's button asks for) orders
// the transaction journal report of the tab shown: its catalogue entry, the
// tab's journal, the dates and the ID range as stored.
TEST_F(TransactionJournalWindowTest, PrintAsksForTheJournalReportOfTheTabDatesAndIds) {
  objectstest::PrintOrderCapture capture;
  TransactionJournal.requestedTab = 0;
  DispatchKindOpen(kTransactionJournalKind);
  Settle();
  ASSERT_NE(Slot(), -1);
  struct Case {
    std::int32_t tab;
    const char* from;
    const char* to;
    const char* idFrom;
    const char* idTo;
    std::int32_t group, subKey;
    DayNumber fromDate, toDate;
    const char* storedFrom;
    const char* storedTo;
  } const cases[] = {
      {0, "3/1/2025", "3/31/2025", "7", "", 1, 0, Day(2025, 3, 1), Day(2025, 3, 31), "00000007", ""},
      {1, "2/1/2025", "2/28/2025", "", "12", 3, 1, Day(2025, 2, 1), Day(2025, 2, 28), "", "00000012"},
      {2, "1/1/2025", "6/30/2025", "", "", 4, 2, Day(2025, 1, 1), Day(2025, 6, 30), "", ""},
      {3, "4/1/2025", "4/30/2025", "42", "99", 2, 3, Day(2025, 4, 1), Day(2025, 4, 30), "42", "99"},
      {4, "4/1/2025", "4/30/2025", "", "", 2, 4, Day(2025, 4, 1), Day(2025, 4, 30), "", ""},
      {5, "5/1/2025", "5/31/2025", "", "", 5, 5, Day(2025, 5, 1), Day(2025, 5, 31), "", ""},
      {kAllJournalsTab, "5/2/2025", "5/9/2025", "A1", "A9", 1, 0, Day(2025, 5, 2), Day(2025, 5, 9), "A1", "A9"},
  };
  for (const Case& c : cases) {
    ClickButton(kJournalFirstTabButton + c.tab);
    Type(kJournalFromField, c.from);
    Type(kJournalToField, c.to);
    Type(kJournalIdFromField, c.idFrom);
    Type(kJournalIdToField, c.idTo);
    ClickField(kJournalFromField);
    capture.Commands().clear();
    ClickButton(kPrintButtonId);
    // The File menu's Print runs the current window's print procedure.
    ASSERT_EQ(capture.Commands(), std::vector<std::int32_t>{capture.kFilePrint}) << c.tab;
    DispatchKindTable19(kTransactionJournalKind);
  }
  const std::vector<ReportPrintOrder>& orders = capture.Orders();
  ASSERT_EQ(orders.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ReportPrintOrder& o = orders[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber, o.reportMode),
              std::make_tuple(333, c.group, c.subKey, 333, c.tab))
        << i;
    EXPECT_TRUE(o.datesSet) << i;
    EXPECT_EQ(std::make_pair(o.fromDate, o.toDate), std::make_pair(c.fromDate, c.toDate)) << i;
    EXPECT_FALSE(o.fromYearEnd || o.toYearEnd) << i;
    EXPECT_EQ(o.referenceFrom, c.storedFrom) << i;
    EXPECT_EQ(o.referenceTo, c.storedTo) << i;
  }
  Picture("transaction_journal_print.png");
}

}  // namespace
}  // namespace ledgertest
