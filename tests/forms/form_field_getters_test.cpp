// The computed form fields of sales and purchases, of payment journal lines
// and of the company and print run, on records this test writes: a purchase
// stored with its figures turned prints what the sale prints, the working
// values the fields keep, and the short texts the split fields meet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "core/intl_settings.h"
#include "forms/company_form_fields.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "data/preferences.h"
#include "objects/currency_records.h"
#include "test_currencies.h"
#include "reports/fields/field_registration.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;
using fieldreading::Value;

// Builds the records the fields are read from. Value and Text take a field number and a record id,
// so each test makes its records first and then compares what single fields give for them.
class FormFieldGetters : public formstest::FormFieldsTest {
 protected:
  // A sale, or a purchase with every figure turned.
  static std::int32_t Document(bool purchase) {
    const double sign = purchase ? -1 : 1;
    return Make(kRecordTypeDocument, purchase ? 23 : 20, 400, [=](std::uint8_t* r) {
      // The values are chosen so that sums and differences can be told apart in the results: 115 -
      // 5 = 110, 115 - 100 = 15 and 115 - 90 = 25 each turn up as the value of a field.
      const struct {
        int offset;
        double value;
      } figures[] = {{16, 10}, {24, 1}, {32, 2}, {40, 5}, {48, 3}, {56, 100}, {64, 4}, {72, 115}, {180, 90}};
      for (const auto& f : figures) Put(r, f.offset, sign * f.value);
    });
  }
  static std::int32_t Line(double amount, bool credit, std::int32_t category = 0, std::int16_t source = 0,
                           std::int32_t document = 0, std::int32_t linked = 0) {
    // The amount is stored as given and the direction lives in the credit flag alone: Line(20,
    // true) holds 20 with the flag set, not -20. Source, document and linked line stay 0 unless a
    // test names them.
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kAmount, amount);
      Put(r, journal::kDocument, document);
      Put(r, journal::kPayrollCategory, category);
      Put<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
      Put(r, 106, source);
      Put(r, 140, linked);
    });
  }
  static std::int32_t Category(std::int16_t type) {
    // The category's type is the record's own kind, passed to Make, so the body needs no bytes
    // written.
    return Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [](std::uint8_t*) {});
  }
};

TEST_F(FormFieldGetters, APurchaseOfTurnedFiguresPrintsWhatTheSalePrints) {
  const std::int32_t sale = Document(false), purchase = Document(true);
  // One expected value serves both documents. The purchase stores -10 where the sale stores 10, so
  // a field that forgot to turn the sign would pass for the sale and fail for the purchase.
  const struct {
    std::int32_t field;
    double value;
  } cases[] = {
      {25384, 10}, {25940, 10}, {25385, 5}, {25941, 5}, {25386, 115}, {26477, 115}, {26629, 115}, {25389, 115},
      {25664, 110}, {25591, -10}, {25665, 90}, {25666, 15}, {25404, 25}, {25290, 115}, {26026, 115}, {26476, 115},
      {25757, 100}, {25553, 100}, {26713, 5},
      // The discount and paid fields turn the sale's sign instead.
      {26778, -4}, {26779, -4}, {25387, -10}, {26027, -10}, {25390, -10}, {26010, -10},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Value<double>(c.field, sale), c.value) << c.field << " of the sale";
    EXPECT_DOUBLE_EQ(Value<double>(c.field, purchase), c.value) << c.field << " of the purchase";
    EXPECT_DOUBLE_EQ(Value<double>(c.field, 0), 0) << c.field << " without a document";
    // Turning the sign of 0 gives -0, which compares equal to 0 in the check above; only the sign
    // bit tells them apart.
    EXPECT_FALSE(std::signbit(Value<double>(c.field, 0))) << c.field << " writes 0, not -0";
  }
}

TEST_F(FormFieldGetters, TheTotalSetsAndTheFreightAddsToTheWorkingValueOfAmountsTaken) {
  const std::int32_t sale = Document(false);
  // The 7 is there to be overwritten: a field that added instead of setting would leave 122.
  ReportWorkingValues[8] = 7;
  Value<double>(25389, sale);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[8], 115);
  // Reading the freight field has a side effect, so two reads add 5 twice: 115 + 5 + 5 = 125. The
  // order matters, since a later read of the total would set the value back to 115.
  Value<double>(26713, sale);
  Value<double>(26713, sale);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[8], 125);
}

