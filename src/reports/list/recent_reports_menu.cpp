// The recent reports of the Reports menu (recent_reports_menu.h).
#include "reports/list/recent_reports_menu.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "reports/engine/custom_report_file.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_renumbering.h"
#include "reports/list/report_list_window.h"
#include "reports/list/saved_custom_reports.h"
#include "sys/paths.h"
#include "win/menus.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"

RecentReportsMenu RecentReports;

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr int kCountOffset = 24;
constexpr int kEntriesOffset = 28;
constexpr int kStoredEntrySize = 6;
constexpr int kRecordBytes = kEntriesOffset + kStoredEntrySize * kMaxRecentReports;
constexpr std::int32_t kFieldRecentReports = 525;
constexpr std::int16_t kMenuTexts = 9100;
constexpr std::int16_t kJoinItem = 124;
constexpr std::int16_t kMenuFullItem = 178;
constexpr std::int32_t kFixedItems = 2;
constexpr std::int32_t kReportListKind = 63;
// The style block's flag asking for a place in the menu.
constexpr std::uint8_t kMenuFlag = 4;

struct RecordKey {
  std::uint8_t bytes[8] = {};
  explicit RecordKey(std::int32_t userId) {
    std::memcpy(bytes, &kRecentReportsRecordKind, 2);
    std::memcpy(bytes + 2, &userId, 4);
  }
};

std::int32_t FindUserRecord() {
  RecordKey key(CompanyFile.userId);
  return FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 8, kRelationEqual);
}

win::HMENU ReportsMenuHandle() {
  const std::size_t at = static_cast<std::size_t>(kReportsMenu - kFirstMenuResource);
  return at < MenuHandles.size() ? MenuHandles[at] : nullptr;
}

// Catalogue entries, shown or hidden; custom entries have no group.
bool IsCatalogueEntry(const RecentReportEntry& e) { return e.report < kFirstCustomReportIndex && e.group != 0; }

}  // namespace

std::vector<RecentReportEntry> ReadStoredRecentReports(const std::uint8_t* record, std::int32_t size) {
  std::vector<RecentReportEntry> entries;
  if (record == nullptr || size < kEntriesOffset) return entries;
  std::int16_t count = 0;
  std::memcpy(&count, record + kCountOffset, 2);
  const std::int32_t held = (size - kEntriesOffset) / kStoredEntrySize;
  const std::int32_t n = std::clamp<std::int32_t>(count, 0, std::min(held, kMaxRecentReports));
  std::int16_t mark = 0;
  std::memcpy(&mark, record + kSystemMarkerOffset, 2);
  for (std::int32_t i = 0; i < n; ++i) {
    std::int16_t words[3];
    std::memcpy(words, record + kEntriesOffset + kStoredEntrySize * i, sizeof words);
    if (mark < kRenumberedIdsMark) words[0] = RenumberedReportId(words[0]);
    entries.push_back({-1, words[0], words[1], words[2]});
  }
  return entries;
}

void WriteStoredRecentReports(const std::vector<RecentReportEntry>& entries, std::uint8_t* record) {
  std::memset(record + kEntriesOffset, 0, kStoredEntrySize * kMaxRecentReports);
  std::int16_t count = 0;
  for (const RecentReportEntry& e : entries) {
    if (!IsCatalogueEntry(e) || count == kMaxRecentReports) continue;
    const std::int16_t words[3] = {e.reportId, static_cast<std::int16_t>(e.group), e.subKey};
    std::memcpy(record + kEntriesOffset + kStoredEntrySize * count, words, sizeof words);
    ++count;
  }
  std::memcpy(record + kCountOffset, &count, 2);
  std::memcpy(record + kSystemMarkerOffset, &kRenumberedIdsMark, 2);
}

std::string RecentReportsMenu::EntryMenuText(std::int32_t report) const {
  if (report >= kFirstCustomReportIndex) {
    for (const RecentReportEntry& e : entries_) {
      if (e.report == report && e.reportId >= 0 && static_cast<std::size_t>(e.reportId) < customEntries_.size())
        return customEntries_[static_cast<std::size_t>(e.reportId)].first;
    }
    return std::string();
  }
  if (!IsValidCatalogIndex(report)) return std::string();
  std::int32_t heading = report;
  while (heading > 0 && GetReportDescriptionFlag(heading) != 0) --heading;
  return std::string(GetReportCatalogName(heading).c_str()) + GetIndString(kMenuTexts, kJoinItem).c_str() +
         GetReportCatalogName(report).c_str();
}

bool RecentReportsMenu::Contains(std::int32_t report) const {
  return std::any_of(entries_.begin(), entries_.end(), [report](const RecentReportEntry& e) { return e.report == report; });
}

bool RecentReportsMenu::CanAddEntry() const {
  const auto shown = std::count_if(entries_.begin(), entries_.end(), [](const RecentReportEntry& e) { return e.report >= 0; });
  if (shown < kMaxRecentReports) return true;
  AlertFromStringList(kMenuTexts, kMenuFullItem);
  return false;
}

void RecentReportsMenu::InsertSorted(const RecentReportEntry& entry) {
  if (entries_.size() >= static_cast<std::size_t>(kMaxRecentReports)) return;
  const std::string text = EntryMenuText(entry.report);
  auto at = entries_.begin();
  while (at != entries_.end() && strcasecmp(EntryMenuText(at->report).c_str(), text.c_str()) <= 0) ++at;
  entries_.insert(at, entry);
}

