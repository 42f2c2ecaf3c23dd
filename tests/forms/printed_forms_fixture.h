// The fixture of the tests that print forms to PDF and read them back: the
// computed form field fixture with the resource files open, the default
// fonts, and a folder of its own for the files; skipped without pdftotext.
// A form printed on its standard layout is read back by the words inside
// each element's rectangle, an amount as the forms print it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "form_fields_fixture.h"
#include "forms/form_field_words.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/standard_layouts.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace formstest {

inline double Cents(double x) { return std::round(x * 100.0) / 100.0; }

// An amount as the form prints it: grouped, two decimals, no symbol.
inline std::string Figure(double amount) {
  const long long cents = std::llround(std::fabs(amount) * 100);
  std::string whole = std::to_string(cents / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
  char text[64];
  std::snprintf(text, sizeof text, "%s%s.%02lld", amount < 0 ? "-" : "", whole.c_str(), cents % 100);
  return text;
}

// What a box shows of an amount: nothing for 0, else its figure.
inline std::vector<std::string> Shown(double amount) {
  if (Cents(amount) == 0) return {};
  return {Figure(Cents(amount))};
}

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
  // Gives the company the name its forms print.
  static void NameTheCompany(const char* name) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, GetCompanyInfoRecord(), kCompanyNameOffset + kCompanyNameSize);
    std::memset(r + kCompanyNameOffset, 0, kCompanyNameSize);
    std::strncpy(reinterpret_cast<char*>(r + kCompanyNameOffset), name, kCompanyNameSize - 1);
    MarkRecordChanged(kRecordTypeSystem * 525, GetCompanyInfoRecord());
    ReleaseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
    EndUpdate();
  }
  // Prints the records' forms on the layout into a new file and reads its words.
  std::vector<PdfWord> PrintToWords(std::int32_t formType, const std::vector<std::int32_t>& records,
                                    const FormLayout& layout, const std::vector<std::int16_t>& fieldIds) {
    const std::string path = folder_.Native("form" + std::to_string(++printed_) + ".pdf");
    EXPECT_TRUE(PrintFormsToPdf({formType, records, &layout, 1, fieldIds}, path));
    return PdfWords(path);
  }
  // The same on the form type's standard layout of that source.
  std::vector<PdfWord> PrintStandard(std::int32_t formType, const std::vector<std::int32_t>& records,
                                     std::int32_t source = 0) {
    const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, source));
    return PrintToWords(formType, records, layout, LoadFormFieldIds());
  }

 private:
  TempFolder folder_;
  int printed_ = 0;
};

}  // namespace formstest
