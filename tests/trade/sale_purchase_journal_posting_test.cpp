// Posting a sale's or purchase's journal into a company file: the signed
// amounts per account of what was written, the document's amount slots,
// the texts handed over, and an order that posts only its deposit.
#include "trade/sale_purchase_journal_posting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// These values index accounts_, and kRoleCount sizes that array, so a new role goes before
// kRoleCount and then gets its account from the loop in SetUp.
enum Role { kBank, kReceivables, kDeposits, kFreight, kIncome, kTax, kRoleCount };

class SalePurchasePosting : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t& id : accounts_) id = MakeAccount();
    // The sample document names only the income account, on its lines. Bank, receivables, deposits
    // and freight are reached through these company link numbers, so a wrong number here shows up
    // as an amount on the wrong account.
    SetCompanyLinkedAccount(7, accounts_[kBank]);
    SetCompanyLinkedAccount(6, accounts_[kReceivables]);
    SetCompanyLinkedAccount(9, accounts_[kDeposits]);
    SetCompanyLinkedAccount(8, accounts_[kFreight]);
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeAccount40(gst_, accounts_[kTax]);
    NewRecord(kRecordTypeCard, card::kCustomer, &customer_);
    UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    ReleaseRecord(kRecordTypeCard, customer_);
    NewRecord(kRecordTypeDocument, 22, &document_);
    UseRecordAtLeast(kRecordTypeDocument, document_, sale::kSize);
    ReleaseRecord(kRecordTypeDocument, document_);
    EndUpdate();
  }

  // Creates a level 1 detail account and returns its id. It writes records, so it has to run
  // between BeginUpdate and EndUpdate, as it does in SetUp.
  static std::int32_t MakeAccount() {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  // Signed journal amounts per account (debits positive), in cents.
  static std::map<std::int32_t, long> Journal() {
    std::map<std::int32_t, long> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      // Each amount is rounded to whole cents before it is added, so the sums are exact integers
      // and can be compared without a tolerance.
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }

  // The amount slots are consecutive 8-byte doubles starting at sale::kSlots, so slot 3 is read 24
  // bytes after slot 0.
  double Slot(int k) const {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document_, sale::kSize);
    const double value = GetField<double>(r, sale::kSlots + 8 * k);
    ReleaseRecord(kRecordTypeDocument, document_);
    return value;
  }

  // Two income lines of 100 and 80 plus 18 tax and 10 freight make 208, and 50 of it is paid. With
  // uninvoiced set to 1 the same figures stand for an order, so the two cases differ only in that
  // flag.
  SalePurchaseDocument CashSale(std::int32_t uninvoiced) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.CardId = customer_;
    h.Date = 46000;
    h.SourceKind = 26;
    h.Uninvoiced = uninvoiced;
    h.JournalMemoText = "Sale; Ada";
    h.PaymentMemoText = "Payment; Ada";
    // Money received is negative here, yet it ends up as a debit of 5000 cents on the bank
    // account.
    h.PaidToday = -50;
    h.Freight = 10;
    h.TaxTotal = 18;
    std::strcpy(h.DocumentNumber, "00000042");
    SalePurchaseLine a, b;
    a.AccountId = b.AccountId = accounts_[kIncome];
    a.Amount = 100;
    b.Amount = 80;
    d.lines = {a, b};
    // The summary is a plain byte buffer. One zeroed entry is made first, so the fields not
    // written below stay 0, and its tax equals TaxTotal.
    h.TaxSummary.assign(kTaxLineEntrySize, 0);
    PutField<std::int32_t>(h.TaxSummary.data(), tax_entry::kCode, gst_);
    PutField<std::int16_t>(h.TaxSummary.data(), tax_entry::kCodeType, 2);
    PutField<double>(h.TaxSummary.data(), tax_entry::kTax, 18);
    return d;
  }

  std::int32_t accounts_[kRoleCount] = {};
  std::int32_t gst_ = 0, customer_ = 0, document_ = 0;
};

// Expected sums per account in cents, with debits positive and credits negative.
struct PostingCase {
  const char* what;
  std::int32_t uninvoiced;
  long bank, receivables, deposits, freight, income, tax;
};

class SalePurchasePostingCases : public SalePurchasePosting, public ::testing::WithParamInterface<PostingCase> {};

TEST_P(SalePurchasePostingCases, PostsTheDocumentAndThePaymentOrOnlyTheDeposit) {
  const PostingCase& c = GetParam();
  SalePurchaseDocument d = CashSale(c.uninvoiced);
  ASSERT_TRUE(BeginUpdate());
  SalePurchase_PostJournal(&d, document_, TransactionCurrency{});
  EndUpdate();
  std::map<std::int32_t, long> j = Journal();
  // Indexing the map yields 0 for an account without journal lines, so an expected 0 also holds
  // when nothing was posted there.
  EXPECT_EQ(j[accounts_[kBank]], c.bank) << c.what;
  EXPECT_EQ(j[accounts_[kReceivables]], c.receivables) << c.what;
  EXPECT_EQ(j[accounts_[kDeposits]], c.deposits) << c.what;
  EXPECT_EQ(j[accounts_[kFreight]], c.freight) << c.what;
  EXPECT_EQ(j[accounts_[kIncome]], c.income) << c.what;
  EXPECT_EQ(j[accounts_[kTax]], c.tax) << c.what;
  // The sum runs over every account in the journal, not just the six roles, so a line on an
  // unexpected account would also have to balance.
  long all = 0;
  for (const auto& [account, cents] : j) all += cents;
  EXPECT_EQ(all, 0) << c.what;
  // Posting takes the memo texts out of the document. Both cases post a payment and use up its
  // memo, but the order posts no journal for the sale itself and so keeps JournalMemoText.
  EXPECT_TRUE(d.header.PaymentMemoText.empty()) << c.what;
  EXPECT_EQ(d.header.JournalMemoText.empty(), c.uninvoiced == 0) << c.what;
  if (c.uninvoiced == 0) {
    // The slots are compared by magnitude, so these checks say nothing about the sign in which
    // they are stored. The deposit of an order lands in slot 2, the payment of an invoice in slot
    // 1.
    EXPECT_DOUBLE_EQ(std::fabs(Slot(0)), 180) << c.what;
    EXPECT_DOUBLE_EQ(std::fabs(Slot(3)), 18) << c.what;
    EXPECT_DOUBLE_EQ(std::fabs(Slot(5)), 10) << c.what;
    EXPECT_DOUBLE_EQ(std::fabs(Slot(1)), 50) << c.what;
  } else {
    EXPECT_DOUBLE_EQ(std::fabs(Slot(2)), 50) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, SalePurchasePostingCases,
                         ::testing::Values(
                             // 180 + 18 + 10 owed, 50 of it paid.
                             PostingCase{"cash sale", 0, 5000, 20800 - 5000, 0, -1000, -18000, -1800},
                             PostingCase{"order with a deposit", 1, 5000, 0, -5000, 0, 0, 0}));

}  // namespace
