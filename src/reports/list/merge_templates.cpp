// The merge templates and their list (merge_templates.h).
#include "reports/list/merge_templates.h"

#include <algorithm>
#include <vector>

#include "core/collation.h"
#include "core/string_lists.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_merge.h"
#include "sys/files.h"
#include "sys/paths.h"

std::string MergeAppId;
std::string MergeTemplateName;
std::int32_t MergeRecordCount = 0;

namespace {

constexpr std::int32_t kMergeTemplateLookup = 48;

constexpr std::int16_t kStartTexts = 20045;
constexpr std::int16_t kWordProcessorFolderItem = 70;
constexpr std::int16_t kSpreadsheetFolderItem = 71;
constexpr std::size_t kLongestPath = 260;
constexpr std::size_t kLongestPattern = 255;

std::vector<std::string> gTemplateNames;

// Each file of the destination's folder matching its pattern, in the
// folder's order, until visit answers false.
template <typename Visit>
void ForEachTemplateFile(std::int32_t destination, Visit visit) {
  const std::string folder = GetMergeTemplateFolder(destination);
  const std::string pattern = MergeTemplatePattern(destination);
  if (folder.empty() || pattern.empty()) return;
  sys::WIN32_FIND_DATA found{};
  const win::HANDLE search = sys::FindFirstFile((folder + pattern).c_str(), &found);
  if (search == sys::INVALID_HANDLE_VALUE) return;
  for (bool more = true; more && visit(std::string(found.cFileName)); more = sys::FindNextFile(search, &found) != 0) {
  }
  sys::FindClose(search);
}

}  // namespace

std::string GetMergeTemplateFolder(std::int32_t destination) {
  std::string folder = sys::GetModuleFolder();
  const std::int16_t item = destination == kDestinationSpreadsheet      ? kSpreadsheetFolderItem
                            : destination == kDestinationWordProcessor ? kWordProcessorFolderItem
                                                                        : 0;
  if (item != 0) folder += std::string(GetIndString(kStartTexts, item).c_str()) + "\\";
  return folder.size() > kLongestPath ? std::string() : folder;
}

std::string GetMergeTemplatePath(std::int32_t destination, const std::string& name) {
  const std::string folder = GetMergeTemplateFolder(destination);
  const std::string path = folder + name;
  return folder.empty() || path.size() > kLongestPath ? std::string() : path;
}

std::string MergeTemplatePattern(std::int32_t destination) {
  if (destination == kDestinationWordProcessor) return MergeAppId == kWordMergeAppId ? "*.dot" : "*.wpt";
  return MergeTemplateName.substr(0, kLongestPattern);
}

std::int32_t CountMergeTemplates(std::int32_t destination) {
  std::int32_t count = 0;
  ForEachTemplateFile(destination, [&](const std::string&) {
    ++count;
    return true;
  });
  return count;
}

std::string GetMergeTemplateFile(std::int32_t destination, std::int32_t n) {
  std::string name;
  std::int32_t i = 0;
  ForEachTemplateFile(destination, [&](const std::string& found) {
    if (++i < n) return true;
    name = found;
    return false;
  });
  return i == n ? name : std::string();
}

void BuildTemplateList(std::int16_t n) {
  gTemplateNames.clear();
  ForEachTemplateFile(CurrentReportRequest.destination, [](const std::string& found) {
    if (found.empty()) return true;
    const std::string name = found.substr(0, kMergeTemplateNameLength);
    const auto at = std::upper_bound(gTemplateNames.begin(), gTemplateNames.end(), name,
                                     [](const std::string& a, const std::string& b) {
                                       return CompareNoCase(a.c_str(), b.c_str()) < 0;
                                     });
    gTemplateNames.insert(at, name);
    return true;
  });
  for (std::size_t i = 1; i <= gTemplateNames.size(); ++i) AppendToRecordList(n, static_cast<std::int32_t>(i));
}

std::string GetMergeTemplateName(std::int32_t n) {
  if (n < 1 || static_cast<std::size_t>(n) > gTemplateNames.size()) return std::string();
  return gTemplateNames[static_cast<std::size_t>(n) - 1];
}

void RegisterMergeTemplateList() {
  SetRecordListCase(kMergeTemplateList, BuildTemplateList);
  SetListEntryText(kMergeTemplateList, [](std::int32_t n) { return sys::CString(GetMergeTemplateName(n).c_str()); });
}
bool OpenMergeTemplateList(std::int32_t askingKind) {
  MergeDriver driver;
  ChooseMergeWordProcessor(driver);
  CurrentReportRequest.destination = kDestinationWordProcessor;
  // The templates are looked for afresh: the folder or the word processor
  // may have changed since the last merge.
  FreeRecordList(kMergeTemplateList);
  return OpenLookupList(kMergeTemplateLookup, askingKind, sys::CString());
}
