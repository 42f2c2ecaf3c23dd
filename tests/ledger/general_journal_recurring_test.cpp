// The general journal window with recurring transactions, driven as a
// person would: an entry typed and saved as recurring with the window's
// Save as Recurring button, then taken up again with Use Recurring and
// recorded, which steps the template's schedule on exactly once; and a
// template's lines edited from the recurring list's Edit and saved back.
#include <gtest/gtest.h>

#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "ledger/journal_fixture.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/list_refresh.h"
#include "objects/record_list_cases.h"
#include "windows/procedure_registry.h"

namespace ledgertest {
namespace {

// Each test makes its template through the journal window itself and then reads it back from the
// stored records. Templates are told from entries by their sign: a negative id posted to the
// journal opens a template, and a separate flag says whether it is being used or edited.
class GeneralJournalRecurringTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterRecurringWindowProcedures();
    // Lets list refreshing ask which lists an open window shows. TearDown sets it back to null, so
    // that it does not stay in force for other tests.
    SetListShownTest(IsListShownByOpenWindow);
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    SetFlag(953, 1);  // jobs in use: a line's job goes into the template
    // The job is made after the base SetUp, since it is written as a record and needs the ledger
    // that is set up there.
    job_ = MakeJob("J100");
  }
  void TearDown() override {
    // Runs the recurring recording until it reports that no step is left, so that no unfinished
    // work meets the freed lists below.
    while (RecurringRecordingStep()) {
    }
    SetListShownTest(nullptr);
    for (const std::int16_t n :
         {kRecurringListRecords, kRecurringRecordedRecords, kRecurringRemindersRecords, kUseRecurringRecords}) {
      FreeRecordList(n);
    }
    JournalWindowTest::TearDown();
  }
  static void ClickIn(std::int32_t kind, std::int32_t controlId) {
    // Leaves CurrentWindow on the kind that was clicked, so a test that goes on in the journal
    // calls Focus first. A failed ASSERT ends only this helper, not the test that called it.
    CurrentWindow = FindWindowSlot(kind);
    ASSERT_NE(CurrentWindow, -1) << kind;
    win::HWND control = FindChildWindowById(controlId, CurrentWindow);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    Settle();
  }
  std::int32_t MakeJob(const char* number);
  // Types a rent entry and saves it as recurring with the defaults; the
  // template's id.
  std::int32_t SaveRentTemplate(GeneralJournalWindow* w) {
    // Expects an open journal with an empty entry. The typed entry is still there after the save,
    // so callers erase it before they use or edit the template.
    TypeEntry(w, "", "3/15/2025", "Monthly rent", {{rent_, 500}, {bank_, -500}});
    Focus();
    ClickButton(kJournalSaveRecurringButton);
    ClickIn(kSaveRecurringKind, kOkButtonId);
    InstallRecurringLists();
    // Takes the first template there is, which is the new one only as long as no other exists. A
    // test that saves several has to remove each one before the next.
    return FirstRecordId(kRecurringTemplateType, 1);
  }
  static constexpr std::int32_t kTemplateChanged = 4200;
  // Marks every record of the template to keep the changes made while
  // using it.
  static void MarkKeepChanges(std::int32_t id) {
    // A template is stored as several records that share a set id, and the given id names just one
    // of them. The set id is read from that record, then all template records are walked and those
    // of the same set are marked.
    ASSERT_TRUE(BeginUpdate());
    const std::uint8_t* first = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    ASSERT_NE(first, nullptr);
    const std::int32_t set = GetField<std::int32_t>(first, rtpl::kSetId);
    // The set id is already copied out, so the record can be released before the walk begins.
    ReleaseRecord(kRecurringTemplateType, id);
    for (std::uint8_t* r = FirstRecord(kRecurringTemplateType, 1); r != nullptr;
         r = NextRecord(kRecurringTemplateType, 1)) {
      // The id is taken while the record is still held, because both marking and releasing it need
      // the id.
      const std::int32_t line = RecordImageId(r);
      if (GetField<std::int32_t>(r, rtpl::kSetId) == set) {
        // Adds the one bit to the flags already there, so the template's other options stay as
        // they were saved.
        PutField<std::uint32_t>(r, rtpl::kFlags, GetField<std::uint32_t>(r, rtpl::kFlags) | rtpl::kFurtherOption);
        MarkRecordChanged(kTemplateChanged, line);
      }
      // Released on every pass, whether the record belongs to the set or not, so that none stays
      // held after the walk.
      ReleaseRecord(kRecurringTemplateType, line);
    }
    EndUpdate();
  }
  std::int32_t job_ = 0;
};

