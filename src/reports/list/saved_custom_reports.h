// Saved custom reports: the folder of ".rpt" files in the user's data
// folder, the
// sorted list of their names that the report list shows, and the moves
// between a file and a report context: saving a context's columns, styles
// and options, checking a file, reading it into a context and bringing an
// older file up to date.
//
// Policy: a file is read whole and checked before any of it is used (see
// reports/engine/custom_report_file.h); its report must be in the
// catalogue, and the report number and record list its options name must
// be those of that report's layout, since they steer which records the
// run gathers. Reading writes nothing: fonts the company's list lacks take
// the default report font instead of being added. Saving writes a new file
// beside the old one and renames it over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine/custom_report_file.h"
#include "reports/fields/report_request.h"

// Report list indexes from this number up name the custom reports.
constexpr std::int32_t kFirstCustomReportIndex = 1000;
constexpr std::int16_t kCustomReportFolderList = 9800;
constexpr std::int16_t kCustomReportMessages = 9000;
constexpr std::int32_t kMaxCustomReportName = 31;

// Answers of reading a file.
enum CustomReportReadResult : std::int32_t {
  kCustomReportRead = 0,
  kCustomReportNotOpened = 1,
  kCustomReportDamaged = 2,
  kCustomReportNotMatching = 3,
};

// The folder (string list 9800 names it) in the user's data folder, in
// program form; empty (after a message) when it has no name.
std::string GetCustomReportFolder();
// The file's path in program form, the folder made first when missing;
// empty (after a message) when either cannot be had.
std::string GetCustomReportPath(const std::string& fileName);
// The text before its first ".".
std::string StripExtension(const std::string& text);
// A report's name made fit to propose as its file name: a refused first
// character goes, a refused one further on becomes the first allowed
// character (or goes when one stands before it already), the name stops
// at 27 characters and loses its outer blanks (string list 9800 items 3
// and 4 hold the allowed characters).
std::string FitReportFileName(const std::string& name);

// The ".rpt" files of the folder, sorted without regard to case; a name
// inserted later goes before an equal one.
extern std::vector<std::string> CustomReportNames;
void RebuildCustomReportList();
// Name of list index 1000 + n; empty out of range.
std::string GetCustomReportName(std::int32_t listIndex);
// Removes the file of list index 1000 + n from the folder; false when it
// is not there or could not be removed. The list is not rebuilt.
bool DeleteCustomReportFile(std::int32_t listIndex);
// The name the user knows report list index listIndex by: a saved report's
// own name (without its extension), else the catalogue's name.
std::string ReportListName(std::int32_t listIndex);
// 1000 + the position of the name, -1 when missing.
std::int32_t FindCustomReportIndex(const std::string& name);

// The options a saved file keeps, from the request, with the options the
// request has no place for taken from kept.
SavedReportOptions OptionsFromRequest(const ReportRequest& request, const SavedReportOptions& kept);
// The stored options over a copy of current whose filter slots start
// empty: dates, periods, the as-of date and the destination stay those of
// current, as does the year choice of the lists that take it from the
// dates.
ReportRequest RequestFromOptions(const SavedReportOptions& options,
                                 const std::array<std::vector<std::int32_t>, kCustomReportSlots>& slots,
                                 const ReportRequest& current);

// Reads and decodes the file at the system path.
std::int32_t ReadCustomReportAt(const std::string& nativePath, CustomReportFile* file);
// Whether the file's report is known and its options belong to that
// report's layout; catalogIndex receives the entry (-1 when none).
std::int32_t MatchCustomReport(const CustomReportFile& file, std::int32_t* catalogIndex);

// Context i as a file, described by description; false when a field does
// not fit the file.
bool CustomReportFromContext(std::int32_t contextIndex, const std::string& description, CustomReportFile* file);
// Saves context i to the system path; 0, or -1 for no context or a field
// that does not fit, or the system's error. After a save the context's
// saved request is its request.
std::int32_t SaveCustomReportAt(std::int32_t contextIndex, const std::string& nativePath,
                                const std::string& description);
// The same in the folder under the file name.
std::int32_t SaveCustomReportFile(std::int32_t contextIndex, const std::string& fileName,
                                  const std::string& description);
// Empties context i and reads the file into it: its identity, columns
// (numbers repaired), styles (fonts resolved without adding), request and
// saved request, file name and description. An older file leaves the
// request as the current one. One of the read answers.
std::int32_t LoadCustomReportAt(std::int32_t contextIndex, const std::string& nativePath);
// The report list's load of list index 1000 + n into context i, with the
// messages of a refused file; an older file is brought up to date after the
// user agrees. False when nothing was loaded.
bool LoadCustomReportIntoContext(std::int32_t listIndex, std::int32_t contextIndex);
// The same, answering the catalogue index of the loaded report; -1 when
// nothing was loaded.
std::int32_t LoadCustomReportForRun(std::int32_t listIndex, std::int32_t contextIndex);
