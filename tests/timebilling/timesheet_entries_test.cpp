// Timesheet entries: line ids shared by equal values and texts across
// weeks and kept apart by any difference, each row's texts and one of its
// entries read once, the line that of a plain scan on random entries; new
// hours on a billed entry opening it to bill again with the customer's
// lists told; 0 hours deleting an entry unless it is billed or taken by
// payroll.
#include "timebilling/timesheet_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/earlier_company_file.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"
#include "windows/event_queues.h"

namespace {

using timebillingtest::Shown;
using timebillingtest::SlipValue;

// The defaults are one plain entry of category 5 with no activity, job, customer or texts. A test
// copies it and changes one field, so that a different line can only come from that field. The
// date is no part of what makes a line.
struct Entry {
  std::int16_t kind = activity_slip::kKindTimesheetEntry;
  std::int32_t category = 5, activity = 0, job = 0, customer = 0;
  std::string first, second;
  DayNumber date = DayNumberOf(2026, 12, 14);
};

// The helpers that write open and end an update of their own, so the tests call them outside any
// update. What they return is an id or a plain value, never a pointer into a record, so nothing is
// left to release.
class TimesheetEntries : public timebillingtest::TimeBillingTest {
 protected:

  // Makes the entry of employee 7 and gives it its line id.
  static std::int32_t Make(const Entry& e) {
    // EXPECT and not ASSERT, since gtest's ASSERT can only stand in a function that returns
    // nothing, and this one returns the id.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeActivitySlip, e.kind, &id);
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    PutField<std::int32_t>(s, activity_slip::kEmployee, 7);
    PutField<std::int32_t>(s, activity_slip::kPayrollCategory, e.category);
    PutField<std::int32_t>(s, activity_slip::kActivity, e.activity);
    PutField<std::int32_t>(s, activity_slip::kJob, e.job);
    PutField<std::int32_t>(s, activity_slip::kCard, e.customer);
    PutField<DayNumber>(s, activity_slip::kDate, e.date);
    PutField<double>(s, activity_slip::kUnits, 8);
    // The first call starts from text record 0 and gives back the record it used. The second call
    // is handed that record, so both texts hang on one id, which goes into the notes field.
    std::int32_t texts = SetType2Text(1, kRecordTypeActivitySlip, id, 0, e.first.c_str());
    texts = SetType2Text(2, kRecordTypeActivitySlip, id, texts, e.second.c_str());
    PutField<std::int32_t>(s, activity_slip::kNotes, texts);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    // The line id comes last because it is chosen by comparing the employee, category, activity,
    // job, customer and texts written above. Assigned any earlier, it would be matched on values
    // not yet set.
    Timesheet_AssignLineId(s, id);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
    return id;
  }
  // 0 means the entry belongs to no line, as one without a payroll category does.
  static std::int32_t Line(std::int32_t id) { return SlipValue<std::int32_t>(id, activity_slip::kTimesheetLine); }
  static void SetPayrollStatus(std::int32_t id, std::uint32_t status) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    // The whole flags word is written, not just the status in it: status 2 is stored as 0x12,
    // whatever the flags held before.
    PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, 0x10 | status);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
  }
  // Gives back whether the change was made. After a successful change to 0 hours the record is
  // gone, so the id must not be read again as an entry.
  static bool Change(std::int32_t id, double hours) {
    EXPECT_TRUE(BeginUpdate());
    const bool changed = Timesheet_ChangeHours(id, hours);
    EndUpdate();
    return changed;
  }
  // Reads the queued list updates without taking them out, so it can be asked twice for the same
  // change. A list told more than once counts once, and updates from earlier steps stay in until
  // the queues are cleared.
  static std::set<std::int32_t> ListsTold() {
    std::set<std::int32_t> lists;
    for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) lists.insert(GetAppEvent(kQueueListUpdate, i).first);
    return lists;
  }
};

