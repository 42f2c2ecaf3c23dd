// The lookup list window over a company file of nine accounts, opened from
// an account field as a person opens it: text that names several accounts
// opens the list on that text; the list is searched by typing, moved with
// the arrow keys and the mouse, and Return, Use or a double click hands the
// chosen account back into the field, while Escape hands nothing back. The
// descriptors, the search text normalisation and the row texts are checked
// on their own.
#include "objects/lookup_list_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/field_text.h"
#include "core/resource_layouts.h"
#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/employment_classifications.h"
#include "objects/lookup_rows.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/sale_purchase_records.h"
#include "objects/lookup_test_window.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_build.h"
#include "objects/test_list_window.h"
#include "objects/transaction_lines.h"
#include "objects/transaction_windows.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/focus.h"
#include "win/message_queue.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/field_keys.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "picture_folder.h"

namespace {

using namespace lookuptest;

// Creates the MDI client while the frame handles WM_CREATE, so MdiClientWindow is already set when
// CreateWindow returns in SetUp. Messages after that go to DefFrameProc, which needs the client
// handle to share activation and sizing with it.
win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

// Runs the program until it settles. Each round empties the message queue and then handles the
// queued app events. Such an event can open or close a window and post new messages, which the
// next round picks up. A chain of events longer than four rounds is left unfinished when this
// returns.
void Pump() {
  for (int round = 0; round < 4; ++round) {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      // A key the program has already taken must skip translation and dispatch, or the focused
      // control would act on it a second time.
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    ProcessAppEvents();
  }
}

// Gives the record id of the k-th test account, counted from 0 with no range check here. For
// example 1 is account 1-1120, 2 is 1-1130 and 8 is 6-6200.
std::int32_t Id(int k) { return AccountIds()[static_cast<std::size_t>(k)]; }

// An asking window whose account field takes several accounts: it keeps
// the ids the multiple-choice list hands back.
class ChoosingAsking : public AskingController {
 public:
  // A query returns 1 before anything is taken, so asking whether the record would be accepted
  // changes neither the choices nor the count. A real hand back takes the value and then copies
  // the list's whole ticked set into the choices kept for this window, where Choices() reads them.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    TakeLookupChoice(&text, value);
    // The window must already have an entry for its choices, because the result of the search is
    // used unchecked. OpenChoosing makes that entry before it opens the list.
    if (const AppWindowSlot* slot = CurrentSlot()) FindLookupChoices(slot->hwnd)->ids = CurrentLookupSelection();
    ++handBacks;
    return 1;
  }
  // Goes past AskingController straight to WindowController, so ending an edit here runs none of
  // AskingController's own handling of it.
  std::int32_t OnFieldEditEnd(std::int32_t failed) override { return WindowController::OnFieldEditEnd(failed); }

  // Counts real hand backs and leaves queries out: a test expects 1 after Use and 0 after Escape.
  int handBacks = 0;
};