std::int32_t GeneralJournalRecurringTest::MakeJob(const char* number) {
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed step
  // is reported and the id is returned all the same.
  EXPECT_TRUE(BeginUpdate());
  JobObject job;
  JobObject_Construct(job, 0);
  EXPECT_EQ(JobObject_SetNumber(job, number), 0);
  EndUpdate();
  return job.jobId;
}

TEST_F(GeneralJournalRecurringTest, AnEntrySavedAsRecurringIsUsedAndRecordedAdvancingItsScheduleOnce) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Monthly rent", {{rent_, 500}, {bank_, -500}});
  ASSERT_TRUE(w->EditCell(0, kColumnJob));
  TypeAndTab("J100");
  // Makes sure that the job is on the line before saving; otherwise its absence after Use
  // Recurring would say nothing about the template.
  ASSERT_EQ(GeneralJournal_LineJob(0), job_);
  Focus();
  ClickButton(kJournalSaveRecurringButton);
  ASSERT_NE(FindWindowSlot(kSaveRecurringKind), -1) << "Save as Recurring opened";
  ClickIn(kSaveRecurringKind, kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  InstallRecurringLists();
  const std::int32_t id = FirstRecordId(kRecurringTemplateType, 1);
  ASSERT_NE(id, 0);
  RecurringSchedule saved;
  ASSERT_TRUE(LoadRecurringSchedule(id, &saved));
  // The name was never typed: the save window took it from the entry's memo.
  EXPECT_EQ(saved.name, "Monthly rent");
  EXPECT_TRUE(RecordedEntries().empty()) << "saving a template records nothing";

  // The typed entry is still there, so Use Recurring is refused until it
  // is erased.
  Focus();
  ClickButton(kJournalUseRecurringButton);
  EXPECT_EQ(FindWindowSlot(kUseRecurringKind), -1);
  ProgramFailureFlag = 0;
  // Erase clears the typed entry, which frees the window to take up the template.
  ASSERT_TRUE(w->EditErase());
  ClickButton(kJournalUseRecurringButton);
  CurrentWindow = FindWindowSlot(kUseRecurringKind);
  ASSERT_NE(CurrentWindow, -1) << "Use Recurring opened";
  auto* use = dynamic_cast<UseRecurringWindow*>(GetKindController(kUseRecurringKind));
  ASSERT_NE(use, nullptr);
  // Selects the template by its id and not by its row, so the Use button acts on the right one
  // whatever the list's order.
  ASSERT_TRUE(use->SelectRecord(id));
  ClickIn(kUseRecurringKind, kUseRecurringUseButton);
  Settle();
  Focus();
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  EXPECT_TRUE(GeneralJournal().changed) << "a template-filled entry counts as changed";
  EXPECT_EQ(GeneralJournalState().memo, sys::CString("Monthly rent"));
  // Two lines come from the template and an empty one follows them for further typing.
  ASSERT_GE(GeneralJournal_LineCount(), 3);
  EXPECT_EQ(GeneralJournal_Line(0)->account, rent_);
  EXPECT_EQ(GeneralJournal_Line(0)->debit, 500);
  // The job has made the whole way: typed on the line, saved in the template, and put back on the
  // line.
  EXPECT_EQ(GeneralJournal_LineJob(0), job_);
  EXPECT_EQ(GeneralJournal_Line(1)->credit, 500);
  EXPECT_EQ(GeneralJournal().outOfBalance, 0);

  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  // Exactly one posting of 500. If saving the template had posted as well, the balance would be
  // 1000.
  EXPECT_EQ(Balance(rent_), 500);
  EXPECT_EQ(Balance(bank_), -500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
  RecurringSchedule used;
  ASSERT_TRUE(LoadRecurringSchedule(id, &used));
  // The last use is the date of the entry, 15 March, and the next date lies one month on. A second
  // step would have given 15 May.
  EXPECT_EQ(used.lastUse, DayNumberOf(2025, 3, 15));
  EXPECT_EQ(used.nextDate, DayNumberOf(2025, 4, 15)) << "stepped on one month, once";
}

TEST_F(GeneralJournalRecurringTest, EditFromTheRecurringListChangesTheTemplatesLinesAndRecordsNothing) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t id = SaveRentTemplate(w);
  ASSERT_NE(id, 0);
  RecurringSchedule before;
  // Keeps the schedule as it was first saved, to show at the end that editing the lines left it
  // alone.
  ASSERT_TRUE(LoadRecurringSchedule(id, &before));
  ProgramFailureFlag = 0;
  // The entry is erased and the journal closed, so that Edit has to open the window itself and
  // finds no typed entry in the way.
  ASSERT_TRUE(w->EditErase());
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  Settle();

  PostAppEvent(kOpenKindQueue, kRecurringListKind);
  Settle();
  CurrentWindow = FindWindowSlot(kRecurringListKind);
  ASSERT_NE(CurrentWindow, -1) << "the recurring list opened";
  auto* list = dynamic_cast<RecurringListWindow*>(GetKindController(kRecurringListKind));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(id));
  ClickIn(kRecurringListKind, kRecurringEditButton);
  Settle();
  Focus();
  // The journal was closed and opened again since w was fetched, so the old pointer must not be
  // used any more.
  w = dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  ASSERT_NE(w, nullptr);
  // Using and editing a template share the same mode. Only templateEditing tells them apart, and
  // it decides which buttons show.
  ASSERT_TRUE(GeneralJournal().templateEditing);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  EXPECT_EQ(GeneralJournal_Line(0)->debit, 500);
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(20, CurrentWindow))) << "no Record while editing";
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kJournalSaveTemplateButton, CurrentWindow)));
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kJournalUseRecurringButton, CurrentWindow)));

  ASSERT_TRUE(w->EditCell(0, kColumnDebit));
  TypeAndTab("650.00");
  // Both sides are raised to 650, because a template that is out of balance is refused when it is
  // saved.
  ASSERT_TRUE(w->EditCell(1, kColumnCredit));
  TypeAndTab("650.00");
  ASSERT_EQ(GeneralJournal_Line(0)->debit, 650);
  ASSERT_EQ(GeneralJournal().outOfBalance, 0);
  ClickButton(kJournalSaveTemplateButton);
  Settle();
  EXPECT_EQ(FindWindowSlot(kGeneralJournalKind), -1) << "saving the template closes the window";
  EXPECT_TRUE(RecordedEntries().empty()) << "editing a template records nothing";
  TransactionLine* lines = nullptr;
  std::string memo;
  // Hands out an array of lines that the caller must free. The result is the number of lines, and
  // the empty line at the end of the window is not among them.
  ASSERT_EQ(LoadRecurringLines(id, &lines, &memo), 2);
  EXPECT_EQ(lines[0].debit, 650);
  EXPECT_EQ(lines[1].credit, 650);
  EXPECT_EQ(memo, "Monthly rent");
  // FreeTransaction takes a header and lines together. There is no header here, so a null one is
  // passed along to free the lines.
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(id, &after));
  EXPECT_EQ(after.name, before.name);
  // Editing is not a use, so the next date must not step on and the number of remaining uses must
  // not drop.
  EXPECT_EQ(after.nextDate, before.nextDate);
  EXPECT_EQ(after.remaining, before.remaining);
}

