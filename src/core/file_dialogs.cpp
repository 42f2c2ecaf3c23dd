// The open and save dialogs' requests and answers.
#include "core/file_dialogs.h"

#include <cstring>
#include <string>

#include "core/failure.h"
#include "sys/paths.h"
#include "win/commdlg.h"
#include "win/focus.h"
#include "win/program_resources.h"

FileSpecDialogHooks FileSpecHooks = {nullptr, nullptr};
std::int32_t NewFileFlag = 0;

namespace {

constexpr int kTitleLength = 255;
constexpr int kExtensionLength = 256;

// The folder of the file last chosen in a file dialog of this run.
std::string lastChosenFolder;

std::string LastChosenFolder() { return lastChosenFolder; }

void RememberChosenFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) lastChosenFolder = path.substr(0, slash == 0 ? 1 : slash);
}
constexpr char kFrameClass[] = "ZORVFrameClass";

static_assert(kFileDialogHideReadOnly == win::OFN_HIDEREADONLY && kFileDialogOverwritePrompt == win::OFN_OVERWRITEPROMPT &&
              kFileDialogPathMustExist == win::OFN_PATHMUSTEXIST && kFileDialogFileMustExist == win::OFN_FILEMUSTEXIST &&
              kFileDialogCreatePrompt == win::OFN_CREATEPROMPT);

sys::CString LoadText(std::int32_t id, int maxLength) {
  sys::CString text;
  win::LoadString(nullptr, static_cast<win::UINT>(id), text.GetBuffer(maxLength), maxLength + 1);
  text.ReleaseBuffer();
  return text;
}

// The next zero-terminated text of the resource at *at, or false when the
// data ends first.
bool NextText(const win::ProgramResource& resource, std::uint32_t* at, sys::CString* text) {
  const char* start = reinterpret_cast<const char*>(resource.data) + *at;
  const void* end = *at < resource.size ? std::memchr(start, 0, resource.size - *at) : nullptr;
  if (!end) return false;
  *text = start;
  *at += static_cast<std::uint32_t>(text->GetLength() + 1);
  return true;
}

bool FileIsMissing(const char* path) {
  char found[sys::MAX_PATH];
  return sys::SearchPath(nullptr, path, nullptr, sizeof found, found, nullptr) == 0;
}

win::BOOL FindFrame(win::HWND hwnd, win::LPARAM found) {
  char name[sizeof kFrameClass + 1];
  win::GetClassName(hwnd, name, sizeof name);
  if (std::strcmp(name, kFrameClass) != 0) return win::TRUE;
  *reinterpret_cast<win::HWND*>(found) = hwnd;
  return win::FALSE;
}

// The frame's last active pop-up; null before the frame exists.
win::HWND DialogOwner() {
  win::HWND frame = nullptr;
  win::EnumWindows(FindFrame, reinterpret_cast<win::LPARAM>(&frame));
  return frame != nullptr ? win::GetLastActivePopup(frame) : nullptr;
}

// Description and pattern pairs, each text zero-terminated, ended by an
// empty text.
std::string FilterText(const std::vector<FileDialogFilter>& filters) {
  std::string text;
  for (const FileDialogFilter& filter : filters) {
    text.append(filter.description.c_str(), static_cast<size_t>(filter.description.GetLength()) + 1);
    text.append(filter.pattern.c_str(), static_cast<size_t>(filter.pattern.GetLength()) + 1);
  }
  text.push_back('\0');
  return text;
}

// Runs the dialog; on OK sets the FileSpec's path and answers whether
// the file is new, on cancel sets the failure flag.
std::int32_t RunAndTakeAnswer(FileDialogRequest* request, FileSpec* fileSpec) {
  if (!RunFileDialog(request)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (FileSpecHooks.setPath) FileSpecHooks.setPath(fileSpec, request->fileName.c_str());
  return FileIsMissing(request->fileName.c_str()) ? 1 : 0;
}

}  // namespace

FileDialogRequest MakeFileDialogRequest(std::int16_t titleId, std::int16_t filterId) {
  FileDialogRequest request;
  request.title = LoadText(titleId, kTitleLength);
  request.filters = LoadFileDialogFilters(filterId);
  request.defaultExtension = LoadText(filterId + 1, kExtensionLength);
  request.options = kFileDialogHideReadOnly | kFileDialogPathMustExist;
  return request;
}

std::int32_t RunFileDialog(FileDialogRequest* request) {
  char name[kFileDialogNameLength] = "";
  std::strncpy(name, request->fileName.c_str(), sizeof name - 1);
  std::string filter = FilterText(request->filters);
  win::OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = DialogOwner();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrTitle = request->title.IsEmpty() ? nullptr : request->title.c_str();
  const std::string folder = request->initialFolder.IsEmpty() ? LastChosenFolder() : request->initialFolder.c_str();
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = request->options;
  ofn.lpstrDefExt = request->defaultExtension.IsEmpty() ? nullptr : request->defaultExtension.c_str();
  win::BOOL chosen = request->save ? win::GetSaveFileName(&ofn) : win::GetOpenFileName(&ofn);
  if (!chosen) return 0;
  request->fileName = name;
  RememberChosenFolder(name);
  return 1;
}

std::vector<FileDialogFilter> LoadFileDialogFilters(std::int16_t filterId) {
  std::vector<FileDialogFilter> filters;
  const win::ProgramResource* resource = win::FindProgramResource(win::RT_RCDATA, filterId);
  if (!resource || !resource->data) return filters;
  std::uint32_t at = 0;
  FileDialogFilter filter;
  while (NextText(*resource, &at, &filter.description) && !filter.description.IsEmpty() &&
         NextText(*resource, &at, &filter.pattern)) {
    filters.push_back(filter);
  }
  return filters;
}

std::int32_t ShowOpenFileDialog(std::int16_t titleId, FileSpec* fileSpec, std::int16_t filterId,
                                std::int32_t createFlag, const char* startFolder) {
  FileDialogRequest request = MakeFileDialogRequest(titleId, filterId);
  if (startFolder != nullptr) request.initialFolder = startFolder;
  request.options |= createFlag ? kFileDialogCreatePrompt : kFileDialogFileMustExist;
  return RunAndTakeAnswer(&request, fileSpec);
}

std::int32_t ShowSaveFileDialog(std::int16_t titleId, FileSpec* fileSpec, const char* initialName,
                                std::int16_t filterId, std::int32_t overwriteFlag) {
  FileDialogRequest request = MakeFileDialogRequest(titleId, filterId);
  request.save = 1;
  request.fileName = sys::CString(initialName).Left(kFileDialogNameLength - 1);
  if (overwriteFlag) request.options |= kFileDialogOverwritePrompt;
  return RunAndTakeAnswer(&request, fileSpec);
}

std::int32_t ShowSaveFileDialogFor(const char* initialName, FileSpec* fileSpec) {
  std::int16_t titleId = 0;
  std::int16_t filterId = 0;
  std::int32_t* chosenFlag = nullptr;
  if (FileSpecHooks.dialogSettings) FileSpecHooks.dialogSettings(fileSpec, &titleId, &filterId, &chosenFlag);
  NewFileFlag = ShowSaveFileDialog(titleId, fileSpec, initialName, filterId, 1);
  if (ProgramFailureFlag) return ProgramFailureFlag;
  if (chosenFlag) *chosenFlag = 1;
  return 0;
}
