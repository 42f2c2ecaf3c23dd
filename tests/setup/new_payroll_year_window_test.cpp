// The Start a New Payroll Year assistant worked as a person works it, on a
// company file of payroll year 2026, on 19 December 2026, with one yearly
// history record: Next through the pages, a year the program cannot keep
// refused on the year page, an earlier year asked about first, then Start:
// the payroll year moves on with the history, and the file leaves
// single-user mode and its payroll year mark. Cancel changes nothing.
#include "setup/new_payroll_year_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "data/version_block.h"
#include "engine/engine.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/new_payroll_year.h"
#include "setup/layout_window_fixture.h"

namespace datatest {
namespace {

constexpr std::int16_t kGoBackAlert = 148;
constexpr std::int16_t kBadYearItem = 25;
constexpr std::int16_t kGoBackItem = 38;


class NewPayrollYearWindowTest : public LayoutWindowTest {
 protected:
  void SetUp() override {
    LayoutWindowTest::SetUp();
    CreateCompanyAndUser();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(2026, 12, 19);
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2026);
    std::int32_t category = 0;
    NewRecord(kRecordTypePayrollCategory, payroll_category::kWages, &category);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize),
                           payroll_category::kTypeCode, payroll_category::kWages);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    std::int32_t employee = 0;
    NewRecord(kRecordTypeCard, kKindEmployeeCard, &employee);
    AddToPayrollHistory(employee, category, 0, 250.0, 3);
    history_ = FindPayrollHistoryRecord(employee, category, 0);
    EndUpdate();
    alertsShown.clear();
  }
  void TearDown() override {
    alertAnswer = 1;
    TodayDayNumber = savedToday_;
    LayoutWindowTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  static win::HWND Window() {
    const std::int32_t slot = FindWindowSlot(kNewPayrollYearKind);
    return slot >= 0 ? AppWindows[slot].hwnd : nullptr;
  }
  static win::HWND Item(int id) { return FindChildWindowById(id, FindWindowSlot(kNewPayrollYearKind)); }
  static void Click(int id) {
    win::HWND control = Item(id);
    ASSERT_NE(control, nullptr) << id;
    win::RECT r{};
    win::GetWindowRect(control, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static bool Shown(int id) { return win::IsWindowVisible(Item(id)) != 0; }
  static std::int16_t FileMark() {
    VersionBlock block = {};
    EXPECT_NE(DMGetVersionInfo(CompanyFile.db, block.bytes), 0);
    return block.Pending();
  }
  double LastYearsApril() const {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history_, payroll_history::kSize);
    if (r == nullptr) return -1;
    const double value = GetField<double>(r, 64 + 8 * 3);
    ReleaseRecord(kRecordTypePayrollHistory, history_);
    return value;
  }

  std::int32_t history_ = 0;
  DayNumber savedToday_ = 0;
};

TEST_F(NewPayrollYearWindowTest, NextThroughThePagesRefusesBadYearsAsksBeforeGoingBackAndStartMovesTheYearOn) {
  PostAppEvent(kOpenKindQueue, kNewPayrollYearKind, 0);
  Settle();
  ASSERT_NE(Window(), nullptr);
  char title[64] = {};
  win::GetWindowText(Window(), title, sizeof title);
  EXPECT_STREQ(title, "Start a New Payroll Year") << "the kind's own window resource";
  EXPECT_EQ(FileMark(), 4) << "the mark the interrupted-year message reads";
  EXPECT_GT(CompanyFile.singleUserDepth, 0);
  EXPECT_TRUE(Shown(kPayrollYearBackUp));
  EXPECT_FALSE(Shown(kPayrollYearStart));
  Click(kPayrollYearNext);
  EXPECT_EQ(NewPayrollYearPage(), kPayrollYearNotePage);
  EXPECT_FALSE(Shown(kPayrollYearBackUp));
  Click(kPayrollYearNext);
  ASSERT_EQ(NewPayrollYearPage(), kPayrollYearChoicePage);
  EXPECT_EQ(NewPayrollYearTyped(), "2027") << "the year after the current payroll year";

  struct Typed {
    const char* text;
    int page;           // the page Next leads to
    bool asked;         // whether going back was asked about
    std::int16_t answer;
  };
  const Typed cases[] = {
      {"", kPayrollYearChoicePage, false, 1},
      {"2x27", kPayrollYearChoicePage, false, 1},
      {"2025", kPayrollYearChoicePage, true, 2},  // going back, cancelled
  };
  for (const Typed& c : cases) {
    TypeNewPayrollYear(c.text);
    alertAnswer = c.answer;
    alertsShown.clear();
    Click(kPayrollYearNext);
    EXPECT_EQ(NewPayrollYearPage(), c.page) << c.text;
    ASSERT_EQ(alertsShown.size(), 1u) << c.text;
    EXPECT_EQ(alertsShown[0] == kGoBackAlert, c.asked) << c.text;
    const std::int16_t item = c.asked ? kGoBackItem : kBadYearItem;
    EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kPayrollYearTexts, item).c_str()) << c.text;
    ProgramFailureFlag = 0;
    alertAnswer = 1;
  }
  EXPECT_EQ(GetCurrentPayrollYear(), 2026) << "a refusal changes nothing";
  TypeNewPayrollYear("27");  // two digits take today's century
  Click(kPayrollYearNext);
  ASSERT_EQ(NewPayrollYearPage(), kPayrollYearConfirmPage);
  EXPECT_EQ(NewPayrollYearTyped(), "2027");
  EXPECT_TRUE(Shown(kPayrollYearStart));
  EXPECT_FALSE(Shown(kPayrollYearNext));
  Click(kPayrollYearStart);
  EXPECT_EQ(Window(), nullptr) << "Start ends in the window's close";
  EXPECT_EQ(GetCurrentPayrollYear(), 2027);
  EXPECT_DOUBLE_EQ(LastYearsApril(), 250.0) << "the history moved with the year";
  EXPECT_EQ(FileMark(), 0);
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
}

TEST_F(NewPayrollYearWindowTest, AnEarlierYearConfirmedIsTakenAndCancelChangesNothing) {
  OpenNewPayrollYearWindow(0);
  Click(kPayrollYearNext);
  Click(kPayrollYearNext);
  TypeNewPayrollYear("2025");
  alertAnswer = 1;
  Click(kPayrollYearNext);
  EXPECT_EQ(NewPayrollYearPage(), kPayrollYearConfirmPage) << "going back once confirmed";
  Click(kPayrollYearCancel);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(GetCurrentPayrollYear(), 2026);
  EXPECT_NE(UseRecord(kRecordTypePayrollHistory, history_), nullptr);
  ReleaseRecord(kRecordTypePayrollHistory, history_);
  EXPECT_EQ(FileMark(), 0);
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
}

}  // namespace
}  // namespace datatest
