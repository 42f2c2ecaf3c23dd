// Computed form fields read through the form engine as a printed form asks
// for them (the field's link followed, its value formatted), on records this
// test writes: a sale's and a purchase's shared tax, freight with tax and
// total after the early-payment discount, and their lines' tax; their status, credits, discount
// and terms marks in words; a statement row's framed number; a
// transaction's stored tax amounts; a payment line's amount as a report
// turns it and its deposit record's text; the card a form's layout finds;
// and the company's, employer's and run's texts. Expected values are worked
// out by hand from the figures written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_field_text.h"
#include "forms/form_run_state.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_code_records.h"
#include "objects/transaction_currency.h"
#include "payroll/w2_setup.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_request.h"
#include "form_fields_fixture.h"
#include "test_currencies.h"

namespace {

using fieldreading::Make;

constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kSaleFormType = 2;
constexpr std::int16_t kPurchaseFormType = 12;

class FormRecordFields : public formstest::FormFieldsTest {
 protected:
  void SetUp() override {
    FormFieldsTest::SetUp();
    ASSERT_EQ(TaxCode("N-T", 0, 0), kTaxCodeNotTaxable);
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FormFieldsTest::TearDown();
  }
  // What the form prints for the field of the record, zeros left out.
  static std::string Shown(std::int32_t field, std::int32_t record, std::int32_t formType = kSaleFormType) {
    return FormFieldText(record, field, formType, 0, false);
  }
  // An amount as the form prints it in the local currency: nothing for 0.
  static std::string Money(double amount) {
    return amount == 0 ? std::string() : std::string(FormatValueByFormat(amount, 0, 0).c_str());
  }
  static std::int32_t TaxCode(const char* code, std::int16_t type, double rate) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = objectstest::MakeTaxCode(code, type, rate);
    EndUpdate();
    return id;
  }
  static std::int32_t JournalLine(const std::function<void(std::uint8_t*)>& fill) {
    return Make(kRecordTypeJournal, 10, journal::kSize, fill);
  }
};

// A sale and a purchase of the same figures (the purchase stored turned)
// print the same numbers. Lines: 100 at a 10% code of type 2, 40 at a 5%
// code of type 3 and 50 at an 8% code of type 1; freight 20 at the 10% code.
TEST_F(FormRecordFields, ADocumentsSharedTaxFreightAndTotalAfterDiscountPrintAlikeForSaleAndPurchase) {
  const std::int32_t sales = TaxCode("S", 2, 10), duty = TaxCode("D", 3, 5), kept = TaxCode("K", 1, 8);
  const DayNumber date = DayNumberOf(2025, 4, 1);
  const std::int32_t terms = Make(terms::kRecordType, terms::kKind, terms::kSize, [](std::uint8_t* r) {
    Put(r, terms::kDiscount, 2.0);
    Put<std::int16_t>(r, terms::kDays1, 10);
  });
  std::vector<std::int32_t> lineIds;
  auto document = [&](bool purchase) {
    const double sign = purchase ? -1 : 1;
    const std::int32_t id = Make(kRecordTypeDocument, purchase ? 23 : 22, sale::kSize, [&](std::uint8_t* r) {
      Put<std::int16_t>(r, sale::kLayout, kLayoutItem);
      Put<std::int16_t>(r, sale::kStatus, kStatusOpen);
      Put(r, sale::kDate, date);
      Put(r, sale::kTerms, terms);
      Put(r, sale::kFreight, sign * 20);
      Put(r, sale::kFreightTaxCode, sales);
      Put(r, sale::kSubtotal, sign * 190);
      Put(r, sale::kTaxTotal, sign * 16);
      Put(r, sale::kBalanceDue, sign * 226);
    });
    const struct {
      std::int32_t code;
      double amount;
    } lines[] = {{sales, 100}, {duty, 40}, {kept, 50}};
    // The tax the document stored for each code, which its lines share.
    const struct {
      std::int32_t code;
      double taxable, tax, rate;
    } stored[] = {{sales, 120, 12, 10}, {duty, 40, 2, 5}, {kept, 50, 4, 8}};
    for (const auto& t : stored) {
      Make(kRecordTypeTaxSummary, kRecordTypeDocument, 72, [&](std::uint8_t* r) {
        Put(r, 16, sign * t.taxable);
        Put(r, 24, sign * t.taxable);
        Put(r, 32, sign * t.tax);
        Put(r, 40, t.rate);
        Put(r, 56, id);
        Put(r, 60, t.code);
      });
    }
    std::int32_t position = 0;
    for (const auto& l : lines) {
      const std::int16_t kind = purchase ? kKindPurchaseLine : kKindSaleLine;
      lineIds.push_back(Make(kRecordTypeLine, kind, sale_line::kSize, [&](std::uint8_t* r) {
        Put(r, sale_line::kDocument, id);
        Put(r, sale_line::kPosition, position++);
        Put(r, sale_line::kTaxCode, l.code);
        Put(r, sale_line::kQuantity, sign);
        Put(r, sale_line::kAmount, sign * l.amount);
      }));
    }
    return id;
  };
  const std::int32_t sale = document(false), purchase = document(true);
  CurrentReportRequest.fromDate = date + 5;
  const struct {
    std::int32_t field;
    double sale;
    double purchase;
  } cases[] = {
      // Shared tax of slots 0 and 3: 10 + 2 + 2 on the lines (the type-3 tax
      // is in slot 0 and in slot 3) and 2 on the freight.
      {25465, 16, 16},
      // Slot 1 alone: the type-1 tax of the 50 line.
      {25466, 4, 4},
      // The freight with its 10% tax.
      {25403, 22, 22},
      // The purchase is paid within its discount days: 2% of 226 taken.
      {25562, 226, 221.48},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.field, sale), Money(c.sale)) << c.field << " of the sale";
    EXPECT_EQ(Shown(c.field, purchase, kPurchaseFormType), Money(c.purchase)) << c.field << " of the purchase";
    EXPECT_EQ(Shown(c.field, 0), "") << c.field << " without a document";
  }
  // Each line's own share and its amount with it; the type-1 line's tax is
  // kept apart from the document's tax.
  const struct {
    double tax, withTax;
  } shares[] = {{10, 110}, {2, 42}, {0, 50}};
  for (std::size_t i = 0; i < lineIds.size(); ++i) {
    const bool purchaseLine = i >= 3;
    const std::int32_t formType = purchaseLine ? kPurchaseFormType : kSaleFormType;
    EXPECT_EQ(Shown(25541, lineIds[i], formType), Money(shares[i % 3].tax)) << "line " << i;
    EXPECT_EQ(Shown(25401, lineIds[i], formType), Money(shares[i % 3].withTax)) << "line " << i;
  }
  CurrentReportRequest.fromDate = date + 11;
  EXPECT_EQ(Shown(25562, purchase, kPurchaseFormType), Money(226)) << "past the discount days";
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
  Put(r, sale::kFreightTaxCode, kept);
  MarkRecordChanged(kRecordTypeDocument * 525, sale);
  ReleaseRecord(kRecordTypeDocument, sale);
  EndUpdate();
  EXPECT_EQ(Shown(25403, sale), Money(20)) << "freight whose code is of type 1";
}

