// Forms printed to PDF from records this test writes, read back with
// pdftotext: an item invoice shows its company, its lines' descriptions and
// amounts and its total; an invoice statement shows its customer's open
// sales of its date range aged on the run's statement date; the unit price and rate columns
// show each line's amount with tax per unit; each form of a run starts its
// working values afresh; a sale's status, freight and total land in their
// boxes; and a taxed item line's unit price counts its tax once. The expected figures are worked out here from the
// records written, not through the forms' fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/standard_layouts.h"
#include "inventory/item_locations.h"
#include "objects/posted_cheques.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_code_records.h"
#include "reports/computed_field_reading.h"
#include "printed_forms_fixture.h"
#include "forms/form_test_sales.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using fieldreading::Make;
using formstest::Figure;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr char kCompany[] = "Quillfeather";
constexpr std::int16_t kRecordTypeLine = 16;
// The one standard layout of a form type the catalogue offers only a
// second for.
constexpr std::int32_t kOnlyLayout = 1;
// The record field of a payment's pay-to name and address.
constexpr std::int32_t kPayToAddressField = 3709;

class PrintedFormValues : public formstest::PrintedFormsTest {
 protected:
  void SetUp() override {
    PrintedFormsTest::SetUp();
    if (!IsSkipped()) NameTheCompany(kCompany);
  }
  static std::int32_t Sale(std::int32_t card, DayNumber date, double total, const char* number,
                           std::int16_t status = kStatusOpen) {
    return Make(kRecordTypeDocument, 20, sale::kSize, [=](std::uint8_t* r) {
      Put(r, sale::kCard, card);
      Put(r, sale::kBalanceDue, total);
      Put(r, sale::kDate, date);
      Put<std::int16_t>(r, sale::kLayout, kLayoutItem);
      Put(r, sale::kStatus, status);
      std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), number);
    });
  }
  static std::int32_t Line(std::int32_t sale, std::int32_t position, double quantity, double amount,
                           std::int32_t item = 0, std::int32_t location = 0) {
    return Make(kRecordTypeLine, 24, sale_line::kSize, [=](std::uint8_t* r) {
      Put(r, sale_line::kQuantity, quantity);
      Put(r, sale_line::kAmount, amount);
      Put(r, sale_line::kDocument, sale);
      Put(r, sale_line::kItem, item);
      Put(r, sale_line::kPosition, position);
      Put(r, sale_line::kLocation, location);
    });
  }
  std::vector<PdfWord> Print(std::int32_t formType, const std::vector<std::int32_t>& records, const FormLayout& layout,
                             const std::vector<std::int16_t>& fieldIds) {
    return PrintToWords(formType, records, layout, fieldIds);
  }
  // The words printed inside the element's rectangle on the page.
  static std::vector<std::string> WordsIn(const std::vector<PdfWord>& words, const AppRect& box, int page = 0) {
    std::vector<std::string> inside;
    for (const PdfWord& w : words) {
      if (w.page == page && w.left >= box.left - 1 && w.right <= box.right + 1 && w.top >= box.top - 1 &&
          w.bottom <= box.bottom + 1)
        inside.push_back(w.text);
    }
    return inside;
  }
  // The element of the standard layout that shows the field.
  static AppRect FieldRect(const FormLayout& layout, std::int32_t field) {
    const std::vector<std::int16_t> ids = LoadFormFieldIds();
    for (const FormElement& e : layout.elements) {
      if (FormElementKind(e) == kFormElementData && e.item >= 1 && static_cast<std::size_t>(e.item) <= ids.size() &&
          ids[static_cast<std::size_t>(e.item - 1)] == field)
        return e.rect;
    }
    ADD_FAILURE() << "no element shows field " << field;
    return {};
  }
  static bool Has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
};

