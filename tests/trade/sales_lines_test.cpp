// Line and card changes of a sale or purchase being entered: prices solved
// from amounts, price levels by quantity break, base amounts (with the
// zero counts that must not divide), the item layout's sign and discount
// rules, and the totals and tax of random documents against a model
// written for the test.
#include "trade/sales_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// Checks how edits to sale and purchase lines carry through to prices, base amounts, tax codes and
// document totals. The fixture stores tax codes, a customer and items as records, while each
// document is built in memory and changed through the line and document functions under test. Most
// tests feed small tables or typed steps and compare the amounts left in the line and header. One
// test runs random documents against totals kept in whole cents. The steps build on each other,
// since each setter works on what earlier calls left in the document.
struct SolveCase {
  const char* what;
  double b, q, d, p;
  // When false, a price that already gives the amount is kept; when true, it is solved again.
  bool forced;
  double price;
};

TEST(SalesLineSolvePrice, SolvesToFourPlacesUnlessNothingCanBeSolved) {
  const SolveCase cases[] = {
      {"price 0 with an amount", 10, 3, 0, 0, true, 3.3333},
      {"with a discount", 90, 10, 10, 0, true, 10},
      {"discount 100 solves nothing", 50, 2, 100, 7, true, 7},
      {"quantity 0 solves nothing", 50, 0, 0, 7, true, 7},
      {"a price that gives the amount stays", 20, 3, 0, 6.6667, false, 6.6667},
      {"forced, the same price is solved again", 20, 3, 0, 6.6667, true, 6.6667},
      {"a return", -12, -4, 0, 0, true, 3},
  };
  for (const SolveCase& c : cases) {
    // The price is the amount divided by the quantity after discount, to four places: 90 for 10
    // units at 10 percent off gives 90 / (10 * 0.9) = 10. In the unforced row 3 * 6.6667 =
    // 20.0001, which rounds to 20.00, so the price stays. A zero quantity or a 100 percent
    // discount would make the divisor zero, so the old price is returned.
    EXPECT_DOUBLE_EQ(SalesLine_SolvePrice(c.b, c.q, c.d, c.p, c.forced), c.price) << c.what;
  }
}

class SalesLines : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    CreateTaxCode("N-T", 4);  // the first code, id 1, is the not-taxable one
    // Created second on purpose: ids follow the order of creation, and id 1 has to stay with the
    // not-taxable code.
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeRate(gst_, 10);
    NewRecord(kRecordTypeCard, card::kCustomer, &customer_);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    PutField<std::int16_t>(c, card::kReporting, 2);  // price level 2
    PutField<std::int32_t>(c, card::kTaxCode, gst_);
    ReleaseRecord(kRecordTypeCard, customer_);
    EndUpdate();
  }

  // An item sold at 5, whose level 2 costs 9, 8 from a quantity above 10
  // and 7 above 20; bought at 24 a buying unit.
  std::int32_t MakeItem(std::int16_t basis, std::int16_t perBuyingUnit) const {
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns an id.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<double>(r, item::kBasePrice, 5);
    // Breaks and prices pair up by offset: the break at +8 goes with the level price at +8, the
    // one at +16 with the price at +16. The first break is left unwritten.
    PutField<double>(r, item::kQuantityBreaks + 8, 10);
    PutField<double>(r, item::kQuantityBreaks + 16, 20);
    const int level2 = item::kPriceMatrix + 40;
    PutField<double>(r, level2, 9);
    PutField<double>(r, level2 + 8, 8);
    PutField<double>(r, level2 + 16, 7);
    PutField<double>(r, item::kLastPurchasePrice, 24);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, perBuyingUnit);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kPriceBasis, basis);
    PutField<std::int32_t>(r, item::kSellTaxCode, gst_);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  }

  SalePurchaseDocument Document(std::int32_t layout, bool purchase) const {
    SalePurchaseDocument d;
    d.header.Layout = layout;
    d.header.IsPurchase = purchase ? 1 : 0;
    d.header.CardId = purchase ? 0 : customer_;
    d.header.TaxCodeId = gst_;
    d.header.FreightTaxCodeId = kTaxCodeNotTaxable;
    d.lines.resize(1);
    return d;
  }

  std::int32_t gst_ = 0, customer_ = 0;
};

struct BreakCase {
  double quantity;
  double price;
};

TEST_F(SalesLines, APriceLevelTakesThePriceOfTheLastBreakBelowTheQuantity) {
  const std::int32_t item = MakeItem(0, 1);
  // A break applies only strictly above its quantity: 10 still costs 9, 20 still costs 8, and
  // 20.001 drops to 7. Quantity 0 is above no break and falls back to the base price 5. A return
  // is priced by its size, so -25 costs the same as 25.
  const BreakCase cases[] = {{0, 5}, {10, 9}, {15, 8}, {20, 8}, {20.001, 7}, {25, 7}, {-25, 7}};
  for (const BreakCase& c : cases) {
    EXPECT_DOUBLE_EQ(Item_PriceForCard(item, customer_, c.quantity), c.price) << c.quantity;
  }
  EXPECT_DOUBLE_EQ(Item_PriceForCard(item, 0, 25), 5) << "without a card the base price";
}

