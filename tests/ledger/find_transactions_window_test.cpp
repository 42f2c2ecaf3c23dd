// The find-transactions window driven as a person would: opened from the
// menu command with no record, a record typed, the dates typed, a tab
// clicked, all records chosen; the list follows each change and a row opens
// its transaction; Print asks for the report of the tab over the window's
// choices. Pictures go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "ledger/find_criteria_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/period_statement_options_window.h"
#include "data/company_record.h"
#include "objects/record_list_setup.h"
#include "transaction_fixture.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/field_validation.h"
#include "windows/menu_command_list.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// Drives the find-transactions window, its criteria window and the period statement options
// through commands, typed fields and clicks, then checks the shared FindCriteria state, the result
// rows and what the recording callbacks collected. These vectors are file-wide because the
// callbacks capture nothing; SetUp empties them, so a test sees only its own entries. FindCriteria
// is global too and is reset both before and after each fixture test. Posted commands are followed
// by Settle before anything is checked.
std::vector<std::pair<std::int32_t, std::int32_t>> opened;
std::vector<std::int16_t> alertsShown;
std::vector<ReportPrintOrder> orders;
std::vector<std::pair<std::int32_t, std::int32_t>> previewed;

// Joins the posting fixture, which supplies cash_, sales_ and Post, to the window driver. The
// driver's kind member decides which window Slot() reports on, so a test that moves to another
// window must change it first.
class FindTransactionsWindowTest : public TransactionTest, public window_test::KindWindowDriver {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Destruct();
    InstallRecordListServices();
    // Registrations sit between the registry's Destruct and Construct calls; keep a new window's
    // registration inside that span.
    RegisterTransactionSearch();
    RegisterFindTransactionsProcedures();
    RegisterFindCriteriaProcedures();
    RegisterPeriodStatementOptionsProcedures();
    // These handlers record the request instead of opening a window. The transaction handler keeps
    // the record id, while the preview handler ignores its argument and stores 0.
    RegisterKindProc(1, 19, [](std::int32_t id) { opened.emplace_back(19, id); });
    RegisterKindProc(16, kPreviewWindowKind, [](std::int32_t) { opened.emplace_back(kPreviewWindowKind, 0); });
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    // Answers each alert with 1 so that a test runs on without anyone to press a button; the
    // collected ids show that an alert appeared.
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alertsShown.push_back(id);
      return 1;
    });
    opened.clear();
    previewed.clear();
    alertsShown.clear();
    orders.clear();
    // The order is copied, so a test can inspect it after the print call has returned.
    SetReportPrintRunner([](const ReportPrintOrder& order) {
      orders.push_back(order);
      return true;
    });
    kind = kFindTransactionsKind;
    FindCriteria = FindCriteriaState{};
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetReportPrintRunner(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetAppEventEnvironment(AppEventEnvironment{});
    FreeAllRecordLists();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    FindCriteria = FindCriteriaState{};
    TransactionTest::TearDown();
  }
  // The cast is unchecked and callers use the result without a null test, so assert that Slot() is
  // not -1 first.
  static FindTransactionsWindow* Window() {
    return static_cast<FindTransactionsWindow*>(GetKindController(kFindTransactionsKind));
  }
  // Copies the ids out of the list's block, so a vector taken earlier does not change when the
  // list is refilled.
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* block = RecordListBlock(kFindResultsList);
    return {block, block + RecordListCount(kFindResultsList)};
  }
};

