// The W-2 form window: the lines an employee's state and local taxes add
// and their order, a typed box or state amount kept as the line's
// adjustment so the line gives exactly what was typed (and typed back, no
// adjustment and no mark), Remove Adjustments clearing both kinds, the box
// 12 codes it takes and refuses, the box 13 flags, the social security
// number, and an opening for the employee already shown.
#include "payroll/w2_form_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/payroll_categories.h"
#include "data/text_records.h"
#include "objects/payroll_history.h"
#include "objects/record_lists.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll_window_fixture.h"
#include "win/headless.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

class W2FormWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterW2FormWindow(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    // The list scrolls over the count of its lines, as the program counts them.
    SetRecordListCounter(RecordListCount);
    const std::int32_t tax = Tax({"FED ", "Federal"});
    federal_ = Category(payroll_category::kTaxes, "Federal");
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    PutField<std::int32_t>(r, payroll_tax::kCategory, federal_);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
    employee_ = EmployeeWithW2("", "");
  }
  void TearDown() override {
    SetRecordListCounter(nullptr);
    PayrollWindowTest::TearDown();
  }
  // A tax category of area 1 (state) or 2 (local) with its tax code.
  static std::int32_t IncomeTax(const char* name, std::uint32_t area, const char* code) {
    const std::int32_t category = Category(payroll_category::kTaxes, name, area << 16);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    PutFieldText(r, payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    EndUpdate();
    return category;
  }
  void Post(std::int32_t category, std::int16_t selector, double amount) {
    ASSERT_TRUE(BeginUpdate());
    AddToPayrollHistory(employee_, category, selector, amount, 2);
    EndUpdate();
  }
  W2FormWindow* Open() { return PayrollWindowTest::Show<W2FormWindow>(kW2FormKind, employee_); }
  // Types over the row's cell and ends the edit; false when refused.
  static bool Type(W2FormWindow* window, std::int32_t row, std::int32_t column, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_TRUE(column < 0 ? window->BeginEditField(kW2FormIdField) != 0 : window->EditCell(row, column));
    return TypeOverEdit(window, text);
  }
  static std::string Mark() { return GetIndString(8090, 10).c_str(); }
  std::int32_t federal_ = 0;
  std::int32_t employee_ = 0;
};

TEST_F(W2FormWindowTest, EachStateIsFollowedByItsLocalTaxesAndOtherLocalTaxesComeLast) {
  const std::int32_t ny = IncomeTax("New York", 1, "NY");
  const std::int32_t sf = IncomeTax("San Francisco", 2, "CASF");
  const std::int32_t ca = IncomeTax("California", 1, "CA");
  const std::int32_t la = IncomeTax("Los Angeles", 2, "CALA");
  const std::int32_t nyc = IncomeTax("New York City", 2, "NYNC");
  const std::int32_t oh = IncomeTax("Columbus", 2, "OHCO");
  // Posted in the order made, so the history holds them in that order too.
  for (std::int32_t category : {ny, sf, ca, la, nyc, oh}) Post(category, 0, 10.00);
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  std::vector<std::int32_t> expected;
  for (std::int32_t box = 1; box <= 18; ++box) expected.push_back(-box);
  for (std::int32_t line : {ny, nyc, ca, sf, la, oh}) expected.insert(expected.end(), 3, line);
  EXPECT_EQ(window->Lines(), expected);
  const std::int32_t first = 18;
  EXPECT_EQ(window->RowKind(first), 16);
  EXPECT_EQ(window->RowKind(first + 1), 17);
  EXPECT_EQ(window->RowKind(first + 2), 18);
  EXPECT_EQ(window->RowKind(first + 3), 19);
  EXPECT_EQ(window->RowKind(first + 5), 21);
}

