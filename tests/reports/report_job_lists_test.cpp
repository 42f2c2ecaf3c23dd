// The job and category report lists on a small company file: a job with a
// job under it, another job and a category, with their account totals on
// an income and an asset account. Each table row sets the report's request
// and names the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/report_job_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/job_fields.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;

// SetUp makes a small set of records and keeps their ids in members; a test then fills the global
// CurrentReportRequest, builds a list by its number and compares the ids. The derived fixtures
// below add more records on top of these.
class ReportJobLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportJobLists();
    // The request is global, so it is cleared before the test as well as after it.
    CurrentReportRequest = ReportRequest{};
    // Records are made between BeginUpdate and EndUpdate. The derived fixtures open an update of
    // their own after this one has ended.
    ASSERT_TRUE(BeginUpdate());
    asset_ = Account(0);
    income_ = Account(4);
    const std::int32_t asset = asset_;
    const std::int32_t income = income_;
    // The parent has to exist first, since the job under it stores its id.
    top_ = Job(job::kKind, "100", 0);
    child_ = Job(job::kKind, "110", top_);
    other_ = Job(job::kKind, "200", 0);
    category_ = Job(kKindCategory, "C1", 0);
    // Income totals for the three jobs and the category, and one asset total for the lower job. A
    // list of income totals has to pass over that last one.
    topIncome_ = Total(kKindJobAccount, top_, income);
    childAsset_ = Total(kKindJobAccount, child_, asset);
    childIncome_ = Total(kKindJobAccount, child_, income);
    otherIncome_ = Total(kKindJobAccount, other_, income);
    categoryIncome_ = Total(kKindCategoryAccount, category_, income);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    // Sets the case of each of these list numbers back to null, so that none is left over for
    // later tests. A list number added to this file's tests belongs here too.
    for (std::int16_t n : {kChosenJobAllocationsList, kJobAccountTotalsList, kReportCategoriesList, kJobAndCategoryTotalsList,
                           kCustomerJobAllocationsList, kCategoryAllocationsList, kCategoryAllocationsByCategoryList,
                           kJobActivityList, kJobActivityList2, kJobBalancesList})
      SetRecordListCase(n, nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // The classification decides how the lists treat the account: here 0 makes an asset and 4 an
  // income account.
  static std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, 520,
                [&](std::uint8_t* r) { PutField<std::int16_t>(r, account::kClassification, classification); });
  }

  // Jobs and categories share one record type and differ in the kind, so this makes both. A parent
  // of 0 means the job stands at the top.
  static std::int32_t Job(std::int16_t kind, const char* number, std::int32_t parent) {
    return Make(kRecordTypeJob, kind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
      PutField<std::int32_t>(r, job::kParent, parent);
    });
  }

  // Joins a job or category to an account. No amount is written; tests that need one put it in
  // themselves.
  static std::int32_t Total(std::int16_t kind, std::int32_t job, std::int32_t account) {
    return Make(kRecordTypeJobAccount, kind, job_account::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, job_account::kJob, job);
      PutField<std::int32_t>(r, job_account::kAccount, account);
    });
  }

 public:
  // Public because the table rows are lambdas that reach these ids through a fixture pointer,
  // which protected members would not allow.
  std::int32_t asset_ = 0, income_ = 0;
  std::int32_t top_ = 0, child_ = 0, other_ = 0, category_ = 0;
  std::int32_t topIncome_ = 0, childAsset_ = 0, childIncome_ = 0, otherIncome_ = 0, categoryIncome_ = 0;
};

using T = ReportJobLists;
using R = ReportRequest;