class LookupListWindowTest : public objectstest::ObjectsTest {
 protected:
  // Builds the window side from nothing for each test: the window classes come before the frame
  // that uses one of them, and the frame before any window of the program. The accounts go in
  // last, into the records that ObjectsTest::SetUp has made ready.
  void SetUp() override {
    win::headless::Reset();
    ObjectsTest::SetUp();
    ResetWindowTable();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    // The extra bytes give each window of this class room for data of its own. The dialog class
    // below asks for the same amount.
    win::WNDCLASS childClass{0,       listwindow::ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr,
                             nullptr, nullptr,                   nullptr, kChildWindowClass};
    win::WNDCLASS dialogClass{0,       LookupDialogProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr,
                              nullptr, nullptr,    nullptr, kDialogWindowClass};
    win::RegisterClass(&frameClass);
    win::RegisterClass(&childClass);
    win::RegisterClass(&dialogClass);
    FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0,
                                    0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    // The environment is read, changed in one member and written back, so its other handlers stay
    // as they were. TearDown takes the same way to remove the menu command.
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = LookupMenuCommand;
    SetAppEventEnvironment(environment);
    AddLookupAccounts();
    // Accounts are searched and shown by number unless a test sets this preference to 1. It is set
    // afresh here because several tests change it.
    SetPreferenceValue(kPrefAccountsByName, 0);
    // Empties the cache so that no result found before these accounts were added can answer a
    // search.
    FreeLookupCache();
  }
  // Takes things down in the reverse of their dependence: the choices while the asking window can
  // still be found, then the windows, and after them the procedures and controller classes that
  // serve those windows.
  void TearDown() override {
    // The choices are stored by window handle, so they have to go while the slot still gives that
    // handle. A test that opened no asking window has nothing to clear.
    if (FindWindowSlot(kAskingKind) >= 0) ClearLookupChoices(AppWindows[FindWindowSlot(kAskingKind)].hwnd);
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    // The controllers of the three lookup list kinds sit in a slot for each kind and are deleted
    // here. Emptying the slot afterwards keeps the next test from meeting a deleted controller. A
    // kind that was not used holds null, which delete ignores.
    for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind, kLookupListMultiKind}) {
      WindowController** slot = KindControllerSlot(kind);
      delete *slot;
      *slot = nullptr;
    }
    FreeAllRecordLists();
    SetRecordListCase(kAccountLookupList, nullptr);
    ClearAppEventQueues();
    // The flag is global, so a failure raised by one test would otherwise still be set in the
    // next.
    ProgramFailureFlag = 0;
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  // Registers the controller class first, since opening the kind needs it, then opens the window,
  // runs the kind's open handler and pumps. Returns nullptr when the window does not open, which
  // the tests check before using the result.
  AskingController* OpenAsking() {
    RegisterControllerClass(kAskingKind, MakeAsking);
    if (OpenAppWindow(kAskingKind, kAskingWindow) != 1) return nullptr;
    DispatchKindOpen(kAskingKind);
    Pump();
    return static_cast<AskingController*>(GetKindController(kAskingKind));
  }
  // Opens the asking window with a multiple-choice field holding the ids,
  // and its lookup list as Display List does.
  ChoosingAsking* OpenChoosing(std::vector<std::int32_t> choices, bool explicitChoices) {
    RegisterControllerClass(kAskingKind, [](std::int32_t) -> WindowController* { return new ChoosingAsking(); });
    if (OpenAppWindow(kAskingKind, kAskingWindow) != 1) return nullptr;
    DispatchKindOpen(kAskingKind);
    Pump();
    const std::int32_t n = FindWindowSlot(kAskingKind);
    // The choices must be in place before the list opens, because the list decides from them which
    // rows start ticked.
    SetLookupChoices(AppWindows[n].hwnd, LookupChoices{std::move(choices), explicitChoices});
    // ShowLookupListForCurrentField works on the current window, so the asking window is made
    // current first.
    CurrentWindow = n;
    ShowLookupListForCurrentField();
    Pump();
    return static_cast<ChoosingAsking*>(GetKindController(kAskingKind));
  }
  // Looks for an open window before asking for the controller: the controller's slot is separate
  // from the window table, so a controller alone does not show that the list is open. A nullptr
  // therefore means the list is closed.
  static LookupListWindow* Multi() {
    return FindWindowSlot(kLookupListMultiKind) < 0
               ? nullptr
               : static_cast<LookupListWindow*>(GetKindController(kLookupListMultiKind));
  }
  // Sorts the ids so that a comparison does not depend on the order of ticking. Expected sets are
  // written with rising account index, which gives rising ids for the accounts compared.
  static std::vector<std::int32_t> Ticked() {
    std::vector<std::int32_t> ids = CurrentLookupSelection();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Needs an open asking window that has choices. The ids come back unsorted, in the order they
  // are held, so a test can also see that the order was left alone.
  static std::vector<std::int32_t> Choices() { return FindLookupChoices(AppWindows[FindWindowSlot(kAskingKind)].hwnd)->ids; }
  static LookupListWindow* Lookup() {
    return FindWindowSlot(kLookupListKind) < 0 ? nullptr
                                               : static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  }
  // Reads the edit control of the window of this kind and gives an empty string when no such
  // window is open. Text is cut at 127 characters, as the buffer also holds the closing zero.
  static std::string EditText(std::int32_t kind) {
    const std::int32_t n = FindWindowSlot(kind);
    char text[128] = {};
    if (n >= 0) win::GetWindowText(AppWindows[n].editHwnd, text, sizeof text);
    return text;
  }
  // Clicks into the asking window's account field, types and leaves it
  // with Tab.
  static void TypeIntoAccountField(const char* text) {
    const std::int32_t n = FindWindowSlot(kAskingKind);
    win::RECT r = GetFieldRectById(kAccountField, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The field's rectangle is in client coordinates while the simulated click takes screen
    // coordinates.
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    // The click is pumped on its own so that the field is being edited before the keys arrive.
    win::headless::Click(p);
    Pump();
    // End puts the caret behind the old text, and twenty backspaces then remove up to twenty
    // characters. On a shorter text the surplus ones do nothing.
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 20; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    // Tab leaves the field, and that is what makes the program look the typed text up and open the
    // list if several accounts fit.
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    Pump();
  }
  // Rows count from 0 at the top of the visible grid. A multiple-choice row has two cells and a
  // plain row one, so row 3 begins at the first cell id plus 6 in the former and plus 3 in the
  // latter. The point is turned into screen coordinates for the click.
  static win::POINT RowCentre(std::int32_t visibleRow, std::int32_t kind = kLookupListKind) {
    const std::int32_t n = FindWindowSlot(kind);
    const std::int32_t cells = kind == kLookupListMultiKind ? 2 : 1;
    win::RECT r = GetFieldRectById(kGridFirstCellId + visibleRow * cells, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    return p;
  }
  // Presses the button through the simulated mouse, so the click travels the whole message path.
  // GetWindowRect already answers in screen coordinates, so no conversion is needed here.
  static void ClickButton(std::int32_t id, std::int32_t kind = kLookupListKind) {
    const std::int32_t n = FindWindowSlot(kind);
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(AppWindows[n].hwnd, id), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
};

TEST_F(LookupListWindowTest, DescriptorsNameRealListsTheSearchFieldAndADisplayKind) {
  // The last type counts as valid, so the loop includes it. The numbers just outside the range, -1
  // and the last type plus 1, must be refused below.
  for (std::int32_t type = 0; type <= kLastLookupType; ++type) {
    LookupDescriptor d;
    ASSERT_TRUE(LoadLookupDescriptor(type, &d)) << type;
    EXPECT_EQ(d.SearchFieldId(), kLookupSearchField) << type;
    EXPECT_GE(d.DisplayKind(), 1) << type;
    EXPECT_LE(d.DisplayKind(), 24) << type;
    EXPECT_EQ(d.RoleControl(1), kLookupUseButton) << type;
  }
  LookupDescriptor d;
  EXPECT_FALSE(LoadLookupDescriptor(-1, &d));
  EXPECT_FALSE(LoadLookupDescriptor(kLastLookupType + 1, &d));
  ASSERT_TRUE(LoadLookupDescriptor(6, &d));
  EXPECT_EQ(d.DisplayList(), kAccountLookupList);
  EXPECT_EQ(d.DisplayKind(), 2);
  // Kind 16 is the account window, the one that New in the accounts list opens.
  EXPECT_EQ(d.DetailKind(), 16);
}

// The display kind decides the treatment. Kind 5 pads plain digits to eight places, so 42 becomes
// 00000042, and leaves longer numbers and text with a letter alone. Kind 2 puts the dash of an
// account number after the first digit, so 11 becomes 1-1, unless accounts are searched by name.
// Kind 4 passes the text on unchanged.
TEST_F(LookupListWindowTest, TypedTextIsNormalisedForAccountsAndDocuments) {
  struct Case {
    std::int16_t displayKind;
    const char* typed;
    std::int32_t byName;
    const char* searched;
  } const cases[] = {
      {5, "42", 0, "00000042"},     {5, "12345678", 0, "12345678"}, {5, "123456789", 0, "123456789"},
      {5, "A42", 0, "A42"},         {2, "11", 0, "1-1"},            {2, "11", 1, "11"},
      {2, "Cash", 1, "Cash"},       {4, "42", 0, "42"},
  };
  for (const Case& c : cases) {
    SetPreferenceValue(kPrefAccountsByName, c.byName);
    EXPECT_STREQ(NormalizeLookupSearchText(c.displayKind, c.typed).c_str(), c.searched) << c.typed;
  }
}

TEST_F(LookupListWindowTest, AnAccountRowShowsNumberNameAndTypeAndAMissingRecordNothing) {
  const LookupRow row = LookupRowColumns(6, Id(2));
  ASSERT_EQ(row.count, 3);
  EXPECT_STREQ(row.columns[0].text.c_str(), "1-1130");
  EXPECT_STREQ(row.columns[1].text.c_str(), "Cash on Hand");
  struct TypeCase {
    int account;
    const char* type;
  };
  for (const TypeCase& c : {TypeCase{0, "Bank"}, TypeCase{2, "Other Current Asset"}, TypeCase{4, "Credit Card"},
                            TypeCase{5, "Income"}, TypeCase{7, "Expense"}}) {
    EXPECT_STREQ(LookupRowColumns(6, Id(c.account)).columns[2].text.c_str(), c.type) << c.account;
  }
  // Record id 0 stands for no record and gives a row without columns. A lookup type past the last
  // one does the same, so a caller can go by the count in both cases.
  EXPECT_EQ(LookupRowColumns(6, 0).count, 0);
  EXPECT_EQ(LookupRowColumns(kLastLookupType + 1, Id(2)).count, 0);
  // By name the number column drops out: the name moves up to column 0 and two columns remain
  // instead of three.
  SetPreferenceValue(kPrefAccountsByName, 1);
  const LookupRow byName = LookupRowColumns(6, Id(2));
  ASSERT_EQ(byName.count, 2);
  EXPECT_STREQ(byName.columns[0].text.c_str(), "Cash on Hand");
}

// A document row's amount shows a purchase as positive, as a sale: the
// purchase keeps its amounts negated (an order of 41.60 showed -41.60 in
// the offer of a card's open orders).
TEST_F(LookupListWindowTest, ADocumentRowShowsAPurchasesAmountAsASalesAmount) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t sale = 0, purchase = 0;
  // The same amount is stored once as a sale, 41.6, and once as a purchase, -41.6. Both rows must
  // then read 41.60.
  for (const auto& [kind, id, amount] : {std::tuple{kKindSale, &sale, 41.6}, std::tuple{kKindPurchase, &purchase, -41.6}}) {
    NewRecord(kRecordTypeDocument, kind, id);
    // Asks for the record to be at least long enough to reach the end of the status, which starts
    // at kStatus and takes two bytes.
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, *id, document::kStatus + 2);
    PutField<double>(r, document::kAmountDue, amount);
    PutField<std::int16_t>(r, document::kStatus, 1);
    ReleaseRecord(kRecordTypeDocument, *id);
  }
  EndUpdate();
  for (const std::int32_t type : {0, 1, 8, 9, 10, 11}) {
    for (const std::int32_t id : {sale, purchase}) {
      const LookupRow row = LookupRowColumns(type, id);
      ASSERT_GE(row.count, 1) << type;
      // The amount is taken from the last column, since the number of columns before it may differ
      // between the lookup types.
      EXPECT_STREQ(row.columns[row.count - 1].text.c_str(), "41.60") << "type " << type << ", document " << id;
    }
  }
}

// The payroll tax lookups (types 20, 21 and 24) show each tax by its code,
// not by its longer name.
TEST_F(LookupListWindowTest, APayrollTaxRowShowsTheTaxCode) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t tax = 0;
  NewRecord(payroll_tax::kRecordType, 1, &tax);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  // The blank behind FED is part of the stored code, and the rows below are expected to show it
  // untrimmed.
  PutFieldText(r, payroll_tax::kCode, "FED ", payroll_tax::kCodeLength);
  PutFieldText(r, payroll_tax::kName, "Federal Income Tax", payroll_tax::kNameLength);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  EndUpdate();
  for (const std::int32_t type : {20, 21, 24}) {
    const LookupRow row = LookupRowColumns(type, tax);
    ASSERT_GE(row.count, 1) << type;
    EXPECT_STREQ(row.columns[0].text.c_str(), "FED ") << type;
  }
  // The same code must also come out when the text is asked for by list number instead of by
  // lookup type.
  for (const std::int16_t list : {48, 49, 50, 51, 57}) {
    EXPECT_STREQ(LookupListText(list, tax).c_str(), "FED ") << list;
  }
}

