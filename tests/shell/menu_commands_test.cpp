// Menu commands reach their window kinds with the selections they set; a
// command whose set-up section is not done names the section still to do
// and queues the set-up navigator at its page; a restricted command shows
// its message and does nothing else.
#include "shell/menu_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "interchange/import_run.h"
#include "data/preferences.h"
#include "objects/batch_selection.h"
#include "objects/objects_fixture.h"
#include "objects/record_list_cases.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "payroll/employment_classification_windows.h"
#include "objects/window_kinds.h"
#include "shell/file_commands.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

std::vector<std::pair<std::int32_t, std::int32_t>> opened;

template <std::int32_t Kind>
void Probe(std::int32_t argument) {
  opened.emplace_back(Kind, argument);
}

class MenuCommandsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    opened.clear();
    for (auto [table, kind, proc] : {std::tuple{16, 1, &Probe<1>}, std::tuple{16, 56, &Probe<56>},
                                     std::tuple{16, 57, &Probe<57>}, std::tuple{16, 107, &Probe<107>},
                                     std::tuple{16, 6, &Probe<6>}, std::tuple{16, 7, &Probe<7>},
                                     std::tuple{16, 123, &Probe<123>}, std::tuple{1, 0, &Probe<0>}}) {
      ASSERT_TRUE(RegisterKindProc(table, kind, proc));
    }
    WindowProcRegistry_Construct();
    UserRestrictions = {};
    StartSelections = {};
  }
  void TearDown() override {
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    UserRestrictions = {};
    ClearAppEventQueues();
    ObjectsTest::TearDown();
  }

  void SetSetupSections(std::initializer_list<std::int16_t> done) {
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t n : {785, 787, 789}) SetCompanyFlagBit(n, 0);
    for (std::int16_t n : done) SetCompanyFlagBit(n, 1);
    EndUpdate();
    ClearAppEventQueues();
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
};

TEST_F(MenuCommandsTest, CommandsOpenTheirKindsWithTheirSelections) {
  DoMenuCommand(PackCommand(204, 1));   // Lists > Accounts List
  DoMenuCommand(PackCommand(209, 5));   // the journal at its first tab
  DoMenuCommand(PackCommand(211, 14));  // Find Transactions at the sales tab
  EXPECT_EQ(StartSelections.findTab, 3);
  DoMenuCommand(PackCommand(205, 3));   // command centre 3
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{107, 0}, {56, 0}, {57, 0}, {0, 3}};
  EXPECT_EQ(opened, expected);
  DoMenuCommand(0);
  EXPECT_EQ(opened.size(), expected.size());
  EXPECT_TRUE(alertsShown.empty());
}

// Banking > Transfer Money and Account Group Analysis ask for their
// windows through the open queue.
TEST_F(MenuCommandsTest, BankingCommandsQueueTheTransferAndTheGroupAnalysis) {
  ClearAppEventQueues();
  DoMenuCommand(PackCommand(210, 15));
  DoMenuCommand(PackCommand(210, 18));
  ASSERT_EQ(CountAppEvents(kOpenKindQueue), 2);
  EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, 206);
  EXPECT_EQ(GetAppEvent(kOpenKindQueue, 1).first, 203);
  EXPECT_TRUE(alertsShown.empty());
}

// File > Print prints a window that prints itself; with no window, or from
// one that has nothing to print, it opens the report index.
TEST_F(MenuCommandsTest, PrintWithoutAWindowThatPrintsOpensTheReportIndex) {
  constexpr std::int32_t kReportIndexKind = 63;
  ASSERT_TRUE(RegisterKindProc(16, kReportIndexKind, &Probe<kReportIndexKind>));
  WindowProcRegistry_Construct();
  CurrentWindow = -1;
  DoMenuCommand(PackCommand(202, 8));
  ProcessAppEvents();
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{kReportIndexKind, 0}};
  EXPECT_EQ(opened, expected);
}

ReportPrintOrder printedOrder;
bool HoldPrintedOrder(const ReportPrintOrder& order) {
  printedOrder = order;
  return true;
}

