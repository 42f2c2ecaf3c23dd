// The integrity checks over January to June 2025 of fiscal year 2025: a
// clean file passes every check; a file with one planted fault makes its
// check, and no other, report it; adjustment dates stand for their fiscal
// year's first and last days.
#include "setup/integrity_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "inventory/adjustment_recording.h"
#include "objects/audit_log.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "data/tax_summary.h"

namespace {

// The kind of link sits in the journal line's flags from bit 4 up: 16 marks a payment and 32 a
// deposit. AddLine stores the value as the whole flags field.
constexpr std::uint32_t kLinkPayment = 1u << 4;
constexpr std::uint32_t kLinkDeposit = 2u << 4;

// Writes records field by field instead of posting them, so a test can plant books that do not
// agree. The helpers are static and public because the plain functions in the fault table call
// them too. Those that add a record expect an update to be open already, and they pair every use
// of a record with a release.
class IntegrityChecks : public objectstest::ObjectsTest {
 public:
  // Inside an update: a journal line of the kind on the day, linked to a
  // document.
  static void AddLine(std::int16_t kind, DayNumber day, std::uint32_t link, std::int32_t document) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int16_t>(line, journal::kJournalClass, kind);
    PutField<DayNumber>(line, journal::kDate, day);
    PutField<std::uint32_t>(line, journal::kFlags, link);
    PutField<std::int32_t>(line, journal::kDocument, document);
    PutField<double>(line, journal::kAmount, 10);
    // The fiscal period is worked out from the line itself, so this call has to come after the
    // date and flags are stored.
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  // Makes a sale of the given status. Tests that need a purchase overwrite the kind at offset 12
  // afterwards.
  static std::int32_t AddDocument(DayNumber day, std::int16_t status, double deposit) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kKindSale, &id);
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<DayNumber>(document, sale::kDate, day);
    PutField<std::int16_t>(document, sale::kStatus, status);
    PutField<double>(document, 32, deposit);
    ReleaseRecord(kRecordTypeDocument, id);
    return id;
  }
  static void AddAudit(DayNumber day, std::int16_t kind) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAudit, kind, &id);
    std::uint8_t* entry = UseRecordAtLeast(kRecordTypeAudit, id, 80);
    PutField<DayNumber>(entry, 16, day);
    ReleaseRecord(kRecordTypeAudit, id);
  }

  // A sound file: an invoice paid after it, an order with a deposit line
  // after it, a general line on the end date, an audit entry of another
  // kind.
  void PlantSoundBooks() {
    ASSERT_TRUE(BeginUpdate());
    invoice_ = AddDocument(DayNumberOf(2025, 1, 10), kStatusOpen, 0);
    order_ = AddDocument(DayNumberOf(2025, 3, 1), kStatusOrder, 0);
    AddLine(1, DayNumberOf(2025, 2, 1), kLinkPayment, invoice_);
    AddLine(2, DayNumberOf(2025, 3, 5), kLinkDeposit, order_);
    // June 30 is the end of the range itself, so the line shows that the end date still counts as
    // inside and is not taken for a future one.
    AddLine(0, DayNumberOf(2025, 6, 30), 0, 0);
    // Kind 100 is not among the changes the audit check reports; the faults below use kind 215 for
    // that.
    AddAudit(DayNumberOf(2025, 2, 2), 100);
    EndUpdate();
  }

  // Runs the four checks in a fixed order and puts a word and a blank in the string for each that
  // reports. Comparing the whole string shows at once that the expected check reported and that
  // none of the others did.
  static std::string Found(const IntegrityRange& range) {
    std::string found;
    if (IntegrityCheck_FutureDated(range)) found += "future ";
    if (IntegrityCheck_PaymentsBeforeDocuments(range)) found += "payment ";
    if (IntegrityCheck_OrderDeposits(range)) found += "deposit ";
    if (IntegrityCheck_AuditEntries(range)) found += "audit ";
    return found;
  }

  std::int32_t invoice_ = 0;
  std::int32_t order_ = 0;
};

const IntegrityRange kFirstHalf{{DayNumberOf(2025, 1, 1), false}, {DayNumberOf(2025, 6, 30), false}};

TEST_F(IntegrityChecks, AnEmptyAndASoundFilePassEveryCheck) {
  EXPECT_EQ(Found(kFirstHalf), "");
  PlantSoundBooks();
  EXPECT_EQ(Found(kFirstHalf), "");
}

// The planting function is a plain pointer, so the lambdas in the table cannot capture anything
// and get the invoice and order ids as arguments. The expected text keeps the blank Found puts
// after a word.
struct FaultCase {
  const char* what;
  void (*plant)(std::int32_t invoice, std::int32_t order);
  const char* found;
};

