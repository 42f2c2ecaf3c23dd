// A sale's or purchase's own journal built in memory: header lines on the
// receivable or payable, income and expense per account and job, taxes per
// code account, freight, and the documents that build nothing.
#include "trade/sale_purchase_document_journal.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "data/updates.h"
#include "data/record_access.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// Checks the journal lines that a sale or purchase builds in memory, for the document itself and
// for money paid with it, without recording the document. The fixture creates three tax codes and
// a block of linked accounts, and each test fills in a SalePurchaseDocument and compares the
// resulting lines by position. Distinct account numbers make it visible which source an account
// came from: the line, its item, a tax code or the linked block. Sale amounts are positive and
// purchase amounts negative in the document, while the journal lines hold positive debits and
// credits. The builders return false when there is nothing to post.
constexpr std::int32_t kCustomer = 900;
constexpr std::int32_t kDocument = 77;
constexpr std::int32_t kReceivables = 120;
constexpr std::int32_t kPayables = 210;
constexpr std::int32_t kSaleFreight = 411;
constexpr std::int32_t kPurchaseFreight = 511;
constexpr std::int32_t kSaleBank = 111;
constexpr std::int32_t kSaleDeposits = 121;
constexpr std::int32_t kPurchaseBank = 112;
constexpr std::int32_t kPurchaseDeposits = 131;

// One expected journal line. The last three are compared with the line's card,
// documentBalanceIndex and cardBalanceKind; job 0 stands for a line without a job allocation.
struct Want {
  std::int32_t account, job;
  double debit, credit;
  std::int32_t card, slot, applies;
};

class DocumentJournal : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    gst_ = CreateTaxCode("GST", 2);
    // The sale test finds its tax on the account set through SetTaxCodeAccount40, the bill test on
    // those set through SetTaxCodeAccount44. A code used on the other side would need the other
    // account set.
    SetTaxCodeAccount40(gst_, 231);
    use_ = CreateTaxCode("USE", 1);
    SetTaxCodeAccount44(use_, 251);
    imp_ = CreateTaxCode("IMP", 3);
    SetTaxCodeAccount44(imp_, 241);
    EndUpdate();
    linked_ = LinkedAccountBlock{};
    // The positions in this block decide which account a builder picks: 6 to 9 serve sales here,
    // and 12, 13, 15 and 16 purchases.
    linked_.values[6] = kReceivables;
    linked_.values[8] = kSaleFreight;
    linked_.values[12] = kPayables;
    linked_.values[15] = kPurchaseFreight;
    linked_.values[7] = kSaleBank;
    linked_.values[9] = kSaleDeposits;
    linked_.values[13] = kPurchaseBank;
    linked_.values[16] = kPurchaseDeposits;
  }

  // Appends one zero-filled entry to the summary, which is a flat run of bytes with
  // kTaxLineEntrySize bytes per entry. The pointer is taken after the resize because growing may
  // move the buffer.
  static void AddEntry(TaxSummary* summary, std::int32_t code, std::int16_t type, double tax) {
    const std::size_t at = summary->size();
    summary->resize(at + kTaxLineEntrySize, 0);
    std::uint8_t* e = summary->data() + at;
    PutField<std::int32_t>(e, tax_entry::kCode, code);
    PutField<std::int16_t>(e, tax_entry::kCodeType, type);
    PutField<double>(e, tax_entry::kTax, tax);
  }
  static SalePurchaseLine Line(std::int32_t account, std::int32_t job, double amount) {
    SalePurchaseLine line;
    line.AccountId = account;
    line.JobId = job;
    line.Amount = amount;
    return line;
  }

  // Builds, checks the lines against the wanted ones and that they balance.
  void Expect(const SalePurchaseDocument& document, const std::vector<Want>& want, double subtotal) {
    TransactionLine* lines = nullptr;
    double total = 0;
    ASSERT_TRUE(SalePurchase_BuildDocumentLines(document, kDocument, linked_, &lines, &total));
    EXPECT_DOUBLE_EQ(total, subtotal);
    // Must stop on a difference, as the loop below indexes the built lines by the number wanted.
    ASSERT_EQ(LineCount(lines), static_cast<std::int32_t>(want.size()));
    double debits = 0, credits = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const TransactionLine& l = lines[i];
      const Want& w = want[i];
      EXPECT_EQ(l.account, w.account) << "line " << i;
      // Only the first allocation is looked at, as a document line names a single job.
      EXPECT_EQ(AllocationCount(l.jobAllocations) > 0 ? l.jobAllocations[0].target : 0, w.job) << "line " << i;
      EXPECT_DOUBLE_EQ(l.debit, w.debit) << "line " << i;
      EXPECT_DOUBLE_EQ(l.credit, w.credit) << "line " << i;
      EXPECT_EQ(l.card, w.card) << "line " << i;
      EXPECT_EQ(l.documentBalanceIndex, w.slot) << "line " << i;
      EXPECT_EQ(l.cardBalanceKind, w.applies) << "line " << i;
      debits += l.debit;
      credits += l.credit;
    }
    // Compared with a small tolerance because the sums are built up in floating point.
    EXPECT_NEAR(debits, credits, 1e-9);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }

  std::int32_t gst_ = 0, use_ = 0, imp_ = 0;
  LinkedAccountBlock linked_{};
};

