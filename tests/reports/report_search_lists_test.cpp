// The transaction search lists on a small company file: a sale's line and a
// purchase's line, each on its own account, with the card, item, job,
// category and payroll category they name. Each table row sets the search
// kind and the report's request and names the ids the list must hold.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/job_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "reports/engine/report_search_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;
using reportlisttest::Day;
using reportlisttest::PutPeriod;

struct Line {
  std::int16_t journal;
  DayNumber date;
  std::int32_t account;
  const char* reference;
  std::int16_t kind;
  std::int32_t card = 0;
  std::int32_t item = 0;
  std::int32_t document = 0;
  std::int32_t payrollCategory = 0;
  std::int32_t memoText = 0;
};

class ReportSearchLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportSearchLists();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    sales_ = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
    purchases_ = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
    card_ = Make(kRecordTypeCard, 15, card::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, card::kType, 15); });
    item_ = Make(kRecordTypeItem, 8, 560, [](std::uint8_t*) {});
    sale_ = Make(kRecordTypeDocument, 22, 200, [](std::uint8_t*) {});
    purchase_ = Make(kRecordTypeDocument, 23, 200, [](std::uint8_t*) {});
    job_ = Make(kRecordTypeJob, job::kKind, job::kSize, [](std::uint8_t* r) { PutFieldText(r, job::kNumber, "J1", 16); });
    otherJob_ = Make(kRecordTypeJob, job::kKind, job::kSize, [](std::uint8_t* r) { PutFieldText(r, job::kNumber, "J2", 16); });
    category_ = Make(kRecordTypeJob, kKindCategory, job::kSize, [](std::uint8_t* r) { PutFieldText(r, job::kNumber, "K1", 16); });
    wages_ = Make(24, 40, 120, [](std::uint8_t*) {});
    const std::int32_t memo = SetType3Text(1, kRecordTypeJournal, 0, 0, "Bakery order");
    saleLine_ = JournalLine({0, Day(3, 5), sales_, "10", 26, card_, item_, sale_, 0, memo});
    purchaseLine_ = JournalLine({3, Day(3, 6), purchases_, "20", 27, 0, 0, purchase_, wages_});
    JournalLine({0, Day(4, 1), sales_, "30", 26, card_, item_, sale_});
    jobShare_ = Allocation(kKindJobAllocation, saleLine_, job_, sales_, Day(3, 5));
    Allocation(kKindCategoryAllocation, purchaseLine_, category_, purchases_, Day(3, 6));
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kSearchedLinesList, kSearchedAccountLinesList, kSearchedAllocationsList})
      SetRecordListCase(n, nullptr);
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t JournalLine(const Line& l) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutPeriod(r, l.date, journal::kYearIndex, journal::kPeriod);
      PutField<std::int16_t>(r, journal::kJournalClass, l.journal);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<std::int32_t>(r, journal::kAccount, l.account);
      PutFieldText(r, journal::kReference, l.reference, journal::kReferenceLength);
      PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
      PutField<std::int16_t>(r, journal::kSourceKind, l.kind);
      PutField<std::int32_t>(r, journal::kBalanceCard, l.card);
      PutField<std::int32_t>(r, journal::kItem, l.item);
      PutField<std::int32_t>(r, journal::kDocument, l.document);
      PutField<std::int32_t>(r, journal::kPayrollCategory, l.payrollCategory);
      PutField<std::int32_t>(r, journal::kHeaderText, l.memoText);
    });
  }

  static std::int32_t Allocation(std::int16_t kind, std::int32_t line, std::int32_t target, std::int32_t account,
                                 DayNumber date) {
    return Make(kRecordTypeAllocation, kind, allocation::kSize, [&](std::uint8_t* r) {
      PutPeriod(r, date, allocation::kYearIndex, allocation::kPeriod);
      PutField<std::int32_t>(r, allocation::kJournalLine, line);
      PutField<std::int32_t>(r, allocation::kTarget, target);
      PutField<std::int32_t>(r, allocation::kAccount, account);
      PutField<DayNumber>(r, allocation::kDate, date);
    });
  }

 public:
  std::int32_t sales_ = 0, purchases_ = 0, card_ = 0, item_ = 0, sale_ = 0, purchase_ = 0;
  std::int32_t job_ = 0, otherJob_ = 0, category_ = 0, wages_ = 0, saleLine_ = 0, purchaseLine_ = 0, jobShare_ = 0;
};