TEST_F(PrintedFormValues, AnItemInvoiceShowsItsCompanyLinesAndTotal) {
  std::mt19937 random(81);
  std::uniform_int_distribution<int> cents(1, 250000);
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(2, 0));
  for (int round = 0; round < 3; ++round) {
    const std::int32_t sale = Sale(0, DayNumberOf(2025, 3, 1), 0, ("INV" + std::to_string(round)).c_str());
    std::vector<double> amounts;
    double total = 0;
    for (int n = 1; n <= 3; ++n) {
      amounts.push_back(cents(random) / 100.0);
      total += amounts.back();
      formstest::DescribeSaleLine(Line(sale, n, n, amounts.back()),
                                  "Widget" + std::to_string(round) + "x" + std::to_string(n));
    }
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
    Put(r, sale::kBalanceDue, std::round(total * 100) / 100);
    MarkRecordChanged(kRecordTypeDocument * 525, sale);
    ReleaseRecord(kRecordTypeDocument, sale);
    EndUpdate();
    const std::vector<PdfWord> words = Print(2, {sale}, layout, LoadFormFieldIds());
    EXPECT_TRUE(Has(WordsIn(words, FieldRect(layout, 25820)), kCompany));
    const std::vector<std::string> descriptions = WordsIn(words, FieldRect(layout, 25760));
    const std::vector<std::string> lineAmounts = WordsIn(words, {6800, 3900, 8000, 8800});
    for (int n = 1; n <= 3; ++n) {
      EXPECT_TRUE(Has(descriptions, "Widget" + std::to_string(round) + "x" + std::to_string(n))) << round << " " << n;
      EXPECT_TRUE(Has(lineAmounts, Figure(amounts[static_cast<std::size_t>(n - 1)]))) << round << " " << n;
    }
    EXPECT_TRUE(Has(WordsIn(words, FieldRect(layout, 25290)), Figure(total))) << round;
  }
}

