// The report catalogue (report_catalog.h): a copy of the converted 'RInd'
// resource held in one memory block, and the listed count computed once.
#include "reports/engine/report_catalog.h"

#include <cstring>

#include "core/memory.h"
#include "core/resource_files.h"
#include "objects/user_restrictions.h"

namespace {

// Entry offsets.
constexpr std::int32_t kNameOffset = 0;
constexpr std::int32_t kNameSize = 48;
constexpr std::int32_t kHasDescriptionOffset = 48;
constexpr std::int32_t kHelpNameOffset = 50;
constexpr std::int32_t kHelpNameSize = 16;
constexpr std::int32_t kDescriptionIndexOffset = 66;
constexpr std::int32_t kSubKeyOffset = 68;
constexpr std::int32_t kGroupOffset = 70;
constexpr std::int32_t kReportIdOffset = 72;
constexpr std::int32_t kTemplateNameOffset = 74;
constexpr std::int32_t kTemplateNameSize = 16;
constexpr std::int32_t kHeaderSize = 2;

void* gCatalog = nullptr;
std::int32_t gCount = 0;
std::int32_t gListedCount = 0;

std::int32_t CatalogResourceId() {
  std::int32_t installed = InstalledFilesCode();
  if ((installed & kInstalledTimeBillingFile) == 0) return kReportCatalogResource;
  return kReportCatalogResource + ((installed & kInstalledDirectoryFile) != 0 ? 2 : 0);
}

const std::uint8_t* Entry(std::int32_t index) {
  return static_cast<const std::uint8_t*>(gCatalog) + kHeaderSize + kReportCatalogEntrySize * index;
}

std::int32_t Word16(std::int32_t index, std::int32_t offset) {
  std::int16_t value = 0;
  std::memcpy(&value, Entry(index) + offset, sizeof value);
  return value;
}

// The zero-ended text of a field, never reading past the field.
sys::CString Text(std::int32_t index, std::int32_t offset, std::int32_t size) {
  const char* text = reinterpret_cast<const char*>(Entry(index) + offset);
  return sys::CString(text, static_cast<int>(strnlen(text, static_cast<std::size_t>(size))));
}

void LoadReportCatalog() {
  void* resource = GetResource(MakeResType("RInd"), CatalogResourceId());
  if (resource == nullptr) return;
  AdoptReportCatalog(resource, GetHandleSize(resource));
  ReleaseResource(resource);
}

}  // namespace

void AdoptReportCatalog(const void* block, std::int32_t size) {
  FreeReportCatalog();
  std::int16_t stored = 0;
  if (size >= kHeaderSize) std::memcpy(&stored, block, sizeof stored);
  const std::int32_t fits = size < kHeaderSize ? 0 : (size - kHeaderSize) / kReportCatalogEntrySize;
  gCount = stored < 0 ? 0 : stored > fits ? fits : stored;
  // The count word is copied too, so the block answers to its own count.
  NewHandleFromBytes(block, kHeaderSize + kReportCatalogEntrySize * gCount, &gCatalog);
  std::int16_t count = static_cast<std::int16_t>(gCount);
  std::memcpy(gCatalog, &count, sizeof count);
  gListedCount = gCount;
  while (gListedCount > 0 && Word16(gListedCount - 1, kGroupOffset) == kHiddenReportGroup) --gListedCount;
}

const void* GetReportCatalog() {
  if (gCatalog == nullptr) LoadReportCatalog();
  return gCatalog;
}

bool HasReportCatalog() { return GetReportCatalog() != nullptr; }

std::int32_t CountReportCatalog() { return HasReportCatalog() ? gCount : 0; }

std::int32_t CountListedReports() { return HasReportCatalog() ? gListedCount : 0; }

bool IsValidCatalogIndex(std::int32_t index) { return index >= 0 && index < CountReportCatalog(); }

sys::CString GetReportCatalogName(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Text(index, kNameOffset, kNameSize) : sys::CString();
}

sys::CString GetReportHelpName(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Text(index, kHelpNameOffset, kHelpNameSize) : sys::CString();
}

sys::CString GetReportTemplateName(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Text(index, kTemplateNameOffset, kTemplateNameSize) : sys::CString();
}

std::int32_t GetReportDescriptionFlag(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Word16(index, kHasDescriptionOffset) : -1;
}

std::int32_t GetReportDescriptionIndex(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Word16(index, kDescriptionIndexOffset) : -1;
}

std::int32_t GetReportSubKey(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Word16(index, kSubKeyOffset) : -1;
}

std::int32_t GetReportGroup(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Word16(index, kGroupOffset) : -1;
}

std::int32_t GetReportCatalogId(std::int32_t index) {
  return IsValidCatalogIndex(index) ? Word16(index, kReportIdOffset) : -1;
}

std::int32_t ReportAccessNumber(std::int32_t reportId) {
  constexpr std::int32_t kBalanceSheet = 5, kCashBalanceSheet = 7, kProfitAndLoss = 8, kCashProfitAndLoss = 11;
  constexpr std::int32_t kGeneralLedger = 128, kCashLedger = 14, kContactLog = 53;
  switch (reportId) {
    case kBalanceSheet:
    case kCashBalanceSheet: return 'B';
    case kProfitAndLoss:
    case kCashProfitAndLoss: return 'P';
    case kGeneralLedger:
    case kCashLedger: return ')';
    case kContactLog: return '*';
    default: return 0;
  }
}

bool IsReportIdRestricted(std::int32_t reportId) {
  const std::int32_t access = ReportAccessNumber(reportId);
  return access != 0 && IsReportRestricted(access);
}

std::int32_t FindReportCatalogEntry(std::int32_t reportId, std::int32_t group, std::int32_t subKey) {
  if (reportId < 0) return -1;
  std::int32_t count = CountReportCatalog();
  for (std::int32_t i = 0; i < count; ++i) {
    if (Word16(i, kGroupOffset) == group && Word16(i, kReportIdOffset) == reportId &&
        Word16(i, kSubKeyOffset) == subKey)
      return i;
  }
  return -1;
}

void FreeReportCatalog() {
  DisposeAndClear(&gCatalog);
  gCount = 0;
  gListedCount = 0;
}