const FaultCase kFaults[] = {
    {"a spend-money line the day after the end date",
     [](std::int32_t, std::int32_t) { IntegrityChecks::AddLine(3, DayNumberOf(2025, 7, 1), 0, 0); }, "future "},
    {"a payment dated before its invoice",
     [](std::int32_t invoice, std::int32_t) {
       IntegrityChecks::AddLine(1, DayNumberOf(2025, 1, 5), kLinkPayment, invoice);
     },
     "payment "},
    {"a deposit dated before its order",
     [](std::int32_t, std::int32_t order) {
       // February 20 is before the order's date of March 1. The check of payments reports it, not
       // the check of deposits, which looks at the deposit kept in the order itself.
       IntegrityChecks::AddLine(2, DayNumberOf(2025, 2, 20), kLinkDeposit, order);
     },
     "payment "},
    {"a deposit dated before a document that is no longer an order",
     [](std::int32_t invoice, std::int32_t) {
       // January 5 is before the invoice's January 10, yet nothing is reported: the line is linked
       // as a deposit, and the document is no longer an order. The same date linked as a payment
       // is a fault, as the second case shows.
       IntegrityChecks::AddLine(1, DayNumberOf(2025, 1, 5), kLinkDeposit, invoice);
     },
     ""},
    {"an order carrying a deposit",
     [](std::int32_t, std::int32_t order) {
       std::uint8_t* record = UseRecordAtLeast(kRecordTypeDocument, order, sale::kSize);
       // Offset 32 holds the deposit, which AddDocument set to 0 for this order. An amount there
       // on a document still standing as an order is what the deposit check looks for.
       PutField<double>(record, 32, 50.0);
       ReleaseRecord(kRecordTypeDocument, order);
     },
     "deposit "},
    {"a change of the books' settings in the range",
     [](std::int32_t, std::int32_t) { IntegrityChecks::AddAudit(DayNumberOf(2025, 4, 1), 215); }, "audit "},
    {"a settings change after the range",
     [](std::int32_t, std::int32_t) { IntegrityChecks::AddAudit(DayNumberOf(2025, 7, 2), 215); }, ""},
};

class IntegrityFaults : public IntegrityChecks, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(IntegrityFaults, APlantedFaultIsReportedByItsCheckAlone) {
  const FaultCase& c = GetParam();
  PlantSoundBooks();
  ASSERT_TRUE(BeginUpdate());
  // The fault goes in after the sound books, in a second update, because it needs the ids of their
  // invoice and order.
  c.plant(invoice_, order_);
  EndUpdate();
  EXPECT_EQ(Found(kFirstHalf), c.found) << c.what;
  // A stopped check also returns false, so the flag has to be 0 before an empty result can count
  // as a clean one.
  EXPECT_EQ(ProgramFailureFlag, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Faults, IntegrityFaults, ::testing::ValuesIn(kFaults));

TEST_F(IntegrityChecks, AdjustmentDatesStandForTheirFiscalYearsEnds) {
  PlantSoundBooks();
  ASSERT_TRUE(BeginUpdate());
  AddAudit(DayNumberOf(2025, 12, 31), 215);
  EndUpdate();
  const FiscalDate yearEnd{DayNumberOf(2025, 12, 31), true};
  DayNumber start = 0;
  DayNumber end = 0;
  // ResolveAdjustmentDates returns true when both ends are the same year's adjustment date. The
  // range then holds no ordinary days, and the audit check returns false without reporting the
  // entry of December 31.
  EXPECT_TRUE(ResolveAdjustmentDates({yearEnd, yearEnd}, &start, &end)) << "one year's adjustment date alone";
  EXPECT_FALSE(IntegrityCheck_AuditEntries({yearEnd, yearEnd})) << "nothing to examine, though an entry is there";
  // With adjustment dates of two different years the range is real: it runs from the first day of
  // 2024 to the last day of 2025. The entry of December 31, 2025 falls inside and is reported.
  EXPECT_FALSE(ResolveAdjustmentDates({{DayNumberOf(2024, 12, 31), true}, yearEnd}, &start, &end));
  EXPECT_EQ(start, DayNumberOf(2024, 1, 1));
  EXPECT_EQ(end, DayNumberOf(2025, 12, 31));
  EXPECT_TRUE(IntegrityCheck_AuditEntries({{DayNumberOf(2024, 12, 31), true}, yearEnd}));
}

// Fault mended: an audit entry too short to hold its day was read past its
// end; it is passed over.
TEST_F(IntegrityChecks, AnAuditEntryTooShortForItsDayIsPassedOver) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeAudit, 215, &id);
  std::uint8_t* entry = UseRecord(kRecordTypeAudit, id);
  ASSERT_NE(entry, nullptr);
  // The day starts at offset 16, so a body of 19 bytes holds just three bytes of it. The record is
  // handed over by address because resizing may move it.
  ResizeRecordBody(kRecordTypeAudit, id, &entry, 19);
  ReleaseRecord(kRecordTypeAudit, id);
  EndUpdate();
  // The range starts at day 0, so even an entry whose day came out as zero would lie inside it. A
  // false result therefore means the entry was passed over, not that its date fell outside.
  EXPECT_FALSE(IntegrityCheck_AuditEntries({{0, false}, {DayNumberOf(2025, 12, 31), false}}));
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Tax lines of 10% on 100.00: one of 11.00 is wrong. Its side comes from
// its source: a general journal line marked collected, a spend money line
// (paid), a sale (collected) or a purchase (paid), a quote or order none.
struct TaxCase {
  const char* what;
  std::int16_t sourceType;  // 7 journal line, 15 document
  std::int16_t kind;        // entry kind of the line, or document kind
  std::uint8_t flags;       // of the tax line
  std::int16_t status;      // of the document
  double tax;
  const char* found;        // "collected", "paid" or ""
};

