// The second standard layouts printed to PDF and read back: for each form
// type that has one, one record printed on each of its two standard
// layouts. A plain-paper form shows its titles and captions in their
// places, its record's data inside its boxes (a tax form's box opens with
// a rule along its top), and draws every box and rule it adds (looked for
// in the page's pixels), which the stationery form leaves blank; a single
// label stands alone at the page's top left where the sheet's first label
// stands lower; the employee form shows the employee and the social
// security number in their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/string_lists.h"
#include "data/record_layout.h"
#include "forms/form_printing.h"
#include "forms/standard_layouts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "payroll/card_id_text.h"
#include "printed_forms_fixture.h"
#include "rendered_page.h"
#include "reports/computed_field_reading.h"
#include "temp_folder.h"

namespace {

using fieldreading::Make;
using formstest::CommandOutput;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr char kCompany[] = "Quillfeather";
constexpr char kCustomer[] = "Brackenridge";
constexpr char kNumber[] = "N70431";
constexpr std::int32_t kStandardTexts = 4012;
constexpr std::int32_t kNumberField = 7904, kNameAndAddressField = 25388, kCompanyField = 25820;
constexpr std::int32_t kPaymentNumberField = 3707;
constexpr int kPixelsPerInch = 100;

enum class Record { kSale, kPurchase, kCustomer, kReceipt };

struct Case {
  std::int32_t formType;
  Record record;
  std::int32_t field;  // the data field that shows `word`
  const char* word;
  bool label;
};

constexpr Case kCases[] = {
    {1, Record::kSale, kNumberField, kNumber, false},
    {2, Record::kSale, kNumberField, kNumber, false},
    {3, Record::kSale, kNumberField, kNumber, false},
    {4, Record::kSale, kNumberField, kNumber, false},
    {5, Record::kSale, kNumberField, kNumber, false},
    {6, Record::kSale, kNumberField, kNumber, false},
    {7, Record::kSale, kNumberField, kNumber, false},
    {8, Record::kSale, kCompanyField, kCompany, true},
    {9, Record::kSale, kCompanyField, kCompany, true},
    {10, Record::kSale, kCompanyField, kCompany, true},
    {11, Record::kSale, kCompanyField, kCompany, true},
    {12, Record::kPurchase, kNumberField, kNumber, false},
    {13, Record::kPurchase, kNumberField, kNumber, false},
    {14, Record::kPurchase, kNumberField, kNumber, false},
    {15, Record::kCustomer, kNameAndAddressField, kCustomer, false},
    {16, Record::kCustomer, kNameAndAddressField, kCustomer, false},
    {17, Record::kCustomer, kNameAndAddressField, kCustomer, true},
    {18, Record::kCustomer, kNameAndAddressField, kCustomer, false},
    {20, Record::kCustomer, kNameAndAddressField, kCustomer, false},
    {33, Record::kCustomer, kNameAndAddressField, kCustomer, false},
    {24, Record::kReceipt, kPaymentNumberField, kNumber, false},
};

// A page rendered in grey, one byte a pixel.
struct GreyPage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // The darkest pixel within two pixels of the point (thousandths of an inch).
  int DarkestNear(std::int32_t x, std::int32_t y) const {
    const int px = x * kPixelsPerInch / 1000, py = y * kPixelsPerInch / 1000;
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int cx = px + dx, cy = py + dy;
        if (cx >= 0 && cy >= 0 && cx < width && cy < height)
          darkest = std::min<int>(darkest, pixels[static_cast<std::size_t>(cy * width + cx)]);
      }
    }
    return darkest;
  }
};

GreyPage ReadGreyPage(const std::string& path) {
  formstest::RenderedPage page = formstest::ReadRenderedPage(path);
  if (page.channels != 1) return {};
  return GreyPage{page.width, page.height, std::move(page.pixels)};
}

bool IsDrawn(const FormElement& e) {
  return FormElementKind(e) == kFormElementRectangle || FormElementKind(e) == kFormElementLine;
}

bool SameDrawing(const FormElement& a, const FormElement& b) {
  return FormElementKind(a) == FormElementKind(b) && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
         a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom;
}