TEST_F(FormFieldGetters, PaymentLinesPrintTheirAmountsSignedAsTheFormShowsThem) {
  const std::int32_t wage = Category(payroll_category::kWages);
  const std::int32_t deduction = Category(payroll_category::kDeductions);
  const std::int32_t expense = Category(payroll_category::kExpenses);
  const std::int32_t wageDebit = Line(50, false, wage);
  const std::int32_t deductionCredit = Line(20, true, deduction);
  const std::int32_t expenseCredit = Line(30, true, expense);
  const std::int32_t expenseDebit = Line(30, false, expense);
  const std::int32_t sale = Document(false), purchase = Document(true);
  // Both receipts are debits of 50 with source 30 and differ only in the document they name. The
  // deposit names the sale as well but has source 23, and that alone makes field 26881 give 0 for
  // it.
  const std::int32_t receiptOfSale = Line(50, false, 0, 30, sale);
  const std::int32_t receiptOfPurchase = Line(50, false, 0, 30, purchase);
  const std::int32_t deposit = Line(50, false, 0, 23, sale);
  const std::int32_t paycheck = Line(900, true, 0, 113);
  // This line's own source is 22; what ties it to a paycheck is the id at offset 140 of a line
  // whose source is 113.
  const std::int32_t linkedToPaycheck = Line(900, true, 0, 22, 0, paycheck);
  // Field 25218 gives a debit as positive and a credit as negative, and 26887 the reverse. 25406
  // shows debits only and 25407 credits only, with 0 for the other side. 25561 follows 25218
  // except for expense lines, where a credit of 30 prints 30 and a debit -30. In 27415 the two
  // receipts come out as 50 - 3 = 47 and -50 - 3 = -53.
  const struct {
    std::int32_t field;
    std::int32_t line;
    double value;
  } cases[] = {
      {25218, wageDebit, 50}, {25218, deductionCredit, -20}, {27019, deductionCredit, -20},
      {27020, deductionCredit, -20}, {27021, deductionCredit, -20},
      {26887, wageDebit, -50}, {26887, deductionCredit, 20},
      {25406, wageDebit, 50}, {25406, deductionCredit, 0},
      {25407, wageDebit, 0}, {25407, deductionCredit, 20},
      {25561, wageDebit, 50}, {25561, deductionCredit, -20}, {25561, expenseCredit, 30}, {25561, expenseDebit, -30},
      {26881, receiptOfSale, 115}, {26881, receiptOfPurchase, 115}, {26881, deposit, 0},
      {27415, receiptOfSale, 47}, {27415, receiptOfPurchase, -53}, {27415, wageDebit, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Value<double>(c.field, c.line), c.value) << c.field << " of " << c.line;
  const struct {
    std::int32_t field;
    std::int32_t line;
    std::uint8_t flag;
  } flags[] = {
      {27074, linkedToPaycheck, 1}, {27076, linkedToPaycheck, 1}, {27078, linkedToPaycheck, 1},
      {27077, linkedToPaycheck, 0}, {27079, linkedToPaycheck, 0},
      {27074, wageDebit, 0}, {27077, wageDebit, 1},
      {27024, 0, 1}, {27025, wageDebit, 1},
  };
  for (const auto& c : flags) EXPECT_EQ(Value<std::uint8_t>(c.field, c.line), c.flag) << c.field << " of " << c.line;
}

TEST_F(FormFieldGetters, ACardsAccountNumberShowsByWhatItsEndHolds) {
  const std::int32_t card = Make(kRecordTypeCard, 15, card::kSize, [](std::uint8_t*) {});
  // The last four characters are shown: "123456789" gives "6789". A number of four or fewer is
  // shown whole, so "12" must not be read from before its start.
  const struct {
    const char* account;
    const char* shown;
  } cases[] = {{"123456789", "6789"}, {"1234", "1234"}, {"12", "12"}, {"", ""}};
  for (const auto& c : cases) {
    // One card serves all the cases, each text replacing the one before; the last case therefore
    // also shows that an emptied text prints as empty.
    SetText(kRecordTypeCard, card, 160, 7, c.account);
    EXPECT_EQ(Text(27403, card), c.shown) << c.account;
  }
  EXPECT_EQ(Text(27403, 0), "");
}

TEST_F(FormFieldGetters, ACustomersOrSuppliersAddressTextShowsAndAnEmployeesDoesNot) {
  for (const std::int16_t kind : {15, 16, 17}) {
    const std::int32_t card = Make(kRecordTypeCard, kind, card::kSize, [](std::uint8_t*) {});
    // The text is a record of its own, and the card shows it through the id stored at offset 140.
    // All three kinds get the same text, so the blank for kind 17 comes from the kind of card and
    // not from a missing text.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    const std::int32_t address = SetType18Text(11, kRecordTypeCard, card, 0, "Attn: Accounts");
    std::memcpy(r + 140, &address, 4);
    // The card is marked as changed while it is still held, then released, and only then does the
    // update end.
    MarkRecordChanged(kRecordTypeCard * 525, card);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    EXPECT_EQ(Text(25730, card), kind <= 16 ? "Attn: Accounts" : "") << kind;
  }
}

TEST_F(FormFieldGetters, CompanyTextFiveSplitsIntoItsBoxesByWhatItHolds) {
  // The first box takes up to nine characters. The second starts at the first digit after them and
  // takes at most four: in "123456789ABC1234X" it skips ABC, takes 1234 and leaves the X. Without
  // such a digit it starts right at the tenth character, which gives "ABCD", or "AB" where no more
  // is left.
  const struct {
    const char* text;
    const char* first;
    const char* digits;
  } cases[] = {
      {"123456789ABC1234X", "123456789", "1234"},
      {"123456789ABCDEFG", "123456789", "ABCD"},  // no digit after the ninth character
      {"1234567890", "123456789", "0"},
      {"123456789AB", "123456789", "AB"},
      {"12345678", "12345678", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompanyTextFirstPart(c.text), c.first) << c.text;
    EXPECT_EQ(CompanyTextDigitsPart(c.text), c.digits) << c.text;
  }
  // The cases above call the splitting functions directly; from here the same text goes through
  // the company record. The fields read that record themselves, so they are given 0 as the record
  // id.
  SetText(kRecordTypeSystem, GetCompanyInfoRecord(), 60, 5, "123456789ABC1234X");
  SetText(kRecordTypeSystem, GetCompanyInfoRecord(), 60, 1, "1 Main Street");
  SetText(kRecordTypeSystem, GetCompanyInfoRecord(), 60, 19, "Text nineteen");
  EXPECT_EQ(Text(26421, 0), "123456789");
  EXPECT_EQ(Text(26422, 0), "1234");
  EXPECT_EQ(Text(25972, 0), "123456789ABC1234X");
  EXPECT_EQ(Text(25375, 0), "1 Main Street");
  EXPECT_EQ(Text(25677, 0), "Text nineteen");
  // The name and the first text are joined by a line break only when there is a name; an empty
  // name must not leave a blank first line.
  const std::string name = GetCompanyName().c_str();
  EXPECT_EQ(Text(25820, 0), name.empty() ? "1 Main Street" : name + "\r\n1 Main Street");
}

TEST_F(FormFieldGetters, PrintRunValuesComeFromTheRunsRangeAndWorkingValues) {
  // This check has to come before the range is set, as it relies on the run still having none.
  EXPECT_EQ(Text(25399, 0), "") << "no range";
  CurrentFormRun().rangeStart = DayNumberOf(2025, 1, 1);
  CurrentFormRun().rangeEnd = DayNumberOf(2025, 3, 31);
  EXPECT_EQ(Text(25399, 0), std::string(FormatDate(DayNumberOf(2025, 1, 1), 0).c_str()));
  EXPECT_EQ(Text(25560, 0), std::string(FormatDate(DayNumberOf(2025, 3, 31), 0).c_str()));
  // The two dates must differ as printed, or the checks above would also pass with start and end
  // mixed up.
  EXPECT_NE(Text(25399, 0), Text(25560, 0));
  // The values are rounded to whole numbers, 12.6 to 13 and -2.4 to -2. The parentheses are not a
  // minus sign: the positive value gets them too, and the negative one keeps its own minus inside
  // them.
  ReportWorkingValues[0] = 12.6;
  ReportWorkingValues[1] = -2.4;
  EXPECT_EQ(Text(26963, 0), "(13)");
  EXPECT_EQ(Text(26964, 0), "(-2)");
}

TEST_F(FormFieldGetters, LinesShowTheirItemsTextsUnitsAndLocation) {
  const std::int32_t supplier = Make(kRecordTypeCard, 16, card::kSize, [](std::uint8_t*) {});
  const std::int32_t item = Make(5, 1, 600, [&](std::uint8_t* r) {
    // The selling and the buying unit differ, so that field 25383 shows which one it picked:
    // "Each" on a sale line and "Box" on a purchase line.
    std::strcpy(reinterpret_cast<char*>(r + item::kNumber), "WID-1");
    std::strcpy(reinterpret_cast<char*>(r + item::kSellingUnit), "Each");
    std::strcpy(reinterpret_cast<char*>(r + item::kBuyingUnit), "Box");
    Put(r, item::kPrimarySupplier, supplier);
  });
  SetText(5, item, item::kTextRecord, 1, "SUP-77");
  // The number starts with a single backslash. Field 25382 prints such a number as it stands,
  // while 25741 leaves it blank.
  const std::int32_t hidden = Make(5, 1, 600, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + item::kNumber), "\\HID");
  });
  const std::int32_t location = Make(kRecordTypeLocation, 1, 200, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + location::kCode), "WH1");
    std::strcpy(reinterpret_cast<char*>(r + location::kName), "Warehouse");
  });
  auto document = [&](std::int16_t kind, std::int32_t card) {
    return Make(kRecordTypeDocument, kind, 400, [=](std::uint8_t* r) { Put(r, 88, card); });
  };
  // A line points to its document at offset 56, its item at 60 and its location at 136. The
  // supplier is not on the line; it is reached through the card at offset 88 of the document.
  auto line = [&](bool purchase, std::int32_t doc, std::int32_t lineItem, std::int32_t at) {
    return Make(16, purchase ? 25 : 24, 200, [=](std::uint8_t* r) {
      Put(r, 40, 12.5);
      Put(r, 56, doc);
      Put(r, 60, lineItem);
      Put(r, 136, at);
    });
  };
  const std::int32_t saleLine = line(false, document(20, 0), item, location);
  const std::int32_t fromSupplier = line(true, document(23, supplier), item, 0);
  // The card id only has to differ from the item's primary supplier; no card is made for it.
  const std::int32_t fromOther = line(true, document(23, supplier + 1000), item, 0);
  const std::int32_t hiddenLine = line(false, document(20, 0), hidden, 0);
  // The supplier's own item number shows only when the line is a purchase and the document's card
  // is the item's primary supplier. Negated line ids give the same texts as plain ones, and a line
  // without a location, or no line at all, gives a blank.
  const struct {
    std::int32_t field;
    std::int32_t line;
    std::string text;
  } cases[] = {
      {25382, saleLine, "WID-1"}, {25382, -saleLine, "WID-1"}, {25741, saleLine, "WID-1"},
      {25382, hiddenLine, "\\HID"}, {25741, hiddenLine, ""},
      {25383, saleLine, "Each"}, {25383, fromSupplier, "Box"},
      {25740, fromSupplier, "SUP-77"}, {25742, fromSupplier, "SUP-77"}, {25740, fromOther, ""}, {25740, saleLine, ""},
      {27248, saleLine, "WH1"}, {27249, -saleLine, "Warehouse"}, {27248, fromSupplier, ""}, {27248, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.field, c.line), c.text) << c.field << " of " << c.line;
  EXPECT_DOUBLE_EQ(Value<double>(25381, saleLine), 12.5);
  EXPECT_DOUBLE_EQ(Value<double>(25381, fromSupplier), -12.5) << "a purchase line is sign-turned";
}

