// Fuzz target: report catalogue and report format resources of arbitrary
// bytes, converted as the resource reader converts them and then read by the
// catalogue's and the format loader's checks. The first byte chooses the
// catalogue, the format or the older format form. Every answer of the
// catalogue is asked for, and a format that loads must keep its indexes
// inside its own tables.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "core/resource_layouts.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"

namespace {

void CheckFormat(const ReportFormat& format) {
  for (const ReportSection& section : format.sections) {
    for (const ReportItem& item : section.items) {
      if (item.totalIndex >= static_cast<std::int32_t>(format.totals.size())) __builtin_trap();
    }
  }
  if (format.cells.size() > static_cast<std::size_t>(kMaxReportCells)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  const int choice = data[0] % 3;
  const auto length = static_cast<std::int32_t>(size - 1);
  void* block = NewHandle(length);
  std::memcpy(block, data + 1, static_cast<std::size_t>(length));
  const ResType type = choice == 0 ? MakeResType("RInd") : choice == 1 ? MakeResType("Rfm2") : MakeResType("Rfmt");
  if (SwapResourceData(type, block) >= 0) {
    if (choice == 0) {
      AdoptReportCatalog(block, length);
      for (std::int32_t i = -1; i <= CountReportCatalog(); ++i) {
        GetReportCatalogName(i);
        GetReportHelpName(i);
        GetReportTemplateName(i);
        GetReportCatalogId(i);
      }
      FindReportCatalogEntry(1, 0, 0);
      FreeReportCatalog();
    } else {
      ReportFormat format;
      if (ParseReportFormat(block, length, choice == 2, &format)) CheckFormat(format);
    }
  }
  DisposeHandle(block);
  return 0;
}
