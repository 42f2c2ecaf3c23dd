// Choosing a file: the open and save dialogs with the filter lists kept as
// resources of the program file (a filter's default extension is the string
// resource one above its id).
//
// Everything here that needs no window is done here: the filter list, the
// title and default extension are loaded into a request and the answer is
// handled; the window system's open and save dialogs show it, owned by the
// frame's last active pop-up. The FileSpec belongs to the data-access layer, which registers
// the two calls made on it.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

class FileSpec;

// Dialog options, as the window system's file dialogs know them.
constexpr std::uint32_t kFileDialogHideReadOnly = 0x00000004;
constexpr std::uint32_t kFileDialogOverwritePrompt = 0x00000002;
constexpr std::uint32_t kFileDialogPathMustExist = 0x00000800;
constexpr std::uint32_t kFileDialogFileMustExist = 0x00001000;
constexpr std::uint32_t kFileDialogCreatePrompt = 0x00002000;

constexpr int kFileDialogNameLength = 260;

struct FileDialogFilter {
  sys::CString description;
  sys::CString pattern;
};

struct FileDialogRequest {
  std::int32_t save = 0;  // 1 the save dialog, 0 the open dialog
  sys::CString title;  // empty: the dialog's own title
  std::vector<FileDialogFilter> filters;  // the first one is selected
  sys::CString defaultExtension;
  sys::CString fileName;  // the initial name in; the chosen path out
  sys::CString initialFolder;  // empty: the folder of the last file chosen
  std::uint32_t options = 0;
};

// A request with the title string, the filters of the filter resource and
// its default extension (the string one above it), hiding read-only and
// asking for an existing folder.
FileDialogRequest MakeFileDialogRequest(std::int16_t titleId, std::int16_t filterId);
// Shows the dialog and answers 1 with the chosen path in fileName, or 0
// when the user cancelled. It starts in the request's folder, else in the
// folder of the file last chosen in a file dialog of this run.
std::int32_t RunFileDialog(FileDialogRequest* request);

// The calls made on a FileSpec.
struct FileSpecDialogHooks {
  // Sets the path and splits it into its parts; 0 when it does not fit.
  std::int32_t (*setPath)(FileSpec* fileSpec, const char* path);
  // The title string id, the filter id and the address of the chosen flag
  // that the FileSpec carries.
  void (*dialogSettings)(FileSpec* fileSpec, std::int16_t* titleId, std::int16_t* filterId,
                         std::int32_t** chosenFlag);
};
extern FileSpecDialogHooks FileSpecHooks;

// The dialogs' answer whether the chosen file does not exist yet.
extern std::int32_t NewFileFlag;

// The filters of the filter resource, empty when there is none.
std::vector<FileDialogFilter> LoadFileDialogFilters(std::int16_t filterId);

// 1 when the chosen file does not exist yet, else 0; on cancel the failure
// flag is set and the answer is 0. A start folder (when given and not
// empty) is where the dialog opens.
std::int32_t ShowOpenFileDialog(std::int16_t titleId, FileSpec* fileSpec, std::int16_t filterId,
                                std::int32_t createFlag, const char* startFolder = nullptr);
std::int32_t ShowSaveFileDialog(std::int16_t titleId, FileSpec* fileSpec, const char* initialName,
                                std::int16_t filterId, std::int32_t overwriteFlag);
// The save dialog with the settings the FileSpec carries; sets
// NewFileFlag and, unless cancelled, the FileSpec's chosen flag.
// Answers the failure flag.
std::int32_t ShowSaveFileDialogFor(const char* initialName, FileSpec* fileSpec);
