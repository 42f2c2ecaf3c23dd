// List 44 for sale and purchase forms over a few documents: the status
// choice picks the statuses walked, the option word the layout, and the
// delivery, number, date and card settings of the filter narrow the batch.
#include "objects/record_list_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

struct Doc {
  std::int16_t side;
  std::int16_t status;
  std::int16_t layout;
  const char* number;
  std::int32_t card;
  std::int16_t delivery;
  std::int32_t day;
};

class FormsBatchList : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallFormsListCases();
    const Doc docs[] = {
        {22, 2, 0, "00000010", 5, 0, 1}, {22, 3, 0, "00000012", 6, 1, 2}, {22, 4, 0, "00000025", 5, 2, 3},
        {22, 1, 0, "0000001A", 5, 0, 4}, {22, 5, 0, "00000011", 5, 0, 5}, {22, 2, 1, "00000013", 5, 0, 6},
        {23, 2, 0, "00000014", 5, 0, 7},
    };
    ASSERT_TRUE(BeginUpdate());
    for (const Doc& d : docs) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeDocument, d.side, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, 200);
      PutField<std::int16_t>(r, 12, d.side);
      PutField<std::int16_t>(r, document::kStatus, d.status);
      PutField<std::int16_t>(r, 128, d.layout);
      PutField<std::int16_t>(r, 130, d.side == 22 ? 26 : 27);
      PutField<DayNumber>(r, document::kDate, DayNumberOf(2025, 3, d.day));
      PutFieldText(r, 140, d.number, 10);
      PutField<std::int32_t>(r, document::kCard, d.card);
      PutField<std::int16_t>(r, 192, d.delivery);
      MarkRecordChanged(kRecordTypeDocument * 525, id);
      ReleaseRecord(kRecordTypeDocument, id);
      ids_.push_back(id);
    }
    EndUpdate();
  }
  void TearDown() override {
    CurrentFormsFilter() = FormsFilter{};
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    ObjectsTest::TearDown();
  }
  std::int32_t Id(int k) const { return ids_[static_cast<std::size_t>(k)]; }
  std::vector<std::int32_t> ids_;
};

TEST_F(FormsBatchList, TheFilterChoosesTheDocumentsOfTheBatch) {
  struct Case {
    const char* name;
    FormsFilter filter;
    std::vector<int> expected;  // indexes of the documents, in walk order
  };
  auto sales = [](std::int32_t statusChoice) {
    FormsFilter f;
    f.formKind = 1;
    f.salesStatusChoice = statusChoice;
    return f;
  };
  FormsFilter mail = sales(3);
  mail.outputMode = kFormsOutputMail;
  mail.deliveryFilterOn = true;
  FormsFilter printed = sales(3);
  printed.deliveryFilterOn = true;
  FormsFilter numbers = sales(9);
  numbers.numberRangeOn = true;
  numbers.numberFrom = "11";
  numbers.numberTo = "20";
  FormsFilter texts = sales(9);
  texts.numberRangeOn = true;
  texts.numberFrom = "0000001";
  texts.numberTo = "0000001Z";
  FormsFilter dates = sales(9);
  dates.dateRangeOn = true;
  dates.dateFrom = DayNumberOf(2025, 3, 2);
  dates.dateTo = DayNumberOf(2025, 3, 4);
  FormsFilter oneCard = sales(3);
  oneCard.oneCardOn = true;
  oneCard.card = 6;
  FormsFilter secondLayout = sales(9);
  secondLayout.options = 8;  // printed sales layout 8 - 7 = 1
  FormsFilter purchases = sales(9);
  purchases.formKind = 2;
  purchases.purchasesStatusChoice = 9;
  FormsFilter labels = sales(9);
  labels.formKind = 13;
  const Case cases[] = {
      {"statuses 2 to 4", sales(3), {0, 1, 2}},
      {"status 1 alone", sales(4), {3}},
      {"status 2 alone", sales(0), {0}},
      {"every sale of the layout, by number", sales(9), {0, 4, 1, 3, 2}},
      {"e-mailed: delivery 1 or 2", mail, {1, 2}},
      {"printed: delivery 0 or 2", printed, {0, 2}},
      {"whole-number range leaves out a number with a letter", numbers, {4, 1}},
      {"text range without case", texts, {0, 4, 1, 3}},
      {"date range", dates, {1, 3, 2}},
      {"one card", oneCard, {1}},
      {"the second layout", secondLayout, {5}},
      {"purchases", purchases, {6}},
      {"a form kind above 12", labels, {}},
  };
  for (const Case& c : cases) {
    CurrentFormsFilter() = c.filter;
    FreeRecordList(kFormsRecordsList);
    BuildRecordList(kFormsRecordsList);
    const std::int32_t* block = RecordListBlock(kFormsRecordsList);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(kFormsRecordsList));
    Ids expected;
    for (int k : c.expected) expected.push_back(Id(k));
    EXPECT_EQ(built, expected) << c.name;
  }
}

// Digit-only bounds compare by value at any length (up to the 255
// characters a bound holds); a bound with any other character compares the
// texts without case.
TEST(FormNumberRange, DigitOnlyBoundsCompareByValueAtAnyLength) {
  const std::string twenty(20, '9'), longBound = "1" + std::string(254, '0');
  const struct {
    std::string text, from, to;
    bool passes;
  } cases[] = {
      {"9", "9", "100", true},
      {"10", "9", "100", true},
      {"100", "9", "100", true},
      {"101", "9", "100", false},
      {"8", "9", "100", false},
      {"0010", "9", "100", true},
      {"A2", "9", "100", false},
      {"", "9", "100", false},
      {twenty, "1", twenty, true},
      {twenty + "0", "1", twenty, false},
      {"12345678901234567890", "12345678901234567889", "12345678901234567891", true},
      {"12345678901234567892", "12345678901234567889", "12345678901234567891", false},
      {longBound, "1", longBound, true},
      {"0" + longBound, longBound, longBound, true},
      {"A2", "a10", "A3", true},
      {"a10", "A1", "a2", true},
      {"B", "a10", "A3", false},
      {"-5", "-9", "9", false},  // a sign is no digit: "-5" comes after "-9" as text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesFormNumberRange(c.text, c.from, c.to), c.passes) << c.text << " in " << c.from << " to " << c.to;
  }
}

}  // namespace