// Each case differs from one of two base entries in a single respect. Either it must join the line
// of a base entry, or its line must be new among those seen so far.
TEST_F(TimesheetEntries, EqualValuesAndTextsShareALineAcrossWeeks) {
  const DayNumber nextWeek = DayNumberOf(2026, 12, 22);
  Entry plain;
  Entry plainNextWeek = plain;
  plainNextWeek.date = nextWeek;
  Entry noted = plain;
  noted.first = "Site visit";
  Entry notedNextWeek = noted;
  notedNextWeek.date = nextWeek;
  Entry secondText = plain;
  secondText.second = "Site visit";
  Entry upperCase = noted;
  upperCase.first = "SITE VISIT";
  Entry otherCustomer = plain;
  otherCustomer.customer = 3;
  Entry otherJob = plain;
  otherJob.job = 4;
  Entry noCategory = plain;
  noCategory.category = 0;

  // The two base entries, this one and the noted one, are made before the table of cases, as the
  // table holds their ids.
  const std::int32_t a = Make(plain);
  struct Case {
    const char* what;
    Entry entry;
    std::int32_t sameLineAs;  // 0: a line of its own
  };
  const std::int32_t n = Make(noted);
  const Case cases[] = {
      {"the same values next week", plainNextWeek, a},
      {"the same notes next week", notedNextWeek, n},
      {"the same values on the same day", plain, a},
      {"another second text", secondText, 0},
      {"notes differing in case", upperCase, 0},
      {"another customer", otherCustomer, 0},
      {"another job", otherJob, 0},
  };
  EXPECT_NE(Line(a), 0);
  EXPECT_NE(Line(n), Line(a)) << "equal values with other notes are another line";
  // Starts with the lines of the two base entries and takes in each further line that must stand
  // alone. A case is thus checked against the earlier separate cases too, not only against the
  // entry it was copied from.
  std::set<std::int32_t> lines = {Line(a), Line(n)};
  for (const Case& c : cases) {
    const std::int32_t id = Make(c.entry);
    if (c.sameLineAs != 0) {
      EXPECT_EQ(Line(id), Line(c.sameLineAs)) << c.what;
    } else {
      EXPECT_NE(Line(id), 0) << c.what;
      // The insert reports false when the line is already in the set, which is how a wrongly
      // shared line shows.
      EXPECT_TRUE(lines.insert(Line(id)).second) << c.what << ": a line of its own";
    }
  }
  EXPECT_EQ(Line(Make(noCategory)), 0) << "no payroll category, no line";
}

// Rows of one key met in turn, week after week: each row's texts are read
// once, whatever the order its entries come in, and a new entry still finds
// its row or takes a line of its own.
TEST_F(TimesheetEntries, ALineIdReadsTheTextsOfEachRowOfItsKeyOnce) {
  constexpr int kWeeks = 6;
  Entry design;
  design.first = "Design";
  Entry review = design;
  review.first = "Review";
  for (int week = 0; week < kWeeks; ++week) {
    design.date = review.date = DayNumberOf(2026, 11, 2) + 7 * week;
    Make(design);
    Make(review);
  }
  // One more entry of each row after the loop, so 14 entries of the key are stored before Travel:
  // 6 weeks of 2 rows, and these 2.
  const std::int32_t designLine = Line(Make(design));
  const std::int32_t reviewLine = Line(Make(review));
  EXPECT_NE(designLine, reviewLine);
  Entry travel = design;
  travel.first = "Travel";
  // Counted from here so that only the reads for Travel are measured. Its text matches neither
  // row, so the search can't end early on a match.
  const std::int64_t before = RecordReadCountOf(kRecordTypeText2);
  const std::int32_t travelLine = Line(Make(travel));
  // The limit is 12 reads. Reading the texts of each of the 14 stored entries would pass it, while
  // reading them for 2 rows stays well below, with room for what storing Travel's own texts may
  // read.
  EXPECT_LT(RecordReadCountOf(kRecordTypeText2) - before, 2 * kWeeks) << "texts read for each entry, not each row";
  EXPECT_NE(travelLine, 0);
  EXPECT_NE(travelLine, designLine);
  EXPECT_NE(travelLine, reviewLine);
}

