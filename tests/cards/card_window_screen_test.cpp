// The card window and the cards list worked as a person would, headless:
// a card typed into the window and recorded with OK, found again in the
// list, reopened and deleted.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <string>
#include <vector>

#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/cards_filter_window.h"
#include "cards/cards_list.h"
#include "cards/cards_list_window.h"
#include "cards/contact_log.h"
#include "cards/contact_log_entry_window.h"
#include "cards/combine_cards_window.h"
#include "cards/contact_log_window.h"
#include "cards/employee_termination_window.h"
#include "cards/credit_terms_window.h"
#include "cards/default_terms.h"
#include "cards/identifier_descriptions.h"
#include "cards/identifier_descriptions_window.h"
#include "cards/card_deletion.h"
#include "cards/card_merge.h"
#include "cards/payment_details.h"
#include "cards/payment_details_window.h"
#include "cards_fixture.h"
#include "merge_test_support.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/list_entries.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_cases.h"
#include "objects/custom_list_entries.h"
#include "objects/lookup_list_window.h"
#include "data/record_navigation.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_documents.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/focus_navigation.h"
#include "windows/field_validation.h"
#include "windows/field_link_index.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "objects/report_print_order.h"
#include "windows/window_accessors.h"
#include "windows/plain_text_canvas.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

// Each test works real windows without a screen: a window is opened by its kind through
// ProcTable_Dispatch, synthetic clicks and keys are sent to it and pumped through the queues, and
// the outcome is read from the stored records, the list counts and the window's slot in
// AppWindows. The window table, the current window, the event queues and the list state are
// globals shared by all the helpers, so SetUp builds them afresh and TearDown takes them down
// again. Where typing is not the point, a test calls the window's controller directly.
class CardWindowScreenTest : public CardsTest {
 protected:
  // The base fixture comes first here and last in TearDown, so everything built in between lives
  // inside its lifetime. Leftover window, link and list state is cleared before the kinds, lists
  // and field tables are registered, and the frame is made only after the dialog manager is
  // installed.
  void SetUp() override {
    CardsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    CardsList_ResetState();
    RegisterCardFileKinds();
    InstallRecordListCases();  // the card pages' lists
    // Comes after InstallRecordListCases, so that the cards list's own builders are the ones left
    // in place. The places below that install the lists a second time keep the same order.
    RegisterCardsListCases();
    InstallDocumentListCases();
    AllocFieldTables();
    RegisterDataFieldTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  // Windows are disposed first, from the highest number down, while the procedure registry, field
  // tables, fonts and lists they were built with still exist. The loop ends only because each
  // disposal lowers WindowCount. The registries go next, and the base fixture's own teardown is
  // last.
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    FreeFieldTables();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    FreeAllRecordLists();
    // These globals would otherwise keep the handles of the frame made for this test after the
    // headless window system has been reset.
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    // A test may end on a refused input that left this flag set, so it is cleared here to keep the
    // next test from starting with a failure.
    ProgramFailureFlag = 0;
    CardsTest::TearDown();
  }
  // As the program's main loop: keys go through the field-key translation.
  static void Pump() {
    // The first pass delivers the input that was just sent, ProcessAppEvents then runs what that
    // input posted to the application's own queues, and the second pass delivers the messages
    // those events gave rise to. With a single pass a test could look at a window before it had
    // finished opening or closing.
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    window_test::PumpAsMainLoop();
  }
  // Gives -1 when no window of the kind is open, which the tests use to check both opening and
  // closing. The number is looked up again at each call because windows come and go. It indexes
  // AppWindows directly, so a test has to know that the window is open before it uses the result
  // that way.
  static std::int32_t Own(std::int32_t kind) { return FindWindowNumberOfKind(kind); }
  // Buttons are child windows, so their rectangle already comes in screen coordinates. The click
  // lands in the middle: a button from x 100 to 180 is hit at 140. Neither the window nor the
  // button is checked here, so both must exist.
  static void ClickButton(std::int32_t kind, std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Own(kind)), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  // Fields are found by their id in the window rather than as child windows, and their rectangle
  // is relative to the client area, so it is moved to screen coordinates before the click. Grid
  // cells are reached in the same way, with ids counted from 4001, row by row.
  static void ClickField(std::int32_t kind, std::int32_t id) {
    win::RECT r = GetFieldRectById(id, Own(kind));
    ClientRectToScreen(AppWindows[Own(kind)].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  // The text goes to whatever has the keyboard, so the caller first clicks a field, tabs to it, or
  // relies on the field a window opens on. The keys are pumped, but the field is not left.
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
  // Leaving a field is what makes a window check and take its text, so many tests press Tab after
  // the last typed value even when no further field is wanted.
  static void Tab() {
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  // A payment method list entry of the entry kind (1 bank, 2 and 3 cards).
  std::int32_t MakeMethod(const char* name, std::int16_t entryKind) {
    // EXPECT is used because the function returns a value, and gtest's ASSERT macros can stand
    // only in functions returning void. A failure here is reported and the method goes on.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(20, 146, &id);
    // The record is held at 292 bytes or more before anything is written, which covers both the
    // entry kind at offset 32 and the name of up to 32 bytes from offset 34. It is released before
    // the update ends.
    std::uint8_t* entry = UseRecordAtLeast(20, id, 292);
    PutField<std::int16_t>(entry, 32, entryKind);
    PutFieldText(entry, 34, name, 32);
    ReleaseRecord(20, id);
    EndUpdate();
    return id;
  }
  // The payment details window opened from the card window's Payment
  // Details page, as a person reaches it.
  static void OpenPaymentDetails(std::int32_t card) {
    // The payment methods' list, with the cards list's own builders kept.
    InstallRecordListCases();
    RegisterCardsListCases();
    // The card window has to be open before its page tab can be clicked, and the page has to be
    // shown before its button can be reached. ClickButton pumps after each click, so each step
    // finds the result of the one before.
    ProcTable_Dispatch(kCardWindowKind, card);
    Pump();
    ClickButton(kCardWindowKind, kFirstPageTab + kPaymentPage);
    ClickButton(kCardWindowKind, kPaymentDetailsButton);
  }
  // Clicking puts the field in edit with its old text still there, so 40 backspaces clear it
  // first, more than any text these tests type into such a field. Their keys are delivered by the
  // pump inside Type, which runs even for an empty text. The final Tab leaves the field, so Retype
  // with "" stores an emptied field.
  static void Retype(std::int32_t field, const std::string& text) {
    ClickField(kPaymentDetailsWindowKind, field);
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    Type(text);
    Tab();
  }
  // Tells whether a field can be used at present, not whether the window is open. The payment
  // details window must already be there.
  static bool IsOpen(std::int32_t field) {
    return IsFieldUsableById(field, Own(kPaymentDetailsWindowKind));
  }
};

TEST_F(CardWindowScreenTest, ACardTypedIntoTheWindowIsRecordedAndListed) {
  // A negative value opens the window on a new card instead of a stored one: -1 starts a customer
  // and -2 a vendor, as the terms page test further down relies on. A card's record id, as used
  // later in this test, opens that card.
  ProcTable_Dispatch(kCardWindowKind, -1);
  Pump();
  ASSERT_NE(Own(kCardWindowKind), -1);
  // The window opens with the name in edit, so the typing below needs no click, and each Tab leads
  // on to the next field: name, card id, then the first address line.
  EXPECT_EQ(AppWindows[Own(kCardWindowKind)].editFieldId, kCardNameField);
  Type("Acme Tools");
  Tab();
  Type("C-100");
  Tab();
  Type("12 Main Street");
  Tab();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCardWindowKind)].hwnd,
                                           window_test::PicturePath("card_window.png").c_str()));
  ClickButton(kCardWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kCardWindowKind), -1) << "OK records and closes";
  // This is an ASSERT because the lines below read the first card record and would have nothing to
  // read if OK had stored none.
  ASSERT_EQ(GetRecordCount(kRecordTypeCard), 1);
  const std::int32_t card = FirstRecordId(kRecordTypeCard, 1);
  EXPECT_EQ(Card_GetName(card), sys::CString("Acme Tools"));
  EXPECT_EQ(Card_GetCardId(card), sys::CString("C-100"));
  EXPECT_EQ(Card_GetAddressText(card, 1, 1), sys::CString("12 Main Street"));

  ProcTable_Dispatch(kCardsListWindowKind, 0);
  Pump();
  ASSERT_NE(Own(kCardsListWindowKind), -1);
  EXPECT_EQ(RecordListCount(kCardsListRows), 1);
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  // The search is made through the controller. No card matches "zz", while "acm" finds "Acme
  // Tools", which shows that the case of the letters does not count. The row count goes 1, 0, 1.
  list->Search("zz");
  EXPECT_EQ(RecordListCount(kCardsListRows), 0);
  list->Search("acm");
  EXPECT_EQ(RecordListCount(kCardsListRows), 1);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCardsListWindowKind)].hwnd,
                                           window_test::PicturePath("cards_list.png").c_str()));

  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ASSERT_NE(Own(kCardWindowKind), -1);
  // The cards list is still open behind the card window at this point, so the deletion has to
  // reach its rows without the list being opened again.
  ClickButton(kCardWindowKind, kDeleteCardButton);
  EXPECT_EQ(GetRecordCount(kRecordTypeCard), 0);
  EXPECT_EQ(RecordListCount(kCardsListRows), 0) << "the open list follows the deletion";
}

