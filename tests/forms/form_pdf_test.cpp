// Forms printed to PDF and read back with pdftotext: every field's words
// inside their element's rectangle, the sheets a label layout fills, and a
// layout whose paper the table does not hold refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/failure.h"
#include "core/font_names.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/settings_list.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/standard_layouts.h"
#include "objects/field_dictionary.h"
#include "services/printing_manager.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using formstest::CommandOutput;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr std::int32_t kTextField = 26251;
constexpr std::int32_t kMoneyField = 26252;

void CustomerName(std::int32_t record, char* out) {
  std::snprintf(out, 256, "Customer %d", record);
}

void BalanceDue(std::int32_t, char* out) {
  const double amount = 1234.5;
  std::memcpy(out, &amount, sizeof amount);
}

FormElement Element(std::uint32_t kind, AppRect rect, std::int32_t item) {
  FormElement e;
  SetFormElementKind(&e, kind);
  e.rect = rect;
  e.item = item;
  e.fontSize = 10;
  return e;
}

class FormPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v pdftotext pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
    savedFormat_ = LocalNumberFormat;
    SettingsListSource = [](std::int16_t item) { return sys::CString(item == 9 ? "-" : item == 10 ? "(-)" : ""); };
    LoadNumberTexts();
    LocalNumberFormat = NumberFormat{2, 3, 1, ".", ",", "$", 0, 0, 0};
    ASSERT_TRUE(AllocFieldTable(kTextField / 525, 60));
    RegisterComputedField(kTextField, CustomerName, 0, 17, 40, 0);
    RegisterComputedField(kMoneyField, BalanceDue, 0, 14, 14, 2);
  }
  void TearDown() override {
    FreeFieldTables();
    LocalNumberFormat = savedFormat_;
    SettingsListSource = nullptr;
    LoadNumberTexts();
    ProgramFailureFlag = 0;
    CloseResourceFiles();
    win::headless::Reset();
  }

  TempFolder folder_;
  NumberFormat savedFormat_;
};

TEST_F(FormPdfTest, FieldsPrintInsideTheirRectangles) {
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  FormElement heading = Element(kFormElementText, {500, 500, 4000, 800}, 0);
  heading.flags |= kFormFlagOwnText;
  heading.text = "Remit payment to";
  FormElement name = Element(kFormElementData, {1000, 1500, 5000, 1800}, 1);
  FormElement due = Element(kFormElementData, {5000, 9000, 8000, 9300}, 2);
  due.flags |= kFormJustifyRight << 4 | kFormFlagBorderTop | kFormFlagBorderBottom;
  FormElement outside = Element(kFormElementData, {1000, 2000, 5000, 2300}, 3);  // past the field list
  FormElement box = Element(kFormElementRectangle, {400, 400, 8100, 10600}, 0);
  layout.elements = {heading, name, due, outside, box};
  const std::string path = folder_.Native("invoice.pdf");
  ASSERT_TRUE(PrintFormsToPdf({17, {42}, &layout, 1, {kTextField, kMoneyField}}, path));
  const std::vector<PdfWord> words = PdfWords(path);
  struct Expected {
    const char* text;
    const FormElement* element;
  };
  const Expected expected[] = {{"Remit", &heading}, {"payment", &heading}, {"to", &heading},
                               {"Customer", &name}, {"42", &name},         {"$1,234.50", &due}};
  ASSERT_EQ(words.size(), std::size(expected));
  for (std::size_t i = 0; i < words.size(); ++i) {
    const AppRect& r = expected[i].element->rect;
    EXPECT_EQ(words[i].text, expected[i].text);
    EXPECT_GE(words[i].left, r.left - 1) << words[i].text;
    EXPECT_LE(words[i].right, r.right + 1) << words[i].text;
    EXPECT_GE(words[i].top, r.top - 1) << words[i].text;
    EXPECT_LE(words[i].bottom, r.bottom + 1) << words[i].text;
  }
  EXPECT_GT(words[5].left, 6500) << "right-justified";
}

