// The customise window's layout rules: which record selections, dates and
// finishing boxes a report shows, the heading over its selection, and the
// element conventions (labels carry the value word, values and arrows the
// enabled bit, the pages gate their own fields).
#include "reports/customise/customise_report_window_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CustomiseLayoutFacts Report(std::int32_t list, std::int32_t reportId, std::int32_t subKey,
                            std::int32_t page = kCustomiseDatesPage) {
  CustomiseLayoutFacts f;
  f.list = list;
  f.reportId = reportId;
  f.requestReportId = reportId;
  f.subKey = subKey;
  f.requestSubKey = subKey;
  f.page = page;
  return f;
}

bool Shows(std::int32_t id, const CustomiseLayoutFacts& f) {
  const CustomiseFieldState s = CustomiseFieldLayout(id, f);
  return s.value != 0 || s.enabled;
}

TEST(CustomiseLayoutRules, SelectionsFollowTheReport) {
  struct Case {
    const char* what;
    CustomiseLayoutFacts facts;
    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> hidden;
    std::int32_t heading;
  };
  CustomiseLayoutFacts locations = Report(351, 40, 0);
  locations.severalLocations = true;
  CustomiseLayoutFacts byNumber = Report(352, 40, 0);
  byNumber.itemsByNumber = true;
  const Case cases[] = {
      {"sales documents with their cards", Report(335, 50, 3), {21, 22, 23, 69, 70, 71}, {15, 16, 17, 24, 25}, 8},
      {"purchase documents", Report(335, 50, 4), {24, 25, 26, 69, 70, 71}, {21, 22}, 9},
      {"accounts of the ledger", Report(338, 12, 0), {15, 16, 17}, {18, 19, 21, 69}, 6},
      {"cards without their label", Report(451, 40, 0), {19, 20}, {18}, 13},
      {"inventory value categories", Report(335, 168, 2), {27, 28, 30, 31}, {15}, 4},
      {"locations only with several", locations, {27, 28, 92, 93, 54, 55, 63}, {89}, 4},
      {"items by number", byNumber, {27, 81, 82}, {15}, 5},
      {"job ranges", Report(361, 10, 0), {42, 43, 69, 70}, {27}, 12},
      {"a card list's sub-key heading", Report(345, 25, 5), {18, 19}, {27}, 11},
      {"a sub-key without a heading", Report(345, 99, 5), {}, {18, 27}, 0},
      {"amounts of one list", Report(471, 1, 0), {94, 95, 96}, {}, 0},
  };
  for (const Case& c : cases) {
    for (std::int32_t id : c.shown) EXPECT_TRUE(Shows(id, c.facts)) << c.what << ": field " << id;
    for (std::int32_t id : c.hidden) EXPECT_FALSE(Shows(id, c.facts)) << c.what << ": field " << id;
    EXPECT_EQ(CustomiseHeadingText(c.facts), c.heading) << c.what;
    EXPECT_EQ(CustomiseItemShown(1, c.facts), c.heading != 0) << c.what;
  }
}

TEST(CustomiseLayoutRules, LabelsCarryTheValueWordAndValuesTheEnabledBit) {
  const CustomiseLayoutFacts f = Report(335, 50, 3);
  const CustomiseFieldState label = CustomiseFieldLayout(21, f);
  EXPECT_EQ(label.value, 1);
  EXPECT_FALSE(label.enabled);
  const CustomiseFieldState value = CustomiseFieldLayout(22, f);
  EXPECT_EQ(value.value, 0);
  EXPECT_TRUE(value.enabled);
  // Ungoverned ids keep their enabled bit; 300 to 499 never show.
  for (std::int32_t id : {0, 14, 33, 79, 88, 107, 198, 527, 700, 4001}) {
    EXPECT_FALSE(CustomiseFieldLayout(id, f).governed) << id;
  }
  for (std::int32_t id : {300, 301, 302, 499}) EXPECT_FALSE(Shows(id, f)) << id;
}