// The unit price (the time-billing invoice's Rate) of the item and time-billing
// invoices and the item purchase order: the line's amount with its tax per
// unit, taken back to before the discount; the stored price without a
// quantity. A subtotal-kind line's tax is its amount with tax less its amount
// as the loaded document holds them. Purchase lines come out with the same
// sign, since the sign follows the quantity. The layouts show it to the cent.
TEST_F(PrintedFormValues, TheUnitPriceAndRateShowEachLinesAmountWithTaxPerUnit) {
  struct Case {
    std::int32_t formType;
    std::int16_t documentKind, lineKind, layout;
  };
  const Case cases[] = {{2, 20, 24, kLayoutItem}, {4, 20, 24, kLayoutTimeBilling}, {13, 23, 25, kLayoutItem}};
  std::mt19937 random(25402);
  std::uniform_int_distribution<int> cents(100, 900000), hours(1, 40), taxCents(1, 9000);
  const double discounts[] = {5, 10, 25, 40};
  for (const Case& c : cases) {
    const std::int32_t sale = Make(kRecordTypeDocument, c.documentKind, sale::kSize, [&](std::uint8_t* r) {
      Put<std::int16_t>(r, sale::kLayout, c.layout);
      Put(r, sale::kStatus, kStatusOpen);
      Put(r, sale::kDate, DayNumberOf(2025, 3, 1));
    });
    std::vector<double> expected;
    const auto line = [&](std::int32_t position, double quantity, double amount, auto&& fill) {
      Make(kRecordTypeLine, c.lineKind, sale_line::kSize, [&](std::uint8_t* r) {
        Put(r, sale_line::kQuantity, quantity);
        Put(r, sale_line::kAmount, amount);
        Put(r, sale_line::kDocument, sale);
        Put(r, sale_line::kPosition, position);
        fill(r);
      });
    };
    // A plain line, a discounted one, a subtotal-kind line with tax, a line
    // without a quantity.
    const double quantity = hours(random), amount = cents(random) / 100.0;
    line(1, quantity, amount, [](std::uint8_t*) {});
    expected.push_back(amount / quantity);
    const double discount = discounts[random() % 4], discounted = cents(random) / 100.0, units = hours(random);
    line(2, units, discounted, [&](std::uint8_t* r) { Put(r, sale_line::kDiscount, discount); });
    expected.push_back(std::round(discounted * 100 / (100 - discount) * 100) / 100 / units);
    const double taxedUnits = hours(random), taxed = cents(random) / 100.0, tax = taxCents(random) / 100.0;
    line(3, taxedUnits, taxed, [&](std::uint8_t* r) {
      Put<std::int16_t>(r, sale_line::kLineKind, 2);
      Put<std::int32_t>(r, sale_line::kTaxCode, 2);
      Put(r, sale_line::kAmountIncludingTax, taxed + tax);
    });
    expected.push_back((taxed + tax) / taxedUnits);
    const double storedPrice = cents(random) / 100.0;
    line(4, 0, 0, [&](std::uint8_t* r) { Put(r, sale_line::kUnitPrice, storedPrice); });
    expected.push_back(storedPrice);

    const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(c.formType, 0));
    const AppRect column = FieldRect(layout, 25402);
    std::vector<PdfWord> words = PrintToWords(c.formType, {sale}, layout, LoadFormFieldIds());
    std::vector<PdfWord> prices;
    for (const PdfWord& w : words) {
      if (w.page == 0 && w.left >= column.left - 1 && w.right <= column.right + 1 && w.top >= column.top - 1 &&
          w.bottom <= 8800)
        prices.push_back(w);
    }
    std::sort(prices.begin(), prices.end(), [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
    ASSERT_EQ(prices.size(), expected.size()) << "form type " << c.formType;
    for (std::size_t n = 0; n < expected.size(); ++n)
      EXPECT_EQ(prices[n].text, Figure(expected[n])) << "form type " << c.formType << " line " << n + 1;
  }
}

TEST_F(PrintedFormValues, AnInvoiceStatementAgesItsOpenSalesOnTheRunsDate) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyAgingOptionAOffset, 678, 1);  // by days, 30 and 60
  SetCompanyShort(kCompanyAgingPeriodOffset, 675, 30);
  SetCompanyShort(kCompanyAgingPeriodOffset + 2, 676, 60);
  EndUpdate();
  const std::int32_t card = Make(kRecordTypeCard, 1, 600, [](std::uint8_t*) {});
  const DayNumber statement = DayNumberOf(2025, 6, 30);
  std::mt19937 random(1581);
  std::uniform_int_distribution<int> cents(100, 900000), age(0, 120);
  double buckets[4] = {}, due = 0;
  for (int n = 0; n < 6; ++n) {
    const double total = cents(random) / 100.0;
    const int overdue = age(random);  // no terms: due on the sale's date
    Sale(card, statement - overdue, total, ("S" + std::to_string(n)).c_str());
    buckets[overdue <= 0 ? 0 : overdue <= 30 ? 1 : overdue <= 60 ? 2 : 3] += total;
    due += total;
  }
  // An invoice statement's range has no start: it lists every open sale
  // up to its date.
  SetFormPrintRange({0, 0, statement, 0, 0, 0});
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(15, 0));
  const std::vector<PdfWord> words = Print(15, {card}, layout, LoadFormFieldIds());
  EXPECT_TRUE(Has(WordsIn(words, FieldRect(layout, 25820)), kCompany));
  const std::vector<std::string> date = WordsIn(words, FieldRect(layout, 25560));
  ASSERT_EQ(date.size(), 1u);
  EXPECT_EQ(date[0], "6/30/25");
  const std::int32_t bucketFields[] = {25564, 25565, 25566, 25567};
  for (int b = 0; b < 4; ++b) {
    const std::vector<std::string> shown = WordsIn(words, FieldRect(layout, bucketFields[b]));
    if (std::round(buckets[b] * 100) == 0)
      EXPECT_TRUE(shown.empty()) << b;
    else
      EXPECT_TRUE(Has(shown, Figure(buckets[b]))) << "bucket " << b << " " << Figure(buckets[b]);
  }
  EXPECT_TRUE(Has(WordsIn(words, FieldRect(layout, 25568)), Figure(due))) << Figure(due);
}

