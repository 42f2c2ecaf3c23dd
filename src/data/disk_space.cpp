// Disk space, folder searches, memory status, bitmap files and picture
// export; see disk_space.h.
#include "data/disk_space.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/file_access.h"
#include "core/file_dialogs.h"
#include "core/memory.h"
#include "gfx/gdi.h"
#include "sys/files.h"
#include "sys/paths.h"
#include "win/messagebox.h"
#include "windows/posted_commands.h"

namespace {

// A .bmp file is this header followed by the packed DIB, so dropping these 14 bytes leaves the
// form the picture code works on.
constexpr std::size_t kBitmapFileHeaderSize = 14;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path that starts with a separator or has a colon second is kept as it stands; any other is
// joined to the current folder.
CString FullPathOf(const char* path) {
  if (IsSeparator(path[0]) || (path[0] != 0 && path[1] == ':')) return CString(path);
  return JoinPath(GetCurrentFolder(), path);
}

// The real place of a path, symbolic links followed; empty when it names
// nothing.
std::string RealPathOf(const char* path) {
  char buffer[sys::MAX_PATH] = {};
  win::DWORD n = sys::GetLongPathName(path, buffer, sizeof buffer);
  // A result as large as the buffer means the path did not fit, so it counts as not found rather
  // than being used cut short.
  if (n == 0 || n >= sizeof buffer) return {};
  std::string s = buffer;
  // Files get the closing separator as well as folders, which lets InsideFolder compare whole path
  // parts.
  if (!s.empty() && !IsSeparator(s.back())) s += '\\';
  return s;
}

// Folders the pattern's own folder part goes down; -1 when it climbs out.
int PatternDepth(const char* pattern) {
  int depth = 0;
  std::string part;
  for (const char* p = pattern;; ++p) {
    if (*p == 0 || IsSeparator(*p)) {
      if (*p != 0) {
        if (part == "..") return -1;
        if (!part.empty() && part != ".") ++depth;
      }
      part.clear();
      if (*p == 0) return depth;
    } else {
      part += *p;
    }
  }
}

// Both sides end in a separator, so "C:\data\" matches "C:\data\x\" but not "C:\database\". The
// length test keeps the folder itself from counting as its own content.
bool InsideFolder(const std::string& realFolder, const char* path) {
  std::string real = RealPathOf(path);
  return !real.empty() && real.size() > realFolder.size() && real.compare(0, realFolder.size(), realFolder) == 0;
}

// Stores the found name joined with the folder when it stays inside it.
bool TakeFound(const char* folder, const char* pattern, const sys::WIN32_FIND_DATA& found, FileSpec* fileSpec) {
  // The search gives back bare names, so the pattern's folder part is put in again: folder "C:\d",
  // pattern "sub\*.txt" and found "a.txt" make "C:\d\sub\a.txt".
  CString patternFolder = GetDirectoryPart(pattern);
  CString path = JoinPath(folder, JoinPath(patternFolder, found.cFileName));
  if (path.IsEmpty() || !InsideFolder(RealPathOf(folder), path)) return false;
  return fileSpec->SetPath(path) != 0;
}

// The pattern of each open search, by handle, for the found names' folder.
struct SearchPattern {
  win::HANDLE search;
  std::string pattern;
};
// FindFirstFileName adds an entry only when it hands out a handle, and CloseFileNameSearch removes
// it. An entry left behind could answer for a later search given the same handle value, as
// PatternOf takes the first match.
std::vector<SearchPattern> SearchPatterns;

std::string PatternOf(win::HANDLE search) {
  for (const SearchPattern& s : SearchPatterns) {
    if (s.search == search) return s.pattern;
  }
  return {};
}

// Copies the bytes into a new handle block, or gives null when that fails. Nothing here frees the
// block; it passes to the caller.
void* BlockFromBytes(const std::uint8_t* bytes, std::size_t size) {
  void* block = nullptr;
  if (NewHandleFromBytes(bytes, static_cast<std::int32_t>(size), &block) != 0) return nullptr;
  return block;
}

const char* MimeTypeOf(std::int32_t format) {
  if (format == kExportJpeg) return "image/jpeg";
  if (format == kExportPict) return "image/pict";
  return "image/bmp";
}

}  // namespace