// The Contact Log page's button lists the card's entries in their own
// window, which leads back to the card and closes with Close.
TEST_F(CardWindowScreenTest, TheContactLogPageOpensTheCardsContactLog) {
  const std::int32_t card = MakeCard(1, "Acme");
  ContactLogEntry entry;
  entry.card = card;
  entry.date = 2460000;
  entry.minutes = 90;
  entry.notes = "Asked about the March invoice";
  // Recording fills in entry.id, which is used further down to work out the id of the entry that
  // the window adds.
  ASSERT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ASSERT_NE(Own(kCardWindowKind), -1);
  // The button already exists as a child window while another page is shown, but it is hidden. The
  // check is therefore on its visibility and not on its presence.
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kContactLogButton, Own(kCardWindowKind))))
      << "the button belongs to the Contact Log page";
  // The page tabs are buttons numbered onward from kFirstPageTab, so the sum of that id and the
  // page number is the id to click.
  ClickButton(kCardWindowKind, kFirstPageTab + kContactLogPage);
  ClickButton(kCardWindowKind, kContactLogButton);
  ASSERT_NE(Own(kContactLogWindowKind), -1);
  auto* log = static_cast<ContactLogWindow*>(GetKindController(kContactLogWindowKind));
  EXPECT_EQ(log->Card(), card);
  EXPECT_EQ(log->FieldText(kContactLogCardField), sys::CString("Acme"));
  EXPECT_EQ(log->FieldText(kContactLogKindField), sys::CString("Customer"));
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kContactLogWindowKind)].hwnd,
                                           window_test::PicturePath("contact_log.png").c_str()));

  ClickButton(kContactLogWindowKind, kNewButtonId);
  ASSERT_NE(Own(kContactLogEntryWindowKind), -1);
  EXPECT_EQ(AppWindows[Own(kContactLogEntryWindowKind)].editFieldId, kEntryDateField);
  ClickField(kContactLogEntryWindowKind, kEntryDateField);
  // The date is written by FormatDate, so the typed text follows the date format in force and the
  // same day number can be expected back from the stored entry.
  Type(FormatDate(2460010, 0).c_str());
  ClickField(kContactLogEntryWindowKind, kEntryContactField);
  Type("Ms Jones");
  ClickField(kContactLogEntryWindowKind, kEntryNotesField);
  Type("Will pay Friday");
  ClickField(kContactLogEntryWindowKind, kEntryTimeField);
  // Time is typed as hours and minutes and stored in minutes: 1 * 60 + 30 gives the 90 expected
  // below.
  Type("1:30");
  Tab();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kContactLogEntryWindowKind)].hwnd,
                                           window_test::PicturePath("contact_log_entry.png").c_str()));
  ClickButton(kContactLogEntryWindowKind, kOkButtonId);
  ASSERT_EQ(GetRecordCount(kRecordTypeContactLog), 2);
  // Contact log records get consecutive ids here, so the entry recorded through the window is the
  // one right after the entry this test stored itself.
  const std::int32_t added = entry.id + 1;
  ContactLogEntry stored;
  ASSERT_TRUE(ContactLog_Load(added, &stored));
  EXPECT_EQ(stored.card, card);
  EXPECT_EQ(stored.contact, "Ms Jones");
  EXPECT_EQ(stored.notes, "Will pay Friday");
  EXPECT_EQ(stored.minutes, 90);
  EXPECT_EQ(stored.date, 2460010);
  EXPECT_TRUE(static_cast<ContactLogEntryWindow*>(GetKindController(kContactLogEntryWindowKind))->Edited().notes.empty())
      << "the window is cleared for the next entry";
  // The window was emptied after the first OK and holds nothing but a date, so a second OK must
  // leave the count at 2. Pressing OK twice therefore does not add an empty entry.
  ClickButton(kContactLogEntryWindowKind, kOkButtonId);
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 2) << "an entry with only its date is not stored";

  ClickButton(kContactLogWindowKind, kCloseButtonId);
  EXPECT_EQ(Own(kContactLogWindowKind), -1);
  EXPECT_NE(Own(kCardWindowKind), -1) << "the card window stays open";
}

// File > Print on a card's contact log hands the report engine the contact
// log report of that card, its dates to take in the latest entry shown.
TEST_F(CardWindowScreenTest, TheContactLogPrintsTheCardsContactLogReport) {
  // A static can be used by the runner lambda without being captured. It also outlives the test
  // body, so it is emptied before use in case the test is run more than once in one process.
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  const std::int32_t card = MakeCard(1, "Acme");
  // The later day is recorded first. The expected 2460010 can then come only from comparing the
  // dates, because taking the entry recorded last would give 2460000.
  for (std::int32_t day : {2460010, 2460000}) {
    ContactLogEntry entry;
    entry.card = card;
    entry.date = day;
    entry.notes = "Called";
    ASSERT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
  }
  ProcTable_Dispatch(kContactLogWindowKind, card);
  Pump();
  ASSERT_NE(Own(kContactLogWindowKind), -1);
  // The dispatch below is given only a kind, so the window it is to act on is made the current one
  // first.
  CurrentWindow = Own(kContactLogWindowKind);
  EXPECT_EQ(DispatchKindTable19(kContactLogWindowKind), 1);
  // The runner is taken out before the checks that follow, because an ASSERT that fails returns
  // from the test at once and would leave it installed for later tests.
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 1u);
  const ReportPrintOrder& order = orders[0];
  EXPECT_EQ(std::make_tuple(order.reportId, order.group, order.listNumber), std::make_tuple(53, 6, 350));
  EXPECT_EQ(std::make_pair(order.filterSlot, order.filterRecord), std::make_pair(0, card));
  EXPECT_EQ(order.includeDay, 2460010u) << "the latest entry";
}

// File > Print on the cards list hands the report engine the card list
// report over the list's own rows, which the search has narrowed.
TEST_F(CardWindowScreenTest, TheCardsListPrintsTheCardsItShows) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  MakeCard(1, "Acme");
  MakeCard(2, "Bolt Supply");
  ProcTable_Dispatch(kCardsListWindowKind, 0);
  Pump();
  ASSERT_NE(Own(kCardsListWindowKind), -1);
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  // Of the two cards only "Bolt Supply" matches. The report must run over this narrowed list,
  // whose single row is checked at the end.
  list->Search("bol");
  CurrentWindow = Own(kCardsListWindowKind);
  EXPECT_NE(FindChildWindowById(kPrintButtonId, CurrentWindow), nullptr);
  EXPECT_EQ(DispatchKindTable19(kCardsListWindowKind), 1);
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(std::make_tuple(orders[0].reportId, orders[0].group, orders[0].subKey, orders[0].listNumber),
            std::make_tuple(348, -1, 3, 22));
  EXPECT_EQ(RecordListCount(kCardsListRows), 1) << "the rows the report runs over";
}