TEST_F(FindTransactionsWindowTest, TypedRecordDatesTabsAndOpeningARow) {
  const std::int32_t a = Post({Day(2025, 3, 5), "1", 100, "Office rent"});
  const std::int32_t b = Post({Day(2025, 3, 20), "2", 40, "Stationery"});
  // Dated in May, so it must drop out once the range is limited to March.
  Post({Day(2025, 5, 2), "3", 7});
  FindCriteria.requestedType = kFindAccount;
  PostRegistryCommand(kFindTransactionsKind, 0);
  Settle();
  ASSERT_NE(Slot(), -1);
  // A searchBy of 1 looks for one chosen record. With none chosen yet, record is 0 and the list
  // must be empty rather than show everything.
  EXPECT_EQ(FindCriteria.searchBy, 1);
  EXPECT_EQ(FindCriteria.record, 0);
  EXPECT_TRUE(Rows().empty());
  Type(kFindRecordField, Account_GetDisplayName(cash_).c_str());
  Type(kFindFromField, "3/1/2025");
  // Checked only after the next field has been typed into, because leaving the record field is
  // what applies the typed name. The click on the from field below does the same for the to date.
  EXPECT_EQ(FindCriteria.record, cash_);
  Type(kFindToField, "3/31/2025");
  ClickField(kFindFromField);
  EXPECT_EQ(FindCriteria.fromDate, Day(2025, 3, 1));
  EXPECT_EQ(FindCriteria.toDate, Day(2025, 3, 31));
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{a, b}));
  Picture("find_transactions_account.png");
  ASSERT_TRUE(Window()->SelectRecord(b));
  ClickButton(kOpenButtonId);
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{19, b}}));
  // The card tab starts with no card chosen; all cards lists every card line.
  ClickButton(kFindFirstTabButton + kFindCard);
  EXPECT_EQ(FindCriteria.searchType, kFindCard);
  EXPECT_TRUE(Rows().empty());
  Window()->SetSearchBy(0);
  Settle();
  EXPECT_EQ(FindCriteria.record, kFindAllRecords);
  ClickButton(kFindFirstTabButton + kFindAccount);
  Window()->SetSearchBy(0);
  Settle();
  // A row stands for a transaction line, so an id can repeat: two March transactions with two
  // lines each give 4 rows. The search on cash_ alone gave 2, one line from each.
  EXPECT_EQ(Rows().size(), 4u) << "both lines of both transactions in March";
  Picture("find_transactions_all_accounts.png");
  // Closing keeps the type, record and dates and clears the further criteria.
  // (The record vanishing is checked in its own test.)
  FindCriteria.memo = "rent";
  CloseAppWindow(AppWindows[Slot()].hwnd);
  Settle();
  EXPECT_TRUE(FindCriteria.memo.IsEmpty());
  EXPECT_EQ(FindCriteria.fromDate, Day(2025, 3, 1));
}

TEST_F(FindTransactionsWindowTest, ASearchedRecordThatVanishesClosesTheWindow) {
  const std::int32_t spare = Make(5, 6100, false);
  FindCriteria.requestedType = kFindAccount;
  PostRegistryCommand(kFindTransactionsKind, spare);
  Settle();
  ASSERT_NE(Slot(), -1);
  // A refresh with the record still present must leave the window open; this shows that the later
  // closing comes from the deletion and not from refreshing.
  PostRefreshWindowsOfKind(kFindTransactionsKind);
  Settle();
  EXPECT_NE(Slot(), -1) << "the record is still there";
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeAccount, spare);
  EndUpdate();
  PostRefreshWindowsOfKind(kFindTransactionsKind);
  Settle();
  EXPECT_EQ(Slot(), -1);
  EXPECT_FALSE(alertsShown.empty());
}

// Print, clicked after typing the record and dates with further criteria
// set, asks for the account tab's report over all of them.
TEST_F(FindTransactionsWindowTest, PrintAsksForTheTabsReportOverTheTypedChoices) {
  Post({Day(2025, 3, 5), "1", 100, "Office rent"});
  FindCriteria.requestedType = kFindAccount;
  PostRegistryCommand(kFindTransactionsKind, 0);
  Settle();
  ASSERT_NE(Slot(), -1);
  Type(kFindRecordField, Account_GetDisplayName(cash_).c_str());
  Type(kFindFromField, "3/1/2025");
  Type(kFindToField, "3/31/2025");
  // Set directly in the shared state after the typing is done; the print order must pick these up
  // along with the typed record and dates.
  FindCriteria.journalFilter = 2;
  FindCriteria.memo = "rent";
  FindCriteria.idFrom = "10";
  FindCriteria.idTo = "20";
  FindCriteria.amountFrom = 5;
  FindCriteria.amountTo = 500;
  FindCriteria.fromFlag = 1;
  ClickButton(3);
  ASSERT_EQ(orders.size(), 1u);
  const ReportPrintOrder& o = orders[0];
  EXPECT_EQ(o.reportId, 50);
  EXPECT_EQ(o.group, 1);
  EXPECT_EQ(o.subKey, kFindAccount);
  EXPECT_EQ(o.listSubKey, kFindAccount);
  EXPECT_EQ(o.listNumber, 335);
  // Carries the journalFilter of 2 set above.
  EXPECT_EQ(o.reportMode, 2);
  EXPECT_EQ(o.filterSlot, 0);
  EXPECT_EQ(o.filterRecord, cash_);
  EXPECT_TRUE(o.datesSet);
  EXPECT_EQ(o.fromDate, Day(2025, 3, 1));
  EXPECT_EQ(o.toDate, Day(2025, 3, 31));
  // Follows fromFlag, set to 1 above; the flag for the end date was left at its reset value, so
  // toYearEnd must be false.
  EXPECT_TRUE(o.fromYearEnd);
  EXPECT_FALSE(o.toYearEnd);
  EXPECT_EQ(o.memo, "rent");
  EXPECT_EQ(o.referenceFrom, "10");
  EXPECT_EQ(o.referenceTo, "20");
  EXPECT_EQ(o.amountFrom, 5);
  EXPECT_EQ(o.amountTo, 500);
}

