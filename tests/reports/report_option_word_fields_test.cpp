// The heading words and amounts of a report's options, and the row fields
// of the recurring transactions list (its type texts, memos and drill-down
// record and window kinds).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

// Exercises computed report fields by setting up their input and comparing what they return with
// string list items, formatted amounts or record data. The heading fields are driven by the global
// CurrentReportRequest, so those tests change the request and ask for row 1 throughout. The
// recurring transaction fields take the row as a signed record id: negative for type 8 records,
// positive for type 21 documents. The fields are registered before each test and their tables
// freed before the base fixture tears down, with the request cleared at both ends so that no
// option leaks into another test.
class ReportOptionWordFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

std::string Item(std::int32_t list, std::int32_t n) { return GetIndString(list, n).c_str(); }

// The callback writes raw bytes, so the width read here must match the field's. The buffer starts
// zeroed, so a callback that writes nothing reads as 0.
std::int16_t Short(std::int32_t row, std::int32_t field) {
  char out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(row, out);
  std::int16_t value = 0;
  std::memcpy(&value, out, sizeof value);
  return value;
}

// The 32-bit counterpart of Short, needed for the drill-down's record id, which would not fit in
// 16 bits.
std::int32_t Long(std::int32_t row, std::int32_t field) {
  char out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(row, out);
  std::int32_t value = 0;
  std::memcpy(&value, out, sizeof value);
  return value;
}

TEST_F(ReportOptionWordFields, EachOptionValueTakesItsItemOfTheOptionWords) {
  struct Case {
    std::int32_t field;
    // A pointer to member lets each table row choose the option it sets, so one loop serves
    // reportMode, rowSource and ledgerSide.
    std::int32_t ReportRequest::*member;
    std::int32_t value;
    std::int32_t item;
  } cases[] = {
      {25209, &ReportRequest::reportMode, 1, 11},    {25209, &ReportRequest::reportMode, 2, 145},
      {25209, &ReportRequest::reportMode, 5, 60},    {25209, &ReportRequest::reportMode, 0, 154},
      {25209, &ReportRequest::reportMode, 6, 154},   {25209, &ReportRequest::reportMode, -1, 154},
      {25210, &ReportRequest::reportMode, 0, 14},    {25210, &ReportRequest::reportMode, 6, 20},
      {25210, &ReportRequest::reportMode, 7, 21},    {25210, &ReportRequest::reportMode, -3, 21},
      {25235, &ReportRequest::rowSource, 0, 5},     {25235, &ReportRequest::rowSource, 2, 137},
      {25235, &ReportRequest::rowSource, 5, 139},   {25235, &ReportRequest::rowSource, 7, 65},
      {26987, &ReportRequest::rowSource, 3, 7},     {25409, &ReportRequest::reportMode, 1, 61},
      {25409, &ReportRequest::reportMode, 2, 62},    {25409, &ReportRequest::reportMode, 0, 153},
      {25409, &ReportRequest::reportMode, 3, 153},   {25413, &ReportRequest::ledgerSide, 0, 63},
      {25413, &ReportRequest::ledgerSide, 1, 64},   {27047, &ReportRequest::ledgerSide, 1, 150},
      {27048, &ReportRequest::ledgerSide, 0, 151},
  };
  for (const Case& c : cases) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.*c.member = c.value;
    // Without this check a missing item would pass unnoticed, since two empty strings compare
    // equal.
    EXPECT_FALSE(Item(991, c.item).empty()) << c.item;
    EXPECT_EQ(Text(1, c.field), Item(991, c.item)) << c.field << " " << c.value;
  }
  CurrentReportRequest.rowSource = 8;
  EXPECT_EQ(Text(1, 25235), "");
  // The largest 32-bit value: adding an item offset to it would overflow, yet the field must still
  // give empty text.
  CurrentReportRequest.ledgerSide = 0x7FFFFFFF;
  EXPECT_EQ(Text(1, 27048), "");
}

// The second amount is blank whenever it is zero, the first only when both are: 0 and 7 show a
// formatted zero and 7, while 12.5 and 0 leave the second blank.
TEST_F(ReportOptionWordFields, TheReportAmountsAsMoney) {
  struct Case {
    double a, b;
    std::string first, second;
  } cases[] = {
      {0, 0, "", ""},
      {12.5, 0, FormatAmount(12.5, 0).c_str(), ""},
      {0, 7, FormatAmount(0, 0).c_str(), FormatAmount(7, 0).c_str()},  // the first shows 0 beside the second
      {1234.56, 3, FormatAmount(1234.56, 0).c_str(), FormatAmount(3, 0).c_str()},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.amount1 = c.a;
    CurrentReportRequest.amount2 = c.b;
    EXPECT_EQ(Text(1, 26966), c.first) << c.a << " " << c.b;
    EXPECT_EQ(Text(1, 26967), c.second) << c.a << " " << c.b;
  }
}