// The tax should be 10.00, so 11.00 is a full 1.00 off. Bit 0x01 has to be set for a line to be
// examined, as the row with 0x08 alone shows. For a general journal line, 0x08 puts it on the
// collected side and 0x10 on the paid side. A status of -1 stands for a source that does not
// exist, and such a line is reported on both sides.
const TaxCase kTaxCases[] = {
    {"a sound general journal line", 7, 19, 0x09, 0, 10.0, ""},
    {"a collected general journal line", 7, 19, 0x09, 0, 11.0, "collected"},
    {"a paid general journal line", 7, 19, 0x11, 0, 11.0, "paid"},
    {"a spend money line", 7, 22, 0x01, 0, 11.0, "paid"},
    {"a sale", 15, 22, 0x01, kStatusOpen, 11.0, "collected"},
    {"a purchase", 15, 23, 0x01, kStatusClosed, 11.0, "paid"},
    {"an order", 15, 23, 0x01, kStatusOrder, 11.0, ""},
    {"a line left unexamined", 7, 19, 0x08, 0, 11.0, ""},
    {"a line whose entry is gone", 7, 19, 0x09, -1, 11.0, "collected paid"},
};

class TaxAmounts : public IntegrityChecks, public ::testing::WithParamInterface<TaxCase> {};

TEST_P(TaxAmounts, AWrongTaxIsReportedOnItsSourcesSide) {
  const TaxCase& c = GetParam();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t source = 0;
  // The source is made first, because the tax line stores its id. A document starts out as a sale,
  // so its kind is overwritten: 22 stays a sale and 23 makes it a purchase.
  if (c.sourceType == kRecordTypeDocument) {
    source = AddDocument(DayNumberOf(2025, 3, 1), c.status, 0);
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, source, sale::kSize);
    PutField<std::int16_t>(document, 12, c.kind);
    ReleaseRecord(kRecordTypeDocument, source);
  } else if (c.status >= 0) {
    NewRecord(kRecordTypeJournal, kKindJournalLine, &source);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, source, journal::kSize);
    PutField<DayNumber>(line, journal::kDate, DayNumberOf(2025, 3, 1));
    PutField<std::int16_t>(line, journal::kSecondKind, c.kind);
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, source);
  } else {
    // No record has this id in so small a file, so the tax line points at nothing.
    source = 999;
  }
  std::int32_t id = 0;
  NewRecord(kRecordTypeTaxSummary, c.sourceType, &id);
  std::uint8_t* tax = UseRecordAtLeast(kRecordTypeTaxSummary, id, 88);
  // The rate is at offset 24, the tax at 32 and the amount taxed at 40. The check compares the
  // stored tax with the rate applied to the amount: 10% of 100.00 against 10.00 or 11.00.
  PutField<double>(tax, 24, 10.0);
  PutField<double>(tax, 32, c.tax);
  PutField<double>(tax, 40, 100.0);
  PutField<std::int32_t>(tax, 56, source);
  PutField<std::uint8_t>(tax, 68, c.flags);
  ReleaseRecord(kRecordTypeTaxSummary, id);
  EndUpdate();
  std::string found;
  if (IntegrityCheck_TaxAmounts(TaxSide::kCollected, kFirstHalf)) found += "collected";
  if (IntegrityCheck_TaxAmounts(TaxSide::kPaid, kFirstHalf)) found += found.empty() ? "paid" : " paid";
  EXPECT_EQ(found, c.found) << c.what;
  // The sources are dated March 1, so a range from April on must leave their tax lines out. A line
  // without a source has no date to go by, which is why that case is skipped.
  const IntegrityRange later{{DayNumberOf(2025, 4, 1), false}, {DayNumberOf(2025, 6, 30), false}};
  if (c.status >= 0) {
    EXPECT_FALSE(IntegrityCheck_TaxAmounts(TaxSide::kCollected, later)) << c.what << ", dated before the range";
    EXPECT_FALSE(IntegrityCheck_TaxAmounts(TaxSide::kPaid, later)) << c.what << ", dated before the range";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, TaxAmounts, ::testing::ValuesIn(kTaxCases));