TEST_F(FormFieldGetters, StatementRowsReadASaleByItsIdAndAPaymentByItsNegatedId) {
  const std::int32_t sale = Make(kRecordTypeDocument, 20, 400, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 140), "00000042");
    std::strcpy(reinterpret_cast<char*>(r + 150), "PO 7");
    const DayNumber date = DayNumberOf(2025, 3, 4);
    std::memcpy(r + 120, &date, 4);
  });
  // The memo is a separate text record, held by its id at offset 96 of the sale. The payment's
  // note further down is attached the same way, at offset 64 of its line.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, 400);
  const std::int32_t memo = SetType27Text(2, kRecordTypeDocument, sale, 0, "Thank you");
  std::memcpy(r + 96, &memo, 4);
  MarkRecordChanged(kRecordTypeDocument * 525, sale);
  ReleaseRecord(kRecordTypeDocument, sale);
  EndUpdate();
  const std::int32_t payment = Make(kRecordTypeJournal, 10, journal::kSize, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + journal::kReference), "CHK 9");
    const DayNumber date = DayNumberOf(2025, 3, 9);
    std::memcpy(r + journal::kDate, &date, 4);
  });
  ASSERT_TRUE(BeginUpdate());
  r = UseRecordAtLeast(kRecordTypeJournal, payment, journal::kSize);
  const std::int32_t note = SetType3Text(1, kRecordTypeJournal, payment, 0, "Paid in part");
  std::memcpy(r + 64, &note, 4);
  MarkRecordChanged(kRecordTypeJournal * 525, payment);
  ReleaseRecord(kRecordTypeJournal, payment);
  EndUpdate();
  // The sign of the row picks the record type, so a field reads either a document or a journal
  // line. 27369 gives the number of a sale or the reference of a payment, 27374 and 27375 stay
  // blank for payments, and 27376 sets a payment's note in by two spaces but not a sale's memo.
  const struct {
    std::int32_t field;
    std::int32_t row;
    std::string text;
  } cases[] = {
      {27369, sale, "00000042"}, {27369, -payment, "CHK 9"},
      {27374, sale, "00000042"}, {27374, -payment, ""},
      {27375, sale, "PO 7"}, {27375, -payment, ""},
      {27376, sale, "Thank you"}, {27376, -payment, "  Paid in part"}, {27376, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.field, c.row), c.text) << c.field << " of " << c.row;
  // The date field gives the plain day number, from offset 120 of the sale or from the date of the
  // payment's line.
  EXPECT_EQ(Value<std::int32_t>(27373, sale), static_cast<std::int32_t>(DayNumberOf(2025, 3, 4)));
  EXPECT_EQ(Value<std::int32_t>(27373, -payment), static_cast<std::int32_t>(DayNumberOf(2025, 3, 9)));
}

