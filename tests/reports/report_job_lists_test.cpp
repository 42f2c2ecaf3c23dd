// The job and category report lists on a small company file: a job with a
// job under it, another job and a category, with their account totals on
// an income and an asset account. Each table row sets the report's request
// and names the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/job_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/report_job_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;

class ReportJobLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportJobLists();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t asset = Account(0);
    const std::int32_t income = Account(4);
    top_ = Job(job::kKind, "100", 0);
    child_ = Job(job::kKind, "110", top_);
    other_ = Job(job::kKind, "200", 0);
    category_ = Job(kKindCategory, "C1", 0);
    topIncome_ = Total(kKindJobAccount, top_, income);
    childAsset_ = Total(kKindJobAccount, child_, asset);
    childIncome_ = Total(kKindJobAccount, child_, income);
    otherIncome_ = Total(kKindJobAccount, other_, income);
    categoryIncome_ = Total(kKindCategoryAccount, category_, income);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kChosenJobAllocationsList, kJobAccountTotalsList, kReportCategoriesList, kJobAndCategoryTotalsList})
      SetRecordListCase(n, nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, 520,
                [&](std::uint8_t* r) { PutField<std::int16_t>(r, account::kClassification, classification); });
  }

  static std::int32_t Job(std::int16_t kind, const char* number, std::int32_t parent) {
    return Make(kRecordTypeJob, kind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
      PutField<std::int32_t>(r, job::kParent, parent);
    });
  }

  static std::int32_t Total(std::int16_t kind, std::int32_t job, std::int32_t account) {
    return Make(kRecordTypeJobAccount, kind, job_account::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, job_account::kJob, job);
      PutField<std::int32_t>(r, job_account::kAccount, account);
    });
  }

 public:
  std::int32_t top_ = 0, child_ = 0, other_ = 0, category_ = 0;
  std::int32_t topIncome_ = 0, childAsset_ = 0, childIncome_ = 0, otherIncome_ = 0, categoryIncome_ = 0;
};

using T = ReportJobLists;
using R = ReportRequest;

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportJobListTable : public ReportJobLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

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

}  // namespace