// Receivables and payables against their documents at the end of June:
// a customer's sale owing 100.00 and a vendor's purchase owing 50.00, with
// receivables at 100.00 and payables at -50.00 in February.
class TradeTotals : public IntegrityChecks {
 public:
  // Account 6 of the company's links is receivables and 12 is payables; the check finds the
  // balances to compare through these links. Both sides agree at the start, so a test has to
  // change something before a difference can appear.
  void SetUp() override {
    IntegrityChecks::SetUp();
    ASSERT_TRUE(BeginUpdate());
    receivables_ = AddAccount(1);
    payables_ = AddAccount(2);
    SetCompanyLinkedAccount(6, receivables_);
    SetCompanyLinkedAccount(12, payables_);
    sale_ = AddTradeDocument(15, kKindSale, 100.0);
    purchase_ = AddTradeDocument(16, 23, 50.0);
    SetFebruary(receivables_, 100.0);
    SetFebruary(payables_, -50.0);
    EndUpdate();
  }
  static std::int32_t AddAccount(std::int32_t number) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // Stores the amount twice, as the current balance and as the balance of February. The second is
  // entry 14 in a row of doubles that starts at byte 48, which puts it at byte 160. The check
  // reads balances by date, so the two must be kept in step.
  static void SetFebruary(std::int32_t id, double amount) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kBalance, amount);
    PutField<double>(r, 48 + 8 * (13 + 1), amount);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  // The card comes first because the document stores its id. Card kind 15 is a customer and 16 a
  // vendor. The document is brought to at least 176 bytes, enough for the currency id at 172 that
  // a later test writes.
  static std::int32_t AddTradeDocument(std::int16_t cardKind, std::int16_t kind, double owing) {
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, cardKind, &card);
    UseRecordAtLeast(kRecordTypeCard, card, 216);
    ReleaseRecord(kRecordTypeCard, card);
    std::int32_t id = AddDocument(DayNumberOf(2025, 2, 1), kStatusOpen, 0);
    std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, id, 176);
    PutField<std::int16_t>(document, 12, kind);
    PutField<std::int32_t>(document, sale::kCard, card);
    PutField<double>(document, sale::kBalanceDue, owing);
    ReleaseRecord(kRecordTypeDocument, id);
    return id;
  }
  // A payment line of the document on the day.
  static void AddPayment(std::int32_t document, DayNumber day, double signedAmount) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<DayNumber>(line, journal::kDate, day);
    PutField<std::int32_t>(line, journal::kDocument, document);
    // An amount is stored without its sign and the credit flag carries the direction: -40.00
    // becomes 40.00 with the credit flag, and 40.00 is stored without it.
    PutField<double>(line, journal::kAmount, signedAmount < 0 ? -signedAmount : signedAmount);
    PutField<std::uint32_t>(line, journal::kFlags, signedAmount < 0 ? journal::kCredit : 0u);
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  // A line of the document in the journal of the kind on the day, in
  // period 13 when asked.
  static void AddDocumentLine(std::int32_t document, std::int16_t kind, DayNumber day, bool period13,
                              double signedAmount) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<DayNumber>(line, journal::kDate, day);
    PutField<std::int32_t>(line, journal::kDocument, document);
    PutField<double>(line, journal::kAmount, signedAmount < 0 ? -signedAmount : signedAmount);
    // Credit and year end are separate bits of one field, so they are joined in a single write.
    // The period is worked out afterwards, since the year end flag is what puts a line of December
    // 31 in period 13.
    PutField<std::uint32_t>(line, journal::kFlags,
                            (signedAmount < 0 ? journal::kCredit : 0u) | (period13 ? journal::kYearEnd : 0u));
    PutField<std::int16_t>(line, journal::kJournalClass, kind);
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  static void SetOwing(std::int32_t document, double owing) {
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeDocument, document, 176);
    PutField<double>(record, sale::kBalanceDue, owing);
    ReleaseRecord(kRecordTypeDocument, document);
  }

  std::int32_t receivables_ = 0, payables_ = 0, sale_ = 0, purchase_ = 0;
};

TEST_F(TradeTotals, DocumentsAgreeWithTheirLinkedAccountsUntilOneDiffers) {
  EXPECT_DOUBLE_EQ(TradeDocumentsTotal(TradeSide::kCustomers, kFirstHalf.end), 100.0);
  EXPECT_DOUBLE_EQ(TradeDocumentsTotal(TradeSide::kVendors, kFirstHalf.end), -50.0) << "a purchase enters negated";
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kVendors, kFirstHalf));

  // Paid 40.00 in July, after the range: the sale owed 100.00 at its end.
  ASSERT_TRUE(BeginUpdate());
  // The sale owes 60.00 now. Taking back the July payment of -40.00 gives 60.00 + 40.00 = 100.00
  // at the end of June, the amount receivables still show.
  SetOwing(sale_, 60.0);
  AddPayment(sale_, DayNumberOf(2025, 7, 2), -40.0);
  EndUpdate();
  EXPECT_DOUBLE_EQ(DocumentBalanceAt(sale_, kFirstHalf.end), 100.0);
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  // Paid in May, inside the range, with receivables left as they were.
  ASSERT_TRUE(BeginUpdate());
  // The May payment lies inside the range and is not taken back, while the one of July still is:
  // 50.00 + 40.00 = 90.00. Receivables were left at 100.00, so the customers' side now differs by
  // 10.00.
  AddPayment(sale_, DayNumberOf(2025, 5, 2), -10.0);
  SetOwing(sale_, 50.0);
  EndUpdate();
  EXPECT_DOUBLE_EQ(DocumentBalanceAt(sale_, kFirstHalf.end), 90.0);
  EXPECT_TRUE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kVendors, kFirstHalf)) << "the other side stays sound";

  // A purchase whose balance entered unnegated would be off by twice it.
  ASSERT_TRUE(BeginUpdate());
  SetFebruary(payables_, 50.0);
  EndUpdate();
  EXPECT_TRUE(IntegrityCheck_TradeTotals(TradeSide::kVendors, kFirstHalf));
}

