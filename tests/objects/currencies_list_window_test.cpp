// The currencies list over the starting currencies of a company with
// multiple currencies: its rows, and deleting from the Edit menu, refused
// for the local currency and a currency an account uses, and Print.
#include "objects/currencies_list_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

class CurrenciesListTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterCurrenciesListClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    ClearAppEventQueues();
    LoadLocalCurrencyId();
    ASSERT_TRUE(SetMultiCurrencyEnabled(true));
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    FlushCurrencyCache();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(kCurrenciesListRecords);
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static CurrenciesListWindow* OpenList() {
    PostAppEvent(kOpenKindQueue, kCurrenciesListKind, 0);
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
    CurrentWindow = FindWindowSlot(kCurrenciesListKind);
    return dynamic_cast<CurrenciesListWindow*>(GetKindController(kCurrenciesListKind));
  }
};

TEST_F(CurrenciesListTest, RowsShowEachCurrencyAndTheLocalOneIsMarked) {
  CurrenciesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(FindWindowSlot(kCurrenciesListKind), -1);
  EXPECT_GT(RecordListCount(kCurrenciesListRecords), 1);
  const CurrencyRowTexts local = CurrencyRow(GetLocalCurrencyId());
  ASSERT_TRUE(local.found);
  EXPECT_NE(local.texts[0].Find(GetLocalCurrencySuffix(GetLocalCurrencyId()).c_str()), -1) << local.texts[0].c_str();
  EXPECT_STREQ(local.texts[1].c_str(), "USD");
  EXPECT_STREQ(local.texts[3].c_str(), "1.000000");
  const CurrencyRowTexts euro = CurrencyRow(FindCurrencyByCode("EUR", true));
  EXPECT_STREQ(euro.texts[3].c_str(), "1.080000");
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kCurrenciesListKind)].hwnd,
                                           window_test::PicturePath("currencies_list.png").c_str()));
}

TEST_F(CurrenciesListTest, DeleteKeepsTheLocalAndUsedCurrenciesAndDeletesAnUnusedOne) {
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t yen = FindCurrencyByCode("JPY", true);
  ASSERT_NE(euro, 0);
  ASSERT_NE(yen, 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t account = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &account);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<std::int32_t>(r, account::kNumber, 1190);
  PutField<std::int32_t>(r, account::kCurrency, yen);
  MarkRecordChanged(kRecordTypeAccount * 525, account);
  ReleaseRecord(kRecordTypeAccount, account);
  EndUpdate();
  CurrenciesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  for (std::int32_t kept : {GetLocalCurrencyId(), yen}) {
    ASSERT_TRUE(list->SelectRecord(kept));
    list->Revert();
    EXPECT_NE(GetKey(kRecordTypeCurrency, kept), 0) << kept;
    EXPECT_NE(FindInRecordList(kept, kCurrenciesListRecords), -1);
  }
  ASSERT_TRUE(list->SelectRecord(euro));
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 1);
  EXPECT_STREQ(text.c_str(), "Delete Currency");
  list->Revert();
  EXPECT_EQ(GetKey(kRecordTypeCurrency, euro), 0);
  EXPECT_EQ(FindInRecordList(euro, kCurrenciesListRecords), -1);
}

// Print asks for the currency list report over every currency.
TEST_F(CurrenciesListTest, PrintAsksForTheCurrencyListReport) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  CurrenciesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->OnPrint(), 1);
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].reportId, 131);
  EXPECT_EQ(orders[0].group, 1);
  EXPECT_EQ(orders[0].listNumber, 399);
  EXPECT_EQ(orders[0].filterSlot, -1);
}

}  // namespace
