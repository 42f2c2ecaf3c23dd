// The fixture of the tests that print sales' forms to PDF files: a company
// file, the resource files open, the default fonts and the data fields,
// output to PDF; skipped without pdftotext.
#pragma once

#include <gtest/gtest.h>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "data/data_fixture.h"
#include "forms/form_printing.h"
#include "forms/pdf_words.h"
#include "objects/field_dictionary.h"
#include "reports/fields/field_registration.h"
#include "services/printing_manager.h"
#include "win/headless.h"

namespace formstest {

class PdfSalesTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    DataTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    RegisterDataFields();
    ASSERT_EQ(ProgramFailureFlag, 0);
    OutputDestination = kOutputPdfFile;
  }
  void TearDown() override {
    SetFormPrintList({});
    OutputDestination = kOutputPrinter;
    ProgramFailureFlag = 0;
    FreeFieldTables();
    DisposeStandardFonts();
    CloseResourceFiles();
    win::headless::Reset();
    DataTest::TearDown();
  }
};

}  // namespace formstest