TEST_F(FormRecordFields, ADocumentsStatusCreditsDiscountAndTermsPrintInWords) {
  auto terms = [&](std::int16_t rule) {
    return Make(terms::kRecordType, terms::kKind, terms::kSize, [=](std::uint8_t* r) { Put(r, terms::kRule, rule); });
  };
  auto document = [&](std::int16_t kind, std::int16_t status, double credits, double discount, std::int32_t t) {
    return Make(kRecordTypeDocument, kind, sale::kSize, [=](std::uint8_t* r) {
      Put(r, sale::kStatus, status);
      Put(r, 48, credits);
      Put(r, 64, discount);
      Put(r, sale::kTerms, t);
    });
  };
  const std::int32_t openSale = document(22, kStatusOpen, 12.5, 3, terms(0));
  const std::int32_t creditPurchase = document(23, kStatusCredit, 0, 0, terms(1));
  const std::int32_t closedSale = document(22, kStatusClosed, 1234.5, 0, terms(2));
  auto payment = [&](std::int32_t document) {
    return JournalLine([=](std::uint8_t* r) { Put(r, journal::kDocument, document); });
  };
  const struct {
    std::int32_t field;
    std::int32_t record;
    std::string shown;
  } cases[] = {
      {25376, openSale, "Open"}, {25376, creditPurchase, "Debit"}, {25376, closedSale, "Closed"}, {25376, 0, ""},
      // The captions take the payment line's document through the link.
      {25423, payment(openSale), "Credit " + Money(12.5)}, {25424, payment(openSale), "Discount " + Money(3)},
      {25423, payment(closedSale), "Credit " + Money(1234.5)}, {25424, payment(closedSale), ""},
      {25423, payment(0), ""},
      // The marks take the document's terms through the link.
      {25758, openSale, "T"}, {25759, openSale, ""},
      {25758, creditPurchase, ""}, {25759, creditPurchase, "X"},
      {25758, closedSale, ""}, {25759, closedSale, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.field, c.record), c.shown) << c.field << " of " << c.record;
}

