// Saved custom reports (saved_custom_reports.h).
#include "reports/list/saved_custom_reports.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "data/system_chunks.h"
#include "objects/user_restrictions.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/request_report.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_renumbering.h"
#include "reports/list/report_contexts.h"
#include "sys/files.h"
#include "sys/paths.h"

std::vector<std::string> CustomReportNames;

namespace {

constexpr std::int16_t kAllowedNameCharsItem = 3;
constexpr std::int16_t kAllowedFirstCharsItem = 4;
constexpr std::size_t kLongestProposedName = 27;
constexpr std::int16_t kFolderEmptyItem = 8;
constexpr std::int16_t kFolderNameItem = 9;
constexpr std::int16_t kFolderNotMadeItem = 10;
constexpr std::int16_t kNotOpenedItem = 15;
constexpr std::int16_t kUpgradeItem = 16;
constexpr std::int16_t kDamagedItem = 17;
constexpr std::int16_t kRestrictedItem = 19;
constexpr std::int16_t kNoEntryItem = 23;
constexpr std::int16_t kUpgradeFailedItem = 25;
constexpr std::int16_t kDefaultFontList = 2240;
constexpr std::int16_t kDefaultFontItem = 77;
// A file larger than any the layout allows with every slot full.
constexpr std::streamsize kLargestFile = 64 << 20;

bool IsContext(std::int32_t i) { return i >= 0 && i < kReportContextCount; }

bool YearChoiceFollowsDates(std::int32_t list) {
  for (std::int32_t l : {339, 340, 341, 345, 374, 382, 415, 416, 418, 425, 426, 440, 458}) {
    if (l == list) return true;
  }
  return false;
}

std::int16_t DefaultReportFont() {
  const std::int16_t font = FindFontNameIndex(GetIndString(kDefaultFontList, kDefaultFontItem).c_str(), false);
  return font < 0 ? 0 : font;
}

// The styles of a file as the report style block in use keeps them: each
// font found by name in the company's list, or the user's default entry's
// fonts, sizes, flags and colours when the file says so.
SavedStyleBlock ResolvedStyles(const CustomReportFile& file) {
  SavedStyleBlock block = file.styles;
  if (file.styleSource != 0) {
    std::uint8_t entry[kCustomReportStyleSize] = {};
    ReadUserBlobEntry(0, entry);
    const SavedStyleBlock user = StyleBlockFromBytes(entry);
    for (std::size_t k = 0; k < block.styles.size(); ++k) {
      block.styles[k].fontIndex = user.styles[k].fontIndex;
      block.styles[k].pointSize = user.styles[k].pointSize;
      block.styles[k].styleFlags = user.styles[k].styleFlags;
      block.styles[k].colour = user.styles[k].colour;
    }
    return block;
  }
  for (SavedTextStyle& style : block.styles) {
    const std::string& name = file.fontNames[static_cast<std::size_t>(style.fontIndex)];
    const std::int16_t font = FindFontNameIndex(name.c_str(), false);
    style.fontIndex = font < 0 ? DefaultReportFont() : font;
  }
  return block;
}

// The file's columns over the context's: an entry whose number is out of
// range or taken keeps what it had, and the entries left without a number
// take the lowest free ones in entry order.
void TakeColumns(const std::vector<SavedColumnEntry>& entries, std::array<ReportColumn, kMaxReportColumn>* columns) {
  const auto m = static_cast<std::int32_t>(entries.size());
  std::vector<bool> used(static_cast<std::size_t>(m) + 1, false);
  for (std::int32_t j = 0; j < m; ++j) {
    const SavedColumnEntry& entry = entries[static_cast<std::size_t>(j)];
    ReportColumn& column = (*columns)[static_cast<std::size_t>(j)];
    if (entry.columnNumber < 1 || entry.columnNumber > m || used[static_cast<std::size_t>(entry.columnNumber)]) {
      column.columnNumber = 0;
      continue;
    }
    column.fieldId = 0;
    column.visible = static_cast<std::int16_t>(entry.visible);
    column.width = static_cast<std::int16_t>(entry.width);
    column.columnNumber = static_cast<std::int16_t>(entry.columnNumber);
    used[static_cast<std::size_t>(entry.columnNumber)] = true;
  }
  std::int32_t next = 1;
  for (std::int32_t j = 0; j < m; ++j) {
    ReportColumn& column = (*columns)[static_cast<std::size_t>(j)];
    if (column.columnNumber != 0) continue;
    while (used[static_cast<std::size_t>(next)]) ++next;
    column.columnNumber = static_cast<std::int16_t>(next);
    used[static_cast<std::size_t>(next)] = true;
  }
}

void ShowFileMessage(std::int16_t item, const std::string& name) {
  AlertListStringParams(kCustomReportMessages, item, name.c_str(), "", "", "");
}

std::string NativePathOfName(const std::string& name) {
  const std::string path = GetCustomReportPath(name);
  return path.empty() ? std::string() : sys::NativePath(path.c_str());
}

}  // namespace

