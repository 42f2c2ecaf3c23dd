// The zip service behind Back Up and Restore, over libzip.
//
// ZipArchiver writes an archive from a list of files, each stored under the
// name given (a backup stores the engine's snapshot under the company
// file's own name, never the live file, its write-ahead log or lock file).
// The archive is written to a new file in the target's folder, synced and
// moved over the target only when complete: a failed, stopped or killed
// backup leaves the previous archive as it was. A target that names one of
// the items' files is refused before anything is written.
//
// UnzipLibrary counts and describes an archive's members and extracts one
// member's bytes under its bare name into a folder the caller made for it
// (a private folder from mkdtemp): stored names that are absolute or hold
// ".." are refused, as are links; a file is never written through a link
// or over an existing file.
//
// Failure policy: operations answer false (counts 0) and nothing is shown;
// the callers report. The progress callback answers nonzero to stop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The deflate level a compressed archive is written at: zlib's own default,
// several times faster than the best level for nearly the same size.
constexpr std::uint32_t kZipDeflateLevel = 6;

using ZipProgressCallback = std::int32_t (*)(const char* item, std::int32_t percent, std::int32_t value);

struct ZipItem {
  std::string sourcePath;  // the file's native path
  std::string storedName;  // its name inside the archive, "/"-separated
};

class ZipArchiver {
 public:
  void SetArchivePath(const std::string& path) { archivePath_ = path; }
  void SetStatusText(const std::string& text) { statusText_ = text; }
  void SetOptionWord(std::uint16_t option) { optionWord_ = option; }
  void SetProgressCallback(ZipProgressCallback callback) { progress_ = callback; }
  // Stores the files as they are instead of compressing them: a larger
  // archive, written faster.
  void SetStored(bool stored) { stored_ = stored; }
  // Writes the archive of the items; true when it is complete in place,
  // false at once when the archive would replace one of the items.
  bool AddFiles(const std::vector<ZipItem>& items);

 private:
  std::string archivePath_;
  std::string statusText_;
  std::uint16_t optionWord_ = 0;
  ZipProgressCallback progress_ = nullptr;
  bool stored_ = false;
};

struct ZipMemberInfo {
  std::string storedName;
  bool isFile = false;  // not a folder, link or other special member
  bool isLink = false;
  std::uint64_t size = 0;
  std::uint64_t compressedSize = 0;
};

struct zip;

// The archive is opened once, at the first call, and kept for the calls on
// the same path (each open reads the archive's whole directory).
class UnzipLibrary {
 public:
  UnzipLibrary() = default;
  ~UnzipLibrary();
  UnzipLibrary(const UnzipLibrary&) = delete;
  UnzipLibrary& operator=(const UnzipLibrary&) = delete;

  // The members of the archive; 0 when it cannot be read.
  std::int32_t CountMembers(const std::string& archive, bool countingOnly);
  bool GetMemberInfo(const std::string& archive, std::int32_t index, ZipMemberInfo* info);
  // Writes the member's bytes to folder/<bare name>; false for an unsafe or
  // non-file member, an existing file, a member larger than its compressed
  // bytes can honestly give (kMostExpansion times them) or than the disk
  // has room for, one that gives more bytes than it says, a failed read or a
  // stop. A failed member leaves no file behind.
  bool ExtractMember(const std::string& archive, const std::string& folder, std::int32_t index,
                     std::uint16_t optionWord, ZipProgressCallback progress);
  static constexpr std::uint64_t kMostExpansion = 256;

 private:
  zip* Open(const std::string& archive);
  zip* zip_ = nullptr;
  std::string path_;
};

// True for a stored name that is relative, has no "..", "." or empty part
// and no "\" or control character.
bool IsSafeMemberName(const std::string& storedName);
// The stored name's last part.
std::string MemberBareName(const std::string& storedName);
// Whether two native paths name one file: the same file on disk (through a
// link, hard or symbolic, or another spelling of the path) or, for a file
// not there yet, the same path once "." and ".." and the links of its
// folders are resolved.
bool NamesSameFile(const std::string& first, const std::string& second);
