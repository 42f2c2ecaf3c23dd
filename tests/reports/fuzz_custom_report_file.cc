// Fuzz target: saved custom report files of arbitrary bytes through the
// reader. A file that reads must write again (unless it is of the older
// layout, which is never written) and read back equal, and its counts must
// stay inside their bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reports/engine/custom_report_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  CustomReportFile file;
  if (!DecodeCustomReportFile(data, size, &file)) return 0;
  if (file.columns.size() > static_cast<std::size_t>(kCustomReportMaxColumns) ||
      file.description.size() > static_cast<std::size_t>(kCustomReportMaxDescription))
    __builtin_trap();
  if (!file.hasOptions) return 0;
  std::vector<std::uint8_t> bytes;
  if (!EncodeCustomReportFile(file, &bytes)) __builtin_trap();
  CustomReportFile again;
  if (!DecodeCustomReportFile(bytes.data(), bytes.size(), &again) || !(again == file)) __builtin_trap();
  return 0;
}