std::string GetCustomReportFolder() {
  const sys::CString name = GetIndString(kCustomReportFolderList, kFolderNameItem);
  const std::string folder = name.IsEmpty() ? std::string() : JoinPath(sys::GetUserDataFolder().c_str(), name).c_str();
  if (folder.empty()) AlertFromStringList(kCustomReportFolderList, kFolderEmptyItem);
  return folder;
}

std::string GetCustomReportPath(const std::string& fileName) {
  std::string folder = GetCustomReportFolder();
  if (!folder.empty() && sys::GetFileAttributes(folder.c_str()) == sys::INVALID_FILE_ATTRIBUTES &&
      !sys::CreateDirectory(folder.c_str(), nullptr)) {
    AlertFromStringList(kCustomReportFolderList, kFolderNotMadeItem);
    folder.clear();
  }
  if (folder.empty()) return std::string();
  const std::string path = JoinPath(folder.c_str(), fileName.c_str()).c_str();
  if (path.empty()) AlertFromStringList(kCustomReportFolderList, kFolderEmptyItem);
  return path;
}

std::string FitReportFileName(const std::string& name) {
  const std::string allowed = GetIndString(kCustomReportFolderList, kAllowedNameCharsItem).c_str();
  const std::string allowedFirst = GetIndString(kCustomReportFolderList, kAllowedFirstCharsItem).c_str();
  if (allowed.empty()) return name;
  const char stand = allowed[0];
  std::string fit = name;
  std::size_t p = 0;
  while (p < fit.size() && p < kLongestProposedName) {
    const std::string& accepted = p == 0 ? allowedFirst : allowed;
    if (accepted.find(fit[p]) != std::string::npos) {
      ++p;
    } else if (p == 0 || fit[p - 1] == stand) {
      fit.erase(p, 1);
    } else {
      fit[p++] = stand;
    }
  }
  fit.resize(p);
  const std::size_t first = fit.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : fit.substr(first, fit.find_last_not_of(' ') - first + 1);
}

std::string StripExtension(const std::string& text) { return text.substr(0, text.find('.')); }

void RebuildCustomReportList() {
  CustomReportNames.clear();
  const sys::CString name = GetIndString(kCustomReportFolderList, kFolderNameItem);
  if (name.IsEmpty()) return;
  const sys::CString pattern = JoinPath(JoinPath(sys::GetUserDataFolder().c_str(), name), "*.rpt");
  sys::WIN32_FIND_DATA found{};
  const sys::HANDLE search = sys::FindFirstFile(pattern, &found);
  if (search == sys::INVALID_HANDLE_VALUE) return;
  do {
    std::string file(found.cFileName);
    if (file.size() > static_cast<std::size_t>(kMaxCustomReportName)) file.resize(kMaxCustomReportName);
    auto at = CustomReportNames.begin();
    while (at != CustomReportNames.end() && strcasecmp(at->c_str(), file.c_str()) < 0) ++at;
    CustomReportNames.insert(at, file);
  } while (sys::FindNextFile(search, &found));
  sys::FindClose(search);
}

std::string GetCustomReportName(std::int32_t listIndex) {
  const std::int32_t n = listIndex - kFirstCustomReportIndex;
  if (n < 0 || n >= static_cast<std::int32_t>(CustomReportNames.size())) return std::string();
  return CustomReportNames[static_cast<std::size_t>(n)];
}

