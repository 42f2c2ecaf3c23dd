// List 44 for sale and purchase forms over a few documents: the status
// choice picks the statuses walked, the option word the layout, and the
// delivery, number, date and card settings of the filter narrow the batch.
#include "objects/record_list_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

// List 44 built afresh for the current selection.
Ids BuiltBatchList() {
  // The selection changes between builds while the list number stays the same, so the list from
  // the previous selection has to go first.
  FreeRecordList(kFormsRecordsList);
  BuildRecordList(kFormsRecordsList);
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  // No block and a count of 0 both give an empty vector, which is what the rows with no expected
  // records compare with.
  return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(kFormsRecordsList));
}

// A company with the forms list installed alone; the selection, the lists,
// the restrictions and payroll put back after each case.
class BatchListTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    // Removes the cases of all the lists before the forms cases go in, so no other list can be
    // built by mistake in these tests.
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallFormsListCases();
  }
  void TearDown() override {
    // The selection is global and a test leaves its last one in place, so it goes back to the
    // defaults here along with the restrictions and the payroll flag.
    CurrentBatchSelection() = BatchSelection{};
    ClearRestrictedKinds();
    PayrollAvailable = false;
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    ObjectsTest::TearDown();
  }
};

// The day counts differently in the two users of this struct: a day of March 2025 in the fixed
// table, and a number of days after 1 January 2025 in the random test. The random test also leaves
// number null and hands the text to WriteDocument separately.
struct Doc {
  std::int16_t side;
  std::int16_t status;
  std::int16_t layout;
  const char* number;
  std::int32_t card;
  std::int16_t delivery;
  std::int32_t day;
};

// One document record as the sales and purchases windows leave it, inside
// the open update: its side, status, layout, window kind, date, number,
// card and delivery status.
std::int32_t WriteDocument(const Doc& d, DayNumber date, const char* number) {
  // The date and the number come from the parameters, not from d, so d.day and d.number are not
  // read here.
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocument, d.side, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, 200);
  PutField<std::int16_t>(r, 12, d.side);
  PutField<std::int16_t>(r, document::kStatus, d.status);
  PutField<std::int16_t>(r, 128, d.layout);
  // Follows from the side: 26 for side 22 and 27 for side 23.
  PutField<std::int16_t>(r, 130, d.side == 22 ? 26 : 27);
  PutField<DayNumber>(r, document::kDate, date);
  PutFieldText(r, 140, number, 10);
  PutField<std::int32_t>(r, document::kCard, d.card);
  PutField<std::int16_t>(r, 192, d.delivery);
  MarkRecordChanged(kRecordTypeDocument * 525, id);
  ReleaseRecord(kRecordTypeDocument, id);
  return id;
}

// Seven documents whose dates rise with their index while their numbers do not. By number the
// sales of layout 0 run 0, 4, 1, 3, 2, so an expected list shows at once whether the walk went by
// date or by number.
class FormsBatchList : public BatchListTest {
 protected:
  void SetUp() override {
    BatchListTest::SetUp();
    const Doc docs[] = {
        {22, 2, 0, "00000010", 5, 0, 1}, {22, 3, 0, "00000012", 6, 1, 2}, {22, 4, 0, "00000025", 5, 2, 3},
        {22, 1, 0, "0000001A", 5, 0, 4}, {22, 5, 0, "00000011", 5, 0, 5}, {22, 2, 1, "00000013", 5, 0, 6},
        {23, 2, 0, "00000014", 5, 0, 7},
    };
    ASSERT_TRUE(BeginUpdate());
    // Ids are kept in table order, which lets Id(k) and the expected indexes refer to the rows
    // above.
    for (const Doc& d : docs) ids_.push_back(WriteDocument(d, DayNumberOf(2025, 3, d.day), d.number));
    EndUpdate();
  }
  std::int32_t Id(int k) const { return ids_[static_cast<std::size_t>(k)]; }
  std::vector<std::int32_t> ids_;
};

