// Purging closed sales, activity and timesheet slips, audit-trail and
// contact-log entries before January 2025 in fiscal year 2025: which
// records go, what goes with them, that balances and the journal stay, and
// where the window's month and years-back choices put the cut-off.
#include "setup/record_purges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "objects/period_rollover.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "trade/sale_purchase_purge.h"

namespace {

constexpr std::int16_t kSlipType = 32, kSlipLinkType = 33;
const PurgeCutoff kCutoff{DayNumberOf(2025, 1, 1), false};

template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

template <typename T>
T Get(std::int16_t type, std::int32_t id, int offset) {
  const std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  T value{};
  if (r == nullptr) return value;
  std::memcpy(&value, r + offset, sizeof value);
  ReleaseRecord(type, id);
  return value;
}

std::int32_t New(std::int16_t type, std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  return id;
}

bool Exists(std::int16_t type, std::int32_t id) { return GetKey(type, id) != 0; }

class RecordPurges : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    InstallDocumentPurgeHooks();
    ASSERT_TRUE(BeginUpdate());
    bank_ = AddAccount(1, 0);
    sales_ = AddAccount(2, 3);
    customer_ = New(kRecordTypeCard, 15);  // a customer
    EndUpdate();
    ReloadCompanySettings();
  }
  static std::int32_t AddAccount(std::int32_t number, std::int16_t classification) {
    const std::int32_t id = New(kRecordTypeAccount, kKindAccount);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // A transaction of 10.00 on the day, every line linked to the document.
  std::int32_t Post(DayNumber day, std::int32_t document) {
    EXPECT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank_;
    lines[0].debit = 10;
    lines[1].account = sales_;
    lines[1].credit = 10;
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    for (std::int32_t line : {first, first + 1}) {
      Put<std::int32_t>(kRecordTypeJournal, line, journal::kDocument, document);
      Put<std::uint32_t>(kRecordTypeJournal, line, journal::kFlags,
                         Get<std::uint32_t>(kRecordTypeJournal, line, journal::kFlags) | 0x30u);
    }
    EndUpdate();
    return first;
  }
  // A sale of one line on the day to the card (the customer when 0); its id.
  std::int32_t AddSale(DayNumber day, std::int16_t status, std::int32_t card = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t sale = New(kRecordTypeDocument, kKindSale);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
    PutField<std::int32_t>(r, sale::kCard, card != 0 ? card : customer_);
    PutField<DayNumber>(r, sale::kDate, day);
    PutField<std::int16_t>(r, sale::kStatus, status);
    PutField<std::int16_t>(r, sale::kLayout, kLayoutService);
    PutField<double>(r, sale::kSubtotal, 10);
    ReleaseRecord(kRecordTypeDocument, sale);
    const std::int32_t line = New(kRecordTypeDocumentLine, kKindSaleLine);
    Put<std::int32_t>(kRecordTypeDocumentLine, line, sale_line::kDocument, sale);
    Put<double>(kRecordTypeDocumentLine, line, sale_line::kAmount, 10);
    Put<std::int32_t>(kRecordTypeDocumentLine, line, sale_line::kAccount, sales_);
    EndUpdate();
    return sale;
  }
  static std::vector<std::int32_t> LinesOf(std::int32_t document) {
    std::vector<std::int32_t> lines;
    for (std::int32_t id : RecordIdsOnIndex(kRecordTypeDocumentLine, sale_line::kIndexDocument)) {
      if (Get<std::int32_t>(kRecordTypeDocumentLine, id, sale_line::kDocument) == document) lines.push_back(id);
    }
    return lines;
  }
  double Balance(std::int32_t id) const { return Get<double>(kRecordTypeAccount, id, account::kBalance); }

  std::int32_t bank_ = 0, sales_ = 0, customer_ = 0;
};

