// The lines a form repeats: a payment's journal lines without the lines
// marked left out or the empty ones of flags bit 14, which a paycheque's
// cheque keeps; a paycheque's each payroll category once; a sale's lines
// with its order's; a statement's sales; and the cheque's variant by the
// window that wrote the payment.
#include "forms/form_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_layout.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

struct Line {
  std::uint16_t flags;
  std::int32_t tie;  // byte 44; bytes 52 and 128 stay 0
  std::int32_t category = 0;
};

class FormLinesTest : public datatest::DataTest {
 protected:
  std::int32_t Sale(std::int32_t card, std::int16_t status, std::int16_t layout, std::int32_t set) {
    std::vector<std::uint8_t> body(sale::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, 22, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[sale::kCard], &card, 4);
    std::memcpy(&body[sale::kStatus], &status, 2);
    std::memcpy(&body[sale::kLayout], &layout, 2);
    std::memcpy(&body[sale::kSetId], &set, 4);
    UseRecord(kRecordTypeDocument, id);
    SetRecordHandle(kRecordTypeDocument, id, body.data(), sale::kSize);
    EndUpdate();
    return id;
  }
  std::int32_t LineOf(std::int32_t sale) {
    std::vector<std::uint8_t> body(sale_line::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocumentLine, 24, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[sale_line::kDocument], &sale, 4);
    UseRecord(kRecordTypeDocumentLine, id);
    SetRecordHandle(kRecordTypeDocumentLine, id, body.data(), sale_line::kSize);
    EndUpdate();
    return id;
  }
  std::int32_t Category(std::int16_t type, std::uint32_t flags) {
    std::vector<std::uint8_t> body(payroll_category::kFullSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, type, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[payroll_category::kTypeCode], &type, 2);
    std::memcpy(&body[payroll_category::kFlags], &flags, 4);
    UseRecord(kRecordTypePayrollCategory, id);
    SetRecordHandle(kRecordTypePayrollCategory, id, body.data(), payroll_category::kFullSize);
    EndUpdate();
    return id;
  }
  // The transaction's lines, line 0 first, written by the window kind.
  std::vector<std::int32_t> Payment(std::int32_t set, std::int16_t source, const std::vector<Line>& lines) {
    std::vector<std::int32_t> ids;
    EXPECT_TRUE(BeginUpdate());
    for (std::size_t n = 0; n < lines.size(); ++n) {
      std::vector<std::uint8_t> body(journal::kSize, 0);
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, 1, &id);
      const auto number = static_cast<std::int32_t>(n);
      std::memcpy(&body[8], &id, 4);
      std::memcpy(&body[journal::kSetId], &set, 4);
      std::memcpy(&body[journal::kLineNumber], &number, 4);
      std::memcpy(&body[44], &lines[n].tie, 4);
      std::memcpy(&body[journal::kFlags], &lines[n].flags, 2);
      std::memcpy(&body[106], &source, 2);
      std::memcpy(&body[journal::kPayrollCategory], &lines[n].category, 4);
      UseRecord(kRecordTypeJournal, id);
      SetRecordHandle(kRecordTypeJournal, id, body.data(), journal::kSize);
      ids.push_back(id);
    }
    EndUpdate();
    return ids;
  }
};