// One row: set fills in a cleared request, and expected gives the ids in list order. Both are
// functions of the fixture because the ids are known only once SetUp has made the records.
struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportJobListTable : public ReportJobLists {
 public:
  // The request is cleared before each row, so a filter set by one row cannot narrow the next. The
  // comparison covers order as well as content.
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

// Filter slot 4 chooses jobs and brings in the job under a chosen one, but not the job above it.
// Slot 7 takes jobs and categories mixed; a category list ignores a job in it and comes out empty.
// The last row chooses the category before the job and still expects job 200 ahead of C1, so the
// order comes from the number.
TEST_F(ReportJobListTable, EachListHoldsItsJobsCategoriesAndTotals) {
  Run({
      {"every job's income totals, account by account", kJobAccountTotalsList, [](T*, R&) {},
       [](T* t) { return Ids{t->topIncome_, t->childIncome_, t->otherIncome_}; }},
      {"a chosen job's totals and those of the job under it", kJobAccountTotalsList,
       [](T* t, R& r) { r.filterSlots[4] = {t->top_}; }, [](T* t) { return Ids{t->topIncome_, t->childIncome_}; }},
      {"a chosen job under another takes only its own", kJobAccountTotalsList,
       [](T* t, R& r) { r.filterSlots[4] = {t->child_}; }, [](T* t) { return Ids{t->childIncome_}; }},
      {"every category", kReportCategoriesList, [](T*, R&) {}, [](T* t) { return Ids{t->category_}; }},
      {"no category among the chosen", kReportCategoriesList, [](T* t, R& r) { r.filterSlots[7] = {t->other_}; },
       [](T*) { return Ids{}; }},
      {"the chosen job's and category's totals by number", kJobAndCategoryTotalsList,
       [](T* t, R& r) { r.filterSlots[7] = {t->category_, t->other_}; },
       [](T* t) { return Ids{t->otherIncome_, t->categoryIncome_}; }},
  });
}

// Customers' jobs with allocations of two groups, and category
// allocations of March and April on the income and asset accounts.
class ReportAllocationLists : public ReportJobListTable {
 protected:
  // The base SetUp runs first, as the allocations need its accounts, category and job.
  void SetUp() override {
    ReportJobListTable::SetUp();
    ASSERT_TRUE(BeginUpdate());
    acme_ = Customer("Acme");
    bolt_ = Customer("Bolt");
    acmeJob_ = CustomerJob("300", acme_);
    boltJob_ = CustomerJob("400", bolt_);
    // One journal line serves the three job allocations that follow; they differ in job and in
    // group.
    const std::int32_t allocated = Line({2, income_, reportlisttest::Day(3, 2)});
    acmeAllocation_ = Allocation({kKindJobAllocation, acmeJob_, allocated, income_, reportlisttest::Day(3, 2), 2});
    boltAllocation_ = Allocation({kKindJobAllocation, boltJob_, allocated, income_, reportlisttest::Day(3, 2), 2});
    // The last value, 1, puts this allocation in the second group, which a report mode of 1 asks
    // for; the two above are in group 0.
    acmeSecondGroup_ = Allocation({kKindJobAllocation, acmeJob_, allocated, income_, reportlisttest::Day(3, 2), 2, 1});
    category2_ = Job(kKindCategory, "C2", 0);
    // The three lines differ in journal, card, job, amount and reference, so that each filter
    // below can pick out one: card 7 and 5.00 under "120", the money journal with 80.00 under "7",
    // and a job with 30.00 under "121".
    const std::int32_t sale = Line({0, income_, reportlisttest::Day(3, 5), 0, 7, 5.0, "120"});
    const std::int32_t money = Line({4, asset_, reportlisttest::Day(3, 6), 0, 0, 80.0, "7"});
    const std::int32_t jobLine = Line({0, income_, reportlisttest::Day(3, 9), other_, 0, 30.0, "121"});
    incomeC1_ = Allocation({kKindCategoryAllocation, category_, sale, income_, reportlisttest::Day(3, 5), 0});
    assetC1_ = Allocation({kKindCategoryAllocation, category_, money, asset_, reportlisttest::Day(3, 6), 4});
    incomeC2_ = Allocation({kKindCategoryAllocation, category2_, jobLine, income_, reportlisttest::Day(3, 9), 0});
    // Dated in April and its id not kept: no list for March may hold it, though it shares its line
    // with an allocation that belongs there.
    Allocation({kKindCategoryAllocation, category2_, sale, income_, reportlisttest::Day(4, 10), 0});
    boltTotal_ = Total(kKindJobAccount, boltJob_, income_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, boltTotal_, job_account::kSize);
    // Slots are eight bytes each and a year has 13 of them. 13 + 3 skips the first stored year and
    // lands on period 3 of the next, the only period with an amount in this record.
    PutField<double>(r, job_account::kEarlierYears + 8 * (13 + 3), 250.0);
    ReleaseRecord(kRecordTypeJobAccount, boltTotal_);
    EndUpdate();
  }

  // The first three members must be given; the rest default to no job, no card, no amount and an
  // empty reference.
  struct JournalLineValues {
    std::int16_t journal;
    std::int32_t account;
    DayNumber date;
    std::int32_t job = 0;
    std::int32_t card = 0;
    double amount = 0;
    const char* reference = "";
  };
  static std::int32_t Line(const JournalLineValues& l) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, journal::kJournalClass, l.journal);
      PutField<std::int32_t>(r, journal::kAccount, l.account);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<std::int32_t>(r, journal::kJob, l.job);
      PutField<std::int32_t>(r, journal::kBalanceCard, l.card);
      PutField<double>(r, journal::kAmount, l.amount);
      PutFieldText(r, journal::kReference, l.reference, journal::kReferenceLength);
    });
  }

  // The target is a job or a category, as the kind says, and the selector is the group.
  struct AllocationValues {
    std::int16_t kind;
    std::int32_t target;
    std::int32_t line;
    std::int32_t account;
    DayNumber date;
    std::int16_t journal;
    std::int16_t selector = 0;
  };
  static std::int32_t Allocation(const AllocationValues& a) {
    return Make(kRecordTypeAllocation, a.kind, allocation::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      // Year and period are worked out from the date, so the three stored values agree whichever
      // of them a list filters on.
      Date_ToFiscalPeriod(a.date, false, &year, &period);
      PutField<std::int32_t>(r, allocation::kTarget, a.target);
      PutField<std::int32_t>(r, allocation::kJournalLine, a.line);
      PutField<std::int32_t>(r, allocation::kAccount, a.account);
      PutField<DayNumber>(r, allocation::kDate, a.date);
      PutField<std::int16_t>(r, allocation::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, allocation::kPeriod, period);
      PutField<std::int16_t>(r, allocation::kJournalClass, a.journal);
      PutField<std::int16_t>(r, allocation::kShortValue, a.selector);
    });
  }

  // The name is also stored as the sort name, so the lists by customer name get Acme before Bolt.
  static std::int32_t Customer(const char* name) {
    return Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kKindCustomerCard);
      PutFieldText(r, card::kName, name, card::kCompanyNameLength);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    });
  }

  // Differs from Job in that it belongs to a customer and has no parent written.
  static std::int32_t CustomerJob(const char* number, std::int32_t customer) {
    return Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
      PutField<std::int32_t>(r, job::kCustomer, customer);
      PutField<std::uint32_t>(r, job::kFlags, 1);
    });
  }

 public:
  std::int32_t acme_ = 0, bolt_ = 0, acmeJob_ = 0, boltJob_ = 0, category2_ = 0;
  std::int32_t acmeAllocation_ = 0, boltAllocation_ = 0, acmeSecondGroup_ = 0;
  std::int32_t incomeC1_ = 0, assetC1_ = 0, incomeC2_ = 0, boltTotal_ = 0;
};