TEST_F(FormFieldGetters, TaxCodeMarksShowForEveryCodeAboveOne) {
  const struct {
    std::int32_t taxCode;
    std::string mark;
  } cases[] = {{0, ""}, {1, ""}, {2, "T"}, {40, "T"}, {-3, ""}};
  for (const auto& c : cases) {
    // These four fields take the tax code itself in place of a record id, so no tax code record is
    // needed, and a negative code counts as none.
    for (const std::int32_t field : {25542, 25752, 26085, 26712}) {
      EXPECT_EQ(Text(field, c.taxCode), c.mark) << field << " of " << c.taxCode;
    }
    // This field takes a document instead and finds the freight's code at offset 112.
    const std::int32_t document = Make(kRecordTypeDocument, 20, 400, [&](std::uint8_t* r) { Put(r, 112, c.taxCode); });
    EXPECT_EQ(Text(25813, document), c.mark) << "the freight's code " << c.taxCode;
  }
  ReportPageNumber = 3;
  EXPECT_EQ(Text(25380, 0), "3");
}

TEST_F(FormFieldGetters, APaymentLineShowsWhatItsDocumentStillOwes) {
  // The sale is paid by a credit line and the purchase by a debit line, each of 50.
  const std::int32_t sale = Document(false), purchase = Document(true);
  const std::int32_t onSale = Line(50, true, 0, 30, sale), onPurchase = Line(50, false, 0, 31, purchase);
  // paid and credits (-10) less the discount (-4) less the line's amount
  EXPECT_DOUBLE_EQ(Value<double>(27368, onSale), 44);
  // The credit counts as -50 and the debit as 50: -10 + 4 + 50 = 44 for the sale, -10 + 4 - 50 =
  // -56 for the purchase. The purchase's own figures are turned back first, so -10 and -4 hold for
  // both.
  EXPECT_DOUBLE_EQ(Value<double>(27368, onPurchase), -56);
  EXPECT_DOUBLE_EQ(Value<double>(27368, Line(50, false)), 0) << "no document";
}