TEST_F(ReportOptionWordFields, SelectionDescriptionCaptionAndAccountNaming) {
  for (std::int32_t selection : {0, 1, 2}) {
    CurrentReportRequest.reportMode = selection;
    EXPECT_FALSE(Text(1, 26968).empty());
    EXPECT_EQ(Text(1, 26968), Item(9128, selection + 1));
  }
  // One below the first selection would be item 0 of the list; the text expected is empty.
  CurrentReportRequest.reportMode = -1;
  EXPECT_EQ(Text(1, 26968), "");
  EXPECT_EQ(Text(1, 27009), Item(15204, 1));
  EXPECT_FALSE(Item(15204, 1).empty());
  const std::string account = Item(993, 133);
  CurrentReportRequest.yearChoice = 1;
  EXPECT_EQ(Text(1, 27173), account + " [" + Item(9135, 2) + "]");
  CurrentReportRequest.yearChoice = 0;
  EXPECT_EQ(Text(1, 27173), account + " [" + Item(9135, 1) + "]");
  // A choice without a word still keeps the account word and the brackets, with nothing between
  // them.
  CurrentReportRequest.yearChoice = 5;
  EXPECT_EQ(Text(1, 27173), account + " []");
}

// A recurring transaction (record type 8) saved from a window kind, with a
// memo and the id of the record it belongs to.
std::int32_t RecurringTransaction(std::int16_t windowKind, const char* memo, std::int32_t owner = 0) {
  // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(8, 0, 176, [=](std::uint8_t* r) {
    PutField<std::int16_t>(r, 82, windowKind);
    PutField<std::int32_t>(r, 36, owner);
    // The copy checks no length, so the memo and its terminator must fit in the record from offset
    // 88 on.
    std::strcpy(reinterpret_cast<char*>(r + 88), memo);
  });
  EndUpdate();
  return id;
}

// A recurring sale (kind 30) or purchase (kind 31) of a layout.
std::int32_t RecurringDocument(std::int16_t kind, std::int16_t layout, const char* memo) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(21, kind, 176, [=](std::uint8_t* r) {
    // The layout sits at offset 86, whereas type 8 records keep their window kind at 82; the memo
    // is at 88 in both.
    PutField<std::int16_t>(r, 86, layout);
    std::strcpy(reinterpret_cast<char*>(r + 88), memo);
  });
  EndUpdate();
  return id;
}

// Layouts don't simply count up from the kind's first item: for kind 30, layout 0 gives item 6 and
// layout 2 item 8, but layout 3 gives 14, as item 9 belongs to kind 31 with layout 0.
TEST_F(ReportOptionWordFields, RecurringTransactionRowsByTheirWindowAndDocumentsByLayout) {
  struct Case {
    std::int32_t row;
    std::int32_t item;
  } cases[] = {
      {-RecurringTransaction(22, "Rent"), 2},    {-RecurringTransaction(23, "Interest"), 3},
      {-RecurringTransaction(206, "Sweep"), 4},  {-RecurringTransaction(40, "Wages", 7), 5},
      {-RecurringTransaction(19, "Accrual"), 1}, {RecurringDocument(30, 0, "Cleaning"), 6},
      {RecurringDocument(30, 2, "Advice"), 8},   {RecurringDocument(31, 0, "Supplies"), 9},
      {RecurringDocument(31, 4, "Sundry"), 13},  {RecurringDocument(30, 3, "Hours"), 14},
      {RecurringDocument(30, 4, "Other"), 15},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Item(502, c.item).empty()) << c.item;
    EXPECT_EQ(Text(c.row, 27098), Item(502, c.item)) << c.row;
  }
  // Ids that match no record, tried with either sign, give empty text.
  EXPECT_EQ(Text(-99999, 27098), "");
  EXPECT_EQ(Text(99999, 27098), "");
  // Indexes 0 and 5 depend on the table's order: the first type 8 record and the first document.
  EXPECT_EQ(Text(cases[0].row, 27099), "Rent");
  EXPECT_EQ(Text(cases[5].row, 27099), "Cleaning");
  // The lowest 32-bit value has no positive counterpart, so negating it to get a record id would
  // overflow. It is written as a subtraction because 2147483648 doesn't fit an int.
  EXPECT_EQ(Text(-2147483647 - 1, 27099), "");
}

// Either sign of the row leads to the same target. Window kind 40 opens the owner, here 77, as
// type 11; the others open their own negated id as type 8. An absent record keeps its row as the
// id, with source kind 0.
TEST_F(ReportOptionWordFields, ADrillIntoAStandardPayOpensItsCard) {
  const std::int32_t rent = RecurringTransaction(22, "Rent");
  const std::int32_t wages = RecurringTransaction(40, "Wages", 77);
  struct Case {
    std::int32_t row;
    std::int32_t openId;
    std::int16_t openType, sourceKind;
  } cases[] = {
      {-rent, -rent, 8, 22}, {rent, -rent, 8, 22}, {-wages, 77, 11, 40}, {wages, 77, 11, 40}, {-99999, -99999, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Long(c.row, 27100), c.openId) << c.row;
    EXPECT_EQ(Short(c.row, 27101), c.openType) << c.row;
    EXPECT_EQ(Short(c.row, 27102), c.sourceKind) << c.row;
  }
}

TEST_F(ReportOptionWordFields, TheCompanysName) {
  const std::int32_t company = GetCompanyInfoRecord();
  ASSERT_NE(company, 0);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(1, company, kCompanyRecordLength);
  std::strcpy(reinterpret_cast<char*>(r + kCompanyNameOffset), "Harbor Supply Co.");
  // The change is marked while the record is still held, and the pointer isn't used after the
  // release.
  MarkRecordChanged(1 * 525, company);
  ReleaseRecord(1, company);
  EndUpdate();
  EXPECT_EQ(Text(1, 25221), "Harbor Supply Co.");
}

}  // namespace