// The documents are totalled card by card, the bar moving after each card
// from a quarter to a half; the Stop button ends the walk.
TEST_F(TradeTotals, TheBarMovesAfterEachCard) {
  ASSERT_TRUE(BeginUpdate());
  // With the fixture's own card this makes two customers. The documents' share runs from 25 to 50,
  // so the bar stands at 37.5 after the first and at 50 after the second. The vendor's card takes
  // no part.
  AddTradeDocument(15, kKindSale, 0.0);
  EndUpdate();
  // Static, so that the progress callback can reach it without a capture. It keeps its contents if
  // the test is repeated in one run, hence the clearing.
  static std::vector<double> moves;
  moves.clear();
  IntegrityProgress = [](double percent) { moves.push_back(percent); };
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  EXPECT_EQ(moves, (std::vector<double>{25, 37.5, 50, 50, 75, 100}));
  // This callback does what the Stop button does. The flag and the callback are both global, so
  // they are put back afterwards; otherwise the next check to report progress would stop as well.
  IntegrityProgress = [](double) { ProgramFailureFlag = 1; };
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  ProgramFailureFlag = 0;
  IntegrityProgress = nullptr;
}

// A sale in a foreign currency owes its amount at its own rate.
TEST_F(TradeTotals, AForeignDocumentEntersAtItsTransactionRate) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t rate = 0;
  NewRecord(kRecordTypeTransactionCurrency, transaction_currency::kKind, &rate);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeTransactionCurrency, rate, transaction_currency::kSize);
  PutField<double>(r, transaction_currency::kRate, 0.8);
  ReleaseRecord(kRecordTypeTransactionCurrency, rate);
  std::uint8_t* document = UseRecordAtLeast(kRecordTypeDocument, sale_, 176);
  // The document holds the id of the currency record, not the rate. The 100.00 owed at a rate of
  // 0.8 comes to 80.00, which disagrees with receivables of 100.00 until February is set to 80.00.
  PutField<std::int32_t>(document, 172, rate);
  ReleaseRecord(kRecordTypeDocument, sale_);
  EndUpdate();
  EXPECT_DOUBLE_EQ(DocumentBalanceAt(sale_, kFirstHalf.end), 80.0);
  EXPECT_TRUE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
  ASSERT_TRUE(BeginUpdate());
  SetFebruary(receivables_, 80.0);
  EndUpdate();
  EXPECT_FALSE(IntegrityCheck_TradeTotals(TradeSide::kCustomers, kFirstHalf));
}

