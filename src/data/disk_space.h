// System services called by name: the free space of the disk holding a path,
// folder searches that yield one file after another, the memory still
// available, files on the search path, bitmap files loaded as
// device-independent bitmaps and pictures exported to image files.
//
// Searches stay inside their folder: a pattern reaching more than
// kFileSearchDepthLimit folders below it, or out of it with "..", finds
// nothing, and a found name whose real place (symbolic links followed) lies
// outside the searched folder is passed over.
//
// A non-BMP picture chosen by the user is turned into a BMP through a private
// temporary file (a new file in a folder only this user can open) that is
// removed again at once.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "data/file_spec.h"

constexpr int kFileSearchDepthLimit = 8;
constexpr std::int16_t kFreeSpaceErrorString = 387;
constexpr std::int16_t kErrorCaptionString = 256;
constexpr std::int16_t kOpenTitleString = 299;
constexpr std::int16_t kPictureFileFilters = 166;

// The root that measures a path's disk: "\\server\share\" of a share path,
// "C:\" of a drive path; for any other absolute path its nearest existing
// folder, since any folder may be a mounted disk of its own.
CString DiskRootOfPath(const char* fullPath);
// Free bytes available to the caller on the path's disk; 0 for an empty
// path, and 0 after a message when the disk cannot be measured.
double GetFreeDiskSpace(const char* path);

// 1 when a file was found: its path goes into fileSpec and the search handle
// into *search; otherwise the search is closed, *search is -1 and fileSpec
// is empty.
std::int32_t FindFirstFileName(const char* folder, const char* pattern, win::HANDLE* search, FileSpec* fileSpec);
// 1 when a further file was found; the caller closes the search.
std::int32_t FindNextFileName(const char* folder, win::HANDLE search, FileSpec* fileSpec);
void CloseFileNameSearch(win::HANDLE search);

double AvailableVirtualMemory();
bool FileExistsOnPath(const char* name);
// True when exactly *count bytes were read; *count receives the bytes read.
bool ReadFileExact(win::HANDLE file, void* buffer, std::int32_t* count);

// The file's bitmap information and bits (the file without its 14-byte
// header) as a memory block, or null unless the file is readable, at least
// 14 bytes long and begins with "BM".
void* LoadBitmapFileAsDIB(const char* path);
// Lets the user choose a picture file and answers it as a bitmap block, or
// null (the failure flag stays set when the dialog was cancelled).
void* ChoosePictureFileAsDIB();
bool FindImageEncoder(const char* mimeType);

// Export formats of PictureExporter.
constexpr std::int32_t kExportPict = 2;
constexpr std::int32_t kExportJpeg = 3;

// Exports a picture (a bitmap block) to an image file; one is kept for the
// PDF device. Formats without a converter answer false.
class PictureExporter {
 public:
  PictureExporter() = default;
  std::int32_t Assign(const PictureExporter& other);
  void Init(const PictureExporter* other);
  void SetPicture(const void* dib, std::int32_t mode);
  bool ExportToFile(const char* path, std::int32_t format, const PictureExporter* other);
  bool Export(const FileSpec& fileSpec, std::int32_t format) const;

 private:
  std::int32_t mode_ = -1;
  const void* picture_ = nullptr;
};