// An invoice statement lists the customer's open sales and credits of the
// run's statement date range only: none after the statement date, none
// before the range's start when it has one; a run without a statement date
// lists them all. Its total due is theirs alone.
TEST_F(PrintedFormValues, AnInvoiceStatementListsOnlyTheSalesOfItsDateRange) {
  const std::int32_t card = Make(kRecordTypeCard, 1, 600, [](std::uint8_t*) {});
  const struct {
    const char* number;
    DayNumber date;
    double total;
    std::int16_t status;
  } sales[] = {{"EARLY", DayNumberOf(2025, 5, 20), 125.00, kStatusOpen},
               {"INSIDE", DayNumberOf(2025, 6, 10), 300.00, kStatusOpen},
               {"CREDIT", DayNumberOf(2025, 6, 15), -40.00, kStatusCredit},
               {"LASTDAY", DayNumberOf(2025, 6, 30), 75.50, kStatusOpen},
               {"LATE", DayNumberOf(2025, 7, 5), 999.00, kStatusOpen}};
  for (const auto& s : sales) Sale(card, s.date, s.total, s.number, s.status);
  const struct {
    const char* what;
    DayNumber start, end;
    std::vector<std::string> listed;
  } cases[] = {
      {"up to the statement date", 0, DayNumberOf(2025, 6, 30), {"EARLY", "INSIDE", "CREDIT", "LASTDAY"}},
      {"within a range with a start", DayNumberOf(2025, 6, 1), DayNumberOf(2025, 6, 30), {"INSIDE", "CREDIT", "LASTDAY"}},
      {"no statement date", 0, 0, {"EARLY", "INSIDE", "CREDIT", "LASTDAY", "LATE"}},
  };
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(15, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFormPrintRange({c.start, 0, c.end, 0, 0, 0});
    const std::vector<PdfWord> words = Print(15, {card}, layout, LoadFormFieldIds());
    double due = 0;
    for (const auto& s : sales) {
      const bool listed = std::find(c.listed.begin(), c.listed.end(), s.number) != c.listed.end();
      const bool printed = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == s.number; });
      EXPECT_EQ(printed, listed) << s.number;
      if (listed) due += s.total;
    }
    EXPECT_TRUE(Has(WordsIn(words, FieldRect(layout, 25568)), Figure(due))) << Figure(due);
  }
}

// Two packing forms in one run, each line taking its items from the
// quantity on hand: the second form's first line starts again from what is
// on hand, not from what the first form left.
TEST_F(PrintedFormValues, EachFormOfARunStartsItsWorkingValuesAfresh) {
  const std::int32_t item = Make(kRecordTypeItem, 1, 600, [](std::uint8_t* r) {
    Put<std::int16_t>(r, 122, 1);
    Put<std::int16_t>(r, 124, 1);
  });
  constexpr std::int32_t kLocation = 2;
  constexpr double kOnHand = 17;
  Make(kRecordTypeItemLocation, kKindItemLocation, item_location::kSize, [=](std::uint8_t* r) {
    Put(r, item_location::kItem, item);
    Put(r, item_location::kLocation, kLocation);
    Put(r, item_location::kOnHand, kOnHand);
  });
  const double quantities[] = {2, 3};
  std::vector<std::int32_t> sales;
  for (const double quantity : quantities) {
    sales.push_back(Sale(0, DayNumberOf(2025, 3, 1), 0, "P"));
    Line(sales.back(), 1, quantity, 0, item, kLocation);
  }
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  auto field = [](std::int32_t item, AppRect rect) {
    FormElement e;
    SetFormElementKind(&e, kFormElementData);
    SetFormElementBand(&e, kFormBandLines);
    e.flags |= kFormFlagPrintZero;
    e.rect = rect;
    e.item = item;
    e.fontSize = 10;
    return e;
  };
  // On hand looked up, the line's items taken off, what is left shown.
  layout.elements = {field(1, {500, 1000, 1500, 1200}), field(2, {1600, 1000, 2600, 1200}),
                     field(3, {3000, 1000, 5000, 1200})};
  const std::vector<PdfWord> words = Print(6, sales, layout, {25456, 25455, 25352});
  for (int form = 0; form < 2; ++form) {
    char left[32];
    std::snprintf(left, sizeof left, "%g", kOnHand - quantities[form]);
    const std::vector<std::string> shown = WordsIn(words, {3000, 1000, 5000, 1200}, form);
    ASSERT_EQ(shown.size(), 1u) << form;
    EXPECT_EQ(shown[0], left) << "form " << form;
  }
}