// A share path keeps server and share: "\\srv\pub\dir\f" gives "\\srv\pub\". A drive path keeps
// the drive: "C:\data\f" gives "C:\". Other paths are cut back to the nearest folder that exists,
// or to "\" when nothing is left.
CString DiskRootOfPath(const char* fullPath) {
  std::string path = fullPath;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t server = path.find_first_of("\\/", 2);
    if (server == std::string::npos) return CString((path + '\\').c_str());
    std::size_t share = path.find_first_of("\\/", server + 1);
    if (share == std::string::npos) return CString((path + '\\').c_str());
    return CString(path.substr(0, share + 1).c_str());
  }
  if (path.size() >= 2 && path[1] == ':') {
    std::size_t first = path.find_first_of("\\/");
    return CString(first == std::string::npos ? (path.substr(0, 2) + '\\').c_str() : path.substr(0, first + 1).c_str());
  }
  while (!path.empty() && !sys::IsFolder(path.c_str())) {
    // The search starts before the last character, so the separator kept by the previous round is
    // passed over: "/home/a/" becomes "/home/".
    std::size_t cut = path.find_last_of("\\/", path.size() > 1 ? path.size() - 2 : 0);
    path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  }
  return CString(path.empty() ? "\\" : path.c_str());
}

// Gives 0 both for an empty path, silently, and for a failed query, after a message; a caller
// cannot tell either from a full disk.
double GetFreeDiskSpace(const char* path) {
  if (path == nullptr || *path == 0) return 0;
  CString root = DiskRootOfPath(FullPathOf(path));
  sys::ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  if (!sys::GetDiskFreeSpaceEx(root, &freeToCaller, &total, &totalFree)) {
    MessageBoxFromStrings(nullptr, kFreeSpaceErrorString, kErrorCaptionString, win::MB_ICONASTERISK);
    return 0;
  }
  // This is the space open to the calling user, which quotas can make smaller than the disk's
  // total free space.
  return static_cast<double>(freeToCaller.QuadPart);
}

// On 1 the search stays open and the caller must end it with CloseFileNameSearch. On 0 the handle
// is invalid and there is nothing to close.
std::int32_t FindFirstFileName(const char* folder, const char* pattern, win::HANDLE* search, FileSpec* fileSpec) {
  fileSpec->Clear();
  *search = sys::INVALID_HANDLE_VALUE;
  int depth = PatternDepth(pattern);
  if (depth < 0 || depth > kFileSearchDepthLimit) return 0;
  CString joined = JoinPath(folder, pattern);
  if (joined.IsEmpty()) return 0;
  sys::WIN32_FIND_DATA found{};
  win::HANDLE handle = sys::FindFirstFile(joined, &found);
  if (handle == sys::INVALID_HANDLE_VALUE) return 0;
  // The first call has already delivered a name, so it is tested before the next one is asked for.
  do {
    if (TakeFound(folder, pattern, found, fileSpec)) {
      *search = handle;
      SearchPatterns.push_back({handle, pattern});
      return 1;
    }
    fileSpec->Clear();
  } while (sys::FindNextFile(handle, &found));
  sys::FindClose(handle);
  return 0;
}

// Goes on to the next name TakeFound accepts. Running out gives 0 but leaves the search open for
// the caller to close.
std::int32_t FindNextFileName(const char* folder, win::HANDLE search, FileSpec* fileSpec) {
  std::string pattern = PatternOf(search);
  sys::WIN32_FIND_DATA found{};
  while (sys::FindNextFile(search, &found)) {
    if (TakeFound(folder, pattern.c_str(), found, fileSpec)) return 1;
  }
  return 0;
}

void CloseFileNameSearch(win::HANDLE search) {
  std::erase_if(SearchPatterns, [search](const SearchPattern& s) { return s.search == search; });
  if (search != sys::INVALID_HANDLE_VALUE) sys::FindClose(search);
}

double AvailableVirtualMemory() { return static_cast<double>(sys::AvailableMemoryBytes()); }

bool FileExistsOnPath(const char* name) {
  if (name == nullptr) return false;
  char buffer[sys::MAX_PATH] = {};
  return sys::SearchPath(nullptr, name, nullptr, sizeof buffer, buffer, nullptr) != 0;
}