// Lines with the same account and job are merged when they fall on the same side: 100 and 50
// become one credit of 150, while the return of 20 stays a debit. The receivable gets separate
// lines for subtotal, tax and freight, told apart by slots 0, 3 and 5. Both sides come to 208: 160
// + 18 + 10 + 20 against 150 + 30 + 18 + 10.
TEST_F(DocumentJournal, ASaleOfServicesWithTaxAndFreight) {
  SalePurchaseDocument d;
  d.header.CardId = kCustomer;
  d.lines = {Line(401, 7, 100), Line(401, 7, 50), Line(402, 0, 30), Line(401, 7, -20)};
  AddEntry(&d.header.TaxSummary, gst_, 2, 18);
  d.header.TaxTotal = 18;
  d.header.Freight = 10;
  Expect(d,
         {{kReceivables, 0, 160, 0, kCustomer, 0, 1},
          {kReceivables, 0, 18, 0, kCustomer, 3, 1},
          {kReceivables, 0, 10, 0, kCustomer, 5, 1},
          {401, 7, 0, 150, 0, 0, 0},
          {402, 0, 0, 30, 0, 0, 0},
          {401, 7, 20, 0, 0, 0, 0},  // a return on the same account and job: its own line
          {231, 0, 0, 18, 0, 0, 0},
          {kSaleFreight, 0, 0, 10, 0, 0, 0}},
         160);
}

// A type 1 tax is not owed to the vendor: its 5 is credited to the code's own account and added to
// the cost, making 105. The type 3 tax of 7 is owed to the vendor and gets its own debit. Both
// sides come to 112.
TEST_F(DocumentJournal, ABillBooksItsTypeOneTaxIntoTheCost) {
  SalePurchaseDocument d;
  d.header.IsPurchase = 1;
  d.header.CardId = kCustomer;
  SalePurchaseLine line = Line(501, 0, -100);
  line.TaxCodeId = use_;
  line.Tax[1] = -5;
  d.lines = {line};
  AddEntry(&d.header.TaxSummary, use_, 1, -5);
  AddEntry(&d.header.TaxSummary, imp_, 3, -7);
  // Leaves out the 5 of type 1, so the payable's tax line is 7 and not 12.
  d.header.TaxTotal = -7;
  Expect(d,
         {{kPayables, 0, 0, 100, kCustomer, 0, 1},
          {kPayables, 0, 0, 7, kCustomer, 3, 1},
          {251, 0, 0, 5, 0, 0, 0},
          {501, 0, 105, 0, 0, 0, 0},
          {241, 0, 7, 0, 0, 0, 0}},
         -100);
}

