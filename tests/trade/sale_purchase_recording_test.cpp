// Recording a new sale or purchase: what is stored reads back as the
// document, a failure before the commit leaves the file, the number and the
// document as they were and recording again writes once, each stage writes
// its status and posts what it should, and conversions of received items
// (written only by splitting off receipts) are refused.
#include "trade/sale_purchase_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// Indexes into accounts_, with kRoleCount as the array size, so it has to stay last.
enum Role { kBank, kReceivables, kDeposits, kFreight, kIncome, kTax, kRoleCount };

// Sets up the accounts, tax code and customer that a sale needs, but no document. The tests below
// count documents and lines from 0, so a document added to SetUp would break them.
class SalePurchaseRecording : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t& id : accounts_) id = MakeAccount();
    // The lines of the sample sale carry only the income account. The other sides of the journal
    // are found through these linked account numbers and the account set on the tax code.
    SetCompanyLinkedAccount(7, accounts_[kBank]);
    SetCompanyLinkedAccount(6, accounts_[kReceivables]);
    SetCompanyLinkedAccount(9, accounts_[kDeposits]);
    SetCompanyLinkedAccount(8, accounts_[kFreight]);
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeAccount40(gst_, accounts_[kTax]);
    NewRecord(kRecordTypeCard, card::kCustomer, &customer_);
    UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    ReleaseRecord(kRecordTypeCard, customer_);
    EndUpdate();
  }

  // The caller must have an update open, because this creates and changes an account record.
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
      // Rounding each line to cents before adding keeps the totals exact, so the tests can compare
      // integers.
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }

  // Appends one entry at the old end of the summary. The pointer is taken after the resize, since
  // growing the vector may move its bytes. Nothing checks the code, which lets a test add an entry
  // with code 0 on purpose.
  static void AddTaxEntry(SalePurchaseHeader* h, std::int32_t code, double tax) {
    const std::size_t at = h->TaxSummary.size();
    h->TaxSummary.resize(at + kTaxLineEntrySize, 0);
    std::uint8_t* e = h->TaxSummary.data() + at;
    PutField<std::int32_t>(e, tax_entry::kCode, code);
    PutField<std::int16_t>(e, tax_entry::kCodeType, 2);
    PutField<std::int32_t>(e, tax_entry::kUseCount, 1);
    PutField<double>(e, tax_entry::kTax, tax);
  }

  // A sale of 180 on two lines with 18 tax and 10 freight, 50 paid.
  SalePurchaseDocument Sale(std::int32_t stage) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.CardId = customer_;
    h.Date = 46000;
    h.SourceKind = 26;
    h.DocumentStage = stage;
    // Quotes and orders both count as uninvoiced, so the flag follows from the stage and cannot
    // disagree with it.
    h.Uninvoiced = stage != kStageInvoice;
    h.ShipToText = "12 Elm Street\rSpringfield";
    h.CommentText = "Thank you for your business.";
    h.JournalMemoText = "Sale; Ada";
    h.PaymentMemoText = "Payment; Ada";
    h.PaidToday = -50;
    h.Freight = 10;
    h.TaxTotal = 18;
    // Equals the two line amounts below, 100 + 80. With 18 tax and 10 freight the total owed is
    // 208.
    h.Subtotal = 180;
    h.TermsDueType = 2;
    h.TermsBalanceDueDays = 30;
    // Asking for the next number does not use it up. Two documents built before either is recorded
    // therefore carry the same number, and the read-back test depends on that.
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
    std::strcpy(h.CustomerReference, "PO-7");
    SalePurchaseLine a, b;
    a.AccountId = b.AccountId = accounts_[kIncome];
    a.TaxCodeId = b.TaxCodeId = gst_;
    a.Amount = 100;
    a.DescriptionText = "Consulting";
    b.Amount = 80;
    b.DescriptionText = "Travel";
    d.lines = {a, b};
    AddTaxEntry(&h, gst_, 18);
    return d;
  }

  static std::int32_t Count(std::int16_t recordType) { return GetRecordCount(recordType); }

  std::int32_t accounts_[kRoleCount] = {};
  std::int32_t gst_ = 0, customer_ = 0;
};