TEST_F(FormsBatchList, TheFilterChoosesTheDocumentsOfTheBatch) {
  struct Case {
    const char* name;
    BatchSelection filter;
    std::vector<int> expected;  // indexes of the documents, in walk order
  };
  // Starts a sales filter with one status choice and the other settings at their defaults. Choice
  // 9 is no single status and walks every sale by number, so the narrowing filters are tried on
  // the widest set.
  auto sales = [](std::int32_t statusChoice) {
    BatchSelection f;
    f.formGroup = 1;
    f.salesStatusChoice = statusChoice;
    return f;
  };
  // Choice 3 walks documents 0, 1 and 2, whose delivery values are 0, 1 and 2. By e-mail 1 and 2
  // are still to deliver; in the printed filter that follows it is 0 and 2.
  BatchSelection mail = sales(3);
  mail.mode = kBatchModeEmail;
  mail.stillToDeliverOnly = true;
  BatchSelection printed = sales(3);
  printed.stillToDeliverOnly = true;
  // Both bounds are digits, so they compare by value against the padded numbers: 00000011 and
  // 00000012 pass, 00000010 and 00000025 fall outside, and 0000001A is no whole number and is left
  // out.
  BatchSelection numbers = sales(9);
  numbers.useNumberRange = true;
  numbers.fromNumber = "11";
  numbers.toNumber = "20";
  // The Z in the upper bound makes this a text comparison. 00000010, 00000011, 00000012 and
  // 0000001A all lie between the bounds, while 00000025 already differs at its seventh character,
  // 2 against 1.
  BatchSelection texts = sales(9);
  texts.useNumberRange = true;
  texts.fromNumber = "0000001";
  texts.toNumber = "0000001Z";
  // Both ends count: 2, 3 and 4 March are documents 1, 2 and 3. They are expected as 1, 3, 2
  // because choice 9 walks by number and 0000001A comes before 00000025.
  BatchSelection dates = sales(9);
  dates.useDateRange = true;
  dates.fromDate = DayNumberOf(2025, 3, 2);
  dates.toDate = DayNumberOf(2025, 3, 4);
  BatchSelection oneCard = sales(3);
  oneCard.oneCustomerOnly = true;
  oneCard.batchCustomer = 6;
  BatchSelection secondLayout = sales(9);
  secondLayout.options = 8;  // printed sales layout 8 - 7 = 1
  // Group 2 reads the purchases status choice, so the sales choice left over from the helper has
  // no say here.
  BatchSelection purchases = sales(9);
  purchases.formGroup = 2;
  purchases.purchasesStatusChoice = 9;
  BatchSelection labels = sales(9);
  labels.formGroup = 13;
  const Case cases[] = {
      {"statuses 2 to 4", sales(3), {0, 1, 2}},
      {"status 1 alone", sales(4), {3}},
      {"status 2 alone", sales(0), {0}},
      {"every sale of the layout, by number", sales(9), {0, 4, 1, 3, 2}},
      {"e-mailed: delivery 1 or 2", mail, {1, 2}},
      {"printed: delivery 0 or 2", printed, {0, 2}},
      {"whole-number range leaves out a number with a letter", numbers, {4, 1}},
      {"text range without case", texts, {0, 4, 1, 3}},
      {"date range", dates, {1, 3, 2}},
      {"one card", oneCard, {1}},
      {"the second layout", secondLayout, {5}},
      {"purchases", purchases, {6}},
      {"a group above 12", labels, {}},
  };
  for (const Case& c : cases) {
    CurrentBatchSelection() = c.filter;
    const Ids built = BuiltBatchList();
    Ids expected;
    for (int k : c.expected) expected.push_back(Id(k));
    EXPECT_EQ(built, expected) << c.name;
  }
}

