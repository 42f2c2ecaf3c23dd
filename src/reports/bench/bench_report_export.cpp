// Benchmarks of report output to files and of saved custom reports: a
// report of 100,000 rows (a name and an amount each, under a heading line
// and over an empty foot line) exported to tab-separated, comma-separated
// and spreadsheet text, beside a floor that writes the same cells with
// plain stdio in the same run; and a custom report file encoded and
// written beside its target and renamed over it, then read back and
// decoded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/custom_report_file.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/report_export.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_run.h"
#include "reports/fields/report_request.h"
#include "reports/list/saved_custom_reports.h"
#include "temp_folder.h"

namespace {

constexpr std::int32_t kRows = 100000;
constexpr std::int16_t kList = 460;
constexpr std::int32_t kNameField = 48 * 525 + 400;
constexpr std::int32_t kAmountField = kNameField + 1;
constexpr std::int32_t kHeadingField = kNameField + 4;
constexpr std::int32_t kAmountFormat = 9;

std::string RowName(std::int32_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "Customer %06d", id);
  return text;
}

double RowAmount(std::int32_t id) { return (id % 2 == 0 ? 1 : -1) * (id * 37 % 1000000) / 100.0; }

void NameField(std::int32_t id, char* out) { std::snprintf(out, kReportValueSize, "%s", RowName(id).c_str()); }
void AmountField(std::int32_t id, char* out) {
  const double amount = RowAmount(id);
  std::memcpy(out, &amount, sizeof amount);
}
void HeadingField(std::int32_t, char* out) { std::snprintf(out, kReportValueSize, "Name"); }
void BuildRows(std::int16_t n) {
  for (std::int32_t id = 1; id <= kRows; ++id) AppendToRecordList(n, id);
}

// The words of a format: a heading line, a detail line of a name and a
// right-justified amount, and an empty report footer. Each item is link,
// column, field, line, x, width, delimited column, justification, flags and
// six words left 0.
std::vector<std::int32_t> FormatWords() {
  constexpr auto shown = static_cast<std::int32_t>(kItemShown);
  return {339, 7, 0, 60, 0, 0, 0, 3,
          kSectionColumnHeadings, 0, 0, 0, 1, 1,
          0, 0, kHeadingField, 1, 1, 10, 1, kJustifyLeft, shown, 0, 0, 0, 0, 0, 0,
          kSectionDetail, 0, 0, 0, 1, 2,
          0, 0, kNameField, 1, 1, 20, 1, kJustifyLeft, shown, 0, 0, 0, 0, 0, 0,
          0, 0, kAmountField, 1, 30, 12, 2, kJustifyRight, shown, 0, 0, 0, 0, 0, 0,
          kSectionReportFooter, 0, 0, 0, 1, 0};
}

void SetUpReport() {
  static bool done = false;
  if (done) return;
  done = true;
  GetIntlSettings();
  LocalNumberFormat.groupSize = 3;
  LocalNumberFormat.thousandsSeparator = ",";
  LocalNumberFormat.decimalSeparator = ".";
  LocalNumberFormat.leadingZero = 1;
  AllocFieldTables();
  RegisterComputedField(kNameField, NameField, 0, kFormatText, 20, 0);
  RegisterComputedField(kAmountField, AmountField, 0, kAmountFormat, 12, 2);
  RegisterComputedField(kHeadingField, HeadingField, 0, kFormatText, 10, 0);
  SetRecordListCase(kList, BuildRows);
}

void LoadFormat() {
  const std::vector<std::int32_t> words = FormatWords();
  ParseReportFormat(words.data(), static_cast<std::int32_t>(words.size() * 4), false, &LoadedReportFormat);
  CurrentReportRun = ReportRun{};
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.listNumber = kList;
}

// The lines of a file, each ended by its line feed.
std::int64_t LineCount(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return -1;
  std::int64_t lines = 0;
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) lines += c == '\n' ? 1 : 0;
  std::fclose(in);
  return lines;
}

