// A print run of the shipped mailing labels for 31 cards: on the PDF file
// printer and saved as a PDF file alike, two sheets whose text reads back,
// the 31st label starting the second sheet in its first cell; a run
// without records prints nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "forms/form_printing.h"
#include "objects/field_dictionary.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "scoped_env.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::CommandOutput;

constexpr std::int32_t kCardNameAndAddress = 25388;  // the labels' field

void CardAddress(std::int32_t card, char* out) { std::snprintf(out, 256, "Card%d\r\nMain Street", card); }

struct Label {
  int page;
  double left, top;  // thousandths of an inch
};

// Where each "CardN" word lies, by N.
std::map<int, Label> LabelsOf(const std::string& path) {
  std::map<int, Label> labels;
  for (const formstest::PdfWord& word : formstest::PdfWords(path)) {
    if (word.text.rfind("Card", 0) == 0) labels[std::stoi(word.text.substr(4))] = {word.page, word.left, word.top};
  }
  return labels;
}

class FormPrintRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
    alerts_.clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      alerts_.push_back(GetParamText(0).c_str());
      return 1;
    });
    ASSERT_TRUE(AllocFieldTable(kCardNameAndAddress / 525, 525));
    RegisterComputedField(kCardNameAndAddress, CardAddress, 0, 17, 255, 0);
    std::vector<std::int32_t> cards;
    for (std::int32_t card = 1; card <= 31; ++card) cards.push_back(card);
    SetFormPrintList(cards);
  }
  void TearDown() override {
    SetFormPrintList({});
    FreeFieldTables();
    SetAlertResponder(nullptr);
    OutputDestination = kOutputPrinter;
    win::PRINTDLG& record = PrintDialogRecord();
    sys::GlobalFree(record.hDevNames);
    record = win::PRINTDLG{};
    GetCurrentPrinterInfo() = PrinterInfo{};
    ProgramFailureFlag = 0;
    DisposeAllPortRecords();
    DisposeStandardFonts();
    DisposeGdiReferenceTable();
    CloseResourceFiles();
    win::headless::Reset();
  }
  static void ExpectThirtyUp(const std::map<int, Label>& labels) {
    ASSERT_EQ(labels.size(), 31u);
    for (int n = 1; n <= 31; ++n) {
      const Label& label = labels.at(n);
      const int cell = (n - 1) % 30;
      EXPECT_EQ(label.page, n <= 30 ? 0 : 1) << n;
      const double left = 188 + (cell % 3) * 2750, top = 500 + (cell / 3) * 1000;
      EXPECT_GE(label.left, left) << n;
      EXPECT_LT(label.left, left + 2625) << n;
      EXPECT_GE(label.top, top - 20) << n;
      EXPECT_LT(label.top, top + 1000) << n;
    }
  }

  static inline std::vector<std::string> alerts_;
  TempFolder folder_;
};

