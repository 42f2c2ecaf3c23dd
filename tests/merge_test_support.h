// The outside pieces a mail merge meets, for the tests: word processors
// named in the merge targets file of the settings folder (the test points
// ZORV_SYSTEM_PROFILE at a folder of its own), the word processor's
// template folder beside the program with its templates, removed again,
// and the named customer cards merged.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/record_access.h"
#include "objects/record_fields.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "services/merge_driver.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace mergetest {

// Targets 1, 2, ... of the ids, each able to merge through the program.
inline void AddMergeTargets(const std::vector<std::string>& ids, const std::string& program) {
  int n = 0;
  for (const std::string& id : ids) {
    const std::string section = "Target " + std::to_string(++n);
    for (auto [key, value] : {std::pair<const char*, std::string>{"Id", id},
                              {"Name", id},
                              {"Can Merge", "1"},
                              {"Program", program}}) {
      ASSERT_TRUE(sys::WritePrivateProfileString(section.c_str(), key, value.c_str(), kMergeTargetsFile));
    }
  }
}

// The word processor's template folder holding the named templates while
// it lives; it must not be there before.
class TemplateFolder {
 public:
  explicit TemplateFolder(const std::vector<std::string>& names)
      : path_(sys::NativePath(GetMergeTemplateFolder(kDestinationWordProcessor).c_str())) {
    EXPECT_FALSE(std::filesystem::exists(path_)) << path_ << " is left from elsewhere";
    std::filesystem::create_directories(path_);
    for (const std::string& name : names) std::ofstream(path_ / name) << "template";
  }
  ~TemplateFolder() { std::filesystem::remove_all(path_); }
  TemplateFolder(const TemplateFolder&) = delete;
  TemplateFolder& operator=(const TemplateFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A customer card of the name, inside the caller's update.
inline std::int32_t NewCustomer(const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, 15, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  PutField<std::int16_t>(r, card::kType, 15);
  PutFieldText(r, card::kName, name, card::kCompanyNameLength);
  PutFieldText(r, card::kSortName, name, card::kSortNameLength);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

}  // namespace mergetest