using A = ReportAllocationLists;

// Rows start from the whole of March and add one filter each, so a row's result shows what that
// filter removes. The April allocation has to be missing from all of them.
TEST_F(ReportAllocationLists, EachListHoldsItsCustomersJobAndCategoryAllocations) {
  // The chart's account order, asset first. The lists follow it: the asset allocation of 6 March
  // comes before the income one of 5 March.
  SetRecordListFromArray(std::vector<std::int32_t>{asset_, income_}.data(), 2, 10);
  // Mode 6 lets through allocations of every journal. Rows for one journal must set their mode
  // after this call, which would overwrite it.
  const auto march = [](R& r) {
    r.fromDate = reportlisttest::Day(3, 1);
    r.toDate = reportlisttest::Day(3, 31);
    r.reportMode = 6;
  };
  std::vector<Case> cases = {
      {"every customer's jobs by name, the first group", kCustomerJobAllocationsList, [](T*, R&) {},
       [](T* t) { return Ids{static_cast<A*>(t)->acmeAllocation_, static_cast<A*>(t)->boltAllocation_}; }},
      {"the chosen customer's jobs", kCustomerJobAllocationsList,
       [](T* t, R& r) { r.filterSlots[0] = {static_cast<A*>(t)->bolt_}; },
       [](T* t) { return Ids{static_cast<A*>(t)->boltAllocation_}; }},
      {"the second group", kCustomerJobAllocationsList, [](T*, R& r) { r.reportMode = 1; },
       [](T* t) { return Ids{static_cast<A*>(t)->acmeSecondGroup_}; }},
      {"every account of the chart, March, every journal", kCategoryAllocationsList, [march](T*, R& r) { march(r); },
       [](T* t) {
         // Within the income account the allocations follow their categories, C1 before C2.
         auto* a = static_cast<A*>(t);
         return Ids{a->assetC1_, a->incomeC1_, a->incomeC2_};
       }},
      {"by category first", kCategoryAllocationsByCategoryList, [march](T*, R& r) { march(r); },
       [](T* t) {
         // Category C1 gives its asset and then its income allocation before C2 begins.
         auto* a = static_cast<A*>(t);
         return Ids{a->assetC1_, a->incomeC1_, a->incomeC2_};
       }},
      {"the money journal only", kCategoryAllocationsList,
       [march](T*, R& r) {
         march(r);
         // Only the allocation on the asset account has journal class 4.
         r.reportMode = 4;
       },
       [](T* t) { return Ids{static_cast<A*>(t)->assetC1_}; }},
      {"a chosen account takes every journal", kCategoryAllocationsList,
       [march](T* t, R& r) {
         // The mode still asks for the money journal, but both expected allocations are of class
         // 0: choosing an account sets the journal choice aside.
         march(r);
         r.reportMode = 4;
         r.filterSlots[0] = {t->income_};
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC1_, static_cast<A*>(t)->incomeC2_}; }},
      {"the chosen category", kCategoryAllocationsList,
       [march](T* t, R& r) {
         march(r);
         r.filterSlots[7] = {static_cast<A*>(t)->category2_};
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC2_}; }},
      {"a line's job in slot 4", kCategoryAllocationsList,
       [march](T* t, R& r) {
         // The allocation's own target is a category. The job is found on its journal line, and
         // only the line numbered 121 has one.
         march(r);
         r.filterSlots[4] = {t->other_};
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC2_}; }},
      {"a line's card in slot 3", kCategoryAllocationsList,
       [march](T*, R& r) {
         // Card 7 is on the sale line. Its April allocation has the same card and is kept out by
         // the dates.
         march(r);
         r.filterSlots[3] = {7};
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC1_}; }},
      {"the number range, numbers as numbers", kCategoryAllocationsList,
       [march](T*, R& r) {
         // Compared as numbers, 7 lies below 8, 120 is the upper end and still counts, and 121 is
         // above it. Compared as text, "8" would come after "120" and the range would hold
         // nothing.
         march(r);
         std::strcpy(r.numberFromText, "8");
         std::strcpy(r.numberToText, "120");
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC1_}; }},
      {"the amount range", kCategoryAllocationsList,
       [march](T*, R& r) {
         // The lines carry 5, 80 and 30, so only the last falls in the range. The amounts are
         // those of the journal lines, as the allocations were made without one.
         march(r);
         r.rangeFromAmount = 10;
         r.rangeToAmount = 50;
       },
       [](T* t) { return Ids{static_cast<A*>(t)->incomeC2_}; }},
      {"a job's totals with an amount in the periods", kJobActivityList,
       [](T* t, R& r) {
         // The job's total has 250 in period 3. The second category has no total record and so
         // adds nothing.
         r.filterSlots[7] = {static_cast<A*>(t)->boltJob_, static_cast<A*>(t)->category2_};
         r.firstPeriod = r.lastPeriod = 3;
       },
       [](T* t) { return Ids{static_cast<A*>(t)->boltTotal_}; }},
      {"none outside them", kJobActivityList,
       [](T* t, R& r) {
         // The same job with a range that starts one period later: a total whose amounts all lie
         // outside the range is left out.
         r.filterSlots[7] = {static_cast<A*>(t)->boltJob_};
         r.firstPeriod = 4;
         r.lastPeriod = 12;
       },
       [](T*) { return Ids{}; }},
      {"the next year: allocations on income accounts in the range", kJobActivityList2,
       [march](T* t, R& r) {
         // For this year the list holds allocations instead of totals. The first category also has
         // one on the asset account in March, which must not appear.
         march(r);
         r.fiscalYear = 2;
         r.filterSlots[7] = {static_cast<A*>(t)->boltJob_, t->category_, static_cast<A*>(t)->category2_};
       },
       [](T* t) {
         // The order is that of the targets: the job, then the two categories.
         auto* a = static_cast<A*>(t);
         return Ids{a->boltAllocation_, a->incomeC1_, a->incomeC2_};
       }},
  };
  Run(cases);
}

