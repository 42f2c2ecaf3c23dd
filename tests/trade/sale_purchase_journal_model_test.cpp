// Random invoices and bills against a model of their journal written for
// this test: per account, the receivable or payable takes the subtotal, tax
// and freight less the amount paid; income or expense accounts take their
// lines with a purchase's cost taxes; tax accounts their codes' tax; type-1
// tax accounts the type-1 tax; the payment account the amount paid. Lines
// take no code, a plain one or a consolidated one; the freight has a code
// of its own. The journal balances in every case.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "trade/sale_purchase_document_journal.h"

namespace {

constexpr std::int32_t kOwed = 120;       // receivables and payables alike
constexpr std::int32_t kBank = 111;
constexpr std::int32_t kFreight = 411;
constexpr std::int32_t kSaleTax = 231;    // every code's sales account
constexpr std::int32_t kType1Tax = 251;   // the type-1 code's purchases account
constexpr std::int32_t kSeparateTax = 241;  // the type-3 code's purchases account
constexpr std::int32_t kAccounts[] = {401, 402, 403};

using Cents = std::map<std::int32_t, long>;

class JournalModel : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    codes_[1] = CreateTaxCode("USE", 1);
    codes_[2] = CreateTaxCode("GST", 2);
    codes_[3] = CreateTaxCode("IMP", 3);
    codes_[0] = CreateTaxCode("ALL", 0);  // consolidated: its components' taxes come by type
    for (int t = 1; t <= 3; ++t) SetTaxCodeAccount40(codes_[t], kSaleTax);
    SetTaxCodeAccount44(codes_[1], kType1Tax);
    SetTaxCodeAccount44(codes_[2], kSaleTax);
    SetTaxCodeAccount44(codes_[3], kSeparateTax);
    EndUpdate();
    for (int role : {6, 12}) linked_.values[role] = kOwed;
    for (int role : {7, 13}) linked_.values[role] = kBank;
    for (int role : {8, 15}) linked_.values[role] = kFreight;
  }

  static long Sum(const TransactionLine* lines, Cents* into) {
    long total = 0;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      const long signedCents = std::lround(lines[i].debit * 100) - std::lround(lines[i].credit * 100);
      (*into)[lines[i].account] += signedCents;
      total += signedCents;
    }
    return total;
  }

  std::int32_t codes_[4] = {};
  LinkedAccountBlock linked_{};
};

TEST_F(JournalModel, RandomInvoicesAndBillsPostAsTheModelSays) {
  std::mt19937 random(20261215);
  auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    const bool purchase = cents(0, 1) == 1;
    const long sign = purchase ? -1 : 1;  // the document's side sign
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = purchase ? 1 : 0;
    Cents model;
    long subtotal = 0, taxByType[4] = {}, freight = 0, consolidated = 0;
    for (int n = cents(0, 6); n > 0; --n) {
      SalePurchaseLine line;
      line.AccountId = kAccounts[cents(0, 2)];
      line.JobId = cents(0, 1) * 7;
      const long amount = sign * cents(-20000, 50000);
      line.Amount = amount / 100.0;
      const int code = cents(-1, 3);  // -1 none, 0 consolidated of types 2 and 3
      line.TaxCodeId = code < 0 ? 0 : codes_[code];
      for (int type : {2, 3, 1}) {
        if (code != 0 && code != type) continue;
        const long tax = sign * cents(0, 3000);
        line.Tax[type] = tax / 100.0;
        taxByType[type] += tax;
        if (code == 0) consolidated += tax;
        // A purchase's type-1 and type-2 taxes join the line's cost.
        if (purchase && type != 3) model[line.AccountId] -= tax;
        if (code == 0 && type == 3) break;
      }
      subtotal += amount;
      model[line.AccountId] -= amount;
      d.lines.push_back(line);
    }
    if (cents(0, 1) == 1) {
      freight = sign * cents(1, 5000);
      h.Freight = freight / 100.0;
      const int code = cents(1, 3);  // the freight's own code
      h.FreightTaxCodeId = codes_[code];
      const long tax = sign * cents(0, 500);
      h.FreightTax[code] = tax / 100.0;
      taxByType[code] += tax;
      if (purchase && code != 3) model[kFreight] -= tax;
    }
    // The summary: the consolidated code's entry with its components' sum,
    // then one entry per plain code.
    const long entries[4] = {consolidated, taxByType[1], taxByType[2], taxByType[3]};
    for (int t = 0; t <= 3; ++t) {
      if (entries[t] == 0) continue;
      h.TaxSummary.resize(h.TaxSummary.size() + kTaxLineEntrySize, 0);
      std::uint8_t* e = h.TaxSummary.data() + h.TaxSummary.size() - kTaxLineEntrySize;
      PutField<std::int32_t>(e, tax_entry::kCode, codes_[t]);
      PutField<std::int16_t>(e, tax_entry::kCodeType, static_cast<std::int16_t>(t));
      PutField<double>(e, tax_entry::kTax, entries[t] / 100.0);
    }
    const long taxTotal = taxByType[2] + taxByType[3];  // type 1 stays out of the total
    h.TaxTotal = taxTotal / 100.0;
    const long paid = cents(0, 2) == 0 ? 0 : cents(1, 30000);
    h.PaidToday = (purchase ? paid : -paid) / 100.0;

    if (purchase) {
      model[kOwed] += subtotal + taxTotal + freight;
      model[kType1Tax] += taxByType[1];
      model[kSeparateTax] -= taxByType[3];
      model[kOwed] += paid;
      model[kBank] -= paid;
    } else {
      model[kOwed] += subtotal + taxTotal + freight;
      model[kSaleTax] -= taxByType[2] + taxByType[3];  // type 1 is outside the total the customer owes
      model[kOwed] -= paid;
      model[kBank] += paid;
    }
    model[kFreight] -= freight;

    Cents posted;
    TransactionLine* lines = nullptr;
    double built = 0;
    if (SalePurchase_BuildDocumentLines(d, 5, linked_, &lines, &built)) {
      EXPECT_EQ(Sum(lines, &posted), 0) << "round " << round << ": the document's journal balances";
    }
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    if (SalePurchase_BuildPaymentLines(d, 5, linked_, &lines)) {
      EXPECT_EQ(Sum(lines, &posted), 0) << "round " << round << ": the payment balances";
    }
    FreeTransaction(&none, &lines);
    for (const auto& [account, value] : model) {
      EXPECT_EQ(posted[account], value) << "round " << round << (purchase ? " purchase" : " sale") << ", account "
                                        << account;
    }
    for (const auto& [account, value] : posted) {
      EXPECT_EQ(model[account], value) << "round " << round << ", account " << account << " the model has not";
    }
  }
}

}  // namespace