// Many weeks of a few rows of one employee's values: a new entry reads one
// entry of each row, not every entry of the values.
TEST_F(TimesheetEntries, ALineIdReadsOneEntryOfEachRowOfItsValues) {
  constexpr int kWeeks = 12;
  const char* const rows[] = {"Design", "Review", "Travel"};
  Entry e;
  // Leaves 36 entries in 3 rows, 12 to a row, so that reading by entry and reading by row give
  // counts far apart.
  for (int week = 0; week < kWeeks; ++week) {
    e.date = DayNumberOf(2026, 1, 5) + 7 * week;
    for (const char* row : rows) {
      e.first = row;
      Make(e);
    }
  }
  // The count takes in the reads Make does itself to fill and release the entry, so a result means
  // something only beside that of another Make.
  auto slipsReadToMake = [](const Entry& entry, std::int32_t* id) {
    const std::int64_t before = RecordReadCountOf(kRecordTypeActivitySlip);
    *id = Make(entry);
    return RecordReadCountOf(kRecordTypeActivitySlip) - before;
  };
  Entry alone = e;
  alone.category = 6;  // no other entry has its values
  std::int32_t id = 0;
  // The cost of making an entry with nothing to compare it to. Taking it as the base keeps the
  // limit below free of how many reads Make itself needs.
  const std::int64_t ownReads = slipsReadToMake(alone, &id);
  // The values are those of the 3 rows but the text is in none of them, so all 3 have to be looked
  // at before a new line is given.
  e.first = "Meetings";
  const std::int64_t reads = slipsReadToMake(e, &id);
  // The 3 is one entry for each row and the 1 is the new entry, met among those of its values.
  // Reading by entry would add 36 or more.
  EXPECT_LE(reads, ownReads + 3 + 1) << "one entry of each row and the entry itself, not every entry";
  EXPECT_NE(Line(id), 0);
}