// A locality's first line shows the name its history gives it, else its
// category's name; the other lines show none.
TEST_F(W2FormWindowTest, ALocalityShowsItsHistorysOwnNameElseItsCategorys) {
  const std::int32_t named = IncomeTax("OHCO tax", 2, "OHCO"), plain = IncomeTax("Dayton", 2, "OHDA");
  for (std::int32_t category : {named, plain}) Post(category, 0, 10.00);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t history = FindPayrollHistoryRecord(employee_, named, 0);
  const std::int32_t text = SetType2Text(1, kRecordTypePayrollHistory, history, 0, "Columbus");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  PutField<std::int32_t>(r, 40, text);
  ReleaseRecord(kRecordTypePayrollHistory, history);
  EndUpdate();
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t first = 18;
  EXPECT_EQ(std::string(window->CellText(first, 7).c_str()), "Columbus");
  EXPECT_EQ(std::string(window->CellText(first + 1, 7).c_str()), "");
  EXPECT_EQ(std::string(window->CellText(first + 3, 7).c_str()), "Dayton");
}

// A locality's name is typed on its first line, over the tax record's own
// text; typing it away shows the category's name again. The other lines
// take no name.
TEST_F(W2FormWindowTest, ALocalityTypedIsKeptInItsHistoryAndAnEmptyOneShowsTheCategorysName) {
  const std::int32_t ca = IncomeTax("California", 1, "CA"), dayton = IncomeTax("Dayton", 2, "OHDA");
  Post(ca, 0, 30.00);
  Post(dayton, 0, 10.00);
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t state = 18, first = 21;
  ASSERT_EQ(window->RowKind(state), 16);
  ASSERT_EQ(window->RowKind(first), 19);
  for (std::int32_t row : {0, 11, state, state + 1, first + 1, first + 2}) {
    EXPECT_FALSE(window->IsCellEditable(row, kW2FormLocalityColumn)) << "row " << row;
  }
  const std::int32_t history = FindPayrollHistoryRecord(employee_, dayton, 0);
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"Kettering", "Kettering"}, {"Kettering", "Kettering"}, {"Oakwood City", "Oakwood City"}, {"", "Dayton"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Type(window, first, kW2FormLocalityColumn, c.typed)) << c.typed;
    EXPECT_EQ(std::string(window->CellText(first, kW2FormLocalityColumn).c_str()), c.shown) << c.typed;
    EXPECT_EQ(PayrollHistory_LocalityName(history, dayton), c.shown) << c.typed;
  }
}

TEST_F(W2FormWindowTest, ATypedAmountIsKeptAsTheLinesAdjustmentAndTypingTheWorkedOutAmountClearsIt) {
  const std::int32_t ca = IncomeTax("California", 1, "CA");
  Post(federal_, 2, 950.00);
  Post(ca, 2, 800.00);
  Post(ca, 0, 40.00);
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t box1 = 0, stateWages = 19;
  ASSERT_EQ(window->RowKind(stateWages), 17);
  const struct {
    std::int32_t row;
    const char* typed;
    double amount;
    double adjustment;
  } cases[] = {
      {box1, "1000", 1000.00, 50.00},     {box1, "950", 950.00, 0.00},
      {box1, "-25.5", -25.50, -975.50},   {stateWages, "812.34", 812.34, 12.34},
      {stateWages, "800", 800.00, 0.00},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Type(window, c.row, kW2FormAmountColumn, c.typed)) << c.typed;
    EXPECT_DOUBLE_EQ(window->RowAmount(c.row), c.amount) << c.typed;
    const double adjustment = c.row == box1 ? W2_BoxAdjustment(employee_, 1)
                                            : PayrollHistory_Adjustment(FindPayrollHistoryRecord(employee_, ca, 2));
    EXPECT_DOUBLE_EQ(adjustment, c.adjustment) << c.typed;
    EXPECT_EQ(std::string(window->CellText(c.row, kW2FormMarkColumn).c_str()), c.adjustment != 0 ? Mark() : "")
        << c.typed;
  }
  EXPECT_DOUBLE_EQ(W2_BoxAmount(employee_, 1), -25.50);

  EXPECT_TRUE(Type(window, stateWages, kW2FormAmountColumn, "900"));
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("w2_form_adjusted.png").c_str()));
  window->RemoveAdjustments();
  EXPECT_DOUBLE_EQ(W2_BoxAdjustment(employee_, 1), 0.0);
  EXPECT_DOUBLE_EQ(PayrollHistory_Adjustment(FindPayrollHistoryRecord(employee_, ca, 2)), 0.0);
  EXPECT_DOUBLE_EQ(window->RowAmount(box1), 950.00);
  EXPECT_DOUBLE_EQ(window->RowAmount(stateWages), 800.00);
}