// Each tab asks for its own report; the record goes into the tab's slot
// (none for every record), a payroll search's employee into slot 3, and a
// chosen sale or purchase is printed over its own date in every journal.
TEST_F(FindTransactionsWindowTest, PrintAsksEachTabsReportWithItsRecordSlot) {
  // Creates a sale that holds little more than a date. The record is asked for at kDate + 4 bytes,
  // just enough for the date field, and 14 February lies outside the March range used below, so
  // the two cannot be confused.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t sale = 0;
  NewRecord(kRecordTypeDocument, 22, &sale);
  PutField<DayNumber>(UseRecordAtLeast(kRecordTypeDocument, sale, document::kDate + 4), document::kDate,
                      Day(2025, 2, 14));
  ReleaseRecord(kRecordTypeDocument, sale);
  EndUpdate();
  PostRegistryCommand(kFindTransactionsKind, 0);
  Settle();
  ASSERT_NE(Slot(), -1);
  // The first line of fields is the input, the rest is what the order must hold. A record of -1
  // searches every record, a slot of -1 means that no filter is set, and journal is the expected
  // reportMode.
  struct Case {
    std::int32_t type, record, employee;
    std::int32_t reportId, group, slot, slotRecord, secondSlot;
    DayNumber from;
    std::int32_t journal;
  };
  const DayNumber march = Day(2025, 3, 1);
  // With category 45 and employee 46, slot 0 gets 45 and slot 3 gets 46; with -1 and 0 neither
  // slot is used. The sale row expects 14 February and mode 6 although the loop sets March and
  // journal 1. The purchase row searches every record, so it keeps the March dates and mode 1.
  const Case cases[] = {
      {kFindAccount, -1, 0, 50, 1, -1, 0, -1, march, 1},
      {kFindCard, 41, 0, 243, 6, 0, 41, -1, march, 1},
      {kFindItem, 42, 0, 244, 5, 0, 42, -1, march, 1},
      {kFindSale, sale, 0, 245, 3, 0, sale, -1, Day(2025, 2, 14), 6},
      {kFindPurchase, -1, 0, 246, 4, -1, 0, -1, march, 1},
      {kFindCategory, 43, 0, 168, 1, 7, 43, -1, march, 1},
      {kFindJob, 44, 0, 247, 1, 4, 44, -1, march, 1},
      {kFindPayrollCategory, 45, 46, 88, 7, 0, 45, 3, march, 1},
      {kFindPayrollCategory, -1, 0, 88, 7, -1, 0, -1, march, 1},
  };
  for (const Case& c : cases) {
    orders.clear();
    // Each pass sets all the criteria that the cases vary, so nothing carries over from the
    // previous tab. OnPrint is called directly, without a tab click.
    FindCriteria.searchType = c.type;
    FindCriteria.record = c.record;
    FindCriteria.employee = c.employee;
    FindCriteria.journalFilter = 1;
    FindCriteria.fromDate = march;
    FindCriteria.toDate = Day(2025, 3, 31);
    EXPECT_EQ(Window()->OnPrint(), 1);
    // Must stop the test on failure, since orders[0] is read next.
    ASSERT_EQ(orders.size(), 1u) << c.type;
    const ReportPrintOrder& o = orders[0];
    EXPECT_EQ(o.reportId, c.reportId) << c.type;
    EXPECT_EQ(o.group, c.group) << c.type;
    EXPECT_EQ(o.subKey, c.type) << c.type;
    EXPECT_EQ(o.listSubKey, c.type) << c.type;
    EXPECT_EQ(o.filterSlot, c.slot) << c.type;
    EXPECT_EQ(o.filterRecord, c.slotRecord) << c.type;
    EXPECT_EQ(o.secondSlot, c.secondSlot) << c.type;
    // Without a second slot the order must hold 0 as its second record.
    EXPECT_EQ(o.secondRecord, c.secondSlot < 0 ? 0 : c.employee) << c.type;
    EXPECT_EQ(o.fromDate, c.from) << c.type;
    // The sale's range is a single day: both ends are its own date.
    EXPECT_EQ(o.toDate, c.type == kFindSale ? c.from : Day(2025, 3, 31)) << c.type;
    EXPECT_EQ(o.reportMode, c.journal) << c.type;
  }
}