// Random sales and purchases, written in random order, against a plain
// computation of the walk: the statuses walked in turn, each status's
// documents by date, every document of a side by number (the dates differ,
// and so do the numbers), and the filter's tests on each one as written here.
TEST_F(BatchListTest, RandomDocumentsAgainstThePlainWalk) {
  // The fixed seed repeats the same documents and filters on each run, so a failing round can be
  // run again. The order of the pick calls is part of that: a call added in the middle changes
  // everything drawn after it.
  std::mt19937 random(8103);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Keeps the number as an integer beside the document, so the expected range test needs no
  // parsing of the stored text.
  struct Written {
    std::int32_t id;
    Doc doc;
    int number;
  };
  std::vector<int> days(300);
  for (std::size_t k = 0; k < days.size(); ++k) days[k] = static_cast<int>(k) + 1;
  std::shuffle(days.begin(), days.end(), random);
  std::vector<int> numbers(days.size());
  // Each k draws from its own block of 250, 1000 to 1249 for 0 and 1250 to 1499 for 1, so no two
  // numbers are equal and the order by number has no ties. The highest possible is 1000 + 299 *
  // 250 + 249 = 75999.
  for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = 1000 + static_cast<int>(k) * 250 + pick(0, 249);
  std::shuffle(numbers.begin(), numbers.end(), random);
  std::vector<Written> written;
  ASSERT_TRUE(BeginUpdate());
  for (std::size_t k = 0; k < days.size(); ++k) {
    const int day = days[k], number = numbers[k];
    char text[12];
    // Zero padding to eight characters makes the order of the texts the same as the order of the
    // numbers, which the expected sort relies on.
    std::snprintf(text, sizeof text, "%08d", number);
    const Doc d{static_cast<std::int16_t>(pick(22, 23)), static_cast<std::int16_t>(pick(0, 5)),
                static_cast<std::int16_t>(pick(0, 2)), nullptr, pick(5, 7), static_cast<std::int16_t>(pick(0, 3)), day};
    written.push_back({WriteDocument(d, DayNumberOf(2025, 1, 1) + d.day, text), d, number});
  }
  EndUpdate();
  for (int round = 0; round < 40; ++round) {
    BatchSelection f;
    const bool purchases = pick(0, 1) == 1;
    f.formGroup = purchases ? 2 : 1;
    // Choices 0 to 5 name statuses; 6 stands for any other value and walks every document of the
    // side.
    const std::int32_t choice = pick(0, 6);
    (purchases ? f.purchasesStatusChoice : f.salesStatusChoice) = choice;
    const std::int16_t layout = static_cast<std::int16_t>(pick(0, 2));
    // The layout's place in the option word depends on side and mode: from bit 0 for printed
    // sales, bit 4 for printed purchases, bit 20 for e-mailed sales and bit 22 for e-mailed
    // purchases. Layout 2 on a printed purchase is 2 << 4 = 32. The e-mail line replaces the whole
    // word, so the printed bits are 0 there.
    f.options = purchases ? static_cast<std::uint32_t>(layout) << 4 : static_cast<std::uint32_t>(layout);
    f.mode = pick(0, 1) == 0 ? kBatchModePrint : kBatchModeEmail;
    if (f.mode == kBatchModeEmail) f.options = static_cast<std::uint32_t>(layout) << (purchases ? 22 : 20);
    f.stillToDeliverOnly = pick(0, 1) == 1;
    f.useDateRange = pick(0, 1) == 1;
    f.fromDate = DayNumberOf(2025, 1, 1) + pick(1, 150);
    // The range cannot be crossed, since at least 0 days are added. The latest end is 150 + 150 =
    // 300 days after 1 January, the last day on which a document can fall.
    f.toDate = f.fromDate + pick(0, 150);
    f.useNumberRange = pick(0, 2) == 0;
    const int low = 1000 + pick(0, 74000);
    // Written without padding, unlike the stored numbers. Both bounds are digits only, so the
    // filter has to compare by value for the round to agree.
    f.fromNumber = std::to_string(low);
    f.toNumber = std::to_string(low + pick(0, 40000));
    f.oneCustomerOnly = pick(0, 2) == 0;
    f.batchCustomer = pick(5, 7);
    const std::int16_t side = purchases ? 23 : 22;
    // The filter worked out from the written values alone, without reading a record back. Each
    // setting that is off lets everything through; side and layout are tested in every round.
    auto passes = [&](const Written& w) {
      const Doc& d = w.doc;
      // Delivery 2 counts as still to deliver in both modes, 1 only for e-mail, 0 only for print,
      // and 3 in neither.
      const bool delivered = f.mode == kBatchModeEmail ? d.delivery == 1 || d.delivery == 2
                                                       : d.delivery == 0 || d.delivery == 2;
      const DayNumber date = DayNumberOf(2025, 1, 1) + d.day;
      return d.side == side && d.layout == layout && (!f.stillToDeliverOnly || delivered) &&
             (!f.useDateRange || (date >= f.fromDate && date <= f.toDate)) &&
             (!f.useNumberRange || (w.number >= low && w.number <= std::stoi(f.toNumber))) &&
             (!f.oneCustomerOnly || d.card == f.batchCustomer);
    };
    std::vector<Written> walk;
    // Choices 0 to 2 walk statuses 2 to 4 alone, choice 3 all three in
    // turn, 4 status 1, 5 status 0, any other every document of the side.
    const std::vector<std::int16_t> statuses = choice <= 2   ? std::vector<std::int16_t>{static_cast<std::int16_t>(choice + 2)}
                                               : choice == 3 ? std::vector<std::int16_t>{2, 3, 4}
                                               : choice == 4 ? std::vector<std::int16_t>{1}
                                               : choice == 5 ? std::vector<std::int16_t>{0}
                                                             : std::vector<std::int16_t>{};
    // The whole set of sales and purchases is sorted by number here; passes drops the other side
    // afterwards without disturbing the order.
    if (statuses.empty()) {
      walk = written;
      std::sort(walk.begin(), walk.end(), [](const Written& a, const Written& b) { return a.number < b.number; });
    } else {
      // Each status is sorted by date on its own and then appended. For choice 3, a status 3
      // document therefore follows all those of status 2 even when its date is earlier.
      for (const std::int16_t status : statuses) {
        std::vector<Written> ofStatus;
        std::copy_if(written.begin(), written.end(), std::back_inserter(ofStatus),
                     [&](const Written& w) { return w.doc.status == status; });
        std::sort(ofStatus.begin(), ofStatus.end(), [](const Written& a, const Written& b) { return a.doc.day < b.doc.day; });
        walk.insert(walk.end(), ofStatus.begin(), ofStatus.end());
      }
    }
    Ids expected;
    for (const Written& w : walk)
      if (passes(w)) expected.push_back(w.id);
    CurrentBatchSelection() = f;
    EXPECT_EQ(BuiltBatchList(), expected) << "round " << round << ", choice " << choice;
  }
}