// A long account name runs on into the room the type column's centred
// text leaves free, and no further; a name that fits keeps its boundary.
TEST_F(LookupListWindowTest, ALongAccountNameRunsOnUpToTheTypeInsteadOfBeingCut) {
  const gdi::RECT rect{0, 0, ScaleHorizontal(340), 17};
  // Builds the row by hand, so the layout is tested on fixed column widths and without any record.
  auto rowOf = [](const char* name) {
    LookupRow row;
    row.count = 3;
    row.columns[0] = LookupRowColumn{"6-6450", 53, kJustifyLeft, false};
    row.columns[1] = LookupRowColumn{name, 181, kJustifyLeft, false};
    row.columns[2] = LookupRowColumn{"Expense", 0, kJustifyCentre, false};
    return row;
  };
  constexpr std::int32_t kTypeWidth = 40;
  // With every text measured as 0 wide nothing can run over, so this gives the name column's
  // ordinary box, against which the cases are set.
  const gdi::RECT plain = LayOutLookupRow(rowOf(""), rect, false, [](const char*) { return 0; }).box[1];
  const std::int32_t room = plain.right - plain.left;
  const gdi::RECT type = LayOutLookupRow(rowOf(""), rect, false, [](const char*) { return 0; }).box[2];
  // The left edge of the centred type text less a small gap, the furthest a name may reach. With a
  // type box from 200 to 300 and a text 40 wide, the text starts at (200 + 300 - 40) / 2 = 230,
  // and the gap is then taken off.
  const std::int32_t typeText = (type.left + type.right - kTypeWidth) / 2 - ScaleHorizontal(4);
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t right;
  } const cases[] = {
      {"fits", room - 5, plain.right},
      {"a little too long", room + 10, plain.left + room + 10},
      {"far too long", room + 1000, typeText},
  };
  for (const Case& c : cases) {
    const std::int32_t width = c.width;
    // Stands in for text measurement: the type is always 40 wide, an empty text 0, and the name as
    // wide as the case says. The result does not depend on any font.
    const LookupRowBoxes boxes = LayOutLookupRow(rowOf(c.name), rect, false, [width](const char* text) {
      return std::string(text) == "Expense" ? kTypeWidth : std::string(text).empty() ? 0 : width;
    });
    EXPECT_EQ(boxes.box[1].right, c.right) << c.name;
    EXPECT_EQ(boxes.box[2].left, type.left) << "the type column stays where it is";
  }
}

