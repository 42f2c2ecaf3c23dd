// The record lists of sales, purchases and journal lines on a small company
// file: a few customers and a vendor with documents of every status, and two
// journal entries on a bank account. Each table row sets what the list's
// window would set and names the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

// Run and TearDown both set these preferences back to 0, so a row that turns on 768 or 769 does
// not change the rows after it. A row that sets a preference outside these four needs its number
// added here.
constexpr std::int16_t kPrefs[] = {768, 769, 770, 771};
constexpr std::int32_t kBank = 500;
// Holds lines that share an entry with bank lines: a list that walks kBank must pass over them,
// while a list that walks an entry or a document meets them. Seed makes no account record for
// either number; the journal lines just carry it.
constexpr std::int32_t kOtherAccount = 600;

// Creates a record, lets fill write its fields while the record is held, then marks it changed and
// releases it, so the caller is left with the id alone. The size must cover the highest offset
// fill writes: a document asks for 200 bytes and its last field here is the two bytes at 194. Seed
// calls this inside an open update.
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

// Copies the ids out of the list's block. A list without a block and a list whose count is 0 both
// come back as an empty vector, so a row that expects Ids{} accepts either. Callers that need a
// fresh build free the list first.
Ids Built(std::int16_t n) {
  BuildRecordList(n);
  const std::int32_t* block = RecordListBlock(n);
  return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
}

DayNumber July(int day) { return DayNumberOf(2005, 7, day); }

// Seed fills this by position, so a new field belongs at the end. For example {kSidePurchase,
// vendor_, 1, July(5), 0, 4} gives layout 0 and value194 4 and leaves value188 and the text at
// their defaults.
struct Doc {
  std::int16_t side;
  std::int32_t card;
  std::int16_t status;
  DayNumber date;
  std::int16_t layout = 0;
  // A 4 here keeps p1_ out of the purchase entry list, whereas the sale s1_, which also has 4,
  // stays in the sale entry list.
  std::int16_t value194 = 0;
  // With preference flag 937 on, the settlement rows depend on this value. s2a_ has 7 and s2b_ has
  // 9, so settling s2a_ keeps s2a_ alone; with no settled document, s1_ with its 0 is what
  // remains.
  std::int32_t value188 = 0;
  const char* text = "";
};

// Filled by position as well. {2, kBank, 0, July(15), 113, 0, 0, 0, 20, 0, 3} reads as entry 2,
// kind 113, flag, group and method 0, amount 20, flags 0 and split 3, with status and currency
// left at 0.
struct Line {
  std::int32_t entry;
  std::int32_t account;
  std::int32_t document = 0;
  DayNumber date = 0;
  std::int16_t kind = 22;  // the kind the restrictions test
  std::int32_t flag = 0;   // at 72
  std::int16_t group = 0;  // at 144
  std::int32_t method = 0; // at 136
  double amount = 10;
  std::uint32_t flags = 0;
  std::int16_t split = 0;  // at 122
  std::int16_t status = 0;  // at 132
  std::int32_t currency = 0;
};

