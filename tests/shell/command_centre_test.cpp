// The command centre in the running program on a fresh sample company: it
// opens at the new user's centre, follows the pointer with its hot mark,
// keeps its layout centred when resized, switches centres by a tab click
// and by a tab's keyboard button, queues a flowchart button's menu command,
// draws the buttons whose window is not in the program disabled (a click on
// one queues nothing), and a second start opens it at the centre the user
// left. Its close box is greyed.
#include "shell/command_centre.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "ledger/transaction_search.h"
#include "objects/window_kinds.h"
#include "program_script.h"
#include "scoped_env.h"
#include "shell/program_entry.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/timers.h"
#include "windows/class_factory.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// Drives the whole program through WinMain from a timer that the start-up hook sets. A tick runs
// one step of WorkStep, ReopenStep or BarMenuStep, and what a step sets going is mostly read on a
// later tick, once the message loop has handled it. The steps leave their findings in seen and
// barSeen, and the tests judge them after WinMain has returned. The bar menus and the centre
// functions are tested without a running program, by direct calls.
constexpr std::int32_t kBankingTab = 12;
constexpr std::int32_t kReceiveMoneyButton = 1203;
constexpr std::int32_t kElectronicPaymentsButton = 1208;
constexpr std::int32_t kBankingJournalButton = 1209;
constexpr std::int32_t kPrintReceiptsButton = 1207;
constexpr std::int32_t kTransactionJournalKind = 56;
constexpr std::int32_t kButtonControlOffset = 10;  // a button's keyboard button: its item + 10
constexpr std::int32_t kCardsListButton = 1602;
constexpr std::int32_t kInventoryTabControl = 5;

// What WorkStep and ReopenStep saw. The steps member counts the ticks and so picks the next step;
// a run that breaks off early leaves the later fields at the values given here.
struct Seen {
  int steps = 0;
  std::int32_t openedAt = 0;
  bool cardButtonsShown = false;
  bool otherButtonsHidden = false;
  bool centredAfterResize = false;
  bool helpAtRightEdge = false;
  bool closeBoxGreyed = false;
  std::int32_t hotField = -1;
  std::int32_t afterTabClick = 0;
  std::int32_t titleValue = 0;
  bool bankingButtonsShown = false;
  bool electronicPaymentsDisabled = false;
  bool printReceiptsDisabled = false;
  bool journalEnabled = false;
  bool journalOpened = false;
  std::int32_t afterTabControl = 0;
};
// A timer procedure gets no pointer to data of the test's own, so the findings pass through this
// global.
Seen seen;


// The command centre is window kind 0. The slot is looked up afresh on each call and is negative
// while the centre is not open.
std::int32_t Centre() { return FindWindowSlot(0); }

// A field the window does not have counts as not shown. The steps make sure the centre is open
// before they ask.
bool Shown(std::int32_t field) {
  const std::int32_t index = FindFieldIndexById(field, Centre());
  return index >= 0 && (AppWindows[Centre()].fields[index].flags & kFieldHidden) == 0;
}

// The button's field and its keyboard button are both enabled.
bool ButtonEnabled(std::int32_t field) {
  const std::int32_t index = FindFieldIndexById(field, Centre());
  if (index < 0 || (AppWindows[Centre()].fields[index].flags & kFieldEnabled) == 0) return false;
  // The remainder drops the hundreds that tell the centres apart: field 1208 gives 8, and its
  // keyboard button is control 18. Buttons in the same place of two centres therefore share a
  // control number, and the answer holds for the centre now shown.
  win::HWND child = win::GetDlgItem(AppWindows[Centre()].hwnd, field % 100 + kButtonControlOffset);
  return child != nullptr && win::IsWindowEnabled(child) != 0;
}

// The middle of the field, packed as a mouse message carries it: y in the high word, x in the low.
// A field from (100, 40) to (140, 60) gives x 120 and y 50, packed as 50 * 65536 + 120 = 3276920.
// The mask keeps a negative x from spilling into y.
win::LPARAM PointInField(std::int32_t field) {
  const win::RECT r = GetFieldRectById(field, Centre());
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  return static_cast<win::LPARAM>((y << 16) | (x & 0xFFFF));
}