TEST_F(W2FormWindowTest, CodesLabelsFlagsAndTheSocialSecurityNumberAreTypedInPlace) {
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t box12a = 11, box14first = 15;
  const struct {
    const char* typed;
    bool stored;
  } codes[] = {{"AB", false}, {"A", true}, {"AA", true}, {"ABC", false}};
  std::string held;
  for (const auto& c : codes) {
    EXPECT_EQ(Type(window, box12a, kW2FormCodeColumn, c.typed), c.stored) << c.typed;
    if (!c.stored) {
      window->CommitCurrentField(0);
      ProgramFailureFlag = 0;
    } else {
      held = c.typed;
    }
    EXPECT_EQ(EmployeeW2_Text(employee_, 12), held) << c.typed;
  }
  EXPECT_TRUE(Type(window, box14first, kW2FormLabelColumn, "UNION DUES"));
  EXPECT_EQ(EmployeeW2_Text(employee_, 16), "UNION DUES");
  EXPECT_TRUE(Type(window, -1, -1, "123-45-6789"));
  EXPECT_EQ(Card_GetText(employee_, 7), "123-45-6789");

  // Boxes 21, 22 and 23 set bits 0, 2 and 1 of the box 13 flags.
  const std::int32_t w2 = Employee_W2RecordId(employee_);
  const auto flags = [w2] {
    const std::uint8_t* r = UseRecordAtLeast(12, w2, 220);
    const std::uint32_t f = GetField<std::uint32_t>(r, 168);
    ReleaseRecord(12, w2);
    return f;
  };
  const std::uint32_t after[] = {1u, 1u | 4u, 1u | 4u | 2u};
  for (std::int32_t n = 0; n < 3; ++n) {
    window->ToggleFlag(kW2FormFirstFlagBox + n);
    EXPECT_EQ(flags(), after[n]) << n;
  }
  window->ToggleFlag(kW2FormFirstFlagBox + 1);
  EXPECT_EQ(flags(), 1u | 2u);
}

TEST_F(W2FormWindowTest, AnEmployeeWithoutAW2RecordGetsOneWithTheDefaultsAndTheShownEmployeeOpensNothingNew) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, card::kEmployee, &card);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  PutField<std::int16_t>(c, card::kType, card::kEmployee);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  ASSERT_EQ(Employee_W2RecordId(card), 0);
  ASSERT_TRUE(W2Setup_StoreDefault(0, "D"));
  ASSERT_TRUE(W2Setup_StoreDefault(4, "DUES"));
  employee_ = card;
  W2FormWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(Employee_W2RecordId(card), 0);
  EXPECT_EQ(EmployeeW2_Text(card, 12), "D");
  EXPECT_EQ(EmployeeW2_Text(card, 16), "DUES");
  EXPECT_EQ(window->Employee(), card);
  const std::int32_t slot = window->ControllerWindowIndex();
  PostAppEvent(kOpenKindForValueQueue, kW2FormKind, card);
  Settle();
  EXPECT_EQ(window->ControllerWindowIndex(), slot);
  EXPECT_EQ(window->Employee(), card);
}

TEST_F(W2FormWindowTest, TheColumnHeadersKeepApart) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(CrowdedLabels(), std::vector<std::string>());
}

}  // namespace
}  // namespace datatest
