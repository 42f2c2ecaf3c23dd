// The general journal's account cells with the lookup list: text that
// names several accounts opens the list on that text, and the account
// chosen there (with the arrow keys and Return, or Escape for none) comes
// back into the line's cell. A line's tax code is chosen the same way from
// its lookup button, and the tax window shows and overwrites the taxes.
#include <gtest/gtest.h>

#include "data/preferences.h"
#include "data/updates.h"
#include "data/tax_summary.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "ledger/journal_fixture.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_windows.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/tax_code_records.h"
#include "objects/tax_summary_window.h"
#include "objects/transaction_tax_summary.h"
#include "windows/procedure_registry.h"

namespace ledgertest {
namespace {

// Each test drives the real journal window with typed keys and clicked buttons, then checks both
// the state in memory and the stored records. The lookup list and the tax window open as windows
// of their own beside the journal, so the helpers find them by kind and a test has to go back to
// the journal before it types there again.
class GeneralJournalLookupTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterLookupListProcedures();
    RegisterTaxSummaryWindowProcedures();
    RegisterRecurringWindowProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    // The Display List command (menu 203, item 16), as the program's menu
    // dispatch gives it to the front window's field.
    AppEventEnvironment environment = GetAppEventEnvironment();
    // A command carries its menu in the high 16 bits and its item in the low ones, so menu 203,
    // item 16 arrives as 203 * 65536 + 16 = 13303824. Every other command is ignored here. Only
    // this member of the environment is replaced; the rest goes back as it was fetched.
    environment.doMenuCommand = [](std::int32_t command) {
      if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
    };
    SetAppEventEnvironment(environment);
  }
  void TearDown() override {
    AppEventEnvironment environment = GetAppEventEnvironment();
    // Takes the handler out again, so that no menu command reaches the lookup list once this
    // fixture is gone.
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    // The controllers are deleted only after the loop above has disposed of every window. Each
    // slot is set to null as well, so nothing finds a deleted controller there, and a kind whose
    // window was never opened just deletes a null pointer.
    for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind, kTaxSummaryKind}) {
      WindowController** slot = KindControllerSlot(kind);
      delete *slot;
      *slot = nullptr;
    }
    FreeAllRecordLists();
    FreeLookupCache();
    // The base fixture is torn down last, the reverse of SetUp, where it comes first.
    JournalWindowTest::TearDown();
  }
  // Asks for the window before the controller, so the result is null whenever no lookup list is
  // open. The cast is unchecked and relies on this kind having a LookupListWindow as its
  // controller.
  static LookupListWindow* Lookup() {
    return FindWindowSlot(kLookupListKind) < 0 ? nullptr
                                               : static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  }
  // Settles after every key, so that the next check sees what the key led to and not a state
  // halfway.
  static void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    Settle();
  }
  // In the open lookup list, moves down to the record and takes it.
  static void ChooseInList(std::int32_t record) {
    // A failed ASSERT here leaves only this helper and the calling test runs on, so callers check
    // the line or the entry afterwards. The pointer must not be used after Return, which closes
    // the list.
    LookupListWindow* lookup = Lookup();
    ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
    // Goes down first and then up, so the record is found on either side of the row selected at
    // the start. Five steps each way keep a missing record from looping forever; the ASSERT below
    // then reports it. A list with more rows than that needs a higher bound.
    for (int i = 0; i < 5 && lookup->SelectedRecord() != record; ++i) Key(win::VK_DOWN);
    for (int i = 0; i < 5 && lookup->SelectedRecord() != record; ++i) Key(win::VK_UP);
    ASSERT_EQ(lookup->SelectedRecord(), record);
    Key(win::VK_RETURN);
    Settle();
    Focus();
  }
  // Reads one amount from the packed entries: entry i starts at i * kTaxLineEntrySize and the
  // offset picks the field inside it. A code that has no entry gives -1, which no test here
  // expects as an amount, so a missing entry fails the comparison.
  static double EntryAmount(const TaxSummary& summary, std::int32_t code, int offset) {
    const std::int32_t i = TaxSummary_FindCode(summary, code);
    return i < 0 ? -1 : GetField<double>(summary.data() + i * kTaxLineEntrySize, offset);
  }
  // Works as Lookup does: null means that no tax window is open, which the tests also use to check
  // that it closed.
  static TaxSummaryWindow* TaxWindow() {
    return FindWindowSlot(kTaxSummaryKind) < 0 ? nullptr
                                               : static_cast<TaxSummaryWindow*>(GetKindController(kTaxSummaryKind));
  }
  // Makes one code at 10 percent and one at 0 percent, so that a change of code shows in the tax
  // as well as in the code. It has to run before TypeTaxedSale, which picks gst_ from the list.
  void MakeCodes() {
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST", 2, 10);
    free_ = objectstest::MakeTaxCode("FRE", 2, 0);
    EndUpdate();
  }
  // A sale of 100 typed on line 0 and given GST through button 111, the
  // bank's debit on line 1.
  void TypeTaxedSale(GeneralJournalWindow* w) {
    TypeAndTab("3/15/2025");
    TypeAndTab("Cash sale");
    // A negative amount goes into the credit column and a positive one into the debit column, so
    // this line credits sales with 100.
    TypeLine(sales_, -100);
    ASSERT_TRUE(w->EditCell(0, kColumnMemo));
    ClickButton(kJournalTaxLookupButton);
    ASSERT_EQ(EditField(), kJournalTaxCodeField);
    EXPECT_EQ(CurrentLookupType(), 19);
    ChooseInList(gst_);
    EXPECT_EQ(EditField(), w->CellOf(1, kColumnAccountNumber)) << "typing goes on with the next line";
    ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
    TypeLine(bank_, 100);
  }

  // Both stay 0, the value of a line without a code, until MakeCodes has run.
  std::int32_t gst_ = 0, free_ = 0;
};

