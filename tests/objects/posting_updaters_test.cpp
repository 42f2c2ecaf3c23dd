// The history updaters of posting on a company file: job-and-account
// amounts of allocations, an item's inventory history and location stock,
// a card's paid-document counters, reported vendor payments and contact-log
// entries. Each is posted, read back, reversed and read back again. Also
// the tax audit entries of a changed and of a new transaction, and how the
// snapshot of an item transaction counts and binds its lines.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/company_links.h"
#include "core/number_format.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/item_history.h"
#include "inventory/item_locations.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/posted_snapshot.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/shared_operations.h"
#include "objects/tax_code_records.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/transaction_tax_summary.h"
#include "objects/audit_log.h"
#include "windows/event_queues.h"

namespace {

// Runs real posting against records built in a test company and compares the stored fields before
// and after a reversal. The fixture makes the accounts; a test makes its cards, items or documents
// inside an open update, then hands lines to Post, which returns the id of the transaction's first
// line. That id is the handle for the rest: Unpost reverses by it, TransactionLineIds lists the
// lines from it, and PostedTransaction loads it. Post and Unpost open and close an update of their
// own, so tests close theirs first. Some tests also switch preferences, hooks and globals that
// posting consults.
constexpr std::int16_t kKindJob = 20;
constexpr std::int16_t kKindItemRecord = 8;
constexpr std::int16_t kKindSale = 22;
constexpr std::int16_t kSourceAdjustment = 35;
// Preference that switches on contact-log entries for transactions posted with journal class 3.
// With it alone set, class 4 postings that name a card log nothing by themselves.
constexpr std::int16_t kPrefContactsOfClass3 = 729;
constexpr std::int16_t kSetupPayrollInUse = 792;

// One line to post: account, signed amount (credits negative), and what
// else it names.
struct Line {
  // Zero is accepted as an amount too and lands on the debit side, because the sign test in Post
  // is "at least 0".
  std::int32_t account;
  double amount;
  // Runs after the account and the debit or credit are in place, so it may add to them or
  // overwrite them. Left null, the line carries nothing but account and amount.
  std::function<void(TransactionLine&)> more = nullptr;
};

// Shared ground of the tests: three accounts, and helpers that make, post, reverse and read.
// Record ids are kept rather than record pointers, since a pointer is good only between use and
// release.
class PostingUpdaters : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    bank_ = Account(0);
    income_ = Account(3);
    earnings_ = Account(2);
    // Links slot 0 to the earnings account. The tests that expect income amounts to show up in
    // earnings_ as well rest on this link.
    SetCompanyLinkedAccount(0, earnings_);
    EndUpdate();
  }

  // Makes a record, lets fill write its fields, marks it changed and gives back its id. Callers
  // hold an update open around it; several records can then be made in one update.
  template <typename Fill>
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    // Asks for the full layout size, so that fill can write fields by offset in a record that has
    // only just been made. Each use is paired with the release below.
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    MarkRecordChanged(type * 525, id);
    ReleaseRecord(type, id);
    return id;
  }

  // Makes a posting account of the given classification with its detail field set to 1. Number,
  // level and parent are not set here; tests that need a tree of accounts write those themselves.
  std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [classification](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kDetail, 1);
    });
  }

  // Posts the lines as one transaction in an update of its own.
  std::int32_t Post(DayNumber date, const std::vector<Line>& wanted, std::int32_t journalClass = 0,
                    std::int32_t kind = 19, TransactionCurrency currency = {}) {
    // Header and lines are plain blocks owned by this function until FreeTransaction. What a
    // line's callback hangs on it, such as allocations or extra texts, is passed over with the
    // line.
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->journalClass = journalClass;
    // Both kind fields get the same value, so a test picks the source of a transaction with one
    // argument.
    header->sourceKind = kind;
    header->secondKind = kind;
    TransactionLine* lines = nullptr;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // The insert gets the address of the array pointer and may move the array. The reference to
      // the line is therefore taken after the insert and used only until the next one.
      Lines_Insert(&lines, static_cast<std::int32_t>(i));
      TransactionLine& line = lines[i];
      line.account = wanted[i].account;
      (wanted[i].amount >= 0 ? line.debit : line.credit) = wanted[i].amount >= 0 ? wanted[i].amount : -wanted[i].amount;
      if (wanted[i].more) wanted[i].more(line);
    }
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so does
    // not compile in a function that returns an id.
    EXPECT_TRUE(BeginUpdate());
    // Takes the address of the lines, so posting can change them. The id it returns belongs to the
    // stored transaction and stays usable after the blocks are freed.
    std::int32_t first = PostTransactionLines(header, &lines, currency);
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  // Reverses the transaction that starts at this line id. The fatal assertion leaves only this
  // helper, not the calling test, so the test goes on to its own expectations.
  static void Unpost(std::int32_t first) {
    ASSERT_TRUE(BeginUpdate());
    UnpostTransaction(true, false, first);
    EndUpdate();
  }

  // Copies one field out and releases the record before returning, so nothing stays in use between
  // steps. A result of zero can mean a stored zero, a record that is gone, or one too short to
  // hold the field; tests that must tell these apart also check ids or record counts.
  template <typename T>
  static T Read(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    if (r == nullptr) return T{};
    // The field must fit whole: a double at offset 100 needs a record of at least 108 bytes. A
    // shorter one reads as zero instead of running past its end.
    T value = GetRecordSize(r) >= offset + static_cast<int>(sizeof(T)) ? GetField<T>(r, offset) : T{};
    ReleaseRecord(type, id);
    return value;
  }

  // Builds a block with room for exactly one allocation and gives it to the caller, who hangs it
  // on a line. The credit is positive, like the credit side of a line, and shows up negative in
  // the job's amounts.
  static AllocationEntry* Allocation(std::int32_t target, double credit) {
    AllocationEntry* block = nullptr;
    NewZeroedBlock(&block, sizeof(AllocationEntry));
    block->target = target;
    block->credit = credit;
    return block;
  }

  std::int32_t bank_ = 0;
  std::int32_t income_ = 0;
  std::int32_t earnings_ = 0;
};

