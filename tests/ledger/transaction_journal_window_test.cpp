// The transaction journal window driven as a person would: opened on a
// journal tab from the menu command, tabs clicked, dates and IDs typed; the
// rows follow and a header opens its transaction. Pictures go to
// ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "objects/record_list_setup.h"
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

}  // namespace
}  // namespace ledgertest
