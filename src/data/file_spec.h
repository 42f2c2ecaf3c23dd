// FileSpec names one file or folder by its full path, with the two resource
// numbers the file dialogs use for its kind of file. It is a plain value of
// fixed size: copied freely, owning no other memory.
//
// The volume and folder words are the caller's markers: zeroed by every
// change of the path and never carried by a copy or an assignment.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "data/path_text.h"

// File-dialog filter resources (the next number holds the default extension).
constexpr std::int32_t kFileTypeCompanyData = 144;
constexpr std::int32_t kFileTypeText = 146;
constexpr std::int32_t kFileTypeAll = 180;

// Sharing permissions of FileSpec::Open.
constexpr std::int32_t kOpenReadOnly = 1;
constexpr std::int32_t kOpenWriteOnly = 2;
constexpr std::int32_t kOpenShareAll = 4;
constexpr std::int32_t kOpenShareRead = 5;
constexpr std::int32_t kOpenShareWrite = 6;

// String list of the extensions of the files the program writes.
constexpr std::int16_t kWrittenExtensionsList = 400;

class FileSpec {
 public:
  FileSpec() = default;
  FileSpec(const FileSpec& other);
  FileSpec& operator=(const FileSpec& other);

  std::int32_t SetPath(const char* text);
  void Clear();
  std::int32_t SetFromDirAndName(const char* folder, const char* name);
  std::int32_t SetName(const char* name);
  std::int32_t SetBaseName(const char* base);
  std::int32_t SetExtension(const char* ext);
  std::int32_t SetExtensionFromList(std::int16_t item);
  std::int32_t MoveToFolder(const char* folder);
  std::int32_t MoveIntoSubfolder(const char* subfolder);
  std::int32_t AppendName(const char* name);

  const char* GetPathText() const { return path_; }
  CString GetPath() const { return path_; }
  bool IsEmpty() const { return path_[0] == 0; }
  bool HasPath() const { return path_[0] != 0; }
  CString GetFileName() const { return FileNamePart(path_); }
  CString GetBaseName() const { return BaseNamePart(path_); }
  CString GetExtension() const { return ExtensionPart(path_); }
  CString GetDirectory() const { return GetDirectoryPart(path_); }

  std::int32_t Exists();
  std::int32_t EnsureFolder();
  // 0 on success, 1 on failure.
  std::int32_t Delete() const;
  std::int32_t Open(std::int32_t permission, win::HANDLE* handle) const;

  std::uint32_t volumeWord = 0;
  std::uint32_t folderWord = 0;
  std::int32_t missing = 0;
  std::int32_t fileType = 0;
  std::int32_t dialogTitle = 0;

 private:
  char path_[kPathCapacity] = {};
};

FileSpec FileSpec_FromPath(const char* path);
FileSpec FileSpec_FromFolderAndName(const char* folder, const char* name);
// Takes the folder's file-type and title numbers.
FileSpec FileSpec_FromFolderSpec(const FileSpec& folder, const char* name);

// Lets the file dialogs set a FileSpec's path to the file chosen (they know
// FileSpec only by name); installed at start-up.
void InstallFileSpecDialogHooks();
// Takes the other's file-type and title numbers and its path.
FileSpec FileSpec_Copy(const FileSpec& other);
const char* FileSpec_GetPathText(const FileSpec& fileSpec);
// 0 when the fileSpec has no path, else FileSpec::Exists of a copy.
std::int32_t FileSpec_ExistsIfSet(const FileSpec& fileSpec);

// The company file that is open or about to be opened, and the copy kept
// while a new company file is being set up.
extern FileSpec CompanyFileSpec;
extern FileSpec NewCompanyFileSpec;