// On return count holds the bytes really read, and success is judged by that alone, not by the
// result of FSRead.
bool ReadFileExact(win::HANDLE file, void* buffer, std::int32_t* count) {
  std::int32_t wanted = *count;
  FSRead(file, count, buffer);
  return *count == wanted;
}

void* LoadBitmapFileAsDIB(const char* path) {
  FileHandle file = InvalidFileHandle();
  if (path == nullptr || FSOpen(path, &file) != 0) return nullptr;
  std::int32_t size = 0;
  GetEOF(file, &size);
  void* block = nullptr;
  // The size test also makes sure that the two signature bytes below exist.
  if (size >= static_cast<std::int32_t>(kBitmapFileHeaderSize)) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::int32_t count = size;
    if (ReadFileExact(file, bytes.data(), &count) && bytes[0] == 'B' && bytes[1] == 'M') {
      block = BlockFromBytes(bytes.data() + kBitmapFileHeaderSize, bytes.size() - kBitmapFileHeaderSize);
    }
  }
  FSClose(file);
  return block;
}

void* ChoosePictureFileAsDIB() {
  // Cleared first, so that the test after the dialog sees only a failure raised by the dialog.
  ProgramFailureFlag = 0;
  FileSpec chosen;
  ShowOpenFileDialog(kOpenTitleString, &chosen, kPictureFileFilters, 0);
  if (ProgramFailureFlag != 0 || chosen.IsEmpty()) return nullptr;
  CString extension = chosen.GetExtension();
  if (strcasecmp(extension, "bmp") == 0) return LoadBitmapFileAsDIB(chosen.GetPathText());
  // Other formats are decoded, saved as a temporary bitmap and read back, so every choice ends in
  // a block made by LoadBitmapFileAsDIB.
  std::vector<std::uint8_t> dib = gdi::LoadImageAsPackedDib(sys::NativePath(chosen.GetPathText()).c_str());
  if (dib.empty()) return nullptr;
  std::string temporary;
  if (!sys::CreatePrivateTempFile(".bmp", &temporary)) return nullptr;
  void* block = nullptr;
  if (gdi::SavePackedDibAsImage(dib.data(), dib.size(), "image/bmp", sys::NativePath(temporary.c_str()).c_str())) {
    block = LoadBitmapFileAsDIB(temporary.c_str());
  }
  // Reached whether or not the save worked, so the temporary file is removed on both paths.
  sys::RemovePrivateTempFile(temporary);
  return block;
}

bool FindImageEncoder(const char* mimeType) { return mimeType != nullptr && gdi::HasImageEncoder(mimeType); }

// Copies the pointer, not the picture: both exporters then refer to the same block, which must
// outlive their use of it.
std::int32_t PictureExporter::Assign(const PictureExporter& other) {
  mode_ = other.mode_;
  picture_ = other.picture_;
  return 1;
}

void PictureExporter::Init(const PictureExporter* other) {
  mode_ = -1;
  picture_ = nullptr;
  if (other != nullptr) Assign(*other);
}

void PictureExporter::SetPicture(const void* dib, std::int32_t mode) {
  picture_ = dib;
  mode_ = mode;
}

bool PictureExporter::ExportToFile(const char* path, std::int32_t format, const PictureExporter* other) {
  // The other exporter's picture is taken over before the path is checked, so it stays in place
  // even when the export fails.
  if (other != nullptr) Assign(*other);
  FileSpec fileSpec;
  if (fileSpec.SetPath(path) == 0 || fileSpec.IsEmpty()) return false;
  return Export(fileSpec, format);
}

bool PictureExporter::Export(const FileSpec& fileSpec, std::int32_t format) const {
  const char* mime = MimeTypeOf(format);
  if (picture_ == nullptr || !FindImageEncoder(mime)) return false;
  // The length comes from the block itself, so the picture must be a handle block such as
  // LoadBitmapFileAsDIB gives, not a plain byte array.
  auto size = static_cast<std::size_t>(GetHandleSize(picture_));
  return gdi::SavePackedDibAsImage(static_cast<const std::uint8_t*>(picture_), size, mime,
                                   sys::NativePath(fileSpec.GetPathText()).c_str());
}