// The rule applied through the index of lines gives what a plain scan of
// every entry in id order gives: the line of the first other entry of equal
// values whose line is met for the first time and whose texts are equal.
// Lines are also set by hand now and then, so that one line's entries may
// differ in their texts and two lines may share values and texts.
TEST_F(TimesheetEntries, TheLineOfRandomEntriesIsThatOfAPlainScan) {
  // The seed is fixed and pick uses the plain remainder, so a failing step number comes up again
  // on the next run. Adding, dropping or reordering a pick changes every entry after it.
  std::mt19937 random(87);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const firsts[] = {"", "Design", "Review"};
  const char* const seconds[] = {"", "Site"};
  std::vector<std::int32_t> made;
  // Works out the expected line without the index. It gives the line found, or 0 for none, and
  // fills othersLines with the lines of all other entries of equal values, whatever their texts.
  auto plainScan = [&](std::int32_t self, std::set<std::int32_t>* othersLines) {
    std::uint8_t values[20];
    // An entry may have no text record at all. Id 0 then counts as two empty texts, so it equals
    // an entry whose texts are stored but empty.
    const std::int32_t record = SlipValue<std::int32_t>(self, activity_slip::kNotes);
    const std::string first = record ? GetType2Text(1, record).c_str() : "";
    const std::string second = record ? GetType2Text(2, record).c_str() : "";
    // The five values that must be equal, packed as 4 bytes each into the 20 of values. The date
    // and hours are left out, as entries of different weeks share lines.
    const int offsets[] = {activity_slip::kEmployee, activity_slip::kPayrollCategory, activity_slip::kActivity,
                           activity_slip::kJob, activity_slip::kCard};
    for (int i = 0; i < 5; ++i) {
      const std::int32_t v = SlipValue<std::int32_t>(self, offsets[i]);
      std::memcpy(values + 4 * i, &v, 4);
    }
    std::set<std::int32_t> met;
    std::int32_t found = 0;
    for (const std::int32_t other : made) {  // in id order
      bool equal = other != self;
      for (int i = 0; equal && i < 5; ++i) {
        const std::int32_t v = SlipValue<std::int32_t>(other, offsets[i]);
        equal = std::memcmp(values + 4 * i, &v, 4) == 0;
      }
      // An entry of other values and an entry without a line both give 0 here and are passed over
      // together.
      const std::int32_t line = equal ? Line(other) : 0;
      if (line == 0) continue;
      // Gathered before the texts are looked at, and the loop runs on after a match, so that the
      // set is complete when the caller checks that a new line is none of these.
      othersLines->insert(line);
      if (!met.insert(line).second || found != 0) continue;
      const std::int32_t texts = SlipValue<std::int32_t>(other, activity_slip::kNotes);
      const std::string otherFirst = texts ? GetType2Text(1, texts).c_str() : "";
      const std::string otherSecond = texts ? GetType2Text(2, texts).c_str() : "";
      if (otherFirst == first && otherSecond == second) found = line;
    }
    return found;
  };
  for (int step = 0; step < 160; ++step) {
    Entry e;
    // One entry in six or so has no category. The others share 8 sets of values (2 categories, 2
    // activities, 2 customers) and 6 pairs of texts, so 160 steps meet the same row many times.
    e.category = pick(6) == 0 ? 0 : 5 + pick(2);
    e.activity = pick(2);
    e.customer = pick(2) * 9;
    e.first = firsts[pick(3)];
    e.second = seconds[pick(2)];
    e.date = DayNumberOf(2026, 1, 5) + 7 * pick(8);
    const std::int32_t id = Make(e);
    made.push_back(id);
    std::set<std::int32_t> othersLines;
    // The entry already has its line by now, but the scan leaves out the entry itself, so that
    // line can't influence the expected one.
    const std::int32_t expected = e.category == 0 ? 0 : plainScan(id, &othersLines);
    if (expected != 0) {
      EXPECT_EQ(Line(id), expected) << "step " << step;
    } else if (e.category != 0) {
      // With no match the exact number is left open. The line need only be set and differ from
      // those of the other entries of equal values.
      EXPECT_NE(Line(id), 0) << "step " << step;
      EXPECT_EQ(othersLines.count(Line(id)), 0u) << "step " << step << ": a line of its own";
    } else {
      EXPECT_EQ(Line(id), 0) << "step " << step;
    }
    // Done after the step's checks, so it touches only later steps. The new entry gets the line of
    // a randomly picked entry, which may have other values or be the entry itself, or in about a
    // third of these cases no line.
    if (pick(5) == 0) {
      const auto other = static_cast<std::size_t>(pick(static_cast<int>(made.size())));
      const std::int32_t line = pick(3) == 0 ? 0 : Line(made[other]);
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
      PutField<std::int32_t>(s, activity_slip::kTimesheetLine, line);
      ReleaseRecord(kRecordTypeActivitySlip, id);
      EndUpdate();
    }
  }
}

// A file the previous version made, with eight lines of entries of one
// employee's values, opened for this program alone: the entries get their
// index by line as it opens, and a new entry's line is found through it.
class ConvertedTimesheets : public TimesheetEntries {
 protected:
  // 200 entries over 8 lines, 25 to each. Reading one entry a line and reading them all are then
  // too far apart to be confused.
  static constexpr int kLines = 8;
  static constexpr int kEntries = 200;
  void SetUp() override {
    TimesheetEntries::SetUp();
    // The base fixture has a company file open. It is closed before the path is changed, so that
    // the open below takes the earlier file.
    CloseCompanyFile();
    std::vector<datatest::EarlierSlip> entries;
    // The first entry's line is the highest: the rule must take the line of
    // the first entry in id order, not the first line in the index.
    for (int i = 0; i < kEntries; ++i) entries.push_back({7, 5, 0, 0, 0, 200 - i % kLines});
    const std::string path = folder_.Native("earlier.zrv");
    // A fatal failure inside the helper only leaves the helper. The wrapper ends SetUp as well, so
    // that no half-made file is opened.
    ASSERT_NO_FATAL_FAILURE(
        datatest::MakeEarlierCompanyFile(path, false, activity_slip::kKindTimesheetEntry, entries));
    CompanyFileSpec.SetPath(path.c_str());
    // Set for this one open and cleared right after it, since the request stays in the shared
    // CompanyFile and would otherwise hold for a later open too.
    CompanyFile.exclusiveOpenRequest = true;
    OpenCompanyFile();
    CompanyFile.exclusiveOpenRequest = false;
    ASSERT_TRUE(IsCompanyFileOpen());
  }
};