// Journal records and cards of the other groups: cheques of a bank
// account, receipts and payment notices of their classes, statement
// customers by balance, cards of a kind.
struct Line {
  std::int32_t account;
  std::int16_t journalClass;
  std::int32_t lineNumber;
  std::int16_t direction;
  std::int16_t source;
  std::int16_t origin;
  const char* reference;
  double amount;
  std::uint32_t flags;
  std::int16_t delivery;
  std::int32_t card;  // 1 for the first card made, 0 for none
};

class FormsBatchGroups : public BatchListTest {
 protected:
  void SetUp() override {
    BatchListTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    // Cards: customers A (owing 10), B (owing nothing), C (owing nothing
    // now but 20 less after its balance line dated after the statement),
    // vendors D (reporting) and E, employee F.
    const struct {
      // Each card exists for a contrast: A and C have an identifier and B has none, A owes and B
      // does not, D is a reporting vendor and E is not. A change to one value can shift several
      // expected lists.
      std::int16_t kind;
      const char* name;
      double balance;
      std::int16_t reporting;
      std::uint8_t identifiers;
    } cards[] = {{15, "A", 10, 0, 1}, {15, "B", 0, 0, 0}, {15, "C", 0, 0, 1},
                 {16, "D", 0, 1, 0},  {16, "E", 0, 0, 0}, {17, "F", 0, 0, 0}};
    for (const auto& c : cards) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeCard, c.kind, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
      PutField<std::int16_t>(r, card::kType, c.kind);
      PutFieldText(r, card::kName, c.name, card::kCompanyNameLength);
      PutField<double>(r, 248, c.balance);
      PutField<std::int16_t>(r, card::kReporting, c.reporting);
      r[card::kIdentifiers] = c.identifiers;
      MarkRecordChanged(kRecordTypeCard * 525, id);
      ReleaseRecord(kRecordTypeCard, id);
      cards_.push_back(id);
    }
    const Line lines[] = {
        {900, 0, 0, 1, 0, 22, "101", 5, 0, 0, 0},         // 0 spend money cheque
        {900, 0, 0, 1, 0, 31, "102", 5, 1u << 10, 0, 0},  // 1 printed vendor payment
        {900, 0, 0, 2, 0, 22, "103", 5, 0, 0, 0},         // 2 a deposit
        {900, 0, 0, 1, 0, 149, "104", 5, 0, 0, 0},        // 3 left out always
        {900, 0, 0, 1, 0, 113, "105", 5, 0, 0, 0},        // 4 a paycheque
        {901, 0, 0, 1, 0, 22, "106", 5, 0, 0, 0},         // 5 another account
        {0, 4, 0, 2, 23, 23, "R1", 5, 0, 0, 0},           // 6 a receipt
        {0, 4, 1, 2, 23, 23, "R1", 5, 0, 0, 0},           // 7 its second line
        {0, 4, 0, 2, 23, 23, "R2", 0, 0, 0, 0},           // 8 no amount
        {0, 4, 0, 2, 22, 22, "R3", 5, 0, 0, 0},           // 9 not a receipt's source
        {0, 3, 0, 1, 31, 31, "P1", 5, 0, 0, 4},           // 10 vendor payment to D
        {0, 3, 0, 1, 22, 22, "P2", 5, 0, 1, 5},           // 11 spend money to E, to e-mail
        {0, 3, 0, 1, 32, 32, "P3", 5, 0, 0, 1},           // 12 customer refund to A
        {0, 3, 0, 2, 22, 22, "P4", 5, 0, 0, 0},           // 13 spend money received
        {0, 0, 0, 1, 0, 0, "", 20, 0x4u, 0, 3},           // 14 C's balance line
        {0, 0, 0, 1, 113, 113, "S1", 5, 0, 0, 6},         // 15 F's paycheque
        {0, 0, 0, 1, 113, 113, "S2", 5, 0, 3, 6},         // 16 F's paycheque, delivered
    };
    std::int32_t day = 1;
    for (const Line& l : lines) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, 10, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, 200);
      PutField<std::int32_t>(r, journal::kAccount, l.account);
      PutField<std::int16_t>(r, journal::kJournalClass, l.journalClass);
      PutField<std::int32_t>(r, journal::kLineNumber, l.lineNumber);
      PutField<std::int16_t>(r, journal::kFlagsFG, l.direction);
      PutField<std::int16_t>(r, journal::kSourceKind, l.source);
      PutField<std::int16_t>(r, journal::kSecondKind, l.origin);
      PutFieldText(r, journal::kReference, l.reference, journal::kReferenceLength);
      PutField<double>(r, journal::kAmount, l.amount);
      PutField<std::uint32_t>(r, journal::kFlags, l.flags);
      PutField<std::int16_t>(r, 192, l.delivery);
      // Turns the position counted from 1 into a record id and leaves 0 as no card. The cards must
      // have been created by now, as cards_ is read here.
      const std::int32_t card = l.card == 0 ? 0 : cards_[static_cast<std::size_t>(l.card - 1)];
      PutField<std::int32_t>(r, journal::kCard, card);
      PutField<std::int32_t>(r, journal::kBalanceCard, card);
      PutField<DayNumber>(r, journal::kDate, DayNumberOf(2025, 4, day++));
      MarkRecordChanged(kRecordTypeJournal * 525, id);
      ReleaseRecord(kRecordTypeJournal, id);
      lines_.push_back(id);
    }
    EndUpdate();
  }
  std::vector<std::int32_t> cards_, lines_;
};