TEST_F(RecordPurges, ClosedSalesGoOnlyWhenTheyAndTheirLastPaymentLieBeforeTheCutoff) {
  enum Extra { kNone, kPaymentBefore, kPaymentAfter, kCostLayer };
  struct Case {
    const char* what;
    DayNumber day;
    Extra extra;
    int option;
    bool purged;
  };
  const Case cases[] = {
      {"old and paid before the cut-off, removed whole", DayNumberOf(2024, 3, 10), kPaymentBefore, 1, true},
      {"old and paid before the cut-off, header kept", DayNumberOf(2024, 3, 11), kPaymentBefore, 0, true},
      {"old, no journal at all", DayNumberOf(2024, 4, 2), kNone, 1, true},
      {"old but paid after the cut-off", DayNumberOf(2024, 3, 12), kPaymentAfter, 1, false},
      {"dated after the cut-off", DayNumberOf(2025, 1, 1), kNone, 1, false},
      {"an item line whose sale a cost record still needs", DayNumberOf(2024, 3, 13), kCostLayer, 1, false},
  };
  std::vector<std::int32_t> sales, payments;
  for (const Case& c : cases) {
    const std::int32_t sale = AddSale(c.day, kStatusClosed);
    sales.push_back(sale);
    std::int32_t payment = 0;
    if (c.extra == kPaymentBefore) payment = Post(DayNumberOf(2024, 6, 1), sale);
    if (c.extra == kPaymentAfter) payment = Post(DayNumberOf(2025, 2, 1), sale);
    payments.push_back(payment);
    if (c.extra == kCostLayer) {
      ASSERT_TRUE(BeginUpdate());
      const std::int32_t line = LinesOf(sale).front();
      Put<std::int32_t>(kRecordTypeDocumentLine, line, sale_line::kItem, 555);
      const std::int32_t layer = New(kRecordTypeCostLayer, kKindCostLayer);
      Put<std::int32_t>(kRecordTypeCostLayer, layer, cost_layer::kItem, 555);
      Put<std::int32_t>(kRecordTypeCostLayer, layer, cost_layer::kOutgoingLine, line);
      EndUpdate();
    }
  }
  const double bank = Balance(bank_), income = Balance(sales_);
  const std::size_t journalLines = RecordIdsOnIndex(kRecordTypeJournal, 2).size();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(BeginUpdate());
    EXPECT_EQ(PurgeClosedDocument(0, sales[i], kCutoff, c.option), c.purged) << c.what;
    EXPECT_EQ(ProgramFailureFlag, 0) << c.what;
    EndUpdate();
    const bool whole = c.purged && c.option == kRemoveWholeDocument;
    EXPECT_EQ(Exists(kRecordTypeDocument, sales[i]), !whole) << c.what;
    EXPECT_EQ(LinesOf(sales[i]).empty(), c.purged) << c.what;
    if (c.purged && c.option == kKeepDocumentHeader) {
      EXPECT_NE(Get<std::uint32_t>(kRecordTypeDocument, sales[i], sale::kFlags) & 8u, 0u) << c.what;
    }
    if (payments[i] != 0) {
      // The payment stays in the journal; removed whole, it names the sale no more.
      EXPECT_EQ(Get<std::int32_t>(kRecordTypeJournal, payments[i], journal::kDocument), whole ? 0 : sales[i]) << c.what;
      EXPECT_EQ(Get<std::uint32_t>(kRecordTypeJournal, payments[i], journal::kFlags) & 0xF0u, whole ? 0u : 0x30u)
          << c.what;
    }
  }
  EXPECT_EQ(Balance(bank_), bank);
  EXPECT_EQ(Balance(sales_), income);
  EXPECT_EQ(RecordIdsOnIndex(kRecordTypeJournal, 2).size(), journalLines);
  // The marks moved past the latest sale purged (April 2024) to the first of May, the detached
  // mark only by the sales removed whole.
  EXPECT_EQ(GetCompanyLong(600), static_cast<std::int32_t>(DayNumberOf(2024, 5, 1)));
  EXPECT_EQ(GetCompanyLong(592), static_cast<std::int32_t>(DayNumberOf(2024, 5, 1)));
}

