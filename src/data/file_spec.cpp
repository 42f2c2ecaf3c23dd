#include "data/file_spec.h"

#include <cstring>

#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "sys/files.h"
#include "sys/paths.h"

FileSpec CompanyFileSpec;
FileSpec NewCompanyFileSpec;

FileSpec::FileSpec(const FileSpec& other) : fileType(other.fileType), dialogTitle(other.dialogTitle) {
  SetPath(other.path_);
}

FileSpec& FileSpec::operator=(const FileSpec& other) {
  if (this != &other) SetPath(other.path_);
  return *this;
}

std::int32_t FileSpec::SetPath(const char* text) {
  Clear();
  if (text == nullptr || *text == 0) return 1;
  if (std::strlen(text) >= kPathCapacity) return 0;
  std::strcpy(path_, text);
  return 1;
}

void FileSpec::Clear() {
  std::memset(path_, 0, sizeof path_);
  volumeWord = 0;
  folderWord = 0;
  missing = 0;
}

std::int32_t FileSpec::SetFromDirAndName(const char* folder, const char* name) {
  CString dir = (folder == nullptr || *folder == 0) ? GetCurrentFolder() : CString(folder);
  return SetPath(JoinPath(dir, name));
}

std::int32_t FileSpec::SetName(const char* name) { return SetFromDirAndName(GetDirectory(), name); }

std::int32_t FileSpec::SetBaseName(const char* base) {
  CString ext = GetExtension();
  CString name = base ? base : "";
  if (!ext.IsEmpty()) name += "." + ext;
  return SetName(name);
}

std::int32_t FileSpec::SetExtension(const char* ext) {
  CString base = GetBaseName();
  if (base.IsEmpty()) return 0;
  CString bare = ext ? ext : "";
  bare.Remove('.');
  CString name = bare.IsEmpty() ? base : base + "." + bare;
  return SetFromDirAndName(GetDirectory(), name);
}

std::int32_t FileSpec::SetExtensionFromList(std::int16_t item) {
  return SetExtension(GetIndString(kWrittenExtensionsList, item));
}

std::int32_t FileSpec::MoveToFolder(const char* folder) { return SetFromDirAndName(folder, GetFileName()); }

std::int32_t FileSpec::MoveIntoSubfolder(const char* subfolder) {
  if (subfolder == nullptr || *subfolder == 0) return 1;
  SetFromDirAndName(GetDirectory() + subfolder, GetFileName());
  return 1;
}

std::int32_t FileSpec::AppendName(const char* name) {
  CString folder = path_;
  return SetFromDirAndName(folder, name);
}

std::int32_t FileSpec::Exists() {
  std::int32_t found = 0;
  if (!IsEmpty()) {
    char buffer[kPathCapacity];
    found = sys::SearchPath(nullptr, path_, nullptr, sizeof buffer, buffer, nullptr) != 0 ? 1 : 0;
  }
  missing = found ? 0 : 1;
  return found;
}

std::int32_t FileSpec::EnsureFolder() {
  if (Exists()) return 1;
  return sys::CreateDirectory(path_, nullptr) ? 1 : 0;
}

std::int32_t FileSpec::Delete() const { return sys::DeleteFile(path_) ? 0 : 1; }

std::int32_t FileSpec::Open(std::int32_t permission, win::HANDLE* handle) const {
  win::DWORD access = sys::GENERIC_READ | sys::GENERIC_WRITE;
  win::DWORD share = 0;
  switch (permission) {
    case kOpenReadOnly: access = sys::GENERIC_READ; break;
    case kOpenWriteOnly: access = sys::GENERIC_WRITE; break;
    case kOpenShareAll: share = sys::FILE_SHARE_READ | sys::FILE_SHARE_WRITE; break;
    case kOpenShareRead: share = sys::FILE_SHARE_READ; break;
    case kOpenShareWrite: share = sys::FILE_SHARE_WRITE; break;
    default: break;
  }
  *handle = sys::CreateFile(path_, access, share, nullptr, sys::OPEN_EXISTING, sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  return *handle == sys::INVALID_HANDLE_VALUE ? 1 : 0;
}

FileSpec FileSpec_FromPath(const char* path) {
  FileSpec fileSpec;
  fileSpec.SetPath(path);
  return fileSpec;
}

FileSpec FileSpec_FromFolderAndName(const char* folder, const char* name) {
  FileSpec fileSpec;
  fileSpec.SetFromDirAndName(folder, name);
  return fileSpec;
}

FileSpec FileSpec_FromFolderSpec(const FileSpec& folder, const char* name) {
  FileSpec fileSpec;
  fileSpec.fileType = folder.fileType;
  fileSpec.dialogTitle = folder.dialogTitle;
  fileSpec.SetFromDirAndName(folder.GetPathText(), name);
  return fileSpec;
}

FileSpec FileSpec_Copy(const FileSpec& other) { return FileSpec(other); }

const char* FileSpec_GetPathText(const FileSpec& fileSpec) { return fileSpec.GetPathText(); }

std::int32_t FileSpec_ExistsIfSet(const FileSpec& fileSpec) {
  FileSpec copy(fileSpec);
  return copy.HasPath() ? copy.Exists() : 0;
}

void InstallFileSpecDialogHooks() {
  FileSpecHooks.setPath = [](FileSpec* fileSpec, const char* path) { return fileSpec != nullptr ? fileSpec->SetPath(path) : 0; };
}