TEST_F(FormFieldGetters, APaymentLineNamesTheDocumentItPaysOrTheAccountOfADeposit) {
  auto document = [&](std::int16_t kind, const char* number, const char* reference) {
    return Make(kRecordTypeDocument, kind, 400, [=](std::uint8_t* r) {
      std::strcpy(reinterpret_cast<char*>(r + 140), number);
      std::strcpy(reinterpret_cast<char*>(r + 150), reference);
      const DayNumber date = DayNumberOf(2025, 4, 2);
      std::memcpy(r + 120, &date, 4);
    });
  };
  const std::int32_t bill = document(23, "00000077", "INV-9");
  const std::int32_t sale = document(20, "00000042", "");
  const std::int32_t account = Make(kRecordTypeAccount, 7, account::kSize, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 510), "Cash Drawer");
  });
  const std::int32_t billPayment = Line(10, true, 0, 31, bill);
  const std::int32_t receipt = Line(10, false, 0, 30, sale);
  // The deposit names an account instead of a document. Line has no parameter for that, so the
  // record is written here.
  const std::int32_t deposit = Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
    Put<std::int16_t>(r, 106, 23);
    Put(r, journal::kAccount, account);
  });
  const std::int32_t nothingPaid = Line(10, false, 0, 22);
  const std::string saleDate = FormatDate(DayNumberOf(2025, 4, 2), 0).c_str();
  // The bill's payment shows the supplier's reference with "Ref. " before it in 25373 and bare in
  // 27405. The sale's reference is empty, and both fields give its number without a prefix. 26885
  // and 26886 give number and date for a receipt, account number and name for a deposit, and
  // nothing for the payment of a bill.
  const struct {
    std::int32_t field;
    std::int32_t line;
    std::string text;
  } cases[] = {
      {25373, billPayment, "Ref. INV-9"}, {27405, billPayment, "INV-9"},
      {25374, billPayment, "No. 00000077"}, {27406, billPayment, "00000077"},
      {25373, receipt, "00000042"}, {27405, receipt, "00000042"}, {25374, receipt, "No. 00000042"},
      {26885, receipt, "00000042"}, {26886, receipt, saleDate},
      {26886, deposit, "Cash Drawer"}, {26886, billPayment, ""}, {26885, billPayment, ""},
      {25373, nothingPaid, ""}, {25374, nothingPaid, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.field, c.line), c.text) << c.field << " of " << c.line;
  // The test writes only the account's name, so it can ask no more than that some number is
  // printed.
  EXPECT_FALSE(Text(26885, deposit).empty()) << "the deposit's account number";
}