TEST_F(FormPrintRunTest, LabelsOnThePdfFilePrinter) {
  GetCurrentPrinterInfo() = PrinterInfo{"Save as PDF file", "PDF", "PDF:"};
  PrintDialogRecord().hDevNames = sys::GlobalAlloc(sys::GHND, sizeof(win::DEVNAMES));
  const std::string path = folder_.Native("labels.pdf");
  AnswerFileDialog(path);
  PrintFormForRecordFull(17, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::string info = CommandOutput("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  // The file holds the labels' text where the sheet puts them, not
  // pictures of the pages.
  ExpectThirtyUp(LabelsOf(path));
  EXPECT_TRUE(alerts_.empty());
}

// A form laid out for Legal paper on the printer's Letter asks first:
// Cancel prints nothing, Print prints anyway.
TEST_F(FormPrintRunTest, PaperQuestionBeforePrinting) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = GetFormsFolder(true, false);
  FormLayout legal;
  legal.form = {0, 0, 8500, 14000};
  legal.paperSize = 1;
  FormElement name;
  name.rect = {500, 500, 4000, 900};
  name.item = 19;
  name.fontSize = 10;
  legal.elements = {name};
  ASSERT_TRUE(FormFile_Save(17, &legal, JoinPath(folder.c_str(), "Legal labels.frm").c_str(), "Legal"));
  const std::int32_t position = FindLayoutByName("Legal labels", 17, false);
  GetCurrentPrinterInfo() = PrinterInfo{"Save as PDF file", "PDF", "PDF:"};
  PrintDialogRecord().hDevNames = sys::GlobalAlloc(sys::GHND, sizeof(win::DEVNAMES));
  SetFormPrintList({1});
  static std::int16_t answer;
  static std::vector<std::int16_t> asked;
  asked.clear();
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    asked.push_back(id);
    alerts_.push_back(GetParamText(3).c_str());
    return answer;
  });
  answer = 2;
  PrintFormForRecordFull(17, 0, kLayoutSourceCustom, position, 1, 0, 0, 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(asked, (std::vector<std::int16_t>{4100}));
  EXPECT_NE(alerts_[0].find("8.500 x 14.000 in"), std::string::npos) << alerts_[0];
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
  ProgramFailureFlag = 0;
  answer = 1;
  const std::string path = folder_.Native("legal.pdf");
  AnswerFileDialog(path);
  PrintFormForRecordFull(17, 0, kLayoutSourceCustom, position, 1, 0, 0, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_TRUE(std::filesystem::exists(path));

  // Saved as a PDF file, the form's page is its own paper.
  OutputDestination = kOutputPdfFile;
  const std::string saved = folder_.Native("legal saved.pdf");
  AnswerFileDialog(saved);
  PrintFormForRecordFull(17, 0, kLayoutSourceCustom, position, 1, 0, 0, 0);
  const std::string info = CommandOutput("pdfinfo '" + saved + "'");
  EXPECT_NE(info.find("612 x 1008 pts"), std::string::npos) << info;
}

TEST_F(FormPrintRunTest, LabelsSavedAsAPdfFile) {
  OutputDestination = kOutputPdfFile;
  const std::string path = folder_.Native("saved.pdf");
  AnswerFileDialog(path);
  PrintFormForRecordFull(17, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  ASSERT_TRUE(std::filesystem::exists(path));
  ExpectThirtyUp(LabelsOf(path));
}

// A custom layout chosen by its catalogue entry prints in place of the
// standard one: one label to a sheet, where the file puts it.
TEST_F(FormPrintRunTest, CustomLayoutByItsCatalogueEntry) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = GetFormsFolder(true, false);
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  FormElement name;
  name.rect = {4000, 5000, 8000, 5600};
  name.item = 19;  // the card's name and address
  name.fontSize = 12;
  layout.elements = {name};
  ASSERT_TRUE(FormFile_Save(17, &layout, JoinPath(folder.c_str(), "Big labels.frm").c_str(), "Big"));
  const std::int32_t position = FindLayoutByName("Big labels", 17, false);
  ASSERT_GT(position, 0);
  SetFormPrintList({1, 2});
  OutputDestination = kOutputPdfFile;
  const std::string path = folder_.Native("big.pdf");
  AnswerFileDialog(path);
  PrintFormForRecordFull(17, 0, kLayoutSourceCustom, position, 1, 0, 0, 0);
  const std::map<int, Label> labels = LabelsOf(path);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels.at(2).page, 1);
  EXPECT_GE(labels.at(1).left, 4000 - 1);
  EXPECT_GE(labels.at(1).top, 5000 - 20);
}

TEST_F(FormPrintRunTest, NothingToPrint) {
  SetFormPrintList({});
  OutputDestination = kOutputPdfFile;
  PrintFormForRecordFull(17, 0, 0, 0, 1, 0, 0, 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], std::string(GetIndString(20053, 6).c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(FormPrintRunTest, AFormWithoutLayoutIsRefused) {
  OutputDestination = kOutputPdfFile;
  PrintFormForRecordFull(27, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], std::string(GetIndString(20053, 9).c_str()));
}

}  // namespace