struct BaseCase {
  const char* what;
  std::int16_t basis;
  std::int16_t perBuyingUnit;
  double quantity;
  double base;
};

TEST_F(SalesLines, BaseAmountsComeFromTheItemsReferencePriceAndNeverDivideByZero) {
  // Worked rows: the default 12.345 is rounded to 12.35; 24 / 12 items * 3 = 6; 5 * 3 = 15; and
  // -25 * 7 = -175, the break being found by size while the sign stays. With no items per buying
  // unit the base amount is 0 instead of a division by zero.
  const BaseCase cases[] = {
      {"basis 0 keeps the default", 0, 12, 3, 12.35},
      {"bought at 24 for 12 items", 1, 12, 3, 6},
      {"no items per buying unit", 1, 0, 3, 0},
      {"base selling price", 3, 1, 3, 15},
      {"level 1 by break, a return", 5, 1, -25, -175},
  };
  for (const BaseCase& c : cases) {
    SalePurchaseDocument d = Document(kLayoutItem, false);
    SalePurchaseLine& l = d.lines[0];
    l.ItemId = MakeItem(c.basis, c.perBuyingUnit);
    l.Quantity = c.quantity;
    l.TaxCodeId = kTaxCodeNotTaxable;
    SalesLine_SetBaseAmount(&l, d, 12.345, true);
    EXPECT_TRUE(std::isfinite(l.BaseAmount)) << c.what;
    EXPECT_DOUBLE_EQ(l.BaseAmount, c.base) << c.what;
  }
}

TEST_F(SalesLines, AnItemLineTypedByQuantityPriceDiscountAndAmount) {
  SalePurchaseDocument d = Document(kLayoutItem, false);
  // The quantity goes in before the item, so choosing the item prices it for 15 units: above the
  // break at 10 but not above 20, hence 8, and 15 * 8 = 120.
  ASSERT_TRUE(SalesLine_SetQuantity(&d, 0, 15));
  ASSERT_TRUE(SalesLine_SetItem(&d, 0, MakeItem(0, 1)));
  EXPECT_DOUBLE_EQ(d.lines[0].Price, 8) << "the card's level at 15 units";
  EXPECT_DOUBLE_EQ(d.lines[0].Amount, 120);
  EXPECT_EQ(d.lines[0].TaxCodeId, gst_);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 12);
  ASSERT_TRUE(SalesLine_SetDiscount(&d, 0, 25));
  EXPECT_DOUBLE_EQ(d.lines[0].Amount, 90);
  // A negative amount turns the quantity; the discount is solved back.
  ASSERT_TRUE(SalesLine_SetAmount(&d, 0, -60));
  EXPECT_DOUBLE_EQ(d.lines[0].Quantity, -15);
  // The price stays at 8, so the full amount is -15 * 8 = -120; -60 is half of that, which makes
  // the discount 50.
  EXPECT_DOUBLE_EQ(d.lines[0].DiscountPercent, 50);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, -60);
  // With price 0 an amount solves the price.
  ASSERT_TRUE(SalesLine_SetPrice(&d, 0, 0));
  // The discount of 50 solved above has to be cleared first, or the price would come out as -50 /
  // (-15 * 0.5) = 6.6667.
  ASSERT_TRUE(SalesLine_SetDiscount(&d, 0, 0));
  ASSERT_TRUE(SalesLine_SetAmount(&d, 0, -50));
  EXPECT_DOUBLE_EQ(d.lines[0].Price, 3.3333);
  // Discount 100 leaves a zero price unsolved.
  ASSERT_TRUE(SalesLine_SetPrice(&d, 0, 0));
  ASSERT_TRUE(SalesLine_SetDiscount(&d, 0, 100));
  ASSERT_TRUE(SalesLine_SetAmount(&d, 0, -20));
  EXPECT_DOUBLE_EQ(d.lines[0].Price, 0);
}

TEST_F(SalesLines, AServiceAmountMarksItsLineTaxableOrNot) {
  SalePurchaseDocument d = Document(kLayoutService, false);
  SalesLine_SetAccount(&d, 0, 77);
  EXPECT_EQ(d.lines[0].TaxCodeId, gst_) << "an account line takes the document's code";
  // The choice is made while the amount is still 0 and must outlast it: the amounts typed below
  // bring back the not-taxable code, even after a zero amount has cleared it.
  SalesLine_SetTaxable(&d, 0, false);
  SalesLine_SetAmount(&d, 0, 40);
  EXPECT_EQ(d.lines[0].TaxCodeId, kTaxCodeNotTaxable);
  SalesLine_SetAmount(&d, 0, 0);
  EXPECT_EQ(d.lines[0].TaxCodeId, kTaxCodeNone) << "no amount, no tax code";
  SalesLine_SetAmount(&d, 0, 10);
  EXPECT_EQ(d.lines[0].TaxCodeId, kTaxCodeNotTaxable);
}