// A document owes at the date its balance due with its lines dated after
// the date taken back, whatever their journal: a line on the date itself
// stays, one a day later or in period 13 of a year whose last day is the
// date goes back, one of a year later too.
TEST_F(TradeTotals, OnlyLinesDatedAfterTheEndAreTakenBack) {
  const DayNumber yearEnd = DayNumberOf(2025, 12, 31);
  // The end is December 31 as an ordinary day, not as an adjustment date. Period 13 comes after
  // it, so a line marked for that period is taken back though it carries the same date.
  const IntegrityRange wholeYear{{DayNumberOf(2025, 1, 1), false}, {yearEnd, false}};
  struct LineCase {
    const char* what;
    std::int16_t kind;
    DayNumber day;
    bool period13;
    double owedThen;  // owing 60.00 now, the line paid 40.00
  };
  const LineCase cases[] = {
      {"general journal, on the end date", 0, yearEnd, false, 60.0},
      {"receipts, on the end date", 3, yearEnd, false, 60.0},
      {"receipts, the day after", 3, yearEnd + 1, false, 100.0},
      {"sales, in period 13", 1, yearEnd, true, 100.0},
      {"inventory, a year after", 5, yearEnd + 366, false, 100.0},
      {"disbursements, long before", 4, DayNumberOf(2025, 3, 1), false, 60.0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The documents of earlier cases stay in the file and add to the total. Measuring the total
    // before and after leaves just the part of the new document.
    const double before = TradeDocumentsTotal(TradeSide::kCustomers, wholeYear.end);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t document = AddTradeDocument(15, kKindSale, 60.0);
    // The line of -40.00 is already contained in the 60.00 owed now. Taking it back gives 100.00,
    // and leaving it in place gives 60.00.
    AddDocumentLine(document, c.kind, c.day, c.period13, -40.0);
    EndUpdate();
    EXPECT_DOUBLE_EQ(DocumentBalanceAt(document, wholeYear.end), c.owedThen);
    EXPECT_DOUBLE_EQ(TradeDocumentsTotal(TradeSide::kCustomers, wholeYear.end) - before, c.owedThen);
  }
}

// Random sales with lines of every journal around the year end, totalled at
// dates on both sides of them, against a model that takes back each sale's
// lines dated after the date, latest first, rounding each step to cents.
TEST_F(TradeTotals, DocumentsTotalFollowsAModelOfTheirLinesAfterTheDate) {
  struct ModelLine {
    DayNumber day;
    bool period13;
    double signedAmount;
  };
  struct ModelSale {
    double owing;
    std::vector<ModelLine> lines;
  };
  const DayNumber yearEnd = DayNumberOf(2025, 12, 31);
  // Fiscal order: period 13 of 2025 comes after its last day and before 2026.
  const auto place = [yearEnd](DayNumber day, bool period13) { return 2.0 * day + (period13 && day <= yearEnd ? 1 : 0); };
  // The fixed seed gives the same sales in every run, so a failure can be repeated.
  std::mt19937 random(59);
  std::vector<ModelSale> sales{{100.0, {}}};  // the fixture's sale
  ASSERT_TRUE(BeginUpdate());
  for (int n = 0; n < 40; ++n) {
    // Amounts are drawn as whole cents: from 0.00 to 999.99 owed, and further down from -100.00 to
    // 99.99 for a line.
    ModelSale sale{static_cast<double>(random() % 100000) / 100, {}};
    const std::int32_t document = AddTradeDocument(15, kKindSale, sale.owing);
    const int lineCount = static_cast<int>(random() % 4);
    for (int k = 0; k < lineCount; ++k) {
      // Days run from two before the year end to two after it, so the dates tried below cut
      // through the lines. Period 13 is drawn only for December 31 itself.
      const DayNumber day = yearEnd - 2 + static_cast<DayNumber>(random() % 5);
      const bool period13 = day == yearEnd && random() % 2 == 0;
      const double amount = (static_cast<double>(random() % 20000) - 10000) / 100;
      AddDocumentLine(document, static_cast<std::int16_t>(random() % 6), day, period13, amount);
      sale.lines.push_back({day, period13, amount});
    }
    sales.push_back(sale);
  }
  EndUpdate();
  // The first date is before all lines, so every one is taken back, and the last is after them, so
  // none is. The two entries for December 31 differ in period 13 alone: its lines are taken back
  // at the first and stay at the second.
  for (const FiscalDate at : {FiscalDate{yearEnd - 3, false}, FiscalDate{yearEnd - 1, false}, FiscalDate{yearEnd, false},
                              FiscalDate{yearEnd, true}, FiscalDate{yearEnd + 1, false}, FiscalDate{yearEnd + 5, false}}) {
    SCOPED_TRACE(testing::Message() << "at day " << at.day << (at.adjustment ? " in period 13" : ""));
    double expected = 0;
    for (ModelSale& sale : sales) {
      // Latest first lets the loop below end at the first line that is not after the date. The
      // order also settles the result, because the balance is rounded after each line.
      std::stable_sort(sale.lines.begin(), sale.lines.end(), [&place](const ModelLine& a, const ModelLine& b) {
        return place(a.day, a.period13) > place(b.day, b.period13);
      });
      double owed = sale.owing;
      for (const ModelLine& line : sale.lines) {
        if (place(line.day, line.period13) <= place(at.day, at.adjustment)) break;
        owed = RoundToDecimals(2, owed - line.signedAmount);
      }
      expected += owed;
    }
    EXPECT_DOUBLE_EQ(TradeDocumentsTotal(TradeSide::kCustomers, at), RoundToDecimals(2, expected));
  }
}

// With jobs kept, an income line of a sale in the range without a job is
// reported; one with a job, one marked as needing none, one on a balance
// sheet account, or one of a sale outside the range is not; without jobs
// kept nothing is.
TEST_F(IntegrityChecks, DocumentLinesOnIncomeWithoutAJob) {
  struct LineCase {
    const char* what;
    DayNumber day;
    std::int16_t classification;
    std::int16_t job;
    std::int16_t noJobNeeded;
    bool jobsKept;
    bool found;
  };
  const LineCase cases[] = {
      {"an income line without a job", DayNumberOf(2025, 3, 1), 3, 0, 0, true, true},
      {"an expense line without a job on a quote", DayNumberOf(2025, 3, 1), 5, 0, 0, true, true},
      {"with a job", DayNumberOf(2025, 3, 1), 3, 7, 0, true, false},
      {"marked as needing none", DayNumberOf(2025, 3, 1), 3, 0, 1, true, false},
      {"on a balance sheet account", DayNumberOf(2025, 3, 1), 2, 0, 0, true, false},
      {"dated after the range", DayNumberOf(2025, 7, 1), 3, 0, 0, true, false},
      {"jobs not kept", DayNumberOf(2025, 3, 1), 3, 0, 0, false, false},
  };
  // Used for every case except the one on an expense account, which gets a quote instead. It shows
  // that a quote's lines are examined like those of an open sale.
  std::int16_t status = kStatusOpen;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(953, c.jobsKept ? 1 : 0);
    std::int32_t accountId = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &accountId);
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
    PutField<std::int16_t>(a, account::kClassification, c.classification);
    PutField<std::int32_t>(a, account::kNumber, accountId);
    ReleaseRecord(kRecordTypeAccount, accountId);
    const std::int32_t document = AddDocument(c.day, c.classification == 5 ? kStatusQuote : status, 0);
    std::int32_t line = 0;
    NewRecord(kRecordTypeDocumentLine, kKindSaleLine, &line);
    std::uint8_t* l = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize);
    // The line's fields are written by offset: the document at 56, the job at 64, the account at
    // 72 and the mark for needing no job at 94. The line carries no date of its own here; the
    // document's date decides whether it is in the range.
    PutField<std::int32_t>(l, 56, document);
    PutField<std::int16_t>(l, 64, c.job);
    PutField<std::int32_t>(l, 72, accountId);
    PutField<std::int16_t>(l, 94, c.noJobNeeded);
    ReleaseRecord(kRecordTypeDocumentLine, line);
    EndUpdate();
    EXPECT_EQ(IntegrityCheck_JobsOnDocumentLines(kFirstHalf), c.found);
    // The next case starts clean: this document is closed out of the range.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* d = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
    PutField<DayNumber>(d, sale::kDate, DayNumberOf(2024, 1, 1));
    ReleaseRecord(kRecordTypeDocument, document);
    EndUpdate();
  }
}