// The Mail Merge of the card window and of the cards list: offered only
// while a word processor can merge, it opens the merge template list for
// its own window, and the template handed back runs the card merge report
// of that one card into the word processor. A value handed to the card
// window while a field is edited after the list was cancelled is the
// field's lookup choice, not a template.
TEST_F(CardWindowScreenTest, MailMergeRunsTheCardMergeReportOfTheOneCardIntoTheChosenTemplate) {
  // Both records of calls are static so that the two lambdas can fill them without captures. They
  // are emptied here and again before each case, so that each case counts only its own calls.
  static std::vector<ReportPrintOrder> orders;
  static std::vector<std::int32_t> askingKinds;
  orders.clear();
  askingKinds.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  SetMergeTemplateChooser([](std::int32_t askingKind) {
    askingKinds.push_back(askingKind);
    return true;
  });
  TempFolder folder;
  // The system profile is pointed at a file in the test's own folder, so that word processors set
  // up on the machine do not count. In the first loop below there is then none that can merge.
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  MakeCard(1, "Acme");
  const std::int32_t bolt = MakeCard(2, "Bolt Supply");
  struct Case {
    std::int32_t kind;
    std::int32_t button;
  } cases[] = {{kCardWindowKind, kCardMailMergeButton}, {kCardsListWindowKind, kCardsMailMergeButton}};
  // Opens either window with the same card, bolt, as its subject. The card window is given the
  // card's id, while the list is opened as a whole and its second row is clicked. An ASSERT that
  // fails in here ends only the lambda and not the test around it.
  const auto open = [&](const Case& c) {
    if (c.kind == kCardWindowKind) {
      ProcTable_Dispatch(kCardWindowKind, bolt);
      Pump();
    } else {
      ProcTable_Dispatch(kCardsListWindowKind, 0);
      Pump();
      // Cells are numbered from 4001 and a row takes kCardsListColumns of them, so this is the
      // first cell of the second row. "Acme" has the first row and "Bolt Supply" the second.
      ClickField(kCardsListWindowKind, 4001 + kCardsListColumns);
      ASSERT_EQ(static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind))->SelectedRecord(), bolt);
    }
    ASSERT_NE(Own(c.kind), -1);
    ASSERT_NE(FindChildWindowById(c.button, Own(c.kind)), nullptr);
  };
  // The cards list's button is pressed through its controller: a headless
  // click on that row of buttons does not reach it after a row was clicked.
  const auto press = [&](const Case& c) {
    if (c.kind == kCardWindowKind) {
      ClickButton(c.kind, c.button);
      return;
    }
    // OnItemHit is called here without the message that would normally lead to it, so the current
    // window has to be set by hand first.
    CurrentWindow = Own(c.kind);
    GetKindController(c.kind)->OnItemHit(FindChildWindowById(c.button, Own(c.kind)));
    Pump();
  };
  const auto close = [&](const Case& c) {
    DisposeAppWindow(Own(c.kind));
    Pump();
  };
  // With no word processor set up, the button is disabled and pressing it must not ask for a
  // template. For the cards list the press goes straight to the controller, past the disabled
  // button, so the controller has to refuse by itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    open(c);
    EXPECT_FALSE(win::IsWindowEnabled(FindChildWindowById(c.button, Own(c.kind))));
    press(c);
    EXPECT_TRUE(askingKinds.empty()) << "no word processor can merge";
    close(c);
  }
  mergetest::AddMergeTargets({"ZORV.WORD", "ZORV.WRDPRF"}, folder.Native("merge.sh"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    askingKinds.clear();
    orders.clear();
    open(c);
    EXPECT_TRUE(win::IsWindowEnabled(FindChildWindowById(c.button, Own(c.kind))));
    press(c);
    EXPECT_EQ(askingKinds, std::vector<std::int32_t>{c.kind});
    // Pressing the button only asks for a template. The report must wait until a template number
    // comes back.
    EXPECT_TRUE(orders.empty());
    // This plays the part of the template list handing back template 2 to the window that asked.
    // The value is delivered through the queue of handed values, addressed by the window's kind.
    PostAppEvent(kHandValueQueue, c.kind, 2);
    Pump();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].reportId, kCardMergeReport);
    EXPECT_EQ(orders[0].destination, kReportOrderToWordProcessor);
    EXPECT_EQ(orders[0].mergeTemplate, 2);
    EXPECT_EQ(orders[0].mergeRecordCount, 1);
    EXPECT_EQ(orders[0].filterSlot, 0);
    // The order is limited to the one card by its record id, although the file holds two cards.
    // For the cards list this shows that the merge takes the selected row and not all the rows
    // shown.
    EXPECT_EQ(orders[0].filterRecords, std::vector<std::int32_t>{bolt});
    // The request was used up by the first template, so a second value handed to the same window
    // must not start another merge, and the count stays at 1.
    PostAppEvent(kHandValueQueue, c.kind, 1);
    Pump();
    EXPECT_EQ(orders.size(), 1u) << "one template merges once";
    close(c);
  }
  orders.clear();
  // The card window is used because it has a field to edit. Mail Merge is pressed, then the name
  // is clicked as if the template list had been cancelled, and the value that arrives now must be
  // taken as the field's and not as a template.
  open(cases[0]);
  ClickButton(kCardWindowKind, kCardMailMergeButton);
  ClickField(kCardWindowKind, kCardNameField);
  PostAppEvent(kHandValueQueue, kCardWindowKind, 1);
  Pump();
  EXPECT_TRUE(orders.empty()) << "a value handed to an edited field merged";
  SetReportPrintRunner(nullptr);
  SetMergeTemplateChooser(nullptr);
}