TEST_F(ConvertedTimesheets, ANewEntryFindsItsLineThroughTheIndexAddedAsTheFileOpened) {
  Entry alone;
  alone.category = 6;  // no other entry has its values
  std::int64_t before = RecordReadCountOf(kRecordTypeActivitySlip);
  EXPECT_NE(Line(Make(alone)), 0);
  // The reads of an entry that matches nothing in the file, taken as the base for the limit below.
  const std::int64_t ownReads = RecordReadCountOf(kRecordTypeActivitySlip) - before;

  before = RecordReadCountOf(kRecordTypeActivitySlip);
  // A default entry has the values of the file's entries: employee 7, category 5 and nothing else.
  const std::int32_t id = Make(Entry{});
  EXPECT_LE(RecordReadCountOf(kRecordTypeActivitySlip) - before, ownReads + kLines + 1)
      << "one entry of each line, not all " << kEntries;
  // The entries' lines run 200, 199 down to 193 and then start over. The lowest line in the index
  // is 193, so 200 shows that the order of entries decided and not the order of lines.
  EXPECT_EQ(Line(id), 200) << "the line of the first entry";
}

// The rule every writer of a slip keeps: a billed entry whose hours rise is
// open to bill again, and the customer's lists hear of it.
TEST_F(TimesheetEntries, NewHoursOnABilledEntryOpenItAgainForBilling) {
  timebillingtest::SlipValues v;
  v.activity = timebillingtest::MakeActivity();
  v.units = 2;
  v.rate = 50;
  v.customer = 9;
  const std::int32_t slip = timebillingtest::MakeSlip(v);
  ASSERT_TRUE(BeginUpdate());
  // The billing is written straight into the slip: 2 hours at 50, with 2 hours and 100 billed, so
  // nothing is left to bill.
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  PutField<double>(s, activity_slip::kUnitsBilled, 2);
  PutField<double>(s, activity_slip::kAmountBilled, 100);
  PutField<std::int16_t>(s, activity_slip::kStatus, activity_slip::kStatusBilled);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  EndUpdate();
  // Making and billing the slip may have queued updates of their own. Without this the check could
  // pass on those.
  ClearAppEventQueues();

  // 3 hours at 50 make 150 against the 100 billed, so the slip has something to bill again.
  EXPECT_TRUE(Change(slip, 3));
  EXPECT_DOUBLE_EQ(SlipValue<double>(slip, activity_slip::kUnits), 3);
  EXPECT_EQ(SlipValue<std::int16_t>(slip, activity_slip::kStatus), activity_slip::kStatusToBill);
  const std::set<std::int32_t> told = ListsTold();
  EXPECT_TRUE(told.count(135) == 1 && told.count(131) == 1) << "the customers with slips and the billable slips";

  ClearAppEventQueues();
  // Back at 2 hours the 100 billed covers the slip in full. The status follows the hours both
  // ways, and the lists are told this time too.
  EXPECT_TRUE(Change(slip, 2));
  EXPECT_EQ(SlipValue<std::int16_t>(slip, activity_slip::kStatus), activity_slip::kStatusBilled) << "back to billed";
  EXPECT_EQ(ListsTold().count(135), 1u);

  Entry e;
  const std::int32_t entry = Make(e);
  EXPECT_TRUE(Change(entry, 4));
  EXPECT_EQ(SlipValue<std::int16_t>(entry, activity_slip::kStatus), activity_slip::kStatusNonChargeable)
      << "an entry without an activity is never to bill";
}

