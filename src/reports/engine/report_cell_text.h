// The text one report item shows for one record: the field's value, or the
// item's group total, turned into text by the field's format code. Items
// with the store flag also leave their amount in their running-value slot.
//
// Policy: record 0, a field the dictionary does not hold and a format code
// outside 0 to 33 give an empty text without failing; a failed fetch leaves
// the failure flag set and the text empty.
#pragma once

#include <cstdint>

#include "reports/engine/report_format.h"
#include "sys/cstring.h"

// Output sinks of the report run.
enum ReportSinkKind : std::int32_t {
  kSinkText = 0,
  kSinkTabs = 1,
  kSinkCommas = 2,
  kSinkDevice = 3,
  kSinkHtml = 4,
  kSinkMergeTable = 5,
  kSinkWordProcessor = 6,
  kSinkPreview = 7,
};

sys::CString Report_FormatCell(std::int32_t recordId, const ReportItem& item, std::int32_t sinkKind);
// 0 gives "A", 25 "Z", 26 "AA", 701 "ZZ"; other numbers an empty text.
sys::CString SpreadsheetColumnLetters(std::int32_t column);
// Minutes as hours and minutes without leading zeros (90 gives "1:30", 45
// ":45").
sys::CString FormatHoursText(std::uint32_t minutes);
// A percentage with the given decimals; a negative one in the negative
// percentage form.
sys::CString FormatPercentText(double value, std::int32_t decimals);
