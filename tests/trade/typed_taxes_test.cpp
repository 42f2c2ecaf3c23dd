// Taxes typed over on a sale or purchase: the document's totals follow the
// typed amounts, recording posts them and keeps them (a model written here
// gives each account's and the card's figures; a purchase keeps its sales
// tax in the cost of its lines), the recorded document reads
// back with them, and recalculating gives back the computed figures.
#include "trade/typed_taxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_lines.h"

namespace {

// Builds a small company for each test, with two tax codes at 10 and 2.5 percent, one customer and
// one vendor, and checks typed taxes against it. Document makes and totals a document in memory,
// TypeTax overwrites one entry of its tax summary and lets lines and totals follow, and Record
// posts it. Journal and CardBalance then read the result back from the records. A purchase holds
// its amounts negated, so helpers and tests flip the sign wherever they speak of amounts as shown.
enum Role { kBank, kReceivables, kPayables, kFreight, kIncome, kExpense, kTaxA, kTaxB, kRoleCount };

// Whole cents can be summed and compared exactly, which doubles can't. lround rounds halves away
// from zero, so a negated amount gives exactly the negated cents.
long Cents(double x) { return std::lround(x * 100); }

class TypedTaxes : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    // The records below are made between BeginUpdate and EndUpdate. A failed assertion here keeps
    // the test body from running with ids of 0.
    ASSERT_TRUE(BeginUpdate());
    // Each role gets an account of its own, so a posting to the wrong one shows up as a difference
    // in Journal.
    for (std::int32_t& id : accounts_) id = MakeAccount();
    SetCompanyLinkedAccount(7, accounts_[kBank]);
    SetCompanyLinkedAccount(6, accounts_[kReceivables]);
    SetCompanyLinkedAccount(12, accounts_[kPayables]);
    SetCompanyLinkedAccount(13, accounts_[kBank]);
    SetCompanyLinkedAccount(8, accounts_[kFreight]);
    SetCompanyLinkedAccount(15, accounts_[kFreight]);
    CreateTaxCode("N-T", 4);
    codes_[0] = CreateTaxCode("GST", 2);
    codes_[1] = CreateTaxCode("CTY", 2);
    // The rates differ so that swapped codes are noticed: a line of 40 bears 4 at the first and 1
    // at the second.
    SetTaxCodeRate(codes_[0], 10);
    SetTaxCodeRate(codes_[1], 2.5);
    for (int c = 0; c < 2; ++c) {
      // Adding c to kTaxA relies on kTaxB coming right after it in Role.
      SetTaxCodeAccount40(codes_[c], accounts_[kTaxA + c]);
      SetTaxCodeAccount44(codes_[c], accounts_[kTaxA + c]);
    }
    NewRecord(kRecordTypeCard, card::kCustomer, &customer_);
    UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    ReleaseRecord(kRecordTypeCard, customer_);
    NewRecord(kRecordTypeCard, card::kVendor, &vendor_);
    UseRecordAtLeast(kRecordTypeCard, vendor_, card::kSize);
    ReleaseRecord(kRecordTypeCard, vendor_);
    EndUpdate();
  }

  static std::int32_t MakeAccount() {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  // Sums all journal records, not those of one document, so a test that records several must
  // compare with a running total. Each entry is rounded to cents before it is added.
  static std::map<std::int32_t, long> Journal() {
    std::map<std::int32_t, long> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    // An account whose entries cancel out is dropped. A map with a zero entry isn't equal to one
    // without the key, so a model compared with this must drop its zeros too.
    std::erase_if(sums, [](const auto& p) { return p.second == 0; });
    return sums;
  }

  static double CardBalance(std::int32_t card) {
    const double b = GetField<double>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kBalanceBase + 8);
    ReleaseRecord(kRecordTypeCard, card);
    return RoundToDecimals(2, b);
  }

  // A service invoice or bill of one line per amount, line i taxed with
  // code i % 2; amounts as typed (a purchase holds them negated).
  SalePurchaseDocument Document(bool purchase, bool inclusive, const std::vector<double>& amounts) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = purchase ? 1 : 0;
    h.CardId = purchase ? vendor_ : customer_;
    h.Date = 46000;
    h.SourceKind = purchase ? 27 : 26;
    h.Layout = kLayoutService;
    h.DocumentStage = kStageInvoice;
    h.TaxInclusive = inclusive ? 1 : 0;
    h.FreightTaxCodeId = kTaxCodeNotTaxable;
    h.TaxCodeId = codes_[0];
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      SalePurchaseLine l;
      l.AccountId = accounts_[purchase ? kExpense : kIncome];
      l.TaxCodeId = codes_[i % 2];
      // Must agree with the amount filled in below: the one including tax when this is set, the
      // one without tax otherwise.
      l.HasTaxInclusiveValues = h.TaxInclusive;
      (inclusive ? l.AmountIncludingTax : l.Amount) = purchase ? -amounts[i] : amounts[i];
      d.lines.push_back(l);
    }
    // Derives the other amount of each line and the tax summary, which TypeTax and EntryTax need
    // to find their codes in.
    SalesDocument_RecalcTotals(&d);
    return d;
  }

  // Types a code's tax as the tax window stores it (with the side's sign).
  static void TypeTax(SalePurchaseDocument* d, std::int32_t code, double shown) {
    TaxSummary& summary = d->header.TaxSummary;
    const std::int32_t index = TaxSummary_FindCode(summary, code);
    // The code must be on one of the lines. A failure here leaves only this helper; the calling
    // test goes on.
    ASSERT_GE(index, 0);
    std::uint8_t* e = summary.data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
    const double typed = d->header.IsPurchase != 0 ? -shown : shown;
    // Has to be taken before the tax is overwritten. On a sale, 10 typed as 9.99 gives -0.01,
    // which takes an inclusive 110 to 109.99; on a purchase -10 becomes -9.99 and the difference
    // is +0.01.
    const double difference = RoundToDecimals(2, typed - GetField<double>(e, tax_entry::kTax));
    PutField<double>(e, tax_entry::kTax, typed);
    PutField<double>(e, tax_entry::kInclusive, RoundToDecimals(2, GetField<double>(e, tax_entry::kInclusive) + difference));
    PutField<std::int32_t>(e, tax_entry::kEdited, 1);
    SalePurchase_ApplyTypedTaxes(d);
  }

  // Returns the tax with the sign it is stored with, negative on a purchase. A code without an
  // entry gives 0, so a document of one line can be asked about both codes.
  static double EntryTax(const SalePurchaseDocument& d, std::int32_t code) {
    const std::int32_t index = TaxSummary_FindCode(d.header.TaxSummary, code);
    if (index < 0) return 0;
    return GetField<double>(d.header.TaxSummary.data() + static_cast<std::size_t>(index) * kTaxLineEntrySize,
                            tax_entry::kTax);
  }

  static std::int32_t Record(SalePurchaseDocument* d) {
    std::int32_t id = 0;
    // EXPECT is used because ASSERT can't stand in a function that returns a value; after a
    // failure the test carries on with the id as it is.
    EXPECT_EQ(SalePurchase_Record(d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  // Indexed by Role.
  std::int32_t accounts_[kRoleCount] = {};
  std::int32_t codes_[2] = {};
  std::int32_t customer_ = 0, vendor_ = 0;
};

TEST_F(TypedTaxes, ATaxOfTenOverwrittenAsNineNinetyNineLowersTheTotalByOneCent) {
  SalePurchaseDocument d = Document(false, false, {100, 40});
  // 100 at 10 percent gives 10 and 40 at 2.5 percent gives 1, hence the total of 11. With 9.99
  // typed it is 10.99, and the balance is 140 + 10.99 = 150.99.
  ASSERT_DOUBLE_EQ(EntryTax(d, codes_[0]), 10);
  ASSERT_DOUBLE_EQ(d.header.TaxTotal, 11);
  TypeTax(&d, codes_[0], 9.99);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 10.99);
  EXPECT_DOUBLE_EQ(d.lines[0].AmountIncludingTax, 109.99) << "the line carries the typed tax";
  EXPECT_DOUBLE_EQ(d.lines[1].AmountIncludingTax, 41) << "the other code keeps its own";
  EXPECT_DOUBLE_EQ(d.header.BalanceDue, 150.99);
  EXPECT_TRUE(SalePurchase_HasTypedTaxes(d));

  SalesDocument_RecalcTotals(&d);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 11) << "recalculating gives back the computed tax";
  EXPECT_DOUBLE_EQ(d.lines[0].AmountIncludingTax, 110);
  EXPECT_FALSE(SalePurchase_HasTypedTaxes(d));
}

