// The report run probe (report_run_probe.h).
#include "reports/report_run_probe.h"

#include <cstring>

#include "data/record_cache.h"
#include "objects/record_fields.h"
#include "reports/engine/report_run.h"

namespace {

bool gCounted = false;
CachedLineMemos gMemos;

void CountOnFirstSection(const ReportLineBuffer&, bool) {
  if (gCounted) return;
  gCounted = true;
  const RecordCacheSlot& lines = RecordCaches[kRecordTypeJournal];
  for (std::int32_t i = 0; i < lines.count; ++i) {
    std::int32_t memo = 0;
    if (lines.entries[i].copy == nullptr) continue;
    std::memcpy(&memo, lines.entries[i].copy + journal::kHeaderText, 4);
    if (memo <= 0) continue;
    ++gMemos.memos;
    std::int32_t index = 0;
    if (RecordCache_Find(kRecordTypeText3, memo, &index) && RecordCaches[kRecordTypeText3].entries[index].copy != nullptr)
      ++gMemos.cached;
  }
}

std::vector<std::string>* gBody = nullptr;
std::vector<std::string>* gPageTops = nullptr;

void KeepBodyLines(const ReportLineBuffer& buffer, bool body) {
  std::vector<std::string>* kept = body ? gBody : gPageTops;
  if (kept == nullptr) return;
  for (std::int32_t i = 0; i < buffer.height; ++i) kept->push_back(WrittenLineText(buffer, i));
}

}  // namespace

ReportLinesApart RenderReportLinesApart() {
  ReportLinesApart lines;
  gBody = &lines.body;
  gPageTops = &lines.pageTops;
  CurrentReportRun = ReportRun{};
  CurrentReportRun.sinkKind = kSinkText;
  CurrentReportRun.lineSink = KeepBodyLines;
  Report_Generate(nullptr);
  gBody = nullptr;
  gPageTops = nullptr;
  return lines;
}

std::vector<std::string> RenderReportBodyLines() { return RenderReportLinesApart().body; }

CachedLineMemos RunCountingCachedLineMemos() {
  gCounted = false;
  gMemos = CachedLineMemos{};
  CurrentReportRun = ReportRun{};
  CurrentReportRun.sinkKind = kSinkText;
  CurrentReportRun.lineSink = CountOnFirstSection;
  Report_Generate(nullptr);
  return gMemos;
}