// The journal purge keeps a sale's journal lines while the sale is there,
// and takes them once the sale went whole.
TEST_F(RecordPurges, ASalesJournalLinesGoOnlyAfterTheSaleHasGone) {
  const std::int32_t sale = AddSale(DayNumberOf(2024, 2, 1), kStatusClosed);
  const std::int32_t payment = Post(DayNumberOf(2024, 3, 1), sale);
  JournalPurgeOptions options;
  options.cutoff = kCutoff;
  EXPECT_EQ(PurgeJournalEntries(options), 0);
  EXPECT_TRUE(Exists(kRecordTypeJournal, payment));
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(PurgeClosedDocument(0, sale, kCutoff, kRemoveWholeDocument));
  EndUpdate();
  EXPECT_EQ(PurgeJournalEntries(options), 1);
  EXPECT_FALSE(Exists(kRecordTypeJournal, payment));
}

TEST_F(RecordPurges, ACardsClosedSalesGoAndItsOpenOnesStay) {
  const std::int32_t closed = AddSale(DayNumberOf(2024, 2, 1), kStatusClosed);
  const std::int32_t open = AddSale(DayNumberOf(2024, 2, 2), kStatusOpen);
  ASSERT_TRUE(BeginUpdate());
  PurgeCardsDocuments(0, {customer_}, ClosedStatuses(0), kCutoff, kRemoveWholeDocument);
  EndUpdate();
  EXPECT_FALSE(Exists(kRecordTypeDocument, closed));
  EXPECT_TRUE(Exists(kRecordTypeDocument, open));
  EXPECT_EQ(LinesOf(open).size(), 1u);
}

// Random sales of 2023 to 2025 to three customers with random statuses and
// payments, purged whole through two of the cards: exactly the closed ones
// of those two the model allows go, and every balance and journal line
// stays.
TEST_F(RecordPurges, ACardsPurgeRemovesExactlyTheSalesTheModelAllows) {
  std::mt19937 random(123);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t cards[] = {customer_, New(kRecordTypeCard, 15), New(kRecordTypeCard, 15)};
  EndUpdate();
  struct Sale {
    std::int32_t id;
    bool goes;
  };
  std::vector<Sale> sales;
  for (int i = 0; i < 45; ++i) {
    const DayNumber day = DayNumberOf(2023, 1, 1) + static_cast<DayNumber>(random() % 900);
    const std::int16_t status = random() % 3 == 0 ? kStatusOpen : kStatusClosed;
    const int card = static_cast<int>(random() % 3);
    const std::int32_t id = AddSale(day, status, cards[card]);
    DayNumber last = day;
    const int payments = static_cast<int>(random() % 3);
    for (int p = 0; p < payments; ++p) {
      const DayNumber paid = day + static_cast<DayNumber>(random() % 200);
      Post(paid, id);
      last = std::max(last, paid);
    }
    sales.push_back({id, card < 2 && status == kStatusClosed && day < kCutoff.day && last < kCutoff.day});
  }
  const auto going = std::count_if(sales.begin(), sales.end(), [](const Sale& s) { return s.goes; });
  ASSERT_GT(going, 0);
  ASSERT_LT(going, static_cast<long>(sales.size()));
  const double bank = Balance(bank_), income = Balance(sales_);
  const std::size_t journalLines = RecordIdsOnIndex(kRecordTypeJournal, 2).size();
  ASSERT_TRUE(BeginUpdate());
  PurgeCardsDocuments(0, {cards[1], cards[0]}, ClosedStatuses(0), kCutoff, kRemoveWholeDocument);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EndUpdate();
  for (const Sale& sale : sales) EXPECT_EQ(Exists(kRecordTypeDocument, sale.id), !sale.goes) << sale.id;
  EXPECT_EQ(Balance(bank_), bank);
  EXPECT_EQ(Balance(sales_), income);
  EXPECT_EQ(RecordIdsOnIndex(kRecordTypeJournal, 2).size(), journalLines);
}