// While the template list is open the asking window waits on its default
// button with no field in edit, wherever its focus was when Mail Merge was
// pressed: a field being typed into, or a row of the list. The keyboard is
// on that button before the list opens, so it comes back there when the
// list closes.
TEST_F(CardWindowScreenTest, MailMergeLeavesTheAskingWindowOnItsDefaultButton) {
  static std::int32_t asked;
  static win::HWND keyboardWhenAsked;
  asked = 0;
  SetMergeTemplateChooser([](std::int32_t) {
    ++asked;
    // The focus is read at the moment the chooser is called, which is before a list could take the
    // keyboard. Reading it only after the click would not show the order of the two steps. This
    // chooser opens nothing and just reports that it did its work.
    keyboardWhenAsked = win::GetFocus();
    return true;
  });
  TempFolder folder;
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  mergetest::AddMergeTargets({"ZORV.WORD"}, folder.Native("merge.sh"));
  MakeCard(1, "Acme");
  const std::int32_t bolt = MakeCard(2, "Bolt Supply");
  // The value is what the window is opened with: a card's id for the card window and 0 for the
  // list. The focus field is where the person was before pressing the button: the name being
  // edited in the one, the first cell of the second row in the other.
  struct Case {
    std::int32_t kind;
    std::int32_t value;
    std::int32_t focusField;
    std::int32_t button;
  } cases[] = {{kCardWindowKind, bolt, kCardNameField, kCardMailMergeButton},
               {kCardsListWindowKind, 0, 4001 + kCardsListColumns, kCardsMailMergeButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    asked = 0;
    ProcTable_Dispatch(c.kind, c.value);
    Pump();
    ASSERT_NE(Own(c.kind), -1);
    ClickField(c.kind, c.focusField);
    // A reference and not a copy, so that the checks after the click see the slot as the click
    // left it. It is not used once the window has been disposed of.
    const AppWindowSlot& slot = AppWindows[Own(c.kind)];
    ASSERT_NE(slot.defaultButton, nullptr);
    // Without this check the test could pass for the wrong reason, because a focus that was on the
    // default button from the start would meet all the expectations below.
    ASSERT_NE(slot.focusHwnd, slot.defaultButton) << "the focus starts elsewhere";
    ClickButton(c.kind, c.button);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(keyboardWhenAsked, slot.defaultButton);
    // The window's own record of the focus and the system's focus are checked separately, since
    // both have to name the default button. An editFieldId of 0 means that no field is in edit.
    EXPECT_EQ(GetFocusKind(Own(c.kind)), kFocusKindControl);
    EXPECT_EQ(GetFocusWindow(Own(c.kind)), slot.defaultButton);
    EXPECT_EQ(win::GetFocus(), slot.defaultButton);
    EXPECT_EQ(slot.editFieldId, 0);
    DisposeAppWindow(Own(c.kind));
    Pump();
  }
  SetMergeTemplateChooser(nullptr);
}

// The cards list's Mail Merge follows each change of the selection: a row
// clicked or stepped to, or a search that leaves no card to select; and it
// takes in a word processor taken away, or set up, while the list is open.
TEST_F(CardWindowScreenTest, TheCardsListOffersMailMergeAsTheSelectionChanges) {
  TempFolder folder;
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  // AddMergeTargets sets up the word processor first and the flag is written afterwards, so the
  // flag given here is the one that stands: "1" lets it merge and "0" takes that away while it
  // stays listed.
  const auto canMerge = [&](const char* flag) {
    mergetest::AddMergeTargets({"ZORV.WORD"}, folder.Native("merge.sh"));
    ASSERT_TRUE(sys::WritePrivateProfileString("Target 1", "Can Merge", flag, kMergeTargetsFile));
  };
  canMerge("1");
  const std::int32_t acme = MakeCard(1, "Acme");
  const std::int32_t bolt = MakeCard(2, "Bolt Supply");
  ProcTable_Dispatch(kCardsListWindowKind, 0);
  Pump();
  ASSERT_NE(Own(kCardsListWindowKind), -1);
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  const auto offered = [] {
    return win::IsWindowEnabled(FindChildWindowById(kCardsMailMergeButton, Own(kCardsListWindowKind))) != 0;
  };
  EXPECT_TRUE(offered());
  // Here the search is typed as a person would do it, not called on the controller. Ten backspaces
  // are more than enough to clear "zz", the longest text the steps enter, and an empty text leaves
  // the search cleared.
  const auto search = [](const std::string& text) {
    ClickField(kCardsListWindowKind, kCardsSearchField);
    for (int i = 0; i < 10; ++i) win::headless::PressKey(win::VK_BACK);
    Type(text);
  };
  // The steps run in order in one open window, each starting from the state the last one left. A
  // selected value of 0 means that no card is selected. The selection goes 0, acme, bolt, acme,
  // and the button follows it and the flag together.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::int32_t selected;
    bool offered;
  } steps[] = {
      {"a search no card matches", [&] { search("zz"); }, 0, false},
      {"the search cleared", [&] { search(""); }, acme, true},
      {"the word processor taken away, then a row stepped to", [&] {
         canMerge("0");
         // Clicking the first row and pressing Down moves the selection to the second, bolt. A
         // card is selected, yet the button must be off, because the move makes the list look at
         // the word processor again and the flag now reads "0".
         ClickField(kCardsListWindowKind, 4001);
         win::headless::PressKey(win::VK_DOWN);
         Pump();
       }, bolt, false},
      {"a word processor set up again, then a row clicked", [&] {
         canMerge("1");
         ClickField(kCardsListWindowKind, 4001);
       }, acme, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(list->SelectedRecord(), step.selected);
    EXPECT_EQ(offered(), step.offered);
  }
}

TEST_F(CardWindowScreenTest, TheContactLogWithoutACardOrWithADeletedOneOpensNothing) {
  const std::int32_t card = MakeCard(2, "Bolt Supply");
  // Only one card has been made, and this id is not its id, so the window must not open at all.
  // With -1, below, it opens without a card.
  ProcTable_Dispatch(kContactLogWindowKind, 9999);
  Pump();
  EXPECT_EQ(Own(kContactLogWindowKind), -1) << "no window for a card that does not exist";
  ProcTable_Dispatch(kContactLogWindowKind, -1);
  Pump();
  ASSERT_NE(Own(kContactLogWindowKind), -1) << "the menus open the window without a card";
  ClickButton(kContactLogWindowKind, kNewButtonId);
  EXPECT_EQ(Own(kContactLogEntryWindowKind), -1) << "New without a card does nothing";
  ProcTable_Dispatch(kContactLogWindowKind, card);
  Pump();
  ASSERT_NE(Own(kContactLogWindowKind), -1);
  // The card is removed directly in the records while its contact log is open, so the window still
  // names a card that is gone. The Card Info click must then close the log and open no card
  // window.
  BeginUpdate();
  DeleteRecord(kRecordTypeCard, card);
  EndUpdate();
  ClickButton(kContactLogWindowKind, kContactLogCardInfoButton);
  EXPECT_EQ(Own(kContactLogWindowKind), -1);
  EXPECT_EQ(Own(kCardWindowKind), -1);
}

// A person chooses the card by typing its name, selects the second entry,
// opens it, types the time spent and records it; then deletes it.
TEST_F(CardWindowScreenTest, TheContactLogChoosesItsCardAndOpensAndDeletesTheSelectedEntry) {
  const std::int32_t card = MakeCard(1, "Acme");
  ContactLogEntry first;
  first.card = card;
  first.date = 2460000;
  first.minutes = 90;
  first.notes = "First call";
  ASSERT_TRUE(ContactLog_Record(&first, ContactLogEntry{}));
  // The copy brings the first entry's id with it. Setting the id to 0 makes this a new entry,
  // where otherwise it would stand for the one already stored.
  ContactLogEntry second = first;
  second.id = 0;
  second.date = 2460005;
  second.minutes = 0;
  second.notes = "Second call";
  ASSERT_TRUE(ContactLog_Record(&second, ContactLogEntry{}));
  // Rows run from the newest date to the oldest, so the last row is the entry of day 2460000, and
  // its 90 minutes are shown as "1:30".
  EXPECT_EQ(CardContactLogRows(card).back().cells[1], "1:30") << "the oldest comes last; time spent as hours:minutes";

  ProcTable_Dispatch(kContactLogWindowKind, -1);
  Pump();
  ASSERT_NE(Own(kContactLogWindowKind), -1);
  auto* log = static_cast<ContactLogWindow*>(GetKindController(kContactLogWindowKind));
  EXPECT_EQ(RecordListCount(kContactLogList), 0);
  EXPECT_EQ(AppWindows[Own(kContactLogWindowKind)].editFieldId, kContactLogCardField);
  Type("Acme");
  Tab();
  // Leaving the card field is what looks up the typed name and fills the list, so the row count
  // goes from 0 to 2 here.
  EXPECT_EQ(log->Card(), card);
  EXPECT_EQ(RecordListCount(kContactLogList), 2);

  EXPECT_EQ(log->SelectedRecord(), log->RecordIdAtVisibleRow(0)) << "the first row is selected when nothing else is";
  // The row is looked up and turned into the id of its first cell. The second entry has the later
  // date and so stands in row 0, which gives 4001 + kContactLogColumns * 0 = 4001.
  ClickField(kContactLogWindowKind, 4001 + kContactLogColumns * log->FindRowOfRecord(second.id));
  EXPECT_EQ(log->SelectedRecord(), second.id);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kContactLogWindowKind)].hwnd,
                                           window_test::PicturePath("contact_log_rows.png").c_str()));
  ClickButton(kContactLogWindowKind, kOpenButtonId);
  ASSERT_NE(Own(kContactLogEntryWindowKind), -1);
  auto* entry = static_cast<ContactLogEntryWindow*>(GetKindController(kContactLogEntryWindowKind));
  EXPECT_EQ(entry->Edited().id, second.id);
  EXPECT_EQ(entry->FieldText(kEntryNotesField), sys::CString("Second call"));
  ClickField(kContactLogEntryWindowKind, kEntryTimeField);
  // The entry was stored with no time, and 2:05 becomes 2 * 60 + 5 = 125 minutes. The notes were
  // not touched and have to come through the same OK unchanged.
  Type("2:05");
  Tab();
  ClickButton(kContactLogEntryWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kContactLogEntryWindowKind), -1) << "recording a stored entry closes the window";
  ContactLogEntry stored;
  ASSERT_TRUE(ContactLog_Load(second.id, &stored));
  EXPECT_EQ(stored.minutes, 125);
  EXPECT_EQ(stored.notes, "Second call");
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 2);

  // On this window Revert deletes the selected entry: afterwards the second can no longer be
  // loaded, the first still can, and the list goes down from 2 rows to 1.
  log->Revert();
  EXPECT_FALSE(ContactLog_Load(second.id, &stored));
  EXPECT_TRUE(ContactLog_Load(first.id, &stored));
  EXPECT_EQ(RecordListCount(kContactLogList), 1);
}

// A new entry is typed field by field with Tab, in the window's order, and
// recorded with Record; the window then offers a blank entry.
TEST_F(CardWindowScreenTest, ANewContactLogEntryIsTypedWithTabAndRecorded) {
  const std::int32_t card = MakeCard(2, "Parts Co");
  // The 0 stands for no stored entry, so the window opens on a blank one for the card. After it
  // has been recorded, the window's id is back at 0, ready for another.
  OpenContactLogEntry(card, 0);
  Pump();
  ASSERT_NE(Own(kContactLogEntryWindowKind), -1);
  EXPECT_EQ(AppWindows[Own(kContactLogEntryWindowKind)].editFieldId, kEntryDateField);
  Type("12/20/26");
  Tab();
  EXPECT_EQ(AppWindows[Own(kContactLogEntryWindowKind)].editFieldId, kEntryContactField);
  Type("Jane Roe");
  Tab();
  Type("Asked for a quote");
  Tab();
  Type("1:30");
  Tab();
  // The fifth field in the Tab order, after date, contact, notes and time, is the day to make
  // contact again. The test below checks only that it was set, not which day was read from the
  // text.
  Type("1/5/27");
  Tab();
  ClickButton(kContactLogEntryWindowKind, kOkButtonId);
  ASSERT_EQ(GetRecordCount(kRecordTypeContactLog), 1);
  ContactLogEntry stored;
  ASSERT_TRUE(ContactLog_Load(FirstRecordId(kRecordTypeContactLog, 1), &stored));
  EXPECT_EQ(stored.card, card);
  EXPECT_EQ(stored.contact, "Jane Roe");
  EXPECT_EQ(stored.notes, "Asked for a quote");
  EXPECT_EQ(stored.minutes, 90);
  EXPECT_NE(stored.recontact, 0);
  ASSERT_NE(Own(kContactLogEntryWindowKind), -1) << "a new entry leaves the window open for the next";
  EXPECT_EQ(static_cast<ContactLogEntryWindow*>(GetKindController(kContactLogEntryWindowKind))->Edited().id, 0);
}

