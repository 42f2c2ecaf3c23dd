// The shared category controls on the transaction windows (the bank
// charges window, whose charge takes the second set and interest the main
// one, and the general journal's main set in its group): the categories
// the fields carry, clearing and keeping them, their state with tracking
// on and off, the label, a category typed or chosen from the list, the
// windows following tracking switched, and categories deleted or renamed
// while they are shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/string_lists.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/bank_charges.h"
#include "ledger/bank_charges_window.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/journal_fixture.h"
#include "objects/lookup_list_window.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"

namespace ledgertest {
namespace {

class CategoryControlsTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterBankChargesProcedures();
    RegisterLookupListProcedures();
    RegisterCategoryControlProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    // The Display List command, as the program's menu dispatch gives it to
    // the front window's field.
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = [](std::int32_t command) {
      if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
    };
    SetAppEventEnvironment(environment);
    retail_ = NewCategory("Retail");
    online_ = NewCategory("Online");
    BankCharges_SetOpener(bank_, TodayDayNumber, 24);
    PostAppEvent(kOpenKindQueue, kBankChargesKind);
    Settle();
    window_ = FindWindowSlot(kBankChargesKind);
    CurrentWindow = window_;
  }

  void TearDown() override {
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowController** slot = KindControllerSlot(kLookupListKind);
    delete *slot;
    *slot = nullptr;
    FreeAllRecordLists();
    FreeLookupCache();
    SetWindowParameterCheck(nullptr);
    JournalWindowTest::TearDown();
  }

  static std::int32_t NewCategory(const char* name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    return cat.categoryId;
  }

  static void SetTracking(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCategoryTracking, on ? 1 : 0);
    EndUpdate();
  }

  // Tracking switched as the preferences window does, telling the open
  // windows once the update commits.
  static void SwitchTracking(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetCategoryTracking(on);
    EndUpdate();
  }

  // Opens the journal with a new entry and types the category into it.
  std::int32_t OpenJournalWith(const char* category) {
    GeneralJournalWindow* journal = Open();
    EXPECT_NE(journal, nullptr);
    journal->BeginEditField(kJournalCategoryField);
    TypeAndTab(category);
    return FindWindowSlot(kGeneralJournalKind);
  }

  // Types a category into a bank charges category field.
  void TypeIntoBankCharges(std::int32_t field, const char* category) {
    FrontBankCharges();
    CurrentWindow = window_;
    GetKindController(kBankChargesKind)->BeginEditField(field);
    Settle();
    CurrentWindow = window_;
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(category);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    CurrentWindow = window_;
  }

  // Posts a journal entry from the window kind under the category; gives
  // its first line.
  std::int32_t PostFrom(std::int16_t kind, std::int32_t categoryId) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = TodayDayNumber;
    header->sourceKind = kind;
    header->secondKind = kind;
    std::strncpy(header->reference, "C1", sizeof header->reference - 1);
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = rent_;
    lines[0].debit = 10;
    lines[1].account = bank_;
    lines[1].credit = 10;
    Transaction_AssignCategories(lines, categoryId);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  // Brings the bank charges window to the front, as a click on it does.
  void FrontBankCharges() const {
    win::SendMessage(MdiClientWindow, win::WM_MDIACTIVATE, reinterpret_cast<win::WPARAM>(AppWindows[window_].hwnd),
                     0);
    Settle();
  }

  static bool ListOpen() { return FindWindowSlot(kLookupListKind) >= 0; }
  static void CloseList() {
    win::headless::PressKey(win::VK_ESCAPE);
    Settle();
  }

  std::int32_t retail_ = 0, online_ = 0, window_ = -1;
};