TEST_F(FormFieldGetters, ADocumentsLinesSumTheirQuantitiesAndTaxes) {
  const std::int32_t flagged = Make(5, 1, 600, [](std::uint8_t* r) { r[120] = 1; });
  auto withLines = [&](bool purchase) {
    const std::int32_t doc = Make(kRecordTypeDocument, purchase ? 23 : 20, 400, [](std::uint8_t*) {});
    // The third line has type 1 and so is no item line, and only the first names the flagged item.
    // Each sum below therefore takes in a different set of lines.
    const struct {
      double quantity, amount, taxed;
      std::int16_t type;
      std::int32_t item;
    } lines[] = {{1.5, 10, 11, 0, flagged}, {2.25, 20, 22, 0, 0}, {3, 30, 40, 1, 0}};
    std::int32_t number = 0;
    for (const auto& l : lines) {
      Make(16, purchase ? 25 : 24, 200, [&](std::uint8_t* r) {
        // Only the quantity is turned for a purchase; the amounts stay positive. The quantity sum
        // turns it back to 6.75, while the tax sum comes out turned, as -3.
        Put(r, 16, purchase ? -l.quantity : l.quantity);
        Put(r, 40, l.amount);
        Put(r, 56, doc);
        Put(r, 60, l.item);
        Put(r, 80, ++number);
        Put(r, 94, l.type);
        Put(r, 104, l.taxed);
      });
    }
    return doc;
  };
  const std::int32_t sale = withLines(false), purchase = withLines(true);
  // All three quantities count: 1.5 + 2.25 + 3 = 6.75.
  EXPECT_DOUBLE_EQ(Value<double>(25761, sale), 6.75);
  EXPECT_DOUBLE_EQ(Value<double>(25761, purchase), 6.75);
  EXPECT_DOUBLE_EQ(Value<double>(26234, sale), 1.5) << "only the flagged item's line";
  // The tax of a line is its taxed amount less its amount: (11 - 10) + (22 - 20) = 3. The third
  // line would add another 10 if its type were ignored.
  EXPECT_DOUBLE_EQ(Value<double>(26711, sale), 3) << "item lines only";
  EXPECT_DOUBLE_EQ(Value<double>(26711, purchase), -3);
  EXPECT_DOUBLE_EQ(Value<double>(25761, 0), 0);
}

