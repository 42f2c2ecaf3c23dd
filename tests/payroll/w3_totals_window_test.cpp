// The W-3 totals window against a model of random employees' W-2 amounts
// written here: each row is the sum of its employees' W-2 boxes plus its own
// correction, a typed total is kept as the correction that gives exactly
// that total (the third-party sick pay row keeps what was typed), no
// employees leave each row its correction; the state code of employees of
// two states, a typed code in capitals, and Remove Corrections.
#include "payroll/w3_totals_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_lists.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "payroll_window_fixture.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

double Cents(double x) { return std::round(x * 100.0) / 100.0; }

// An employee's W-2 as the model holds it: boxes 1 to 11 and box 12a, whose
// code D makes it deferred compensation.
using W2 = std::array<double, 13>;

class W3TotalsWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterW3TotalsWindow(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    SetRecordListCounter(RecordListCount);
  }
  void TearDown() override {
    SetRecordListCounter(nullptr);
    PayrollWindowTest::TearDown();
  }
  // Opened as the W-2 print batch's button opens it.
  static W3TotalsWindow* Open() {
    PostAppEvent(kOpenKindQueue, kW3TotalsKind);
    Settle();
    CurrentWindow = FindWindowSlot(kW3TotalsKind);
    return dynamic_cast<W3TotalsWindow*>(GetKindController(kW3TotalsKind));
  }
  static void Choose(const std::vector<std::int32_t>& employees) {
    SetRecordListFromArray(employees.data(), static_cast<std::int32_t>(employees.size()), kW3EmployeesList);
  }
  // An employee whose W-2 boxes are the model's, typed as the W-2 form does.
  static std::int32_t Employee(const W2& boxes) {
    const std::int32_t e = EmployeeWithW2("D", "");
    for (std::int32_t box = 1; box <= 12; ++box) {
      if (boxes[static_cast<std::size_t>(box)] != 0) {
        EXPECT_TRUE(W2_StoreTypedAmount(e, box, boxes[static_cast<std::size_t>(box)]));
      }
    }
    return e;
  }
  static bool Type(W3TotalsWindow* window, std::int32_t row, std::int32_t column, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_TRUE(window->EditRow(row, column)) << row;
    return TypeOverEdit(window, text);
  }
  static std::string Amount(W3TotalsWindow* window, std::int32_t row) {
    return window->RowText(row, kW3TotalsAmountColumn).c_str();
  }
  static std::string Figure(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", amount);
    std::string s = text;
    const std::size_t point = s.find('.');
    for (int at = static_cast<int>(point) - 3; at > (s[0] == '-' ? 1 : 0); at -= 3) s.insert(static_cast<std::size_t>(at), ",");
    return s;
  }
  static std::string Mark() { return GetIndString(8100, 7).c_str(); }
  // A state income tax of the employee's history.
  static void StateTax(std::int32_t employee, const char* name, const char* code) {
    const std::int32_t category = Category(payroll_category::kTaxes, name, 1u << 16);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    PutFieldText(r, payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    AddToPayrollHistory(employee, category, 0, 10.00, 1);
    EndUpdate();
  }
};

TEST_F(W3TotalsWindowTest, EachRowIsItsEmployeesW2sPlusItsCorrectionAndATypedTotalComesBackExactly) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> cents(0, 9000000), pick(1, 12);
  std::vector<std::int32_t> employees;
  W2 sums{};
  for (int n = 0; n < 4; ++n) {
    W2 boxes{};
    for (std::size_t box = 1; box <= 12; ++box) boxes[box] = n == 3 && box == 10 ? 0 : cents(random) / 100.0;
    employees.push_back(Employee(boxes));
    for (std::size_t box = 1; box <= 12; ++box) sums[box] += boxes[box];
  }
  Choose(employees);
  W3TotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  for (std::int32_t row = 1; row <= 12; ++row) {
    EXPECT_EQ(Amount(window, row), Figure(Cents(sums[static_cast<std::size_t>(row)]))) << row;
    EXPECT_EQ(std::string(window->RowText(row, kW3TotalsMarkColumn).c_str()), "") << row;
  }
  for (int round = 0; round < 5; ++round) {
    const std::int32_t row = pick(random);
    const double typed = Cents(sums[static_cast<std::size_t>(row)] + cents(random) / 1000.0);
    EXPECT_TRUE(Type(window, row, kW3TotalsAmountColumn, Figure(typed).c_str())) << row;
    EXPECT_DOUBLE_EQ(W3_RowAmount(row, employees), typed) << row;
    EXPECT_DOUBLE_EQ(W3_RowCorrection(row), Cents(typed - Cents(sums[static_cast<std::size_t>(row)]))) << row;
    EXPECT_EQ(Amount(window, row), Figure(typed)) << row;
    EXPECT_EQ(std::string(window->RowText(row, kW3TotalsMarkColumn).c_str()),
              W3_RowCorrection(row) != 0 ? Mark() : "")
        << row;
  }
  // Without employees a row is its correction alone.
  Choose({});
  for (std::int32_t row = 1; row <= 12; ++row) EXPECT_EQ(Amount(window, row), Figure(W3_RowCorrection(row))) << row;
}