TEST_F(CategoryControlsTest, TheFieldsCarryEachSetsCategory) {
  ASSERT_GE(window_, 0);
  EXPECT_EQ(ShowCategoryControls(-1, online_, window_, retail_), 1) << "the window has a second set";
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, window_), online_);
  EXPECT_EQ(CategoryIdForWindow(kCategorySecondSet, window_), retail_);
  EXPECT_TRUE(WindowShowsCategory(retail_, window_));
  EXPECT_FALSE(WindowShowsCategory(0, window_));
  EXPECT_FALSE(HasCategoryGroup(kCategoryMainSet, window_)) << "the layout has no group fields";
  ShowCategoryControls(-1, -1, window_, 0);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, window_), online_) << "-1 keeps";
  EXPECT_EQ(CategoryIdForWindow(kCategorySecondSet, window_), 0) << "0 clears";
  EXPECT_EQ(CategoryLabelText(999, window_),
            std::string(GetIndString(kCategoryMessageList, kCategoryItemLabel).c_str()) + ":");
}

// Enabled only while tracking is on, whatever state asks for.
TEST_F(CategoryControlsTest, TheControlsFollowTracking) {
  struct Case {
    bool tracking;
    std::int32_t state;
    bool usable;
  } const cases[] = {{true, -1, true}, {true, 1, true}, {true, 0, false}, {false, -1, false}, {false, 1, false}};
  for (const Case& c : cases) {
    SetTracking(c.tracking);
    ShowCategoryControls(c.state, -1, window_, -1);
    for (const std::int32_t field : {993, 997}) {
      EXPECT_EQ(IsFieldUsableById(field, window_), c.usable)
          << "field " << field << " tracking " << c.tracking << " state " << c.state;
    }
  }
}

// A name typed into the field, in any letter case, becomes its value and
// marks the window changed; the edit is a category field while it lasts.
TEST_F(CategoryControlsTest, ATypedNameBecomesTheFieldsCategory) {
  AppWindows[window_].windowFlags &= ~kWindowContentsChanged;
  GetKindController(kBankChargesKind)->BeginEditField(997);
  Settle();
  CurrentWindow = window_;
  EXPECT_TRUE(IsCategoryField(window_));
  win::headless::TypeText("ONLINE");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, window_), online_);
  EXPECT_EQ(BankCharges().sides[kInterestSide].category, online_);
  EXPECT_NE(AppWindows[window_].windowFlags & kWindowContentsChanged, 0u);
}

// Which sets each transaction window carries: the journal its main set in
// a group, the bank charges window both sets without groups.
TEST_F(CategoryControlsTest, EachWindowCarriesItsSets) {
  const std::int32_t journal = OpenJournalWith("");
  struct Case {
    std::int32_t window;
    bool mainGroup;
    std::int32_t shown;  // what showing both sets answers
  } const cases[] = {{journal, true, -1}, {window_, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(AppWindows[c.window].kind);
    EXPECT_EQ(HasCategoryGroup(kCategoryMainSet, c.window), c.mainGroup);
    EXPECT_FALSE(HasCategoryGroup(kCategorySecondSet, c.window));
    EXPECT_TRUE(ShowsCategoryControls(c.window));
    EXPECT_EQ(ShowCategoryControls(-1, -1, c.window, -1), c.shown);
  }
  UpdateCategoryWindows();
  EXPECT_EQ(CategoryRefreshCounter(), 2) << "both open windows are owed a refresh";
  Settle();
  EXPECT_EQ(CategoryRefreshCounter(), 0) << "each window's check took its refresh";
}

// Tab from the journal's memo goes on to the lines; the category below
// them comes after.
TEST_F(CategoryControlsTest, TabFromTheJournalsMemoGoesToTheLinesBeforeTheCategory) {
  SetTracking(true);
  GeneralJournalWindow* journal = Open();
  ASSERT_NE(journal, nullptr);
  ASSERT_FALSE(IsFieldHiddenById(kJournalCategoryField, CurrentWindow));
  TypeAndTab("3/15/2025");
  ASSERT_EQ(EditField(), kJournalMemoField);
  TypeAndTab("Rent");
  EXPECT_EQ(EditField(), 4001) << "the first line's account";
  EXPECT_EQ(EditColumn(), kColumnAccountNumber);
}

// Tracking switched off clears and disables the categories of the open
// windows; switched on again the fields take categories again.
TEST_F(CategoryControlsTest, OpenWindowsFollowTrackingSwitchedOffAndOn) {
  const std::int32_t journal = OpenJournalWith("Retail");
  ASSERT_EQ(GeneralJournal().category, retail_);
  TypeIntoBankCharges(997, "Online");
  ASSERT_EQ(BankCharges().sides[kInterestSide].category, online_);

  win::SendMessage(MdiClientWindow, win::WM_MDIACTIVATE, reinterpret_cast<win::WPARAM>(AppWindows[journal].hwnd), 0);
  Settle();
  Focus();
  GetKindController(kGeneralJournalKind)->BeginEditField(kJournalCategoryField);
  Settle();
  ASSERT_EQ(EditField(), kJournalCategoryField);
  SwitchTracking(false);
  Settle();
  EXPECT_NE(EditField(), kJournalCategoryField) << "the edit leaves the hidden field";
  EXPECT_EQ(GeneralJournal().category, 0);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, journal), 0);
  EXPECT_TRUE(IsFieldHiddenById(kJournalCategoryField, journal));
  EXPECT_EQ(BankCharges().sides[kInterestSide].category, 0);
  EXPECT_FALSE(IsFieldUsableById(997, window_));
  EXPECT_EQ(CategoryRefreshCounter(), 0);

  SwitchTracking(true);
  Settle();
  EXPECT_FALSE(IsFieldHiddenById(kJournalCategoryField, journal));
  EXPECT_TRUE(IsFieldUsableById(kJournalCategoryField, journal));
  EXPECT_TRUE(IsFieldUsableById(997, window_));
  TypeIntoBankCharges(993, "Retail");
  EXPECT_EQ(BankCharges().sides[kChargeSide].category, retail_);
}