TEST_F(FormFieldGetters, LinkedRecordsGiveTheTaxCodeTheJobAndTheAllocation) {
  const std::int32_t code = Make(kRecordTypeTaxCode, 55, tax_code::kSize, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + tax_code::kCode), "GST");
    std::strcpy(reinterpret_cast<char*>(r + tax_code::kDescription), "Goods and services");
  });
  for (const std::int32_t field : {25657, 25779, 25780, 27391, 27395}) {
    EXPECT_EQ(Text(field, code), "GST") << field;
    EXPECT_EQ(Text(field, 0), "") << field;
  }
  EXPECT_EQ(Text(25809, code), "Goods and services");
  const std::int32_t job = Make(13, 20, 900, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 788), "J-100"); });
  // The document names its job at offset 188, and the fields print the text at offset 788 of the
  // job record.
  const std::int32_t document = Make(kRecordTypeDocument, 20, 400, [&](std::uint8_t* r) { Put(r, 188, job); });
  EXPECT_EQ(Text(26728, document), "J-100");
  EXPECT_EQ(Text(26735, document), "J-100");
  EXPECT_EQ(Text(26728, Document(false)), "") << "no job";
  // Only the lowest flag bit turns the amount; the value 2 leaves it positive.
  const struct {
    std::uint32_t flags;
    double value;
  } allocations[] = {{0, 40}, {1, -40}, {2, 40}};
  for (const auto& c : allocations) {
    const std::int32_t allocation = Make(9, 12, allocation::kSize, [&](std::uint8_t* r) {
      Put(r, allocation::kAmount, 40.0);
      Put(r, allocation::kFlags, c.flags);
    });
    EXPECT_DOUBLE_EQ(Value<double>(25748, allocation), c.value) << c.flags;
  }
}

TEST_F(FormFieldGetters, TheAppliedAmountIsTheTotalLessTheFreightAndAddsUp) {
  const std::int32_t sale = Document(false), purchase = Document(true);
  // Starting from 1 shows that the field adds to this value: 1 + 110 + 110 = 221. The other value,
  // at 8, is set to the total of 115 before the freight of 5 is taken off.
  ReportWorkingValues[9] = 1;
  EXPECT_DOUBLE_EQ(Value<double>(26714, sale), 110);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[8], 115) << "set as the total sets it";
  EXPECT_DOUBLE_EQ(Value<double>(26714, purchase), 110);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[9], 221);
}

TEST_F(FormFieldGetters, APaymentsCardIsItsLinesOrTheFirstOneItsTransactionNames) {
  auto card = [&](std::int16_t kind, const char* address, const char* text) {
    const std::int32_t id = Make(kRecordTypeCard, kind, card::kSize, [](std::uint8_t*) {});
    // EXPECT_TRUE is used because ASSERT_TRUE returns without a value on failure, which does not
    // compile in a lambda that returns an id.
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    const std::int32_t addressText = SetType18Text(11, kRecordTypeCard, id, 0, address);
    const std::int32_t generalText = SetType2Text(1, kRecordTypeCard, id, 0, text);
    std::memcpy(r + 140, &addressText, 4);
    std::memcpy(r + 160, &generalText, 4);
    MarkRecordChanged(kRecordTypeCard * 525, id);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  };
  const std::int32_t customer = card(15, "Attn: Payables", "Acme Stores");
  const std::int32_t employee = card(17, "Home", "Ann");
  auto line = [&](std::int32_t set, std::int32_t lineCard) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kSetId, set);
      Put(r, journal::kCard, lineCard);
    });
  };
  // Lines with the same set id form one transaction. This one has no card, so the field has to
  // find the customer on the other line of set 801, whose own id is not needed.
  const std::int32_t bankSide = line(801, 0);
  line(801, customer);
  const std::int32_t paycheck = line(802, employee);
  EXPECT_EQ(Text(25812, bankSide), "Attn: Payables") << "the card another line of the transaction names";
  EXPECT_EQ(Text(25811, -bankSide), "Acme Stores");
  // The employee's card does hold an address text, "Home", so the blank comes from the kind of
  // card.
  EXPECT_EQ(Text(25812, paycheck), "") << "an employee's card";
  // No other line has set 803, so the search finds no card and the text stays empty.
  EXPECT_EQ(Text(25811, line(803, 0)), "") << "no card at all";
}

