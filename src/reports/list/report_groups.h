// The report list's groups: the table of the ten catalogue groups (group 0
// the saved custom reports), each with its tab's place among the shown
// tabs, the window item of its tab, its first catalogue entry and the
// command centre whose Reports command opens it. Built once at start-up
// from the catalogue and the optional resource files that are open; the
// rows a group lists and the group's title follow from it.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kReportGroupCount = 10;
constexpr std::int32_t kCustomReportGroup = 0;

struct ReportGroupEntry {
  std::int32_t TabOrder = -1;
  std::int32_t TabItemId = 0;
  std::int32_t FirstIndex = -1;
  std::int32_t CentreNumber = -1;
};

// Builds the table for the optional files open (T the time billing file,
// P the directory file); nothing once built.
void InitReportGroups();
void BuildReportGroups(bool timeBilling, bool directory);
// Forgets the table (tests, shut-down); the next init builds it again.
void ResetReportGroups();
// The group's entry; a group outside 0 to 9 has the entry of none.
ReportGroupEntry ReportGroupOf(std::int32_t group);
// Whether the group has a tab; every group counts as shown until the
// table is built.
bool IsReportGroupShown(std::int32_t group);
// The group whose tab is the item, or whose tab has the place; -1 for none.
std::int32_t ReportGroupOfTabItem(std::int32_t itemId);
std::int32_t ReportGroupAtTab(std::int32_t tabOrder);
// The group the centre's Reports command opens (1 when none).
std::int32_t ReportGroupOfCentre(std::int32_t centre);
// The group of a report of the list: 0 for a saved custom report, the
// catalogue entry's group otherwise (1 when that is no group 0 to 9).
std::int32_t ReportGroupOfReport(std::int32_t report);
// The number of rows the group lists: the saved custom reports of group 0,
// else the run of catalogue entries of the group from its first one.
std::int32_t ReportGroupRowCount(std::int32_t group);
// The report index of the group's row (its first index + row); -1 beyond.
std::int32_t ReportGroupRowReport(std::int32_t group, std::int32_t row);
// Whether the report is a row of the group a user can choose: a saved
// report, or a catalogue entry of the group with a description.
bool IsSelectableReportOfGroup(std::int32_t group, std::int32_t report);
// The report a group shows selected: the one given when it is a selectable
// row of the group, else the group's first report; -1 when it has none.
std::int32_t ReportGroupSelection(std::int32_t group, std::int32_t selected);
// The group's title: in the window the tab's (list 9000 at the tab item),
// elsewhere by its tab's place (1040, or 1041 with both optional files);
// empty for a group without a tab.
std::string GetReportGroupTitle(std::int32_t group, bool inWindow);