// The item supplies the account when the line has none: income on a sale, cost on a purchase, or
// the asset account when a purchased item is inventoried. In that last case the job is dropped and
// the line carries the item and the units received.
TEST_F(DocumentJournal, ALineWithoutAccountTakesItsItemsAccount) {
  struct Case {
    const char* what;
    std::int32_t purchase;
    std::int16_t inventoried;
    // An item of -1 stands for the item created in the loop, whose id is not known when the table
    // is written.
    std::int32_t account, job, item;
    double quantity;
  };
  const Case cases[] = {
      {"sale: income account, job kept", 0, 1, 88, 7, 0, 0},
      {"purchase, not inventoried: expense account", 1, 0, 92, 7, 0, 0},
      {"purchase, inventoried: asset account, items bought, no job", 1, 1, 96, 0, -1, 6},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t item = 0;
    NewRecord(kRecordTypeItem, 8, &item);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    PutField<std::int32_t>(r, item::kIncomeAccount, 88);
    PutField<std::int32_t>(r, item::kCostAccount, 92);
    PutField<std::int32_t>(r, item::kAssetAccount, 96);
    PutField<std::int16_t>(r, item::kInventoried, c.inventoried);
    // With 2 items per buying unit, the purchase of 3 arrives as 6 units on the asset line. The
    // other cases expect quantity 0 although their lines have one.
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 2);
    ReleaseRecord(kRecordTypeItem, item);
    EndUpdate();
    SalePurchaseDocument d;
    d.header.IsPurchase = c.purchase;
    SalePurchaseLine line = Line(0, 7, c.purchase != 0 ? -30 : 30);
    line.ItemId = item;
    line.Quantity = c.purchase != 0 ? -3 : 3;
    d.lines = {line};
    TransactionLine* lines = nullptr;
    double total = 0;
    ASSERT_TRUE(SalePurchase_BuildDocumentLines(d, kDocument, linked_, &lines, &total)) << c.what;
    ASSERT_EQ(LineCount(lines), 2) << c.what;
    const TransactionLine& l = lines[1];
    EXPECT_EQ(l.account, c.account) << c.what;
    EXPECT_EQ(AllocationCount(l.jobAllocations) > 0 ? l.jobAllocations[0].target : 0, c.job) << c.what;
    EXPECT_EQ(l.item, c.item < 0 ? item : 0) << c.what;
    EXPECT_DOUBLE_EQ(l.quantity, c.quantity) << c.what;
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }
}