// The double of a job-and-account record for a period of the current
// fiscal year, and its total.
double JobAccountAmount(std::int32_t job, std::int32_t account, std::int32_t period) {
  // With false the lookup makes no record, so asking for an amount leaves the record count alone,
  // which a later check relies on.
  std::int32_t id = JobAccount_Find(job, account, false);
  if (id == 0) return 0;
  const std::uint8_t* r = UseRecord(kRecordTypeJobAccount, id);
  // Periods count from 1 here. Period 3, where a March date lands in these tests, is slot 13 + 3 =
  // 16, which is 128 bytes past kEarlierYears.
  double value = GetField<double>(r, job_account::kEarlierYears + 8 * (13 + period));
  EXPECT_EQ(GetField<double>(r, job_account::kTotal), value);
  ReleaseRecord(kRecordTypeJobAccount, id);
  return value;
}

// The profit-and-loss root is the first account at or after (classification
// 3, number 0, level 0): in a chart numbered from 10 at level 1 it is the
// income header, and what is posted below it reaches the current-earnings
// account too.
TEST_F(PostingUpdaters, AmountsBelowAnIncomeHeaderNumberedAfterZeroReachCurrentEarnings) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* header = UseRecord(kRecordTypeAccount, income_);
  PutField<std::int32_t>(header, account::kNumber, 10);
  PutField<std::int16_t>(header, account::kLevel, 1);
  MarkRecordChanged(kRecordTypeAccount * 525, income_);
  ReleaseRecord(kRecordTypeAccount, income_);
  // The posted account sits one level below the renumbered header and names it as parent, so its
  // amount has a header to climb to.
  std::int32_t sales = Make(kRecordTypeAccount, kKindAccount, account::kSize, [this](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kClassification, 3);
    PutField<std::int32_t>(r, account::kNumber, 20);
    PutField<std::int16_t>(r, account::kLevel, 2);
    PutField<std::int32_t>(r, account::kParent, income_);
    PutField<std::int16_t>(r, account::kDetail, 1);
  });
  EndUpdate();
  // The chart was changed by writing to the records directly, so cached settings are dropped
  // before posting uses them.
  ClearCompanySettingsCache();
  Post(DayNumberOf(2025, 3, 1), {{bank_, 100.0}, {sales, -100.0}});
  double posted = Read<double>(kRecordTypeAccount, sales, account::kBalance);
  // Checked first because the comparison after it would also hold if neither account had received
  // anything.
  EXPECT_NE(posted, 0.0);
  EXPECT_EQ(Read<double>(kRecordTypeAccount, earnings_, account::kBalance), posted);
}

TEST_F(PostingUpdaters, PostingMarksThatTheSessionMadeEntries) {
  // Cleared beforehand so that a flag left by earlier work cannot pass for the one this posting
  // sets, and cleared again at the end to leave nothing behind.
  ClearEntriesRecordedFlag();
  ASSERT_NE(Post(DayNumberOf(2025, 3, 10), {{bank_, 10.0}, {income_, -10.0}}), 0);
  EXPECT_TRUE(GetEntriesRecordedFlag());
  ClearEntriesRecordedFlag();
}

TEST_F(PostingUpdaters, AllocationsPostToJobAccountRecordsThatGoWhenReversed) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t job = Make(kRecordTypeJob, kKindJob, job::kSize, [](std::uint8_t*) {});
  std::int32_t category = Make(kRecordTypeJob, kKindCategory, job::kSize, [](std::uint8_t*) {});
  EndUpdate();
  // The same credit line is allocated in full twice, 100 to a job and 100 to a category. The two
  // are kept in separate records, so neither reduces the other.
  std::int32_t first = Post(DayNumberOf(2025, 3, 10), {{bank_, 100.0}, {income_, -100.0, [&](TransactionLine& l) {
                                                           l.jobAllocations = Allocation(job, 100.0);
                                                           l.categoryAllocations = Allocation(category, 100.0);
                                                         }}});
  EXPECT_EQ(JobAccountAmount(job, income_, 3), -100.0);
  EXPECT_EQ(JobAccountAmount(category, income_, 3), -100.0);
  EXPECT_EQ(JobAccountAmount(category, earnings_, 3), -100.0) << "a category on income also posts to earnings";
  // The counterpart of the category check: a job allocation on income leaves no record of the job
  // against earnings.
  EXPECT_EQ(JobAccount_Find(job, earnings_, false), 0);
  const std::int32_t categoryRecord = JobAccount_Find(category, income_, false);
  const std::uint8_t* r = UseRecord(kRecordTypeJobAccount, categoryRecord);
  EXPECT_EQ(RecordImageKind(r), kKindCategoryAccount);
  ReleaseRecord(kRecordTypeJobAccount, categoryRecord);
  // Slot 16 is again 13 + period 3, this time in the first amount block on the job record itself.
  // Posting thus keeps the amount in two places, and both must come back to zero.
  EXPECT_EQ(Read<double>(kRecordTypeJob, job, job::kBlockBase[0] + 8 * 16), -100.0) << "the job's income block";

  Unpost(first);
  // A count of zero covers the category's extra record against earnings as well as the two against
  // income.
  EXPECT_EQ(GetRecordCount(kRecordTypeJobAccount), 0) << "emptied records are removed";
  EXPECT_EQ(Read<double>(kRecordTypeJob, job, job::kBlockBase[0] + 8 * 16), 0.0);
}