// Payroll statuses 0 and 1 let the entry go, 2 and 3 hold it. The message for a held record
// depends on its kind, item 57 for a timesheet entry and 83 for a slip. List and item 0 stand for
// no message.
TEST_F(TimesheetEntries, NoHoursDeleteAnEntryUnlessBilledOrTakenByPayroll) {
  struct Case {
    const char* what;
    bool billed;
    std::int16_t kind;
    std::uint32_t payrollStatus;
    bool deleted;
    std::int16_t list, item;
  } const cases[] = {
      {"an open entry", false, activity_slip::kKindTimesheetEntry, 0, true, 0, 0},
      {"an entry chosen for a pay run", false, activity_slip::kKindTimesheetEntry, 1, true, 0, 0},
      {"an entry taken into a pay run", false, activity_slip::kKindTimesheetEntry, 2, false, 8060, 57},
      {"a paid entry", false, activity_slip::kKindTimesheetEntry, 3, false, 8060, 57},
      {"a slip taken into a pay run", false, activity_slip::kKindSlip, 2, false, 8060, 83},
      {"a billed slip", true, activity_slip::kKindSlip, 0, false, 11300, 45},
  };
  for (const Case& c : cases) {
    Entry e;
    e.kind = c.kind;
    const std::int32_t id = Make(e);
    SetPayrollStatus(id, c.payrollStatus);
    if (c.billed) {
      ASSERT_TRUE(BeginUpdate());
      std::int32_t billing = 0;
      // Billed here means that a slip billing record names the entry. The entry's own status and
      // billed amounts are left as they were, so it is this record that stops the deletion.
      NewRecord(kRecordTypeSlipBilling, kSlipBillingKind, &billing);
      std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, billing, slip_billing::kSize);
      PutField<std::int32_t>(b, slip_billing::kSlip, id);
      ReleaseRecord(kRecordTypeSlipBilling, billing);
      EndUpdate();
    }
    // Messages pile up over the cases, so they are cleared for the count of exactly one to hold.
    Shown().clear();
    EXPECT_EQ(Change(id, 0), c.deleted) << c.what;
    // A deleted entry gives null. One that is still there is now in use and has to be released,
    // which is why the release depends on the pointer.
    const std::uint8_t* s = UseRecord(kRecordTypeActivitySlip, id);
    EXPECT_EQ(s == nullptr, c.deleted) << c.what;
    if (s != nullptr) ReleaseRecord(kRecordTypeActivitySlip, id);
    // Holds for the refused cases too: a refusal shows a message and returns false, but does not
    // count as a failure of the program.
    EXPECT_EQ(ProgramFailureFlag, 0) << c.what << ": the edit closes";
    if (c.item != 0) {
      ASSERT_EQ(Shown().size(), 1u) << c.what;
      EXPECT_EQ(Shown()[0], GetIndString(c.list, c.item).c_str()) << c.what;
    } else {
      EXPECT_TRUE(Shown().empty()) << c.what;
    }
  }
}