// A payment builds two lines, the money first and then what it settles. An invoice or bill is
// settled on the receivable or payable, an order on the deposits account with its own slot and
// kind. Amounts are rounded to cents, so -50.004 posts 50.
TEST_F(DocumentJournal, PaidTodayMovesMoneyAgainstTheDocumentOrItsDeposit) {
  struct Case {
    const char* what;
    std::int32_t purchase, uninvoiced;
    double paidToday;  // as the document keeps it: negated on a sale
    Want money, owed;
    // A named account replaces the linked bank account for the money line alone. Naming 0 has the
    // same result as having no block: the linked bank is used.
    std::int32_t named = -1;  // the account the payment-account block names; -1 no block
  };
  constexpr std::int32_t kUndeposited = 141;
  const Case cases[] = {
      {"cash sale", 0, 0, -50.004, {kSaleBank, 0, 50, 0, 0, 0, 0}, {kReceivables, 0, 0, 50, kCustomer, 1, 1}},
      {"cash sale grouped with undeposited funds", 0, 0, -50, {kUndeposited, 0, 50, 0, 0, 0, 0},
       {kReceivables, 0, 0, 50, kCustomer, 1, 1}, kUndeposited},
      {"cash sale whose block names no account", 0, 0, -50, {kSaleBank, 0, 50, 0, 0, 0, 0},
       {kReceivables, 0, 0, 50, kCustomer, 1, 1}, 0},
      {"sale order deposit", 0, 1, -20, {kSaleBank, 0, 20, 0, 0, 0, 0}, {kSaleDeposits, 0, 0, 20, kCustomer, 2, 2}},
      {"bill paid", 1, 0, 75, {kPurchaseBank, 0, 0, 75, 0, 0, 0}, {kPayables, 0, 75, 0, kCustomer, 1, 1}},
      {"purchase order deposit", 1, 1, 30, {kPurchaseBank, 0, 0, 30, 0, 0, 0},
       {kPurchaseDeposits, 0, 30, 0, kCustomer, 2, 2}},
  };
  for (const Case& c : cases) {
    SalePurchaseDocument d;
    d.header.IsPurchase = c.purchase;
    d.header.Uninvoiced = c.uninvoiced;
    d.header.CardId = kCustomer;
    d.header.PaidToday = c.paidToday;
    const std::int32_t block[3] = {26, c.named, 1};
    // The block is a local of the loop body, so it outlives the build call that reads it.
    if (c.named >= 0) d.header.PaymentDetails = reinterpret_cast<const char*>(block);
    TransactionLine* lines = nullptr;
    ASSERT_TRUE(SalePurchase_BuildPaymentLines(d, kDocument, linked_, &lines)) << c.what;
    ASSERT_EQ(LineCount(lines), 2) << c.what;
    const Want* want[2] = {&c.money, &c.owed};
    for (int i = 0; i < 2; ++i) {
      const TransactionLine& l = lines[i];
      EXPECT_EQ(l.account, want[i]->account) << c.what << " line " << i;
      EXPECT_DOUBLE_EQ(l.debit, want[i]->debit) << c.what << " line " << i;
      EXPECT_DOUBLE_EQ(l.credit, want[i]->credit) << c.what << " line " << i;
      EXPECT_EQ(l.card, want[i]->card) << c.what << " line " << i;
      // The document id is expected just on the line that has a card; the money line carries
      // neither.
      EXPECT_EQ(l.document, want[i]->card != 0 ? kDocument : 0) << c.what << " line " << i;
      EXPECT_EQ(l.documentBalanceIndex, want[i]->slot) << c.what << " line " << i;
      EXPECT_EQ(l.cardBalanceKind, want[i]->applies) << c.what << " line " << i;
    }
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }
  SalePurchaseDocument unpaid;
  // Less than half a cent rounds to 0, so there is no payment to build and the result is false
  // with no lines.
  unpaid.header.PaidToday = -0.004;
  TransactionLine* lines = nullptr;
  EXPECT_FALSE(SalePurchase_BuildPaymentLines(unpaid, kDocument, linked_, &lines));
  EXPECT_EQ(LineCount(lines), 0);
}

// An order builds nothing even with an amount of 100, because Uninvoiced is set. An invoice whose
// one line is 0 builds nothing either, instead of leaving lines of zero.
TEST_F(DocumentJournal, QuotesOrdersAndEmptyDocumentsBuildNothing) {
  struct Case {
    const char* what;
    std::int32_t uninvoiced;
    double amount;
  };
  const Case cases[] = {{"an order", 1, 100}, {"an invoice of nothing", 0, 0}};
  for (const Case& c : cases) {
    SalePurchaseDocument d;
    d.header.Uninvoiced = c.uninvoiced;
    d.lines = {Line(401, 0, c.amount)};
    TransactionLine* lines = nullptr;
    double total = 0;
    EXPECT_FALSE(SalePurchase_BuildDocumentLines(d, kDocument, linked_, &lines, &total)) << c.what;
    EXPECT_EQ(LineCount(lines), 0) << c.what;
  }
}

}  // namespace