TEST_F(PostingUpdaters, ItemMovementsKeepHistoryByYearAndStockByLocation) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize,
                           [](std::uint8_t* r) { PutField<std::int16_t>(r, item::kInventoried, 1); });
  EndUpdate();
  constexpr std::int32_t kLocation = 7;
  // The bank line carries the item, so its debit is the value and its quantity the units that go
  // into stock. The second line only balances the amount.
  auto movement = [&](DayNumber date, double amount, double quantity) {
    return Post(date, {{bank_, amount, [&](TransactionLine& l) {
                          l.item = item;
                          l.quantity = quantity;
                          l.location = kLocation;
                        }},
                       {income_, -amount}},
                0, kSourceAdjustment);
  };
  // Finds the record or makes it, so it needs an open update, even when only reading. It would
  // also disturb a record count, which is why the count below is checked before its first call.
  auto history = [&](std::int16_t year, int offset) {
    std::int32_t id = Type6Record_FindOrCreate(kHistoryInventory, item, year);
    return Read<double>(kRecordTypeHistory, id, offset);
  };
  // The older movement goes first, so the history has a gap of a year when the 2025 movement
  // arrives.
  std::int32_t early = movement(DayNumberOf(2023, 5, 4), 30.0, 3.0);
  std::int32_t current = movement(DayNumberOf(2025, 3, 10), 100.0, 4.0);
  EXPECT_EQ(Read<double>(kRecordTypeItem, item, item::kOnHand), 7.0);
  EXPECT_EQ(GetRecordCount(kRecordTypeHistory), 3) << "2024 is made between 2023 and 2025";
  ASSERT_TRUE(BeginUpdate());
  // Months count from 0 in these arrays: May is slot 4, and March further down is slot 2.
  EXPECT_EQ(history(2023, item_history::kUnits + 8 * 4), 3.0);
  EXPECT_EQ(history(2024, item_history::kOpeningQuantity), 3.0);
  // 2025 opens with what 2023 left, 3 units worth 30.00, carried through 2024, which has no
  // movements of its own.
  EXPECT_EQ(history(2025, item_history::kOpeningValue), 30.0);
  EXPECT_EQ(history(2025, item_history::kUnits + 8 * 2), 4.0);
  EXPECT_EQ(history(2025, item_history::kAmounts + 8 * 2), 100.0);
  EndUpdate();
  std::int32_t stock = FindItemLocationRecord(item, kLocation);
  EXPECT_EQ(Read<double>(kRecordTypeItemLocation, stock, item_location::kOnHand), 7.0);

  // Takes out the older movement while the newer one stays, so the change has to travel forward
  // through the opening figures of the later years.
  Unpost(early);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(history(2023, item_history::kUnits + 8 * 4), 0.0);
  EXPECT_EQ(history(2025, item_history::kOpeningQuantity), 0.0) << "later years open with the change";
  EXPECT_EQ(history(2025, item_history::kOpeningValue), 0.0);
  EndUpdate();
  // 7 units less the 3 taken out. The location record survives because 4 units remain, so the id
  // found earlier can still be used.
  EXPECT_EQ(Read<double>(kRecordTypeItemLocation, stock, item_location::kOnHand), 4.0);
  Unpost(current);
  EXPECT_EQ(GetRecordCount(kRecordTypeItemLocation), 0) << "an emptied location record is removed";
  EXPECT_EQ(Read<double>(kRecordTypeItem, item, item::kOnHand), 0.0);
}

TEST_F(PostingUpdaters, CardsCountPaidDocumentsReportVendorPaymentsAndLogContacts) {
  SetFlag(kPrefContactsOfClass3, 1);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kSetupPayrollInUse, 1);
  std::int32_t customer = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t*) {});
  std::int32_t vendor = Make(kRecordTypeCard, kKindVendorCard, card::kSize,
                             [](std::uint8_t* r) { PutField<std::int16_t>(r, card::kReporting, 1); });
  // An open sale of 100.00 in status 2. Its date is the start of the count of days to payment.
  std::int32_t sale = Make(kRecordTypeDocument, kKindSale, 176, [customer](std::uint8_t* r) {
    PutField<std::int32_t>(r, document::kCard, customer);
    PutField<DayNumber>(r, document::kDate, DayNumberOf(2025, 3, 1));
    PutField<std::int16_t>(r, document::kStatus, 2);
    PutField<double>(r, document::kAmountDue, 100.0);
  });
  EndUpdate();
  // The old value of this global is kept and put back at the end, so other tests see it unchanged.
  const bool payroll = PayrollAvailable;
  PayrollAvailable = true;

  // A customer payment that settles the sale twelve days after it.
  std::int32_t payment = Post(DayNumberOf(2025, 3, 13), {{bank_, 100.0}, {income_, -100.0, [&](TransactionLine& l) {
                                                             l.card = customer;
                                                             l.document = sale;
                                                             l.documentBalanceIndex = 1;
                                                           }}},
                              4);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, sale, document::kStatus), 4);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeCard, customer, card::kPaidCount), 1);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeCard, customer, card::kPaidDays), 12);
  // A vendor payment of the payroll year, reported on the vendor's card,
  // with its contact-log entry.
  std::int32_t paid = Post(DayNumberOf(GetCurrentPayrollYear(), 2, 3), {{bank_, -40.0}, {income_, 40.0, [&](TransactionLine& l) {
                                                                 l.card = vendor;
                                                                 l.cardBalanceKind = 1;
                                                               }}},
                           3);
  EXPECT_EQ(Read<double>(kRecordTypeCard, vendor, card::kReportedTotal), 40.0);
  // The offset of 8 is the second double of the card's balances, the one that cardBalanceKind 1
  // selects.
  EXPECT_EQ(Read<double>(kRecordTypeCard, vendor, card::kBalanceBase + 8), 40.0);
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 1) << "only class 3 entries are switched on";
  const std::int32_t entry = FirstRecordId(kRecordTypeContactLog, 1);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeContactLog, entry, contact_log::kCard), vendor);
  EXPECT_EQ(Read<DayNumber>(kRecordTypeContactLog, entry, contact_log::kDate), DayNumberOf(GetCurrentPayrollYear(), 2, 3));
  // The entries a recording window adds after posting.
  const std::int32_t vendorLine = TransactionLineIds(paid)[1];
  // With both flags false a line without texts adds nothing, so this call needs no update around
  // it. The next one writes a record and has one.
  JournalLine_AddContactLogEntry(vendorLine, false, false);
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 1) << "a line without texts logs only with its amount";
  ASSERT_TRUE(BeginUpdate());
  JournalLine_AddContactLogEntry(vendorLine, false, true);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 2);
  // Posted with class 4, so posting logs nothing although the line names a card. The entry counted
  // afterwards comes from the direct call alone.
  std::int32_t noted = Post(DayNumberOf(2025, 2, 4), {{bank_, 7.0}, {income_, -7.0, [&](TransactionLine& l) {
                                                         l.card = vendor;
                                                         l.textFlag = 2;
                                                       }}},
                            4);
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 2) << "class 4 entries are switched off";
  ASSERT_TRUE(BeginUpdate());
  JournalLine_AddContactLogEntry(TransactionLineIds(noted)[1], true, false);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 3) << "a line with transaction texts logs them";
  Unpost(noted);

  // The payment is reversed first, then the vendor payment. The sale returns to status 2, and the
  // count and days go back to 0 rather than merely stopping.
  Unpost(payment);
  Unpost(paid);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeDocument, sale, document::kStatus), 2);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeCard, customer, card::kPaidCount), 0);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeCard, customer, card::kPaidDays), 0);
  EXPECT_EQ(Read<double>(kRecordTypeCard, vendor, card::kReportedTotal), 0.0);
  PayrollAvailable = payroll;
}