// Uses no fixture, because the validation works on the state passed to it and needs no window or
// company file.
TEST(FindCriteriaChecks, InvertedRangesAreRefusedOnTheirField) {
  struct Case {
    double amountFrom, amountTo;
    const char* idFrom;
    const char* idTo;
    DayNumber from, to;
    // The field to which the refusal points, or 0 when the state is accepted: 3 for dates, 8 for
    // ids, 10 for amounts. With several ranges inverted, dates win over ids and ids over amounts.
    // Ids that are both numeric compare as numbers, so 100 to 99 is refused; otherwise they
    // compare as text, so 100 to 2A passes because 1 sorts before 2. Equal ends are accepted.
    std::int32_t field;
  } cases[] = {
      {0, 50, "", "", 0, 0, 0},          {60, 50, "", "", 0, 0, 10},         {0, 0, "100", "99", 0, 0, 8},
      {0, 0, "100", "2A", 0, 0, 0},      {0, 0, "B", "A", 0, 0, 8},          {0, 0, "", "", 10, 9, 3},
      {60, 50, "B", "A", 10, 9, 3},      {60, 50, "B", "A", 0, 0, 8},        {0, 0, "", "", 10, 10, 0},
  };
  for (const Case& c : cases) {
    FindCriteriaState s;
    s.amountFrom = c.amountFrom;
    s.amountTo = c.amountTo;
    s.idFrom = c.idFrom;
    s.idTo = c.idTo;
    s.fromDate = c.from;
    s.toDate = c.to;
    EXPECT_EQ(FindCriteria_Validate(s).field, c.field) << c.amountFrom << " " << c.idFrom << " " << c.from;
  }
}

TEST_F(FindTransactionsWindowTest, CriteriaWindowAppliesItsCopyOnlyWhenValid) {
  const std::int32_t a = Post({Day(2025, 3, 5), "1", 100, "Office rent"});
  Post({Day(2025, 3, 20), "2", 40, "Stationery"});
  FindCriteria.requestedType = kFindAccount;
  // Setting the dates before the window opens means that the list is already filled for cash_,
  // with both March transactions, when it first appears.
  SetFindFromDate(Day(2025, 3, 1), 0);
  SetFindToDate(Day(2025, 3, 31), 0);
  PostRegistryCommand(kFindTransactionsKind, cash_);
  Settle();
  ASSERT_EQ(Rows().size(), 2u);
  ClickButton(kFindCriteriaButton);
  // From here Slot() refers to the criteria window. Rows() is unaffected, as it reads the result
  // list by its own number.
  kind = kFindCriteriaWindowKind;
  ASSERT_NE(Slot(), -1);
  auto* criteria = static_cast<FindCriteriaWindow*>(GetKindController(kFindCriteriaWindowKind));
  ASSERT_NE(criteria, nullptr);
  EXPECT_EQ(criteria->Copy().record, cash_);
  Type(find_criteria::kAmountFrom, "60");
  Type(find_criteria::kAmountTo, "50");
  Type(find_criteria::kMemo, "rent");
  Picture("find_criteria.png");
  ClickButton(kOkButtonId);
  EXPECT_NE(Slot(), -1) << "inverted amounts keep the window open";
  EXPECT_FALSE(alertsShown.empty());
  EXPECT_EQ(FindCriteria.amountFrom, 0) << "nothing applied";
  // Only the upper amount is retyped; the 60 and the memo must have survived the refused OK in the
  // window's copy.
  Type(find_criteria::kAmountTo, "150");
  ClickButton(kOkButtonId);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(FindCriteria.amountFrom, 60);
  EXPECT_EQ(FindCriteria.amountTo, 150);
  EXPECT_STREQ(FindCriteria.memo, "rent");
  // Applying the criteria also refreshes the list. The 100 posting with Office rent fits 60 to 150
  // and the memo, while the 40 posting fails both.
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{a}));
}