TEST_F(GeneralJournalLookupTest, APartialAccountOpensTheListAndTheChosenAccountComesBackIntoTheCell) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Deposit");
  ASSERT_EQ(EditColumn(), kColumnAccountNumber);
  // Two accounts begin with this text, so it cannot settle on one of them and the list has to
  // open.
  TypeAndTab("1-1");  // 1-1100 and 1-1200
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
  EXPECT_EQ(CurrentLookupType(), 6);
  Key(win::VK_DOWN);
  // Read before Return, because the list is gone afterwards. The test accepts either account and
  // so does not depend on the order of the rows; all later checks use the one that was chosen.
  const std::int32_t chosen = lookup->SelectedRecord();
  ASSERT_TRUE(chosen == bank_ || chosen == receivable_) << chosen;
  Key(win::VK_RETURN);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  Settle();
  Focus();
  EXPECT_EQ(GeneralJournal_Line(0)->account, chosen);
  EXPECT_EQ(GeneralJournal_LineCount(), 2) << "the line with an account gets an empty one after it";

  // The rest of the entry goes on from the keyboard and records.
  ASSERT_TRUE(w->EditCell(0, kColumnDebit));
  TypeAndTab("40.00");
  TypeAndTab("");
  TypeAndTab("");
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeLine(sales_, -40);
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  // A debit raises the balance, so the chosen account stands at +40.
  EXPECT_EQ(Balance(chosen), 40);
}

TEST_F(GeneralJournalLookupTest, EscapeInTheListLeavesTheLineWithoutAnAccount) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeAndTab("1-");
  ASSERT_NE(Lookup(), nullptr);
  Key(win::VK_ESCAPE);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  // The partial text is not kept as an account: the line still has account 0, and no empty line is
  // added after it, as a chosen account would do.
  EXPECT_EQ(GeneralJournal_Line(0)->account, 0);
  EXPECT_EQ(GeneralJournal_LineCount(), 1);
}

// Uses EXPECT and not ASSERT because a function that returns a value cannot contain ASSERT: in
// Google Test it expands to a plain return. A failure is reported, but the id is still returned.
std::int32_t NewJob(const char* number) {
  EXPECT_TRUE(BeginUpdate());
  JobObject job;
  JobObject_Construct(job, 0);
  EXPECT_EQ(JobObject_SetNumber(job, number), 0);
  EndUpdate();
  return job.jobId;
}

TEST_F(GeneralJournalLookupTest, AJobNamingSeveralOpensTheListAndTheChosenJobComesBack) {
  const std::int32_t first = NewJob("J100");
  const std::int32_t second = NewJob("J200");
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 75);
  ASSERT_TRUE(w->EditCell(0, kColumnJob));
  // Both job numbers begin with J, so the text alone cannot decide between J100 and J200.
  TypeAndTab("J");
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
  Key(win::VK_DOWN);
  const std::int32_t chosen = lookup->SelectedRecord();
  ASSERT_TRUE(chosen == first || chosen == second) << chosen;
  Key(win::VK_RETURN);
  Settle();
  EXPECT_EQ(GeneralJournal_LineJob(0), chosen);
}

