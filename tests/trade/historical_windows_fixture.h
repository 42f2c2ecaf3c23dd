// The historical sales and purchases windows and the entry windows they
// open, on a company's first day: the receivables and payables accounts,
// two customers and a vendor, the set-up done, every alert answered with
// its first button and kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "ledger/chart_fixture.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "trade/historical_documents.h"
#include "trade/historical_entry_window.h"
#include "trade/historical_list_window.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_window.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace historicaltest {

// The vector is a static inside an inline function, so each test file that includes this header
// works on the same one. It outlives a test, which is why SetUp empties it.
inline std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
inline std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

// Open sets kind_, and Focus, TypeAndTab, ClickButton and Column then work on the window of that
// kind. A test that moves on to an entry window has to set kind_ itself before typing there.
class HistoricalWindowsTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSalesWindowClasses();
    RegisterTaxSummaryWindowProcedures();
    RegisterCardFileKinds();
    InstallDocumentListCases();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    // A fixed day keeps the results independent of the clock. Record dates its documents 1 March
    // 2025, 14 days earlier.
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
    // half-made accounts.
    ASSERT_TRUE(BeginUpdate());
    receivables_ = Make(0, 1200, false);
    payables_ = Make(1, 2100, false);
    SetCompanyLinkedAccount(6, receivables_);
    SetCompanyLinkedAccount(12, payables_);
    CreateTaxCode("N-T", 4);
    // A list test compares Rows(0) with this vector directly, so the cards must stand here in the
    // order the window lists them.
    customers_ = {MakeCard(card::kCustomer, "Acme Stores"), MakeCard(card::kCustomer, "Baker Hall")};
    vendor_ = MakeCard(card::kVendor, "Bolt Supplies");
    // The New button's test clears 787 again to see that no entry window opens.
    for (const std::int16_t bit : {785, 787, 789}) SetCompanyFlagBit(bit, 1);
    EndUpdate();
    ClearAppEventQueues();
  }
  // Windows are disposed of from the last slot down, before the registry and the controller
  // classes go. The loop ends only because each disposal lowers WindowCount.
  void TearDown() override {
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    // These states are reached by reference and live on between tests; without fresh values the
    // next test would start with the last one's card, mode or record.
    for (std::int32_t side : {0, 1}) {
      HistoricalEntry_State(side) = HistoricalEntryState{};
      Historical_SideState(side) = HistoricalSideState{};
      Historical_HandOver(side) = HistoricalHandOver{};
    }
    ChartTest::TearDown();
  }

  // Inside an update.
  static std::int32_t MakeCard(std::int16_t kind, const char* name) {
    std::int32_t id = 0;
    CreateCard(&id, kind == card::kVendor ? 2 : 1, name, "", false, false, false);
    return id;
  }
  // A historical document recorded as the entry window records it; an
  // order when asked.
  static std::int32_t Record(std::int32_t side, std::int32_t card, double typed, bool order = false) {
    SalePurchaseDocument d = HistoricalDocument_New(side, card, DayNumberOf(2025, 3, 1), 0);
    // Both fields are set before the total and the recording, so the document is written as an
    // order from the start.
    if (order) {
      d.header.DocumentStage = kStageOrder;
      d.header.Uninvoiced = 1;
    }
    SalePurchase_CopyText(d.header.DocumentNumber, kDocumentNumberSize, SalePurchaseNumber_Next(side).c_str(),
                          sale::kMaxNumberCharacters);
    HistoricalDocument_SetTotal(&d, typed);
    std::int32_t id = 0;
    // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. After a
    // failure the test goes on with whatever is in id, 0 if it was never set.
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }
  // Writes the account's balance field directly, with no document behind it. The sign is stored as
  // given: the totals test passes -800 for payables and expects the window to show 800.00.
  void SetOpeningBalance(std::int32_t account, double balance) const {
    ASSERT_TRUE(BeginUpdate());
    PutField<double>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kBalance, balance);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
  }

  // Handling an event can post further messages, so pumping and event handling alternate three
  // times. A chain that needs more rounds would be left unfinished.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  void Focus() const { CurrentWindow = FindWindowSlot(kind_); }
  // The purchases kind must directly follow the sales kind for the addition to work. The cast
  // gives null when there is no controller or it is of another class, which is what the tests
  // assert against.
  HistoricalListWindow* Open(std::int32_t side) {
    kind_ = kHistoricalSalesListKind + side;
    PostOpenWindowOfKind(kind_);
    Settle();
    Focus();
    return dynamic_cast<HistoricalListWindow*>(GetKindController(kind_));
  }
  void TypeAndTab(const std::string& text) const {
    Focus();
    // Selecting from 0 to -1 takes in the whole text, and Backspace removes it; otherwise the new
    // text would be added to what the field already holds.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  // The card's name typed in the card field and the card chosen from its
  // lookup list.
  void TypeCard(HistoricalListWindow* w, std::int32_t card) {
    Focus();
    ASSERT_NE(w->BeginEditField(kHistoricalListCardField), 0);
    // Has to come before the typing, since the Tab sent by TypeAndTab is what commits the field.
    SetHandedLookupRecord(card);
    TypeAndTab(Card_GetName(card).c_str());
  }
  void ClickButton(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  // The texts of one column down the listed rows.
  std::vector<std::string> Column(HistoricalListWindow* w, std::int32_t column) const {
    Focus();
    std::vector<std::string> texts;
    // Cell ids run row by row: row 2, column 4 is the first id plus twice the column count plus 4.
    for (std::int32_t row = 0; row < w->RowCount(); ++row) {
      texts.emplace_back(w->CellText(kGridFirstCellId + row * kHistoricalListColumns + column).c_str());
    }
    return texts;
  }
  // Reads the record list behind the window, not the cells drawn. The ids are copied out, so a
  // later rebuild of the list doesn't alter a result already taken.
  std::vector<std::int32_t> Rows(std::int32_t side) const {
    const std::int16_t list = static_cast<std::int16_t>(kHistoricalSalesList + side);
    const std::int32_t* ids = RecordListBlock(list);
    return std::vector<std::int32_t>(ids, ids + RecordListCount(list));
  }

  std::int32_t kind_ = 0;
  std::int32_t receivables_ = 0, payables_ = 0, vendor_ = 0;
  std::vector<std::int32_t> customers_;
};

}  // namespace historicaltest