// A template marked to keep the changes made while using it takes the
// recorded lines; an unmarked one stays as it was. Either way its schedule
// steps on once.
TEST_F(GeneralJournalRecurringTest, RecordingFromAMarkedTemplateSavesTheChangedLinesBack) {
  // Each round saves, uses and removes its own template, since SaveRentTemplate returns the first
  // one it finds and would otherwise pick up the earlier round's.
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    GeneralJournalWindow* w = Open();
    ASSERT_NE(w, nullptr);
    const std::int32_t id = SaveRentTemplate(w);
    ASSERT_NE(id, 0);
    ProgramFailureFlag = 0;
    ASSERT_TRUE(w->EditErase());
    // Marked after the save and before the use, so that the option is already in the stored
    // records when the journal takes up the template.
    if (marked) MarkKeepChanges(id);

    // The flag is set before the negative id is posted. Without it the same command would open the
    // template for editing, and button 10 would not be the way to finish.
    SetRecurringUseFlag(kGeneralJournalKind, true);
    PostRegistryCommand(kGeneralJournalKind, -id);
    Settle();
    Focus();
    ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
    ASSERT_FALSE(GeneralJournal().templateEditing);
    // Changes both sides, so that the entry balances and can be recorded. Only the amounts differ
    // from the template.
    ASSERT_TRUE(w->EditCell(0, kColumnDebit));
    TypeAndTab("650.00");
    ASSERT_TRUE(w->EditCell(1, kColumnCredit));
    TypeAndTab("650.00");
    ClickButton(10);
    EXPECT_EQ(GeneralJournal_Mode(), kEntryNew) << "recorded";

    TransactionLine* lines = nullptr;
    std::string memo;
    ASSERT_EQ(LoadRecurringLines(id, &lines, &memo), 2);
    // The entry recorded is for 650 in both rounds. Only the marked template takes that amount
    // over; the other keeps its 500.
    EXPECT_EQ(lines[0].debit, marked ? 650 : 500);
    EXPECT_EQ(lines[1].credit, marked ? 650 : 500);
    EXPECT_EQ(memo, "Monthly rent");
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    RecurringSchedule used;
    ASSERT_TRUE(LoadRecurringSchedule(id, &used));
    EXPECT_EQ(used.name, "Monthly rent");
    // Saving the lines back must not lose the mark itself, or the next use would no longer keep
    // its changes.
    EXPECT_EQ(used.furtherOption, marked);
    EXPECT_EQ(used.nextDate, DayNumberOf(2025, 4, 15)) << "stepped on once";
    // The journal is closed at the end of the round so that the next one opens it anew.
    PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
    Settle();
    ASSERT_TRUE(ReplaceRecurringTemplate(id, false, nullptr, "", 0));  // the next round saves its own
  }
}