// File > Print from a class window prints what its controller prints: the
// employment classifications list its report; the window of one
// classification prints nothing of its own, so the report index opens.
TEST_F(MenuCommandsTest, PrintFromAClassWindowPrintsWhatItsControllerPrints) {
  constexpr std::int32_t kReportIndexKind = 63;
  ASSERT_TRUE(RegisterKindProc(16, kReportIndexKind, &Probe<kReportIndexKind>));
  WindowProcRegistry_Construct();
  SetReportPrintRunner(HoldPrintedOrder);
  *KindControllerSlot(kClassificationsListKind) = new ClassificationsListWindow();
  *KindControllerSlot(kClassificationWindowKind) = new ClassificationWindow();
  const struct {
    std::int32_t kind;
    std::int32_t report;  // the report printed, 0 for none
    bool index;           // whether the report index opens
  } cases[] = {{kClassificationsListKind, kClassificationListReport, false}, {kClassificationWindowKind, 0, true}};
  for (const auto& c : cases) {
    opened.clear();
    printedOrder = ReportPrintOrder{};
    ResetWindowTable();
    WindowCount = 1;
    CurrentWindow = 0;
    AppWindows[0].kind = c.kind;
    DoMenuCommand(PackCommand(202, 8));
    ProcessAppEvents();
    EXPECT_EQ(printedOrder.reportId, c.report) << c.kind;
    EXPECT_EQ(!opened.empty(), c.index) << c.kind;
  }
  ResetWindowTable();
  CurrentWindow = -1;
  SetReportPrintRunner(nullptr);
  for (std::int32_t kind : {kClassificationsListKind, kClassificationWindowKind}) {
    delete *KindControllerSlot(kind);
    *KindControllerSlot(kind) = nullptr;
  }
}

TEST_F(MenuCommandsTest, BankRegisterNamesTheSetupSectionStillToDo) {
  struct Case {
    std::initializer_list<std::int16_t> done;
    std::int16_t message;
    std::int32_t page;
  };
  for (const Case& c : {Case{{}, 12, 0}, Case{{787}, 12, 0}, Case{{785}, 16, 12}, Case{{785, 789}, 14, 6}}) {
    SetSetupSections(c.done);
    DoMenuCommand(PackCommand(210, 10));
    ASSERT_EQ(alertsShown.size(), 1u) << c.message;
    EXPECT_EQ(alertsShown[0], kSetupIncompleteAlert);
    EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, c.message));
    ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kSetupNavigatorKind);
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, c.page);
    EXPECT_TRUE(opened.empty());
  }
  // The navigator's pointer is shown only when a page of it opens.
  ClearAppEventQueues();
  for (const std::int32_t pageCode : {0, 1, 3, 4}) {
    ExplainSetupIncomplete("", pageCode);
    const bool opens = pageCode >= 1 && pageCode <= 3;
    EXPECT_EQ(GetParamText(1), opens ? GetIndString(kCommandMessageList, 3) : sys::CString()) << pageCode;
    EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), opens ? 1 : 0) << pageCode;
    ClearAppEventQueues();
  }
  SetSetupSections({785, 787, 789});
  DoMenuCommand(PackCommand(210, 10));
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}}));
  // With the sales section done, Apply Credit queues the sales register.
  DoMenuCommand(PackCommand(211, 4));
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 183);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, 4);
}

TEST_F(MenuCommandsTest, PayrollCommandsWithoutAnEmployeeSaySoWhenAsked) {
  alertsShown.clear();
  EXPECT_FALSE(CheckEmployeesExist(false));
  EXPECT_TRUE(alertsShown.empty()) << "no message unless asked";
  EXPECT_FALSE(CheckEmployeesExist(true));
  ASSERT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, 46));
}