// Gives each test a company with the same seeded records and only the document list cases
// installed. The member ids are filled by Seed, and the tests name their expected records through
// them.
class DocumentLists : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    // Clearing each case first leaves no list with a case from elsewhere, so what a build returns
    // comes from the cases installed on the next line.
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallDocumentListCases();
    AllocFieldTables();  // the lists sort by the dictionary's fields
    RegisterDataFieldTable();
    DocumentListSettingsNow() = DocumentListSettings{};
    savedToday_ = TodayDayNumber;
    // The seeds create and change records, so they need an open update. If it cannot be opened,
    // the assertion ends the setup before a record is written.
    ASSERT_TRUE(BeginUpdate());
    Seed();
    EndUpdate();
  }
  void TearDown() override {
    // The built lists go first, while the field tables they were sorted by and the cases that
    // built them are still in place.
    FreeAllRecordLists();
    FreeFieldTables();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    DocumentListSettingsNow() = DocumentListSettings{};
    for (const std::int16_t p : kPrefs) SetPreferenceValue(p, 0);
    SetPreferenceFlag(937, 0);
    ClearRestrictedKinds();
    TimeBillingAvailable = false;
    PayrollAvailable = false;
    TodayDayNumber = savedToday_;
    ObjectsTest::TearDown();
  }

  // The kind is given twice, to NewRecord and in the record's own type field, and the two must
  // agree. The name goes into the sort name, which is what puts Eve before Vale in the card
  // walkers although her card is made later.
  std::int32_t CardOf(std::int16_t kind, const char* name) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    });
  }

  // Writes the fields that the document lists select or sort on. The side serves both as the
  // record's kind and as the value at 12, so the two cannot differ.
  std::int32_t Document(const Doc& d) {
    return Make(kRecordTypeDocument, d.side, 200, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, d.side);
      PutField<std::int32_t>(r, document::kCard, d.card);
      PutField<std::int16_t>(r, document::kStatus, d.status);
      PutField<DayNumber>(r, document::kDate, d.date);
      PutField<std::int16_t>(r, 128, d.layout);
      PutField<std::int16_t>(r, 194, d.value194);
      PutField<std::int32_t>(r, 188, d.value188);
      PutFieldText(r, 150, d.text, 22);
    });
  }

  std::int32_t JournalLine(const Line& l) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kSetId, l.entry);
      PutField<std::int32_t>(r, journal::kAccount, l.account);
      PutField<std::int32_t>(r, journal::kDocument, l.document);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
      PutField<std::int32_t>(r, 72, l.flag);
      PutField<std::int16_t>(r, journal::kPaymentStatus, l.group);
      PutField<std::int32_t>(r, journal::kPaymentMethod, l.method);
      PutField<double>(r, journal::kAmount, l.amount);
      PutField<std::uint32_t>(r, journal::kFlags, l.flags);
      PutField<std::int16_t>(r, journal::kTextFlag, l.split);
      PutField<std::int16_t>(r, 132, l.status);
      PutField<std::int32_t>(r, journal::kCurrencyRecord, l.currency);
      // Comes last so that the record already holds its date and its other fields when the fiscal
      // period is set on it.
      SetJournalFiscalPeriod(r);
    });
  }

  // The order matters because later records store the ids of earlier ones: cards before documents,
  // documents before the journal lines that name p1b_, the job before its allocations, and Eve's
  // card before the payroll records. A seed moved up would store an id that is still 0.
  void Seed() {
    able_ = CardOf(card::kCustomer, "Able");
    baker_ = CardOf(card::kCustomer, "Baker");
    carter_ = CardOf(card::kCustomer, "Carter");
    vendor_ = CardOf(card::kVendor, "Vale");
    // Dates rise with creation, so index order within a group is creation order.
    s0_ = Document({kSideSale, able_, 0, July(1)});
    // Layout 3 makes this the time billing sale: the sale entry list leaves it out until
    // TimeBillingAvailable is set, and then lists it between s0_ and s1_.
    s0tb_ = Document({kSideSale, able_, 0, July(2), 3});
    s1_ = Document({kSideSale, able_, 1, July(3), 0, 4, 0, "Alpha"});
    s2a_ = Document({kSideSale, able_, 2, July(4), 0, 0, 7, "Zeta"});
    s2b_ = Document({kSideSale, able_, 2, July(20), 0, 0, 9});
    s4_ = Document({kSideSale, able_, 4, July(21)});
    // Baker's one sale has status 3 and Carter's one sale, next, has status 4. The receivables by
    // card therefore list Baker at once, but Carter only when status 4 is asked for.
    s3_ = Document({kSideSale, baker_, 3, July(22)});
    c4_ = Document({kSideSale, carter_, 4, July(23)});
    p1_ = Document({kSidePurchase, vendor_, 1, July(5), 0, 4});
    p1b_ = Document({kSidePurchase, vendor_, 1, July(6), 0, 0, 0, "Mid"});
    p0_ = Document({kSidePurchase, vendor_, 0, July(7)});
    p3_ = Document({kSidePurchase, vendor_, 3, July(8)});
    // Entry 1: a deposit with two flagged bank lines and one other line.
    e1a_ = JournalLine({1, kBank, p1b_, July(10), 22, 1, 0, 0});
    // On the other account and without a flag, yet the deposit and payables rows start from this
    // line. They still expect e1a_ and e1c_, which shows that the chosen line only tells which
    // entry to list.
    e1b_ = JournalLine({1, kOtherAccount, p1b_, July(10), 22, 0});
    // Differs from e1a_ in kind 31, method 5 and status 1. Method 5 is what the chosen-method row
    // finds, and status 1 is what takes it out of the bank matching list.
    e1c_ = JournalLine({1, kBank, 0, July(10), 31, 2, 1, 5, 10, 0, 0, 1});
    // Entry 2: bank lines on later dates and of other kinds.
    e2a_ = JournalLine({2, kBank, 0, July(15), 113, 0, 0, 0, 20, 0, 3});
    // The latest bank line, in currency 77. It falls after the 15 July and 24 July limits and
    // joins the matching list only when that currency is chosen.
    e2b_ = JournalLine({2, kBank, 0, July(25), 22, 0, 0, 0, 10, 0, 0, 0, 77});
    // Dated before e2a_ though made after it, as is e2d_, so a list in date order gives e2c_,
    // e2d_, e2a_ and cannot be mistaken for one in creation order.
    e2c_ = JournalLine({2, kBank, 0, July(12), 232, 0, 1, 0, 0});
    e2d_ = JournalLine({2, kBank, 0, July(13), 22, 0, 0, 0, 5, 0x8000});
    eve_ = CardOf(card::kEmployee, "Eve");
    // Baker becomes inactive although a sale names the card. The receivables still list it, while
    // the walker that asks for active customers gives Able and Carter.
    PutField<std::int16_t>(UseRecord(kRecordTypeCard, baker_), card::kInactive, 1);
    ReleaseRecord(kRecordTypeCard, baker_);
    // Allocations store a job and a line but no card, so the customer on this job is what ties
    // them to Able in the price change row.
    job_ = Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, job::kCustomer, able_);
      PutField<std::uint32_t>(r, job::kFlags, 1);
    });
    a1_ = Allocation(0, 0, e1a_);
    a2_ = Allocation(0, 0, e1c_);
    // Made third but listed after a5_ in the job sales rows. Its group is 1 and its line has the
    // later date, so the seeds do not show which of the two decides.
    a3_ = Allocation(1, 0, e2a_);
    // Selector 1 moves this allocation from the job sales list to the job purchases list, where it
    // is the only one.
    a4_ = Allocation(0, 1, e2b_);
    a5_ = Allocation(0, 0, e2d_);
    log1_ = Make(kRecordTypeContactLog, kKindContactLog, 40, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, able_);
      PutField<DayNumber>(r, 24, July(1));
    });
    log2_ = Make(kRecordTypeContactLog, kKindContactLog, 40, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, able_);
      PutField<DayNumber>(r, 24, July(2));
    });
    template_ = Make(21, 30, 100, [](std::uint8_t* r) { PutField<std::int16_t>(r, 12, 30); });
    // A second record like template_ except for the 3 at 80. The recurring sales row expects
    // template_ alone, so no id is kept for this one.
    Make(21, 30, 100, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, 30);
      PutField<std::int16_t>(r, 80, 3);
    });
    SeedPayroll();
  }

  // Employee Eve pays liabilities; her paycheck entry 3 has two lines of
  // hers and one liability line among others (listed once), entry 4 falls
  // after the dates.
  void SeedPayroll() {
    // Eve's card points at this record from offset 224. That link, with the 1 at 28, is how the
    // seeds make her an employee who pays liabilities, and it must be in place for the liability
    // rows to find her entries.
    const std::int32_t payEntry = Make(20, 46, 40, [](std::uint8_t* r) { PutField<std::uint32_t>(r, 28, 1); });
    PutField<std::int32_t>(UseRecord(kRecordTypeCard, eve_), 224, payEntry);
    ReleaseRecord(kRecordTypeCard, eve_);
    const std::int32_t contributions = Make(kRecordTypePayrollCategory, payroll_category::kContributions,
                                            payroll_category::kSize, [](std::uint8_t* r) {
                                              PutField<std::int16_t>(r, 12, payroll_category::kContributions);
                                            });
    const std::int32_t wages = Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kSize,
                                    [](std::uint8_t* r) { PutField<std::int16_t>(r, 12, payroll_category::kWages); });
    // Makes an ordinary kind 113 line of 30 through JournalLine, then takes the record up again
    // for the payroll category and the balance card, which Line has no room for. The second change
    // needs its own mark before the release.
    const auto payLine = [&](std::int32_t entry, DayNumber date, std::int32_t category, std::uint32_t flags,
                             std::int32_t balanceCard) {
      const std::int32_t id = JournalLine({entry, kOtherAccount, 0, date, 113, 0, 0, 0, 30, flags});
      std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
      PutField<std::int32_t>(r, journal::kPayrollCategory, category);
      PutField<std::int32_t>(r, journal::kBalanceCard, balanceCard);
      MarkRecordChanged(kRecordTypeJournal * 525, id);
      ReleaseRecord(kRecordTypeJournal, id);
      return id;
    };
    payLine(3, July(14), wages, 0, eve_);
    // Carries no balance card, so Eve is not named on the line itself; the lines before and after
    // it tie entry 3 to her. Both of those lead to the same entry, and the expected list still
    // holds this id once.
    liability_ = payLine(3, July(14), contributions, 0x1100, 0);
    payLine(3, July(14), contributions, 0x1000, eve_);  // a second line of Eve's on entry 3
    payLine(4, July(30), contributions, 0x1100, eve_);
  }

  // Ties one journal line to the seeded job, so job_ must be set before the first call. The
  // selector divides sales from purchases in the job lists.
  std::int32_t Allocation(std::int16_t group, std::int16_t selector, std::int32_t line) {
    return Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, allocation::kLowClass, group);
      PutField<std::int16_t>(r, allocation::kShortValue, selector);
      PutField<std::int32_t>(r, allocation::kTarget, job_);
      PutField<std::int32_t>(r, allocation::kJournalLine, line);
    });
  }


  DayNumber savedToday_ = 0;

 public:
  // Public because the row lambdas reach these ids through a DocumentListTable pointer, and a test
  // class derived from it may not use that pointer to read protected members.
  std::int32_t able_ = 0, baker_ = 0, carter_ = 0, vendor_ = 0;
  std::int32_t s0_ = 0, s0tb_ = 0, s1_ = 0, s2a_ = 0, s2b_ = 0, s4_ = 0, s3_ = 0, c4_ = 0;
  std::int32_t p1_ = 0, p1b_ = 0, p0_ = 0, p3_ = 0;
  std::int32_t log1_ = 0, log2_ = 0, template_ = 0, liability_ = 0;
  std::int32_t eve_ = 0, job_ = 0, a1_ = 0, a2_ = 0, a3_ = 0, a4_ = 0, a5_ = 0;
  std::int32_t e1a_ = 0, e1b_ = 0, e1c_ = 0, e2a_ = 0, e2b_ = 0, e2c_ = 0, e2d_ = 0;
};