// Copies go cell after cell: 3 copies on a 2 x 1 label sheet fill it and
// one cell of a second sheet.
TEST_F(FormPdfTest, CopiesOnLabelSheets) {
  FormLayout labels;
  labels.form = {0, 0, 4250, 11000};
  labels.formsAcross = 2;
  labels.formsDown = 1;
  labels.elements = {Element(kFormElementData, {250, 500, 4000, 800}, 1)};
  const std::string path = folder_.Native("labels.pdf");
  ASSERT_TRUE(PrintFormsToPdf({17, {7}, &labels, 3, {kTextField}}, path));
  const std::vector<PdfWord> words = PdfWords(path);
  ASSERT_EQ(words.size(), 6u);
  const int pages[] = {0, 0, 0, 0, 1, 1};
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i].page, pages[i]) << i;
  EXPECT_LT(words[0].left, 4250);
  EXPECT_GT(words[2].left, 4250);
  EXPECT_LT(words[4].left, 4250);
}

TEST_F(FormPdfTest, UnprintableLayoutsAreRefused) {
  struct Case {
    std::int16_t paper, across, down;
  };
  const Case cases[] = {{-1, 1, 1}, {10, 1, 1}, {32767, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, -2, 3}};
  for (const Case& c : cases) {
    FormLayout layout;
    layout.paperSize = c.paper;
    layout.formsAcross = c.across;
    layout.formsDown = c.down;
    ProgramFailureFlag = 0;
    EXPECT_FALSE(PrintFormsToPdf({17, {1}, &layout, 1, {kTextField}}, folder_.Native("none.pdf"))) << c.paper;
    EXPECT_EQ(ProgramFailureFlag, 1);
    EXPECT_FALSE(std::filesystem::exists(folder_.Native("none.pdf")));
  }
}

}  // namespace

namespace {

// The shipped item invoice printed as a sample: its sample texts inside
// their fields, and as many sample lines as the line area holds.
TEST_F(FormPdfTest, SampleInvoice) {
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(2, 0));
  FormPdfJob job{2, {0}, &layout, 1, LoadFormFieldIds(), true};
  const std::string path = folder_.Native("sample.pdf");
  ASSERT_TRUE(PrintFormsToPdf(job, path));
  const std::vector<PdfWord> words = PdfWords(path);
  std::int32_t bolts = 0, lastTop = 0;
  for (const PdfWord& w : words) {
    EXPECT_EQ(w.page, 0);
    EXPECT_LE(w.right, 8000 + 1) << w.text;
    if (w.text == "BOLT-12") {
      EXPECT_GT(w.top, lastTop);
      lastTop = static_cast<std::int32_t>(w.top);
      EXPECT_LT(w.bottom, 8800 + 1);
      ++bolts;
    }
  }
  // The description field (4.9 in) holds that many lines of the forms font.
  EXPECT_GE(bolts, 20);
  EXPECT_LE(bolts, 40);
  bool total = false;
  for (const PdfWord& w : words) total = total || (w.text == "$1,378.13" && w.left > 6800 && w.top > 9000);
  EXPECT_TRUE(total);
}

}  // namespace

namespace {

void InvoiceCode(std::int32_t, char* out) { std::snprintf(out, 256, "INV-000123"); }

// A barcode element reads back as its value with a Code 128 reader, with
// its caption under the bars.
TEST_F(FormPdfTest, BarcodesDecode) {
  if (CommandOutput("command -v zbarimg pdftoppm").empty()) GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
  RegisterComputedField(kTextField, InvoiceCode, 0, 17, 40, 0);
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  FormElement barcode = Element(kFormElementBarcode, {1000, 1000, 5000, 2500}, 1);
  layout.elements = {barcode};
  const std::string path = folder_.Native("barcode.pdf");
  ASSERT_TRUE(PrintFormsToPdf({17, {5}, &layout, 1, {kTextField}}, path));
  CommandOutput("pdftoppm -r 300 -png '" + path + "' '" + folder_.Native("barcode") + "'");
  const std::string decoded = CommandOutput("zbarimg -q --raw '" + folder_.Native("barcode-1.png") + "'");
  EXPECT_EQ(decoded, "INV-000123\n");
  const std::vector<PdfWord> words = PdfWords(path);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "*INV");
  EXPECT_EQ(words[1].text, "123");
  EXPECT_GT(words[0].top, 1000 + 14 / 25.4 * 1000 - 1);
}

}  // namespace