TEST(CustomiseLayoutRules, PagesGateTheirOwnFields) {
  CustomiseLayoutFacts f = Report(999, 1, 0);
  f.usePeriods = true;
  EXPECT_TRUE(Shows(103, f));
  EXPECT_TRUE(Shows(104, f));
  EXPECT_TRUE(Shows(110, f));
  for (std::int32_t page : {kCustomiseColumnsPage, kCustomiseFinishPage}) {
    f.page = page;
    EXPECT_FALSE(Shows(103, f)) << page;
    EXPECT_FALSE(CustomiseControlLayout(110, f).shown) << page;
  }
  f.page = kCustomiseFinishPage;
  EXPECT_TRUE(Shows(508, f));
  EXPECT_TRUE(CustomiseControlLayout(512, f).shown);
  f.page = kCustomiseDatesPage;
  EXPECT_FALSE(Shows(508, f));
  EXPECT_FALSE(CustomiseControlLayout(508, f).shown);
  // The selections show on every page.
  CustomiseLayoutFacts ledger = Report(338, 12, 0, kCustomiseFinishPage);
  EXPECT_TRUE(Shows(16, ledger));
}

TEST(CustomiseLayoutRules, DatesFollowTheFirstMatchingStep) {
  struct Case {
    std::int32_t list, reportId, listSubKey2;
    bool from, to;
  };
  const Case cases[] = {
      {344, 1, 0, true, false},   // the start only
      {343, 1, 0, true, true},    // both
      {444, 1, 0, true, false},   // the end goes on to the later steps
      {357, 1, 0, true, false},   // the start unless its sub-key is 7
      {357, 1, 7, false, false},  //
      {421, 165, 0, true, false}, // the start alone for one report
      {421, 166, 0, true, true},  //
      {426, 1, 0, true, false},   //
      {338, 12, 0, true, true},   // the ledger's range
      {339, 5, 0, true, false},   //
      {390, 1, 0, true, true},    // a range page
      {999, 86, 0, true, true},   // one report whatever its list
      {999, 1, 0, false, false},  // none
  };
  for (const Case& c : cases) {
    CustomiseLayoutFacts f = Report(c.list, c.reportId, 0);
    f.listSubKey2 = c.listSubKey2;
    EXPECT_EQ(Shows(108, f), c.from) << c.list << "/" << c.reportId;
    EXPECT_EQ(Shows(109, f), c.to) << c.list << "/" << c.reportId;
  }
}

TEST(CustomiseLayoutRules, TabsAndCheckBoxCaptions) {
  CustomiseLayoutFacts f = Report(338, 12, 0, kCustomiseFinishPage);
  EXPECT_TRUE(Shows(12, f));
  EXPECT_FALSE(CustomiseFieldLayout(12, f).enabled);  // no choice of columns
  f.hasSavedColumns = true;
  EXPECT_TRUE(CustomiseFieldLayout(12, f).enabled);
  f.reportId = 220;
  EXPECT_FALSE(CustomiseFieldLayout(12, f).enabled);
  EXPECT_TRUE(CustomiseFieldLayout(12, f).value != 0);

  struct Case {
    std::int32_t list, reportId, box;
    bool several, shown;
    std::int16_t caption;
  };
  const Case cases[] = {
      {999, 38, 504, true, true, 146},   // several locations name the box whatever the list
      {999, 38, 504, false, false, 0},   //
      {335, 1, 504, false, true, 0},     //
      {338, 12, 502, false, true, 148},  //
      {352, 1, 502, false, true, 147},   //
      {999, 59, 505, false, true, 23},   //
      {999, 210, 505, false, true, 141}, //
      {211, 1, 508, false, false, 0},    // every list but two
      {468, 1, 508, false, false, 0},    //
      {338, 1, 508, false, true, 0},     //
      {338, 1, 501, false, false, 0},    // never shown
      {338, 1, 520, false, true, 0},     //
  };
  for (const Case& c : cases) {
    CustomiseLayoutFacts g = Report(c.list, c.reportId, 0, kCustomiseFinishPage);
    g.severalLocations = c.several;
    const CustomiseControlState s = CustomiseControlLayout(c.box, g);
    EXPECT_EQ(s.shown, c.shown) << c.box << " for " << c.list << "/" << c.reportId;
    EXPECT_EQ(s.caption, c.caption) << c.box << " for " << c.list << "/" << c.reportId;
  }
}

