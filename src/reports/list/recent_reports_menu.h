// The recent reports of the Reports menu (menu 207): below its two fixed
// items, the catalogue reports the user keeps there and the saved custom
// reports whose style block asks for a place in the menu, at most 25,
// sorted by their menu text. Choosing one opens the report list at it and
// the customise window for it.
//
// The catalogue entries are kept per user in a company record of kind 207
// (key: the kind, the user's id, 0): a 16-bit count at 24 and from 28 six
// bytes per entry, the report id, group and sub-key; its marker word (22)
// is 1 when the ids are those of the renumbering (report_renumbering.h). The custom entries are
// found again from the files each time.
//
// Policy: the stored count comes from the company file and is bounded by
// 25 and by the record's size; an entry whose report left the catalogue is
// kept, hidden, in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kMaxRecentReports = 25;
constexpr std::int16_t kRecentReportsRecordKind = 207;
constexpr std::int32_t kReportsMenu = 207;
// The command of entry i is menu 207, item 3 + i.
constexpr std::int32_t kFirstRecentReportItem = 3;

struct RecentReportEntry {
  std::int16_t report = -1;  // list index; negative: kept, not shown
  std::int16_t reportId = 0;  // a custom entry's position among the custom entries
  std::int32_t group = 0;     // 0 for a custom entry
  std::int16_t subKey = 0;    // -1 for a custom entry
  bool operator==(const RecentReportEntry&) const = default;
};

// The stored entries of a record of size bytes: the count bounded by 25 and
// by the bytes the record holds.
std::vector<RecentReportEntry> ReadStoredRecentReports(const std::uint8_t* record, std::int32_t size);
// Writes the catalogue entries (a group, and a list index below 1000, the
// hidden ones too, so that they come back with their report) from 28 and
// their count at 24; the record must hold 28 + 6 x 25 bytes.
void WriteStoredRecentReports(const std::vector<RecentReportEntry>& entries, std::uint8_t* record);

class RecentReportsMenu {
 public:
  const std::vector<RecentReportEntry>& Entries() const { return entries_; }
  // The menu text of a list index: a catalogue report's heading and name,
  // or the custom report's name.
  std::string EntryMenuText(std::int32_t report) const;
  bool Contains(std::int32_t report) const;
  // False, after a message, when 25 entries are shown.
  bool CanAddEntry() const;
  // Adds the report in its sorted place, unless 25 entries are held; then
  // rebuilds the menu and saves.
  void Add(std::int32_t report, std::int16_t reportId, std::int32_t group, std::int16_t subKey);
  void Remove(std::int16_t reportId, std::int32_t group, std::int16_t subKey);
  // Empties the entries and the menu's own items.
  void Reset();
  // The signed-on user's entries from the company file, then Refresh.
  void Load();
  // The custom entries found again from the files, then Rebuild.
  void Refresh();
  // The menu's items after its two fixed ones, from the entries.
  void Rebuild();
  // Inside an update of its own: the user's record written, or deleted
  // when there are no catalogue entries.
  void Save();
  // The command of menu item m (3 and above): the report list opens at
  // that report and hands it to the customise window.
  void RunEntry(std::int32_t item);

 private:
  void InsertSorted(const RecentReportEntry& entry);
  std::vector<RecentReportEntry> entries_;
  // Custom report names (without extension) and their list index, or -1
  // when the file does not ask for the menu.
  std::vector<std::pair<std::string, std::int16_t>> customEntries_;
};

extern RecentReportsMenu RecentReports;
// Reloads the menu with the company settings.
void ReloadRecentReportsMenu();
