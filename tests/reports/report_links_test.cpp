// Drill-down links: the window kind and the record list a link names, taken
// from its words or from field values of the row's record and accepted only
// in their ranges, and the link data a linked figure carries.
#include "reports/engine/report_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "objects/field_dictionary.h"
#include "reports/engine/report_values.h"

namespace {

constexpr int kKindField = 48 * 525 + 410;
constexpr int kIdField = kKindField + 1;
constexpr int kConditionField = kKindField + 2;
std::map<int, std::int32_t> gValues;

template <int Field>
void ValueField(std::int32_t, char* out) {
  std::memcpy(out, &gValues[Field], 4);
}

class ReportLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocFieldTables();
    RegisterComputedField(kKindField, ValueField<kKindField>, 0, kFormatLong, 5, 0);
    RegisterComputedField(kIdField, ValueField<kIdField>, 0, kFormatLong, 5, 0);
    RegisterComputedField(kConditionField, ValueField<kConditionField>, 0, kFormatLong, 5, 0);
    LoadedReportFormat = ReportFormat{};
  }
  void TearDown() override {
    LoadedReportFormat = ReportFormat{};
    FreeFieldTables();
  }
};

TEST_F(ReportLinks, WindowKindsAndListsOnlyInRange) {
  struct Case {
    std::int32_t word, fieldValue, wantKind;
  } kinds[] = {{68, 0, 68},          {251, 0, 251},        {252, 0, 0},         {0, 0, 0},
               {kKindField, 17, 17}, {kKindField, 251, 251}, {kKindField, 252, 0}, {kKindField, -1, 0},
               {kKindField, 70000, 0}};
  for (const Case& c : kinds) {
    ForgetRowValues();
    gValues[kKindField] = c.fieldValue;
    ReportLink link{};
    link.targetKind = c.word;
    EXPECT_EQ(LinkWindowKind(link, 5), c.wantKind) << c.word << " " << c.fieldValue;
  }
  Case lists[] = {{472, 0, 472}, {473, 0, 0}, {-3, 0, 0}, {kKindField, 472, 472}, {kKindField, 473, 0},
                  {kKindField, -2, 0}};
  for (const Case& c : lists) {
    ForgetRowValues();
    gValues[kKindField] = c.fieldValue;
    ReportLink link{};
    link.refreshList = c.word;
    EXPECT_EQ(LinkRefreshList(link, 5), c.wantKind) << c.word << " " << c.fieldValue;
  }
}

TEST_F(ReportLinks, LinkDataOfALinkedFigure) {
  ReportLink byConstant{};
  byConstant.idFieldId = kIdField;
  byConstant.flagField = 7;
  ReportLink byField = byConstant;
  byField.flagField = kKindField;
  byField.conditionFieldId = kConditionField;
  LoadedReportFormat.links = {byConstant, byField};
  ReportItem item{};
  item.itemFlags = kItemShown | kItemLink;
  gValues = {{kIdField, 321}, {kKindField, 4}, {kConditionField, 1}};
  struct Case {
    int link;
    std::uint32_t flags;
    std::int32_t condition;
    bool wantLink;
    PreviewLinkData want;
  } cases[] = {
      {0, kItemLink, 0, true, {0, 9, 321, 7}},
      {1, kItemLink, 1, true, {1, 9, 321, 4}},
      {1, kItemLink, 0, false, {}},
      {0, 0, 1, false, {}},
      {2, kItemLink, 1, false, {}},
  };
  for (const Case& c : cases) {
    ForgetRowValues();
    gValues[kConditionField] = c.condition;
    item.linkIndex = c.link;
    item.itemFlags = kItemShown | c.flags;
    PreviewLinkData got;
    EXPECT_EQ(MakePreviewLinkData(item, 9, &got), c.wantLink) << c.link << " " << c.condition;
    if (c.wantLink) {
      EXPECT_EQ(got, c.want) << c.link;
    }
  }
}

// A hot spot is kept only for a figure whose link holds, and a point hits
// it from its left column and line up to, not including, its right and
// bottom edges.
TEST_F(ReportLinks, HotSpotsOfLinkedFiguresAndTheirEdges) {
  ReportLink link{};
  link.idFieldId = kIdField;
  link.flagField = 7;
  link.conditionFieldId = kConditionField;
  LoadedReportFormat.links = {link};
  ReportItem item{};
  item.itemFlags = kItemShown | kItemLink;
  gValues = {{kIdField, 55}, {kConditionField, 0}};
  std::vector<PreviewHotSpot> spots;
  const PreviewHotSpot place{10, 3, 16, 4, {}};
  ForgetRowValues();
  EXPECT_FALSE(AddHotSpot(&spots, 9, place, item));
  gValues[kConditionField] = 1;
  ForgetRowValues();
  ASSERT_TRUE(AddHotSpot(&spots, 9, place, item));
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].link, (PreviewLinkData{0, 9, 55, 7}));
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{10, 3, true}, {15, 3, true}, {16, 3, false}, {9, 3, false}, {12, 2, false}, {12, 4, false}};
  for (const Case& c : cases) EXPECT_EQ(FindHotSpot(spots, c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
}

}  // namespace
