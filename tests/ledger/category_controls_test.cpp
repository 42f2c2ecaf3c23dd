// The shared category controls on a transaction window (the bank charges
// window, whose charge takes the second set and interest the main one):
// the categories the fields carry, clearing and keeping them, their state
// with tracking on and off, the label, and a category typed into a field.
#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "data/preferences.h"
#include "ledger/bank_charges.h"
#include "ledger/bank_charges_window.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/journal_fixture.h"

namespace ledgertest {
namespace {

class CategoryControlsTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterBankChargesProcedures();
    WindowProcRegistry_Construct();
    retail_ = NewCategory("Retail");
    online_ = NewCategory("Online");
    BankCharges_SetOpener(bank_, TodayDayNumber, 24);
    PostAppEvent(kOpenKindQueue, kBankChargesKind);
    Settle();
    window_ = FindWindowSlot(kBankChargesKind);
    CurrentWindow = window_;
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

}  // namespace
}  // namespace ledgertest