// Process Payroll goes by way of the start page while its preference is
// off, else by way of the introduction while that one's is on, else
// straight to the window.
TEST_F(MenuCommandsTest, ProcessPayrollOpensTheStartPageOrTheIntroductionWhileTheyAreWanted) {
  InstallRecordListCases();
  PayrollAvailable = true;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(792, 1);
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, card::kEmployee, &card);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  PutField<std::int16_t>(r, card::kType, card::kEmployee);
  PutFieldText(r, card::kName, "Avery", card::kLastNameLength);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  const struct {
    std::int32_t noStartPage, introduction, opens;
  } cases[] = {{0, 1, 241}, {0, 0, 241}, {1, 1, 220}, {1, 0, 208}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noStartPage << c.introduction);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(1024, c.noStartPage);
    SetPreferenceFlag(1009, c.introduction);
    EndUpdate();
    ClearAppEventQueues();
    DoMenuCommand(PackCommand(215, 4));
    ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1);
    EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, c.opens);
  }
  ClearAppEventQueues();
}

// Each menu's Print Checks lists the checks of its own kind in the forms
// batch it opens: the bill payments from Purchases, every kind from
// Banking.
TEST_F(MenuCommandsTest, PrintChecksListsTheChecksOfItsMenu) {
  SetSetupSections({785, 787, 789});
  const struct {
    std::int32_t menu, item;
    std::uint32_t source;
  } cases[] = {{212, 11, 2}, {210, 6, 0}, {212, 11, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    DoMenuCommand(PackCommand(c.menu, c.item));
    EXPECT_EQ(CurrentBatchSelection().formGroup, kGroupCheques);
    EXPECT_EQ(OptionBits(CurrentBatchSelection().options, 12, 3), c.source);
  }
  CurrentBatchSelection() = BatchSelection{};
}

// Start a New Payroll Year opens its assistant once the payroll year is
// set up, and before that says what payroll still needs.
TEST_F(MenuCommandsTest, StartANewPayrollYearNeedsThePayrollYearSetUp) {
  struct Case {
    bool yearSetUp;
    std::size_t alerts;
    std::size_t opens;
  };
  for (const Case& c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(792, c.yearSetUp ? 1 : 0);
    EndUpdate();
    opened.clear();
    alertsShown.clear();
    ProgramFailureFlag = 0;
    DoMenuCommand(PackCommand(219, 2));
    ASSERT_EQ(opened.size(), c.opens) << c.yearSetUp;
    if (c.opens != 0) EXPECT_EQ(opened[0].first, 123);
    ASSERT_EQ(alertsShown.size(), c.alerts) << c.yearSetUp;
    if (c.alerts != 0) EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, 28));
  }
}

TEST_F(MenuCommandsTest, RestrictedCommandShowsItsMessageAndDoesNothingElse) {
  UserRestrictions.featureKeys[5] = 16;  // every other import command
  alertsShown.clear();
  DoMenuCommand(PackCommand(217, 1));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, kCommandRestrictedItem));
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_TRUE(opened.empty());
  // A command that no key guards is not barred.
  ProgramFailureFlag = 0;
  DoMenuCommand(PackCommand(209, 2));
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{107, 0}}));
}

TEST_F(MenuCommandsTest, BarredWindowKindsAreRefusedWithTheirAlert) {
  UserRestrictions.barredKinds[107 / 8] |= static_cast<std::uint8_t>(1u << (107 % 8));
  UserRestrictions.featureKeys[0] = kRestrictedJournalFeature;
  for (std::int32_t kind : {107, 42, 43}) {
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_NE(OpenWindowOfKind(kind), 0) << kind;
    EXPECT_EQ(ProgramFailureFlag, 1);
    EXPECT_EQ(alertsShown.size(), 1u);
    EXPECT_EQ(GetParamText(0), GetIndString(kWindowRestrictionList, kWindowRestrictionItem));
  }
  EXPECT_FALSE(IsWindowKindRestricted(44, false));
  EXPECT_FALSE(IsWindowKindRestricted(106, false));
}

void Bar(std::int32_t kind) { SetRestrictionBit(UserRestrictions.barredKinds, kind, true); }