TEST_F(TypedTaxes, AtaxTypedOnATaxInclusiveSaleComesOutOfTheLinesAmounts) {
  SalePurchaseDocument d = Document(false, true, {110, 55});
  ASSERT_DOUBLE_EQ(d.lines[0].Amount, 100);
  TypeTax(&d, codes_[0], 9);
  EXPECT_DOUBLE_EQ(d.lines[0].AmountIncludingTax, 110) << "the typed amount with tax stays";
  // 110 less the typed 9 leaves 101. The total stays at 110 + 55 = 165, since tax and amount only
  // trade places.
  EXPECT_DOUBLE_EQ(d.lines[0].Amount, 101);
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, d.header.Subtotal + d.header.TaxTotal), 165);
}

TEST_F(TypedTaxes, RecomputingBeforeRecordingKeepsATypedTaxWhileItsCodeIsUsed) {
  SalePurchaseDocument d = Document(false, false, {100, 40, 0});
  TypeTax(&d, codes_[1], 1.25);
  d.lines.pop_back();  // recording drops the empty line
  SalePurchase_RecalcKeepingTypedTaxes(&d);
  // The typed 1.25 replaces the computed 1 on the line of 40, and 10 + 1.25 makes 11.25.
  EXPECT_DOUBLE_EQ(EntryTax(d, codes_[1]), 1.25);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 11.25);
  // Both lines now carry the first code, so the tax is 10 percent of 140, which is 14, and the
  // typed 1.25 has no line left to belong to.
  d.lines[1].TaxCodeId = codes_[0];
  SalePurchase_RecalcKeepingTypedTaxes(&d);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 14) << "a code no longer used leaves nothing typed";
}