// Follows the code through three places: the open window, the stored journal record with its tax
// records, and the window opened again on the recorded entry.
TEST_F(GeneralJournalLookupTest, ATaxCodeChosenFromItsButtonStaysWithTheLineAndIsRecordedWithItsTax) {
  MakeCodes();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTaxedSale(w);
  EXPECT_EQ(GeneralJournal_Line(0)->taxCode, gst_);
  EXPECT_EQ(GeneralJournal_Line(1)->taxCode, 0);
  const TaxSummary& summary = GeneralJournal().taxSummary;
  // The line credits 100, yet its taxable amount counts as positive in the summary. At 10 percent
  // that gives a tax of 10.
  EXPECT_EQ(EntryAmount(summary, gst_, tax_entry::kTaxable), 100);
  EXPECT_EQ(EntryAmount(summary, gst_, tax_entry::kTax), 10);

  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(r, journal::kTaxCode), gst_);
  // Every successful UseRecordAtLeast needs its ReleaseRecord. The pointer r is not used after
  // this point.
  ReleaseRecord(kRecordTypeJournal, first);
  // Builds a summary from what was recorded, so these checks do not lean on the one held by the
  // window.
  const TaxSummary stored = TaxSummary_Build(kRecordTypeJournal, first, nullptr);
  EXPECT_EQ(EntryAmount(stored, gst_, tax_entry::kTaxable), 100);
  EXPECT_EQ(EntryAmount(stored, gst_, tax_entry::kTax), 10);
  // The tax is kept beside the lines and does not change them: the bank gets the 100 that was
  // typed, not 110.
  EXPECT_EQ(Balance(bank_), 100);

  // Opened again, the line still has its code and the summary its tax.
  ASSERT_NE(Open(first), nullptr);
  EXPECT_EQ(GeneralJournal_Line(0)->taxCode, gst_);
  EXPECT_EQ(EntryAmount(GeneralJournal().taxSummary, gst_, tax_entry::kTax), 10);
}

TEST_F(GeneralJournalLookupTest, TheSummaryFollowsTheLinesAndALineRecordingDropsLeavesNoTax) {
  MakeCodes();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTaxedSale(w);
  ASSERT_TRUE(w->EditCell(0, kColumnMemo));
  ClickButton(kJournalTaxLookupButton);
  ChooseInList(free_);
  // Bound by reference on purpose: the checks below read the summary as it stands after each later
  // change.
  const TaxSummary& summary = GeneralJournal().taxSummary;
  EXPECT_EQ(GeneralJournal_Line(0)->taxCode, free_);
  EXPECT_EQ(TaxSummary_UseCount(summary, gst_), 0);
  EXPECT_EQ(EntryAmount(summary, free_, tax_entry::kTaxable), 100);
  // A credit changed on the line moves its taxable amount.
  ASSERT_TRUE(w->EditCell(0, kColumnCredit));
  TypeAndTab("80.00");
  EXPECT_EQ(EntryAmount(summary, free_, tax_entry::kTaxable), 80);
  ASSERT_TRUE(w->EditCell(1, kColumnDebit));
  // The debit follows the credit down to 80, otherwise the entry would be 20 out of balance when
  // it is recorded.
  TypeAndTab("80.00");
  // A line with an account and a code but no amount: recording drops it.
  ASSERT_TRUE(w->EditCell(2, kColumnAccountNumber));
  TypeAndTab(Number(receivable_));
  ClickButton(kJournalTaxLookupButton);
  ChooseInList(gst_);
  EXPECT_EQ(GeneralJournal_Line(2)->taxCode, gst_);
  // The line carries the code but has no amount, so it does not count as a use of it. The tax
  // therefore has nothing to record for this code.
  EXPECT_EQ(TaxSummary_UseCount(summary, gst_), 0);
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const TaxSummary stored = TaxSummary_Build(kRecordTypeJournal, RecordedEntries()[0], nullptr);
  EXPECT_EQ(EntryAmount(stored, free_, tax_entry::kTaxable), 80);
  EXPECT_EQ(TaxSummary_FindCode(stored, gst_), -1) << "no tax record for the dropped line's code";
}

