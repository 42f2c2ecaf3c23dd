// The report format loader over formats written as resource words: the
// checks that refuse a damaged format, the widths of the older form, totals
// numbered from the last section, widened criteria, the marker cell and the
// column layout of the cells.
#include "reports/engine/report_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "objects/field_dictionary.h"
#include "report_format_words.h"
#include "report_resources.h"

namespace {

using reporttest::CriterionWords;
using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;
using reporttest::Source;
using reporttest::Title;
// Field ids used by the formats below. SetUp registers each of them, because a cell's natural
// width can come from the dictionary and a criterion's value is converted by the field's format.
constexpr int kLongField = 7 * 525 + 1;
constexpr int kMoneyField = 7 * 525 + 2;
constexpr int kTextField = reporttest::kDefaultTextField;
constexpr int kShortField = 7 * 525 + 4;

// One report in the catalogue, entry 0, whose format has the resource number 17; that is why the
// tests call LoadReportFormat(0) and then look for "17" in the alert. The strings hold the
// messages, with ^0 as the place where the number goes.
const char* kCatalogue =
    "'RInd' 9000 \"Report\" 0 \"\" 0 0 1 17 \"\" end\n"
    "'STR#' 20055 \"\" \"\" \"missing ^0\" \"\" \"barred\" \"damaged ^0\" end\n";

// Each test changes a valid FormatWords, has Load turn it into resource source and run the loader,
// then reads the outcome from kept_ and alerts_ instead of the loader's globals.
class ReportFormats : public ::testing::Test {
 protected:
  // The tables must be allocated before a field is registered. The fifth argument is the width
  // that later turns up as a cell's natural width: 30 for the text field, 14 for the money field.
  void SetUp() override {
    AllocFieldTables();
    RegisterDataField(kLongField, 0, 0, kFormatLong, 8, 0);
    RegisterDataField(kMoneyField, 4, 0, kFormatMoney, 14, 2);
    RegisterDataField(kTextField, 12, 0, kFormatText, 30, 0);
    RegisterDataField(kShortField, 16, 0, kFormatShort, 6, 0);
  }
  void TearDown() override { FreeFieldTables(); }