// Descriptions are typed beside their letters, Tab moving from one to the
// next, and stored, trimmed, as each is left.
TEST_F(CardWindowScreenTest, IdentifierDescriptionsAreStoredAsEachIsLeft) {
  // The value given is the identifier the window starts on, and the fields are numbered like the
  // identifiers: the edit begins in field 2 and Tab leads to field 3.
  ProcTable_Dispatch(kIdentifierDescriptionsKind, 2);
  Pump();
  ASSERT_NE(Own(kIdentifierDescriptionsKind), -1);
  EXPECT_EQ(AppWindows[Own(kIdentifierDescriptionsKind)].editFieldId, 2);
  Type("  Wholesale buyers  ");
  Tab();
  // Checked before OK is pressed, since the text has to be stored, without its outer spaces, as
  // soon as the field is left.
  EXPECT_EQ(GetIdentifierDescription(2), "Wholesale buyers");
  EXPECT_EQ(AppWindows[Own(kIdentifierDescriptionsKind)].editFieldId, 3);
  Type("Retail");
  Tab();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kIdentifierDescriptionsKind)].hwnd,
                                           window_test::PicturePath("identifier_descriptions.png").c_str()));
  ClickButton(kIdentifierDescriptionsKind, kOkButtonId);
  EXPECT_EQ(Own(kIdentifierDescriptionsKind), -1);
  EXPECT_EQ(GetIdentifierDescription(3), "Retail");
  EXPECT_EQ(GetIdentifierDescription(1), "");
}

// The filter edits a copy: OK stores what was typed (letters as a set, the
// ZIP range compared without regard to case) and shows the cards list on
// the chosen type, whose custom list entries then no longer apply; a range
// running backwards is refused and nothing is stored.
TEST_F(CardWindowScreenTest, TheFilterWindowStoresWhatIsTypedAndRefusesABackwardsZipRange) {
  CardsList.tab = 1;
  // An arbitrary entry for card type 1. It is put there so that the test can see it go back to 0
  // when OK stores the filter with card type 2.
  CardsList.customLists[0] = 77;
  ProcTable_Dispatch(kCardsFilterWindowKind, 0);
  Pump();
  ASSERT_NE(Own(kCardsFilterWindowKind), -1);
  EXPECT_EQ(AppWindows[Own(kCardsFilterWindowKind)].editFieldId, kFilterLastContactField);
  Type(FormatDate(2460010, 0).c_str());
  ClickField(kCardsFilterWindowKind, kFilterIdentifiersField);
  Type("cb");
  ClickField(kCardsFilterWindowKind, kFilterPostcodeFromField);
  // The bounds are chosen so that case matters: compared byte by byte, "a" (0x61) comes after "B"
  // (0x42) and the range would run backwards, but without regard to case it runs from a to b and
  // is accepted.
  Type("a");
  ClickField(kCardsFilterWindowKind, kFilterPostcodeToField);
  Type("B");
  static_cast<CardsFilterWindow*>(GetKindController(kCardsFilterWindowKind))->ChooseCardType(2);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCardsFilterWindowKind)].hwnd,
                                           window_test::PicturePath("cards_filter.png").c_str()));
  EXPECT_EQ(CardsList.identifierSet, 0u) << "nothing is stored before OK";
  ClickButton(kCardsFilterWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kCardsFilterWindowKind), -1);
  EXPECT_EQ(CardsList.lastContactBefore, 2460010);
  // Each letter sets one bit, with A as the lowest: b is 0x2 and c is 0x4, which together make
  // 0x6. The order "cb" in which they were typed leaves no trace.
  EXPECT_EQ(CardsList.identifierSet, 0x6u);
  EXPECT_EQ(CardsList.postcodeFrom, "a");
  EXPECT_EQ(CardsList.postcodeTo, "B");
  EXPECT_EQ(CardsList.tab, 2);
  EXPECT_EQ(CardsList.customLists[0], 0);
  EXPECT_NE(Own(kCardsListWindowKind), -1);

  // The range stored by the first round is emptied, so that the last check can tell a refused
  // range from one left over.
  CardsList.postcodeFrom.clear();
  CardsList.postcodeTo.clear();
  ClickButton(kCardsListWindowKind, kFilterButton);
  ASSERT_NE(Own(kCardsFilterWindowKind), -1);
  ClickField(kCardsFilterWindowKind, kFilterPostcodeFromField);
  Type("B");
  ClickField(kCardsFilterWindowKind, kFilterPostcodeToField);
  // The reverse of the first round: byte by byte "B" comes before "a", but without regard to case
  // b comes after a, so this range has to be refused and the window stays open.
  Type("a");
  ClickButton(kCardsFilterWindowKind, kOkButtonId);
  EXPECT_NE(Own(kCardsFilterWindowKind), -1) << "the window stays open";
  EXPECT_EQ(CardsList.postcodeFrom, "");
}

// Setup's default buying terms: the rule chosen, the days, limit and tax
// code typed, and OK stores them; vendors have no late charge.
TEST_F(CardWindowScreenTest, TheDefaultBuyingTermsAreTypedAndStoredWithOk) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = 0;
  // The tax code is made before the window opens so that "GST" can be found when it is typed. The
  // record is first held at the size the tax code layout needs, then filled and released, all
  // within one update.
  NewRecord(kRecordTypeTaxCode, 0, &gst);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, gst, tax_code::kSize);
  PutField<std::int16_t>(record, tax_code::kType, 2);
  PutFieldText(record, tax_code::kCode, "GST", tax_code::kCodeLength);
  ReleaseRecord(kRecordTypeTaxCode, gst);
  EndUpdate();
  // The number picks the side: 1 is the buying terms used for vendors and 0 the selling terms used
  // for customers. Loading the stored terms takes the same number.
  OpenDefaultTerms(1);
  Pump();
  ASSERT_NE(Own(kCreditTermsWindowKind), -1);
  auto* terms = static_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
  terms->ChooseRule(2);
  ClickField(kCreditTermsWindowKind, kDefaultTermsDays2Field);
  Type("30");
  ClickField(kCreditTermsWindowKind, kDefaultTermsLimitField);
  Type("2500");
  ClickField(kCreditTermsWindowKind, kDefaultTermsTaxCodeField);
  Type("GST");
  // Clicking a closed field leaves it out of edit, so the test looks at which field is in edit
  // after the click and not for a message.
  ClickField(kCreditTermsWindowKind, kDefaultTermsLateField);
  EXPECT_NE(AppWindows[Own(kCreditTermsWindowKind)].editFieldId, kDefaultTermsLateField) << "no late charge for vendors";
  EXPECT_TRUE(IsFieldHiddenById(kDefaultTermsPriceLevelField, Own(kCreditTermsWindowKind))) << "no price level either";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCreditTermsWindowKind)].hwnd,
                                           window_test::PicturePath("default_terms.png").c_str()));
  ClickButton(kCreditTermsWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kCreditTermsWindowKind), -1);
  DefaultTerms stored;
  ASSERT_TRUE(DefaultTerms_Load(1, &stored));
  EXPECT_EQ(stored.terms.rule, 2);
  EXPECT_EQ(stored.terms.days2, 30);
  EXPECT_DOUBLE_EQ(stored.creditLimit, 2500.0);
  // The window was given the text "GST", but what is stored is the record id of the tax code.
  EXPECT_EQ(stored.taxCode, gst);
}