TEST_F(SalePurchaseRecording, ARecordedInvoiceReadsBackAsTheDocument) {
  SalePurchaseDocument d = Sale(kStageInvoice);
  // Recording writes into the document passed to it, for instance the line record ids, so the
  // comparison uses a second document built from the same values.
  const SalePurchaseDocument entered = Sale(kStageInvoice);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);

  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
  const SalePurchaseHeader& s = stored.header;
  const SalePurchaseHeader& e = entered.header;
  EXPECT_EQ(s.CardId, e.CardId);
  EXPECT_EQ(s.Date, e.Date);
  EXPECT_STREQ(s.DocumentNumber, e.DocumentNumber);
  EXPECT_STREQ(s.CustomerReference, e.CustomerReference);
  EXPECT_EQ(s.ShipToText, e.ShipToText);
  EXPECT_EQ(s.CommentText, e.CommentText);
  EXPECT_EQ(s.JournalMemoText, e.JournalMemoText);
  EXPECT_EQ(s.TermsDueType, e.TermsDueType);
  EXPECT_EQ(s.TermsBalanceDueDays, e.TermsBalanceDueDays);
  EXPECT_EQ(s.Status, kStatusOpen);  // written closed, opened by the posting: 158 is owed
  EXPECT_EQ(s.DocumentStage, kStageInvoice);
  // The amounts are compared without their sign, so the test leaves open how the stored header
  // signs them.
  EXPECT_DOUBLE_EQ(std::fabs(s.Subtotal), 180);
  EXPECT_DOUBLE_EQ(std::fabs(s.TaxTotal), 18);
  EXPECT_DOUBLE_EQ(std::fabs(s.Freight), 10);
  EXPECT_EQ(s.TaxSummary.size(), static_cast<std::size_t>(kTaxLineEntrySize));
  ASSERT_EQ(stored.lines.size(), entered.lines.size());
  // Lines are matched by position, which also checks that they come back in the order they were
  // entered.
  for (std::size_t i = 0; i < stored.lines.size(); ++i) {
    EXPECT_EQ(stored.lines[i].AccountId, entered.lines[i].AccountId) << i;
    EXPECT_EQ(stored.lines[i].TaxCodeId, entered.lines[i].TaxCodeId) << i;
    EXPECT_DOUBLE_EQ(stored.lines[i].Amount, entered.lines[i].Amount) << i;
    EXPECT_EQ(stored.lines[i].DescriptionText, entered.lines[i].DescriptionText) << i;
    // The caller's document now names the stored lines.
    EXPECT_EQ(d.lines[i].LineRecordId, stored.lines[i].LineRecordId) << i;
  }
  // Debits and credits have to cancel over all accounts, whichever ones were used.
  long all = 0;
  for (const auto& [account, cents] : Journal()) all += cents;
  EXPECT_EQ(all, 0);
  // Both lines go to the same income account, so 100 + 80 shows up as one credit of 18000 cents.
  EXPECT_EQ(Journal()[accounts_[kIncome]], -18000);
  // The card keeps its largest sale and its last transaction date.
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
  EXPECT_DOUBLE_EQ(GetField<double>(c, 280), s.Subtotal);
  EXPECT_EQ(GetField<std::int32_t>(c, 304), 46000);
  ReleaseRecord(kRecordTypeCard, customer_);
}

// Checks that a failure late in the recording undoes the records, journal and number already
// written, and leaves the caller's document complete enough to be passed in again unchanged apart
// from the faulty entry.
TEST_F(SalePurchaseRecording, AFailureBeforeTheCommitLeavesFileAndDocumentAndARetryRecordsOnce) {
  SalePurchaseDocument d = Sale(kStageInvoice);
  // A summary entry without a tax code cannot be stored: the last step fails.
  AddTaxEntry(&d.header, 0, 0);
  // Both values are read before the attempt, so the checks below can tell whether the failure used
  // up a number.
  const std::int32_t counter = GetSalePurchaseCounter(0);
  const std::string number = d.header.DocumentNumber;
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecordFailed);

  EXPECT_EQ(Count(kRecordTypeDocument), 0);
  EXPECT_EQ(Count(kRecordTypeDocumentLine), 0);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(GetSalePurchaseCounter(0), counter);
  EXPECT_EQ(SalePurchaseNumber_Next(0), number);
  // The texts have to survive the failure, since a second attempt stores them from this same
  // document. If a failed run had already taken them out, the retry would record a sale with empty
  // texts.
  EXPECT_EQ(d.header.ShipToText, "12 Elm Street\rSpringfield");
  EXPECT_EQ(d.header.CommentText, "Thank you for your business.");
  EXPECT_EQ(d.header.JournalMemoText, "Sale; Ada");
  EXPECT_EQ(d.header.PaymentMemoText, "Payment; Ada");
  // A line id left over from the failed attempt would point to a record that no longer exists, so
  // the ids must be 0 again before the retry.
  for (const SalePurchaseLine& line : d.lines) {
    EXPECT_EQ(line.LineRecordId, 0);
    EXPECT_FALSE(line.DescriptionText.empty());
  }

  // Cutting the summary back to one entry drops just the faulty second one. The rest of the
  // document is exactly what the failed attempt left behind.
  d.header.TaxSummary.resize(kTaxLineEntrySize);
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
  // One document and two lines after two attempts show that nothing of the first was kept.
  EXPECT_EQ(Count(kRecordTypeDocument), 1);
  EXPECT_EQ(Count(kRecordTypeDocumentLine), 2);
  EXPECT_EQ(Document_GetNumber(id), number);
  // The counter moves by one over both attempts, so the failed one leaves no gap in the numbers.
  EXPECT_EQ(GetSalePurchaseCounter(0), counter + 1);
  EXPECT_EQ(Journal()[accounts_[kIncome]], -18000);
}