TEST_F(GeneralJournalLookupTest, TheTaxWindowOverwritesATaxThatRecalculateRestoresAndRecordingKeeps) {
  MakeCodes();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTaxedSale(w);
  ClickButton(kJournalTaxWindowButton);
  TaxSummaryWindow* tax = TaxWindow();
  ASSERT_NE(tax, nullptr) << "the tax window did not open";
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ASSERT_EQ(tax->RowCount(), 1);
  EXPECT_EQ(tax->RowCode(0), gst_);
  EXPECT_EQ(std::string(tax->RowText(0, 1).c_str()), "10%");
  EXPECT_EQ(std::string(tax->RowText(0, 2).c_str()), "100.00");
  ASSERT_EQ(CurrentSlot()->editFieldId, tax->TaxCellOf(0)) << "the first row's tax is in edit";

  // Selects the whole cell and clears it before typing, because the cell already holds a tax and
  // the new digits would otherwise join the old ones. Tab leaves the cell, which is what carries
  // the typed value into the summary.
  auto typeTax = [](const char* text) {
    CurrentWindow = FindWindowSlot(kTaxSummaryKind);
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  };
  typeTax("9.99");
  const TaxSummary& summary = GeneralJournal().taxSummary;
  EXPECT_EQ(EntryAmount(summary, gst_, tax_entry::kTax), 9.99);
  // An overwritten tax shows in two places, the tax window's own mark and the journal's.
  // Recalculate below has to clear both of them.
  EXPECT_EQ(TaxWindowTaxChanged(), 1);
  EXPECT_TRUE(GeneralJournal_HasEditedTax());
  EXPECT_DOUBLE_EQ(tax->TotalTax(), 9.99);

  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ClickControl(FindChildWindowById(TaxSummaryWindow::kRecalculateButton, CurrentWindow));
  Settle();
  // Worked out again from the line: 10 percent of 100 is 10, and the typed 9.99 is gone.
  EXPECT_EQ(EntryAmount(summary, gst_, tax_entry::kTax), 10);
  EXPECT_EQ(TaxWindowTaxChanged(), 0);
  EXPECT_FALSE(GeneralJournal_HasEditedTax());

  // Overwrites the tax a second time, so that the entry is recorded with an edited tax and not
  // with the recalculated one.
  typeTax("9.50");
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ClickControl(FindChildWindowById(TaxSummaryWindow::kOkButton, CurrentWindow));
  Settle();
  EXPECT_EQ(TaxWindow(), nullptr) << "OK closes the tax window";
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const TaxSummary stored = TaxSummary_Build(kRecordTypeJournal, RecordedEntries()[0], nullptr);
  EXPECT_EQ(EntryAmount(stored, gst_, tax_entry::kTax), 9.5);
  EXPECT_EQ(GetField<std::int32_t>(stored.data() + TaxSummary_FindCode(stored, gst_) * kTaxLineEntrySize,
                                   tax_entry::kEdited),
            1);
}

// A template works its taxes out again when used, so Save as Recurring asks
// before a tax overwritten by hand is left behind; only Save Anyway (2)
// opens the Save as Recurring window.
TEST_F(GeneralJournalLookupTest, SaveAsRecurringAsksBeforeAnOverwrittenTaxIsLeftBehind) {
  MakeCodes();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTaxedSale(w);
  Focus();
  ClickButton(kJournalSaveRecurringButton);
  EXPECT_TRUE(JournalAlerts().empty()) << "computed taxes need no question";
  ASSERT_NE(FindWindowSlot(kSaveRecurringKind), -1);
  // Closes the window that has just opened. The loop at the end checks whether it opens, so none
  // may be left over from this first click.
  PostAppEvent(kCloseKindQueue, kSaveRecurringKind);
  Settle();

  ClickButton(kJournalTaxWindowButton);
  ASSERT_NE(TaxWindow(), nullptr);
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  // Selects everything in the tax cell, so that Backspace empties it before 9.50 is typed.
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("9.50");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  ClickControl(FindChildWindowById(TaxSummaryWindow::kOkButton, CurrentWindow));
  Settle();
  ASSERT_TRUE(GeneralJournal_HasEditedTax());

  // The refusing answer has to come first: Save Anyway leaves the window open, and a refusal tried
  // after it would seem to have opened one.
  for (const auto& [answer, opens] : {std::pair<std::int16_t, bool>{1, false}, {2, true}}) {
    JournalAlerts().clear();
    // The answer is set before the click because the alert comes up while the click is being
    // handled. The alerts are cleared each round, so exactly one 2112 is expected each time.
    JournalAnswer() = answer;
    ClickButton(kJournalSaveRecurringButton);
    EXPECT_EQ(JournalAlerts(), std::vector<std::int16_t>{2112}) << answer;
    EXPECT_EQ(FindWindowSlot(kSaveRecurringKind) != -1, opens) << answer;
  }
}

