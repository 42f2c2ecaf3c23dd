// The cost adjustments of a document line and the taking away of an item's
// line amounts from running totals, on one recorded sale with lines of two
// items, adjustment lines naming some of them and the sale's own posting.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_line_amounts.h"
#include "objects/document_snapshot.h"
#include "objects/record_fields.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;

constexpr std::int32_t kWidget = 700;
constexpr std::int32_t kBolt = 701;

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

class DocumentLineAmounts : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    ASSERT_TRUE(BeginUpdate());
    rate_ = Make(kRecordTypeTransactionCurrency, transaction_currency::kKind, transaction_currency::kSize,
                 [](std::uint8_t* r) {
                   PutField<double>(r, transaction_currency::kRate, 1.5);
                   PutField<std::int32_t>(r, transaction_currency::kCurrency, 99);
                 });
    sale_ = Make(kRecordTypeDocument, 22, sale::kSize, [this](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, 22);
      PutField<std::int32_t>(r, sale::kCurrencyRecord, rate_);
    });
    other_ = Make(kRecordTypeDocument, 22, sale::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, 12, 22); });
    widgetA_ = Line(sale_, kWidget, 100.25, 40, 3);
    Line(sale_, kBolt, 1000, 1000, 1000);
    widgetB_ = Line(sale_, kWidget, 20, 5, 1);
    Line(other_, kWidget, 7, 7, 7);
    Adjustment(sale_, widgetA_, 30, true);
    Adjustment(sale_, widgetA_, 12.5, false);
    Adjustment(sale_, widgetB_, 2, true);
    Adjustment(sale_, 0, 500, true);          // names no line
    Adjustment(other_, widgetA_, 900, true);  // another document
    PostedLine(sale_, widgetA_, 700);         // the sale's own posting names no line at 188
    EndUpdate();
  }
  void TearDown() override {
    SetPreferenceFlag(kPrefMultiCurrency, 0);
    ObjectsTest::TearDown();
  }

  static std::int32_t Line(std::int32_t document, std::int32_t item, double at40, double at48, double at16) {
    return Make(kRecordTypeDocumentLine, 24, sale_line::kSize, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<double>(r, sale_line::kAmount, at40);
      PutField<double>(r, 48, at48);
      PutField<double>(r, 16, at16);
    });
  }
  // An automatic cost adjustment's inventory line: the document at 184 and
  // the line at 188; a credit raises the line's cost.
  static void Adjustment(std::int32_t document, std::int32_t line, double amount, bool credit) {
    Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kValueY, document);
      PutField<std::int32_t>(r, journal::kValueN, line);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
    });
  }
  // A sale's own journal line: the document at 52, with a stray value at 188.
  static void PostedLine(std::int32_t document, std::int32_t stray, double amount) {
    Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kDocument, document);
      PutField<std::int32_t>(r, journal::kValueN, stray);
      PutField<double>(r, journal::kAmount, amount);
    });
  }

  std::int32_t rate_ = 0;
  std::int32_t sale_ = 0;
  std::int32_t other_ = 0;
  std::int32_t widgetA_ = 0;
  std::int32_t widgetB_ = 0;
};

TEST_F(DocumentLineAmounts, AdjustmentsOfALineAreSignedAndStayWithinTheDocument) {
  EXPECT_DOUBLE_EQ(SumJournalAmountsOfDocumentLine(sale_, widgetA_), 17.5);
  EXPECT_DOUBLE_EQ(SumJournalAmountsOfDocumentLine(sale_, widgetB_), 2);
  EXPECT_DOUBLE_EQ(SumJournalAmountsOfDocumentLine(other_, widgetA_), 900);
  EXPECT_DOUBLE_EQ(SumJournalAmountsOfDocumentLine(sale_, 0), 0);
  EXPECT_DOUBLE_EQ(SumJournalAmountsOfDocumentLine(0, widgetA_), 0);
}

TEST_F(DocumentLineAmounts, TheKeysLinesComeOffEachTotal) {
  struct Case {
    const char* what;
    bool multiCurrency;
    std::int32_t key;
    double first, second, third;
  };
  const Case cases[] = {
      // 100.25 and 20 at 40; 40 + 17.5 and 5 + 2 at 48 with the adjustments; 3 and 1 at 16.
      {"widget lines, one currency", false, kWidget, 1000 - 120.25, 1000 - 64.5, 1000 - 4},
      // 100.25 x 1.5 = 150.375, to cents 150.38; 20 x 1.5 = 30.
      {"widget lines at the sale's rate", true, kWidget, 1000 - 180.38, 1000 - 64.5, 1000 - 4},
      {"bolt line", false, kBolt, 0, 0, 0},
      {"an item on no line", false, 999, 1000, 1000, 1000},
  };
  for (const Case& c : cases) {
    SetPreferenceFlag(kPrefMultiCurrency, c.multiCurrency ? 1 : 0);
    double first = 1000, second = 1000, third = 1000;
    SubtractLineAmountsOfKey(&first, &second, &third, sale_, c.key);
    EXPECT_NEAR(first, c.first, 1e-9) << c.what;
    EXPECT_NEAR(second, c.second, 1e-9) << c.what;
    EXPECT_NEAR(third, c.third, 1e-9) << c.what;
  }
  SetPreferenceFlag(kPrefMultiCurrency, 0);
  double only = 50;
  SubtractLineAmountsOfKey(nullptr, &only, nullptr, sale_, kWidget);  // absent totals are left alone
  EXPECT_NEAR(only, 50 - 64.5, 1e-9);
}

}  // namespace