TEST_F(FormsBatchGroups, EachGroupListsItsRecords) {
  auto group = [](std::int32_t g) {
    BatchSelection s;
    s.formGroup = g;
    s.bankAccount = 900;
    return s;
  };
  // Takes the selection by value and returns the changed copy, which lets a row build on another
  // selection inside the table without altering it.
  auto with = [](BatchSelection s, auto change) {
    change(s);
    return s;
  };
  // Puts the notice kind at bit 27 of the option word, its place for printed notices: 0 lists
  // vendor payments, 1 spend money, 2 customer refunds, and 3 nothing.
  const auto notices = [&](std::uint32_t kind) {
    return with(group(kGroupPaymentNotices), [kind](BatchSelection& s) { s.options = kind << 27; });
  };
  // Expected records are given as indexes into lines_ and cards_. No row fills both, because a
  // group lists either journal lines or cards.
  const struct {
    const char* name;
    BatchSelection selection;
    bool payroll;
    std::int16_t restrictedKind;
    std::vector<int> lines, cards;
  } cases[] = {
      {"cheques of the account", group(kGroupCheques), false, 0, {0, 1}, {}},
      {"paycheques while payroll is available", group(kGroupCheques), true, 0, {0, 1, 4}, {}},
      {"not yet printed",
       with(group(kGroupCheques), [](BatchSelection& s) { s.stillToDeliverOnly = true; }),
       false,
       0,
       {0},
       {}},
      {"vendor payments only",
       with(group(kGroupCheques), [](BatchSelection& s) { s.options = 2u << 12; }),
       false,
       0,
       {1},
       {}},
      {"a restricted kind", group(kGroupCheques), false, 22, {1}, {}},
      {"cheque numbers",
       with(group(kGroupCheques),
            [](BatchSelection& s) {
              // Cheques 104 and 105 also lie in this range but stay out, the first with origin 149
              // and the second as a paycheque while payroll is off. That leaves 102.
              s.useNumberRange = true;
              s.fromNumber = "102";
              s.toNumber = "110";
            }),
       false,
       0,
       {1},
       {}},
      {"receipts", group(kGroupReceipts), false, 0, {6}, {}},
      {"pay stubs", group(kGroupPayStubs), true, 0, {15, 16}, {}},
      {"pay stubs to deliver",
       with(group(kGroupPayStubs), [](BatchSelection& s) { s.stillToDeliverOnly = true; }),
       true,
       0,
       {15},
       {}},
      {"no pay stubs without payroll", group(kGroupPayStubs), false, 0, {}, {}},
      {"vendor payment notices", notices(0), false, 0, {10}, {}},
      {"spend money notices", notices(1), false, 0, {11}, {}},
      {"customer refund notices", notices(2), false, 0, {12}, {}},
      {"notice kind 3", notices(3), false, 0, {}, {}},
      {"notices to one card",
       with(notices(0),
            [&](BatchSelection& s) {
              s.oneCardOnly = true;
              s.batchCard = cards_[3];
            }),
       false,
       0,
       {10},
       {}},
      {"notices to another card",
       with(notices(0),
            [&](BatchSelection& s) {
              // cards_[4] is E, while the one vendor payment goes to D, so the list is empty.
              s.oneCardOnly = true;
              s.batchCard = cards_[4];
            }),
       false,
       0,
       {},
       {}},
      {"notices to cards with identifiers",
       with(notices(2), [](BatchSelection& s) { s.identifiers[0] = 1; }),
       false,
       0,
       {12},
       {}},
      {"identifiers the card lacks",
       with(notices(0), [](BatchSelection& s) { s.identifiers[0] = 1; }),
       false,
       0,
       {},
       {}},
      {"e-mailed notices",
       with(group(kGroupPaymentNotices),
            [](BatchSelection& s) {
              s.mode = kBatchModeEmail;
              s.options = 1u << 29;
              s.stillToDeliverOnly = true;
            }),
       false,
       0,
       {11},
       {}},
      {"statements owing", group(kGroupStatements), false, 0, {}, {0}},
      {"statements with zero balances",
       with(group(kGroupStatements), [](BatchSelection& s) { s.options = 1u << 8; }),
       false,
       0,
       {},
       {0, 1, 2}},
      {"e-mailed statements: bit 25 alone",
       with(group(kGroupStatements),
            [](BatchSelection& s) {
              s.mode = kBatchModeEmail;
              // The same bit that brings in zero balances on printed statements has no effect in
              // e-mail mode, so A, who owes 10, is listed alone.
              s.options = 1u << 8;
            }),
       false,
       0,
       {},
       {0}},
      {"activity statements: balance at the statement date",
       with(group(kGroupStatements),
            [](BatchSelection& s) {
              s.options = 1u << 6;
              // C's balance is 0 now, but the 20 dated 15 April lies after this date, so on 1
              // April the balance was not 0 and C is listed. B has no such line and stays out.
              s.toDate = DayNumberOf(2025, 4, 1);
            }),
       false,
       0,
       {},
       {0, 2}},
      {"identifiers",
       with(group(kGroupStatements),
            [](BatchSelection& s) {
              // Bit 8 is set as well so that C, with a balance of 0, gets as far as the identifier
              // test. B passes the balance test too and is dropped for lacking the identifier.
              s.options = 1u << 8;
              s.identifiers[0] = 1;
            }),
       false,
       0,
       {},
       {0, 2}},
      {"labels of vendors",
       with(group(kGroupMailingLabels), [](BatchSelection& s) { s.cardType = 2; }),
       false,
       0,
       {},
       {3, 4}},
      {"labels of every card", group(kGroupMailingLabels), false, 0, {}, {0, 1, 2, 3, 4, 5}},
      {"vendor year-end forms of reporting vendors", group(kGroupVendorYearEnd), false, 0, {}, {3}},
      {"employee forms", group(kGroupEmployeeYearEnd), false, 0, {}, {5}},
  };
  for (const auto& c : cases) {
    CurrentBatchSelection() = c.selection;
    PayrollAvailable = c.payroll;
    // A restriction set by an earlier row would otherwise still hide its kind here. A
    // restrictedKind of 0 in the row means none is set.
    ClearRestrictedKinds();
    if (c.restrictedKind != 0) SetKindRestricted(c.restrictedKind, true);
    Ids expected;
    for (int k : c.lines) expected.push_back(lines_[static_cast<std::size_t>(k)]);
    for (int k : c.cards) expected.push_back(cards_[static_cast<std::size_t>(k)]);
    EXPECT_EQ(BuiltBatchList(), expected) << c.name;
  }
}