// The accounts list opened by an account field's arrow: an empty field
// searches from the first account of the classification the field expects,
// the account shown selects itself, and another number typed stays in the
// field and is searched.
TEST_F(LookupListWindowTest, AnAccountArrowOpensTheListOnTheExpectedClassificationOrTheTextTyped) {
  // Classification 5 with an empty field must land on account 7, the first expense, and
  // classification 3 on account 5, the first income. The last two rows pass 0, and there the
  // account held or the number typed decides.
  const struct {
    const char* what;
    int shown;  // index of the account the field holds, -1 none
    const char* typed;  // typed over the field's text; nullptr leaves it
    std::int16_t classification;
    int selected;  // index of the account the list selects
    const char* fieldText;
  } cases[] = {
      {"empty, expenses", -1, nullptr, 5, 7, ""},
      {"empty, income", -1, nullptr, 3, 5, ""},
      {"the account shown", 2, nullptr, 0, 2, "1-1130"},
      {"a number typed", 2, "4-4200", 0, 6, "4-4200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AskingController* asking = OpenAsking();
    ASSERT_NE(asking, nullptr);
    asking->account = c.shown >= 0 ? Id(c.shown) : 0;
    const std::int32_t n = FindWindowSlot(kAskingKind);
    CurrentWindow = n;
    ASSERT_NE(asking->BeginEditField(kAccountField), 0);
    // The text is put straight into the edit control without leaving the field, so no lookup by
    // Tab comes before the one under test.
    if (c.typed != nullptr) win::SetWindowText(AppWindows[n].editHwnd, c.typed);
    // Called after the typing on purpose: it must not write the held account over a different
    // number. The last case holds 1-1130 and still has to show 4-4200.
    AccountField_ShowSelection(asking->account, c.classification);
    EXPECT_EQ(EditText(kAskingKind).substr(0, std::strlen(c.fieldText)), c.fieldText);
    ShowLookupListForCurrentField();
    Pump();
    ASSERT_NE(Lookup(), nullptr);
    EXPECT_EQ(Lookup()->SelectedRecord(), Id(c.selected));
    // Escape closes the list without a choice. The windows, queues and cache are then cleared as
    // well, so that the next case opens a fresh asking window and searches anew.
    Key(win::VK_ESCAPE);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
    FreeLookupCache();
  }
}

TEST_F(LookupListWindowTest, TextNamingSeveralAccountsOpensTheListWhereArrowsAndReturnChoose) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  // The text is normalised to 1-1, which begins four account numbers. With no single match the
  // field cannot settle on one, so the list opens with the first of the four current.
  TypeIntoAccountField("11");  // 1-1110 to 1-1140
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
  EXPECT_EQ(CurrentLookupType(), 6);
  EXPECT_EQ(lookup->SelectedRecord(), Id(0));
  Key(win::VK_DOWN);
  Key(win::VK_DOWN);
  EXPECT_EQ(lookup->SelectedRecord(), Id(2));
  // The search field follows the arrow keys and shows the number of the row they reach.
  EXPECT_EQ(EditText(kLookupListKind), "1-1130");
  Key(win::VK_UP);
  EXPECT_EQ(lookup->SelectedRecord(), Id(1));
  Key(win::VK_RETURN);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "the lookup list stays open";
  EXPECT_EQ(asking->account, Id(1));
  EXPECT_EQ(EditText(kAskingKind), "1-1120");
}

