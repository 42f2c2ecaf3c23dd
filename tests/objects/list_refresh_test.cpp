// Refreshing the windows that show a changed record list: the list is
// rebuilt while an open window shows it, kept or walked, freed otherwise;
// each window showing it refreshes; the current window is put back.
#include <gtest/gtest.h>

#include <vector>

#include "objects/list_refresh.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kShownList = 2;  // shown by kind 37
constexpr std::int32_t kShowingKind = 37;
constexpr std::int16_t kOtherList = 120;  // no window kind shows it unconditionally

std::vector<std::int32_t> refreshedWindows;
int builds = 0;

class ListRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowTable();
    refreshedWindows.clear();
    builds = 0;
    RegisterKindProc(21, kShowingKind, [](std::int32_t) { refreshedWindows.push_back(CurrentWindow); });
    WindowProcRegistry_Construct();
    for (std::int16_t n : {kShownList, kOtherList, std::int16_t{304}, std::int16_t{306}}) {
      SetRecordListCase(n, [](std::int16_t list) {
        ++builds;
        AppendToRecordList(list, 1);
      });
      BuildRecordList(n);
    }
    builds = 0;
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) {
      SetRecordListCase(n, nullptr);
      SetRecordListKeep(n, false);
    }
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ResetWindowTable();
  }
  // Windows of the table by kind, without a screen window behind them.
  static void OpenWindows(const std::vector<std::int32_t>& kinds) {
    WindowCount = static_cast<std::int32_t>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      AppWindows[i].kind = kinds[i];
      MarkKindOpen(kinds[i], true);
    }
  }
};

TEST_F(ListRefreshTest, ShownListsAreRebuiltAndTheirWindowsRefreshed) {
  OpenWindows({12, kShowingKind, 40});
  CurrentWindow = 2;
  RefreshDependentWindows(kShownList);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(refreshedWindows, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(AppWindows[1].fieldsChanged, 1);
  EXPECT_EQ(CurrentWindow, 2);  // put back, not left past the last window
}

TEST_F(ListRefreshTest, UnshownListsAreFreedUnlessKeptOrInUse) {
  OpenWindows({12});
  CurrentWindow = 0;
  RefreshDependentWindows(kShownList);
  EXPECT_FALSE(IsRecordListBuilt(kShownList));

  SetRecordListKeep(kOtherList, true);
  RefreshDependentWindows(kOtherList);
  EXPECT_TRUE(IsRecordListBuilt(kOtherList));
  EXPECT_EQ(builds, 1);
  SetRecordListKeep(kOtherList, false);
  {
    RecordListInUse walk(kOtherList);
    RefreshDependentWindows(kOtherList);
    EXPECT_TRUE(IsRecordListBuilt(kOtherList));
  }
  RefreshDependentWindows(kOtherList);
  EXPECT_FALSE(IsRecordListBuilt(kOtherList));
  EXPECT_EQ(CurrentWindow, 0);
}

TEST_F(ListRefreshTest, AllListsStopBeforeList305) {
  OpenWindows({});
  CurrentWindow = -1;
  RefreshDependentWindows(-1);
  EXPECT_FALSE(IsRecordListBuilt(304));
  EXPECT_TRUE(IsRecordListBuilt(306));
  RefreshDependentWindows(305);
  EXPECT_EQ(CurrentWindow, -1);
}

TEST_F(ListRefreshTest, TheDependencyTableNamesTheCustomAndItemStatusLists) {
  struct Row {
    std::int16_t list;
    std::vector<std::int32_t> kinds;
  };
  const Row rows[] = {{91, {151, 152}}, {98, {151, 152}}, {105, {151, 152}}, {90, {146}},     {106, {34}},
                      {30, {30}},       {31, {31}},       {34, {32}},        {35, {33}},      {118, {30}}};
  for (const Row& row : rows) {
    KindSet expected;
    for (std::int32_t kind : row.kinds) expected.set(static_cast<std::size_t>(kind));
    EXPECT_EQ(BuildListDependencySet(row.list), expected) << "list " << row.list;
  }
}

TEST_F(ListRefreshTest, RecurringAndTimesheetListsPostTheirUpdateProcedure) {
  struct Row {
    std::int16_t list;
    std::int32_t kind;
    std::int32_t procedure;
  };
  for (const Row& row : {Row{206, 183, 7}, Row{207, 184, 8}, Row{295, 221, 12}}) {
    ClearAppEventQueues();
    SetRecordListCase(row.list, [](std::int16_t list) { AppendToRecordList(list, 1); });
    BuildRecordList(row.list);
    OpenWindows({row.kind});
    CurrentWindow = 0;
    RefreshDependentWindows(row.list);
    ASSERT_EQ(CountAppEvents(5), 1) << "list " << row.list;
    EXPECT_EQ(GetAppEvent(5, 0).first, row.procedure);
    EXPECT_EQ(GetAppEvent(5, 0).second, 0);
    MarkKindOpen(row.kind, false);
  }
  ClearAppEventQueues();
}

}  // namespace