// The other half of the rule every writer keeps: a row value changed in
// the grid rewrites each entry's rate, kind and status.
TEST_F(TimesheetEntries, ChangingARowValueRecomputesRateKindAndStatus) {
  // The activities' rates of 50 and 60 and the customers' of 40 and 65 all differ, so each rate
  // checked below can have come from one source only.
  timebillingtest::ActivityValues fifty, sixty, byCustomer, free;
  fifty.rate = 50;
  sixty.rate = 60;
  byCustomer.rateSource = activity::kRateFromCustomer;
  free.chargeable = false;
  const std::int32_t at50 = timebillingtest::MakeActivity(fifty), at60 = timebillingtest::MakeActivity(sixty);
  const std::int32_t ofCustomer = timebillingtest::MakeActivity(byCustomer), unpaid = timebillingtest::MakeActivity(free);
  auto Customer = [](double rate) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kKindCustomerCard, &id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int16_t>(c, card::kType, kKindCustomerCard);
    PutField<double>(c, card::kRate224, rate);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  };
  const std::int32_t low = Customer(40), high = Customer(65);
  auto Set = [](std::int32_t id, const std::function<void(std::uint8_t*)>& fill) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    fill(s);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
  };
  // Passes the one id as a list of length 1. Activity and customer changes use value, text changes
  // use text, and the other argument stays at 0 or null.
  auto ChangeRow = [](std::int32_t id, TimesheetRowValue what, std::int32_t value, const char* text = nullptr) {
    ASSERT_TRUE(BeginUpdate());
    Timesheet_ChangeRowValue(&id, 1, what, value, text);
    EndUpdate();
  };
  auto SlipId = [](std::int32_t id) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    // The text is copied out before the release, as the pointer into the record is not to be used
    // after it.
    const std::string text(reinterpret_cast<const char*>(s + activity_slip::kSlipId));
    ReleaseRecord(kRecordTypeActivitySlip, id);
    return text;
  };

  Entry billed;
  billed.kind = activity_slip::kKindSlip;
  billed.activity = at50;
  billed.customer = low;
  const std::int32_t slip = Make(billed);
  // Starts the slip as fully billed, 2 hours at 50 with 100 billed, and gives it a job so that the
  // loss of the job can be seen further down.
  Set(slip, [](std::uint8_t* s) {
    PutField<double>(s, activity_slip::kUnits, 2);
    PutField<double>(s, activity_slip::kRate, 50);
    PutField<double>(s, activity_slip::kUnitsBilled, 2);
    PutField<double>(s, activity_slip::kAmountBilled, 100);
    PutField<std::int16_t>(s, activity_slip::kStatus, activity_slip::kStatusBilled);
    PutField<std::int32_t>(s, activity_slip::kJob, 3);
  });
  ClearAppEventQueues();
  ChangeRow(slip, TimesheetRowValue::kActivity, at60);
  EXPECT_DOUBLE_EQ(SlipValue<double>(slip, activity_slip::kRate), 60);
  EXPECT_EQ(SlipValue<std::int16_t>(slip, activity_slip::kStatus), activity_slip::kStatusToBill)
      << "20.00 more to bill at the new rate";
  EXPECT_TRUE(ListsTold().count(135) == 1 && ListsTold().count(131) == 1);

  ChangeRow(slip, TimesheetRowValue::kActivity, ofCustomer);
  EXPECT_DOUBLE_EQ(SlipValue<double>(slip, activity_slip::kRate), 40) << "the customer's billing rate";
  // The activity stays the one that takes its rate from the customer, so a change of customer
  // alone has to work out the rate anew.
  ChangeRow(slip, TimesheetRowValue::kCustomer, high);
  EXPECT_DOUBLE_EQ(SlipValue<double>(slip, activity_slip::kRate), 65);

  ChangeRow(slip, TimesheetRowValue::kActivity, unpaid);
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kJob), 0) << "no job without a charge";
  EXPECT_EQ(SlipValue<std::int16_t>(slip, activity_slip::kStatus), activity_slip::kStatusNonChargeable);
  EXPECT_DOUBLE_EQ(SlipValue<double>(slip, activity_slip::kRate), 0);

  ChangeRow(slip, TimesheetRowValue::kActivity, 0);
  EXPECT_EQ(SlipValue<std::int16_t>(slip, kRecordKindOffset), activity_slip::kKindTimesheetEntry);
  EXPECT_EQ(SlipId(slip), "") << "an entry keeps no slip ID";

  // The way back: an activity turns a timesheet entry into a slip, which gets a slip ID, the
  // activity's rate and, with 8 hours at 50, something to bill.
  const std::int32_t entry = Make(Entry{});
  ChangeRow(entry, TimesheetRowValue::kActivity, at50);
  EXPECT_EQ(SlipValue<std::int16_t>(entry, kRecordKindOffset), activity_slip::kKindSlip);
  EXPECT_EQ(SlipId(entry), "AS000001");
  EXPECT_DOUBLE_EQ(SlipValue<double>(entry, activity_slip::kRate), 50);
  EXPECT_EQ(SlipValue<std::int16_t>(entry, activity_slip::kStatus), activity_slip::kStatusToBill);

  // Read after the change of activity, which may itself have moved the entry to another line, so
  // that only the new text can account for the difference.
  const std::int32_t lineBefore = Line(entry);
  ChangeRow(entry, TimesheetRowValue::kFirstText, 0, "Site visit");
  EXPECT_NE(Line(entry), lineBefore) << "other notes, another line";
  EXPECT_EQ(std::string(GetType2Text(1, SlipValue<std::int32_t>(entry, activity_slip::kNotes)).c_str()), "Site visit");
}

}  // namespace