bool DeleteCustomReportFile(std::int32_t listIndex) {
  const std::string name = GetCustomReportName(listIndex);
  if (name.empty()) return false;
  const std::string path = NativePathOfName(name);
  return !path.empty() && std::remove(path.c_str()) == 0;
}

std::string ReportListName(std::int32_t listIndex) {
  if (listIndex >= kFirstCustomReportIndex) return StripExtension(GetCustomReportName(listIndex));
  return GetReportCatalogName(listIndex).c_str();
}

std::int32_t FindCustomReportIndex(const std::string& name) {
  for (std::size_t n = 0; n < CustomReportNames.size(); ++n) {
    if (strcasecmp(CustomReportNames[n].c_str(), name.c_str()) == 0)
      return kFirstCustomReportIndex + static_cast<std::int32_t>(n);
  }
  return -1;
}

SavedReportOptions OptionsFromRequest(const ReportRequest& request, const SavedReportOptions& kept) {
  SavedReportOptions options = kept;
  options.includeZero = request.includeZeroRows;
  options.checkOption506 = request.checkOption506;
  options.checkOption504 = request.checkOption504;
  options.checkOption509 = request.checkOption509;
  options.usePeriods = request.usePeriods;
  options.reportMode = request.reportMode;
  options.yearChoice = request.yearChoice;
  options.cardKind = request.cardKind;
  options.reportSubKey = request.reportSubKey;
  options.reportId = request.reportId;
  options.listNumber = request.listNumber;
  options.reportClass = request.reportClass;
  options.rangeCode = request.rangeCode;
  options.customListOwner = request.customListOwner;
  options.customListEntry1 = request.customListEntries[0];
  options.customListEntry2 = request.customListEntries[1];
  options.customListEntry3 = request.customListEntries[2];
  options.reportChoice2 = request.reportChoice2;
  options.reportChoice5 = request.reportChoice5;
  options.textFilters[0].mode = request.textFilterPattern;
  options.textFilters[0].text = std::string(request.patternText, strnlen(request.patternText, sizeof request.patternText));
  return options;
}

ReportRequest RequestFromOptions(const SavedReportOptions& options,
                                 const std::array<std::vector<std::int32_t>, kCustomReportSlots>& slots,
                                 const ReportRequest& current) {
  ReportRequest request = current;
  request.includeZeroRows = options.includeZero;
  request.checkOption506 = options.checkOption506;
  request.checkOption504 = options.checkOption504;
  request.checkOption509 = options.checkOption509;
  request.usePeriods = options.usePeriods;
  request.reportMode = options.reportMode;
  if (!YearChoiceFollowsDates(options.listNumber)) request.yearChoice = options.yearChoice;
  request.cardKind = options.cardKind;
  request.reportSubKey = options.reportSubKey;
  request.reportId = options.reportId;
  request.listNumber = options.listNumber;
  request.reportClass = options.reportClass;
  request.rangeCode = options.rangeCode;
  request.customListOwner = options.customListOwner;
  request.customListEntries[0] = options.customListEntry1;
  request.customListEntries[1] = options.customListEntry2;
  request.customListEntries[2] = options.customListEntry3;
  request.reportChoice2 = options.reportChoice2;
  request.reportChoice5 = options.reportChoice5;
  request.textFilterPattern = options.textFilters[0].mode != 0 ? 1 : 0;
  std::memset(request.patternText, 0, sizeof request.patternText);
  options.textFilters[0].text.copy(request.patternText, sizeof request.patternText - 1);
  for (std::int32_t s = 0; s < kFilterSlotCount; ++s) request.filterSlots[s] = slots[static_cast<std::size_t>(s)];
  return request;
}

namespace {

// A file written before the report renumbering names its report by the old
// id, in its header and in its options.
void TakeRenumberedIds(CustomReportFile* file) {
  if (file->majorVersion > kCustomReportMajorVersion ||
      (file->majorVersion == kCustomReportMajorVersion && file->minorVersion >= kCustomReportMinorVersion))
    return;
  file->reportId = RenumberedReportId(file->reportId);
  if (file->hasOptions) file->options.reportId = RenumberedReportId(static_cast<std::int16_t>(file->options.reportId));
}

}  // namespace