TEST_F(LookupListWindowTest, TypingInTheSearchFieldFindsTheRecordAndEscapeHandsNothingBack) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  TypeIntoAccountField("1");
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr);
  // No click is needed first, because the list opens with its search field being edited. End and
  // the eight backspaces clear the text it was opened on.
  win::headless::PressKey(win::VK_END);
  for (int i = 0; i < 8; ++i) win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("662");
  Pump();
  // While typing goes on, the text stays exactly as typed. Leaving the field with Tab is what
  // normalises 662 to 6-62 and moves the selection.
  EXPECT_EQ(EditText(kLookupListKind), "662");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(lookup->SelectedRecord(), Id(8)) << "6-62 finds 6-6200";
  Key(win::VK_ESCAPE);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(asking->account, 0);
  // Escape must leave no hand back waiting in the queue, which could otherwise still reach the
  // field later.
  EXPECT_EQ(CountAppEvents(kHandValueQueue), 0);
}

TEST_F(LookupListWindowTest, AClickSelectsARowAndADoubleClickOrUseChoosesIt) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  TypeIntoAccountField("11");
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr);
  win::headless::Click(RowCentre(3));
  Pump();
  EXPECT_EQ(lookup->SelectedRecord(), Id(3));
  ClickButton(kLookupUseButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(asking->account, Id(3));

  // Again from the field: a double click on a row chooses it.
  TypeIntoAccountField("11");
  lookup = Lookup();
  ASSERT_NE(lookup, nullptr);
  // Two clicks on one spot with neither a pump nor a clock step between them count as a double
  // click.
  win::headless::Click(RowCentre(2));
  win::headless::Click(RowCentre(2));
  Pump();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(asking->account, Id(2));
}