// Jobs' balances on the balance sheet accounts against a model that adds
// each job's amounts forward up to the report's date: random amounts on
// random accounts over four fiscal years (2023 to 2026, 2025 the current),
// each kept in its job-account record's period and as an allocation, and
// opening amounts that only the record holds.
class ReportJobBalances : public ReportAllocationLists {
 protected:
  // An opening amount is a posting with date 0 and year -9, so it passes any date limit and counts
  // as older than any report year.
  struct Posting {
    std::int32_t job;
    std::int32_t account;
    DayNumber date;
    std::int32_t year;
    double amount;
  };
  using Entry = std::tuple<std::int32_t, std::int32_t, double>;

  void SetUp() override {
    ReportAllocationLists::SetUp();
    ASSERT_TRUE(BeginUpdate());
    // The classifications 1, 2, 2 and 6 give a liability, two equity accounts and an expense. The
    // two equity accounts are made in this order because the expected order of entries depends on
    // it.
    liability_ = Account(1);
    earnings_ = Account(2);
    retained_ = Account(2);
    expense_ = Account(6);
    // A header account, to which nothing is posted. It must not show up in the list, and the model
    // does not know it.
    header_ = Make(kRecordTypeAccount, kKindAccount, 520, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kHeader, 1);
    });
    // These links tell the list where profit goes: link 0 takes the current year's, link 1 that of
    // the years before. Model uses the same two accounts.
    SetCompanyLinkedAccount(0, earnings_);
    SetCompanyLinkedAccount(1, retained_);
    // The fixture's other totals carry no amounts; these are the only ones.
    for (std::int32_t total : {topIncome_, childAsset_, childIncome_, otherIncome_, categoryIncome_, boltTotal_})
      DeleteRecord(kRecordTypeJobAccount, total);
    EndUpdate();
  }

  // Puts each random amount in three places: postings_ for the model, the slots of the pair's
  // job-account record, and an allocation. The list is built from the records, the model from
  // postings_ alone, so an error in one does not hide in the other.
  void RandomBooks(std::mt19937& random) {
    const std::int32_t jobs[] = {top_, child_, other_, category_};
    const std::int32_t accounts[] = {asset_, liability_, income_, expense_};
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t job : jobs) {
      for (std::int32_t account : accounts) {
        // About a quarter of the pairs get no record at all, so missing totals are tested too.
        if (random() % 4 == 0) continue;
        std::vector<double> slots(job_account::kSlotCount, 0.0);
        const double opening = random() % 3 == 0 ? Amount(random) : 0;
        // Slot 0 is the opening amount. It has no allocation, so only the record can supply it.
        slots[0] = opening;
        if (opening != 0) postings_.push_back({job, account, 0, -9, opening});
        for (int k = static_cast<int>(random() % 6); k > 0; --k) {
          // 1460 days from the start of 2023; with the leap year the last possible date is 30
          // December 2026.
          const DayNumber date = DayNumberOf(2023, 1, 1) + static_cast<DayNumber>(random() % (4 * 365));
          std::int32_t year = 0;
          std::int16_t period = 0;
          Date_ToFiscalPeriod(date, false, &year, &period);
          const double amount = Amount(random);
          // Slot 1 gathers the years before the first stored one. Two years of 13 periods follow,
          // and 28 stands for anything later. Year 1, period 3 gives 1 + 13 + 3 = 17; the highest
          // regular slot is 1 + 13 + 13 = 27.
          const int slot = year < 0 ? 1 : year > 1 ? 28 : 1 + 13 * year + period;
          slots[static_cast<std::size_t>(slot)] += amount;
          postings_.push_back({job, account, date, year, amount});
          StoreAllocationAmount(Allocation({kKindJobAllocation, job, 0, account, date, 0}), amount);
        }
        // Made after the loop, when the slots hold the sums of all the pair's postings.
        Make(kRecordTypeJobAccount, kKindJobAccount, job_account::kSize, [&](std::uint8_t* r) {
          PutField<std::int32_t>(r, job_account::kJob, job);
          PutField<std::int32_t>(r, job_account::kAccount, account);
          // Slots are written eight bytes apart from kActivity on. The last one of the vector is
          // not written to the record.
          for (std::size_t i = 0; i + 1 < slots.size(); ++i)
            PutField<double>(r, job_account::kActivity + 8 * static_cast<int>(i), slots[i]);
        });
      }
    }
    EndUpdate();
  }

  // Whole cents from -1000.00 to 1000.00. The remainder is turned into an int before the
  // subtraction, which would wrap around in unsigned arithmetic.
  static double Amount(std::mt19937& random) { return static_cast<double>(static_cast<int>(random() % 200001) - 100000) / 100; }

  // The allocation takes the amount, as a credit when negative.
  static void StoreAllocationAmount(std::int32_t id, double amount) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    // The record keeps the size and the sign apart: -12.50 is stored as 12.50 with the credit
    // flag.
    PutField<double>(r, allocation::kAmount, amount < 0 ? -amount : amount);
    PutField<std::uint32_t>(r, allocation::kFlags, amount < 0 ? allocation::kCredit : 0);
    ReleaseRecord(kRecordTypeAllocation, id);
  }

  // Balance sheet accounts in their index order: asset, liability, then the
  // two equity accounts in the order they were made.
  std::vector<Entry> Model(const std::vector<std::int32_t>& jobs, DayNumber to, bool byAccount) const {
    // A date of 0 means no limit, and the report year is then the current one, index 1.
    std::int32_t toYear = 1;
    std::int16_t period = 0;
    if (to != 0) Date_ToFiscalPeriod(to, false, &toYear, &period);
    std::map<std::pair<std::int32_t, std::int32_t>, double> sums;
    for (const Posting& p : postings_) {
      if (to != 0 && p.date > to) continue;
      const bool profit = p.account == income_ || p.account == expense_;
      if (!profit) {
        sums[{p.job, p.account}] += p.amount;
      } else {
        // Income and expense are not on the balance sheet; they count as profit. An amount of 2024
        // belongs to current earnings in a report to 31 December 2024, but to retained earnings
        // one day later, when the report year has moved on.
        sums[{p.job, p.year < toYear ? retained_ : earnings_}] += p.amount;
      }
    }
    const std::int32_t order[] = {asset_, liability_, earnings_, retained_};
    std::vector<Entry> entries;
    const auto rounded = [](double v) { return std::round(v * 100) / 100; };
    if (byAccount) {
      for (std::int32_t account : order) {
        double sum = 0;
        // Each job's balance is rounded to cents before it is added, so the sum equals that of the
        // balances as listed job by job.
        for (std::int32_t job : jobs) sum += sums.count({job, account}) != 0 ? rounded(sums.at({job, account})) : 0;
        // Accounts that come to zero are left out. An entry by account has no job, so its job is
        // 0.
        if (rounded(sum) != 0) entries.emplace_back(0, account, rounded(sum));
      }
      return entries;
    }
    for (std::int32_t job : jobs) {
      for (std::int32_t account : order) {
        const double v = sums.count({job, account}) != 0 ? rounded(sums.at({job, account})) : 0;
        // Rounding first keeps a remainder of floating-point addition from passing as a balance.
        if (v != 0) entries.emplace_back(job, account, v);
      }
    }
    return entries;
  }

  // The table behind the list's numbers, read through the report's fields
  // with amounts back in debit-positive form.
  std::vector<Entry> Listed() const {
    std::vector<Entry> entries;
    // The report number is set before the build and stays set while the field functions read the
    // rows. The rest of the request is the caller's to fill in first.
    CurrentReportRequest.reportNumber = kJobBalancesList;
    for (std::int32_t number : Built(kJobBalancesList)) {
      char out[256] = {};
      RowJobField(number, out);
      std::int32_t job = 0;
      // Field functions write raw bytes into the buffer: four for an id, eight for an amount.
      // memcpy reads them without relying on the buffer's alignment.
      std::memcpy(&job, out, 4);
      RowAccountField(number, out);
      std::int32_t account = 0;
      std::memcpy(&account, out, 4);
      ColumnsActivityField(number, out);
      double shown = 0;
      std::memcpy(&shown, out, 8);
      // Liability and equity accounts are shown with the sign turned, so a credit of 40 reads as
      // 40. Turning it back gives -40, the form in which the postings are kept.
      const bool credit = account == liability_ || account == earnings_ || account == retained_;
      entries.emplace_back(job, account, credit ? -shown : shown);
    }
    return entries;
  }

 public:
  std::int32_t liability_ = 0, earnings_ = 0, retained_ = 0, expense_ = 0, header_ = 0;
  std::vector<Posting> postings_;
};