std::int32_t ReadCustomReportAt(const std::string& nativePath, CustomReportFile* file) {
  std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
  if (!in) return kCustomReportNotOpened;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestFile) return kCustomReportDamaged;
  std::vector<char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return kCustomReportDamaged;
  if (!DecodeCustomReportFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file))
    return kCustomReportDamaged;
  TakeRenumberedIds(file);
  return kCustomReportRead;
}

std::int32_t MatchCustomReport(const CustomReportFile& file, std::int32_t* catalogIndex) {
  *catalogIndex = FindReportCatalogEntry(file.reportId, file.reportGroup, file.reportSubKey);
  if (*catalogIndex < 0) return kCustomReportNotMatching;
  if (!file.hasOptions) return kCustomReportRead;
  if (file.options.reportId != GetReportCatalogId(*catalogIndex)) return kCustomReportNotMatching;
  LoadReportFormat(*catalogIndex);
  const bool loaded = ProgramFailureFlag == 0;
  const std::int32_t listNumber = LoadedReportFormat.listNumber;
  FreeReportFormat();
  return loaded && listNumber == file.options.listNumber ? kCustomReportRead : kCustomReportNotMatching;
}

bool CustomReportFromContext(std::int32_t contextIndex, const std::string& description, CustomReportFile* file) {
  if (!IsContext(contextIndex) || !ReportContexts[contextIndex]) return false;
  const ReportContext& context = *ReportContexts[contextIndex];
  if (context.savedColumnCount < 0 || context.savedColumnCount > kMaxReportColumn) return false;
  CustomReportFile out;
  out.reportId = context.reportId;
  out.reportGroup = context.reportGroup;
  out.reportSubKey = context.reportSubKey;
  out.description = description;
  for (std::int32_t c = 0; c < context.savedColumnCount; ++c) {
    const ReportColumn& column = context.columns[static_cast<std::size_t>(c)];
    out.columns.push_back(SavedColumnEntry{column.visible, column.width, column.columnNumber});
  }
  out.styles = StyleBlockFromBytes(context.styleBlock.data());
  for (std::int32_t k = 0; k < kCustomReportStyles; ++k) {
    SavedTextStyle& style = out.styles.styles[static_cast<std::size_t>(k)];
    out.fontNames[static_cast<std::size_t>(k)] = FontNameByIndex(style.fontIndex).c_str();
    style.fontIndex = static_cast<std::int16_t>(k);
  }
  out.options = OptionsFromRequest(context.request, context.keptOptions);
  for (std::int32_t s = 0; s < kFilterSlotCount; ++s)
    out.filterSlots[static_cast<std::size_t>(s)] = context.request.filterSlots[s];
  *file = std::move(out);
  return true;
}

std::int32_t SaveCustomReportAt(std::int32_t contextIndex, const std::string& nativePath,
                                const std::string& description) {
  CustomReportFile file;
  std::vector<std::uint8_t> bytes;
  if (!CustomReportFromContext(contextIndex, description, &file) || !EncodeCustomReportFile(file, &bytes)) return -1;
  const std::int32_t error = ReplaceFileWith(nativePath, bytes.data(), bytes.size());
  if (error != 0) return error;
  ReportContext& context = *ReportContexts[contextIndex];
  context.savedRequest = context.request;
  context.hasSavedRequest = true;
  context.description = description;
  return 0;
}

std::int32_t SaveCustomReportFile(std::int32_t contextIndex, const std::string& fileName,
                                  const std::string& description) {
  const std::string path = NativePathOfName(fileName);
  if (path.empty()) return -1;
  const std::int32_t result = SaveCustomReportAt(contextIndex, path, description);
  if (result == 0) ReportContexts[contextIndex]->fileName = fileName;
  return result;
}

