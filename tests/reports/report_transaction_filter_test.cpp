// The report transaction filter window: which parts each report uses, the
// checks on OK, and the copy written back only on a valid OK.
#include "reports/customise/report_transaction_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

using namespace report_filter;

TEST(ReportFilterLayout, EachReportUsesItsOwnParts) {
  struct Case {
    std::int32_t report;
    bool variant;
    bool multi;
    ReportFilterLayout want;
  };
  // amounts+memo, currency label, currency, choice, currency controls,
  // choice control, first edit
  const Case cases[] = {
      {335, false, false, {true, false, false, false, false, false, kAmountFrom}},
      {335, false, true, {true, false, false, false, false, false, kAmountFrom}},
      {347, true, true, {true, true, true, false, true, true, kCurrency}},
      {347, true, false, {true, false, false, false, false, false, kAmountFrom}},
      {347, false, true, {false, true, true, true, true, true, kCurrency}},
      {344, false, true, {false, true, true, true, true, true, kCurrency}},
      {377, false, false, {false, true, true, true, false, true, kAmountFrom}},
      {361, false, true, {false, false, true, false, true, false, kCurrency}},
      {361, false, false, {false, false, true, false, false, false, kAmountFrom}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportFilter_LayoutFor(c.report, c.variant, c.multi), c.want)
        << c.report << " variant " << c.variant << " multi " << c.multi;
  }
}

TEST(ReportFilterChecks, InvertedAmountsAndAMissingCurrencyAreRefused) {
  struct Case {
    std::int32_t report;
    bool variant;
    double from, to;
    bool oneCurrency;
    std::int32_t currency;
    std::int32_t field;
    std::int16_t message;
  };
  const Case cases[] = {
      {335, false, 60, 50, false, 0, kAmountFrom, 3},
      {335, false, 50, 50, false, 0, 0, 0},
      {335, false, 60, 0, false, 0, 0, 0},  // an open end is no bound
      {335, false, 0, -5, false, 0, 0, 0},
      {335, false, -5, -10, false, 0, kAmountFrom, 3},
      {335, false, 0, 0, true, 0, 0, 0},  // the currency is not asked there
      {344, false, 0, 0, true, 0, kCurrency, 5},
      {344, false, 0, 0, true, 7, 0, 0},
      {344, false, 0, 0, false, 0, 0, 0},
      {347, true, 0, 0, true, 0, 0, 0},
      {344, false, 60, 50, true, 0, kCurrency, 5},  // the currency is told first
  };
  for (const Case& c : cases) {
    ReportFilterCopy copy;
    copy.report = c.report;
    copy.amountFrom = c.from;
    copy.amountTo = c.to;
    copy.oneCurrency = c.oneCurrency;
    copy.currency = c.currency;
    const ReportFilterRefusal r = ReportFilter_Validate(copy, c.variant);
    EXPECT_EQ(r.field, c.field) << c.report << " " << c.from << ".." << c.to << " " << c.oneCurrency;
    EXPECT_EQ(r.message, c.message) << c.report << " " << c.from << ".." << c.to;
  }
}

TEST(ReportFilterCopying, TheCopyGoesBackBoundedAndTheCurrencyIsNotCompared) {
  ReportRequest request;
  request.listNumber = 344;
  request.filterCurrency = 4;
  ReportFilterCopy copy = ReportFilter_CopyFromRequest(request);
  EXPECT_TRUE(copy.oneCurrency);
  copy.currency = 9;
  EXPECT_FALSE(ReportFilter_Differs(copy, request)) << "a new currency alone leaves the menu text";
  copy.memo = std::string(300, 'm').c_str();
  EXPECT_TRUE(ReportFilter_Differs(copy, request));
  ReportFilter_CopyToRequest(copy, request);
  EXPECT_EQ(std::string(request.filterMemo), std::string(255, 'm'));
  EXPECT_EQ(request.filterCurrency, 9);
  EXPECT_EQ(request.listNumber, 344);
  copy.oneCurrency = false;
  ReportFilter_CopyToRequest(copy, request);
  EXPECT_EQ(request.filterCurrency, 0) << "all currencies";
}

std::vector<std::int16_t> alertsShown;

class ReportFilterWindow : public objectstest::ObjectsTest, public window_test::KindWindowDriver {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    window_test::OpenKindWindows([] {
      InstallRecordListServices();
      RegisterReportTransactionFilterProcedures();
    });
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alertsShown.push_back(id);
      return 1;
    });
    alertsShown.clear();
    kind = kReportTransactionFilterKind;
    CurrentReportRequest = ReportRequest{};
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    window_test::CloseKindWindows();
    FreeAllRecordLists();
    CurrentReportRequest = ReportRequest{};
    SetFlag(kPrefMultiCurrency, 0);
    objectstest::ObjectsTest::TearDown();
  }
  void Open(std::int32_t report) {
    CurrentReportRequest.listNumber = report;
    DispatchKindOpen(kReportTransactionFilterKind);
    Settle();
    ASSERT_NE(Slot(), -1);
  }
  bool Shown(std::int32_t control) const {
    const win::HWND h = FindChildWindowById(control, Slot());
    return h != nullptr && win::IsWindowVisible(h) != 0;
  }
  bool Usable(std::int32_t field) const {
    const std::int32_t index = FindFieldIndexById(field, Slot());
    return index >= 0 && IsFieldUsable(index, Slot());
  }
  static ReportTransactionFilterWindow* Window() {
    return static_cast<ReportTransactionFilterWindow*>(GetKindController(kReportTransactionFilterKind));
  }
};

