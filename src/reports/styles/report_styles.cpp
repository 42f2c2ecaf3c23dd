// Report style slots of the signed-on user (report_styles.h).
#include "reports/styles/report_styles.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/system_chunks.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"

std::int16_t UserReportStyleSlot(std::int32_t reportId) {
  if (reportId < 0 || reportId >= kReportStyleSlotCount) return 0;
  const std::int32_t id = GetUserExtraRecord();
  if (id == 0) return 0;
  const std::vector<std::uint8_t> body = SystemRecordBody(id);
  const std::size_t at = 2 * static_cast<std::size_t>(reportId);
  if (at + 2 > body.size()) return 0;
  std::int16_t slot = 0;
  std::memcpy(&slot, body.data() + at, 2);
  return slot;
}

std::int16_t GetUserReportStyleNumber(std::int32_t catalogIndex) {
  const std::int32_t reportId = IsValidCatalogIndex(catalogIndex) ? GetReportCatalogId(catalogIndex) : 0;
  return UserReportStyleSlot(reportId);
}

namespace {

constexpr std::int32_t kFirstCustomReportId = 1000;
constexpr std::size_t kEntrySize = kUserBlobEntrySize;

// The report's slot in the user's record of kind 54 names entry n.
void SetUserReportStyleSlot(std::int32_t reportId, std::int16_t n) {
  if (reportId < 0 || reportId >= kReportStyleSlotCount || UserReportStyleSlot(reportId) == n) return;
  const std::int32_t id = GetUserExtraRecord();
  if (id == 0) return;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return;
  const std::int32_t at = kSystemBodyOffset + 2 * reportId;
  if (GetRecordSize(record) < at + 2) ResizeRecordBody(kRecordTypeSystem, id, &record, at + 2);
  std::memcpy(record + at, &n, 2);
  MarkRecordChanged(kReportStyleSlotField, id);
  ReleaseRecord(kRecordTypeSystem, id);
}

void GiveStyleToContext(const std::uint8_t* block, std::int32_t windowKind, bool markChanged) {
  std::optional<ReportContext>& context = ReportContexts[GetReportContextIndex(windowKind)];
  if (!context.has_value()) return;
  std::memcpy(context->styleBlock.data(), block, context->styleBlock.size());
  if (markChanged) context->changed = true;
}

// The lowest entry from 1 that no report but the one given uses, or the
// entry after the last.
std::int16_t FreeStyleEntry(std::int32_t reportId, std::size_t entries) {
  std::vector<bool> used(entries, false);
  for (std::int32_t r = 0; r < kReportStyleSlotCount; ++r) {
    const std::int16_t slot = r == reportId ? 0 : UserReportStyleSlot(r);
    if (slot > 0 && static_cast<std::size_t>(slot) < entries) used[static_cast<std::size_t>(slot)] = true;
  }
  for (std::size_t n = 1; n < entries; ++n) {
    if (!used[n]) return static_cast<std::int16_t>(n);
  }
  return static_cast<std::int16_t>(std::max<std::size_t>(entries, 1));
}

}  // namespace

void ReadUserStyleEntry(std::int32_t n, std::uint8_t* block) {
  const UserBlob table = LoadCurrentUserBlob();
  const std::size_t at = static_cast<std::size_t>(std::max(n, 0)) * kEntrySize;
  if (at + kEntrySize <= table.size()) {
    std::memcpy(block, table.data() + at, kEntrySize);
  } else {
    std::memset(block, 0, kEntrySize);
  }
}

void SaveReportStyleBlock(const std::uint8_t* block, std::int32_t catalogIndex, std::int32_t windowKind) {
  const std::int32_t reportId = IsValidCatalogIndex(catalogIndex) ? GetReportCatalogId(catalogIndex) : 0;
  if (catalogIndex >= 0 && reportId >= kFirstCustomReportId) {
    GiveStyleToContext(block, windowKind, true);
    return;
  }
  UserBlob table = LoadCurrentUserBlob();
  if (table.size() < kEntrySize) table.resize(kEntrySize, 0);
  const std::size_t entries = table.size() / kEntrySize;
  std::int16_t n = 0;
  if (catalogIndex >= 0) {
    GiveStyleToContext(block, windowKind, false);
    n = -1;
    for (std::size_t e = 1; e < entries && n < 0; ++e) {
      if (std::memcmp(table.data() + e * kEntrySize, block, kEntrySize) == 0) n = static_cast<std::int16_t>(e);
    }
    if (n < 0) n = FreeStyleEntry(reportId, entries);
    SetUserReportStyleSlot(reportId, n);
  }
  const std::size_t at = static_cast<std::size_t>(n) * kEntrySize;
  if (table.size() < at + kEntrySize) table.resize(at + kEntrySize, 0);
  std::memcpy(table.data() + at, block, kEntrySize);
  SaveCurrentUserBlob(table);
}

void ResetReportStyle(std::int32_t catalogIndex, std::int32_t windowKind, std::uint8_t* block) {
  if (catalogIndex >= 0) SetUserReportStyleSlot(GetReportCatalogId(catalogIndex), 0);
  ReadUserStyleEntry(0, block);
  GiveStyleToContext(block, windowKind, false);
}