  // Loads the format; true when it loaded without an alert.
  static bool Load(const FormatWords& format) {
    // The resources live only as long as this call, so the loaded format and the alerts are copied
    // out before it returns. The EXPECT tells a source that did not compile from a format the
    // loader refused.
    reporttest::ReportResources resources(std::string(kCatalogue) + Source(format));
    EXPECT_TRUE(resources.compiled()) << Source(format);
    LoadReportFormat(0);
    kept_ = LoadedReportFormat;
    alerts_ = reporttest::ShownAlerts();
    return ProgramFailureFlag == 0 && alerts_.empty();
  }
  // Static because Load is static. Each Load overwrites both, so a test has to check one load
  // before it starts the next.
  static ReportFormat kept_;
  static std::vector<reporttest::ShownAlert> alerts_;
};
ReportFormat ReportFormats::kept_;
std::vector<reporttest::ShownAlert> ReportFormats::alerts_;

// Each case makes one change to the default format, so a refusal can be put down to that change
// alone. The second half loads a format with values at their limits, to show that the checks do
// not refuse too early.
TEST_F(ReportFormats, RefusesDamagedFormatsWithAMessage) {
  using Change = std::function<void(FormatWords&)>;
  struct Case {
    const char* what;
    Change change;
  } cases[] = {
      {"section kind 9", [](FormatWords& f) { f.sections[0].kind = 9; }},
      {"section kind -1", [](FormatWords& f) { f.sections[0].kind = -1; }},
      {"section criterion missing",
       [](FormatWords& f) {
         // The default format has one criterion, number 0, so number 1 is the first one past the
         // end. The flag marks the section as using it.
         f.sections[0].flags = kSectionHasCriterion;
         f.sections[0].criterion = 1;
       }},
      {"item criterion missing",
       [](FormatWords& f) {
         // The flag is added to kItemShown, which the item has by default, so the missing
         // criterion is the only thing wrong with it.
         f.sections[0].items[0].flags |= kItemHasCriterion;
         f.sections[0].items[0].criterion = 1;
       }},
      {"link missing",
       [](FormatWords& f) {
         // There is one link in the default format, number 0, so 1 points past the table.
         f.sections[0].items[0].flags |= kItemLink;
         f.sections[0].items[0].link = 1;
       }},
      {"running slot 15",
       [](FormatWords& f) {
         // Running values have slots 0 to 14. This is the first number above them; the edge format
         // below loads with 14.
         f.sections[0].items[0].flags |= kItemRunningValue | kItemAccumulated;
         f.sections[0].items[0].slot = 15;
       }},
      {"running slot -1",
       [](FormatWords& f) {
         // The lower end of the slot range, this time on an item that is not accumulated as well.
         f.sections[0].items[0].flags |= kItemRunningValue;
         f.sections[0].items[0].slot = -1;
       }},
      {"column 82", [](FormatWords& f) { f.sections[0].items[0].column = 82; }},
      {"line 0", [](FormatWords& f) { f.sections[0].items[0].line = 0; }},
      {"line 50", [](FormatWords& f) { f.sections[0].items[0].line = 50; }},
      {"justify 8", [](FormatWords& f) { f.sections[0].items[0].justify = 8; }},
      {"width 256", [](FormatWords& f) { f.sections[0].items[0].width = 256; }},
      {"width -2", [](FormatWords& f) { f.sections[0].items[0].width = -2; }},
      {"position 1501", [](FormatWords& f) { f.sections[0].items[0].x = 1501; }},
      {"position -1", [](FormatWords& f) { f.sections[0].items[0].x = -1; }},
      {"level step 256", [](FormatWords& f) { f.sections[0].items[0].step = 256; }},
      {"sort footer beyond the sections", [](FormatWords& f) { f.sorts[0][2] = 2; }},
      {"sort header -2", [](FormatWords& f) { f.sorts[0][1] = -2; }},
      {"criterion operator 6", [](FormatWords& f) { f.criteria[0].op = 6; }},
      {"criterion value size 4", [](FormatWords& f) { f.criteria[0].size = 4; }},
      {"section count beyond the bytes", [](FormatWords& f) { f.sectionCountDelta = 1; }},
      {"negative section count", [](FormatWords& f) { f.sectionCountDelta = -3; }},
      {"bytes left over", [](FormatWords& f) { f.trailing = "0"; }},
      {"351 cells",
       [](FormatWords& f) {
         // An item with a rule takes two cells, its own and the rule's. 175 of them fill 350 cells
         // and the plain item makes 351; the footer's items are cleared so that they add none.
         ItemWords ruled;
         ruled.flags |= kItemRuleCell;
         f.sections[0].items.assign(175, ruled);
         f.sections[0].items.push_back(ItemWords{});
         f.sections[1].items.clear();
       }},
  };
  // A fresh format for each case keeps one change from leaking into the next.
  for (const Case& c : cases) {
    FormatWords format;
    c.change(format);
    EXPECT_FALSE(Load(format)) << c.what;
    // ASSERT rather than EXPECT, since the next lines read alerts_[0].
    ASSERT_EQ(alerts_.size(), 1u) << c.what;
    EXPECT_EQ(alerts_[0].id, kReportErrorAlert) << c.what;
    EXPECT_NE(alerts_[0].text.find("17"), std::string::npos) << c.what << ": " << alerts_[0].text;
    // A refused format must leave nothing half loaded: no sections, and -1 for the first section
    // of a kind, even where the damage lies behind sections that were read without trouble.
    EXPECT_TRUE(kept_.sections.empty()) << c.what;
    EXPECT_EQ(kept_.firstSectionOfKind[kSectionDetail], -1) << c.what;
  }
  FormatWords edge;
  ItemWords ruled;
  ruled.flags |= kItemRuleCell;
  edge.sections[0].items.assign(175, ruled);
  edge.sections[0].items[0].line = 49;
  edge.sections[0].items[0].column = 81;
  edge.sections[0].items[0].width = 255;
  edge.sections[0].items[0].x = 1500;
  edge.sections[0].items[1].step = -255;
  edge.sections[0].items[1].flags |= kItemRunningValue | kItemAccumulated;
  edge.sections[0].items[1].slot = 14;
  // Without this the footer's default item would add a cell to the 350.
  edge.sections[1].items.clear();
  EXPECT_TRUE(Load(edge));
  EXPECT_EQ(kept_.cells.size(), 350u);
}

// The catalogue names format 17 but no such resource is supplied. Load cannot be used here, as it
// appends a format to the catalogue.
TEST_F(ReportFormats, MissingFormatIsNamed) {
  reporttest::ReportResources resources(kCatalogue);
  ASSERT_TRUE(resources.compiled());
  LoadReportFormat(0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(reporttest::ShownAlerts().size(), 1u);
  EXPECT_NE(reporttest::ShownAlerts()[0].text.find("17"), std::string::npos);
}

// The older form has no width word, so the detail item's width comes from the dictionary, 30 for
// the text field. A title item gets the fixed title width as its natural width and is then
// stretched from 0 to the report's right edge.
TEST_F(ReportFormats, OldFormTakesDictionaryWidthsAndWideTitles) {
  FormatWords format;
  format.oldForm = true;
  // Put in front, the title owns cell 0 and the detail item cell 1; the footer's item is the
  // third.
  format.sections.insert(format.sections.begin(), Title(kSectionTitle));
  ASSERT_TRUE(Load(format));
  EXPECT_TRUE(kept_.oldForm);
  ASSERT_EQ(kept_.cells.size(), 3u);
  const ReportCell& title = kept_.cells[0];
  const ReportCell& detail = kept_.cells[1];
  EXPECT_EQ(title.naturalWidth, kOldFormatTitleWidth);
  EXPECT_EQ(title.x, 0);
  EXPECT_EQ(title.width, kept_.reportRightEdge);
  EXPECT_EQ(detail.naturalWidth, 30);
  EXPECT_EQ(detail.width, 30);
}

// Numbers run from the last section back to the first, but forward through the items inside a
// section. Here the footer gets 0, the two subtotals 1 and 2, and the detail item 3.
TEST_F(ReportFormats, TotalsNumberedFromTheLastSection) {
  FormatWords format;
  ItemWords total;
  total.field = kMoneyField;
  total.flags = kItemShown | kItemAccumulated;
  // A copy of the plain total that also takes an opening value and stores its result in slot 4.
  ItemWords opening = total;
  opening.flags |= kItemOpeningValue | kItemRunningValue;
  opening.arg1 = kMoneyField;
  opening.arg2 = 1;
  opening.slot = 4;
  // The subtotals section starts with an item that is not accumulated. It takes no number, so the
  // section's first total is its item 1.
  format.sections = {SectionWords{kSectionDetail, 0, 0, 0, 1, {total}},
                     SectionWords{kSectionSubtotals, 0, 0, 0, 1, {ItemWords{}, total, total}},
                     SectionWords{kSectionReportFooter, 0, 0, 0, 1, {opening}}};
  ASSERT_TRUE(Load(format));
  struct Want {
    int section, item, arg1, arg2, stores, slot;
  } want[] = {{2, 0, kMoneyField, 1, 1, 4}, {1, 1, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  ASSERT_EQ(kept_.totals.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const ReportTotal& t = kept_.totals[i];
    EXPECT_EQ(t.sectionIndex, want[i].section) << i;
    EXPECT_EQ(t.itemIndex, want[i].item) << i;
    EXPECT_EQ(t.totalArg1, want[i].arg1) << i;
    EXPECT_EQ(t.totalArg2, want[i].arg2) << i;
    EXPECT_EQ(t.storesRunningValue, want[i].stores) << i;
    EXPECT_EQ(t.runningValueSlot, want[i].slot) << i;
    // The link has to hold both ways: the total names its section and item, and that item names
    // the total.
    EXPECT_EQ(kept_.sections[want[i].section].items[want[i].item].totalIndex, i) << i;
  }
  EXPECT_EQ(kept_.sections[2].firstTotalIndex, 0);
  EXPECT_EQ(kept_.sections[1].firstTotalIndex, 1);
  EXPECT_EQ(kept_.sections[1].totalCount, 2);
  EXPECT_EQ(kept_.sections[0].firstTotalIndex, 3);
  EXPECT_EQ(kept_.sections[1].items[0].totalIndex, -1);
}

// Value words are written high byte first and the size code tells how much of them counts. For a
// long field, code 0 takes one byte without sign (FE is 254), code 1 two bytes with sign (FFFE is
// -2) and code 2 all four. Text against a long field gives 0. A text field keeps its bytes as they
// are, so 61 62 reads as 0x6261 on a little-endian machine.
TEST_F(ReportFormats, CriteriaOfLongFieldsAreWidened) {
  struct Case {
    int field, size;
    unsigned v1, v2;
    std::int32_t wantWord;
    std::int32_t wantSecond;
  } cases[] = {
      {kLongField, 0, 0xFE000000u, 0x11223344u, 254, 0},
      {kLongField, 1, 0xFFFE0000u, 0x11223344u, -2, 0},
      {kLongField, 1, 0x7FFF0000u, 0, 32767, 0},
      {kLongField, 2, 0xFFFFFFF0u, 0x11223344u, -16, 0},
      {kLongField, 3, 0x12345678u, 0x11223344u, 0, 0},
      {kTextField, 3, 0x61620000u, 0x11223344u, 0x6261, 0x44332211},
  };
  for (const Case& c : cases) {
    FormatWords format;
    format.criteria[0] = CriterionWords{c.field, kCriterionEqual, c.size, c.v1, c.v2};
    ASSERT_TRUE(Load(format)) << c.field << " " << c.size;
    // Copied out as bytes, so that value can be read as two longs whatever its own type and
    // alignment.
    std::int32_t words[2];
    std::memcpy(words, kept_.criteria[0].value, 8);
    EXPECT_EQ(words[0], c.wantWord) << c.field << " " << c.size;
    EXPECT_EQ(words[1], c.wantSecond) << c.field << " " << c.size;
  }
}

// Both detail sections have three lines, yet only the first gets a marker, a cell with section
// index -1 placed right before the section's own cells. The title's cell comes first, so the
// marker is cell 1.
TEST_F(ReportFormats, OneMarkerCellBeforeTheFirstQualifyingSection) {
  FormatWords format;
  format.sections = {Title(kSectionTitle), SectionWords{kSectionDetail, 0, 0, 0, 3},
                     SectionWords{kSectionDetail, 0, 0, 0, 3}, SectionWords{kSectionSubtotals}};
  ASSERT_TRUE(Load(format));
  int markers = 0;
  for (const ReportCell& cell : kept_.cells) markers += cell.sectionIndex == -1;
  EXPECT_EQ(markers, 1);
  ASSERT_GE(kept_.cells.size(), 2u);
  EXPECT_EQ(kept_.cells[1].sectionIndex, -1);
  EXPECT_EQ(kept_.cells[1].sectionKind, kSectionDetail);
  EXPECT_EQ(kept_.firstSectionOfKind[kSectionDetail], 1);
  EXPECT_EQ(kept_.firstSectionOfKind[kSectionSubtotals], 3);
}

// The first column starts at 5 and is 10 wide, so it ends at 15. After a gap of one the second
// starts at 16, not at the 40 its item gives, and its 14 from the dictionary end at 30, the right
// edge.
TEST_F(ReportFormats, CellsLaidOutInColumns) {
  FormatWords format;
  ItemWords name;
  name.width = 10;
  name.x = 5;
  name.flags |= kItemRuleCell;
  ItemWords amount;
  amount.column = 2;
  amount.field = kMoneyField;
  amount.justify = kJustifyRight;
  amount.x = 40;
  // A width of -1 asks for the field's dictionary width.
  amount.width = -1;
  format.sections = {Title(kSectionTitle), SectionWords{kSectionDetail, 0, 0, 0, 1, {name, amount}}};
  // The default sort names section 1 as its footer, which is the detail section here.
  format.sorts.clear();
  ASSERT_TRUE(Load(format));
  EXPECT_EQ(kept_.leftMargin, 5);
  EXPECT_EQ(kept_.reportRightEdge, 30);
  EXPECT_EQ(kept_.reportWidth, 29);
  // Expected cells in order: the title stretched over the whole report, the name, the name's rule
  // with the same place and width, and the amount.
  struct Want {
    int item, x, width, rule;
  } want[] = {{0, 0, 30, 0}, {0, 5, 10, 0}, {0, 5, 10, 3}, {1, 16, 14, 0}};
  ASSERT_EQ(kept_.cells.size(), 4u);
  EXPECT_EQ(kept_.sections[1].items[0].cellIndex, 1);
  EXPECT_EQ(kept_.sections[1].items[0].ruleCellIndex, 2);
  EXPECT_EQ(kept_.sections[1].items[1].cellIndex, 3);
  EXPECT_EQ(kept_.sections[1].items[1].ruleCellIndex, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(kept_.cells[i].itemNumber, want[i].item) << i;
    EXPECT_EQ(kept_.cells[i].x, want[i].x) << i;
    EXPECT_EQ(kept_.cells[i].width, want[i].width) << i;
    EXPECT_EQ(kept_.cells[i].ruleKind, want[i].rule) << i;
  }
}

// Title items belong to no column, and the right edge comes from the columns. With none it stays
// 0, and titles stretched to it have no width either.
TEST_F(ReportFormats, TitleOnlyFormatHasNoWidth) {
  FormatWords format;
  format.sections = {Title(kSectionPageHeader), Title(kSectionTitle)};
  format.sorts.clear();
  ASSERT_TRUE(Load(format));
  EXPECT_EQ(kept_.reportRightEdge, 0);
  EXPECT_EQ(kept_.reportWidth, 0);
  for (const ReportCell& cell : kept_.cells) EXPECT_EQ(cell.width, 0);
}

}  // namespace