// Ctrl+Q, and Escape at the backup reminder: no backup.
void Exit() {
  // Control is held around the Q and let go before Escape, which would otherwise arrive as
  // Ctrl+Escape.
  win::headless::InjectKey(win::VK_CONTROL, true);
  win::headless::PressKey('Q');
  win::headless::InjectKey(win::VK_CONTROL, false);
  win::headless::PressKey(win::VK_ESCAPE);
}

// The timer procedure of the first run. A case that returns leaves the timer going for the next
// step; one that breaks reaches the end, which stops the timer and exits. A missing centre thus
// ends the run instead of leaving WinMain waiting for ever.
void WorkStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  const std::int32_t n = Centre();
  win::HWND hwnd = n >= 0 ? AppWindows[n].hwnd : nullptr;
  switch (seen.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on
      return;
    case 1: {
      if (n < 0) break;
      seen.openedAt = GetCurrentCentre();
      seen.cardButtonsShown = Shown(kCardsListButton);
      // One button from each of two other centres, Banking and Accounts, stands for the rest.
      seen.otherButtonsHidden = !Shown(kReceiveMoneyButton) && !Shown(1102);
      // FALSE asks for the window's own system menu as it stands; TRUE would put the default menu
      // back and lose the greying being tested.
      seen.closeBoxGreyed = (win::GetMenuState(win::GetSystemMenu(hwnd, win::FALSE), static_cast<win::UINT>(win::SC_CLOSE),
                                               win::MF_BYCOMMAND) & win::MF_GRAYED) != 0;
      win::RECT window{};
      win::GetWindowRect(hwnd, &window);
      // The odd growth in width can leave a spare width that does not halve evenly, 161 as 80 and
      // 81 for instance, so the centring check below allows a difference of one pixel.
      win::MoveWindow(hwnd, 0, 0, window.right - window.left + 161, window.bottom - window.top + 40, win::TRUE);
      win::RECT client{};
      win::GetClientRect(hwnd, &client);
      const win::RECT panel = GetFieldRectById(kCentrePanelField, n);
      seen.centredAfterResize = std::abs((panel.left - client.left) - (client.right - panel.right)) <= 1;
      seen.helpAtRightEdge = GetFieldRectById(kCentreHelpField, n).right > client.right - 10;
      win::SendMessage(hwnd, win::WM_MOUSEMOVE, 0, PointInField(kBankingTab));
      // Read before the click, so that it shows the effect of the pointer's move alone.
      seen.hotField = AppWindows[n].hoverField;
      win::SendMessage(hwnd, win::WM_LBUTTONDOWN, 0, PointInField(kBankingTab));
      win::SendMessage(hwnd, win::WM_LBUTTONUP, 0, PointInField(kBankingTab));
      return;
    }
    case 2:
      if (n < 0) break;
      seen.afterTabClick = GetCurrentCentre();
      seen.titleValue = AppWindows[n].fields[FindFieldIndexById(kCentreTitleField, n)].value;
      seen.bankingButtonsShown = Shown(kReceiveMoneyButton) && !Shown(kCardsListButton);
      seen.electronicPaymentsDisabled = !ButtonEnabled(kElectronicPaymentsButton);
      seen.printReceiptsDisabled = !ButtonEnabled(kPrintReceiptsButton);
      seen.journalEnabled = ButtonEnabled(kBankingJournalButton);
      // The clicks queue menu commands, so the journal window is looked for on the next tick and
      // not here.
      for (std::int32_t button : {kPrintReceiptsButton, kBankingJournalButton}) {
        win::SendMessage(hwnd, win::WM_LBUTTONDOWN, 0, PointInField(button));
        win::SendMessage(hwnd, win::WM_LBUTTONUP, 0, PointInField(button));
      }
      return;
    case 3: {
      if (n < 0) break;
      const std::int32_t journal = FindWindowSlot(kTransactionJournalKind);
      seen.journalOpened = journal >= 0;
      // Closed again so that the tab step and the exit that follow meet the centre without the
      // journal.
      if (journal >= 0) win::SendMessage(AppWindows[journal].hwnd, win::WM_CLOSE, 0, 0);
      return;
    }
    case 4: {
      if (n < 0) break;
      win::HWND tab = win::GetDlgItem(hwnd, kInventoryTabControl);
      // The message a button sends its parent when it is pressed: the notification code in the
      // high word, the control's number in the low one, and its handle as the last argument. It
      // tests the route of the keyboard button, which involves no pointer position.
      win::SendMessage(hwnd, win::WM_COMMAND, static_cast<win::WPARAM>((win::BN_CLICKED << 16) | kInventoryTabControl),
                       reinterpret_cast<win::LPARAM>(tab));
      return;
    }
    case 5:
      seen.afterTabControl = GetCurrentCentre();
      break;
    default:
      break;
  }
  // The timer goes first: a further tick would land in the default case and send the exit keys a
  // second time.
  win::KillTimer(nullptr, id);
  Exit();
}

