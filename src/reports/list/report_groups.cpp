// The report list's group table (report_groups.h).
#include "reports/list/report_groups.h"

#include <array>

#include "core/resource_files.h"
#include "core/string_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/saved_custom_reports.h"

namespace {

constexpr std::int16_t kTabTitles = 9000;
constexpr std::int16_t kGroupNames = 1040;
constexpr std::int16_t kGroupNamesWithBoth = 1041;
constexpr std::int32_t kPayrollGroup = 7;
constexpr std::int32_t kTimeBillingGroup = 8;

std::array<ReportGroupEntry, kReportGroupCount> gGroups{};
bool gBuilt = false;
bool gBothFiles = false;

bool IsGroupNumber(std::int32_t group) { return group >= 0 && group < kReportGroupCount; }

// The tab's place, item and centre of each group, as the optional files
// make them: with the time billing file its tab comes fourth; with the
// directory file payroll's comes after purchases.
void PlaceTabs(bool timeBilling, bool directory) {
  const std::int32_t a = timeBilling ? 4 : 3;
  gGroups[0] = {directory ? a + 5 : a + 4, 12, -1, -1};
  gGroups[1] = {1, 3, -1, 1};
  gGroups[2] = {2, 4, -1, 2};
  gGroups[3] = {3, 6, -1, 3};
  gGroups[4] = {a + 1, 8, -1, 4};
  gGroups[5] = {directory ? a + 3 : a + 2, 10, -1, 5};
  gGroups[6] = {directory ? a + 4 : a + 3, 11, -1, 6};
  gGroups[kPayrollGroup] = {directory ? a + 2 : -1, directory || timeBilling ? 9 : 0, -1, directory ? 7 : -1};
  gGroups[kTimeBillingGroup] = {timeBilling ? 4 : -1, timeBilling ? 7 : 0, -1, timeBilling ? 8 : -1};
  gGroups[9] = {-1, 0, -1, -1};
}

// Each group's first catalogue entry; group 0 starts the custom reports.
void FindFirstEntries() {
  for (std::int32_t i = 0; i < CountReportCatalog(); ++i) {
    const std::int32_t group = GetReportGroup(i);
    if (IsGroupNumber(group) && gGroups[static_cast<std::size_t>(group)].FirstIndex < 0)
      gGroups[static_cast<std::size_t>(group)].FirstIndex = i;
  }
  gGroups[kCustomReportGroup].FirstIndex = kFirstCustomReportIndex;
}

}  // namespace

void BuildReportGroups(bool timeBilling, bool directory) {
  PlaceTabs(timeBilling, directory);
  FindFirstEntries();
  gBothFiles = timeBilling && directory;
  gBuilt = true;
}

void InitReportGroups() {
  if (gBuilt) return;
  const std::int32_t files = InstalledFilesCode();
  BuildReportGroups((files & kInstalledTimeBillingFile) != 0, (files & kInstalledDirectoryFile) != 0);
}

void ResetReportGroups() {
  gGroups = {};
  gBuilt = false;
  gBothFiles = false;
}

ReportGroupEntry ReportGroupOf(std::int32_t group) {
  InitReportGroups();
  return IsGroupNumber(group) ? gGroups[static_cast<std::size_t>(group)] : ReportGroupEntry{};
}

bool IsReportGroupShown(std::int32_t group) {
  if (!gBuilt) return IsGroupNumber(group);
  return ReportGroupOf(group).TabOrder > 0;
}

std::int32_t ReportGroupOfTabItem(std::int32_t itemId) {
  for (std::int32_t g = 0; g < kReportGroupCount; ++g) {
    const ReportGroupEntry e = ReportGroupOf(g);
    if (e.TabOrder > 0 && e.TabItemId == itemId) return g;
  }
  return -1;
}

std::int32_t ReportGroupAtTab(std::int32_t tabOrder) {
  for (std::int32_t g = 0; g < kReportGroupCount; ++g) {
    if (tabOrder > 0 && ReportGroupOf(g).TabOrder == tabOrder) return g;
  }
  return -1;
}

std::int32_t ReportGroupOfCentre(std::int32_t centre) {
  for (std::int32_t g = 0; g < kReportGroupCount; ++g) {
    if (centre > 0 && ReportGroupOf(g).CentreNumber == centre) return g;
  }
  return 1;
}

std::int32_t ReportGroupOfReport(std::int32_t report) {
  if (report >= kFirstCustomReportIndex) return kCustomReportGroup;
  const std::int32_t group = GetReportGroup(report);
  return group >= 1 && group < kReportGroupCount ? group : 1;
}

std::int32_t ReportGroupRowCount(std::int32_t group) {
  if (group == kCustomReportGroup) return static_cast<std::int32_t>(CustomReportNames.size());
  const std::int32_t first = ReportGroupOf(group).FirstIndex;
  if (first < 0) return 0;
  std::int32_t end = first;
  while (end < CountListedReports() && GetReportGroup(end) == group) ++end;
  return end - first;
}

std::int32_t ReportGroupRowReport(std::int32_t group, std::int32_t row) {
  if (row < 0 || row >= ReportGroupRowCount(group)) return -1;
  return ReportGroupOf(group).FirstIndex + row;
}

bool IsSelectableReportOfGroup(std::int32_t group, std::int32_t report) {
  const std::int32_t first = ReportGroupOf(group).FirstIndex;
  if (first < 0 || report < first || report >= first + ReportGroupRowCount(group)) return false;
  return group == kCustomReportGroup || GetReportDescriptionFlag(report) == 1;
}

std::int32_t ReportGroupSelection(std::int32_t group, std::int32_t selected) {
  if (IsSelectableReportOfGroup(group, selected)) return selected;
  const std::int32_t first = ReportGroupOf(group).FirstIndex;
  const std::int32_t candidate = group == kCustomReportGroup ? first : first + 1;
  return IsSelectableReportOfGroup(group, candidate) ? candidate : -1;
}

std::string GetReportGroupTitle(std::int32_t group, bool inWindow) {
  const ReportGroupEntry e = ReportGroupOf(group);
  if (e.TabOrder <= 0) return std::string();
  if (inWindow) return GetIndString(kTabTitles, static_cast<std::int16_t>(e.TabItemId)).c_str();
  return GetIndString(gBothFiles ? kGroupNamesWithBoth : kGroupNames, static_cast<std::int16_t>(e.TabOrder)).c_str();
}