TEST_F(LookupListWindowTest, ClosingTheListWhileItsSearchFieldIsEditedChoosesTheCurrentRecord) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  TypeIntoAccountField("11");
  ASSERT_NE(Lookup(), nullptr);
  Key(win::VK_DOWN);
  // Closing differs from Escape here: it hands back the current record, which one Down has moved
  // from account 0 to account 1.
  win::SendMessage(AppWindows[FindWindowSlot(kLookupListKind)].hwnd, win::WM_CLOSE, 0, 0);
  Pump();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(asking->account, Id(1));
}

// New in the list of every card opens a new vendor card for Spend Money's
// payee; asked from another window it opens the card window's default.
TEST_F(LookupListWindowTest, NewFromSpendMoneysAndPayLiabilitiesPayeeListsOpensAVendorCard) {
  constexpr std::int32_t kCardWindowKind = 40;
  constexpr std::int32_t kEveryCardLookup = 130;  // Spend Money's payee: the cards of list 177
  const struct {
    std::int32_t source;
    std::int32_t parameter;
  } cases[] = {{kSpendMoneyKind, -2}, {kSourcePayLiabilities, -2}, {kReceiveMoneyKind, 0}};
  for (const auto& c : cases) {
    // The list is opened directly with the asking window given as a kind number, so no Spend Money
    // or other source window has to exist.
    ASSERT_TRUE(OpenLookupList(kEveryCardLookup, c.source, "Zed"));
    Pump();
    const std::int32_t n = FindWindowSlot(kLookupListLaterKind);
    ASSERT_GE(n, 0);
    // Clears out what opening the list left queued, so that the count below sees just what New
    // adds.
    ClearAppEventQueues();
    CurrentWindow = n;
    ClickControl(win::GetDlgItem(AppWindows[n].hwnd, kLookupNewButton));
    // The queue is read before any pump, as pumping would handle the event and take it away. It is
    // cleared again afterwards so that the Pump below opens no card window.
    ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1) << c.source;
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kCardWindowKind) << c.source;
    EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, c.parameter) << c.source;
    ClearAppEventQueues();
    Pump();
  }
}

// The employment classifications in the company's chain of them.
std::int32_t ClassificationCount() {
  std::int32_t count = 0;
  // The company record holds the start of the chain, and 0 ends it. The limit of 100 stops the
  // walk if the links should ever run in a circle.
  for (std::int32_t at = GetCompanyLong(kCompanyList3LastOffset); at != 0 && count < 100; ++count) {
    const std::uint8_t* r = UseRecord(kRecordTypeListEntry, at);
    if (r == nullptr) break;
    // The link is read before the release, because the record's memory may be used only while it
    // is held.
    const std::int32_t next = GetField<std::int32_t>(r, kListEntryFirstLinkOffset);
    ReleaseRecord(kRecordTypeListEntry, at);
    at = next;
  }
  return count;
}