TEST_F(FormRecordFields, AStatementRowsNumberPrintsFramedAndARowWithoutOneNothing) {
  const std::int32_t sale = Make(kRecordTypeDocument, 22, sale::kSize, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), "00000042");
  });
  const std::int32_t payment = JournalLine([](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + journal::kReference), "CHK 9");
  });
  const std::int32_t unnumbered = JournalLine([](std::uint8_t*) {});
  const struct {
    std::int32_t row;
    const char* shown;
  } cases[] = {{sale, "(00000042)"}, {-payment, "(CHK 9)"}, {-unnumbered, ""}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(Shown(25426, c.row, 15), c.shown) << c.row;
}

// Stored tax amounts of 40 taxable and 4 tax: a purchase's print turned, a
// sale's as stored; in a currency at 0.8 the converted fields apply its rate.
TEST_F(FormRecordFields, ATransactionsStoredTaxPrintsOnItsSideAndAtItsCurrencysRate) {
  MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 0.8);
  const std::int32_t taxed = TaxCode("S", 2, 10), kept = TaxCode("K", 1, 10);
  SetMultipleCurrencies(true);
  auto document = [&](std::int16_t kind, bool foreign) {
    const std::int32_t id = Make(kRecordTypeDocument, kind, sale::kSize, [](std::uint8_t*) {});
    if (!foreign) return id;
    TransactionCurrency currency;
    TransactionCurrency_SetCurrency(&currency, euro, true);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t held = TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    Put(r, sale::kCurrencyRecord, held);
    MarkRecordChanged(kRecordTypeDocument * 525, id);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    return id;
  };
  auto taxRecord = [&](std::int32_t owner, std::int32_t code) {
    return Make(kRecordTypeTaxSummary, kRecordTypeDocument, 64, [=](std::uint8_t* r) {
      Put(r, 16, 40.0);
      Put(r, 32, 4.0);
      Put(r, 56, owner);
      Put(r, 60, code);
    });
  };
  const std::int32_t onSale = taxRecord(document(22, false), taxed);
  const std::int32_t onPurchase = taxRecord(document(23, false), taxed);
  const std::int32_t onForeignSale = taxRecord(document(22, true), taxed);
  const std::int32_t ofKeptType = taxRecord(document(22, false), kept);
  const struct {
    std::int32_t record;
    double tax, amount, taxAtRate, amountAtRate;
  } cases[] = {
      {onSale, 4, 40, 4, 40},
      {onPurchase, -4, -40, -4, -40},
      {onForeignSale, 4, 40, 3.2, 32},
      {ofKeptType, 4, 0, 4, 40},
      {0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(25750, c.record), Money(c.tax)) << c.record;
    EXPECT_EQ(Shown(25749, c.record), Money(c.amount)) << c.record;
    EXPECT_EQ(Shown(26474, c.record), Money(c.taxAtRate)) << c.record;
    EXPECT_EQ(Shown(26473, c.record), Money(c.amountAtRate)) << c.record;
  }
  SetMultipleCurrencies(false);
}

TEST_F(FormRecordFields, APaymentLinesAmountTurnsForOneReportAndItsDepositRecordGivesItsText) {
  const std::int32_t debit = JournalLine([](std::uint8_t* r) { Put(r, journal::kAmount, 75.0); });
  const std::int32_t credit = JournalLine([](std::uint8_t* r) {
    Put(r, journal::kAmount, 75.0);
    Put<std::uint32_t>(r, journal::kFlags, journal::kCredit);
  });
  const struct {
    std::int32_t report;
    std::int32_t choice;
    double debit;
    double credit;
  } requests[] = {{0, 0, 75, -75}, {182, 1, -75, 75}, {182, 0, 75, -75}, {181, 1, 75, -75}};
  for (const auto& q : requests) {
    CurrentReportRequest.reportNumber = q.report;
    CurrentReportRequest.reportMode = q.choice;
    EXPECT_EQ(Shown(26903, debit, 0), Money(q.debit)) << q.report << " " << q.choice;
    EXPECT_EQ(Shown(26903, credit, 0), Money(q.credit)) << q.report << " " << q.choice;
  }
  auto deposit = [&](const char* fifth, const char* sixth) {
    const std::int32_t id = Make(37, 1, 128, [](std::uint8_t*) {});
    if (*fifth != 0) SetText(37, id, 60, 5, fifth);
    if (*sixth != 0) SetText(37, id, 60, 6, sixth);
    return JournalLine([=](std::uint8_t* r) { Put(r, 176, id); });
  };
  const struct {
    std::int32_t line;
    const char* shown;
  } texts[] = {{deposit("021000021", "ACCT"), "021000021"}, {deposit("", "ACCT"), "ACCT"}, {deposit("", ""), ""},
               {debit, ""}};
  for (const auto& t : texts) EXPECT_EQ(Shown(27329, t.line, 0), t.shown) << t.line;
}