// A category deleted while windows show it is reported for each window
// and cleared there; another category stays.
TEST_F(CategoryControlsTest, ACategoryDeletedWhileShownIsReportedAndCleared) {
  const std::int32_t journal = OpenJournalWith("Retail");
  TypeIntoBankCharges(993, "Retail");
  TypeIntoBankCharges(997, "Online");
  JournalAlerts().clear();
  CategoryObject retail;
  CategoryObject_Construct(retail, retail_);
  ASSERT_TRUE(CategoryObject_Delete(retail, false));
  Settle();
  EXPECT_EQ(GeneralJournal().category, 0);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, journal), 0);
  EXPECT_EQ(BankCharges().sides[kChargeSide].category, 0);
  EXPECT_EQ(BankCharges().sides[kInterestSide].category, online_);
  EXPECT_FALSE(JournalAlerts().empty()) << "the missing category is reported";
}

// A renamed category is drawn again where it is shown, and only there.
TEST_F(CategoryControlsTest, ARenamedCategoryIsDrawnAgainWhereItIsShown) {
  const std::int32_t journal = OpenJournalWith("Retail");
  TypeIntoBankCharges(997, "Online");
  Settle();
  const std::int32_t journalField = FindFieldIndexById(kJournalCategoryField, journal);
  const std::int32_t bankField = FindFieldIndexById(997, window_);
  AppWindows[journal].fields[journalField].flags &= ~kFieldChanged;
  AppWindows[window_].fields[bankField].flags &= ~kFieldChanged;
  CategoryObject retail;
  CategoryObject_Construct(retail, retail_);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_EQ(CategoryObject_SetName(retail, "Retail West"), 0);
  EndUpdate();
  Settle();
  EXPECT_TRUE(IsFieldChangedBit(journalField, journal));
  EXPECT_FALSE(IsFieldChangedBit(bankField, window_));
  Focus();
  EXPECT_STREQ(static_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind))
                   ->ShownText(kJournalCategoryField)
                   .c_str(),
               "Retail West");
}

