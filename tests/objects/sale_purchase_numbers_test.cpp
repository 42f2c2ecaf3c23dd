// Sale and purchase numbers over a company file: the suggested number, a
// number marked used and a number handed back, per side.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int16_t kPrefSalesDuplicates = 751;
constexpr std::int16_t kPrefPurchaseDuplicates = 752;

class SalePurchaseNumbersTest : public objectstest::ObjectsTest {
 protected:
  static void SetCounter(std::int32_t side, std::int32_t value) {
    SalePurchaseNumber_MarkUsed(side, std::to_string(value).c_str());
    ASSERT_EQ(GetSalePurchaseCounter(side), value);
  }

  static void StoreDocument(std::int32_t side, const char* number) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, static_cast<std::int16_t>(kKindSale + side), &id);
    PutFieldText(UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize), sale::kNumber, number, sale::kNumberLength);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
  }
};

TEST_F(SalePurchaseNumbersTest, NextNumberWrapsAndIsEightDigits) {
  struct Case {
    std::int32_t counter;
    const char* next;
  };
  const Case cases[] = {{0, "00000001"}, {41, "00000042"}, {99999998, "99999999"}, {99999999, "00000001"}};
  for (std::int32_t side : {0, 1}) {
    for (const Case& c : cases) {
      SetCounter(side, c.counter);
      EXPECT_EQ(SalePurchaseNumber_Next(side), c.next) << "side " << side << " counter " << c.counter;
      EXPECT_EQ(GetSalePurchaseCounter(side), c.counter) << "suggesting changed the counter";
    }
  }
}

TEST_F(SalePurchaseNumbersTest, MarkingUsedSetsTheCounterOnlyForNumericTexts) {
  struct Case {
    const char* text;
    std::int32_t counter;  // from 300
  };
  const Case cases[] = {{"A00000042", 42}, {"00000007", 7}, {"INV-12", 12}, {"42A", 300},
                        {"4-2", 300},      {"", 300},       {"ABC", 300},   {"123456789", 300}};
  for (const Case& c : cases) {
    SetCounter(0, 300);
    SalePurchaseNumber_MarkUsed(0, c.text);
    EXPECT_EQ(GetSalePurchaseCounter(0), c.counter) << c.text;
    EXPECT_EQ(GetSalePurchaseCounter(1), 0) << "the other side moved: " << c.text;
  }
}

TEST_F(SalePurchaseNumbersTest, ReleasingTheLastNumberIssuedStepsTheCounterBack) {
  struct Case {
    std::int32_t counter;
    const char* text;
    std::int32_t after;
  };
  const Case cases[] = {{42, "00000042", 41}, {43, "00000042", 43}, {1, "00000001", 99999999},
                        {42, "P00000042", 41}, {42, "42A", 42},      {42, "", 42}};
  for (const Case& c : cases) {
    SetCounter(1, c.counter);
    ProgramFailureFlag = 0;
    SalePurchaseNumber_Release(1, c.text);
    EXPECT_EQ(GetSalePurchaseCounter(1), c.after) << c.counter << " " << c.text;
    EXPECT_EQ(ProgramFailureFlag, 0);
  }
}

TEST_F(SalePurchaseNumbersTest, WithTheDuplicateCheckOnUsedNumbersOfTheSideAreSkipped) {
  for (const char* n : {"00000042", "00000043", "00000044"}) StoreDocument(0, n);
  StoreDocument(1, "00000045");
  SetCounter(0, 41);
  EXPECT_EQ(SalePurchaseNumber_Next(0), "00000042");  // the check is off
  SetFlag(kPrefSalesDuplicates, 1);
  EXPECT_EQ(SalePurchaseNumber_Next(0), "00000045");  // a purchase's 45 does not count
  SetFlag(kPrefPurchaseDuplicates, 1);
  SetCounter(1, 44);
  EXPECT_EQ(SalePurchaseNumber_Next(1), "00000046");
}

}  // namespace