// A window that shows or changes another kind's data is barred with that
// kind: the accounts list, the account budgets and Combine Accounts with
// the account information window, Combine Cards with the card information
// window.
TEST_F(MenuCommandsTest, WindowsOverAnotherKindsDataAreBarredWithIt) {
  struct Case {
    std::int32_t barred;
    std::vector<std::int32_t> refused, allowed;
  };
  const Case cases[] = {
      {16, {16, 107, 228, 230}, {40, 231, 19}},
      {40, {40, 231}, {16, 107, 228, 230, 41}},
      {19, {19}, {16, 107, 230, 231}},
  };
  for (const Case& c : cases) {
    UserRestrictions = {};
    Bar(c.barred);
    for (std::int32_t kind : c.refused) EXPECT_TRUE(IsWindowKindRestricted(kind, false)) << c.barred << ": " << kind;
    for (std::int32_t kind : c.allowed) EXPECT_FALSE(IsWindowKindRestricted(kind, false)) << c.barred << ": " << kind;
  }
}

// An import of data whose window the user is barred from is refused at
// once with the command's message, before any dialog: the journal imports
// and the QIF import for a user barred from the general journal, the
// account imports for one barred from the account information window, the
// card imports for one barred from the card information window; and an
// import another program asks for, of payments, sales, purchases or money
// spent or received, for one barred from the window that records them.
TEST_F(MenuCommandsTest, ImportsOfBarredDataAreRefusedBeforeAnyDialog) {
  struct Case {
    std::int32_t barred, menu, item, importKind;
  };
  const Case refused[] = {
      {19, 217, 5, 5},    // general journal entries
      {19, 217, 14, 21},  // tax-inclusive journal entries
      {19, 217, 27, 32},  // the combined journal import
      {19, 217, 12, 33},  // a QIF file
      {19, 228, 6, 5},    // an accountant's journal entries
      {16, 217, 1, 1},    // accounts
      {16, 230, 2, 25},   // account budgets
      {16, 217, 12, 33},  // a QIF file makes accounts
      {40, 224, 1, 6},    // customer cards
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::to_string(c.menu) + "/" + std::to_string(c.item) + " barred " + std::to_string(c.barred));
    UserRestrictions = {};
    Bar(c.barred);
    EXPECT_TRUE(IsImportKindRestricted(c.importKind, false));
    alertsShown.clear();
    ProgramFailureFlag = 0;
    DoMenuCommand(PackCommand(c.menu, c.item));
    ASSERT_EQ(alertsShown.size(), 1u);
    EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, kCommandRestrictedItem));
    EXPECT_EQ(ProgramFailureFlag, 1);
    EXPECT_EQ(StartSelections.importKind, 0) << "no import was started";
    EXPECT_EQ(CountAppEvents(kOpenKindQueue), 0);
    ClearAppEventQueues();
  }
  // Imports another program asks for run without a menu: each is refused
  // to a user barred from the window that records its transactions.
  const struct {
    std::int32_t barred, importKind;
  } requested[] = {
      {30, 30},  // customer payments, barred with Receive Payments
      {31, 31},  // vendor payments, barred with Pay Bills
      {26, 11},  // item sales
      {27, 16},  // item purchases
      {22, 22},  // spend money
      {23, 23},  // receive money
  };
  for (const auto& c : requested) {
    UserRestrictions = {};
    Bar(c.barred);
    EXPECT_TRUE(IsImportKindRestricted(c.importKind, false)) << c.importKind << " barred " << c.barred;
    UserRestrictions = {};
    EXPECT_FALSE(IsImportKindRestricted(c.importKind, false)) << c.importKind << " with no bar";
  }
  // Other bars leave these imports alone.
  const Case allowed[] = {{19, 217, 1, 1}, {40, 217, 5, 5}, {16, 224, 1, 6}, {42, 217, 5, 5}};
  for (const Case& c : allowed) {
    UserRestrictions = {};
    Bar(c.barred);
    EXPECT_FALSE(IsImportKindRestricted(c.importKind, false)) << c.importKind << " barred " << c.barred;
  }
}

