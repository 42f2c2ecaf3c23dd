// The Payroll Information window's state field and its lookup list: a code
// naming several states opens the list of the states alone, placed on the
// first the code names; the state chosen there with Use comes back into
// the field with its name beside it and is stored by OK. The state's two
// IDs are labelled for what uses them.
#include "payroll/payroll_information_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "payroll/expense_category_edits.h"
#include "payroll/payroll_tax_links.h"
#include "objects/lookup_list_window.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/payroll_information.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class PayrollInformationWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterPayrollWindows();
    RegisterLookupListProcedures();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    ShowLookupListsOnDisplayList(true);
  }
  void TearDown() override {
    ShowLookupListsOnDisplayList(false);
    PayrollWindowTest::TearDown();
  }
  static PayrollInformationWindow* Open() {
    PostAppEvent(kOpenKindQueue, kPayrollInformationKind);
    Settle();
    CurrentWindow = FindWindowSlot(kPayrollInformationKind);
    return dynamic_cast<PayrollInformationWindow*>(GetKindController(kPayrollInformationKind));
  }
  // The records of the lookup list's rows, top to bottom.
  static std::vector<std::int32_t> ListedRecords(std::int32_t list) {
    std::vector<std::int32_t> records;
    for (std::int32_t i = 0; i < AppWindows[list].fieldCount; ++i) {
      const FieldEntry& cell = AppWindows[list].fields[i];
      if (cell.id >= kGridFirstCellId && cell.value != 0) records.push_back(cell.value);
    }
    return records;
  }
};

TEST_F(PayrollInformationWindowTest, TheStateListOffersOnlyStatesAndTheChosenOneIsTakenAndStored) {
  Tax({"FED", "Federal Income Tax", "", 1});
  Tax({"CAIT", "California Income Tax", "", 1});
  const std::int32_t california = State("CA", "California", "", "");
  const std::int32_t colorado = State("CO", "Colorado", "", "");
  const std::int32_t pennsylvania = State("PA", "Pennsylvania", "", "");
  PayrollInformationWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  ASSERT_NE(window->BeginEditField(kStateField), 0);
  SetEditControlTextAndCommit("C", 1, own);
  Settle();
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_NE(list, -1) << "a code naming two states opens the list";
  EXPECT_EQ(ListedRecords(list), (std::vector<std::int32_t>{california, colorado, pennsylvania}))
      << "the states, no taxes";
  auto* lookup = static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  EXPECT_EQ(lookup->SelectedRecord(), california) << "placed on the first state the code names";

  CurrentWindow = list;
  ASSERT_TRUE(lookup->SelectRecord(pennsylvania));
  lookup->OnItemHit(FindChildWindowById(kLookupUseButton, list));
  Settle();
  EXPECT_EQ(FindWindowSlot(kLookupListKind), -1) << "the list closed";
  EXPECT_EQ(window->Edited().state, pennsylvania);
  EXPECT_STREQ(window->FieldText(kStateField).c_str(), "PA");
  EXPECT_STREQ(window->FieldText(kStateNameField).c_str(), "Pennsylvania");

  CurrentWindow = own;
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(LoadPayrollInformation().state, pennsylvania);
}

// The two identification texts are told apart by their labels: the state
// unemployment ID typed in its field is the one the state's unemployment
// expense shows as its state ID, the withholding ID the other.
TEST_F(PayrollInformationWindowTest, TheStateUnemploymentIdTypedIsTheOneTheUnemploymentExpenseShows) {
  constexpr std::int16_t kLabels = 8230;
  const std::int32_t pennsylvania = State("PA", "Pennsylvania", "", "");
  PayrollInformationWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  const struct {
    std::int32_t field;
    const char* typed;
  } typing[] = {{kStateField, "PA"},
                {kStateText1Field, "12345678"},
                {kStateText2Field, "0123456"},
                {kStateRateField, "3.5"}};
  for (const auto& t : typing) {
    CurrentWindow = own;
    ASSERT_NE(window->BeginEditField(t.field), 0) << t.field;
    SetEditControlTextAndCommit(t.typed, 1, own);
    Settle();
  }
  CurrentWindow = own;
  ASSERT_TRUE(window->Save());
  const std::int32_t expense = StateRecord_GetCategory(pennsylvania, true);
  ASSERT_NE(expense, 0) << "the state's unemployment expense is made";
  EXPECT_STREQ(ExpenseCategory_StateText(expense).c_str(), "0123456");
  EXPECT_STREQ(GetIndString(kLabels, kStateText2Field).c_str(), "State Unemployment ID");
  EXPECT_STREQ(GetIndString(kLabels, kStateText1Field).c_str(), "State Withholding ID");
}

}  // namespace
}  // namespace datatest