TEST_F(FormLinesTest, PaymentLinesLeaveOutMarkedAndEmptyOnes) {
  // Lines: 0 the payment's own line, the form's face, which no form lists
  // among its lines, 1 marked left out, 2 empty of bit 14, 3 bit 14 tied to
  // an applied payment.
  const std::vector<Line> lines = {{0, 0}, {0x8000, 0}, {0x4000, 0}, {0x4000, 7}};
  const std::vector<std::int32_t> ids = Payment(501, 22, lines);
  struct Case {
    std::int32_t formType;
    std::int16_t variant;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {{0, 1, {3}},  {0, 2, {3}},  {0, 3, {3}}, {0, 4, {2, 3}}, {24, 0, {3}},
                        {29, 0, {3}}, {31, 4, {3}}, {28, 0, {3}}, {17, 0, {}},        {15, 0, {}}};
  for (const Case& c : cases) {
    std::vector<std::int32_t> expected;
    for (const std::size_t n : c.kept) expected.push_back(ids[n]);
    EXPECT_EQ(FormLineIds(c.formType, ids[2], c.variant), expected) << c.formType << " variant " << c.variant;
  }
  EXPECT_TRUE(FormLineIds(0, 0, 1).empty());
}

// A paycheque's cheque and pay stub show each payroll category once, and
// not the net pay's own line, the check's face: a wage, a deduction and a
// tax; an employer's expense by
// its line that counts toward the pay, a contribution the employer pays by
// its first line, and those and accruals only when their category prints
// on pay stubs. Another payment's lines of the same categories all show
// but its own first line.
TEST_F(FormLinesTest, APaychequeShowsEachPayrollCategoryOnce) {
  constexpr std::uint16_t kCounts = 1u << 12;
  constexpr std::uint32_t kPrinted = 1u << 15;
  constexpr std::uint32_t kEmployerPays = 6u << payroll_category::kModeShift;
  constexpr std::uint32_t kEmployeePays = 4u << payroll_category::kModeShift;
  const std::int32_t wage = Category(payroll_category::kWages, 0);
  const std::int32_t deduction = Category(payroll_category::kDeductions, 0);
  const std::int32_t tax = Category(payroll_category::kTaxes, 0);
  const std::int32_t printedExpense = Category(payroll_category::kExpenses, kPrinted);
  const std::int32_t expense = Category(payroll_category::kExpenses, 0);
  const std::int32_t employerShare = Category(payroll_category::kContributions, kPrinted | kEmployerPays);
  const std::int32_t employeeShare = Category(payroll_category::kContributions, kPrinted | kEmployeePays);
  const std::int32_t unprintedShare = Category(payroll_category::kContributions, kEmployeePays);
  const std::int32_t printedAccrual = Category(payroll_category::kAccruals, kPrinted);
  const std::int32_t accrual = Category(payroll_category::kAccruals, 0);
  const std::vector<Line> lines = {
      {0, 0, 0},                        // 0 the net pay: the face, left out
      {0, 0, wage},                     // 1
      {kCounts, 0, wage},               // 2 a wage's line counting toward the pay: left out
      {kCounts, 0, deduction},          // 3
      {kCounts, 0, tax},                // 4
      {0, 0, printedExpense},           // 5 the expense's own line: left out
      {kCounts, 0, printedExpense},     // 6
      {0, 0, expense},                  // 7 not printed
      {kCounts, 0, expense},            // 8 not printed
      {0, 0, employerShare},            // 9
      {kCounts, 0, employerShare},      // 10 its second line: left out
      {kCounts, 0, employeeShare},      // 11
      {kCounts, 0, unprintedShare},     // 12 not printed
      {0, 0, printedAccrual},           // 13
      {0, 0, accrual},                  // 14 not printed
  };
  const std::vector<std::size_t> shown = {1, 3, 4, 6, 9, 11, 13};
  struct Case {
    std::int16_t source;
    std::int32_t formType;
    bool filtered;
  };
  std::int32_t set = 700;
  for (const Case c : {Case{113, 0, true}, Case{113, 28, true}, Case{22, 0, false}}) {
    const std::vector<std::int32_t> ids = Payment(++set, c.source, lines);
    std::vector<std::int32_t> expected;
    if (c.filtered) {
      for (const std::size_t n : shown) expected.push_back(ids[n]);
    } else {
      expected.assign(ids.begin() + 1, ids.end());
    }
    EXPECT_EQ(FormLineIds(c.formType, ids[0], FormVariantOf(c.formType, ids[0])), expected)
        << "form type " << c.formType << " of a payment of window " << c.source;
  }
}

TEST_F(FormLinesTest, ChequeVariantsByTheirWindow) {
  struct Case {
    std::int16_t source, variant;
  };
  const Case cases[] = {{113, 4}, {31, 2}, {32, 3}, {22, 1}, {30, 1}};
  std::int32_t set = 600;
  for (const Case& c : cases) {
    const std::int32_t cheque = Payment(++set, c.source, {{0, 0}})[0];
    EXPECT_EQ(FormVariantOf(0, cheque), c.variant) << c.source;
    EXPECT_EQ(FormVariantOf(24, cheque), 0);
  }
  EXPECT_EQ(FormVariantOf(0, 99999), 1);
}

// An item invoice adds the lines of the order it came from as negative ids
// (an order does not, nor does a packing slip); an invoice statement walks
// the customer's open sales and credits, not the closed ones.
TEST_F(FormLinesTest, SaleLinesAndStatementRows) {
  const std::int32_t order = Sale(7, kStatusOrder, kLayoutItem, 900);
  const std::int32_t invoice = Sale(7, kStatusOpen, kLayoutItem, 900);
  const std::int32_t credit = Sale(7, kStatusCredit, kLayoutService, 901);
  Sale(7, kStatusClosed, kLayoutService, 902);
  Sale(8, kStatusOpen, kLayoutService, 903);
  const std::int32_t ordered = LineOf(order), invoiced = LineOf(invoice);
  EXPECT_EQ(FormLineIds(2, invoice, 0), (std::vector<std::int32_t>{invoiced, -ordered}));
  EXPECT_EQ(FormLineIds(6, invoice, 0), (std::vector<std::int32_t>{invoiced}));
  EXPECT_EQ(FormLineIds(2, order, 0), (std::vector<std::int32_t>{ordered}));
  EXPECT_EQ(FormLineIds(15, 7, 0), (std::vector<std::int32_t>{invoice, credit}));
}

}  // namespace
