// Merging a report into a word-processor document through the mail-merge
// driver (services/merge_driver.h).
//
// The report runs into the merge's data file: each line that holds any
// text becomes one line of the file, every cell quoted (double quotes
// doubled) and the cells separated by commas, ended by CR LF. Heading
// lines come first as the report emits them, so the column headings name
// the merge fields; each body line is one record. The cells are the
// report's own texts, dates and amounts as the report shows them.
//
// The data file "ZORV.TXT" lies beside the driver's command file in the
// driver's private folder (0700; the file 0600) and goes with it after
// the run. The command file tells the target the word processor's id
// ("Settings"/"AppID"), the number of records ("Settings"/"NumRecords":
// the count the caller set for this merge, else the body lines written),
// the data file ("Settings"/"MergeFile") and, once the user chose one, the
// template to fill ("Settings"/"Template", its path).
#pragma once

#include <cstdint>
#include <string>

#include "services/merge_driver.h"

constexpr const char* kMergeDataFileName = "ZORV.TXT";
// String list 20200 item 2: no word processor is set up for merging.
constexpr std::int16_t kMergeNoTargetItem = 2;
constexpr std::uint32_t kReportMergeTimeoutMs = 10 * 60 * 1000;

// One emitted line (cells separated by tabs) as the data file holds it;
// empty for a line without any text.
std::string MergeDataLine(const std::string& line);

// The id of the target the merge goes to: the chosen word processor
// (MergeAppId) when it is a target that can merge, else the first that
// can; empty when there is none.
std::string MergeTargetId(MergeDriver& driver);

// Alert 20200: which word processor a merge goes to, asked when none is
// chosen yet and several targets can merge; its first button chooses
// "ZORV.WORD", any other "ZORV.WRDPRF". The choice stays for the session;
// with a single target that target is the choice and nothing is asked.
constexpr std::int16_t kChooseWordProcessorAlert = 20200;
void ChooseMergeWordProcessor(MergeDriver& driver);

// Runs the prepared report (format loaded, request set) into the data file
// at the system path, counting the body lines written into *records; 0,
// the system's error, or -1 when the run failed.
std::int32_t ExportReportToMergeFile(const std::string& nativePath, std::int32_t* records);

// Merges the prepared report with the driver's target: the data file and
// the command file written, then the driver's tags and fill steps. False
// (the failure flag set) when nothing was merged; with no target the user
// is told so and nothing runs.
bool MergePreparedReport(MergeDriver& driver, std::uint32_t timeoutMs);

// The send-to choice: prepares the report of the catalogue index in the
// context of the window kind and merges it with the built-in driver.
bool MergeReport(std::int32_t catalogIndex, std::int32_t windowKind);
