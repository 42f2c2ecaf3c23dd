// A file written in full before it takes the place of the one at its path:
// the bytes go to a new file of the same folder, which is synced and then
// renamed over the target, so that a failure at any step leaves the old
// file (or no file) as it was, never a broken or partial one.
//
// Paths are system paths. Failures answer the system's error number and
// remove the new file; nothing is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Abandons the new file unless it was committed.
  ~ReplacingFile();

  // Makes the new file beside target; 0 or the error number.
  std::int32_t Open(const std::string& target);
  // Appends bytes, gathered in memory and written 64 KB at a time; a
  // failure is kept and answered again by Commit.
  std::int32_t Write(const void* bytes, std::size_t size);
  std::int32_t Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Syncs, closes and renames the new file over the target; 0 or the first
  // error met since Open.
  std::int32_t Commit();
  // Closes and removes the new file; the target stays as it was.
  void Abandon();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  std::int32_t Flush();
  std::int32_t WriteThrough(const char* p, std::size_t size);

  std::vector<char> buffer_;
  int fd_ = -1;
  std::int32_t error_ = 0;
  std::string target_;
  std::string temp_;
};

// The whole of bytes as the new content of the file at target.
std::int32_t ReplaceFileWith(const std::string& target, const void* bytes, std::size_t size);