// Random service documents of both sides: each taxable line and a taxed
// freight at 10%, the tax of a code rounded once on its total.
TEST_F(SalesLines, RandomDocumentsTotalAsTheModelSays) {
  std::mt19937 random(49);
  std::uniform_int_distribution<int> cents(-5000, 50000);
  std::uniform_int_distribution<int> count(1, 8);
  for (int round = 0; round < 200; ++round) {
    const bool purchase = round % 2 == 1;
    // Purchases hold their amounts negated, so values are multiplied by the sign going in and
    // again coming out, and one positive model serves both sides.
    const double sign = purchase ? -1 : 1;
    SalePurchaseDocument d = Document(kLayoutService, purchase);
    // Whole cents keep the model exact, so a mismatch cannot come from its own sums.
    long taxableCents = 0, subtotalCents = 0;
    const int lines = count(random);
    for (int i = 0; i < lines; ++i) {
      const long c = cents(random);
      // Even cents are taxed and odd ones are not, which mixes both kinds within a document.
      const bool taxed = (c & 1) == 0;
      // The document already has its first line, so only later ones are added.
      if (i > 0) d.lines.emplace_back();
      // The account comes before the taxable mark because setting it gives the line the document's
      // tax code.
      SalesLine_SetAccount(&d, static_cast<std::size_t>(i), 100 + i);
      SalesLine_SetTaxable(&d, static_cast<std::size_t>(i), taxed);
      SalesLine_SetAmount(&d, static_cast<std::size_t>(i), sign * static_cast<double>(c) / 100);
      subtotalCents += c;
      if (taxed && c != 0) taxableCents += c;
    }
    const long freight = cents(random) / 10;
    d.header.FreightTaxCodeId = gst_;
    SalesDocument_SetFreight(&d, sign * static_cast<double>(freight) / 100);
    taxableCents += freight;
    // Rounding line by line would differ: two lines of 14 cents carry 1.4 cents of tax each, 1 + 1
    // = 2, while the total of 28 gives 2.8, so 3.
    const long taxCents = std::lround(static_cast<double>(taxableCents) / 10);
    EXPECT_EQ(std::lround(sign * d.header.Subtotal * 100), subtotalCents) << round;
    EXPECT_EQ(std::lround(sign * d.header.TaxTotal * 100), taxCents) << round;
    EXPECT_EQ(std::lround(sign * d.header.BalanceDue * 100), subtotalCents + freight + taxCents) << round;
    // The tax split over freight and lines must match the total to the cent, so a rounding
    // difference may not be lost in the split.
    double shares = d.header.FreightTax[0];
    for (const SalePurchaseLine& l : d.lines) shares += l.Tax[0];
    EXPECT_EQ(std::lround(shares * 100), std::lround(d.header.TaxTotal * 100)) << "the shares add up";
  }
}

// Subtotal lines show the sums above them, back to the previous subtotal,
// and add nothing to the document's own totals.
TEST_F(SalesLines, SubtotalLinesSumTheLinesAboveThemAndAddNothing) {
  SalePurchaseDocument d = Document(kLayoutService, false);
  d.header.TaxCodeId = kTaxCodeNotTaxable;
  d.lines.clear();
  for (const double amount : {10.50, 20.25}) {
    SalePurchaseLine line;
    // Amounts are written straight into the lines, bypassing the setters; the later insert and
    // delete calls bring the subtotals and header up to date.
    line.Amount = amount;
    d.lines.push_back(line);
  }
  SalesLines_Insert(&d, 2, kLineKindSubtotal, "Subtotal");
  SalePurchaseLine five;
  five.Amount = 5;
  d.lines.push_back(five);
  SalesLines_Insert(&d, 4, kLineKindSubtotal, "Subtotal");
  ASSERT_EQ(d.lines.size(), 5u);
  EXPECT_DOUBLE_EQ(d.lines[2].Amount, 30.75);
  EXPECT_DOUBLE_EQ(d.lines[4].Amount, 5);
  EXPECT_EQ(d.lines[2].DescriptionText, "Subtotal");
  EXPECT_DOUBLE_EQ(d.header.Subtotal, 35.75) << "subtotals are not counted again";
  // The subtotal line moves up to index 1 and is summed again without the 10.50; the header
  // becomes 20.25 + 5 = 25.25.
  SalesLines_Delete(&d, 0);
  EXPECT_DOUBLE_EQ(d.lines[1].Amount, 20.25);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, 25.25);

  SalePurchaseDocument one = Document(kLayoutService, false);
  one.lines[0].Amount = 7;
  SalesLines_Delete(&one, 0);
  ASSERT_EQ(one.lines.size(), 1u) << "deleting the only line leaves a fresh one";
  EXPECT_TRUE(Line_IsEmpty(one.lines[0]));
  EXPECT_DOUBLE_EQ(one.header.Subtotal, 0);
}

}  // namespace