// The amount of an employee's payroll history record in a month (0-based).
double HistoryMonth(std::int32_t employee, std::int32_t category, std::int16_t selector, int month) {
  std::int32_t id = FindPayrollHistoryRecord(employee, category, selector);
  if (id == 0) return 0;
  const std::uint8_t* r = UseRecord(kRecordTypePayrollHistory, id);
  double value = GetField<double>(r, payroll_history::kMonthly + 8 * month);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return value;
}

TEST_F(PostingUpdaters, PaycheckLinesPostPayrollHistoryOfTheirMonth) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t*) {});
  auto category = [&](std::int16_t type) {
    return Make(kRecordTypePayrollCategory, type, payroll_category::kSize, [](std::uint8_t*) {});
  };
  std::int32_t wage = category(payroll_category::kWages);
  std::int32_t tax = category(payroll_category::kTaxes);
  std::int32_t accrual = category(payroll_category::kAccruals);
  // The wage feeds the accrual, which the employee has.
  auto idList = [&](std::int16_t kind, std::int16_t ownerType, std::int32_t owner) {
    Make(kRecordTypePayrollIdList, kind, payroll_id_list::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_id_list::kOwner, owner);
      PutField<std::int16_t>(r, payroll_id_list::kOwnerType, ownerType);
      PutField<std::int32_t>(r, payroll_id_list::kIds, accrual);
    });
  };
  // Both links are made: the first says which accrual the wage feeds, the second that this
  // employee has it.
  idList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage);
  idList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee);
  SetCurrentPayrollYear(2025);
  EndUpdate();
  const std::int16_t year = 2025;
  // Gives back a callback that captures by value, since its arguments are gone by the time Post
  // runs it.
  auto payLine = [&](std::int32_t c, double hours, bool flagI) {
    return [=](TransactionLine& l) {
      l.card = employee;
      l.payrollCategory = c;
      l.quantity = hours;
      l.flagI = flagI ? 1 : 0;
    };
  };
  // The wage line carries 800.00 and 40 hours, and one posting splits into several history
  // records: the amount, the hours, and the accrual reduced by the same hours.
  std::int32_t paid = Post(DayNumberOf(year, 3, 14), {{income_, 800.0, payLine(wage, 40.0, false)},
                                                      {income_, 50.0, payLine(tax, 0, false)},
                                                      {bank_, -850.0}});
  EXPECT_EQ(HistoryMonth(employee, wage, 0, 2), 800.0);
  EXPECT_EQ(HistoryMonth(employee, wage, 1, 2), 40.0) << "the hours";
  EXPECT_EQ(HistoryMonth(employee, accrual, 1, 2), -40.0) << "the wage's hours come off the accrual";
  EXPECT_EQ(HistoryMonth(employee, tax, 0, 2), 50.0);
  EXPECT_NE(FindPayrollHistoryRecord(employee, tax, 2), 0) << "a tax keeps its companion record";
  std::int32_t withheld = Post(DayNumberOf(year, 3, 20), {{income_, 12.0, payLine(tax, 0, true)}, {bank_, -12.0}});
  // 50.00 from the first paycheck less the 12.00 of this one.
  EXPECT_EQ(HistoryMonth(employee, tax, 0, 2), 38.0) << "a flag I line of a tax posts the negated amount";
  std::int32_t lastYear = Post(DayNumberOf(year - 1, 3, 14), {{income_, 5.0, payLine(wage, 0, false)}, {bank_, -5.0}});
  // Still 800.00, not 805.00: the 2024 line leaves the current year's month alone.
  EXPECT_EQ(HistoryMonth(employee, wage, 0, 2), 800.0) << "only the current payroll year";

  // Reversed in another order than posted. The records go only when every amount in them has been
  // taken out again.
  Unpost(withheld);
  Unpost(paid);
  Unpost(lastYear);
  EXPECT_EQ(GetRecordCount(kRecordTypePayrollHistory), 0) << "emptied records and companions are removed";
}