void RecentReportsMenu::Add(std::int32_t report, std::int16_t reportId, std::int32_t group, std::int16_t subKey) {
  if (entries_.size() >= static_cast<std::size_t>(kMaxRecentReports)) return;
  InsertSorted({static_cast<std::int16_t>(report), reportId, group, subKey});
  Rebuild();
  Save();
}

void RecentReportsMenu::Remove(std::int16_t reportId, std::int32_t group, std::int16_t subKey) {
  const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const RecentReportEntry& e) {
    return e.reportId == reportId && e.group == group && e.subKey == subKey;
  });
  if (at == entries_.end()) return;
  entries_.erase(at);
  Refresh();
  Save();
}

void RecentReportsMenu::Reset() {
  entries_.clear();
  customEntries_.clear();
  Rebuild();
}

void RecentReportsMenu::Load() {
  entries_.clear();
  customEntries_.clear();
  const std::int32_t id = IsCompanyFileOpen() ? FindUserRecord() : 0;
  std::uint8_t* record = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr;
  if (record != nullptr) {
    entries_ = ReadStoredRecentReports(record, GetRecordSize(record));
    ReleaseRecord(kRecordTypeSystem, id);
  }
  for (RecentReportEntry& e : entries_)
    e.report = static_cast<std::int16_t>(FindReportCatalogEntry(e.reportId, e.group, e.subKey));
  Refresh();
}

void RecentReportsMenu::Refresh() {
  std::erase_if(entries_, [](const RecentReportEntry& e) { return e.report >= kFirstCustomReportIndex; });
  customEntries_.clear();
  RebuildCustomReportList();
  for (std::size_t n = 0; n < CustomReportNames.size(); ++n) {
    const std::string path = GetCustomReportPath(CustomReportNames[n]);
    CustomReportFile file;
    std::int32_t catalogIndex = -1;
    if (path.empty() || ReadCustomReportAt(sys::NativePath(path.c_str()), &file) != kCustomReportRead ||
        MatchCustomReport(file, &catalogIndex) != kCustomReportRead ||
        !IsCurrentCustomReportLayout(file.majorVersion, file.minorVersion) || file.extraWord != 0)
      continue;
    const std::int16_t index =
        (file.styles.displayFlags & kMenuFlag) != 0 ? static_cast<std::int16_t>(kFirstCustomReportIndex + n) : -1;
    const std::string name = StripExtension(CustomReportNames[n]);
    auto at = customEntries_.begin();
    while (at != customEntries_.end() && strcasecmp(at->first.c_str(), name.c_str()) <= 0) ++at;
    customEntries_.insert(at, {name, index});
  }
  for (std::size_t c = 0; c < customEntries_.size(); ++c) {
    if (customEntries_[c].second >= kFirstCustomReportIndex)
      InsertSorted({customEntries_[c].second, static_cast<std::int16_t>(c), 0, -1});
  }
  Rebuild();
}

void RecentReportsMenu::Rebuild() {
  win::HMENU menu = ReportsMenuHandle();
  if (menu == nullptr) return;
  while (win::GetMenuItemCount(menu) > kFixedItems) win::DeleteMenu(menu, kFixedItems, win::MF_BYPOSITION);
  if (entries_.empty()) return;
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].report < 0) continue;
    const auto command = static_cast<win::UINT_PTR>(kReportsMenu * 100 + kFirstRecentReportItem + i);
    win::AppendMenu(menu, win::MF_STRING, command, EntryMenuText(entries_[i].report).c_str());
  }
}

void RecentReportsMenu::Save() {
  if (!IsCompanyFileOpen() || !BeginUpdate()) return;
  std::int32_t id = FindUserRecord();
  const bool any = std::any_of(entries_.begin(), entries_.end(), IsCatalogueEntry);
  if (!any) {
    if (id != 0) DeleteRecord(kRecordTypeSystem, id);
    EndUpdate();
    return;
  }
  std::uint8_t* record = nullptr;
  if (id == 0) {
    NewRecord(kRecordTypeSystem, kRecentReportsRecordKind, &id);
    record = UseRecordOrFail(kRecordTypeSystem, id);
    if (record != nullptr) std::memcpy(record + kSystemOwnerOffset, &CompanyFile.userId, 4);
  } else {
    record = UseRecordOrFail(kRecordTypeSystem, id);
  }
  if (record != nullptr) {
    if (GetRecordSize(record) < kRecordBytes) ResizeRecordBody(kRecordTypeSystem, id, &record, kRecordBytes);
    WriteStoredRecentReports(entries_, record);
    MarkRecordChanged(kFieldRecentReports, id);
    ReleaseRecord(kRecordTypeSystem, id);
  }
  EndUpdate();
}

void RecentReportsMenu::RunEntry(std::int32_t item) {
  const std::int32_t i = item - kFirstRecentReportItem;
  if (i < 0 || static_cast<std::size_t>(i) >= entries_.size() || entries_[static_cast<std::size_t>(i)].report < 0) return;
  // The list opens at the report, then hands it to the customise window.
  PostAppEvent(kOpenKindForValueQueue, kReportListKind, entries_[static_cast<std::size_t>(i)].report);
  PendingReportAction = kPendingCustomise;
  PostAppEvent(kOpenKindForValueQueue, kReportListKind, kRunPendingReportAction);
}

void ReloadRecentReportsMenu() { RecentReports.Load(); }