void BM_ExportReport(benchmark::State& state) {
  SetUpReport();
  TempFolder folder;
  const std::string path = folder.Native("export.txt");
  const auto destination = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    LoadFormat();
    if (ExportReportToFile(destination, path, "Bench") != 0) state.SkipWithError("export failed");
    ProgramFailureFlag = 0;
  }
  if (LineCount(path) != kRows + 2) state.SkipWithError("the file does not hold the heading, every row and the foot");
  state.SetLabel(destination == kDestinationCommas ? "comma-separated" : destination == kDestinationTabs ? "tab-separated"
                                                                                                         : "spreadsheet");
}
BENCHMARK(BM_ExportReport)
    ->Arg(kDestinationTabs)
    ->Arg(kDestinationCommas)
    ->Arg(kDestinationSpreadsheet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// An amount as the report shows it: grouped thousands, two decimals, a
// leading minus.
std::string AmountText(double amount) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.2f", amount < 0 ? -amount : amount);
  std::string whole(digits, std::strchr(digits, '.'));
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i != 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return (amount < 0 ? "-" : "") + grouped + std::strchr(digits, '.');
}

// The floor: the same heading, cells and empty foot line written with
// stdio, each amount quoted in the comma-separated form when its grouping
// holds a comma.
void BM_ExportFloor(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.Native("floor.txt");
  const bool commas = state.range(0) == kDestinationCommas;
  const char separator = commas ? ',' : '\t';
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs("Name\r\n", out);
    for (std::int32_t id = 1; id <= kRows; ++id) {
      const std::string amount = AmountText(RowAmount(id));
      const bool quoted = commas && amount.find(',') != std::string::npos;
      std::fprintf(out, "%s%c%s%s%s\r\n", RowName(id).c_str(), separator, quoted ? "\"" : "", amount.c_str(),
                   quoted ? "\"" : "");
    }
    std::fputs("\r\n", out);
    std::fflush(out);
    std::fclose(out);
  }
  state.SetLabel(commas ? "comma-separated" : "tab-separated");
}
BENCHMARK(BM_ExportFloor)->Arg(kDestinationTabs)->Arg(kDestinationCommas)->Unit(benchmark::kMillisecond)->Iterations(3);

// A customised general ledger as a user saves it: twelve columns, the
// nine styles with their fonts, its options and a few chosen accounts.
CustomReportFile SampleFile() {
  CustomReportFile file;
  file.reportId = 128;
  file.reportGroup = 1;
  file.reportSubKey = 1;
  file.description = "Month-end ledger for the accountant";
  for (std::int32_t c = 1; c <= 12; ++c) file.columns.push_back({c % 5 != 0 ? 1 : 0, 10 + c, c});
  for (std::size_t s = 0; s < file.fontNames.size(); ++s) file.fontNames[s] = s % 2 == 0 ? "Helvetica" : "Times";
  for (std::int32_t id = 1; id <= 40; ++id) file.filterSlots[0].push_back(id * 3);
  file.filterSlots[9] = {1, 2};
  return file;
}

void BM_SaveCustomReportFile(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.Native("Ledger.rpt");
  const CustomReportFile file = SampleFile();
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    if (!EncodeCustomReportFile(file, &bytes) || ReplaceFileWith(path, bytes.data(), bytes.size()) != 0) {
      state.SkipWithError("save failed");
    }
  }
}
BENCHMARK(BM_SaveCustomReportFile)->Unit(benchmark::kMicrosecond);

void BM_ReadCustomReportFile(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.Native("Ledger.rpt");
  std::vector<std::uint8_t> bytes;
  EncodeCustomReportFile(SampleFile(), &bytes);
  ReplaceFileWith(path, bytes.data(), bytes.size());
  for (auto _ : state) {
    CustomReportFile read;
    if (ReadCustomReportAt(path, &read) != kCustomReportRead) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadCustomReportFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