// The paycheque date a run hands to the computed fields, shown through a
// field of this test: a paycheque's cheque and pay stub take the
// paycheque's date, any other cheque none.
void RunPaychequeDate(std::int32_t, char* out) {
  std::snprintf(out, 256, "paid%d", static_cast<int>(CurrentFormRun().paychequeDate));
}

TEST_F(PrintedFormValues, APaychequesFormsTakeThePaychequesDate) {
  constexpr std::int32_t kShownField = 26251;
  RegisterComputedField(kShownField, RunPaychequeDate, 0, 17, 40, 0);
  const DayNumber paid = DayNumberOf(2025, 3, 10);
  auto payment = [&](std::int16_t source) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kDate, paid);
      Put(r, 106, source);
    });
  };
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  FormElement shown;
  SetFormElementKind(&shown, kFormElementData);
  shown.rect = {1000, 1000, 5000, 1300};
  shown.item = 1;
  shown.fontSize = 10;
  layout.elements = {shown};
  const struct {
    std::int32_t formType;
    std::int16_t source;
    DayNumber date;
  } cases[] = {{0, 113, paid}, {28, 113, paid}, {0, 31, 0}, {28, 30, 0}};
  for (const auto& c : cases) {
    const std::vector<PdfWord> words = Print(c.formType, {payment(c.source)}, layout, {kShownField});
    ASSERT_EQ(words.size(), 1u) << c.formType << " " << c.source;
    EXPECT_EQ(words[0].text, "paid" + std::to_string(c.date)) << c.formType << " " << c.source;
  }
}

// A flag of the computed form fields prints its mark when set and
// nothing when clear: a payment line linked to a paycheck's line, one
// linked to another line, each with the flag that is always set, the
// flag of a paycheck link and its inverse.
TEST_F(PrintedFormValues, AFlagPrintsItsMarkOnlyWhenSet) {
  auto line = [](std::int16_t source, std::int32_t linked) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kSourceKind, source);
      Put(r, journal::kLinkedLine, linked);
    });
  };
  const std::int32_t paycheck = line(113, 0);
  const std::int32_t spent = line(22, 0);
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  const AppRect boxes[] = {{1000, 1000, 1400, 1300}, {2000, 1000, 2400, 1300}, {3000, 1000, 3400, 1300}};
  for (std::int32_t item = 1; item <= 3; ++item) {
    FormElement flag;
    SetFormElementKind(&flag, kFormElementData);
    flag.rect = boxes[item - 1];
    flag.item = item;
    flag.fontSize = 10;
    layout.elements.push_back(flag);
  }
  const struct {
    std::int32_t linked;
    const char* marks[3];
  } cases[] = {{line(30, paycheck), {"X", "X", nullptr}}, {line(30, spent), {"X", nullptr, "X"}}};
  std::vector<std::int32_t> records;
  for (const auto& c : cases) records.push_back(c.linked);
  const std::vector<PdfWord> words = Print(24, records, layout, {27024, 27074, 27077});
  for (std::size_t form = 0; form < std::size(cases); ++form) {
    for (std::size_t n = 0; n < 3; ++n) {
      const std::vector<std::string> shown = WordsIn(words, boxes[n], static_cast<int>(form));
      const char* mark = cases[form].marks[n];
      EXPECT_EQ(shown, mark ? std::vector<std::string>{mark} : std::vector<std::string>{})
          << "form " << form << ", flag " << n + 1;
    }
  }
}

