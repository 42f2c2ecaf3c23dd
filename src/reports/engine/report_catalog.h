// The report catalogue: the fixed list of every report the program can
// produce, one 'RInd' resource (9000, or 9002 when both optional resource
// files are open) loaded on first use and kept for the run. Reports are
// addressed by catalogue index (from 0) or by the triple (ReportId,
// ReportGroup, ReportSubKey) through FindReportCatalogEntry.
//
// Policy: every accessor loads the catalogue first; an index outside
// 0 .. n-1, or no catalogue at all, answers -1, an empty text or a count of
// 0, and nothing is reported. The resource comes from a file on disk: its
// entry count is bounded by the block's size.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kReportCatalogEntrySize = 90;
constexpr std::int32_t kReportCatalogResource = 9000;
// The group of entries that no list shows (other subsystems run them).
constexpr std::int32_t kHiddenReportGroup = -1;

// The loaded catalogue block (count, then entries), loading it when needed;
// null when there is no 'RInd' resource.
const void* GetReportCatalog();
bool HasReportCatalog();
std::int32_t CountReportCatalog();
// The entry count less the trailing run of hidden entries.
std::int32_t CountListedReports();
bool IsValidCatalogIndex(std::int32_t index);

sys::CString GetReportCatalogName(std::int32_t index);
sys::CString GetReportHelpName(std::int32_t index);
sys::CString GetReportTemplateName(std::int32_t index);
std::int32_t GetReportDescriptionFlag(std::int32_t index);
std::int32_t GetReportDescriptionIndex(std::int32_t index);
std::int32_t GetReportSubKey(std::int32_t index);
std::int32_t GetReportGroup(std::int32_t index);
std::int32_t GetReportCatalogId(std::int32_t index);

// The first index whose (ReportId, group, sub-key) match; -1 for none.
std::int32_t FindReportCatalogEntry(std::int32_t reportId, std::int32_t group, std::int32_t subKey);

// The access number that bars a report (its bit of the user's barred
// reports): the balance sheets 'B', the profit and loss statements 'P', the
// general ledgers ')' and the contact log '*'; 0 for a report no bar names.
std::int32_t ReportAccessNumber(std::int32_t reportId);
// Whether the signed-on user is barred from the report of that number.
bool IsReportIdRestricted(std::int32_t reportId);

// Takes a copy of a converted 'RInd' block of size bytes as the catalogue,
// its entry count bounded by the size (the loader's step, open to checks).
void AdoptReportCatalog(const void* block, std::int32_t size);
// Frees the catalogue (shut-down); the next use loads it again.
void FreeReportCatalog();