bool Contains(const AppRect& outer, const AppRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// The rectangle holds the other, or the rule runs along its top and over
// its width.
bool Frames(const FormElement& e, const AppRect& inner) {
  if (FormElementKind(e) == kFormElementRectangle) return Contains(e.rect, inner);
  return FormElementKind(e) == kFormElementLine && e.rect.top == e.rect.bottom && e.rect.top <= inner.top &&
         inner.top - e.rect.top <= 250 && e.rect.left <= inner.left && e.rect.right >= inner.right;
}

AppRect OnPage(const AppRect& r, const AppRect& form) {
  return {form.left + r.left, form.top + r.top, form.left + r.right, form.top + r.bottom};
}

// The middle of each side of a box, or the middle of a rule, on the page.
std::vector<std::pair<std::int32_t, std::int32_t>> EdgePoints(const FormElement& e, const AppRect& form) {
  const AppRect r = OnPage(e.rect, form);
  const std::int32_t midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  if (FormElementKind(e) == kFormElementLine) return {{midX, midY}};
  return {{midX, r.top}, {midX, r.bottom}, {r.left, midY}, {r.right, midY}};
}

// The first word of a text as pdftotext -bbox writes it, apostrophes escaped.
std::string FirstWord(const std::string& words) {
  std::string word;
  for (const char c : words.substr(0, words.find(' '))) word += c == '\'' ? std::string("&apos;") : std::string(1, c);
  return word;
}

bool PrintedInside(const std::vector<PdfWord>& words, const std::string& word, const AppRect& rect) {
  for (const PdfWord& w : words) {
    if (w.page == 0 && w.text == word && w.left >= rect.left - 2 && w.right <= rect.right + 2 &&
        w.top >= rect.top - 2 && w.bottom <= rect.bottom + 2)
      return true;
  }
  return false;
}

class PrintedPlainPaper : public formstest::PrintedFormsTest {
 protected:
  void SetUp() override {
    PrintedFormsTest::SetUp();
    if (IsSkipped()) return;
    if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    NameTheCompany(kCompany);
    fieldIds_ = LoadFormFieldIds();
  }
  static std::int32_t Document(std::int16_t sourceKind, std::int32_t card, DayNumber date) {
    return Make(kRecordTypeDocument, 20, sale::kSize, [=](std::uint8_t* r) {
      Put(r, sale::kCard, card);
      Put(r, sale::kBalanceDue, 125.0);
      Put(r, sale::kDate, date);
      Put<std::int16_t>(r, sale::kLayout, kLayoutItem);
      Put<std::int16_t>(r, sale::kSourceKind, sourceKind);
      Put(r, sale::kStatus, kStatusOpen);
      std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), kNumber);
    });
  }
  // The record the case prints; a customer comes with an open sale in the
  // run's period.
  static std::int32_t WriteRecord(Record kind) {
    const DayNumber date = DayNumberOf(2026, 6, 12);
    const std::int32_t card = Make(kRecordTypeCard, card::kCustomer, card::kSize, [](std::uint8_t* r) {
      std::memcpy(r + card::kName, kCustomer, sizeof kCustomer - 1);
    });
    SetFormPrintRange({DayNumberOf(2026, 6, 1), 0, DayNumberOf(2026, 6, 30), 0, 0, 0});
    switch (kind) {
      case Record::kSale: return Document(26, card, date);
      case Record::kPurchase: return Document(27, card, date);
      case Record::kCustomer: Document(26, card, date); return card;
      case Record::kReceipt:
        return Make(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t* r) {
          Put(r, journal::kSetId, 5001);
          Put<std::int16_t>(r, journal::kSourceKind, 30);  // entered in the receive money window
          std::strncpy(reinterpret_cast<char*>(r + journal::kReference), kNumber, journal::kReferenceLength);
        });
    }
    return 0;
  }
  // Prints the record on the layout; its words, and its first page in grey.
  std::vector<PdfWord> PrintPage(const Case& c, std::int32_t record, const FormLayout& layout, GreyPage* page) {
    const std::string base = folder_.Native("type" + std::to_string(c.formType) + "-" + std::to_string(++printed_));
    EXPECT_TRUE(PrintFormsToPdf({c.formType, {record}, &layout, 1, fieldIds_}, base + ".pdf"));
    CommandOutput("pdftoppm -r " + std::to_string(kPixelsPerInch) + " -gray -singlefile '" + base + ".pdf' '" + base +
                  "'");
    *page = ReadGreyPage(base + ".pgm");
    return PdfWords(base + ".pdf");
  }
  const FormElement* FieldElement(const FormLayout& layout, std::int32_t field) const {
    for (const FormElement& e : layout.elements) {
      if (FormElementKind(e) == kFormElementData && e.item >= 1 &&
          static_cast<std::size_t>(e.item) <= fieldIds_.size() && fieldIds_[static_cast<std::size_t>(e.item - 1)] == field)
        return &e;
    }
    return nullptr;
  }

  std::vector<std::int16_t> fieldIds_;

 private:
  TempFolder folder_;
  int printed_ = 0;
};