// A sale's own figures in words and amounts land in their boxes of a
// layout of this test: its status by name, its freight (no tax code) and
// its total, which a sale shows whatever the discount.
TEST_F(PrintedFormValues, ASalesStatusFreightAndTotalLandInTheirBoxes) {
  const std::int32_t sale = Sale(0, DayNumberOf(2025, 3, 1), 1234.5, "S-1");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
  Put(r, sale::kFreight, 20.0);
  MarkRecordChanged(kRecordTypeDocument * 525, sale);
  ReleaseRecord(kRecordTypeDocument, sale);
  EndUpdate();
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  const AppRect boxes[] = {{1000, 1000, 3000, 1300}, {1000, 2000, 3000, 2300}, {1000, 3000, 3000, 3300}};
  for (std::int32_t item = 1; item <= 3; ++item) {
    FormElement e;
    SetFormElementKind(&e, kFormElementData);
    e.rect = boxes[item - 1];
    e.item = item;
    e.fontSize = 10;
    layout.elements.push_back(e);
  }
  const std::vector<PdfWord> words = Print(2, {sale}, layout, {25376, 25403, 25562});
  EXPECT_EQ(WordsIn(words, boxes[0]), std::vector<std::string>{"Open"});
  EXPECT_EQ(WordsIn(words, boxes[1]), std::vector<std::string>{Figure(20)});
  EXPECT_EQ(WordsIn(words, boxes[2]), std::vector<std::string>{Figure(1234.5)});
  EXPECT_EQ(words.size(), 3u);
}

// An item line taxed at 10% by a code of its own: the invoice's unit price
// column shows its amount with the tax the document stored for the code,
// counted once, per unit: (100 + 10) / 4.
TEST_F(PrintedFormValues, AnItemLinesUnitPriceCountsItsStoredTaxOnce) {
  ASSERT_TRUE(BeginUpdate());
  ASSERT_EQ(objectstest::MakeTaxCode("N-T", 0), kTaxCodeNotTaxable);
  const std::int32_t code = objectstest::MakeTaxCode("S", 2, 10);
  EndUpdate();
  const std::int32_t sale = Sale(0, DayNumberOf(2025, 3, 1), 110, "T-1");
  Make(kRecordTypeTaxSummary, kRecordTypeDocument, 72, [&](std::uint8_t* r) {
    Put(r, 16, 100.0);
    Put(r, 24, 100.0);
    Put(r, 32, 10.0);
    Put(r, 40, 10.0);
    Put(r, 56, sale);
    Put(r, 60, code);
  });
  Make(kRecordTypeLine, 24, sale_line::kSize, [&](std::uint8_t* r) {
    Put(r, sale_line::kQuantity, 4.0);
    Put(r, sale_line::kAmount, 100.0);
    Put(r, sale_line::kDocument, sale);
    Put(r, sale_line::kPosition, 1);
    Put(r, sale_line::kTaxCode, code);
  });
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(2, 0));
  const std::vector<PdfWord> words = Print(2, {sale}, layout, LoadFormFieldIds());
  const AppRect column = FieldRect(layout, 25402);
  EXPECT_TRUE(Has(WordsIn(words, {column.left, column.top, column.right, 8800}), Figure(27.5)));
  EXPECT_FALSE(Has(WordsIn(words, {column.left, column.top, column.right, 8800}), Figure(30)));
}