std::int32_t LoadCustomReportAt(std::int32_t contextIndex, const std::string& nativePath) {
  if (!IsContext(contextIndex)) return kCustomReportNotOpened;
  ResetReportContext(contextIndex);
  CustomReportFile file;
  std::int32_t catalogIndex = -1;
  std::int32_t result = ReadCustomReportAt(nativePath, &file);
  if (result == kCustomReportRead) result = MatchCustomReport(file, &catalogIndex);
  if (result != kCustomReportRead) return result;
  ReportContext& context = *ReportContexts[contextIndex];
  context.reportId = file.reportId;
  context.reportGroup = file.reportGroup;
  context.reportSubKey = file.reportSubKey;
  context.description = file.description;
  context.fileName = sys::ProgramPath(nativePath.c_str()).c_str();
  context.fileName = FileNamePart(context.fileName.c_str()).c_str();
  TakeColumns(file.columns, &context.columns);
  context.savedColumnCount = static_cast<std::int32_t>(file.columns.size());
  if (context.savedColumnCount > 0) context.columnsReportId = file.reportId;
  StyleBlockToBytes(ResolvedStyles(file), context.styleBlock.data());
  if (file.hasOptions) {
    context.keptOptions = file.options;
    context.request = RequestFromOptions(file.options, file.filterSlots, CurrentReportRequest);
    context.savedRequest = context.request;
    context.hasSavedRequest = true;
    context.holdsRequest = true;
  }
  context.loaded = true;
  return kCustomReportRead;
}

bool LoadCustomReportIntoContext(std::int32_t listIndex, std::int32_t contextIndex) {
  const std::string name = GetCustomReportName(listIndex);
  const std::string path = name.empty() ? std::string() : NativePathOfName(name);
  if (path.empty()) return false;
  CustomReportFile file;
  std::int32_t catalogIndex = -1;
  std::int32_t result = ReadCustomReportAt(path, &file);
  if (result == kCustomReportRead) result = MatchCustomReport(file, &catalogIndex);
  if (result == kCustomReportRead && IsReportIdRestricted(file.reportId)) {
    ShowFileMessage(kRestrictedItem, name);
    return false;
  }
  if (result != kCustomReportRead) {
    ShowFileMessage(result == kCustomReportNotOpened  ? kNotOpenedItem
                    : result == kCustomReportDamaged ? kDamagedItem
                                                     : kNoEntryItem,
                    name);
    ProgramFailureFlag = 0;
    return false;
  }
  const bool older = !file.hasOptions || !IsCurrentCustomReportLayout(file.majorVersion, file.minorVersion);
  if (older && !AskQuestion(name.c_str(), "", "", "", kCustomReportMessages, kUpgradeItem, 2, 1, false)) return false;
  if (LoadCustomReportAt(contextIndex, path) != kCustomReportRead) return false;
  if (!older) return true;
  // Bring the file up to date: the report's own option set-up, then the
  // file saved in the current layout.
  ReportContext& context = *ReportContexts[contextIndex];
  if (!file.hasOptions) {
    const std::int32_t previousList = PreviousRequest.listNumber;
    const std::int32_t previousId = PreviousRequest.reportId;
    PreviousRequest.listNumber = 0;
    PreviousRequest.reportId = 0;
    LoadReportFormat(catalogIndex);
    const std::int32_t listNumber = LoadedReportFormat.listNumber;
    FreeReportFormat();
    const std::int32_t saved = CurrentReportContextIndex;
    CurrentReportContextIndex = -1;
    SetUpReportOptions(listNumber, GetReportCatalogId(catalogIndex), file.reportSubKey);
    CurrentReportContextIndex = saved;
    PreviousRequest.listNumber = previousList;
    PreviousRequest.reportId = previousId;
    context.request = CurrentReportRequest;
    context.holdsRequest = true;
  }
  if (SaveCustomReportAt(contextIndex, path, context.description) != 0) {
    ShowFileMessage(kUpgradeFailedItem, name);
    ProgramFailureFlag = 1;
    return false;
  }
  context.changed = false;
  return true;
}

std::int32_t LoadCustomReportForRun(std::int32_t listIndex, std::int32_t contextIndex) {
  if (!LoadCustomReportIntoContext(listIndex, contextIndex)) return -1;
  const ReportContext& loaded = *ReportContexts[contextIndex];
  return FindReportCatalogEntry(loaded.reportId, loaded.reportGroup, loaded.reportSubKey);
}