// With jobs kept, the journal lines in the range that post to income or
// expense without a job, as their entries should carry one.
TEST_F(IntegrityChecks, JournalLinesOnIncomeWithoutAJob) {
  struct LineCase {
    const char* what;
    std::int16_t journalKind, entry;
    std::int32_t lineNumber;
    std::int16_t classification;
    std::int32_t job, item;
    std::uint32_t flags;
    bool found;
  };
  const LineCase cases[] = {
      {"a general journal line on income", 4, 19, 0, 3, 0, 0, 0, true},
      {"the same with a job", 4, 19, 0, 3, 9, 0, 0, false},
      {"on a balance sheet account", 4, 19, 0, 1, 0, 0, 0, false},
      {"spend money's bank line", 3, 22, 0, 5, 0, 0, 0, false},
      {"spend money's expense line", 3, 22, 1, 5, 0, 0, 0, true},
      {"a general journal exchange line", 4, 19, 1, 5, 0, 0, journal::kExchangeProcessed, false},
      {"receive money's third line, exchange", 0, 23, 2, 3, 0, 0, journal::kExchangeProcessed, true},
      {"an item's adjustment line", 5, 35, 1, 5, 0, 12, 0, false},
      {"a sale's line", 1, 19, 0, 3, 0, 0, 0, false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    // Set again for each case, because the end of the loop turns jobs off to show that the same
    // line is then no longer reported.
    SetPreferenceFlag(953, 1);
    std::int32_t accountId = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &accountId);
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
    PutField<std::int16_t>(a, account::kClassification, c.classification);
    PutField<std::int32_t>(a, account::kNumber, accountId);
    ReleaseRecord(kRecordTypeAccount, accountId);
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int16_t>(line, journal::kJournalClass, c.journalKind);
    PutField<std::int16_t>(line, journal::kSecondKind, c.entry);
    PutField<std::int32_t>(line, journal::kLineNumber, c.lineNumber);
    PutField<std::int32_t>(line, journal::kAccount, accountId);
    PutField<std::int32_t>(line, journal::kJob, c.job);
    PutField<std::int32_t>(line, 152, c.item);
    PutField<std::uint32_t>(line, journal::kFlags, c.flags);
    PutField<DayNumber>(line, journal::kDate, DayNumberOf(2025, 3, 1));
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
    EndUpdate();
    EXPECT_EQ(IntegrityCheck_JobsOnJournalLines(kFirstHalf), c.found);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(953, 0);
    EndUpdate();
    EXPECT_FALSE(IntegrityCheck_JobsOnJournalLines(kFirstHalf)) << "without jobs kept";
    // The next case starts clean: the line moves out of the range.
    ASSERT_TRUE(BeginUpdate());
    line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<DayNumber>(line, journal::kDate, DayNumberOf(2024, 1, 1));
    // The period has to follow the new date, or the line would remain filed under March and could
    // still be found by the next case.
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
    EndUpdate();
  }
}