TEST_F(PostingUpdaters, AReversedPayRunHandsTheEmployeesLatestPayLineBackToThePayRunBefore) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t*) {});
  EndUpdate();
  // The employee is on the first line, so the line id stored on the card equals the id that Post
  // returns. The checks below compare the two directly.
  auto payRun = [&](std::int32_t day, std::int32_t journalClass) {
    return Post(DayNumberOf(2025, 4, day), {{bank_, -100.0, [&](TransactionLine& l) { l.card = employee; }},
                                            {income_, 100.0}},
                journalClass, kSourcePayRun);
  };
  // Reads the two fields as a pair, so each check also shows that the other one did not move.
  // Journal class 3 pay runs go to the first, class 0 to the second.
  auto payLines = [&] {
    return std::pair{Read<std::int32_t>(kRecordTypeCard, employee, card::kLatestPayLine),
                     Read<std::int32_t>(kRecordTypeCard, employee, card::kOtherPayLine)};
  };
  const std::int32_t first = payRun(1, 3);
  const std::int32_t third = payRun(30, 3);
  // Posted last but dated the 15th, before the run of the 30th. This separates the latest by date
  // from the latest by posting.
  const std::int32_t second = payRun(15, 3);
  EXPECT_EQ(payLines(), std::pair(third, 0)) << "an earlier pay run leaves the latest as it is";
  const std::int32_t other = payRun(20, 0);
  EXPECT_EQ(payLines(), std::pair(third, other));

  // Removes the latest run, so a replacement must be searched for. The runs of the 1st and the
  // 15th are left in class 3, and the 15th wins.
  Unpost(third);
  EXPECT_EQ(payLines(), std::pair(second, other)) << "the pay run before it, by date";
  Unpost(first);
  EXPECT_EQ(payLines(), std::pair(second, other)) << "not the latest: nothing changes";
  Unpost(other);
  EXPECT_EQ(payLines(), std::pair(second, 0));
  // No class 3 run is left to fall back on, so the field returns to 0.
  Unpost(second);
  EXPECT_EQ(payLines(), std::pair(0, 0));
}

TEST_F(PostingUpdaters, AJournalLineOpensTheWindowThatRecordedIt) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t sale = Make(kRecordTypeDocument, kKindSale, 176, [](std::uint8_t*) {});
  EndUpdate();
  std::int32_t spend = Post(DayNumberOf(2025, 4, 2), {{bank_, -5.0}, {income_, 5.0}}, 3, 22);
  std::int32_t sold = Post(DayNumberOf(2025, 4, 2), {{bank_, 5.0}, {income_, -5.0, [sale](TransactionLine& l) {
                                                                          l.document = sale;
                                                                        }}},
                           0, 26);
  // Emptied so that the count of two below covers just the two calls that follow.
  ClearAppEventQueues();
  // A later line of the transaction is passed on purpose: the event must still name the
  // transaction's first line, not the line that was asked about.
  OpenTransactionFromJournalLine(TransactionLineIds(spend)[1]);
  OpenTransactionFromJournalLine(TransactionLineIds(sold)[1]);
  // A fatal check, since the lines after it index the queue and need both events to be there.
  ASSERT_EQ(CountAppEvents(13), 2);
  EXPECT_EQ(GetAppEvent(13, 0).first, 22);
  EXPECT_EQ(GetAppEvent(13, 0).second, spend) << "other windows open on line 0";
  EXPECT_EQ(GetAppEvent(13, 1).first, 26);
  EXPECT_EQ(GetAppEvent(13, 1).second, sale) << "sales open on their document";
}

// Stores a transaction's tax summary: one code with its tax.
void StoreTaxSummary(std::int32_t first, std::int32_t taxCode, double tax) {
  TaxLineEntry entry{};
  const std::int32_t one = 1;
  std::memcpy(entry.bytes + tax_entry::kCode, &taxCode, 4);
  std::memcpy(entry.bytes + 76, &one, 4);
  std::memcpy(entry.bytes + tax_entry::kTax, &tax, 8);
  TaxSummaryArray entries{entry.bytes, 1};
  RebuildAmountHistory(kRecordTypeJournal, first, &entries, nullptr);
}

// Follows the audit records in index order and fetches each one's text. The text id is read before
// the record is released, and the strings are copies that outlive the walk.
std::vector<std::string> AuditTexts() {
  std::vector<std::string> texts;
  for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
    std::int32_t textId = GetField<std::int32_t>(r, kAuditTextRecordOffset);
    ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
    texts.push_back(GetType39Text(1, textId).c_str());
  }
  return texts;
}

TEST_F(PostingUpdaters, TaxAuditEntriesOfAChangedAndOfANewTransaction) {
  SetFlag(kPrefAuditTrail, 1);
  constexpr std::int16_t kSpendMoney = 22;
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = objectstest::MakeTaxCode("GST");
  std::int32_t fre = objectstest::MakeTaxCode("FRE");
  std::uint8_t* account = UseRecordAtLeast(kRecordTypeAccount, income_, account::kSize);
  // Gives the income account GST as its own code, so a line with FRE differs from its account and
  // a line with GST does not.
  PutField<std::int32_t>(account, 556, gst);
  MarkRecordChanged(kRecordTypeAccount * 525, income_);
  ReleaseRecord(kRecordTypeAccount, income_);
  EndUpdate();
  auto spend = [&](std::int32_t code) {
    return Post(DayNumberOf(2025, 4, 2), {{bank_, -110.0}, {income_, 110.0, [code](TransactionLine& l) { l.taxCode = code; }}},
                3, kSpendMoney);
  };

  // A new transaction whose line's code is not its account's.
  PostedTransaction fresh;
  std::int32_t first = spend(fre);
  ASSERT_TRUE(BeginUpdate());
  fresh.Rebind(first);
  fresh.WriteAuditEntries();
  EndUpdate();
  // The whole list is compared: exactly one entry, and none for the bank line.
  EXPECT_EQ(AuditTexts(), std::vector<std::string>{FormatAuditText(23, "", "", "", nullptr).c_str()});

  // The tax of a recorded transaction changes from 10.00 to 12.50.
  ASSERT_TRUE(BeginUpdate());
  StoreTaxSummary(first, gst, 10.0);
  EndUpdate();
  // Loaded while the transaction still exists and after its tax was stored. The reversal below
  // takes the records away, and the snapshot is then the only holder of the old 10.00.
  const PostedTransaction loaded(first);
  PostedTransaction snapshot = loaded;  // a copy keeps the tax summary
  Unpost(first);
  std::int32_t again = spend(gst);
  ASSERT_TRUE(BeginUpdate());
  StoreTaxSummary(again, gst, 12.5);
  // Binding to the reposted transaction gives the snapshot the new state to set against the old
  // one. It has to come after the new tax summary is stored.
  snapshot.Rebind(again);
  snapshot.WriteAuditEntries();
  EndUpdate();
  std::vector<std::string> texts = AuditTexts();
  // Fatal, because the next check reads index 1. Index 0 is the entry from the first half of the
  // test, which is still there.
  ASSERT_GE(texts.size(), 2u);
  // The stored tax is positive, but a class 3 transaction shows it negated, so the expected texts
  // are built from -10.00 and -12.50.
  const std::string old = FormatValueByFormat(-10.0, 0, 0).c_str();
  const std::string now = FormatValueByFormat(-12.5, 0, 0).c_str();
  EXPECT_EQ(texts[1], FormatAuditText(19, old.c_str(), now.c_str(), "GST", nullptr).c_str()) << "class 3 negates";
}