class DocumentListTable;
// One table row. Both functions take the fixture as an argument and run inside Run, after Seed has
// given the ids their values.
struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(DocumentListTable*, DocumentListSettings&)> set;
  std::function<Ids(DocumentListTable*)> expected;
};

class DocumentListTable : public DocumentLists {
 public:
  // Brings the settings, preferences, availability flags and restrictions back to a common start
  // before each row, so rows can be added or moved freely. The resets must stay ahead of the row's
  // set function, or they would wipe what it chose. TodayDayNumber is not reset here.
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      DocumentListSettingsNow() = DocumentListSettings{};
      for (const std::int16_t p : kPrefs) SetPreferenceValue(p, 0);
      SetPreferenceFlag(937, 0);
      TimeBillingAvailable = false;
      PayrollAvailable = false;
      ClearRestrictedKinds();
      c.set(this, DocumentListSettingsNow());
      // Many rows build the same list number with other settings, so the earlier row's list is
      // dropped before the build.
      FreeRecordList(c.list);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

using T = DocumentListTable;
using S = DocumentListSettings;

// Settings that come in pairs use index 0 for sales and 1 for purchases. The payment and
// settlement rows show the walk going status by status: 2, then 1, then 4 when its preference is
// on, so s1_ follows s2b_ although it is older.
TEST_F(DocumentListTable, DocumentListsHoldTheirWindowsDocuments) {
  Run({
      {"every sale", kEverySaleList, [](T*, S&) {},
       [](T* t) { return Ids{t->s0_, t->s0tb_, t->s1_, t->s2a_, t->s2b_, t->s4_, t->s3_, t->c4_}; }},
      {"every purchase", kEveryPurchaseList, [](T*, S&) {}, [](T* t) { return Ids{t->p1_, t->p1b_, t->p0_, t->p3_}; }},
      {"payments without a card", kReceivePaymentsList, [](T*, S&) {}, [](T*) { return Ids{}; }},
      {"payments: status 2, then 1, no 4", kReceivePaymentsList, [](T* t, S& s) { s.paymentCard[0] = t->able_; },
       [](T* t) { return Ids{t->s2a_, t->s2b_, t->s1_}; }},
      {"payments with status 4 shown", kReceivePaymentsList,
       [](T* t, S& s) {
         s.paymentCard[0] = t->able_;
         SetPreferenceValue(768, 1);
       },
       [](T* t) { return Ids{t->s2a_, t->s2b_, t->s1_, t->s4_}; }},
      {"pay bills", kPayBillsList, [](T* t, S& s) { s.paymentCard[1] = t->vendor_; },
       [](T* t) { return Ids{t->p1_, t->p1b_}; }},
      {"sale credits", kSaleCreditsList, [](T*, S&) {}, [](T* t) { return Ids{t->s3_}; }},
      {"sale credits while a value is chosen", kSaleCreditsList, [](T*, S& s) { s.creditSettlementValue[0] = 1; },
       [](T*) { return Ids{}; }},
      {"purchase credits", kPurchaseCreditsList, [](T*, S&) {}, [](T* t) { return Ids{t->p3_}; }},
      {"settlement with status 4", kSaleSettlementList,
       [](T* t, S& s) {
         s.settlementCard[0] = t->able_;
         SetPreferenceValue(769, 1);
       },
       [](T* t) { return Ids{t->s2a_, t->s2b_, t->s1_, t->s4_}; }},
      {"settlement within the settled document's group", kSaleSettlementList,
       [](T* t, S& s) {
         s.settlementCard[0] = t->able_;
         s.settledDocument[0] = t->s2a_;
         SetPreferenceFlag(937, 1);
       },
       [](T* t) { return Ids{t->s2a_}; }},
      {"settlement within the group of no document", kSaleSettlementList,
       [](T* t, S& s) {
         s.settlementCard[0] = t->able_;
         SetPreferenceFlag(937, 1);
       },
       [](T* t) { return Ids{t->s1_}; }},
      {"sale entry leaves out time billing", kSaleEntryList, [](T* t, S& s) { s.entryCard[0] = t->able_; },
       [](T* t) { return Ids{t->s0_, t->s1_}; }},
      {"sale entry with time billing", kSaleEntryList,
       [](T* t, S& s) {
         s.entryCard[0] = t->able_;
         TimeBillingAvailable = true;
       },
       [](T* t) { return Ids{t->s0_, t->s0tb_, t->s1_}; }},
      {"purchase entry leaves out value 4 at 194", kPurchaseEntryList,
       [](T* t, S& s) { s.entryCard[1] = t->vendor_; }, [](T* t) { return Ids{t->p0_, t->p1b_}; }},
      {"receivables by card", kReceivablesList, [](T*, S&) {}, [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"receivables by card with status 4", kReceivablesList,
       [](T*, S& s) { s.analysisIncludeStatus4[0] = true; },
       [](T* t) { return Ids{t->able_, t->baker_, t->carter_}; }},
      {"receivables of a card", kReceivablesList,
       [](T* t, S& s) {
         // View 1 lists one card's documents, view 2 one document's lines, and the default view
         // lists the cards. Able's s1_ and s4_ stay out here, with statuses 1 and 4.
         s.analysisView[0] = 1;
         s.analysisCard[0] = t->able_;
       },
       [](T* t) { return Ids{t->s2a_, t->s2b_}; }},
      {"payables: lines of a document", kPayablesList,
       [](T* t, S& s) {
         s.analysisView[1] = 2;
         s.analysisDocument[1] = t->p1b_;
       },
       [](T* t) { return Ids{t->e1b_, t->e1a_}; }},  // by line number
      {"payables: restricted lines left out", kPayablesList,
       [](T* t, S& s) {
         s.analysisView[1] = 2;
         s.analysisDocument[1] = t->p1b_;
         // Both lines of p1b_ are of kind 22, so restricting that kind empties the list.
         SetKindRestricted(22, true);
       },
       [](T*) { return Ids{}; }},
      {"sales with a text, in text order", kSalesWithTextList, [](T*, S&) {},
       [](T* t) { return Ids{t->s1_, t->s2a_}; }},
      {"purchases with a text", kPurchasesWithTextList, [](T*, S&) {}, [](T* t) { return Ids{t->p1b_}; }},
  });
}

// Both dates of a range are inclusive: 3 to 20 July takes in s1_ on the 3rd and s2b_ on the 20th.
// A from or to date that a row leaves alone does not limit the list on that side.
TEST_F(DocumentListTable, RegistersFollowTheirTabCardAndDates) {
  Run({
      {"all tab within the dates", kSalesRegisterList,
       [](T*, S& s) {
         s.registerFrom[0] = July(3);
         s.registerTo[0] = July(20);
       },
       [](T* t) { return Ids{t->s1_, t->s2a_, t->s2b_}; }},
      {"all tab with the dates crossed", kSalesRegisterList,
       [](T*, S& s) {
         s.registerFrom[0] = July(20);
         s.registerTo[0] = July(3);
       },
       [](T*) { return Ids{}; }},
      {"all tab of a card", kSalesRegisterList,
       [](T* t, S& s) {
         s.registerCard[0] = t->able_;
         s.registerTo[0] = July(4);
       },
       [](T* t) { return Ids{t->s0_, t->s0tb_, t->s1_, t->s2a_}; }},
      {"open tab of the side", kSalesRegisterList,
       [](T*, S& s) {
         s.registerTab[0] = 3;
         // Able has two sales of status 2, dated 4 and 20 July; this date removes the first.
         s.registerFrom[0] = July(10);
       },
       [](T* t) { return Ids{t->s2b_}; }},
      {"tab 4 ignores the dates", kSalesRegisterList,
       [](T*, S& s) {
         s.registerTab[0] = 4;
         s.registerFrom[0] = July(1);
         s.registerTo[0] = July(2);
       },
       [](T* t) { return Ids{t->s3_}; }},
      {"purchase tab of a card", kPurchasesRegisterList,
       [](T* t, S& s) {
         s.registerTab[1] = 2;
         s.registerCard[1] = t->vendor_;
       },
       [](T* t) { return Ids{t->p1_, t->p1b_}; }},
      {"a tab beyond the last", kPurchasesRegisterList, [](T*, S& s) { s.registerTab[1] = 7; },
       [](T*) { return Ids{}; }},
  });
}

// Entry 1 has lines on 10 July and entry 2 on 12, 13, 15 and 25 July. The limits in the rows are
// set close to these dates, so a range that is off by a day at either end would show.
TEST_F(DocumentListTable, BankingListsWalkTheBankAccountsLines) {
  Run({
      {"deposit: flagged lines of an entry", kDepositList,
       [](T* t, S& s) {
         s.depositMode = -1;
         s.depositLine = t->e1b_;
       },
       [](T* t) { return Ids{t->e1a_, t->e1c_}; }},
      {"deposit: flagged lines, one kind restricted", kDepositList,
       [](T* t, S& s) {
         s.depositMode = -1;
         s.depositLine = t->e1b_;
         SetKindRestricted(31, true);
       },
       [](T* t) { return Ids{t->e1a_}; }},
      {"deposit candidates up to a date, by date", kDepositList,
       [](T*, S& s) {
         s.depositAccount = kBank;
         s.depositDate = July(15);
       },
       [](T* t) { return Ids{t->e1a_, t->e1c_, t->e2c_, t->e2d_, t->e2a_}; }},
      {"deposit candidates of no payment method", kDepositList,
       [](T*, S& s) {
         s.depositAccount = kBank;
         s.depositDate = July(31);
         // Turned on with nothing selected, this keeps the lines whose method is 0, so e1c_ with
         // method 5 drops out. The next row selects 5 and gets e1c_ alone.
         s.depositSelectionOn = true;
       },
       [](T* t) { return Ids{t->e1a_, t->e2c_, t->e2d_, t->e2a_, t->e2b_}; }},
      {"deposit candidates of a chosen method", kDepositList,
       [](T*, S& s) {
         s.depositAccount = kBank;
         s.depositDate = July(31);
         s.depositSelectionOn = true;
         s.depositSelection = {5};
       },
       [](T* t) { return Ids{t->e1c_}; }},
      {"deposit candidates of split group 1", kDepositList,
       [](T*, S& s) {
         s.depositAccount = kBank;
         s.depositDate = July(31);
         // Group 1 takes split values above 2. e2a_ has 3; the other bank lines have 0.
         s.depositGroup = 1;
       },
       [](T* t) { return Ids{t->e2a_}; }},
      {"deposit in another mode", kDepositList,
       [](T*, S& s) {
         s.depositMode = 2;
         s.depositAccount = kBank;
         s.depositDate = July(31);
       },
       [](T*) { return Ids{}; }},
      {"bank register within the dates", kBankRegisterList,
       [](T*, S& s) {
         s.bankAccount = kBank;
         s.bankStart = July(11);
         s.bankEnd = July(24);
       },
       [](T* t) { return Ids{t->e2c_, t->e2d_, t->e2a_}; }},
      {"bank register before any line", kBankRegisterList,
       [](T*, S& s) {
         s.bankAccount = kBank;
         s.bankStart = July(1);
         s.bankEnd = July(2);
       },
       [](T*) { return Ids{}; }},
      {"bank register without an end", kBankRegisterList,
       [](T*, S& s) {
         s.bankAccount = kBank;
         // With no end date the bank register stays empty, unlike the sales register, where a
         // missing end leaves the range open.
         s.bankStart = July(1);
       },
       [](T*) { return Ids{}; }},
      {"electronic payments of every kind", kElectronicPaymentsList,
       [](T*, S& s) {
         s.electronicAccount = kBank;
         s.electronicDate = July(31);
       },
       [](T* t) { return Ids{t->e2b_}; }},
      {"electronic payments with payroll", kElectronicPaymentsList,
       [](T*, S& s) {
         s.electronicAccount = kBank;
         s.electronicDate = July(31);
         PayrollAvailable = true;
       },
       [](T* t) { return Ids{t->e2a_, t->e2b_}; }},
      {"electronic payments of paychecks only", kElectronicPaymentsList,
       [](T*, S& s) {
         s.electronicAccount = kBank;
         s.electronicDate = July(31);
         // Asking for kind 3 lists the paycheck line e2a_ even though PayrollAvailable is false in
         // this row; among all kinds it needs that flag.
         s.electronicKind = 3;
       },
       [](T* t) { return Ids{t->e2a_}; }},
      {"electronic payments of an unknown kind", kElectronicPaymentsList,
       [](T*, S& s) {
         s.electronicAccount = kBank;
         s.electronicDate = July(31);
         s.electronicKind = 9;
       },
       [](T*) { return Ids{}; }},
      {"electronic payments: the lines of an entry", kElectronicPaymentsList,
       [](T* t, S& s) {
         s.electronicMode = true;
         s.electronicLine = t->e1a_;
       },
       [](T* t) { return Ids{t->e1a_, t->e1c_}; }},
  });
}

TEST_F(DocumentListTable, OpenLinesAndAllocations) {
  // The matching rows set no date of their own and expect lines up to 25 July, so today is moved
  // past the last line. Run leaves this value alone and TearDown restores it.
  TodayDayNumber = July(31);
  Run({
      {"reconcile: open lines up to the statement date", kReconcileList,
       [](T*, S& s) {
         s.reconcileAccount = kBank;
         s.statementDate = July(15);
       },
       [](T* t) { return Ids{t->e1a_, t->e1c_, t->e2c_, t->e2d_, t->e2a_}; }},
      {"reconcile without a statement date", kReconcileList, [](T*, S& s) { s.reconcileAccount = kBank; },
       [](T*) { return Ids{}; }},
      {"matching: status 1 and other currencies left out", kBankMatchingList,
       [](T*, S& s) { s.matchingAccount = kBank; },
       [](T* t) { return Ids{t->e1a_, t->e2c_, t->e2d_, t->e2a_}; }},
      {"matching in the line's currency", kBankMatchingList,
       [](T*, S& s) {
         s.matchingAccount = kBank;
         s.matchingCurrency = 77;
       },
       [](T* t) { return Ids{t->e1a_, t->e2c_, t->e2d_, t->e2a_, t->e2b_}; }},
      {"job allocations of sales", kJobSalesList, [](T* t, S& s) { s.allocationJob = t->job_; },
       [](T* t) { return Ids{t->a1_, t->a5_, t->a3_}; }},
      {"job allocations, a kind restricted", kJobSalesList,
       [](T* t, S& s) {
         s.allocationJob = t->job_;
         // The restriction applies to the kind of the allocation's journal line. a1_ and a5_ are
         // on lines of kind 22 and go; a3_ is on a line of kind 113 and stays.
         SetKindRestricted(22, true);
       },
       [](T* t) { return Ids{t->a3_}; }},
      {"job allocations of purchases", kJobPurchasesList, [](T* t, S& s) { s.allocationJob = t->job_; },
       [](T* t) { return Ids{t->a4_}; }},
      {"a card's job allocations leave out marked lines", kPriceChangeSalesList,
       [](T* t, S& s) { s.priceChangeCard = t->able_; }, [](T* t) { return Ids{t->a1_, t->a3_}; }},
  });
}

TEST_F(DocumentListTable, BatchLiabilityLogAndTemplateLists) {
  Run({
      {"contact log newest first", kContactLogList, [](T* t, S& s) { s.contactLogCard = t->able_; },
       [](T* t) { return Ids{t->log2_, t->log1_}; }},
      {"contact log without a card", kContactLogList, [](T*, S&) {}, [](T*) { return Ids{}; }},
      {"recurring sales of the register", kSalesRegisterList, [](T*, S& s) { s.registerTab[0] = 6; },
       [](T* t) { return Ids{t->template_}; }},
      {"forms batch in block order", kFormsBatchList,
       [](T* t, S& s) { s.formsBatchIds = {t->s2a_, t->p1_, t->s1_}; },
       [](T* t) { return Ids{t->s2a_, t->p1_, t->s1_}; }},
      {"a second build without a new block", kFormsBatchList, [](T*, S&) {}, [](T*) { return Ids{}; }},
      {"liability lines of the paying employees", kLiabilityPaymentsList,
       [](T*, S& s) {
         // Entry 3 on 14 July is within these dates and entry 4 on 30 July is after them, so of
         // the two lines with flags 0x1100 one is left.
         s.payablesFrom = July(1);
         s.payablesTo = July(20);
       },
       [](T* t) { return Ids{t->liability_}; }},
      {"liability lines with the dates crossed", kLiabilityPaymentsList,
       [](T*, S& s) {
         s.payablesFrom = July(20);
         s.payablesTo = July(1);
       },
       [](T*) { return Ids{}; }},
      {"payables: the flagged lines of an entry", kLiabilityPaymentsList,
       [](T* t, S& s) {
         s.payablesSetting = true;
         s.payablesLine = t->e1b_;
       },
       [](T* t) { return Ids{t->e1a_, t->e1c_}; }},
  });
}

// Building the forms batch list also fills a second list with the documents to send. Of the ids
// given, s2a_ has status 2 and s1_ status 1: option 805 at 0 sends the first, at 1 the second, at
// 2 both in batch order. p1_ also has status 1 but is in no expected list.
TEST_F(DocumentListTable, FormsBatchSendsTheStatusesAsked) {
  struct Row {
    bool flag;
    std::int32_t send, statuses;
    std::function<Ids(T*)> expected;
  };
  const Row rows[] = {
      {true, 1, 0, [](T* t) { return Ids{t->s2a_}; }},
      {true, 1, 1, [](T* t) { return Ids{t->s1_}; }},
      {true, 1, 2, [](T* t) { return Ids{t->s2a_, t->s1_}; }},
      {true, 0, 2, [](T*) { return Ids{}; }},
      {false, 1, 2, [](T*) { return Ids{}; }},
  };
  for (const Row& r : rows) {
    SetUserDisplayOption(802, r.send, true);
    SetUserDisplayOption(805, r.statuses, true);
    DocumentListSettingsNow() = DocumentListSettings{};
    DocumentListSettingsNow().formsBatchIds = {s0_, s2a_, p1_, s0tb_, s1_};
    DocumentListSettingsNow().formsBatchFlag = r.flag;
    FreeRecordList(kFormsBatchList);
    // The returned ids are not needed; the call is made because this build is what fills the list
    // read next.
    Built(kFormsBatchList);
    const std::int32_t* block = RecordListBlock(kFormsBatchToSendList);
    const Ids sent = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(kFormsBatchToSendList));
    EXPECT_EQ(sent, r.expected(this)) << "send " << r.send << " statuses " << r.statuses << " flag " << r.flag;
  }
  // TearDown does not touch these two user options, so the test puts them back itself.
  SetUserDisplayOption(802, 0, true);
  SetUserDisplayOption(805, 0, true);
}

// Runs one walker inside a build of list 1.
std::function<void(std::int16_t)> walker;

TEST_F(DocumentListTable, CardWalkersFollowKindOrderAndMarks) {
  // The installed case captures nothing and calls whatever walker holds at build time, so one
  // installation serves all the rows. The variable must be set before each build.
  SetRecordListCase(1, [](std::int16_t n) { walker(n); });
  struct Row {
    const char* name;
    std::function<void(std::int16_t)> walk;
    std::function<Ids(T*)> expected;
  };
  const Row rows[] = {
      {"every card by name", [](std::int16_t n) { CardKeyFind(n, 0, 0, false); },
       [](T* t) { return Ids{t->able_, t->baker_, t->carter_, t->eve_, t->vendor_}; }},
      {"employees by name", [](std::int16_t n) { CardKeyFind(n, card::kEmployee, 0, false); },
       [](T* t) { return Ids{t->eve_}; }},
      {"active customers", [](std::int16_t n) { CardKeyFind(n, card::kCustomer, 0, true); },
       [](T* t) { return Ids{t->able_, t->carter_}; }},
      {"all but employees", [](std::int16_t n) { AppendCardsExceptKind17(n, 0, false); },
       [](T* t) { return Ids{t->able_, t->baker_, t->carter_, t->vendor_}; }},
      {"vendors of any sub-kind", [](std::int16_t n) { AppendCardsOfKindFiltered(n, card::kVendor, false, true, -1, 0); },
       [](T* t) { return Ids{t->vendor_}; }},
  };
  for (const Row& r : rows) {
    walker = r.walk;
    FreeRecordList(1);
    EXPECT_EQ(Built(1), r.expected(this)) << r.name;
  }
  walker = nullptr;
}

// Group 1 holds values above 2 and group 2 the value 2, so 3 is in the first and not the second. A
// group number of 3 holds nothing, not even 9.
TEST(ValueInSplitGroup, GroupsSplitAtTwo) {
  struct Row {
    std::int16_t value, group;
    bool in;
  };
  for (const Row r : {Row{3, 1, true}, Row{2, 1, false}, Row{2, 2, true}, Row{3, 2, false}, Row{9, 3, false}}) {
    EXPECT_EQ(ValueInSplitGroup(r.value, r.group), r.in) << r.value << " in " << r.group;
  }
}

}  // namespace
