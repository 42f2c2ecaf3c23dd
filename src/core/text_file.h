// A line-oriented text file over the runtime's stream functions. The file
// opens lazily, for reading on the first ReadLine and for writing on the
// first WriteText, and stays open until it is closed, given another path or
// destroyed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sys/cstring.h"

// Longest line part one ReadLine returns; a longer line comes in parts.
constexpr std::int32_t kTextFileLineLimit = 1022;

class TextFile {
 public:
  explicit TextFile(const char* path);
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  virtual ~TextFile();

  // Closes the file and takes the new path.
  bool SetPath(const char* path);
  // Close the file, take the path when one is given and open it when the
  // path is not empty; whether a file is open afterwards.
  bool OpenRead(const char* path = nullptr);
  bool OpenWrite(const char* path = nullptr);
  bool Close();
  // Closes and deletes the file; whether it was deleted.
  bool Delete();
  bool IsOpen() const { return file_ != nullptr; }
  bool HasNoPath() const { return path_.IsEmpty(); }

  // The next line (its line feed kept when it fits), empty at the end of the
  // file or when the file cannot be opened.
  sys::CString ReadLine();
  bool WriteText(const char* text);

  long Tell() const;
  void SavePosition();
  bool RestorePosition();
  // Moves to the offset from the start; false for -1 or when that fails.
  bool Seek(long offset);
  bool AtEnd() const;

 private:
  bool Open(const char* path, const char* mode);

  sys::CString path_;
  std::FILE* file_ = nullptr;
  long savedPosition_ = -1;
};