// New in the lookup list of employment classifications makes one of the
// text typed into its search field and hands it back; a name taken or no
// name at all makes nothing and keeps the list open. Lists that make no
// record from a text show no such New.
TEST_F(LookupListWindowTest, NewInTheClassificationsListMakesTheTypedNameAndHandsItBack) {
  constexpr std::int32_t kClassificationLookup = 112;
  constexpr std::int32_t kAccountLookup = 6;
  ASSERT_TRUE(OpenLookupList(kAccountLookup, kSpendMoneyKind, ""));
  Pump();
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0);
  const win::HWND accounts = AppWindows[FindWindowSlot(kLookupListKind)].hwnd;
  // The accounts list cannot make a record from a text, so its Create button has to be hidden.
  EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(accounts, kLookupCreateButton)));
  Lookup()->PostClose();
  Pump();

  // The order matters, since each case builds on the records made before it. The first is trimmed
  // to Seasonal, so the second finds that name taken. The last is made although it differs only in
  // its first letter's case, which means names are compared with case.
  const struct {
    const char* typed;
    const char* made;  // nullptr: nothing is made and the list stays open
  } cases[] = {{"  Seasonal ", "Seasonal"}, {"Seasonal", nullptr}, {"", nullptr}, {"seasonal", "seasonal"}};
  std::int32_t count = 0;
  for (const auto& c : cases) {
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    ASSERT_TRUE(OpenLookupList(kClassificationLookup, kSpendMoneyKind, c.typed)) << c.typed;
    Pump();
    const std::int32_t n = FindWindowSlot(kLookupListKind);
    ASSERT_GE(n, 0) << c.typed;
    const win::HWND create = win::GetDlgItem(AppWindows[n].hwnd, kLookupCreateButton);
    EXPECT_TRUE(win::IsWindowVisible(create)) << c.typed;
    // This list shows Create and hides New, so a single way to make a record is offered.
    EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(AppWindows[n].hwnd, kLookupNewButton))) << c.typed;
    CurrentWindow = n;
    ClickControl(create);
    // Counted before the Pump, which would deliver the hand back and empty the queue. The event
    // itself is read only when exactly one is there.
    const std::int32_t handed = CountAppEvents(kHandValueQueue);
    const AppEvent hand = handed == 1 ? GetAppEvent(kHandValueQueue, 0) : AppEvent{0, 0};
    Pump();
    if (c.made != nullptr) ++count;
    EXPECT_EQ(ClassificationCount(), count) << c.typed;
    if (c.made == nullptr) {
      EXPECT_EQ(handed, 0) << c.typed;
      EXPECT_GE(FindWindowSlot(kLookupListKind), 0) << c.typed;
      // A refused name may leave the failure flag set, so it is cleared before the list, still
      // open, is closed for the next case.
      ProgramFailureFlag = 0;
      Lookup()->PostClose();
      Pump();
      continue;
    }
    const std::int32_t made = NamedList_FindByName(c.made);
    ASSERT_NE(made, 0) << c.typed;
    EXPECT_EQ(handed, 1) << c.typed;
    // The event's first value is the window kind that asked and its second the id of the new
    // record.
    EXPECT_EQ(hand.first, kSpendMoneyKind) << c.typed;
    EXPECT_EQ(hand.second, made) << c.typed;
    EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << c.typed;
  }
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(LookupListWindowTest, NewOpensTheAccountWindowUnlessTheAccountWindowAsked) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  TypeIntoAccountField("11");
  ASSERT_NE(Lookup(), nullptr);
  ClearAppEventQueues();
  CurrentWindow = FindWindowSlot(kLookupListKind);
  // Calls the controller directly, so CurrentWindow has to point at the list beforehand, both for
  // the button's handle and for the handler.
  Lookup()->OnItemHit(win::GetDlgItem(AppWindows[CurrentWindow].hwnd, kLookupNewButton));
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 16);  // a blank account window
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, 0);
  Pump();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(asking->account, 0);

  // The account window asking for an account (a parent) offers no New.
  constexpr std::int32_t kAccountWindowKind = 16;
  // Here the account window itself is named as the asker. New would lead back to that same kind of
  // window, so it is hidden while Use stays.
  ASSERT_TRUE(OpenLookupList(6, kAccountWindowKind, "1"));
  Pump();
  const std::int32_t n = FindWindowSlot(kLookupListKind);
  ASSERT_GE(n, 0);
  EXPECT_EQ(win::IsWindowVisible(win::GetDlgItem(AppWindows[n].hwnd, kLookupNewButton)), 0);
  EXPECT_NE(win::IsWindowVisible(win::GetDlgItem(AppWindows[n].hwnd, kLookupUseButton)), 0);
  EXPECT_EQ(CurrentLookupDescriptor().SourceKind(), kAccountWindowKind);
}

