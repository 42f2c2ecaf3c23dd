// The fixture of the tests that print forms to PDF and read them back: the
// computed form field fixture with the resource files open, the default
// fonts, and a folder of its own for the files; skipped without pdftotext.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "form_fields_fixture.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace formstest {

class PrintedFormsTest : public FormFieldsTest {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    FormFieldsTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetFormPrintRange({});
    CloseResourceFiles();
    win::headless::Reset();
    FormFieldsTest::TearDown();
  }
  // Prints the records' forms on the layout into a new file and reads its words.
  std::vector<PdfWord> PrintToWords(std::int32_t formType, const std::vector<std::int32_t>& records,
                                    const FormLayout& layout, const std::vector<std::int16_t>& fieldIds) {
    const std::string path = folder_.Native("form" + std::to_string(++printed_) + ".pdf");
    EXPECT_TRUE(PrintFormsToPdf({formType, records, &layout, 1, fieldIds}, path));
    return PdfWords(path);
  }

 private:
  TempFolder folder_;
  int printed_ = 0;
};

}  // namespace formstest