// Signs on, records the centre the window opened at, and exits.
void ReopenStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (seen.steps++ == 0) {
    win::headless::PressKey(win::VK_RETURN);
    return;
  }
  // 0 stands for no centre open, which the test's expected 5 then shows as a failure.
  seen.openedAt = Centre() >= 0 ? GetCurrentCentre() : 0;
  win::KillTimer(nullptr, id);
  Exit();
}

// Runs the program on data and configuration folders of the test's own. Two WinMain calls in one
// test share them, so the second start finds what the first one left, while another test starts
// from empty folders.
class CommandCentreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    seen = Seen{};
    // Answers 1 to any alert, so that none of them holds up the run waiting for a user.
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // The hook is global too; left in place, it would run again in the next test that calls
    // WinMain.
    SetStartupHook(nullptr);
    win::headless::Reset();
  }
  // Must stay ahead of the two variables below: members are built in the order declared, and both
  // take their path from this folder.
  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

TEST_F(CommandCentreTest, SwitchesCentresQueuesCommandsAndReopensAtTheLastCentre) {
  // Set before WinMain, which does not return until the program has ended, so the timer has to be
  // started from inside it.
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    win::SetTimer(nullptr, 0, 50, WorkStep);
  });
  EXPECT_EQ(WinMain("", 1), 0);
  EXPECT_EQ(seen.openedAt, 6);  // a new user's centre: Card File
  EXPECT_TRUE(seen.cardButtonsShown);
  EXPECT_TRUE(seen.otherButtonsHidden);
  EXPECT_TRUE(seen.centredAfterResize);
  EXPECT_TRUE(seen.helpAtRightEdge);
  EXPECT_TRUE(seen.closeBoxGreyed) << "it cannot be closed from its close box";
  EXPECT_EQ(seen.hotField, kBankingTab);
  EXPECT_EQ(seen.afterTabClick, 2);
  EXPECT_EQ(seen.titleValue, 2);
  EXPECT_TRUE(seen.bankingButtonsShown);
  EXPECT_FALSE(seen.printReceiptsDisabled) << "the forms batch window is in the program";
  EXPECT_FALSE(seen.electronicPaymentsDisabled) << "the Electronic Payments window is in the program";
  EXPECT_TRUE(seen.journalEnabled);
  EXPECT_TRUE(seen.journalOpened) << "an enabled button queues its menu command";
  EXPECT_EQ(seen.afterTabControl, 5);
  // No record may still be in use once the program has ended: whatever took one has released it.
  EXPECT_EQ(CountUsedRecords(), 0);

  // The step count must return to 0 as well, or ReopenStep would skip the sign-on.
  seen = Seen{};
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    win::SetTimer(nullptr, 0, 50, ReopenStep);
  });
  EXPECT_EQ(WinMain("", 1), 0);
  // The Inventory centre, where the first run ended through its tab's keyboard button, and not the
  // new user's 6.
  EXPECT_EQ(seen.openedAt, 5);
}

