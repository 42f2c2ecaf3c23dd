// Following a linked figure of the preview: a link whose condition field is
// 0 or whose record is gone says so and opens nothing, a window kind out of
// range opens nothing, a kind with no window fails, and a link that holds
// opens its kind on its record with FollowingLink set, then hands its
// transfers to the opened window.
#include "reports/preview/preview_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "objects/field_dictionary.h"
#include "reports/engine/report_links.h"
#include "reports/engine/report_values.h"
#include "windows/procedure_registry.h"

namespace {

constexpr int kKindField = 48 * 525 + 420;
constexpr int kConditionField = kKindField + 1;
constexpr int kSourceField = kKindField + 2;
constexpr int kTargetField = kKindField + 3;
constexpr std::int32_t kOpenedKind = 19;
constexpr std::int32_t kKindWithoutWindow = 250;

std::map<int, std::int32_t> gValues;
struct Opening {
  std::int32_t record;
  std::int32_t following;
};
std::vector<Opening> gOpenings;
struct Stored {
  std::int32_t record;
  std::int32_t value;
};
std::vector<Stored> gStored;
int gAlerts = 0;

template <int Field>
void ValueField(std::int32_t, char* out) {
  std::memcpy(out, &gValues[Field], 4);
}

// A field that keeps what it is handed, as the windows' settings fields do.
void StoringField(std::int32_t record, char* in) {
  std::int32_t value = 0;
  std::memcpy(&value, in, 4);
  gStored.push_back({record, value});
}

class PreviewLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocFieldTables();
    RegisterComputedField(kKindField, ValueField<kKindField>, 0, kFormatLong, 5, 0);
    RegisterComputedField(kConditionField, ValueField<kConditionField>, 0, kFormatLong, 5, 0);
    RegisterComputedField(kSourceField, ValueField<kSourceField>, 0, kFormatLong, 5, 0);
    RegisterComputedField(kTargetField, StoringField, 0, kFormatLong, 5, 0);
    RegisterKindProc(1, kOpenedKind, [](std::int32_t record) { gOpenings.push_back({record, FollowingLink}); });
    WindowProcRegistry_Construct();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++gAlerts;
      return 1;
    });
    Reset();
  }
  static void Reset() {
    gValues.clear();
    gOpenings.clear();
    gStored.clear();
    gAlerts = 0;
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ReportPreview_ForgetLinks();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    FreeFieldTables();
    ProgramFailureFlag = 0;
  }
  static PreviewHotSpot Spot(std::int32_t record, std::int32_t target, std::int16_t recordType) {
    return PreviewHotSpot{0, 0, 5, 1, {0, record, target, recordType}};
  }
};

TEST_F(PreviewLinks, ALinkOpensOnlyWhenItStillHoldsAndItsKindIsAWindow) {
  struct Case {
    const char* name;
    std::int32_t kindWord;
    std::int32_t kindValue;
    std::int32_t condition;  // -1: the link has no condition field
    std::int16_t recordType;
    bool opened;
    int alerts;
    std::int32_t failure;
  } cases[] = {
      {"holds", kOpenedKind, 0, 1, 0, true, 0, 0},
      {"no condition field", kOpenedKind, 0, -1, 0, true, 0, 0},
      {"kind from a field", kKindField, kOpenedKind, 1, 0, true, 0, 0},
      {"condition 0", kOpenedKind, 0, 0, 0, false, 1, 0},
      {"record gone", kOpenedKind, 0, 1, 4, false, 1, 0},
      {"record type out of range", kOpenedKind, 0, 1, 200, false, 1, 0},
      {"kind 0", 0, 0, 1, 0, false, 0, 0},
      {"kind field out of range", kKindField, 252, 1, 0, false, 0, 0},
      {"kind without a window", kKindWithoutWindow, 0, 1, 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    Reset();
    ReportLink link{};
    link.targetKind = c.kindWord;
    link.conditionFieldId = c.condition < 0 ? 0 : kConditionField;
    PreviewLinkStore()->links = {link};
    gValues[kKindField] = c.kindValue;
    gValues[kConditionField] = c.condition;
    EXPECT_EQ(ReportPreview_FollowLink(Spot(8, 1234, c.recordType)), c.opened) << c.name;
    EXPECT_EQ(gAlerts, c.alerts) << c.name;
    EXPECT_EQ(ProgramFailureFlag, c.failure) << c.name;
    EXPECT_EQ(FollowingLink, 0) << c.name;
    if (c.opened) {
      ASSERT_EQ(gOpenings.size(), 1u) << c.name;
      EXPECT_EQ(gOpenings[0].record, 1234) << c.name;
      EXPECT_EQ(gOpenings[0].following, 1) << c.name;
    } else {
      EXPECT_TRUE(gOpenings.empty()) << c.name;
    }
  }
}

// Each transfer reads its source field for the figure's record and hands
// the same value to its target field: kinds 0, 1 and 3 for the record,
// kinds 2 and 4 in the window field's place; kinds above 4 pass nothing.
TEST_F(PreviewLinks, TransfersHandTheSourceValueToTheTarget) {
  ReportLink link{};
  link.targetKind = kOpenedKind;
  for (std::int32_t kind : {0, 2, 4, 5}) link.transfers.push_back({{kind, 0, kSourceField, kTargetField}});
  link.transfers.push_back({{2, 0x10000 + 31, 0x30000 + kSourceField, kTargetField}});
  PreviewLinkStore()->links = {link};
  gValues[kSourceField] = 77;
  ASSERT_TRUE(ReportPreview_FollowLink(Spot(8, 9, 0)));
  ASSERT_EQ(gStored.size(), 4u);
  const Stored want[] = {{8, 77}, {0, 77}, {0, 77}, {31, 77}};
  for (std::size_t i = 0; i < gStored.size(); ++i) {
    EXPECT_EQ(gStored[i].record, want[i].record) << i;
    EXPECT_EQ(gStored[i].value, want[i].value) << i;
  }
}

}  // namespace
