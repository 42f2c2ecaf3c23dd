// The problems the verification's checks of the record files of the types
// find, each as "problem: record", without a verification window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace setuptest {

inline std::vector<std::string> RecordFileProblems(std::initializer_list<std::int16_t> types) {
  static std::vector<std::string> problems;
  problems.clear();
  SetAlertResponder([](std::int16_t alertId) -> std::int16_t {
    if (alertId == kVerifyProblemAlert) problems.push_back(std::string(GetParamText(1).c_str()) + ": " + GetParamText(2).c_str());
    return 1;
  });
  std::int32_t count = 0;
  const RecordFileCheck* rows = RecordFileChecks(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    if (std::find(types.begin(), types.end(), rows[i].recordType) != types.end()) CheckRecordFile(rows[i]);
  }
  SetAlertResponder(nullptr);
  return problems;
}

}  // namespace setuptest
