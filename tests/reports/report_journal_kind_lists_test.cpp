// The journal lines by journal kind for reports: the entries after the from
// date (list 446) and the lines that should carry a job (list 437), with
// the request's choices, slots and the user's restricted kinds.
#include <gtest/gtest.h>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "reports/engine/report_journal_kind_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Built;
using reportlisttest::Day;
using reportlisttest::Ids;
using reportlisttest::Make;

class ReportJournalKindLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportJournalKindLists();
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = Day(3, 1);
    CurrentReportRequest.toDate = Day(3, 31);
    ASSERT_TRUE(BeginUpdate());
    income_ = Make(kRecordTypeAccount, kKindAccount, account::kSize,
                   [](std::uint8_t* r) { PutField<std::int16_t>(r, account::kClassification, 4); });
    other_ = Make(kRecordTypeAccount, kKindAccount, account::kSize,
                  [](std::uint8_t* r) { PutField<std::int16_t>(r, account::kClassification, 6); });
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    SetRecordListCase(kLinesAfterFromDateList, nullptr);
    SetRecordListCase(kLinesWithoutJobList, nullptr);
    CurrentReportRequest = ReportRequest{};
    ClearRestrictedKinds();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // A line of an entry (set) of the window kind in the journal on the day.
  static std::int32_t Line(std::int16_t journal, std::int16_t window, std::int32_t set, std::int32_t number,
                           std::int32_t account, DayNumber day, std::int32_t card = 0) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, journal::kJournalClass, journal);
      PutField<std::int16_t>(r, journal::kSourceKind, window);
      PutField<std::int16_t>(r, journal::kSecondKind, window);
      PutField<std::int32_t>(r, journal::kSetId, set);
      PutField<std::int32_t>(r, journal::kLineNumber, number);
      PutField<std::int32_t>(r, journal::kAccount, account);
      PutField<std::int32_t>(r, journal::kBalanceCard, card);
      PutField<DayNumber>(r, journal::kDate, day);
      SetJournalFiscalPeriod(r);
    });
  }

  std::int32_t income_ = 0, other_ = 0;
};

TEST_F(ReportJournalKindLists, EntriesAfterTheFromDateJournalByJournalInDateOrder) {
  ASSERT_TRUE(BeginUpdate());
  Line(4, 19, 1, 0, income_, Day(3, 1));  // on the from date
  const std::int32_t later = Line(4, 19, 2, 0, income_, Day(3, 20));
  Line(4, 19, 2, 1, other_, Day(3, 20));  // not the entry's own line
  const std::int32_t sooner = Line(0, 23, 3, 0, income_, Day(3, 5));
  const std::int32_t spend = Line(3, 22, 4, 0, income_, Day(4, 2));
  EndUpdate();
  EXPECT_EQ(Built(kLinesAfterFromDateList), (Ids{sooner, later, spend}));
  SetKindRestricted(22, true);
  EXPECT_EQ(Built(kLinesAfterFromDateList), (Ids{sooner, later})) << "spend money may not be seen";
}

TEST_F(ReportJournalKindLists, LinesWithoutAJobByJournalAccountAndCard) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Make(kRecordTypeCard, 15, card::kSize, [](std::uint8_t*) {});
  Line(3, 22, 1, 0, other_, Day(3, 2), card);  // the bank's line
  const std::int32_t spend = Line(3, 22, 1, 1, income_, Day(3, 2));
  const std::int32_t general = Line(4, 19, 2, 0, other_, Day(3, 3));
  const std::int32_t receive = Line(0, 23, 3, 1, income_, Day(3, 4));
  Line(4, 19, 4, 0, income_, Day(4, 1));  // after the range
  EndUpdate();
  EXPECT_EQ(Built(kLinesWithoutJobList), (Ids{spend, general, receive})) << "spend money, general, receive money";
  struct Case {
    const char* what;
    void (*choose)(ReportRequest& r, std::int32_t income, std::int32_t card);
    bool spend, general, receive;
  };
  const Case cases[] = {
      {"the general journal alone", [](ReportRequest& r, std::int32_t, std::int32_t) { r.yearChoice = 2; },
       false, true, false},
      {"receive money alone", [](ReportRequest& r, std::int32_t, std::int32_t) { r.yearChoice = 3; }, false,
       false, true},
      {"one account",
       [](ReportRequest& r, std::int32_t income, std::int32_t) { r.filterSlots[0] = {income}; }, true, false, true},
      {"the card of the entry's first line",
       [](ReportRequest& r, std::int32_t, std::int32_t c) { r.filterSlots[3] = {c}; }, true, false, false},
      {"general journal entries may not be seen",
       [](ReportRequest&, std::int32_t, std::int32_t) { SetKindRestricted(19, true); }, true, false, true},
  };
  for (const Case& c : cases) {
    ReportRequest saved = CurrentReportRequest;
    c.choose(CurrentReportRequest, income_, card);
    Ids expected;
    if (c.spend) expected.push_back(spend);
    if (c.general) expected.push_back(general);
    if (c.receive) expected.push_back(receive);
    EXPECT_EQ(Built(kLinesWithoutJobList), expected) << c.what;
    CurrentReportRequest = saved;
    ClearRestrictedKinds();
  }
}

}  // namespace