// By name "Sales" also begins "Sales Returns": the account chosen in the
// list is taken, not the list opened again.
TEST_F(LookupListWindowTest, TheChosenAccountIsTakenWhereItsNameBeginsAnother) {
  SetPreferenceValue(kPrefAccountsByName, 1);
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  // These letters begin both names, so the field cannot decide and the list opens.
  TypeIntoAccountField("Sal");
  ASSERT_NE(Lookup(), nullptr);
  win::headless::Click(RowCentre(5));
  Pump();
  ASSERT_EQ(Lookup()->SelectedRecord(), Id(5));
  ClickButton(kLookupUseButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "the list opened again";
  EXPECT_EQ(asking->account, Id(5));
}

// Typing into the search field and pressing Return chooses the record the
// typed text finds, without a Tab first.
TEST_F(LookupListWindowTest, ReturnRightAfterTypingInTheSearchFieldChoosesTheRecordFound) {
  AskingController* asking = OpenAsking();
  ASSERT_NE(asking, nullptr);
  TypeIntoAccountField("1");
  ASSERT_NE(Lookup(), nullptr);
  win::headless::PressKey(win::VK_END);
  for (int i = 0; i < 8; ++i) win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("662");
  // The typed keys are still waiting when Return is added, and one pump handles them in order.
  // Return therefore has to finish the search for 662 before it chooses, or the account the list
  // opened on would be handed back.
  Key(win::VK_RETURN);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "the lookup list stays open";
  EXPECT_EQ(asking->account, Id(8));
  EXPECT_EQ(EditText(kAskingKind), "6-6200");
}

TEST_F(LookupListWindowTest, AMultipleChoiceListTicksRowsByClickAndSpaceAndOkHandsBackTheSet) {
  win::headless::AdvanceClock(2000);
  ChoosingAsking* asking = OpenChoosing({}, true);
  ASSERT_NE(asking, nullptr);
  ASSERT_NE(Multi(), nullptr) << "the multiple-choice list did not open";
  EXPECT_TRUE(Ticked().empty()) << "explicit choices start with none ticked";
  win::headless::Click(RowCentre(1, kLookupListMultiKind));
  Pump();
  win::headless::Click(RowCentre(3, kLookupListMultiKind));
  Pump();
  EXPECT_EQ(Ticked(), (std::vector<std::int32_t>{Id(1), Id(3)}));
  // A click does two things at once: it ticks the row and makes it the current one.
  EXPECT_EQ(Multi()->SelectedRecord(), Id(3));
  // A second click on a ticked row, a while later, clears it.
  win::headless::AdvanceClock(2000);
  win::headless::Click(RowCentre(1, kLookupListMultiKind));
  Pump();
  EXPECT_EQ(Ticked(), (std::vector<std::int32_t>{Id(3)}));
  // In the list (Tab from the search field) Space ticks the current row.
  Key(win::VK_DOWN);
  ASSERT_EQ(Multi()->SelectedRecord(), Id(2));
  // Tab moves from the search field into the list. Without it Space would be typed into the search
  // text instead of ticking the row.
  Key(win::VK_TAB);
  Key(win::VK_SPACE);
  EXPECT_EQ(Ticked(), (std::vector<std::int32_t>{Id(2), Id(3)}));
  ClickButton(kLookupUseButton, kLookupListMultiKind);
  EXPECT_LT(FindWindowSlot(kLookupListMultiKind), 0);
  EXPECT_EQ(asking->handBacks, 1);
  std::vector<std::int32_t> handed = Choices();
  // The order of the ids handed back is not part of what is tested, so they are sorted before the
  // comparison.
  std::sort(handed.begin(), handed.end());
  EXPECT_EQ(handed, (std::vector<std::int32_t>{Id(2), Id(3)}));
}

// Every record ticked hands back none (all), unless the field wants its
// choices spelled out; Select All ticks every row and then clears them.
TEST_F(LookupListWindowTest, SelectAllTicksEveryRowAndAllTickedHandsBackNoneUnlessExplicit) {
  // The second member is the number of ids handed back with all nine accounts ticked: 0 when an
  // empty set means all, 9 when the choices must be spelled out.
  struct Case {
    bool explicitChoices;
    std::size_t handed;
  } const cases[] = {{false, 0}, {true, 9}};
  for (const Case& c : cases) {
    ChoosingAsking* asking = OpenChoosing({}, c.explicitChoices);
    ASSERT_NE(Multi(), nullptr);
    const std::int32_t n = FindWindowSlot(kLookupListMultiKind);
    win::HWND box = win::GetDlgItem(AppWindows[n].hwnd, kLookupSelectAllBox);
    // An empty set that means all opens with nine ticks, so the first click on Select All clears
    // them and the click below sets them again. An explicit field opens with none ticked and needs
    // just the one click.
    if (!c.explicitChoices) {
      EXPECT_EQ(Ticked().size(), 9u) << "no choices yet means all";
      ClickButton(kLookupSelectAllBox, kLookupListMultiKind);
      EXPECT_TRUE(Ticked().empty());
      EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 0);
    }
    ClickButton(kLookupSelectAllBox, kLookupListMultiKind);
    EXPECT_EQ(Ticked().size(), 9u) << c.explicitChoices;
    EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 1);
    ClickButton(kLookupUseButton, kLookupListMultiKind);
    EXPECT_EQ(asking->handBacks, 1);
    EXPECT_EQ(Choices().size(), c.handed) << c.explicitChoices;
    // The choices belong to the window's handle, so they are removed before the window is disposed
    // of and the next case opens its own.
    ClearLookupChoices(AppWindows[FindWindowSlot(kAskingKind)].hwnd);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

TEST_F(LookupListWindowTest, AMultipleChoiceListStartsFromTheFieldsChoicesAndEscapeKeepsThem) {
  // The choices are given out of order on purpose. The current row must be the first ticked one in
  // the list, account 2, and not the first id in the set.
  ChoosingAsking* asking = OpenChoosing({Id(6), Id(2)}, false);
  ASSERT_NE(Multi(), nullptr);
  EXPECT_EQ(Ticked(), (std::vector<std::int32_t>{Id(2), Id(6)}));
  EXPECT_EQ(Multi()->SelectedRecord(), Id(2)) << "the first ticked record is current";
  // Adds a third tick and makes row 4 current, so the Space that follows clears this same tick and
  // two remain.
  win::headless::Click(RowCentre(4, kLookupListMultiKind));
  Pump();
  EXPECT_EQ(Ticked().size(), 3u);
  Key(win::VK_TAB);
  Key(win::VK_SPACE);
  EXPECT_EQ(Ticked().size(), 2u) << "Space in the list clears the current row";
  Key(win::VK_ESCAPE);
  EXPECT_LT(FindWindowSlot(kLookupListMultiKind), 0);
  EXPECT_EQ(asking->handBacks, 0);
  // The field's choices keep even their original order, 6 before 2, which shows that they were not
  // written back. The list's own selection is empty once it has closed.
  EXPECT_EQ(Choices(), (std::vector<std::int32_t>{Id(6), Id(2)}));
  EXPECT_TRUE(CurrentLookupSelection().empty());
}

}  // namespace