TEST_F(PostingUpdaters, ReadingBackATransactionCountsEachLineInItsTaxSummary) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gst = objectstest::MakeTaxCode("GST", 9, 10.0);
  const std::int32_t pst = objectstest::MakeTaxCode("PST", 3, 5.0);
  // A consolidated code made of the two others. A line that uses it counts once for itself and
  // once for each component.
  const std::int32_t both = objectstest::MakeTaxCode("GP", 0);
  objectstest::AddTaxComponent(both, gst, 0);
  objectstest::AddTaxComponent(both, pst, 1);
  EndUpdate();
  auto code = [](std::int32_t c) { return [c](TransactionLine& l) { l.taxCode = c; }; };
  const std::int32_t first =
      Post(DayNumberOf(2025, 4, 2), {{bank_, -60.0}, {income_, 20.0, code(gst)}, {income_, 40.0, code(both)}}, 3, 22);
  ASSERT_TRUE(BeginUpdate());
  // Tax is stored for GST only, so the entries for the other two codes can come only from reading
  // the lines back.
  StoreTaxSummary(first, gst, 2.0);
  EndUpdate();

  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(first, &header, &lines, nullptr);
  ASSERT_NE(header->taxSummary, nullptr);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(header->taxSummary);
  const TaxSummary summary(bytes, bytes + GetHandleSize(header->taxSummary));
  // GST counts the 20.00 line and the 40.00 line, 2 in all. The other two codes are reached by the
  // 40.00 line alone.
  EXPECT_EQ(TaxSummary_UseCount(summary, gst), 2) << "its own line and the consolidated code's";
  EXPECT_EQ(TaxSummary_UseCount(summary, pst), 1);
  EXPECT_EQ(TaxSummary_UseCount(summary, both), 1);
  // One pair for each component of the consolidated code, so two.
  EXPECT_EQ(GetHandleSize(header->codeLinks), 2 * kComponentPairSize);
  // Finds the entry's index by code, then steps that many whole entries and adds the offset of the
  // tax field.
  EXPECT_EQ(GetField<double>(summary.data() + TaxSummary_FindCode(summary, gst) * kTaxLineEntrySize, tax_entry::kTax),
            2.0) << "the stored entry keeps its tax";
  FreeTransaction(&header, &lines);

  Unpost(first);
  // Builds the summary afresh from the stored records, so an empty result shows they are gone and
  // not just unlinked.
  EXPECT_TRUE(TaxSummary_Build(kRecordTypeJournal, first, nullptr).empty()) << "reversal takes the tax records out";
}

TEST_F(PostingUpdaters, AnItemTransactionCountsItsItemLinesAndBindsSplitOffsetLines) {
  SetFlag(kPrefAuditTrail, 1);
  ASSERT_TRUE(BeginUpdate());
  auto newItem = [&] { return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [](std::uint8_t*) {}); };
  const std::int32_t first = newItem(), second = newItem(), third = newItem();
  EndUpdate();
  // The item id is captured by value, because the callback runs later inside Post.
  auto itemLine = [](std::int32_t account, double amount, std::int32_t itemId) {
    return Line{account, amount, [itemId](TransactionLine& l) { l.item = itemId; }};
  };
  auto adjust = [&](const std::vector<Line>& lines) { return Post(DayNumberOf(2025, 3, 10), lines, 0, kSourceAdjustment); };
  std::int32_t recorded = adjust({itemLine(bank_, 10, first), itemLine(bank_, 20, second), {income_, -30}});

  // The offset line is split in two: still two item lines, so no line-count
  // entry; the new offset line takes a copy of the old offset line.
  PostedTransaction snapshot(recorded);
  Unpost(recorded);
  std::int32_t split = adjust({itemLine(bank_, 10, first), itemLine(bank_, 20, second), {income_, -15}, {income_, -15}});
  ASSERT_TRUE(BeginUpdate());
  snapshot.Rebind(split);
  // The result is not a count of entries written: it is 1 here although the list of texts stays
  // empty.
  EXPECT_EQ(snapshot.WriteAuditEntries(), 1);
  EndUpdate();
  EXPECT_TRUE(AuditTexts().empty());
  const std::vector<std::int32_t> ids = TransactionLineIds(split);
  ASSERT_EQ(snapshot.LineCount(), 4u);
  // The snapshot began with three lines. After binding it has four, each tied to the new line in
  // the same position.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(snapshot.GetLine(i)->IsBoundTo(ids[i])) << i;
  // Asking for the index just past the last line gives null and does not fail.
  EXPECT_EQ(snapshot.GetLine(4), nullptr);

  // One more item line: one more-lines entry.
  PostedTransaction again(split);
  Unpost(split);
  // Item lines go from two to three while the offset lines stay at two. The amounts still balance:
  // 10 + 20 + 5 against 20 + 15.
  std::int32_t more = adjust({itemLine(bank_, 10, first), itemLine(bank_, 20, second), itemLine(bank_, 5, third),
                              {income_, -20}, {income_, -15}});
  ASSERT_TRUE(BeginUpdate());
  again.Rebind(more);
  again.WriteAuditEntries();
  EndUpdate();
  EXPECT_EQ(AuditTexts(), std::vector<std::string>{FormatAuditText(37, "", "", "", nullptr).c_str()});
}

}  // namespace