// The bottom bar's arrow: the Find Transactions button's menu, third
// choice (Find by Item) taken with the keys; then the button itself, which
// opens the tab of the current centre (Card File: the Card tab).
constexpr std::int32_t kFindTransactionsArrow = 113;
constexpr std::int32_t kFindTransactionsButton = 143;
constexpr std::int32_t kFindTransactionsKind = 57;

struct BarSeen {
  int steps = 0;
  bool findOpen = false;
  std::int32_t findType = -1;
  bool defaultOpen = false;
  std::int32_t defaultType = -1;
};
// BarMenuStep's findings, kept apart from seen. SetUp does not reset them, so a second test using
// them would have to begin with a fresh BarSeen.
BarSeen barSeen;

// Works as WorkStep does: return waits for the next tick, break stops the timer and exits.
void BarMenuStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  const std::int32_t n = Centre();
  switch (barSeen.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on
      return;
    case 1: {
      if (n < 0) break;
      const win::LPARAM at = PointInField(kFindTransactionsArrow);
      // Takes the packed point apart again, x from the low word and y from the high, because the
      // cursor is placed in screen coordinates.
      win::POINT screen{static_cast<int>(at & 0xFFFF), static_cast<int>(at >> 16)};
      win::ClientToScreen(AppWindows[n].hwnd, &screen);
      win::SetCursorPos(screen.x, screen.y);
      // The keys are queued before the click, because an open pop-up menu holds the program in a
      // loop of its own until something is chosen. Nothing is marked when it opens, so the first
      // Down marks the first item, the third marks Find by Item, and Return takes it.
      for (int i = 0; i < 3; ++i) win::headless::PressKey(win::VK_DOWN);
      win::headless::PressKey(win::VK_RETURN);
      win::SendMessage(AppWindows[n].hwnd, win::WM_LBUTTONDOWN, 0, at);
      win::SendMessage(AppWindows[n].hwnd, win::WM_LBUTTONUP, 0, at);
      return;
    }
    case 2: {
      const std::int32_t find = FindWindowSlot(kFindTransactionsKind);
      barSeen.findOpen = find >= 0;
      barSeen.findType = FindCriteria.searchType;
      // Closed here so that a window found in the last step can only be one the button opened.
      if (find >= 0) win::SendMessage(AppWindows[find].hwnd, win::WM_CLOSE, 0, 0);
      return;
    }
    case 3:  // left of the arrow: the centre's own tab
      if (n < 0) break;
      win::SendMessage(AppWindows[n].hwnd, win::WM_LBUTTONDOWN, 0, PointInField(kFindTransactionsButton));
      win::SendMessage(AppWindows[n].hwnd, win::WM_LBUTTONUP, 0, PointInField(kFindTransactionsButton));
      return;
    case 4:
      barSeen.defaultOpen = FindWindowSlot(kFindTransactionsKind) >= 0;
      barSeen.defaultType = FindCriteria.searchType;
      break;
    default:
      break;
  }
  win::KillTimer(nullptr, id);
  Exit();
}

TEST_F(CommandCentreTest, TheBottomBarsArrowOpensTheChosenTabAndTheButtonTheCentresOwn) {
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    win::SetTimer(nullptr, 0, 50, BarMenuStep);
  });
  EXPECT_EQ(WinMain("", 1), 0);
  EXPECT_TRUE(barSeen.findOpen);
  EXPECT_EQ(barSeen.findType, kFindItem);
  EXPECT_TRUE(barSeen.defaultOpen);
  // A new user starts at Card File and this run never changes centre, so the button's own tab is
  // the card one.
  EXPECT_EQ(barSeen.defaultType, kFindCard);
}