TEST_F(W3TotalsWindowTest, TheCasesOfTheRows) {
  const std::int32_t a = EmployeeWithW2("", ""), b = EmployeeWithW2("", "");
  ASSERT_TRUE(W2_StoreTypedAmount(a, 1, 30000.00));
  ASSERT_TRUE(W2_StoreTypedAmount(b, 1, 20000.00));
  StateTax(a, "California", "CA");
  StateTax(b, "New York", "NY");
  Choose({a, b});
  W3TotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Amount(window, 1), "50,000.00");
  EXPECT_TRUE(Type(window, 1, kW3TotalsAmountColumn, "50100"));
  EXPECT_DOUBLE_EQ(W3_RowCorrection(1), 100.00);
  // The third-party sick pay tax row keeps what was typed.
  EXPECT_TRUE(Type(window, 13, kW3TotalsAmountColumn, "456.78"));
  EXPECT_DOUBLE_EQ(W3_RowCorrection(13), 456.78);
  EXPECT_TRUE(Type(window, 13, kW3TotalsAmountColumn, "400"));
  EXPECT_DOUBLE_EQ(W3_RowCorrection(13), 400.00);

  EXPECT_EQ(window->StateCode(), GetIndString(8100, 8).c_str());
  EXPECT_TRUE(Type(window, kW3StateCodeRow, kW3TotalsStateCodeColumn, "ca"));
  EXPECT_EQ(W3_Text(9), "CA");
  EXPECT_EQ(window->StateCode(), "CA");
  EXPECT_TRUE(Type(window, kW3StateIdRow, kW3TotalsStateIdColumn, "123-4567-8"));
  EXPECT_EQ(W3_Text(10), "123-4567-8");
  EXPECT_EQ(std::string(window->RowText(kW3StateIdRow, kW3TotalsMarkColumn).c_str()), Mark());
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[window->ControllerWindowIndex()].hwnd,
                                           window_test::PicturePath("w3_totals_corrected.png").c_str()));

  CurrentWindow = window->ControllerWindowIndex();
  window->RemoveCorrections();
  for (std::int32_t row : {1, 13}) EXPECT_DOUBLE_EQ(W3_RowCorrection(row), 0.0) << row;
  EXPECT_EQ(W3_Text(9), "");
  EXPECT_EQ(W3_Text(10), "");
  EXPECT_EQ(Amount(window, 1), "50,000.00");
  EXPECT_EQ(window->StateCode(), GetIndString(8100, 8).c_str());
}

// Each row's caption is drawn whole inside its cell, and the headers keep
// apart.
TEST_F(W3TotalsWindowTest, EveryCaptionAndHeaderFitsItsPlace) {
  W3TotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CrowdedLabels(), std::vector<std::string>());
  const std::int32_t cell = FindFieldIndexById(kListCellIdBase + 2, CurrentWindow);
  ASSERT_GE(cell, 0);
  const gdi::RECT rect = CurrentSlot()->fields[cell].rect;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t row = 1; row <= kW3Rows; ++row) {
    const sys::CString caption = window->RowText(row, 1);
    EXPECT_LE(TextWidth(caption.c_str(), false), rect.right - rect.left - 6) << caption.c_str();
  }
}

}  // namespace
}  // namespace datatest