TEST_F(ReportJobBalances, EachJobsBalancesAtTheDateEqualTheModel) {
  // A fixed seed, and plain remainders rather than library distributions, give the same books on
  // each run and platform, so a failure can be repeated.
  std::mt19937 random(426);
  RandomBooks(random);
  struct Choice {
    // The dates cover no limit, the middle of a year, both sides of a year's end, a year after the
    // current one and one before the stored years. The last two rows choose jobs.
    DayNumber to;
    std::vector<std::int32_t> slot7;
    bool byAccount;
  };
  const std::vector<Choice> choices = {
      {0, {}, false},
      {DayNumberOf(2025, 6, 30), {}, false},
      {DayNumberOf(2024, 12, 31), {}, false},
      {DayNumberOf(2025, 1, 1), {}, false},
      {DayNumberOf(2026, 3, 15), {}, false},
      {DayNumberOf(2023, 5, 1), {}, true},
      {DayNumberOf(2025, 9, 30), {category_, other_}, false},
      {DayNumberOf(2025, 9, 30), {category_, top_}, true},
  };
  for (const Choice& c : choices) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.toDate = c.to;
    CurrentReportRequest.filterSlots[7] = c.slot7;
    // A year choice of 1 asks for one balance for each account over all the jobs; 0 keeps the jobs
    // apart.
    CurrentReportRequest.yearChoice = c.byAccount ? 1 : 0;
    // Without a choice every job and category by number.
    const std::vector<std::int32_t> jobs =
        c.slot7.empty() ? std::vector<std::int32_t>{top_, child_, other_, acmeJob_, boltJob_, category_, category2_}
                        : c.slot7;
    // Chosen jobs are expected in the order of the choice, so the category comes before the job in
    // one row. The two customer jobs and the second category have no postings and give no entries.
    const std::vector<Entry> got = Listed();
    const std::vector<Entry> want = Model(jobs, c.to, c.byAccount);
    // The sizes must match before the entries are compared by index.
    ASSERT_EQ(got.size(), want.size()) << c.to;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i])) << c.to << " entry " << i;
      EXPECT_EQ(std::get<1>(got[i]), std::get<1>(want[i])) << c.to << " entry " << i;
      // Half a cent of tolerance: sums may differ in their last bits but not by a cent.
      EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 0.005) << c.to << " entry " << i;
    }
  }
}

// The rows behind the list's numbers are kept outside the list, so a second build must start them
// afresh.
TEST_F(ReportJobBalances, ABuildReplacesTheTableOfTheLastOne) {
  ASSERT_TRUE(BeginUpdate());
  Make(kRecordTypeJobAccount, kKindJobAccount, job_account::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, job_account::kJob, other_);
    PutField<std::int32_t>(r, job_account::kAccount, asset_);
    // The first slot, an opening amount. It is the only amount in these books, as RandomBooks is
    // not called.
    PutField<double>(r, job_account::kActivity, 75);
  });
  EndUpdate();
  CurrentReportRequest = ReportRequest{};
  EXPECT_EQ(Listed(), (std::vector<Entry>{{other_, asset_, 75}}));
  // Built again with the same request: rows left from the first build would show up as a second
  // entry.
  EXPECT_EQ(Listed(), (std::vector<Entry>{{other_, asset_, 75}}));
  // The chosen job has no amounts, so the other job's row must be gone as well.
  CurrentReportRequest.filterSlots[7] = {top_};
  EXPECT_EQ(Listed(), std::vector<Entry>{});
}

}  // namespace