// Activity and timesheet slips of 2024 (one of 2025): the state each needs
// to go in each purge.
TEST_F(RecordPurges, SlipsBilledOrStillNeededByPayrollStay) {
  struct Case {
    const char* what;
    bool billed;
    std::int32_t paid;
    std::uint32_t flags;
    DayNumber day;
    bool activityGoes, timesheetGoes;
  };
  const Case cases[] = {
      {"unbilled, not paid", false, 0, 0x10, DayNumberOf(2024, 5, 1), true, false},
      {"billed on an invoice", true, 0, 0x10, DayNumberOf(2024, 5, 2), false, false},
      {"paid through payroll", false, 7, 0x00, DayNumberOf(2024, 5, 3), false, true},
      {"paid, state 3", false, 7, 0x13, DayNumberOf(2024, 5, 4), false, true},
      {"paid, still open", false, 7, 0x11, DayNumberOf(2024, 5, 5), false, false},
      {"after the cut-off", false, 0, 0x10, DayNumberOf(2025, 1, 2), false, false},
  };
  for (const bool timesheets : {false, true}) {
    std::vector<std::int32_t> slips;
    std::vector<std::int32_t> texts;
    ASSERT_TRUE(BeginUpdate());
    for (const Case& c : cases) {
      const std::int32_t slip = New(kSlipType, 1);
      const std::int32_t text = New(2, 1);
      Put<std::int16_t>(kSlipType, slip, 112, 1);  // an activity slip
      Put<std::int32_t>(kSlipType, slip, 72, customer_);
      Put<DayNumber>(kSlipType, slip, 104, c.day);
      Put<std::int32_t>(kSlipType, slip, 100, text);
      Put<std::uint32_t>(kSlipType, slip, 124, c.flags);
      Put<std::int32_t>(kSlipType, slip, 128, c.paid);
      if (c.billed) Put<std::int32_t>(kSlipLinkType, New(kSlipLinkType, 1), 32, slip);
      slips.push_back(slip);
      texts.push_back(text);
    }
    EndUpdate();
    ASSERT_TRUE(BeginUpdate());
    PurgeAllSlips(kCutoff, timesheets);
    EXPECT_EQ(ProgramFailureFlag, 0);
    EndUpdate();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const bool goes = timesheets ? cases[i].timesheetGoes : cases[i].activityGoes;
      EXPECT_EQ(Exists(kSlipType, slips[i]), !goes) << cases[i].what << (timesheets ? " (timesheets)" : "");
      EXPECT_EQ(Exists(2, texts[i]), !goes) << cases[i].what << (timesheets ? " (timesheets)" : "");
    }
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t slip : slips) {
      if (Exists(kSlipType, slip)) DeleteRecord(kSlipType, slip);
    }
    EndUpdate();
  }
}

TEST_F(RecordPurges, ASlipThatIsNotThereIsSkippedWithoutStoppingThePurge) {
  ASSERT_TRUE(BeginUpdate());
  EXPECT_FALSE(PurgeActivitySlip(4242));
  EXPECT_FALSE(PurgeTimesheetSlip(4242));
  EXPECT_EQ(ProgramFailureFlag, 0);
  EndUpdate();
}