// Each form type finds the card its own way: a check through its line, a
// sale or purchase through the document, a statement or label is the card.
TEST_F(FormRecordFields, TheCardOfTheFormsLayoutShowsItsAccountTextForCustomersAndSuppliers) {
  auto card = [&](std::int16_t kind) {
    const std::int32_t id = Make(kRecordTypeCard, kind, card::kSize, [](std::uint8_t*) {});
    SetText(kRecordTypeCard, id, 160, 7, ("ACCT-" + std::to_string(kind)).c_str());
    return id;
  };
  const std::int32_t customer = card(15), supplier = card(16), employee = card(17);
  auto line = [&](std::int32_t c) { return JournalLine([=](std::uint8_t* r) { Put(r, journal::kCard, c); }); };
  auto document = [&](std::int32_t c) {
    return Make(kRecordTypeDocument, 22, sale::kSize, [=](std::uint8_t* r) { Put(r, sale::kCard, c); });
  };
  const struct {
    std::int32_t formType;
    std::uint32_t options;
    std::int32_t record;
    const char* shown;
  } cases[] = {
      {0, 0, line(customer), "ACCT-15"},          {0, 0, line(employee), ""},
      {2, 3, document(supplier), "ACCT-16"},      {12, 0x10, document(customer), "ACCT-15"},
      {15, 0, customer, "ACCT-15"},               {16, 0x40, supplier, "ACCT-16"},
      {17, 0, customer, "ACCT-15"},               {20, 0, supplier, "ACCT-16"},
      {15, 0, employee, ""},                      {18, 0, customer, ""},
      {24, 0, customer, ""},                      {2, 0, document(0), ""},
  };
  for (const auto& c : cases) {
    CurrentFormRun().formType = c.formType;
    CurrentFormRun().options = c.options;
    EXPECT_EQ(Shown(25746, c.record, c.formType), c.shown) << "form type " << c.formType;
  }
}

TEST_F(FormRecordFields, TheLayoutsFormTypeFollowsTheGroupAndTheRunsOptions) {
  const struct {
    std::int32_t formType;
    std::uint32_t options;
    std::int32_t layout;
  } cases[] = {
      {0, 0xFFFF, 0},  {2, 0, 1},      {9, 0xA, 11},  {13, 0x20, 14}, {12, 0x30, 15}, {15, 0x40, 16},
      {16, 0, 15},     {17, 0xFF, 17}, {18, 0x80, 19}, {19, 0, 18},   {21, 0x8000, 21}, {24, 0, 24},
      {28, 0, 0},      {32, 1, 32},
  };
  for (const auto& c : cases) {
    CurrentFormRun().formType = c.formType;
    CurrentFormRun().options = c.options;
    EXPECT_EQ(CurrentLayoutFormType(), c.layout) << c.formType << " with " << c.options;
  }
}

TEST_F(FormRecordFields, TheCompanysEmployerAndRunsTextsPrintWhateverTheRecord) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* company =
      UseRecordAtLeast(kRecordTypeSystem, GetCompanyInfoRecord(), kCompanyNameOffset + kCompanyNameSize);
  std::strcpy(reinterpret_cast<char*>(company + kCompanyNameOffset), "Quillfeather");
  MarkRecordChanged(kRecordTypeSystem * 525, GetCompanyInfoRecord());
  ReleaseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
  EndUpdate();
  ASSERT_TRUE(W2Setup_StoreEmployerText("EST-0042"));
  const char* w3Texts[] = {"12-3456789", "Pat Lee", "Payroll", "555", "0100", "pat@example.com", "Ext", "Agent"};
  for (std::int32_t n = 1; n <= 8; ++n) ASSERT_TRUE(W3_StoreText(n, w3Texts[n - 1]));
  const DayNumber saved = TodayDayNumber;
  TodayDayNumber = DayNumberOf(2025, 6, 30);
  const struct {
    std::int32_t field;
    std::string shown;
  } cases[] = {
      {25819, "EST-0042"}, {26792, "12-3456789"}, {26793, "Pat Lee"}, {26814, "Payroll"}, {26815, "555"},
      {26816, "0100"},     {26817, "Agent"},      {26818, "pat@example.com"},           {26819, "Ext"},
      {25396, "Page"},     {25204, FormatDate(DayNumberOf(2025, 6, 30), 0).c_str()},
      {27161, "Quillfeather"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.field, 7, 19), c.shown) << c.field;
    EXPECT_EQ(Shown(c.field, 0, 19), c.shown) << c.field << " without a record";
  }
  TodayDayNumber = saved;
}

}  // namespace