// An entry taken from a template whose amounts were all cleared posts
// nothing, yet its occurrence is used: the schedule steps on, so that an
// automatic template does not post it again.
TEST_F(GeneralJournalRecurringTest, AnEntryFromATemplateWithEveryAmountClearedStillStepsTheScheduleOn) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t id = SaveRentTemplate(w);
  ASSERT_NE(id, 0);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->EditErase());
  SetRecurringUseFlag(kGeneralJournalKind, true);
  PostRegistryCommand(kGeneralJournalKind, -id);
  Settle();
  Focus();
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  ASSERT_TRUE(w->EditCell(0, kColumnDebit));
  // Clearing the cell sets the amount to 0 but leaves the account, so the entry still has its two
  // lines and balances at 0.
  TypeAndTab("");
  ASSERT_TRUE(w->EditCell(1, kColumnCredit));
  TypeAndTab("");
  ASSERT_EQ(GeneralJournal_Line(0)->debit, 0);
  ASSERT_EQ(GeneralJournal_Line(1)->credit, 0);
  ClickButton(10);
  // Back in the mode for a new entry, which shows that the window went through recording even
  // though there was nothing to post.
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew) << "recorded";
  EXPECT_TRUE(RecordedEntries().empty()) << "nothing to post";
  EXPECT_EQ(Balance(rent_), 0);
  RecurringSchedule used;
  ASSERT_TRUE(LoadRecurringSchedule(id, &used));
  // Steps on just as a recorded use does: last used on 15 March and due next on 15 April.
  EXPECT_EQ(used.lastUse, DayNumberOf(2025, 3, 15));
  EXPECT_EQ(used.nextDate, DayNumberOf(2025, 4, 15)) << "the occurrence is used";
}

// Cancel on an entry taken from a template in the open journal leaves the
// window open on a fresh entry; the template is not used.
TEST_F(GeneralJournalRecurringTest, CancelOnAnEntryFromATemplateKeepsTheJournalOpenOnAFreshEntry) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t id = SaveRentTemplate(w);
  ASSERT_NE(id, 0);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->EditErase());
  SetRecurringUseFlag(kGeneralJournalKind, true);
  PostRegistryCommand(kGeneralJournalKind, -id);
  Settle();
  Focus();
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  std::int32_t cancel = 0;
  // Which Cancel button shows depends on the window's state, so the test looks for the visible one
  // among the five instead of fixing its number. A button that the window does not have gives null
  // and is passed over.
  for (const std::int32_t button : {13, 23, 33, 43, 53}) {
    win::HWND b = FindChildWindowById(button, CurrentWindow);
    if (b != nullptr && win::IsWindowVisible(b)) cancel = button;
  }
  ASSERT_NE(cancel, 0) << "a Cancel button shows";
  ClickButton(cancel);
  Settle();
  ASSERT_NE(FindWindowSlot(kGeneralJournalKind), -1) << "the journal stays open";
  Focus();
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
  EXPECT_FALSE(GeneralJournal().changed);
  // A fresh entry may have no line at all or an empty one. Both count as 0, so the check holds
  // either way.
  EXPECT_EQ(GeneralJournal_Line(0) == nullptr ? 0.0 : GeneralJournal_Line(0)->debit, 0);
  EXPECT_TRUE(RecordedEntries().empty());
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(id, &after));
  // Still the date it was saved with. A use would have moved it to 15 April.
  EXPECT_EQ(after.nextDate, DayNumberOf(2025, 3, 15)) << "the template was not used";
}