// For one card type the filter takes an entry of each of its custom lists
// by name; the entries stay for the same card type at the next open, go
// with another card type, and the cards list then keeps only the cards
// holding the entry.
TEST_F(CardWindowScreenTest, TheFilterTakesTheCustomListEntriesOfOneCardType) {
  // The custom lists' entry lists, with the cards list's own builders kept.
  InstallRecordListCases();
  RegisterCardsListCases();
  // Makes one named entry of the given custom list. The list number is added to the kind of the
  // first list to get the entry's kind. EXPECT is used because the lambda returns the new id,
  // which an ASSERT would not allow.
  const auto entry = [](std::int16_t list, const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, static_cast<std::int16_t>(kCustomListFirstEntryKind + list), &id);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeListEntry, id, kListEntryNameOffset + kCustomListEntryNameBytes);
    PutFieldText(record, kListEntryNameOffset, name, kCustomListEntryNameBytes);
    ReleaseRecord(kRecordTypeListEntry, id);
    EndUpdate();
    return id;
  };
  const std::int32_t north = entry(3, "North");  // customers' first list
  entry(3, "South");
  const std::int32_t acme = MakeCard(1, "Acme");
  MakeCard(1, "Bolt");
  ASSERT_TRUE(BeginUpdate());
  Card_SetCustomListEntry(acme, north, 3);
  EndUpdate();
  // Makes sure the entry went into the first custom list slot of a customer card. The filter
  // compares that slot later, so a wrong list number would otherwise show up only as a missing
  // row.
  ASSERT_EQ(Field<std::int32_t>(acme, card::kCustomListBase), north);
  ProcTable_Dispatch(kCardsFilterWindowKind, 0);
  Pump();
  auto* filter = static_cast<CardsFilterWindow*>(GetKindController(kCardsFilterWindowKind));
  ClickField(kCardsFilterWindowKind, kFilterCustomListField);
  EXPECT_NE(AppWindows[Own(kCardsFilterWindowKind)].editFieldId, kFilterCustomListField) << "all cards: no custom lists";
  filter->ChooseCardType(1);
  ClickField(kCardsFilterWindowKind, kFilterCustomListField);
  ASSERT_EQ(AppWindows[Own(kCardsFilterWindowKind)].editFieldId, kFilterCustomListField);
  Type("north");
  Tab();
  EXPECT_EQ(filter->CustomListEntry(0), north);
  // The typed "north" was matched without regard to case, and the field then shows the name as it
  // is stored.
  EXPECT_EQ(std::string(filter->FieldText(kFilterCustomListField).c_str()), "North");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCardsFilterWindowKind)].hwnd,
                                           window_test::PicturePath("cards_filter_lists.png").c_str()));
  ClickButton(kCardsFilterWindowKind, kOkButtonId);
  ASSERT_EQ(Own(kCardsFilterWindowKind), -1);
  EXPECT_EQ(CardsList.customLists[0], north);
  Pump();
  ASSERT_NE(Own(kCardsListWindowKind), -1);
  EXPECT_EQ(RecordListCount(kCardsListRows), 1) << "only Acme holds North";

  ProcTable_Dispatch(kCardsFilterWindowKind, 0);
  Pump();
  // The controller is fetched again because OK closed the first filter window, and this is a new
  // one that starts from what was stored.
  filter = static_cast<CardsFilterWindow*>(GetKindController(kCardsFilterWindowKind));
  EXPECT_EQ(filter->CustomListEntry(0), north) << "the same card type keeps its entries";
  filter->ChooseCardType(2);
  // Choosing another card type clears the entries in the window at once. The stored filter follows
  // only with OK, which the last check covers.
  EXPECT_EQ(filter->CustomListEntry(0), 0);
  ClickButton(kCardsFilterWindowKind, kOkButtonId);
  EXPECT_EQ(CardsList.customLists[0], 0);
}

// The selling terms take a day-of-month rule through the day pop-ups in
// place of the day counts, and the price level new customers sell at.
// Choosing the day-of-month rule again starts its days afresh.
TEST_F(CardWindowScreenTest, TheDefaultSellingTermsTakeDaysOfTheMonthAndAPriceLevel) {
  OpenDefaultTerms(0);
  Pump();
  const std::int32_t own = Own(kCreditTermsWindowKind);
  ASSERT_NE(own, -1);
  auto* terms = static_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
  EXPECT_FALSE(IsFieldHiddenById(kDefaultTermsPriceLevelField, own));
  EXPECT_EQ(std::string(terms->FieldText(kDefaultTermsPriceLevelField).c_str()), "Base Selling Price");
  terms->ChooseRule(3);
  EXPECT_TRUE(IsFieldHiddenById(kDefaultTermsDays2Field, own));
  ASSERT_FALSE(IsFieldHiddenById(kDefaultTermsDay2Popup, own));
  // Days of the month are held counting from 0 and shown counting from 1: a held 30 reads "31st",
  // and the 14 chosen below reads "15th".
  EXPECT_EQ(std::string(terms->FieldText(kDefaultTermsDay2Popup).c_str()), "31st");
  terms->ChooseDay(kDefaultTermsDay2Popup, 14);
  terms->ChooseDay(kDefaultTermsDay1Popup, 4);
  EXPECT_EQ(std::string(terms->FieldText(kDefaultTermsDay2Popup).c_str()), "15th");
  terms->ChooseRule(5);
  EXPECT_EQ(terms->Edited().terms.days2, 14) << "from one day-of-month rule to the other the days stay";
  // Moving from rule 3 to rule 5 kept the days, but choosing 5 while it is already set puts them
  // back to the start: 0 for the first day and 30 for the second, shown as the 1st and the 31st.
  terms->ChooseRule(5);
  EXPECT_EQ(terms->Edited().terms.days1, 0);
  EXPECT_EQ(terms->Edited().terms.days2, 30);
  terms->ChooseDay(kDefaultTermsDay2Popup, 9);
  terms->ChoosePriceLevel(2);
  EXPECT_EQ(std::string(terms->FieldText(kDefaultTermsPriceLevelField).c_str()), "Price Level 2");
  ClickField(kCreditTermsWindowKind, kDefaultTermsTaxCodeField);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = 0;
  // The tax code is made while the window is already open, with its tax code field in edit. The
  // name typed afterwards is therefore looked up among records newer than the window.
  NewRecord(kRecordTypeTaxCode, 0, &gst);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, gst, tax_code::kSize);
  PutField<std::int16_t>(record, tax_code::kType, 2);
  PutFieldText(record, tax_code::kCode, "GST", tax_code::kCodeLength);
  ReleaseRecord(kRecordTypeTaxCode, gst);
  EndUpdate();
  Type("GST");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[own].hwnd, window_test::PicturePath("selling_terms.png").c_str()));
  ClickButton(kCreditTermsWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kCreditTermsWindowKind), -1);
  DefaultTerms stored;
  ASSERT_TRUE(DefaultTerms_Load(0, &stored));
  EXPECT_EQ(stored.terms.rule, 5);
  // Stored as it was chosen after the restart, counting from 0, so 9 means the 10th of the month.
  EXPECT_EQ(stored.terms.days2, 9);
  EXPECT_EQ(stored.priceLevel, 2);
}

// A new customer's or vendor's terms page shows its side's default terms,
// credit limit and tax code before anything is typed, and OK records
// them so.
TEST_F(CardWindowScreenTest, ANewCardsTermsPageShowsItsSidesDefaults) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = 0;
  NewRecord(kRecordTypeTaxCode, 0, &gst);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, gst, tax_code::kSize);
  PutField<std::int16_t>(record, tax_code::kType, 2);
  PutFieldText(record, tax_code::kCode, "GST", tax_code::kCodeLength);
  ReleaseRecord(kRecordTypeTaxCode, gst);
  EndUpdate();
  // One row for each side, with the values to store and the texts the page should show for them.
  // The sides differ in each value, so a page that takes the other side's defaults is noticed. A
  // discount of 0 is shown as an empty field and not as "0.00".
  const struct {
    std::int32_t side;
    std::int16_t days;
    double discount, limit;
    const char* shownDays;
    const char* shownDiscount;
    const char* shownLimit;
  } cases[] = {{0, 30, 2.0, 1000.0, "30", "2.00", "1000.00"}, {1, 15, 0.0, 500.0, "15", "", "500.00"}};
  for (const auto& c : cases) {
    DefaultTerms loaded;
    ASSERT_TRUE(DefaultTerms_Load(c.side, &loaded));
    // Storing takes both the terms as they were loaded and the changed copy, so the loaded ones
    // are kept untouched beside it. Both sides are stored before the first card window opens.
    DefaultTerms edited = loaded;
    edited.terms.rule = 2;
    edited.terms.days1 = 10;
    edited.terms.days2 = c.days;
    edited.terms.discount = c.discount;
    edited.creditLimit = c.limit;
    edited.taxCode = gst;
    ASSERT_TRUE(DefaultTerms_Store(c.side, loaded, edited)) << c.side;
  }
  for (const auto& c : cases) {
    // Turns the side into the value that opens a new card: side 0 gives -1, a customer, and side 1
    // gives -2, a vendor.
    ProcTable_Dispatch(kCardWindowKind, -(c.side + 1));
    Pump();
    ASSERT_NE(Own(kCardWindowKind), -1);
    Type(c.side == 0 ? "Hill Farm" : "Bolt Supply");
    Tab();
    ClickButton(kCardWindowKind, kFirstPageTab + kSellingPage);
    auto* window = static_cast<CardWindow*>(GetKindController(kCardWindowKind));
    EXPECT_EQ(std::string(window->FieldText(kTermsDaysField).c_str()), c.shownDays) << c.side;
    EXPECT_EQ(std::string(window->FieldText(kDiscountField).c_str()), c.shownDiscount) << c.side;
    EXPECT_EQ(std::string(window->FieldText(kCreditLimitField).c_str()), c.shownLimit) << c.side;
    EXPECT_EQ(std::string(window->FieldText(kTaxCodeField).c_str()), "GST") << c.side;
    if (c.side == 0) {
      EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCardWindowKind)].hwnd,
                                               window_test::PicturePath("new_card_terms.png").c_str()));
    }
    ClickButton(kCardWindowKind, kOkButtonId);
    ASSERT_EQ(Own(kCardWindowKind), -1) << c.side;
  }
  ASSERT_EQ(GetRecordCount(kRecordTypeCard), 2);
  std::vector<std::int32_t> cards;
  // NextRecordId is given no id to go on from, so the walk keeps its place outside this loop. The
  // ids are collected first, and the cards are read only when the walk is over, so that reading
  // cannot disturb it.
  for (std::int32_t card = FirstRecordId(kRecordTypeCard, 1); card != 0; card = NextRecordId(kRecordTypeCard, 1)) {
    cards.push_back(card);
  }
  for (const std::int32_t card : cards) {
    // The card's type leads back to its row: a customer gives index 0 and a vendor gives 1. The
    // checks therefore do not depend on the order in which the cards were recorded.
    const auto& c = cases[Card_GetType(card) - card::kCustomer];
    TermsValues terms;
    // The card holds the id of a terms record and not the terms themselves, so the values are read
    // through that id.
    ASSERT_TRUE(ReadTermsValues(Field<std::int32_t>(card, card::kTerms), &terms));
    EXPECT_EQ(terms.days2, c.days) << c.side;
    EXPECT_DOUBLE_EQ(terms.discount, c.discount) << c.side;
    EXPECT_DOUBLE_EQ(Field<double>(card, card::kCreditLimit), c.limit) << c.side;
  }
}