TEST_F(GeneralJournalLookupTest, ALockedEntrysTaxWindowOnlyShowsAndItsReversalTurnsTheTaxAround) {
  MakeCodes();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTaxedSale(w);
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  // Switched off only after the entry is recorded. The same entry then opens as locked, which
  // leaves reversing it as the way to change it.
  SetFlag(kPrefTransactionsChangeable, 0);
  w = Open(first);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedLocked);
  ClickButton(kJournalTaxWindowButton);
  TaxSummaryWindow* tax = TaxWindow();
  ASSERT_NE(tax, nullptr);
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  // An editFieldId of 0 means that no field is in edit, whereas an entry that can be changed opens
  // with its first tax cell in edit.
  EXPECT_EQ(CurrentSlot()->editFieldId, 0) << "no tax cell is edited";
  EXPECT_FALSE(win::IsWindowEnabled(FindChildWindowById(TaxSummaryWindow::kRecalculateButton, CurrentWindow)));
  ClickControl(FindChildWindowById(TaxSummaryWindow::kOkButton, CurrentWindow));
  Settle();

  w = dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  Focus();
  // On a locked entry Erase does not clear anything: it turns the window into a reversal of the
  // entry, with the taxable amount going from 100 to -100 and the tax from 10 to -10.
  ASSERT_TRUE(w->EditErase());
  ASSERT_EQ(GeneralJournal_Mode(), kEntryReversal);
  EXPECT_EQ(EntryAmount(GeneralJournal().taxSummary, gst_, tax_entry::kTaxable), -100);
  EXPECT_EQ(EntryAmount(GeneralJournal().taxSummary, gst_, tax_entry::kTax), -10);
  // A reversal is recorded with button 50, where a new entry uses button 10. It becomes a second
  // entry and the first one stays.
  ClickButton(50);
  ASSERT_EQ(RecordedEntries().size(), 2u);
  const TaxSummary stored = TaxSummary_Build(kRecordTypeJournal, RecordedEntries()[1], nullptr);
  EXPECT_EQ(EntryAmount(stored, gst_, tax_entry::kTax), -10);
}

TEST_F(GeneralJournalLookupTest, AnEntryWithoutTaxCodesHasNoTaxWindow) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 75);
  // No line has a tax code, so there is nothing to show: the click must give one alert and no
  // window.
  ClickButton(kJournalTaxWindowButton);
  Settle();
  EXPECT_EQ(TaxWindow(), nullptr);
  EXPECT_EQ(JournalAlerts().size(), 1u) << "the alert says there is no tax";
}

TEST_F(GeneralJournalLookupTest, TheCategoryFieldShowsWhileCategoriesAreTrackedAndItsCategoryIsRecorded) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsFieldHiddenById(kJournalCategoryField, CurrentWindow)) << "no categories, no category field";
  // Closes the journal before the category is made, so that the field is checked again in a
  // freshly opened window.
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  Settle();

  CategoryObject category;
  CategoryObject_Construct(category, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(category, "Retail"));
  ASSERT_TRUE(CategoryTrackingOn());
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(IsFieldHiddenById(kJournalCategoryField, CurrentWindow));
  TypeAndTab("3/15/2025");
  TypeAndTab("Shop rent");
  ASSERT_EQ(EditField(), 4001) << "Tab goes from the memo to the lines";
  // Tab passes the category field by, so the test has to put the edit there itself.
  w->BeginEditField(kJournalCategoryField);
  ASSERT_EQ(EditField(), kJournalCategoryField);
  TypeAndTab("Wholesale");  // names no category: the list opens instead
  ASSERT_NE(Lookup(), nullptr);
  // Retail is the only category, and taking it replaces the text that matched nothing.
  ChooseInList(category.categoryId);
  EXPECT_EQ(GeneralJournal().category, category.categoryId);
  // The arrow beside the category opens the list on it too.
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  EXPECT_FALSE(IsFieldHiddenById(kJournalCategoryArrow, CurrentWindow));
  // The edit is in a line's cell at this point, so the click has to move it to the category field
  // as well as open the list.
  window_test::KindWindowDriver{kGeneralJournalKind}.ClickField(kJournalCategoryArrow);
  Settle();
  EXPECT_EQ(EditField(), kJournalCategoryField);
  ASSERT_NE(Lookup(), nullptr);
  ChooseInList(category.categoryId);
  EXPECT_EQ(GeneralJournal().category, category.categoryId);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 75);
  TypeLine(bank_, -75);
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefJournalLine, RecordedEntries()[0]}),
            category.categoryId);
}

}  // namespace
}  // namespace ledgertest