TEST_F(RecordPurges, TheAuditPurgesTakeTheStockEventsOrAllTheOthersBeforeTheCutoff) {
  struct Entry {
    std::int16_t event;
    DayNumber day;
  };
  const Entry entries[] = {{5, DayNumberOf(2024, 1, 3)},
                           {221, DayNumberOf(2024, 2, 3)},
                           {7, DayNumberOf(2024, 12, 31)},
                           {221, DayNumberOf(2025, 1, 1)},
                           {5, DayNumberOf(2025, 3, 1)}};
  struct Case {
    int which;
    std::vector<bool> stay;
  };
  const Case cases[] = {{1, {false, true, false, true, true}}, {0, {true, false, true, true, true}}};
  for (const Case& c : cases) {
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(BeginUpdate());
    for (const Entry& e : entries) {
      const std::int32_t id = New(kRecordTypeAudit, e.event);
      Put<DayNumber>(kRecordTypeAudit, id, kAuditWrittenDayOffset, e.day);
      ids.push_back(id);
    }
    PurgeAuditLog(kCutoff, c.which);
    EndUpdate();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(Exists(kRecordTypeAudit, ids[i]), c.stay[i]) << "which " << c.which << ", entry " << i;
    }
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t id : ids) {
      if (Exists(kRecordTypeAudit, id)) DeleteRecord(kRecordTypeAudit, id);
    }
    EndUpdate();
  }
}

TEST_F(RecordPurges, ContactLogEntriesBeforeTheCutoffGoUnlessARecontactDateIsKept) {
  for (const bool keepRecontact : {false, true}) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t old = New(kRecordTypeContactLog, 1);
    const std::int32_t recontact = New(kRecordTypeContactLog, 1);
    const std::int32_t recent = New(kRecordTypeContactLog, 1);
    for (std::int32_t id : {old, recontact, recent}) Put<std::int32_t>(kRecordTypeContactLog, id, 16, customer_);
    Put<DayNumber>(kRecordTypeContactLog, old, 24, DayNumberOf(2024, 6, 1));
    Put<DayNumber>(kRecordTypeContactLog, recontact, 24, DayNumberOf(2024, 6, 2));
    Put<DayNumber>(kRecordTypeContactLog, recontact, 32, DayNumberOf(2025, 6, 2));
    Put<DayNumber>(kRecordTypeContactLog, recent, 24, DayNumberOf(2025, 1, 1));
    PurgeContactLog(customer_, kCutoff, keepRecontact);
    EndUpdate();
    EXPECT_FALSE(Exists(kRecordTypeContactLog, old));
    EXPECT_EQ(Exists(kRecordTypeContactLog, recontact), keepRecontact);
    EXPECT_TRUE(Exists(kRecordTypeContactLog, recent));
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t id : {recontact, recent}) {
      if (Exists(kRecordTypeContactLog, id)) DeleteRecord(kRecordTypeContactLog, id);
    }
    EndUpdate();
  }
}

// The window's cut-off: the first day of the chosen month in the fiscal
// year k years back, or period 13 of that year.
TEST_F(RecordPurges, TheMonthAndYearsBackGiveTheCutoff) {
  struct Case {
    std::int16_t lastMonth;
    std::int32_t monthChoice, yearsBack;
    PurgeCutoff cutoff;
  };
  const Case cases[] = {
      {12, 0, 0, {DayNumberOf(2025, 1, 1), false}},   // the default with December
      {12, 5, 2, {DayNumberOf(2023, 6, 1), false}},
      {6, 6, 0, {DayNumberOf(2024, 7, 1), false}},    // the default with June: July of 2024
      {6, 5, 0, {DayNumberOf(2025, 6, 1), false}},
      {6, 0, 1, {DayNumberOf(2024, 1, 1), false}},
      {12, 12, 1, {DayNumberOf(2024, 1, 1), true}},   // period 13
  };
  ASSERT_EQ(GetCurrentFiscalYear(), 2025);
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyLastFiscalMonthOffset, 661, c.lastMonth);
    EndUpdate();
    const PurgeCutoff cutoff = PurgeCutoffFor(c.monthChoice, c.yearsBack);
    EXPECT_EQ(cutoff.day, c.cutoff.day) << c.lastMonth << "/" << c.monthChoice << "/" << c.yearsBack;
    EXPECT_EQ(cutoff.period13, c.cutoff.period13) << c.lastMonth << "/" << c.monthChoice;
  }
}

}  // namespace