// An employee's Card Details page offers the termination window, which
// stores the typed date and the chosen reason with OK; a customer's page
// does not offer it.
TEST_F(CardWindowScreenTest, AnEmployeesTerminationIsTypedAndStoredWithOk) {
  const std::int32_t customer = MakeCard(1, "Acme");
  ProcTable_Dispatch(kCardWindowKind, customer);
  Pump();
  ClickButton(kCardWindowKind, kFirstPageTab + kCardDetailsPage);
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kTerminationButton, Own(kCardWindowKind))));
  // The customer's window is closed before the employee's is opened, so that the checks on the
  // termination button below look at the employee's page and not at this one.
  ClickButton(kCardWindowKind, kCloseButtonId);
  ASSERT_EQ(Own(kCardWindowKind), -1);

  const std::int32_t employee = MakeCard(3, "Jones");
  ProcTable_Dispatch(kCardWindowKind, employee);
  Pump();
  ClickButton(kCardWindowKind, kFirstPageTab + kCardDetailsPage);
  ASSERT_TRUE(win::IsWindowVisible(FindChildWindowById(kTerminationButton, Own(kCardWindowKind))));
  ClickButton(kCardWindowKind, kTerminationButton);
  ASSERT_NE(Own(kEmployeeTerminationKind), -1);
  EXPECT_EQ(AppWindows[Own(kEmployeeTerminationKind)].editFieldId, kTerminationDateField);
  Type(FormatDate(2460100, 0).c_str());
  Tab();
  Type("Moved away");
  Tab();
  static_cast<EmployeeTerminationWindow*>(GetKindController(kEmployeeTerminationKind))->ChooseReason(0);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kEmployeeTerminationKind)].hwnd,
                                           window_test::PicturePath("employee_termination.png").c_str()));
  ClickButton(kEmployeeTerminationKind, kOkButtonId);
  EXPECT_EQ(Own(kEmployeeTerminationKind), -1);
  EmployeeTermination stored;
  ASSERT_TRUE(EmployeeTermination_Load(employee, &stored));
  EXPECT_EQ(stored.date, 2460100);
  EXPECT_EQ(stored.text, "Moved away");
  EXPECT_EQ(stored.reason, 0);
}

// The cards list's Combine opens the combine window on the selected card;
// a vendor typed as the card to remove is not among the candidates and is
// not taken; a customer whose account differs is asked about, naming the
// income accounts, and combined into the kept card only when the answer is
// yes, which removes it from the list.
TEST_F(CardWindowScreenTest, TheCombineWindowCombinesTheTypedCardIntoTheSelectedOne) {
  const std::int32_t keep = MakeCard(1, "Acme Tools");
  const std::int32_t remove = MakeCard(1, "Acme Tool Co");
  MakeCard(2, "Bolt Supply");
  InstallSelectionListCases();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(remove);
  // Gives the two customers different accounts, which is what makes OK ask before combining. The
  // card to keep is left as MakeCard made it.
  PutField<std::int32_t>(card, card::kAccount, 9);
  ReleaseCard(remove);
  EndUpdate();
  ProcTable_Dispatch(kCardsListWindowKind, 0);
  Pump();
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  ASSERT_TRUE(list->SelectRecord(keep));
  ClickButton(kCardsListWindowKind, kCombineButton);
  ASSERT_NE(Own(kCombineCardsWindowKind), -1);
  auto* combine = static_cast<CombineCardsWindow*>(GetKindController(kCombineCardsWindowKind));
  EXPECT_EQ(combine->Keep(), keep);
  EXPECT_EQ(AppWindows[Own(kCombineCardsWindowKind)].editFieldId, kCombineRemoveField);
  Type("Bolt Supply");
  Tab();
  EXPECT_EQ(combine->Remove(), 0) << "a vendor is no candidate for a customer";
  while (Own(kLookupListKind) != -1) DisposeAppWindow(Own(kLookupListKind));
  // The refused name may have left a failure behind and a lookup list open. Both are cleared so
  // that the second attempt starts as the first did.
  ProgramFailureFlag = 0;
  ClickField(kCombineCardsWindowKind, kCombineRemoveField);
  // "Bolt Supply" has 11 characters, and the refused text is still in the field.
  for (int i = 0; i < 11; ++i) win::headless::PressKey(win::VK_BACK);
  Type("Acme Tool Co");
  Tab();
  ASSERT_EQ(combine->Remove(), remove);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kCombineCardsWindowKind)].hwnd,
                                           window_test::PicturePath("combine_cards.png").c_str()));
  // The answer the next alert gets: 2 stands for No and 1 for Yes. The alerts counted so far are
  // dropped so that the single question can be counted.
  alertAnswer = 2;
  alertsShown.clear();
  ClickButton(kCombineCardsWindowKind, kOkButtonId);
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("Income accounts"), std::string::npos) << GetParamText(0).c_str();
  // A card that no longer exists has type 0, so this test is used both for the card kept after No
  // and for the one removed after Yes.
  EXPECT_NE(Card_GetType(remove), 0) << "a No keeps both cards";
  EXPECT_NE(Own(kCombineCardsWindowKind), -1);
  alertAnswer = 1;
  ClickButton(kCombineCardsWindowKind, kOkButtonId);
  EXPECT_EQ(Own(kCombineCardsWindowKind), -1);
  EXPECT_EQ(Card_GetType(remove), 0) << "the removed card is gone";
  EXPECT_NE(Card_GetType(keep), 0);
  // Three cards were made and one was combined away, so the list that stayed open has to show two.
  EXPECT_EQ(RecordListCount(kCardsListRows), 2);
}