// Each balance grows by the amount rounded to cents, so any mix of
// sub-cent amounts posted and then unposted, in any order, leaves every
// balance as it was: the accounts and their header, current earnings, the
// period field, the card's balance, the sale's balance and amount due and
// the item's value.
TEST_F(PostingUpdaters, SubCentAmountsPostedAndUnpostedInAnyOrderLeaveEveryBalanceAsItWas) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* header = UseRecord(kRecordTypeAccount, income_);
  PutField<std::int32_t>(header, account::kNumber, 10);
  PutField<std::int16_t>(header, account::kLevel, 1);
  MarkRecordChanged(kRecordTypeAccount * 525, income_);
  ReleaseRecord(kRecordTypeAccount, income_);
  // A level 2 account below the renumbered header, so each posting reaches the account, its header
  // and current earnings, and rounding is checked at every step of that climb.
  const std::int32_t sales = Make(kRecordTypeAccount, kKindAccount, account::kSize, [this](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kClassification, 3);
    PutField<std::int32_t>(r, account::kNumber, 20);
    PutField<std::int16_t>(r, account::kLevel, 2);
    PutField<std::int32_t>(r, account::kParent, income_);
    PutField<std::int16_t>(r, account::kDetail, 1);
  });
  const std::int32_t customer = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t*) {});
  const std::int32_t sale = Make(kRecordTypeDocument, kKindSale, 176, [customer](std::uint8_t* r) {
    PutField<std::int32_t>(r, document::kCard, customer);
    PutField<DayNumber>(r, document::kDate, DayNumberOf(2025, 3, 1));
    PutField<std::int16_t>(r, document::kStatus, 2);
    PutField<double>(r, document::kAmountDue, 100.0);
  });
  const std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize,
                                 [](std::uint8_t* r) { PutField<std::int16_t>(r, item::kInventoried, 1); });
  EndUpdate();
  ClearCompanySettingsCache();

  // Collects the watched balances in a fixed order, so an index in a failure message points to the
  // same field before and after.
  auto balances = [&] {
    std::vector<double> all;
    for (std::int32_t id : {bank_, sales, income_, earnings_}) {
      // Relies on the amount fields being numbered without gaps from the balance to the later
      // years. A field added between them is covered without a change here.
      for (std::int32_t field = account::kFieldBalance; field <= account::kFieldLaterYears; ++field) {
        all.push_back(Read<double>(kRecordTypeAccount, id, account::AmountOffset(field)));
      }
    }
    // The second balance slot on both card and sale, matching the kind and index 1 that the posted
    // lines set.
    all.push_back(Read<double>(kRecordTypeCard, customer, card::kBalanceBase + 8));
    all.push_back(Read<double>(kRecordTypeDocument, sale, document::kBalanceBase + 8));
    all.push_back(Read<double>(kRecordTypeDocument, sale, document::kAmountDue));
    all.push_back(Read<double>(kRecordTypeItem, item, item::kValue));
    return all;
  };
  const std::vector<double> before = balances();
  // A fixed seed, so a failing run can be repeated with the same amounts.
  std::mt19937 random(20251214);
  // Amounts on half a cent, where rounding is most delicate. 0.125 is exact in binary and a true
  // tie, while 1.005 and 2.675 are stored slightly below what they say.
  const double faultFinders[] = {0.125, 0.005, 1.005, 2.675};
  std::vector<std::int32_t> posted;
  for (int n = 0; n < 24; ++n) {
    // The first four rounds use the fixed amounts. The others draw 1 to 4000 thousandths, so 0.001
    // to 4.000, many with a part below a cent.
    const double amount = n < 4 ? faultFinders[n] : static_cast<double>(random() % 4000 + 1) / 1000.0;
    posted.push_back(Post(DayNumberOf(2025, 3, 1 + n),
                          {{bank_, amount, [&](TransactionLine& l) {
                              l.item = item;
                              l.quantity = 1;
                            }},
                           {sales, -amount, [&](TransactionLine& l) {
                              l.card = customer;
                              l.cardBalanceKind = 1;
                              l.document = sale;
                              l.documentBalanceIndex = 1;
                            }}},
                          0, kSourceAdjustment));
  }
  // Guards the final comparison, which would also hold if posting had changed nothing.
  EXPECT_NE(balances(), before);
  // Shuffled so that the reversals do not mirror the postings. An amount rounded against a running
  // balance would depend on the order; one rounded by itself does not.
  std::shuffle(posted.begin(), posted.end(), random);
  for (std::int32_t first : posted) Unpost(first);
  const std::vector<double> after = balances();
  // Compared exactly, without a tolerance, so even a tiny residue in one balance fails the test.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "balance " << i;
}

// The length includes the closing zero, so the block can be read as a C string. It goes on a
// line's extra texts, and posting frees it from there.
char* TextBlock(const char* text) {
  char* block = nullptr;
  NewHandleFromBytes(text, static_cast<std::int32_t>(std::strlen(text) + 1), reinterpret_cast<void**>(&block));
  return block;
}

// The header text records are shared by every line of a transaction, also
// when a later line's extra texts make them: the first line names them, so
// reading back and unposting find them.
TEST_F(PostingUpdaters, HeaderTextsALaterLineCreatesAreNamedByEveryLineAndGoWithTheTransaction) {
  // The texts hang on the second line, so the first is already set when they appear and has to be
  // given the ids afterwards.
  const std::int32_t first = Post(DayNumberOf(2025, 3, 1), {{bank_, 5.0}, {income_, -5.0, [](TransactionLine& l) {
                                                              l.textFlag = 2;
                                                              l.extraTexts[0] = TextBlock("Invoice 7");
                                                              l.extraTexts[1] = TextBlock("Net 30");
                                                            }}});
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  ASSERT_EQ(ids.size(), 2u);
  const std::int32_t header = Read<std::int32_t>(kRecordTypeJournal, ids[1], journal::kHeaderText);
  const std::int32_t second = Read<std::int32_t>(kRecordTypeJournal, ids[1], journal::kSecondHeaderText);
  // Both must be set before comparing the lines, since two lines that name no text would also
  // agree.
  ASSERT_NE(header, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeJournal, ids[0], journal::kHeaderText), header);
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeJournal, ids[0], journal::kSecondHeaderText), second);
  EXPECT_STREQ(GetType3Text(5, header).c_str(), "Invoice 7");
  Unpost(first);
  // No other text record of this type exists in the test, so a count of zero shows both are gone.
  EXPECT_EQ(GetRecordCount(kRecordTypeText3), 0) << "both text records go with the transaction";
}

