// How a verification problem names its record: each record type the user
// can tell apart is described by its kind of record, number or name and
// date, taken from the record itself or from the record it belongs to; a
// damaged record's problem alert carries that description.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cards/card_creation.h"
#include "core/intl_settings.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

void PutText(std::int16_t type, std::int32_t id, int offset, const char* text) {
  const int length = static_cast<int>(std::strlen(text)) + 1;
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + length);
  std::memcpy(r + offset, text, static_cast<std::size_t>(length));
  ReleaseRecord(type, id);
}

std::int32_t New(std::int16_t type, std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  return id;
}

std::string Describe(std::int16_t type, std::int32_t id) {
  const std::uint8_t* r = UseRecord(type, id);
  if (r == nullptr) return "(no record)";
  const std::string text = DescribeVerifyRecord(type, r).c_str();
  ReleaseRecord(type, id);
  return text;
}

class VerifyDescriptions : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&customer_, 1, "Acme Hardware", "", false, false, false);
    CreateCard(&vendor_, 2, "Mill Supplies", "", false, false, false);
    item_ = New(kRecordTypeItem, 8);
    PutText(kRecordTypeItem, item_, 138, "WIDGET-1");
    EndUpdate();
  }
  const std::string day_ = FormatDate(DayNumberOf(2005, 3, 15), 0).c_str();
  std::int32_t customer_ = 0, vendor_ = 0, item_ = 0;
};

TEST_F(VerifyDescriptions, EveryDescribedRecordTypeNamesItsRecord) {
  const DayNumber day = DayNumberOf(2005, 3, 15);
  struct Case {
    std::int16_t type;
    std::int16_t kind;
    std::function<void(std::int32_t id)> fill;
    std::string expected;
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t sale = New(15, 22);
  PutText(15, sale, 140, "00000042");
  Put<std::uint32_t>(15, sale, 120, day);
  const std::int32_t line = New(kRecordTypeJournal, kKindJournalLine);
  PutText(kRecordTypeJournal, line, 112, "GJ000007");
  Put<std::uint32_t>(kRecordTypeJournal, line, 84, day);
  const std::int32_t recurring = New(21, 31);
  PutText(21, recurring, 88, "Monthly rent");
  const std::int32_t tax = New(23, 34);
  PutText(23, tax, 28, "FMED");
  EndUpdate();
  const Case cases[] = {
      {4, 7,
       [](std::int32_t id) {
         Put<std::int32_t>(4, id, account::kNumber, 1110);
         PutText(4, id, account::kName, "Checking");
       },
       "Account 1-1110 Checking"},
      {5, 8, [](std::int32_t) {}, "Item WIDGET-1"},
      {5, 57, [](std::int32_t id) { PutText(kRecordTypeItem, id, 138, "SERVICE-3"); }, "Item SERVICE-3"},
      {7, 10, [&](std::int32_t id) { PutText(7, id, 112, "GJ000009"); Put<std::uint32_t>(7, id, 84, day); },
       "Journal entry GJ000009 dated " + day_},
      {8, 11, [](std::int32_t id) { PutText(8, id, 88, "Rent"); }, "Record Rent"},
      {10, 13, [](std::int32_t id) { Put<std::int16_t>(10, id, 20, 2006); }, "Record number 2006"},
      {11, 15, {}, "Customer Acme Hardware"},
      {11, 16, {}, "Vendor Mill Supplies"},
      {14, 21, [&](std::int32_t id) { Put<std::int32_t>(14, id, 16, customer_); Put<std::uint32_t>(14, id, 24, day); },
       "Contact with Acme Hardware on " + day_},
      {15, 22, {}, "Sale 00000042 dated " + day_},
      {15, 23, [&](std::int32_t id) { PutText(15, id, 140, "P-17"); Put<std::uint32_t>(15, id, 120, day); },
       "Purchase P-17 dated " + day_},
      {16, 24, [&](std::int32_t id) { Put<std::int32_t>(16, id, 56, sale); }, "Sale 00000042 dated " + day_},
      {17, 26, [&](std::int32_t id) { Put<std::int32_t>(17, id, 24, item_); }, "Item WIDGET-1"},
      {19, 7, [&](std::int32_t id) { Put<std::int32_t>(19, id, 56, line); }, "Journal entry GJ000007 dated " + day_},
      {19, 15, [&](std::int32_t id) { Put<std::int32_t>(19, id, 56, sale); }, "Sale 00000042 dated " + day_},
      {21, 30, [](std::int32_t id) { PutText(21, id, 88, "Weekly delivery"); }, "Recurring sale Weekly delivery"},
      {22, 33, [&](std::int32_t id) { Put<std::int32_t>(22, id, 48, recurring); }, "Recurring purchase Monthly rent"},
      {23, 34, {}, "Payroll tax FMED "},
      {24, 38, [](std::int32_t id) { PutText(24, id, 32, "Base Wage"); }, "Wage category Base Wage"},
      {24, 205, [](std::int32_t id) { PutText(24, id, 32, "Union Dues"); }, "Deduction category Union Dues"},
      {30, 55, [](std::int32_t id) { PutText(30, id, 58, "GST"); }, "Tax category GST"},
      {32, 59,
       [&](std::int32_t id) {
         Put<std::int32_t>(32, id, 72, customer_);
         PutText(32, id, 114, "SLIP01");
         Put<std::uint32_t>(32, id, 104, day);
       },
       "Activity slip SLIP01 dated " + day_ + " for Acme Hardware"},
      {34, 65, [](std::int32_t id) { PutText(34, id, 112, "Euro"); }, "Record Euro"},
  };
  for (const Case& c : cases) {
    std::int32_t id = 0;
    ASSERT_TRUE(BeginUpdate());
    if (c.type == 11) {
      id = c.kind == 15 ? customer_ : vendor_;
    } else if (c.type == 15 && c.kind == 22) {
      id = sale;
    } else if (c.type == 23) {
      id = tax;
    } else if (c.type == 5 && c.kind == 8) {
      id = item_;
    } else {
      id = New(c.type, c.kind);
    }
    if (c.fill) c.fill(id);
    EndUpdate();
    EXPECT_EQ(Describe(c.type, id), c.expected) << "record type " << c.type << " kind " << c.kind;
  }
}

// The problem alert names the damaged record: a card whose stored name
// differs from its own is named in the alert.
TEST_F(VerifyDescriptions, TheProblemAlertNamesTheDamagedRecord) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeCard, vendor_);
  r[68] = 'X';
  ReleaseRecord(kRecordTypeCard, vendor_);
  EndUpdate();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  const auto named = std::find(setuptest::problems.begin(), setuptest::problems.end(), setuptest::ProblemText(54));
  ASSERT_NE(named, setuptest::problems.end());
  EXPECT_EQ(setuptest::descriptions[named - setuptest::problems.begin()], "Vendor Mill Supplies");
}

}  // namespace