TEST(CustomiseLayoutRules, ChildrenDifferFromTheirFieldsWhereTheRulesSay) {
  CustomiseLayoutFacts summary = Report(393, 1, 0);
  EXPECT_TRUE(Shows(129, summary));
  EXPECT_FALSE(CustomiseControlLayout(129, summary).shown);
  CustomiseLayoutFacts custom = Report(420, 1, 0);
  EXPECT_TRUE(Shows(153, custom));
  EXPECT_FALSE(CustomiseControlLayout(153, custom).shown);
  CustomiseLayoutFacts single = Report(346, 20, 0);
  EXPECT_FALSE(Shows(209, single));
  EXPECT_TRUE(CustomiseControlLayout(209, single).shown);
  EXPECT_FALSE(CustomiseControlLayout(90, single).governed);
  for (std::int32_t id : {0, 3, 6, 16393, 16394}) EXPECT_TRUE(CustomiseControlLayout(id, single).shown) << id;
}

TEST(CustomiseLayoutRules, ModeItemsOnTheirPage) {
  CustomiseLayoutFacts f = Report(364, 1, 0);
  EXPECT_TRUE(CustomiseItemShown(42, f));
  EXPECT_FALSE(CustomiseItemShown(43, f));
  f.subKey = 1;
  EXPECT_TRUE(CustomiseItemShown(43, f));
  f.page = kCustomiseFinishPage;
  EXPECT_FALSE(CustomiseItemShown(43, f));
  EXPECT_TRUE(CustomiseItemShown(0, f));
  for (std::int32_t never : {3, 67, 70, 77, 103, 129, 200}) EXPECT_FALSE(CustomiseItemShown(never, f)) << never;
}

}  // namespace

// The recurring reports' layout choice shows in field 154 whatever their
// sub-key, captioned by their side; other modes and lists keep the rules.
TEST(CustomiseLayoutRules, TheRecurringReportsModeDisplay) {
  struct Case {
    std::int32_t list, subKey, mode, caption;
    bool show154, show155;
  };
  const Case cases[] = {
      {364, 0, 0, 99, true, false}, {364, 0, 1, 70, true, false}, {364, 1, 2, 71, true, false},
      {364, 1, 3, 0, false, true},  {364, 0, 3, 0, true, false},  {450, 0, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    CustomiseLayoutFacts f;
    f.list = c.list;
    f.subKey = c.subKey;
    f.reportMode = c.mode;
    EXPECT_EQ(CustomiseRecurringModeCaption(f), c.caption) << c.list << " " << c.mode;
    EXPECT_EQ(CustomiseFieldLayout(154, f).enabled, c.show154) << c.list << " " << c.mode;
    EXPECT_EQ(CustomiseFieldLayout(155, f).enabled, c.show155) << c.list << " " << c.mode;
    f.page = kCustomiseFinishPage;
    EXPECT_EQ(CustomiseRecurringModeCaption(f), 0);
  }
}

// The balance sheet and the open and aged documents run as of their one
// date, and the dates page says so; a report of a range keeps "Dated from:".
TEST(CustomiseLayoutRules, TheAsOfReportsCaptionTheirDate) {
  struct Case {
    std::int32_t list, reportId, page, caption;
  };
  const Case cases[] = {
      {362, 0, kCustomiseDatesPage, 42}, {344, 0, kCustomiseDatesPage, 42}, {454, 0, kCustomiseDatesPage, 42},
      {339, 5, kCustomiseDatesPage, 42}, {343, 0, kCustomiseDatesPage, 0},  {338, 0, kCustomiseDatesPage, 0},
      {362, 0, kCustomiseFinishPage, 0}, {339, 5, kCustomiseFinishPage, 0},
  };
  for (const Case& c : cases) {
    CustomiseLayoutFacts f;
    f.list = c.list;
    f.reportId = f.requestReportId = c.reportId;
    f.page = c.page;
    EXPECT_EQ(CustomiseFromDateCaption(f), c.caption) << c.list << " report " << c.reportId << " page " << c.page;
    EXPECT_TRUE(CustomiseItemShown(9, f) || c.page != kCustomiseDatesPage) << c.list;
  }
}