// The exchange line of a foreign-currency line is a line of its own: it
// owns none of its line's extra texts (posting frees those once) and links
// no payment line (unposting then toggles the payment's status once, back
// to 0).
TEST_F(PostingUpdaters, AnExchangeLineSharesNoTextsAndLinksNoPaymentLine) {
  SetFlag(kPrefMultiCurrency, 1);
  const std::int32_t paid = Post(DayNumberOf(2025, 3, 1), {{bank_, 8.0}, {income_, -8.0}});
  // A line of a separate, earlier transaction stands as the payment to be linked. It outlives the
  // reversal below, so its status can be read afterwards.
  const std::int32_t linked = TransactionLineIds(paid)[0];
  TransactionCurrency foreign;
  foreign.currency = 7;
  foreign.rate = 1.5;
  const std::int32_t first = Post(DayNumberOf(2025, 3, 2),
                                  {{bank_, 4.0, [linked](TransactionLine& l) {
                                      l.valueA = linked;
                                      l.textFlag = 2;
                                      l.extraTexts[0] = TextBlock("Payment 12");
                                    }},
                                   {income_, -4.0}},
                                  0, 19, foreign);
  // Two lines become four: index 0 is the bank line, 1 its exchange line, 2 the income line and 3
  // its exchange line.
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  ASSERT_EQ(ids.size(), 4u) << "each line is followed by its exchange line";
  EXPECT_EQ(Read<std::int32_t>(kRecordTypeJournal, ids[1], journal::kLinkedLine), 0);
  const std::int32_t header = Read<std::int32_t>(kRecordTypeJournal, ids[0], journal::kHeaderText);
  ASSERT_NE(header, 0);
  EXPECT_STREQ(GetType3Text(5, header).c_str(), "Payment 12");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeJournal, linked);
  // Set by hand so the effect of the reversal can be seen: one toggle takes 2 to 0. An exchange
  // line that also carried the link would toggle it a second time.
  PutField<std::int16_t>(r, journal::kPaymentStatus, 2);
  MarkRecordChanged(kRecordTypeJournal * 525, linked);
  ReleaseRecord(kRecordTypeJournal, linked);
  EndUpdate();
  Unpost(first);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeJournal, linked, journal::kPaymentStatus), 0);
}

// Mode 0 checks no banking line but still refuses a missing or header
// account; an account in the local currency may carry a foreign
// transaction, an account in another foreign currency may not.
TEST_F(PostingUpdaters, LineAccountChecksInEveryModeAndTheLocalCurrencyOnAForeignTransaction) {
  // Static because the hook below is a lambda without captures, and such a lambda can still use a
  // static local.
  static std::int32_t kLocal = 0;
  constexpr std::int32_t kForeign = 7;
  constexpr std::int32_t kOtherForeign = 8;
  ASSERT_TRUE(BeginUpdate());
  kLocal = Make(kRecordTypeCurrency, 0, 64, [](std::uint8_t*) {});
  const std::int32_t header = Account(3);
  std::uint8_t* h = UseRecord(kRecordTypeAccount, header);
  PutField<std::int16_t>(h, account::kHeader, 1);
  MarkRecordChanged(kRecordTypeAccount * 525, header);
  ReleaseRecord(kRecordTypeAccount, header);
  EndUpdate();
  // Rewrites the currency of the same income account between checks. The exchange account is set
  // each time, so the currency is the only thing that differs.
  auto withCurrency = [&](std::int32_t currency) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecord(kRecordTypeAccount, income_);
    PutField<std::int32_t>(r, account::kCurrency, currency);
    PutField<std::int32_t>(r, account::kExchangeAccount, bank_);
    MarkRecordChanged(kRecordTypeAccount * 525, income_);
    ReleaseRecord(kRecordTypeAccount, income_);
    EndUpdate();
  };
  // Builds lines with nothing but an account and asks for the verdict without posting, so no
  // update is needed. The header passed to the cleanup is null because none was made.
  auto check = [](std::vector<std::int32_t> accounts, std::int32_t mode, std::int32_t currency) {
    TransactionLine* lines = nullptr;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      Lines_Insert(&lines, static_cast<std::int32_t>(i));
      lines[i].account = accounts[i];
    }
    const bool fits = CheckLineAccounts(lines, mode, currency);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return fits;
  };
  // An account of 0 on the second line is not treated as a missing account, while 999, which names
  // no record, is.
  EXPECT_TRUE(check({income_, 0}, 0, 0));
  EXPECT_FALSE(check({income_, 999}, 0, 0)) << "a missing account fails in every mode";
  EXPECT_FALSE(check({income_, header}, 0, 0)) << "a header account fails in every mode";
  EXPECT_FALSE(check({income_}, 1, 0)) << "mode 1 wants a banking first line";

  // The hooks decide which currency counts as local and that several currencies are in use. They
  // are global and are set back to null at the end, so later tests do not call them.
  LocalCurrencyHook = [](std::int32_t id) -> std::int32_t { return id == kLocal ? 1 : 0; };
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  SetFlag(kPrefMultiCurrency, 1);
  withCurrency(kLocal);
  EXPECT_TRUE(check({income_}, 0, kForeign)) << "the local currency is allowed on a foreign transaction";
  withCurrency(kOtherForeign);
  EXPECT_FALSE(check({income_}, 0, kForeign));
  LocalCurrencyHook = nullptr;
  MultiCurrencyEnabledHook = nullptr;
}