// The journal amounts are in cents with debits positive, while balanceDue is in whole currency
// units, as the document stores it.
struct StageCase {
  const char* what;
  std::int32_t stage;
  std::int16_t status;
  std::int16_t receiptCode;
  double balanceDue;  // 208 owed, less what was paid with it once posted
  long bank, receivables, deposits, income;
};

class SalePurchaseRecordingStages : public SalePurchaseRecording, public ::testing::WithParamInterface<StageCase> {};

TEST_P(SalePurchaseRecordingStages, WritesTheStatusAndPostsWhatTheStagePosts) {
  const StageCase& c = GetParam();
  SalePurchaseDocument d = Sale(c.stage);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << c.what;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  EXPECT_EQ(GetField<std::int16_t>(r, sale::kStatus), c.status) << c.what;
  EXPECT_EQ(GetField<std::int16_t>(r, sale::kReceiptCode), c.receiptCode) << c.what;
  // The receipt code is also written back to the caller's header, so document and record agree
  // after recording.
  EXPECT_EQ(d.header.ReceiptCode, c.receiptCode) << c.what;
  // A quote posts no payment and still shows the full 208, while an order or invoice shows 208 -
  // 50 = 158.
  EXPECT_DOUBLE_EQ(GetField<double>(r, sale::kBalanceDue), c.balanceDue) << c.what;
  ReleaseRecord(kRecordTypeDocument, id);
  // Accounts without postings read as 0 from the map, which is how the quote row checks that
  // nothing was posted to these four.
  std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j[accounts_[kBank]], c.bank) << c.what;
  EXPECT_EQ(j[accounts_[kReceivables]], c.receivables) << c.what;
  EXPECT_EQ(j[accounts_[kDeposits]], c.deposits) << c.what;
  EXPECT_EQ(j[accounts_[kIncome]], c.income) << c.what;
}

// The order moves 5000 cents from deposits to bank. The invoice debits bank with 5000 and
// receivables with 15800 and credits income with 18000. The remaining 2800 are the credits for 10
// freight and 18 tax, which have no column here.
INSTANTIATE_TEST_SUITE_P(
    Stages, SalePurchaseRecordingStages,
    ::testing::Values(StageCase{"quote posts nothing", kStageQuote, kStatusQuote, 1, 208, 0, 0, 0, 0},
                      StageCase{"order posts only its deposit", kStageOrder, kStatusOrder, 1, 158, 5000, 0, -5000, 0},
                      StageCase{"invoice posts itself and its payment", kStageInvoice, kStatusOpen, 0, 158, 5000,
                                20800 - 5000, 0, -18000}));

// An item of 0 leaves the second line as an account line. The stage is the same in both rows, so
// they differ in the kind of conversion and in the item.
struct RefusedCase {
  const char* what;
  std::int32_t stage;
  std::int32_t conversionKind;
  std::int32_t item;
};

class SalePurchaseRecordingRefusals : public SalePurchaseRecording,
                                      public ::testing::WithParamInterface<RefusedCase> {};

// A refusal has its own result, separate from kRecordFailed. It must leave no document, use no
// number and keep the document's texts, so the caller can still show or change what was entered.
TEST_P(SalePurchaseRecordingRefusals, ConversionsAreRefusedAndWriteNothing) {
  const RefusedCase& c = GetParam();
  SalePurchaseDocument d = Sale(c.stage);
  d.header.ConversionKind = c.conversionKind;
  d.lines[1].ItemId = c.item;
  const std::int32_t counter = GetSalePurchaseCounter(0);
  std::int32_t id = 0;
  EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecordRefused) << c.what;
  EXPECT_EQ(Count(kRecordTypeDocument), 0) << c.what;
  EXPECT_EQ(GetSalePurchaseCounter(0), counter) << c.what;
  EXPECT_EQ(d.header.ShipToText, "12 Elm Street\rSpringfield") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Refusals, SalePurchaseRecordingRefusals,
                         ::testing::Values(RefusedCase{"a conversion", kStageOrder, 1, 0},
                                           RefusedCase{"a conversion with an item", kStageOrder, 2, 7}));

}  // namespace