TEST_F(GeneralJournalRecurringTest, AnOutOfBalanceTemplateIsNotSaved) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t id = SaveRentTemplate(w);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->EditErase());
  PostRegistryCommand(kGeneralJournalKind, -id);  // Edit hands the template without the use flag
  Settle();
  Focus();
  ASSERT_TRUE(GeneralJournal().templateEditing);
  ASSERT_TRUE(w->EditCell(0, kColumnDebit));
  // Only the debit is changed, so the lines stand at 450 against 500 and the template is 50 out of
  // balance.
  TypeAndTab("450.00");
  ASSERT_EQ(GeneralJournal_Line(0)->debit, 450);
  // Forgets earlier alerts, so that the single one counted below comes from the save.
  JournalAlerts().clear();
  ClickButton(kJournalSaveTemplateButton);
  EXPECT_EQ(JournalAlerts().size(), 1u);
  // A successful save closes the journal, so the open window is a sign that the save was refused
  // and the lines can still be put right.
  EXPECT_NE(FindWindowSlot(kGeneralJournalKind), -1);
  TransactionLine* lines = nullptr;
  std::string memo;
  ASSERT_EQ(LoadRecurringLines(id, &lines, &memo), 2);
  EXPECT_EQ(lines[0].debit, 500) << "the template is as it was";
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
}

// The entry's category goes with it into the template, comes back when the
// template is used and is recorded with every entry made from it, unless
// the category was deleted meanwhile.
TEST_F(GeneralJournalRecurringTest, ATemplateKeepsTheEntrysCategory) {
  CategoryObject retail;
  CategoryObject_Construct(retail, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(retail, "Retail"));
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Shop rent");
  // The category field is entered directly, because Tab goes from the memo straight to the lines.
  w->BeginEditField(kJournalCategoryField);
  ASSERT_EQ(EditField(), kJournalCategoryField);
  TypeAndTab("Retail");
  // The full name of a category is taken at once, without opening the lookup list.
  ASSERT_EQ(GeneralJournal().category, retail.categoryId);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 500);
  TypeLine(bank_, -500);
  ClickButton(kJournalSaveRecurringButton);
  ClickIn(kSaveRecurringKind, kOkButtonId);
  InstallRecurringLists();
  const std::int32_t id = FirstRecordId(kRecurringTemplateType, 1);
  ASSERT_NE(id, 0);
  // The category is stored apart from the record and is found by a kind and an id. A template has
  // its own kind here, and a recorded entry uses the one for journal lines.
  EXPECT_EQ(StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefType8, id}), retail.categoryId);

  Focus();
  ASSERT_TRUE(w->EditErase());
  // Erasing must clear the category too; otherwise the check after the template is opened could
  // pass on a value left over from typing.
  EXPECT_EQ(GeneralJournal().category, 0);
  PostRegistryCommand(kGeneralJournalKind, -id);
  Settle();
  Focus();
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  EXPECT_EQ(GeneralJournal().category, retail.categoryId) << "the template's category comes back";
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefJournalLine, RecordedEntries()[0]}),
            retail.categoryId);

  // Records the template straight from its stored lines. The category has to come from the
  // template here, as no window holds it, and the result is the second recorded entry.
  ASSERT_TRUE(RecordRecurringTemplateOnce(id, false, TodayDayNumber));
  ASSERT_EQ(RecordedEntries().size(), 2u);
  EXPECT_EQ(StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefJournalLine, RecordedEntries()[1]}),
            retail.categoryId)
      << "recorded from the template without the window";
}

}  // namespace
}  // namespace ledgertest