TEST_F(ReportFilterWindow, OkWritesBackOnlyAValidRangeAndCancelDropsTheCopy) {
  Open(335);
  EXPECT_TRUE(Usable(kAmountFrom) && Usable(kMemo));
  EXPECT_FALSE(Usable(kCurrency) || Shown(kAllCurrencies) || Shown(kOneCurrency));
  Type(kAmountFrom, "60");
  Type(kAmountTo, "50");
  Type(kMemo, "rent");
  Picture("report_transaction_filter.png");
  ClickButton(kOkButtonId);
  EXPECT_NE(Slot(), -1) << "an inverted range keeps the window open";
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(CurrentReportRequest.rangeFromAmount, 0) << "nothing written back";
  Type(kAmountTo, "150");
  ClickButton(kOkButtonId);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(CurrentReportRequest.rangeFromAmount, 60);
  EXPECT_EQ(CurrentReportRequest.rangeToAmount, 150);
  EXPECT_STREQ(CurrentReportRequest.filterMemo, "rent");

  Open(335);
  EXPECT_EQ(Window()->Copy().amountFrom, 60) << "the copy starts from the request";
  Type(kAmountFrom, "5");
  Type(kMemo, "other");
  ClickButton(kCloseButtonId);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(CurrentReportRequest.rangeFromAmount, 60);
  EXPECT_STREQ(CurrentReportRequest.filterMemo, "rent");

  Open(335);
  Type(kAmountTo, "10");
  ClickButton(kOkButtonId);
  ASSERT_NE(Slot(), -1);
  ClickButton(kCloseButtonId);
  EXPECT_EQ(Slot(), -1) << "Cancel closes after a refused range";
  EXPECT_EQ(CurrentReportRequest.rangeToAmount, 150);
}

TEST_F(ReportFilterWindow, CurrencyControlsFollowTheCurrencySetting) {
  Open(344);
  EXPECT_FALSE(Shown(kAllCurrencies) || Shown(kOneCurrency) || Shown(kCurrencyArrow)) << "one currency only";
  EXPECT_FALSE(Usable(kAmountFrom));
  ClickButton(kCloseButtonId);
  ASSERT_EQ(Slot(), -1);

  SetFlag(kPrefMultiCurrency, 1);
  Open(344);
  EXPECT_TRUE(Shown(kAllCurrencies));
  EXPECT_TRUE(Shown(kOneCurrency));
  EXPECT_TRUE(Shown(kChoice));
  EXPECT_TRUE(Usable(kCurrency) && Usable(kChoice));
  Window()->ChooseRadio(kOneCurrency);
  Picture("report_transaction_filter_currency.png");
  ClickButton(kOkButtonId);
  EXPECT_NE(Slot(), -1) << "one currency without a currency is refused";
  EXPECT_EQ(alertsShown.size(), 1u);
  ClickButton(kCloseButtonId);
  EXPECT_EQ(Slot(), -1) << "Cancel closes after a refused OK";
  EXPECT_EQ(CurrentReportRequest.filterCurrency, 0);
  Open(344);
  Window()->ChooseRadio(kOneCurrency);
  Window()->ChooseRadio(kAllCurrencies);
  Settle();
  ClickButton(kOkButtonId);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(CurrentReportRequest.filterCurrency, 0);
}

// A typed code or a currency handed from the lookup list chooses one
// currency; OK writes it back.
TEST_F(ReportFilterWindow, AChosenCurrencyTurnsOnOneCurrency) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true, false));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  ASSERT_NE(euro, 0);
  Open(344);
  ASSERT_FALSE(Window()->Copy().oneCurrency);
  Type(kCurrency, "EUR");
  ClickButton(kOkButtonId);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(CurrentReportRequest.filterCurrency, euro) << "the typed code turned on one currency";

  CurrentReportRequest.filterCurrency = 0;
  Open(362);
  sys::CString text;
  Window()->AcceptHandedRecord(text, euro, 0);
  EXPECT_TRUE(Window()->Copy().oneCurrency) << "picked from the list";
  EXPECT_EQ(Window()->Copy().currency, euro);
  ClickButton(kCloseButtonId);
  EXPECT_EQ(CurrentReportRequest.filterCurrency, 0) << "Cancel keeps the request";
  FlushCurrencyCache();
}

}  // namespace
