// Runs the loaded report to fixed-column text and looks at the run's record
// cache as its first section is written: for tests whose fixtures include
// the window tables, whose names the report run's header also uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CachedLineMemos {
  std::int32_t memos = 0;   // memo text ids named by the cached journal lines
  std::int32_t cached = 0;  // those the cache held a copy of
};

CachedLineMemos RunCountingCachedLineMemos();

// The prepared report's fixed-column lines without its page tops (the
// company, title, page and heading lines): the body sections alone.
std::vector<std::string> RenderReportBodyLines();

// The prepared report's fixed-column lines in one run, its page tops (title,
// heading, company, page and column headings) apart from its body.
struct ReportLinesApart {
  std::vector<std::string> pageTops;
  std::vector<std::string> body;
};
ReportLinesApart RenderReportLinesApart();