// Items on two asset accounts, their values moved by inventory
// adjustments; a step at a time, each after the ones before it.
class InventoryValue : public IntegrityChecks {
 public:
  // Items 0 and 1 share the first asset account, while 2 and 3 are on the second. Item 3 is not
  // inventoried, so it adds no value to its account's side of the comparison.
  void SetUp() override {
    IntegrityChecks::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t& id : assets_) id = AddAccount(0);
    equity_ = AddAccount(3);
    items_[0] = AddItem(assets_[0], true);
    items_[1] = AddItem(assets_[0], true);
    items_[2] = AddItem(assets_[1], true);
    items_[3] = AddItem(assets_[1], false);
    NewRecord(kRecordTypeLocation, 1, &location_);
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
  }
  static std::int32_t AddAccount(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  static std::int32_t AddItem(std::int32_t asset, bool inventoried) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Records an adjustment through the inventory code, which moves the item's value and its asset
  // account together. The quantity must not be 0, since the unit cost is found by division: 125.50
  // / 10 = 12.55, and -50.20 / -4 gives the same 12.55 when some are taken out.
  void Adjust(int item, DayNumber day, double quantity, double amount) {
    AdjustmentLine line;
    line.item = items_[item];
    line.location = location_;
    line.quantity = quantity;
    line.amount = amount;
    line.unitCost = amount / quantity;
    line.account = equity_;
    InventoryAdjustment adjustment;
    adjustment.date = day;
    adjustment.lines = {line};
    ASSERT_NE(AdjustInventory_Record(&adjustment), 0);
  }
  // An entry straight to an asset account, past the items.
  void PostToAsset(int asset, DayNumber day, double amount) {
    // Posts to the asset account without touching any item, which is how the two sides are made to
    // differ. A negative amount goes in as a negative debit and credit, and so undoes an earlier
    // entry.
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = assets_[asset];
    lines[0].debit = amount;
    lines[1].account = equity_;
    lines[1].credit = amount;
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  std::int32_t assets_[2] = {};
  std::int32_t equity_ = 0, location_ = 0;
  std::int32_t items_[4] = {};
};

TEST_F(InventoryValue, ItemValuesAgreeWithTheirAssetAccountsUntilAnEntryPassesThem) {
  struct Step {
    const char* what;
    void (*apply)(InventoryValue& t);
    bool problem;
  };
  // The steps build on one another. After the third, the first account and its items both stand at
  // 125.50 - 50.20 + 30.03 = 105.33. The July steps leave the range through June as it was, and
  // the last one shows that a difference of a single cent is reported.
  const Step steps[] = {
      {"no item has a value", [](InventoryValue&) {}, false},
      {"two items of one account taken in",
       [](InventoryValue& t) {
         t.Adjust(0, DayNumberOf(2025, 2, 10), 10, 125.50);
         t.Adjust(1, DayNumberOf(2025, 3, 1), 3, 30.03);
       },
       false},
      {"some taken out again", [](InventoryValue& t) { t.Adjust(0, DayNumberOf(2025, 4, 2), -4, -50.20); }, false},
      {"an item of the other account after the end date",
       [](InventoryValue& t) { t.Adjust(2, DayNumberOf(2025, 7, 3), 5, 80); }, false},
      {"an entry to the second account after the end date",
       [](InventoryValue& t) { t.PostToAsset(1, DayNumberOf(2025, 7, 4), 12); }, false},
      {"an entry to the first account in the range",
       [](InventoryValue& t) { t.PostToAsset(0, DayNumberOf(2025, 5, 1), 0.01); }, true},
  };
  for (const Step& step : steps) {
    step.apply(*this);
    EXPECT_EQ(IntegrityCheck_InventoryValue(kFirstHalf), step.problem) << step.what;
    EXPECT_EQ(ProgramFailureFlag, 0) << step.what;
  }
  const IntegrityRange july{{DayNumberOf(2025, 7, 1), false}, {DayNumberOf(2025, 7, 31), false}};
  EXPECT_TRUE(IntegrityCheck_InventoryValue(july)) << "the first account still differs";
  // Undoes the cent on the first account, so both accounts agree through June. In July the second
  // account still holds 92.00 against 80.00 of items, from the entry of 12.00 that passed them by.
  PostToAsset(0, DayNumberOf(2025, 5, 2), -0.01);
  EXPECT_TRUE(IntegrityCheck_InventoryValue(july)) << "the second account's entry in July";
  EXPECT_FALSE(IntegrityCheck_InventoryValue(kFirstHalf)) << "both agree again through June";
}

// The checks that walk each journal kind's lines move the bar through the
// kind's share as the lines' dates go through the range, never back.
TEST_F(IntegrityChecks, TheBarMovesWithTheDatesOfAKindsLines) {
  PlantSoundBooks();
  static std::vector<double> moves;
  moves.clear();
  IntegrityProgress = [](double percent) { moves.push_back(percent); };
  EXPECT_FALSE(IntegrityCheck_PaymentsBeforeDocuments(kFirstHalf));
  IntegrityProgress = nullptr;
  EXPECT_TRUE(std::is_sorted(moves.begin(), moves.end()));
  // A value strictly between 38 and 57 can only be a move made inside that journal's share, not a
  // jump to either end of it.
  EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [](double p) { return p > 38 && p < 57; }))
      << "the sales line of February inside the sales journal's share";
}

// The Stop button raises the failure flag: a check then ends finding
// nothing.
TEST_F(IntegrityChecks, AStoppedCheckFindsNothing) {
  PlantSoundBooks();
  ASSERT_TRUE(BeginUpdate());
  // Both faults planted here are ones the checks report when left to run, as the table of faults
  // shows. The false results below therefore come from the stop.
  AddLine(3, DayNumberOf(2025, 7, 1), 0, 0);
  AddLine(1, DayNumberOf(2025, 1, 5), kLinkPayment, invoice_);
  EndUpdate();
  IntegrityProgress = [](double) { ProgramFailureFlag = 1; };
  EXPECT_FALSE(IntegrityCheck_FutureDated(kFirstHalf));
  // Lowered before the second check, so that check has to be stopped by its own progress report
  // and not by a flag left over from the first.
  ProgramFailureFlag = 0;
  EXPECT_FALSE(IntegrityCheck_PaymentsBeforeDocuments(kFirstHalf));
  ProgramFailureFlag = 0;
  IntegrityProgress = nullptr;
}

}  // namespace