// A bill payment's check writes its amount out in words on its face and
// lists on both vouchers the bills it pays, each by its number, the
// vendor's reference for it and the amount paid on it, and not the
// payment's own line; so does its remittance advice, under the total paid.
TEST_F(PrintedFormValues, ABillPaymentsCheckWordsItsAmountAndListsTheBillsItPays) {
  constexpr std::int16_t kPayBills = 31;
  constexpr std::int32_t kSet = 4100;
  auto bill = [](const char* number, const char* reference) {
    return Make(kRecordTypeDocument, 20, sale::kSize, [=](std::uint8_t* r) {
      Put<std::int16_t>(r, 12, 23);  // a purchase
      std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), number);
      std::strcpy(reinterpret_cast<char*>(r + 150), reference);
    });
  };
  auto line = [](std::int32_t number, double amount, std::uint16_t flags, std::int32_t paid) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kAmount, amount);
      Put(r, journal::kSetId, kSet);
      Put(r, journal::kLineNumber, number);
      Put(r, journal::kFlags, flags);
      Put(r, journal::kDocument, paid);
      Put(r, journal::kSourceKind, kPayBills);
      Put(r, journal::kDate, DayNumberOf(2026, 12, 20));
    });
  };
  const std::int32_t cheque = line(0, 732.34, static_cast<std::uint16_t>(journal::kCredit), 0);
  line(1, 420, 0, bill("00000001", "INV-77"));
  line(2, 312.34, 0, bill("00000002", ""));
  std::vector<std::string> words;
  for (const PdfWord& w : PrintStandard(0, {cheque})) words.push_back(w.text);
  const auto count = [&](const std::string& word) { return std::count(words.begin(), words.end(), word); };
  EXPECT_EQ(count("Thirty-Two"), 1) << "the amount in words";
  EXPECT_EQ(count("34/100"), 1);
  EXPECT_EQ(count("00000001"), 2) << "each bill on both vouchers";
  EXPECT_EQ(count("00000002"), 2);
  EXPECT_EQ(count("INV-77"), 2);
  EXPECT_EQ(count(Figure(420)), 2);
  EXPECT_EQ(count(Figure(312.34)), 2);
  EXPECT_FALSE(std::any_of(words.begin(), words.end(),
                           [](const std::string& w) { return w.find("732.34") != std::string::npos; }))
      << "the payment's own line is no voucher line";

  // Its remittance advice lists the same bills and totals the money paid.
  words.clear();
  for (const PdfWord& w : PrintStandard(29, {cheque}, kOnlyLayout)) words.push_back(w.text);
  for (const char* shown : {"00000001", "00000002", "INV-77"}) EXPECT_EQ(count(shown), 1) << shown;
  EXPECT_EQ(count(Figure(420)), 1);
  EXPECT_EQ(count(Figure(312.34)), 1);
  EXPECT_EQ(count(Figure(732.34)), 1) << "the total, paid out";
  EXPECT_EQ(std::count_if(words.begin(), words.end(),
                          [](const std::string& w) { return w.find("732.34") != std::string::npos; }),
            1);
}

// A check prints the name and address it is made out to, as posted with
// the payment, line under line in the block inside the envelope window's
// width below the amount in words; a check without one leaves it empty.
TEST_F(PrintedFormValues, ACheckPrintsItsPayToAddressInItsBlock) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t bank = objectstest::NewTestAccount(1, 11100, true);
  const std::int32_t expense = objectstest::NewTestAccount(6, 61100, false);
  const std::int32_t addressed = objectstest::PostTestCheque(bank, expense, DayNumberOf(2026, 12, 20), "1201",
                                                             "Harbor Supply Co.\r\n1200 Market Street\r\nSpringfield, IL 62701");
  const std::int32_t bare = objectstest::PostTestCheque(bank, expense, DayNumberOf(2026, 12, 21), "1202");
  EndUpdate();
  ASSERT_NE(addressed, 0);
  ASSERT_NE(bare, 0);
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(0, 0));
  const AppRect block = FieldRect(layout, kPayToAddressField);
  const std::vector<PdfWord> words = PrintStandard(0, {addressed, bare});
  const std::vector<std::string> lines[] = {{"Harbor", "Supply", "Co."}, {"1200", "Market", "Street"},
                                            {"Springfield,", "IL", "62701"}};
  double lastTop = block.top - 1;
  for (const std::vector<std::string>& line : lines) {
    const auto first = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
      return w.page == 0 && w.text == line[0] && w.top >= block.top - 1 && w.bottom <= block.bottom + 1;
    });
    ASSERT_NE(first, words.end()) << line[0] << " in the block";
    EXPECT_GT(first->top, lastTop) << line[0] << " under the line before";
    lastTop = first->top;
    for (const std::string& word : line) EXPECT_TRUE(Has(WordsIn(words, block), word)) << word;
  }
  EXPECT_TRUE(WordsIn(words, block, 1).empty()) << "the second check has no address";
}

}  // namespace
