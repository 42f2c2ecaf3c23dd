// Custom caption and heading fields on a small company file: the captions
// the company gave its custom lists and fields chosen by card kind, row card
// and selection, with the default captions and the added ":"; the stored
// caption strings; and the headings chosen by side, catalogue index,
// variant and date option.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

constexpr std::int16_t kSystemType = 1;

std::string Item(std::int32_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }

class CustomCaptionFields : public objectstest::ObjectsTest {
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
  // Strings 1 to count of a new text record named at the company offset,
  // each the prefix and its number.
  static void CompanyText(int offset, const std::string& prefix, int count) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t company = GetCompanyInfoRecord();
    std::int32_t text = 0;
    for (int n = 1; n <= count; ++n) {
      text = SetType2Text(static_cast<std::int16_t>(n), kSystemType, company, text, (prefix + std::to_string(n)).c_str());
    }
    std::uint8_t* r = UseRecord(kSystemType, company);
    PutField<std::int32_t>(r, offset, text);
    MarkRecordChanged(kSystemType * 525, company);
    ReleaseRecord(kSystemType, company);
    EndUpdate();
  }
  static std::string Text(std::int32_t field, std::int32_t row = 0) {
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, out);
    return out;
  }
};

TEST_F(CustomCaptionFields, CaptionsFollowTheCardKindRowCardAndSelection) {
  CompanyText(432, "List ", 12);
  CompanyText(428, "Field ", 12);
  const std::int32_t vendor = Card(16);
  struct Case {
    std::int32_t cardKind, reportMode, reportId, customFieldsOff, field, row;
    std::string expected;
  } cases[] = {
      {2, 0, 10, 0, 26492, 0, "List 4"},
      {2, 0, 10, 0, 26494, 0, "List 6"},
      {2, 0, 10, 0, 26587, 0, "List 4"},
      {2, 0, 10, 0, 26513, 0, "Field 6"},
      {4, 0, 10, 0, 26628, 0, "Field 12"},
      {0, 1, 10, 0, 26493, 0, "List 5"},
      {0, 1, 10, 0, 26512, 0, "Field 5"},
      // Generic reports and a switched-off custom-field choice use the defaults.
      {0, 1, 51, 0, 26492, 0, Item(2241, 4)},
      {0, 1, 42, 0, 26494, 0, Item(20510, 43)},
      {0, 1, 86, 0, 26511, 0, Item(2241, 1)},
      {0, 1, 10, 1, 26511, 0, Item(2241, 1)},
      {0, 1, 10, 1, 26492, 0, "List 4"},
      {0, 0, 10, 0, 26493, 0, Item(2241, 5)},
      // Report 66 reads the kind of the row's card (vendor: strings 7 to 9) and adds ":".
      {0, 0, 66, 0, 26492, vendor, "List 7:"},
      {0, 0, 66, 0, 26513, vendor, "Field 9:"},
      {0, 1, 66, 0, 26492, vendor, "List 4:"},
      {0, 0, 66, 0, 26492, 99999, Item(2241, 4) + ":"},
      {1, 0, 66, 0, 26492, vendor, "List 7:"},
      {0, 0, 76, 0, 26494, 0, Item(20510, 43) + ":"},
      // A selection past the caption strings falls back to the default.
      {0, 20000, 10, 0, 26492, 0, Item(2241, 4)},
      {3, 0, 76, 0, 26511, 0, "Field 7:"},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.cardKind = c.cardKind;
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.reportId = c.reportId;
    // Every report sits at the catalogue place of number 66: the place must not count.
    CurrentReportRequest.catalogueIndex = 66;
    CurrentReportRequest.customFieldsOff = c.customFieldsOff;
    EXPECT_EQ(Text(c.field, c.row), c.expected) << c.field << " kind " << c.cardKind << " mode " << c.reportMode
                                                << " report " << c.reportId;
  }
}

TEST_F(CustomCaptionFields, StoredCaptionStrings) {
  EXPECT_EQ(Text(26309), "");
  EXPECT_EQ(Text(26399), "");
  CompanyText(428, "F", 3);
  CompanyText(432, "L", 3);
  CompanyText(60, "C", 13);
  struct Case {
    std::int32_t field, reportMode;
    std::string expected;
  } cases[] = {
      {26309, 0, "F1"}, {26311, 0, "F3"}, {26656, 0, "L1"},  {26658, 0, "L3"},  {26399, 0, "C8"},
      {26399, 1, "C8"}, {26399, 40000, ""}, {26399, 3, "C10"}, {26400, 0, "C9"}, {26404, 0, "C13"},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Text(c.field), c.expected) << c.field << " mode " << c.reportMode;
  }
}

TEST_F(CustomCaptionFields, HeadingsBySideIndexVariantAndDateOption) {
  struct Case {
    std::int32_t field, side, reportId, variant, dateOption, row;
    std::string expected;
  } cases[] = {
      {25345, 0, 0, 0, 0, 0, Item(991, 24)},
      {25345, 1, 0, 0, 0, 0, Item(991, 25)},
      {25365, 1, 86, 0, 0, 0, Item(991, 67)},
      {25365, 0, 219, 0, 0, 0, Item(991, 130)},
      {25365, 1, 217, 0, 0, 0, Item(991, 157)},
      {25365, 0, 5, 0, 0, 0, Item(991, 29)},
      {25766, 0, 0, 0, 0, 9, Item(991, 57)},
      {25766, 1, 0, 0, 0, 9, Item(991, 58)},
      {25766, 2, 0, 0, 0, 9, Item(991, 9)},
      {25289, 0, 21, 0, 0, 0, Item(991, 2) + Item(20056, 86)},
      {25289, 1, 3, 0, 0, 0, Item(991, 1) + Item(20056, 85)},
      {25765, 1, 32, 0, 0, 0, Item(991, 56) + Item(20056, 86)},
      {25765, 0, 21, 0, 0, 0, Item(991, 55) + Item(20056, 85)},
      {26609, 0, 64, 6, 0, 0, Item(992, 332)},
      {26609, 0, 26, 7, 0, 0, Item(992, 328)},
      {26609, 0, 5, 1, 0, 0, Item(992, 324)},
      {25341, 0, 0, 0, 1, 0, Item(572, 2)},
      {25341, 0, 0, 0, 5, 0, Item(572, 6)},
      {27326, 0, 0, 0, 0, 0, Item(1430, 1)},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.ledgerSide = c.side;
    CurrentReportRequest.reportId = c.reportId;
    // Every report sits at the catalogue place of number 86: the place must not count.
    CurrentReportRequest.catalogueIndex = 86;
    CurrentReportRequest.variant = c.variant;
    CurrentReportRequest.dateOption = c.dateOption;
    EXPECT_EQ(Text(c.field, c.row), c.expected) << c.field << " side " << c.side << " report " << c.reportId;
  }
  EXPECT_NE(Item(991, 130), "");
  EXPECT_NE(Item(992, 332), "");
  EXPECT_NE(Item(572, 6), "");
  EXPECT_EQ(Text(25765, 0), "Amount Received:") << "the usual suffix";
  CurrentReportRequest.ledgerSide = 1;
  CurrentReportRequest.reportId = 32;
  EXPECT_EQ(Text(25765, 0), "Amount Paid Total:") << "report 32's suffix";
}

}  // namespace