// The period statement options: accounts typed, the period checked against
// the lock date on OK, the options stored in the company file and the
// printed statement previewed.
TEST_F(FindTransactionsWindowTest, PeriodStatementOptionsAreCheckedAndStored) {
  // Creates the options record at its full size, so that OK has somewhere to store the choices,
  // and sets the lock date in the same update. The settings cache is cleared afterwards so that
  // the check sees the new date.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t options = 0;
  NewRecord(1, kKindSystemRecord129, &options);
  UseRecordAtLeast(1, options, statement_options::kSize);
  ReleaseRecord(1, options);
  SetCompanyLong(kCompanyEarliestDateOffset, 653, Day(2025, 3, 15));
  EndUpdate();
  ClearCompanySettingsCache();
  kind = kPeriodStatementOptionsKind;
  DispatchKindOpen(kPeriodStatementOptionsKind);
  Settle();
  ASSERT_NE(Slot(), -1);
  auto* w = static_cast<PeriodStatementOptionsWindow*>(GetKindController(kPeriodStatementOptionsKind));
  ASSERT_NE(w, nullptr);
  Type(statement_window::kFirstAccount, Account_GetDisplayName(cash_).c_str());
  Type(statement_window::kSecondAccount, Account_GetDisplayName(sales_).c_str());
  // Moves the focus off the second account so that its typed name is taken up before OK.
  ClickField(statement_window::kFirstAccount);
  // The month index counts from 0, so 2 is March and 3 is April. It is copied in with memcpy
  // because the options are a raw byte block addressed by offset.
  const std::int16_t march = 2;
  std::memcpy(w->Options().bytes + statement_options::kMonthIndex, &march, 2);
  Picture("period_statement_options.png");
  // March 2025 starts before the lock date of 15 March: refused.
  ClickButton(kOkButtonId);
  EXPECT_NE(Slot(), -1);
  EXPECT_FALSE(alertsShown.empty());
  // 1 April falls after the lock date of 15 March, so this period passes.
  const std::int16_t april = 3;
  std::memcpy(w->Options().bytes + statement_options::kMonthIndex, &april, 2);
  // Installed only around the accepted click and replaced with empty services right after, because
  // TearDown does not reset them.
  PrintMenuServices services;
  services.setUpPreview = [](std::int32_t formType, std::int32_t record) { previewed.emplace_back(formType, record); };
  SetPrintMenuServices(services);
  ClickButton(kOkButtonId);
  SetPrintMenuServices(PrintMenuServices{});
  // Accepted, the options preview the printed statement (form type 25),
  // which has no record, and stay open for another period.
  EXPECT_EQ(previewed, (std::vector<std::pair<std::int32_t, std::int32_t>>{{25, 0}}));
  // A single entry also proves that the refused click opened no preview.
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kPreviewWindowKind, 0}}));
  EXPECT_NE(Slot(), -1);
  // Loads the options afresh instead of looking at the window's own copy, which shows that OK
  // really stored them.
  const StatementOptions stored = LoadStatementOptions();
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int16_t month = 0;
  std::memcpy(&first, stored.bytes + statement_options::kFirstAccount, 4);
  std::memcpy(&second, stored.bytes + statement_options::kSecondAccount, 4);
  std::memcpy(&month, stored.bytes + statement_options::kMonthIndex, 2);
  EXPECT_EQ(first, cash_);
  EXPECT_EQ(second, sales_);
  EXPECT_EQ(month, 3);
  EXPECT_STREQ(StatementMonthText(3), "April 2025");
}

}  // namespace
}  // namespace ledgertest
