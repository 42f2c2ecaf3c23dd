// Resource fixtures of the report engine's tests: a source text compiled by
// the built resource compiler into a fresh folder and opened as the only
// resource file, with every alert answered and its id and first parameter
// kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "temp_folder.h"

namespace reporttest {

struct ShownAlert {
  std::int16_t id;
  std::string text;
};

inline std::vector<ShownAlert>& ShownAlerts() {
  static std::vector<ShownAlert> shown;
  return shown;
}

class ReportResources {
 public:
  explicit ReportResources(const std::string& source) {
    const std::string path = folder_.Native("fixture.rdef");
    std::ofstream(path) << "file R.rsrc\n" << source;
    const std::string command = TestBinFolder() + "rescomp --out " + folder_.Path() + "/ " + path;
    compiled_ = std::system(command.c_str()) == 0;
    if (compiled_) compiled_ = OpenResFile(folder_.Native("R.rsrc").c_str()) != sys::INVALID_HANDLE_VALUE;
    ShownAlerts().clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      ShownAlerts().push_back({id, std::string(GetParamText(0))});
      return 1;
    });
    ProgramFailureFlag = 0;
  }
  ~ReportResources() {
    SetAlertResponder(nullptr);
    FreeReportFormat();
    FreeReportCatalog();
    CloseResourceFiles();
    ProgramFailureFlag = 0;
  }
  bool compiled() const { return compiled_; }

 private:
  TempFolder folder_;
  bool compiled_ = false;
};

}  // namespace reporttest