// The payment details window stores each field as it is left: a card
// method fills the name on the card, the typed number is stored scrambled
// and shown masked, and a bank method empties the payment card details and
// closes their fields while it opens the bank details.
TEST_F(CardWindowScreenTest, ThePaymentDetailsWindowStoresEachFieldAsItIsLeft) {
  MakeMethod("Visa", 2);
  const std::int32_t bank = MakeMethod("Bank Transfer", 1);
  const std::int32_t card = MakeCard(1, "Acme Tools");
  OpenPaymentDetails(card);
  ASSERT_NE(Own(kPaymentDetailsWindowKind), -1);
  auto* window = static_cast<CardPaymentDetailsController*>(GetKindController(kPaymentDetailsWindowKind));
  EXPECT_EQ(window->Card(), card);
  EXPECT_EQ(AppWindows[Own(kPaymentDetailsWindowKind)].editFieldId, kPayMethodField);
  EXPECT_FALSE(IsOpen(kPayCardNumberField)) << "no method, no payment card";
  Type("Visa");
  Tab();
  EXPECT_TRUE(IsOpen(kPayCardNumberField));
  // Nobody typed this text: choosing a method of a card kind filled the name on the card from the
  // card's own name.
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemNameOnCard).c_str()), "Acme Tools");
  EXPECT_EQ(AppWindows[Own(kPaymentDetailsWindowKind)].editFieldId, kPayCardNumberField);
  Type("4111111111111111");
  Tab();
  // The number is read back through the function that undoes the scrambling, using the card's main
  // text record. The two checks after it show that the field displays the masked form and holds
  // the full number nowhere.
  EXPECT_EQ(std::string(GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber).c_str()),
            "4111111111111111");
  EXPECT_EQ(window->FieldText(kPayCardNumberField), Card_CardNumberForDisplay(card));
  EXPECT_EQ(std::string(window->FieldText(kPayCardNumberField).c_str()).find("4111111111111111"), std::string::npos);
  Type("3/40");
  Tab();
  // The month is padded to two digits when it is stored, so the typed "3/40" becomes "03/40".
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemCardExpiry).c_str()), "03/40");
  Retype(kPayNotesField, "Charge on the 1st");
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemPaymentNotes).c_str()), "Charge on the 1st");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own(kPaymentDetailsWindowKind)].hwnd,
                                           window_test::PicturePath("payment_details.png").c_str()));
  Retype(kPayMethodField, "Bank Transfer");
  EXPECT_EQ(Card_GetLong(card, card::kPaymentMethod), bank);
  // Changing to a bank method must empty all three payment card items, including the name that was
  // filled in automatically. The notes belong to either kind of method and stay, until the method
  // itself is emptied below.
  for (std::int16_t item : {card::kItemCardNumber, card::kItemNameOnCard, card::kItemCardExpiry}) {
    EXPECT_EQ(std::string(Card_GetTextItem(card, item).c_str()), "") << item;
  }
  for (std::int32_t field : {kPayCardNumberField, kPayExpiryField}) {
    EXPECT_FALSE(IsOpen(field)) << field;
  }
  EXPECT_TRUE(IsOpen(kPayRoutingField));
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemPaymentNotes).c_str()), "Charge on the 1st");
  Retype(kPayMethodField, "");
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemPaymentNotes).c_str()), "") << "no method, no notes";
}

// What the window refuses keeps the edit open and stores nothing (the
// routing number's keys stop at nine); a card
// deleted meanwhile closes the window with a message.
TEST_F(CardWindowScreenTest, ThePaymentDetailsWindowRefusesWhatItCannotStore) {
  MakeMethod("Visa", 2);
  MakeMethod("Bank Transfer", 1);
  const std::int32_t vendor = MakeCard(2, "Lee Haulage");
  OpenPaymentDetails(vendor);
  ASSERT_NE(Own(kPaymentDetailsWindowKind), -1);
  Type("Barter");
  Tab();
  EXPECT_EQ(Card_GetLong(vendor, card::kPaymentMethod), 0) << "no such method";
  EXPECT_EQ(AppWindows[Own(kPaymentDetailsWindowKind)].editFieldId, kPayMethodField);
  while (Own(kLookupListKind) != -1) DisposeAppWindow(Own(kLookupListKind));
  ProgramFailureFlag = 0;
  Retype(kPayMethodField, "Bank Transfer");
  ASSERT_TRUE(IsOpen(kPayRoutingField));
  // The text typed, what should be stored after it, and the number of alerts. Eight digits are
  // refused with one alert while nothing is stored yet, so the item stays empty. With ten digits
  // the last key is not taken, so nine are stored without an alert. The order matters, because a
  // refusal keeps the value from before.
  const struct {
    const char* typed;
    const char* stored;
    std::size_t alerts;
  } routings[] = {{"12345678", "", 1}, {"1234567890", "123456789", 0}, {"987654321", "987654321", 0}};
  for (const auto& r : routings) {
    alertsShown.clear();
    Retype(kPayRoutingField, r.typed);
    // A refused entry may set this flag, so it is cleared in each round to keep one refusal from
    // affecting the next entry.
    ProgramFailureFlag = 0;
    EXPECT_EQ(std::string(Card_GetTextItem(vendor, card::kItemBankRouting).c_str()), r.stored) << r.typed;
    EXPECT_EQ(alertsShown.size(), r.alerts) << r.typed;
  }
  Retype(kPayAccountNumberField, "0012 3456");
  EXPECT_EQ(std::string(Card_GetTextItem(vendor, card::kItemBankAccount).c_str()), "0012 3456");

  Retype(kPayMethodField, "Visa");
  Retype(kPayCardNumberField, "4111111111111111");
  alertsShown.clear();
  // The masked text is taken from the card itself and typed back, as happens when a person retypes
  // what the field shows. It must be refused with one alert, and the number stored before must
  // remain.
  const std::string masked = Card_CardNumberForDisplay(vendor).c_str();
  Retype(kPayCardNumberField, masked);
  ProgramFailureFlag = 0;
  EXPECT_EQ(alertsShown.size(), 1u) << "the masked text is not a number";
  EXPECT_EQ(std::string(GetStoredScrambledText(2, Card_GetLong(vendor, card::kMainText), card::kItemCardNumber).c_str()),
            "4111111111111111");
  alertsShown.clear();
  // There is no month 13, so the item stays empty as it was before.
  Retype(kPayExpiryField, "13/40");
  ProgramFailureFlag = 0;
  EXPECT_EQ(std::string(Card_GetTextItem(vendor, card::kItemCardExpiry).c_str()), "");

  ClickButton(kPaymentDetailsWindowKind, kCloseButtonId);
  ASSERT_EQ(Own(kPaymentDetailsWindowKind), -1);
  ProcTable_Dispatch(kPaymentDetailsWindowKind, vendor);
  Pump();
  ASSERT_NE(Own(kPaymentDetailsWindowKind), -1);
  ASSERT_TRUE(BeginUpdate());
  // The card is deleted while its window is open, and the refresh is then called directly on the
  // controller. The window must find its card gone, tell the person once and close.
  DeleteCard(vendor);
  EndUpdate();
  alertsShown.clear();
  GetKindController(kPaymentDetailsWindowKind)->OnRefresh();
  Pump();
  EXPECT_EQ(Own(kPaymentDetailsWindowKind), -1);
  EXPECT_EQ(alertsShown.size(), 1u);
}

// A card name holding "&" is drawn in the cards list as typed: the name
// cell's pixels are those of the name drawn plainly in the list's font, not
// an underlined letter in place of the "&".
TEST_F(CardWindowScreenTest, TheCardsListDrawsAnAmpersandAsItself) {
  MakeCard(1, "Aardvark Supplies");  // the first row, which is selected
  const std::int32_t card = MakeCard(1, "Smith & Sons");
  ProcTable_Dispatch(kCardsListWindowKind, 0);
  Pump();
  const std::int32_t n = Own(kCardsListWindowKind);
  ASSERT_NE(n, -1);
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  // The comparison uses row 1 because row 0 is the selected one. The check makes sure the card
  // with the "&" really is in that row.
  ASSERT_EQ(list->RecordIdAtVisibleRow(1), card);
  const win::RECT cell = GetFieldRectById(GridRowFirstCellId(1, n), n);
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  ASSERT_GT(width, 0);
  // The same text drawn plainly, on white, in the list's data font.
  window_test::PlainTextCanvas plain(width, height);
  // The text starts 4 pixels in from the left edge and ends 2 before the right one. These insets
  // have to equal the ones the list uses for its cells, because a shift of one pixel would already
  // count as a difference.
  win::RECT text{4, 0, width - 2, height};
  // DT_NOPREFIX makes DrawText print the "&" as a character. Without it the "&" would be swallowed
  // and the character after it underlined, which is just what the list must not do.
  gdi::DrawText(plain.Dc(), "Smith & Sons", -1, &text, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
  int inkShown = 0, inkPlain = 0, differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A pixel counts as ink when the low byte of its colour is below 0x80, so dark text on a
      // light ground is reduced to yes or no. The cell's corner is added because the window is
      // read in its own coordinates, while the plain canvas starts at 0, 0.
      const bool shown = (win::headless::GetWindowPixel(AppWindows[n].hwnd, {cell.left + x, cell.top + y}) & 0xFF) < 0x80;
      const bool drawn = plain.Ink(x, y);
      inkShown += shown ? 1 : 0;
      inkPlain += drawn ? 1 : 0;
      differing += shown != drawn ? 1 : 0;
    }
  }
  // Two blank pictures would also show no difference, so the plain drawing must contain a fair
  // amount of ink before the comparison means anything.
  EXPECT_GT(inkPlain, 20);
  EXPECT_EQ(differing, 0) << "ink shown " << inkShown << ", drawn plainly " << inkPlain;
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath("cards_list_ampersand.png").c_str()));
}

}  // namespace
}  // namespace datatest