using T = ReportSearchLists;
using R = ReportRequest;

struct Case {
  const char* name;
  std::int16_t list;
  std::int32_t kind;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportSearchListTable : public ReportSearchLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      CurrentReportRequest.fromDate = Day(3, 1);
      CurrentReportRequest.toDate = Day(3, 31);
      CurrentReportRequest.reportMode = 6;
      CurrentReportRequest.listSubKey = c.kind;
      ClearRestrictedKinds();
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

TEST_F(ReportSearchListTable, EachKindSearchesItsRecordsLines) {
  Run({
      {"chosen accounts in their order", kSearchedLinesList, 0,
       [](T* t, R& r) { r.filterSlots[0] = {t->purchases_, t->sales_}; },
       [](T* t) { return Ids{t->purchaseLine_, t->saleLine_}; }},
      {"chosen accounts, the sales journal only", kSearchedLinesList, 0,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->purchases_, t->sales_};
         r.reportMode = 0;
       },
       [](T* t) { return Ids{t->saleLine_}; }},
      {"chosen accounts by number range", kSearchedLinesList, 0,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->purchases_, t->sales_};
         std::strcpy(r.numberFromText, "15");
       },
       [](T* t) { return Ids{t->purchaseLine_}; }},
      {"a card", kSearchedLinesList, 1, [](T* t, R& r) { r.filterSlots[0] = {t->card_}; },
       [](T* t) { return Ids{t->saleLine_}; }},
      {"an item", kSearchedLinesList, 2, [](T* t, R& r) { r.filterSlots[0] = {t->item_}; },
       [](T* t) { return Ids{t->saleLine_}; }},
      {"every sale", kSearchedLinesList, 3, [](T*, R&) {}, [](T* t) { return Ids{t->saleLine_}; }},
      {"every purchase", kSearchedLinesList, 4, [](T*, R&) {}, [](T* t) { return Ids{t->purchaseLine_}; }},
      {"every purchase while purchases are restricted", kSearchedLinesList, 4,
       [](T*, R&) { SetKindRestricted(27, true); }, [](T*) { return Ids{}; }},
      {"every category", kSearchedLinesList, 5, [](T*, R&) {}, [](T* t) { return Ids{t->purchaseLine_}; }},
      {"every job", kSearchedLinesList, 6, [](T*, R&) {}, [](T* t) { return Ids{t->saleLine_}; }},
      {"a job without lines", kSearchedLinesList, 6, [](T* t, R& r) { r.filterSlots[4] = {t->otherJob_}; },
       [](T*) { return Ids{}; }},
      {"every payroll category", kSearchedLinesList, 7, [](T*, R&) {}, [](T* t) { return Ids{t->purchaseLine_}; }},
      {"an unknown kind", kSearchedLinesList, 8, [](T*, R&) {}, [](T*) { return Ids{}; }},
      {"account lines of a chosen account", kSearchedAccountLinesList, 0,
       [](T* t, R& r) { r.filterSlots[0] = {t->sales_}; }, [](T* t) { return Ids{t->saleLine_}; }},
      {"account lines stay empty for a card search", kSearchedAccountLinesList, 1,
       [](T* t, R& r) { r.filterSlots[0] = {t->card_}; }, [](T*) { return Ids{}; }},
      {"the memo text, in any case", kSearchedLinesList, 0,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->purchases_, t->sales_};
         std::strcpy(r.filterMemo, "bakery");
       },
       [](T* t) { return Ids{t->saleLine_}; }},
      {"a memo no line holds", kSearchedLinesList, 3, [](T*, R& r) { std::strcpy(r.filterMemo, "rent"); },
       [](T*) { return Ids{}; }},
      {"a currency the lines are not in", kSearchedLinesList, 0,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->purchases_, t->sales_};
         r.filterCurrency = 99999;
       },
       [](T*) { return Ids{}; }},
      {"job allocations of the chosen accounts, whatever the kind", kSearchedAllocationsList, 5,
       [](T* t, R& r) { r.filterSlots[0] = {t->sales_, t->purchases_}; }, [](T* t) { return Ids{t->jobShare_}; }},
  });
}

}  // namespace