// Random sales and purchases, exclusive or inclusive, with the tax of one
// or both codes typed over: what recording posts and what reads back.
TEST_F(TypedTaxes, RecordedTypedTaxesPostWhatTheModelSaysAndReadBack) {
  // The fixed seed repeats the same engine values on each run, so a round named in a failure can
  // be run again.
  std::mt19937 random(58);
  std::uniform_int_distribution<int> cents(100, 200000);
  std::uniform_int_distribution<int> shift(-150, 150);
  // Both maps outlive the rounds because the journal and the card balances keep growing with each
  // recorded document.
  std::map<std::int32_t, long> model;
  std::map<std::int32_t, long> cards;
  for (int round = 0; round < 24; ++round) {
    // Four rounds go through sale and purchase without tax included, then sale and purchase with
    // it; 24 rounds cover each pairing six times.
    const bool purchase = round % 2 == 1;
    const bool inclusive = round % 4 >= 2;
    std::vector<double> amounts;
    const int lines = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < lines; ++i) amounts.push_back(cents(random) / 100.0);
    SalePurchaseDocument d = Document(purchase, inclusive, amounts);
    const double sign = purchase ? -1 : 1;
    // The typed tax per code as the window shows it (positive on both sides).
    double shownTax[2] = {sign * EntryTax(d, codes_[0]), sign * EntryTax(d, codes_[1])};
    // A single line uses only the first code, and typing a tax for the second would fail in
    // TypeTax.
    for (int c = 0; c < 2 && c < lines; ++c) {
      if (random() % 3 == 0) continue;
      // The shift is at most 1.50 either way and could push a small tax below zero: 0.40 less 1.50
      // is held at 0.
      shownTax[c] = std::max(0.0, RoundToDecimals(2, shownTax[c] + shift(random) / 100.0));
      TypeTax(&d, codes_[c], shownTax[c]);
    }
    // The model: line amounts without tax follow from the typed tax only in
    // the inclusive case, where each code's lines give up its typed tax.
    double gross = 0;
    double net = 0;
    for (int i = 0; i < lines; ++i) gross = RoundToDecimals(2, gross + amounts[i]);
    const double tax = RoundToDecimals(2, shownTax[0] + (lines > 1 ? shownTax[1] : 0));
    // With tax included, 110 and a typed 9 leave a net of 101; without, 100 and a typed 9.99 make
    // a gross of 109.99.
    if (inclusive) {
      net = RoundToDecimals(2, gross - tax);
    } else {
      net = gross;
      gross = RoundToDecimals(2, net + tax);
    }
    const std::int32_t card = purchase ? vendor_ : customer_;
    const std::int32_t control = accounts_[purchase ? kPayables : kReceivables];
    const std::int32_t lineAccount = accounts_[purchase ? kExpense : kIncome];
    // A sale credits its tax to the codes' accounts; a purchase keeps a
    // sales tax in the cost of its lines.
    model[control] += Cents(sign * gross);
    // The postings of a document cancel out. A sale of 100 with 9.99 tax gives +109.99, -100 and
    // -9.99; a purchase gives -109.99 and +109.99, with nothing on the tax accounts.
    model[lineAccount] -= Cents(sign * (purchase ? gross : net));
    for (int c = 0; c < 2 && c < lines && !purchase; ++c) model[accounts_[kTaxA + c]] -= Cents(shownTax[c]);
    cards[card] += Cents(sign * gross);

    const std::int32_t id = Record(&d);
    // A tax typed down to 0 leaves a zero entry in the model, which Journal would not return.
    std::erase_if(model, [](const auto& p) { return p.second == 0; });
    // Stops at the first mismatch, because the sums are cumulative and later rounds would fail
    // along with it.
    ASSERT_EQ(Journal(), model) << "round " << round;
    EXPECT_EQ(Cents(CardBalance(card)), cards[card]) << "round " << round;

    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
    for (int c = 0; c < 2 && c < lines; ++c) {
      EXPECT_DOUBLE_EQ(sign * EntryTax(stored, codes_[c]), shownTax[c]) << "round " << round << ", code " << c;
    }
    // Both totals carry the document's own sign, so no flip is needed here.
    EXPECT_DOUBLE_EQ(stored.header.TaxTotal, d.header.TaxTotal) << "round " << round;
  }
}

}  // namespace