// A click on the arrow opens the categories' list on its field, and the
// category chosen there becomes the field's; a greyed arrow does nothing.
// A click on the field makes it the field to edit.
TEST_F(CategoryControlsTest, AClickOnTheArrowOpensTheListWhileTheArrowIsUsable) {
  const window_test::KindWindowDriver bankCharges{kBankChargesKind};
  bankCharges.ClickField(994);
  ASSERT_TRUE(ListOpen());
  CurrentWindow = FindWindowSlot(kLookupListKind);
  win::SendMessage(AppWindows[CurrentWindow].editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("Onl");
  Settle();
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(BankCharges().sides[kChargeSide].category, online_);
  EXPECT_EQ(CategoryIdForWindow(kCategorySecondSet, window_), online_);

  ShowCategoryControls(0, -1, window_, -1);
  bankCharges.ClickField(998);
  EXPECT_FALSE(ListOpen()) << "the arrow is greyed";
  CurrentWindow = window_;
  EXPECT_TRUE(CategoryField_Click(FindFieldIndexById(998, window_)));
  EXPECT_FALSE(ListOpen());
  ShowCategoryControls(-1, -1, window_, -1);
  CurrentWindow = window_;
  EXPECT_TRUE(CategoryField_Click(FindFieldIndexById(997, window_)));
  EXPECT_EQ(AppWindows[window_].editFieldId, 997);
  EXPECT_FALSE(CategoryField_Click(FindFieldIndexById(10, window_))) << "not a category control";
  EXPECT_FALSE(CategoryField_ClickControl(nullptr));
}

// After loading a recorded transaction the window keeps its category
// while the transaction's category may change; otherwise it shows the
// stored one read-only: a journal line posted by pay employee or transfer
// money, or a sale that is gone.
TEST_F(CategoryControlsTest, ARecordedTransactionShowsItsStoredCategoryWhereItMayNotChange) {
  struct Case {
    const char* name;
    CategoryRecordRef ref;
    std::int32_t shown;
    bool usable;
  } const cases[] = {
      {"journal", {kCategoryRefJournalLine, PostFrom(19, retail_)}, online_, true},
      {"pay employee", {kCategoryRefJournalLine, PostFrom(113, retail_)}, retail_, false},
      {"transfer money", {kCategoryRefJournalLine, PostFrom(206, 0)}, 0, false},
      {"missing sale", {kCategoryRefSalePurchase, 999}, 0, false},
      {"recurring template", {kCategoryRefRecurring, 999}, online_, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowCategoryControls(-1, online_, window_, -1);
    EXPECT_TRUE(CategoryControls_Update(kBankChargesKind, c.ref));
    EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, window_), c.shown);
    EXPECT_EQ(IsFieldUsableById(997, window_), c.usable);
  }
}

// A category the window may not keep: with tracking on one deleted fails
// its check, with tracking off any category does; a refusal with refresh
// makes the category field the one to edit.
TEST_F(CategoryControlsTest, TheCheckRefusesACategoryTheWindowMayNotKeep) {
  CategoryObject gone;
  CategoryObject_Construct(gone, NewCategory("Gone"));
  const std::int32_t goneId = gone.categoryId;
  ASSERT_TRUE(CategoryObject_Delete(gone, false));
  struct Case {
    bool tracking;
    std::int32_t category;
    bool passes;
  } const cases[] = {{true, 0, true}, {true, retail_, true}, {true, goneId, false}, {false, 0, true}, {false, retail_, false}};
  for (const Case& c : cases) {
    SetTracking(c.tracking);
    EXPECT_EQ(CategoryField_CheckForWindow(c.category, kCategoryMainSet, CategoryRecordRef{}, false, false, window_),
              c.passes)
        << "tracking " << c.tracking << " category " << c.category;
  }
  SetTracking(true);
  CurrentWindow = window_;
  EXPECT_FALSE(CategoryField_CheckForWindow(goneId, kCategorySecondSet, CategoryRecordRef{}, true, false, window_));
  EXPECT_EQ(AppWindows[window_].editFieldId, 993);
}

}  // namespace
}  // namespace ledgertest
