// The record lists 309 to 332 on a small company file: items with and
// without the flags their lists test, locations with every pair of flags,
// accounts in the local and a foreign currency, cards of every kind and
// payroll categories. Each row names a list and the ids it must hold.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

class SelectionLists : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallSelectionListCases();
    ASSERT_TRUE(BeginUpdate());
    const auto item = [](std::int16_t kind, const char* number, const char* name, std::int16_t flag118,
                         std::int16_t group120, bool inactive) {
      return Make(kRecordTypeItem, kind, item::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, 138, number, 32);
        PutFieldText(r, 170, name, 32);
        PutField<std::int16_t>(r, 118, flag118);
        PutField<std::int16_t>(r, 120, group120);
        PutField<std::int16_t>(r, 544, inactive ? 1 : 0);
      });
    };
    widget_ = item(8, "I-3", "Widget", 1, 1, false);
    bolt_ = item(8, "I-1", "bolt", 0, 1, false);
    anchor_ = item(8, "I-2", "Anchor", 1, 1, true);
    item(8, "I-4", "Zed", 1, 0, false);
    item(57, "A-1", "Consulting", 1, 1, false);
    for (std::int16_t flags = 0; flags < 4; ++flags) {
      const char code[2] = {static_cast<char>('A' + flags), 0};
      locations_.push_back(Make(41, 62, 64, [&](std::uint8_t* r) {
        PutFieldText(r, 16, code, 11);
        PutField<std::int16_t>(r, 62, flags);
      }));
    }
    const auto account = [](std::int32_t number, std::int16_t detail, bool inactive) {
      return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, account::kNumber, number);
        PutField<std::int16_t>(r, account::kDetail, detail);
        PutField<std::int16_t>(r, account::kInactive, inactive ? 1 : 0);
      });
    };
    bank_ = account(1200, 1, false);
    cash_ = account(1100, 1, false);
    account(1000, 0, false);
    account(1300, 1, true);
    const auto cardOf = [](std::int16_t kind, const char* name, bool inactive) {
      return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kSortName, name, card::kSortNameLength);
        PutField<std::int16_t>(r, card::kInactive, inactive ? 1 : 0);
      });
    };
    able_ = cardOf(card::kCustomer, "Able", false);
    cardOf(card::kEmployee, "Eve", false);
    old_ = cardOf(card::kVendor, "Old", true);
    vale_ = cardOf(card::kVendor, "Vale", false);
    accrual_ = Make(kRecordTypePayrollCategory, payroll_category::kAccruals, payroll_category::kSize, [](std::uint8_t*) {});
    Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kSize, [](std::uint8_t*) {});
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    SetPreferenceValue(kPrefCardsById, 0);
    ObjectsTest::TearDown();
  }

 public:
  std::int32_t widget_ = 0, bolt_ = 0, anchor_ = 0, bank_ = 0, cash_ = 0, able_ = 0, old_ = 0, vale_ = 0,
               accrual_ = 0;
  std::vector<std::int32_t> locations_;
};

TEST_F(SelectionLists, ListsHoldTheirRecords) {
  struct Row {
    const char* name;
    std::int16_t list;
    std::function<Ids(SelectionLists*)> expected;
  };
  const Row rows[] = {
      {"items of group 1 by name", 310, [](SelectionLists* t) { return Ids{t->anchor_, t->bolt_, t->widget_}; }},
      {"flagged items by number", kFlaggedItemsList, [](SelectionLists* t) { return Ids{t->anchor_, t->widget_}; }},
      {"active flagged items", kActiveFlaggedItemsList, [](SelectionLists* t) { return Ids{t->widget_}; }},
      {"locations with neither flag", 311, [](SelectionLists* t) { return Ids{t->locations_[0]}; }},
      {"locations without flag 0", 321, [](SelectionLists* t) { return Ids{t->locations_[0], t->locations_[2]}; }},
      {"locations without flag 1", 323, [](SelectionLists* t) { return Ids{t->locations_[0], t->locations_[1]}; }},
      {"active local detail accounts", 317, [](SelectionLists* t) { return Ids{t->cash_, t->bank_}; }},
      {"active cards but employees", 319, [](SelectionLists* t) { return Ids{t->able_, t->vale_}; }},
      {"cards but employees", 329, [](SelectionLists* t) { return Ids{t->able_, t->old_, t->vale_}; }},
      {"accrual categories", 327, [](SelectionLists* t) { return Ids{t->accrual_}; }},
      {"a list without a case", 312, [](SelectionLists*) { return Ids{}; }},
  };
  for (const Row& r : rows) {
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected(this)) << r.name;
  }
}

}  // namespace