TEST(CommandCentreBarMenus, ChoicesThatOpenNoWindowOfTheProgramAreGreyed) {
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
  ASSERT_TRUE(LoadWindowResourceTable());
  // These flags are global to the process; they are put back at the end so that other tests find
  // them unchanged.
  const bool payroll = PayrollAvailable, timeBilling = TimeBillingAvailable;
  struct Case {
    const char* what;
    std::int32_t k;
    bool modules;  // payroll and time billing available
    std::string enabled;  // one mark per item: 1 enabled, 0 greyed
  };
  // Comparing whole strings checks the number of items along with their state. Find Transactions
  // keeps its eight items without payroll and greys the last, whereas the report groups leave
  // items out: seven without the modules, nine with both.
  const Case cases[] = {
      {"To Do List: every tab", 2, false, "111111111"},
      {"Find Transactions without payroll", 3, false, "11111110"},
      {"Find Transactions with payroll", 3, true, "11111111"},
      {"analysis: every window, payroll totals without payroll the inventory analysis", 4, false, "111111111"},
      {"report groups by their tabs' places", 5, false, "1111111"},
      {"report groups with both modules", 5, true, "111111111"},
  };
  for (const Case& c : cases) {
    // Set before the menu is built, since its items depend on them.
    PayrollAvailable = TimeBillingAvailable = c.modules;
    win::HMENU menu = BuildBarMenu(c.k);
    ASSERT_NE(menu, nullptr) << c.what;
    std::string marks;
    for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
      marks += (win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_GRAYED) != 0 ? '0' : '1';
    }
    EXPECT_EQ(marks, c.enabled) << c.what;
    win::DestroyMenu(menu);
  }
  // The numbers on either side of 2 to 5, the ones with a menu.
  EXPECT_EQ(BuildBarMenu(1), nullptr);
  EXPECT_EQ(BuildBarMenu(6), nullptr);
  PayrollAvailable = payroll;
  TimeBillingAvailable = timeBilling;
  FreeWindowResourceTable();
  CloseResourceFiles();
}

// The kinds opened, in order, noted by both OpenProbe and NoteOpen, so one comparison covers
// windows opened either way.
std::vector<std::int32_t> kindsOpened;

// A window of a class kind that notes its opening and opens nothing.
class OpenProbe : public WindowController {
 public:
  explicit OpenProbe(std::int32_t kind) : WindowController(kind) {}
  std::int32_t OnOpen() override {
    kindsOpened.push_back(Kind());
    return 1;
  }
};

// The kind is a template argument, so that each instance is a plain function that can be
// registered and notes its own kind without looking at what it is passed.
template <std::int32_t Kind>
void NoteOpen(std::int32_t) {
  kindsOpened.push_back(Kind);
}

// A centre function that names a window opens that window's kind, and no
// other; an unknown function opens nothing.
TEST(CommandCentreFunctions, EachFunctionOpensTheKindItNames) {
  // Kinds 207 and 180 open through a controller class, 137 and 189 through a registered procedure,
  // so both ways are covered.
  ASSERT_TRUE(RegisterControllerClass(207, [](std::int32_t) -> WindowController* { return new OpenProbe(207); }));
  ASSERT_TRUE(RegisterControllerClass(180, [](std::int32_t) -> WindowController* { return new OpenProbe(180); }));
  for (auto [kind, note] : {std::pair{137, &NoteOpen<137>}, std::pair{189, &NoteOpen<189>}}) {
    ASSERT_TRUE(RegisterKindProc(16, kind, note)) << kind;
  }
  // Built once the registrations are in place, and taken down below before they are cleared.
  WindowProcRegistry_Construct();
  const struct {
    std::int32_t function;
    std::int32_t kind;  // -1: none opens
  } cases[] = {{83, 137}, {84, 207}, {229, 180}, {271, 189}, {82, -1}, {85, -1}, {0, -1}, {277, -1}};
  // 82 and 85 sit right beside the known 83 and 84, and must not be taken for them.
  for (const auto& c : cases) {
    // Emptied for each function, so that the comparison also catches a window opened twice or a
    // second kind opened alongside.
    kindsOpened.clear();
    EXPECT_EQ(LaunchCentreFunction(c.function), c.kind == -1 ? 0 : 1) << c.function;
    EXPECT_EQ(kindsOpened, c.kind == -1 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.kind})
        << c.function;
  }
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  ClearControllerClasses();
}

}  // namespace