// Digit-only bounds compare by value at any length (up to the 255
// characters a bound holds); a bound with any other character compares the
// texts without case.
TEST(FormNumberRange, DigitOnlyBoundsCompareByValueAtAnyLength) {
  // Twenty nines exceed the largest 64-bit integer and longBound has 255 digits, so these rows
  // pass only if the digits are compared without being turned into a built-in integer.
  const std::string twenty(20, '9'), longBound = "1" + std::string(254, '0');
  // Leading zeros do not count, so 0010 is 10 and lies between 9 and 100. With a letter in a bound
  // the order is by character: a10 lies between A1 and a2 because its second character, 1, is
  // below 2. An empty text or one with a letter fails a range of digits.
  const struct {
    std::string text, from, to;
    bool passes;
  } cases[] = {
      {"9", "9", "100", true},
      {"10", "9", "100", true},
      {"100", "9", "100", true},
      {"101", "9", "100", false},
      {"8", "9", "100", false},
      {"0010", "9", "100", true},
      {"A2", "9", "100", false},
      {"", "9", "100", false},
      {twenty, "1", twenty, true},
      {twenty + "0", "1", twenty, false},
      {"12345678901234567890", "12345678901234567889", "12345678901234567891", true},
      {"12345678901234567892", "12345678901234567889", "12345678901234567891", false},
      {longBound, "1", longBound, true},
      {"0" + longBound, longBound, longBound, true},
      {"A2", "a10", "A3", true},
      {"a10", "A1", "a2", true},
      {"B", "a10", "A3", false},
      {"-5", "-9", "9", false},  // a sign is no digit: "-5" comes after "-9" as text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesFormNumberRange(c.text, c.from, c.to), c.passes) << c.text << " in " << c.from << " to " << c.to;
  }
}

// The batch filter refuses a range whose from bound comes after its to
// bound; digit-only bounds are ordered by value at any length, so that
// receipt numbers of 9 digits make a range with 8-digit ones.
TEST(FormNumberRange, BoundsAreOrderedAsTheRangeComparesThem) {
  // 0100 counts as 100 and so comes after 99. A2 comes after a10 as text, since 2 is above 1 in
  // the second place; 9 comes before A1 because digits sort before letters, and an empty bound
  // comes before 5. Equal bounds are in order.
  struct Case {
    const char* from;
    const char* to;
    bool inOrder;
  } const cases[] = {
      {"99", "100", true},
      {"100", "99", false},
      {"99999999", "100000000", true},
      {"100000000", "99999999", false},
      {"0100", "99", false},
      {"7", "7", true},
      {"A2", "a10", false},
      {"a10", "A2", true},
      {"9", "A1", true},
      {"", "5", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormNumberBoundsInOrder(c.from, c.to), c.inOrder) << c.from << " to " << c.to;
}

}  // namespace