TEST_F(FormFieldGetters, AnItemIsNamedOnceForARunOfItsLinesAndAJobByItsAllocation) {
  const std::int32_t bolt = Make(5, 1, 600, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + item::kNumber), "B-1");
    std::strcpy(reinterpret_cast<char*>(r + item::kName), "Bolt");
  });
  const std::int32_t nut = Make(5, 1, 600, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + item::kNumber), "N-1"); });
  const std::int32_t doc = Make(kRecordTypeDocument, 20, 400, [](std::uint8_t*) {});
  auto line = [&](std::int32_t number, std::int32_t lineItem, std::int16_t type) {
    return Make(16, 24, 200, [=](std::uint8_t* r) {
      Put(r, 56, doc);
      Put(r, 60, lineItem);
      Put(r, 80, number);
      Put(r, 94, type);
    });
  };
  const std::int32_t first = line(1, bolt, 0), again = line(2, bolt, 0), other = line(3, nut, 0);
  const std::int32_t note = line(4, 0, 1), afterNote = line(5, nut, 0), back = line(6, bolt, 0);
  const struct {
    std::int32_t line;
    const char* number;
  } cases[] = {{first, "B-1"}, {again, ""}, {other, "N-1"}, {note, ""}, {afterNote, ""}, {back, "B-1"}};
  for (const auto& c : cases) EXPECT_EQ(Text(26232, c.line), c.number) << "line " << c.line;
  EXPECT_EQ(Text(26233, first), "Bolt");
  EXPECT_EQ(Text(26233, again), "");

  const std::int32_t job = Make(13, 20, 900, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 788), "J-7"); });
  // No journal line with this id is made; the allocation that names it is enough to lead to the
  // job, and the next id, which has none, gives a blank.
  constexpr std::int32_t kRecord = 4242;
  Make(9, 130, allocation::kSize, [&](std::uint8_t* r) {
    Put(r, allocation::kJournalLine, kRecord);
    Put(r, allocation::kTarget, job);
  });
  EXPECT_EQ(Text(26726, kRecord), "J-7");
  EXPECT_EQ(Text(26726, kRecord + 1), "");
}

TEST_F(FormFieldGetters, ADocumentInAnotherCurrencyShowsItsSymbolAndRate) {
  MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 0.8);
  ASSERT_TRUE(CurrencyRecordObject(euro).SetSymbol("EUR "));
  const std::int32_t document = Make(kRecordTypeDocument, 20, 400, [](std::uint8_t*) {});
  SetMultipleCurrencies(true);  // a transaction currency is stored only with them on
  TransactionCurrency currency;
  TransactionCurrency_SetCurrency(&currency, euro, true);
  ASSERT_TRUE(BeginUpdate());
  // The saved currency is a record of its own, and the document holds its id at offset 172.
  const std::int32_t held = TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, document);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, 400);
  std::memcpy(r + 172, &held, 4);
  MarkRecordChanged(kRecordTypeDocument * 525, document);
  ReleaseRecord(kRecordTypeDocument, document);
  EndUpdate();
  ASSERT_NE(held, 0);
  // With multiple currencies off the document still holds its euro record, but the fields must
  // pass over it and give the local symbol and a rate of 1.
  SetMultipleCurrencies(false);
  const std::string local = LocalNumberFormat.currencyText.c_str();
  EXPECT_EQ(Text(25563, document), local) << "multiple currencies off";
  EXPECT_DOUBLE_EQ(Value<double>(26080, document), 1);
  EXPECT_DOUBLE_EQ(Value<double>(26081, document), 1);
  SetMultipleCurrencies(true);
  EXPECT_EQ(Text(25563, document), "EUR ");
  EXPECT_DOUBLE_EQ(Value<double>(26080, document), 0.8);
  // This field gives the inverse of the rate: 1 / 0.8 = 1.25.
  EXPECT_DOUBLE_EQ(Value<double>(26081, document), 1.25);
  // A document that holds no currency stays local even with multiple currencies on.
  EXPECT_EQ(Text(25563, Document(false)), local) << "a local sale";
  EXPECT_DOUBLE_EQ(Value<double>(26080, Document(false)), 1);
}

}  // namespace