TEST_F(MenuCommandsTest, AKindWithoutAWindowOfItsOwnOpensNothing) {
  ASSERT_TRUE(LoadWindowResourceTable());
  const std::int32_t before = WindowCount;
  for (std::int32_t kind : {10}) {  // a window not built yet
    ProgramFailureFlag = 0;
    EXPECT_FALSE(IsWindowKindBuilt(kind));
    EXPECT_NE(OpenWindowOfKind(kind), 0) << kind;
    EXPECT_EQ(ProgramFailureFlag, 1);
    EXPECT_EQ(WindowCount, before) << kind;
  }
  EXPECT_TRUE(IsWindowKindBuilt(0));
  FreeWindowResourceTable();
}

// An inventory command asks the set-up prompt first while the prompt is
// wanted and no inventory window is open; the prompt's Continue then opens
// what was asked for.
TEST_F(MenuCommandsTest, InventoryCommandsPassThroughTheSetUpPromptUntilItIsTurnedOff) {
  WindowProcRegistry_Destruct();
  ASSERT_TRUE(RegisterKindProc(16, 38, &Probe<38>));
  ASSERT_TRUE(RegisterKindProc(16, 85, &Probe<85>));
  WindowProcRegistry_Construct();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1023, 0);
  EndUpdate();
  ClearAppEventQueues();
  DoMenuCommand(PackCommand(213, 8));  // Count Inventory
  ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, 240);
  EXPECT_TRUE(opened.empty());
  RunPendingInventoryCommand();
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{38, 0}}));

  ClearAppEventQueues();
  opened.clear();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1023, 1);
  EndUpdate();
  DoMenuCommand(PackCommand(213, 6));  // Auto-Build, the prompt turned off
  EXPECT_EQ(CountAppEvents(kOpenKindQueue), 0);
  EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{85, 0}}));
}

// Setup > Balances opens the historical sales and purchases windows once the
// accounts and the side's section of the set-up are done; before, it names
// the section still to do.
TEST_F(MenuCommandsTest, CustomerAndVendorBalancesNeedTheirSetUpSection) {
  struct Case {
    std::int32_t item;
    std::initializer_list<std::int16_t> done;
    std::int16_t message;     // 0: the window opens
    std::int32_t pageOrKind;  // the navigator's page, or the kind opened
  };
  const Case cases[] = {
      {2, {}, 13, 0},          {2, {785}, 13, 6}, {2, {785, 789}, 13, 6}, {2, {785, 787}, 0, 6},
      {3, {785, 787}, 15, 12}, {3, {785, 789}, 0, 7},
  };
  for (const Case& c : cases) {
    SetSetupSections(c.done);
    opened.clear();
    DoMenuCommand(PackCommand(221, c.item));
    if (c.message == 0) {
      EXPECT_TRUE(alertsShown.empty()) << c.item;
      EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{c.pageOrKind, 0}}));
      continue;
    }
    ASSERT_EQ(alertsShown.size(), 1u) << c.item;
    EXPECT_EQ(GetParamText(0), GetIndString(kCommandMessageList, c.message));
    ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, c.pageOrKind);
    EXPECT_TRUE(opened.empty());
  }
}

// Each item of the command centres' menus is offered exactly when the window
// its command opens exists in the program.
TEST_F(MenuCommandsTest, CommandCentreMenusOfferExactlyTheCommandsWhoseWindowExists) {
  ASSERT_TRUE(LoadWindowResourceTable());
  for (std::int32_t menuId = 209; menuId <= 216; ++menuId) {
    win::HMENU menu = BuildPopupMenuFromResource(menuId);
    ASSERT_NE(menu, nullptr) << menuId;
    for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
      const std::int32_t command = static_cast<std::int32_t>(win::GetMenuItemID(menu, i));
      const std::int32_t kind = CommandWindowKind(menuId, command % 100);
      if (kind < 0) continue;
      const bool offered =
          (win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_GRAYED) == 0;
      EXPECT_EQ(offered, IsWindowKindBuilt(kind)) << command << " opens kind " << kind;
    }
    win::DestroyMenu(menu);
  }
  FreeWindowResourceTable();
}

}  // namespace
}  // namespace datatest
