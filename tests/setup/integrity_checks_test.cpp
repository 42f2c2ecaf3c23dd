// The integrity checks over January to June 2025 of fiscal year 2025: a
// clean file passes every check; a file with one planted fault makes its
// check, and no other, report it; adjustment dates stand for their fiscal
// year's first and last days.
#include "setup/integrity_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::uint32_t kLinkPayment = 1u << 4;
constexpr std::uint32_t kLinkDeposit = 2u << 4;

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
    SetJournalFiscalPeriod(line);
    ReleaseRecord(kRecordTypeJournal, id);
  }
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
    AddLine(0, DayNumberOf(2025, 6, 30), 0, 0);
    AddAudit(DayNumberOf(2025, 2, 2), 100);
    EndUpdate();
  }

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
       IntegrityChecks::AddLine(2, DayNumberOf(2025, 2, 20), kLinkDeposit, order);
     },
     "payment "},
    {"a deposit dated before a document that is no longer an order",
     [](std::int32_t invoice, std::int32_t) {
       IntegrityChecks::AddLine(1, DayNumberOf(2025, 1, 5), kLinkDeposit, invoice);
     },
     ""},
    {"an order carrying a deposit",
     [](std::int32_t, std::int32_t order) {
       std::uint8_t* record = UseRecordAtLeast(kRecordTypeDocument, order, sale::kSize);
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
  c.plant(invoice_, order_);
  EndUpdate();
  EXPECT_EQ(Found(kFirstHalf), c.found) << c.what;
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
  EXPECT_TRUE(ResolveAdjustmentDates({yearEnd, yearEnd}, &start, &end)) << "one year's adjustment date alone";
  EXPECT_FALSE(IntegrityCheck_AuditEntries({yearEnd, yearEnd})) << "nothing to examine, though an entry is there";
  EXPECT_FALSE(ResolveAdjustmentDates({{DayNumberOf(2024, 12, 31), true}, yearEnd}, &start, &end));
  EXPECT_EQ(start, DayNumberOf(2024, 1, 1));
  EXPECT_EQ(end, DayNumberOf(2025, 12, 31));
  EXPECT_TRUE(IntegrityCheck_AuditEntries({{DayNumberOf(2024, 12, 31), true}, yearEnd}));
}

// The Stop button raises the failure flag: a check then ends finding
// nothing.
TEST_F(IntegrityChecks, AStoppedCheckFindsNothing) {
  PlantSoundBooks();
  ASSERT_TRUE(BeginUpdate());
  AddLine(3, DayNumberOf(2025, 7, 1), 0, 0);
  AddLine(1, DayNumberOf(2025, 1, 5), kLinkPayment, invoice_);
  EndUpdate();
  IntegrityProgress = [](double) { ProgramFailureFlag = 1; };
  EXPECT_FALSE(IntegrityCheck_FutureDated(kFirstHalf));
  ProgramFailureFlag = 0;
  EXPECT_FALSE(IntegrityCheck_PaymentsBeforeDocuments(kFirstHalf));
  ProgramFailureFlag = 0;
  IntegrityProgress = nullptr;
}

}  // namespace