TEST_F(PrintedPlainPaper, EachSecondLayoutPrintsItsOwnFormOfTheRecord) {
  for (const Case& c : kCases) {
    SCOPED_TRACE("form type " + std::to_string(c.formType));
    const FormLayout stock = LoadStandardLayout(StandardLayoutResourceId(c.formType, 0));
    const FormLayout plain = LoadStandardLayout(StandardLayoutResourceId(c.formType, 1));
    ASSERT_FALSE(stock.elements.empty());
    ASSERT_FALSE(plain.elements.empty());
    const std::int32_t record = WriteRecord(c.record);
    GreyPage stockPage, plainPage;
    const std::vector<PdfWord> stockWords = PrintPage(c, record, stock, &stockPage);
    const std::vector<PdfWord> plainWords = PrintPage(c, record, plain, &plainPage);
    ASSERT_GT(plainPage.width, 0);
    ASSERT_GT(stockPage.width, 0);

    // The record's data in its place on both.
    const FormElement* plainField = FieldElement(plain, c.field);
    const FormElement* stockField = FieldElement(stock, c.field);
    ASSERT_NE(plainField, nullptr);
    ASSERT_NE(stockField, nullptr);
    const AppRect plainRect = OnPage(plainField->rect, plain.form);
    EXPECT_TRUE(PrintedInside(plainWords, c.word, plainRect)) << c.word;
    EXPECT_TRUE(PrintedInside(stockWords, c.word, OnPage(stockField->rect, stock.form))) << c.word;

    if (c.label) {
      // One label to a page at its top left, where the sheet's first label
      // stands lower down.
      EXPECT_EQ(plain.formsAcross * plain.formsDown, 1);
      EXPECT_GT(stock.formsAcross * stock.formsDown, 1);
      EXPECT_EQ(plain.form.right - plain.form.left, stock.form.right - stock.form.left);
      EXPECT_LT(plain.form.top, stock.form.top);
      EXPECT_FALSE(PrintedInside(stockWords, c.word, plainRect));
      continue;
    }

    // Every title and caption of the plain-paper form in its place.
    for (const FormElement& e : plain.elements) {
      if (FormElementKind(e) != kFormElementText || e.variant != 0) continue;
      const std::string words = GetIndString(kStandardTexts, e.item).c_str();
      EXPECT_TRUE(PrintedInside(plainWords, FirstWord(words), OnPage(e.rect, plain.form))) << words;
    }
    // The data sits inside one of the boxes it draws.
    bool boxed = false;
    for (const FormElement& e : plain.elements) boxed = boxed || Frames(e, plainField->rect);
    EXPECT_TRUE(boxed);
    // Each box and rule the stationery lacks is drawn on plain paper only.
    int added = 0;
    for (const FormElement& e : plain.elements) {
      if (!IsDrawn(e)) continue;
      bool inStock = false;
      for (const FormElement& s : stock.elements) inStock = inStock || SameDrawing(e, s);
      if (inStock) continue;
      ++added;
      for (const auto& [x, y] : EdgePoints(e, plain.form)) {
        EXPECT_LT(plainPage.DarkestNear(x, y), 128) << "drawn at " << x << ", " << y;
        EXPECT_GT(stockPage.DarkestNear(x, y), 224) << "blank at " << x << ", " << y;
      }
    }
    EXPECT_GE(added, 4);
  }
}

// The employee form, offered only as a second layout: the employee's name
// in the envelope window and the social security number in its box.
TEST_F(PrintedPlainPaper, TheEmployeeFormShowsTheEmployeeAndTheSocialSecurityNumber) {
  constexpr std::int32_t kEmployeeForm = 32;
  constexpr std::int32_t kSocialSecurityField = 5846;
  constexpr char kEmployee[] = "Oyelaran";
  const std::int32_t employee = Make(kRecordTypeCard, card::kEmployee, card::kSize, [&](std::uint8_t* r) {
    Put<std::int16_t>(r, card::kType, card::kEmployee);
    std::memcpy(r + card::kName, kEmployee, sizeof kEmployee - 1);
  });
  ASSERT_TRUE(Card_StoreIdText(employee, "123-45-6789", kSocialSecurityField));
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(kEmployeeForm, 1));
  ASSERT_FALSE(layout.elements.empty());
  const std::vector<PdfWord> words = PrintToWords(kEmployeeForm, {employee}, layout, fieldIds_);
  const std::pair<std::int32_t, const char*> shownWords[] = {{kNameAndAddressField, kEmployee},
                                                             {kSocialSecurityField, "123-45-6789"}};
  for (const auto& [field, word] : shownWords) {
    const FormElement* shown = FieldElement(layout, field);
    ASSERT_NE(shown, nullptr) << field;
    EXPECT_TRUE(PrintedInside(words, word, OnPage(shown->rect, layout.form))) << word;
  }
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Employee"; }), 1)
      << "the title";
}

}  // namespace
