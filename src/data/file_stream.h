// FileStream writes a new file and lets the user retry or cancel every failed
// file operation through the file error alert. The bytes go to a temporary
// file beside the target; Close renames it over the target, so that a cancel
// or a crash leaves any earlier file of that name as it was.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "data/file_spec.h"

// Operation numbers of the file error alert.
constexpr std::int16_t kFileOpWrite = 4;
constexpr std::int16_t kFileOpSetPosition = 5;
constexpr std::int16_t kFileOpCreate = 7;
constexpr std::int16_t kFileOpSetEnd = 15;

class FileStream {
 public:
  FileStream() = default;
  explicit FileStream(const FileSpec& fileSpec);

  // Prepares an empty file; the two four-character codes have no effect.
  std::int32_t OpenForWriting(std::uint32_t fileType, std::uint32_t creator);
  std::int32_t Write(const void* bytes, std::int32_t count);
  std::int32_t Write(const char* text);
  // Shows the file error alert for a failed operation; Cancel cancels the
  // stream. Gives the last error.
  std::int32_t CheckError(std::int16_t operation);
  // Closes the file and puts it in place; a cancelled stream, or one that
  // wrote no byte, leaves no file. Gives 1 unless cancelled.
  std::int32_t Close();

  const FileSpec& Spec() const { return spec_; }
  std::int32_t IsOpen() const { return open_; }
  std::int32_t IsCancelled() const { return cancelled_; }
  std::int32_t BytesWritten() const { return bytesWritten_; }

 private:
  // Repeats the step while it fails and the user answers Retry.
  bool Attempt(std::int16_t operation, bool (FileStream::*step)());
  bool CreateTemporary();
  bool Truncate();
  bool Rewind();
  void Abandon();

  FileSpec spec_;
  FileSpec temporary_;
  std::int32_t open_ = 0;
  win::HANDLE handle_ = nullptr;
  std::int32_t bytesWritten_ = 0;
  std::int32_t cancelled_ = 0;
  std::int32_t lastError_ = 0;
};

// Delimiter modes of TextFileWriter.
constexpr std::int32_t kTabSeparated = 0;
constexpr std::int32_t kCommaSeparated = 1;

// A FileStream that gathers text in a buffer of at most 255 characters and
// writes delimited records ending in CR LF.
class TextFileWriter : public FileStream {
 public:
  explicit TextFileWriter(const FileSpec& fileSpec);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  std::int32_t Write(const char* text);
  std::int32_t Flush();
  std::int32_t WriteTab();
  std::int32_t WriteQuote();
  std::int32_t WriteFieldTab(const char* text);
  std::int32_t WriteListString(std::int16_t list, std::int16_t item);
  std::int32_t WriteListStringTab(std::int16_t list, std::int16_t item);
  std::int32_t EndRecord();
  std::int32_t WriteField(const char* text, char delimiter = '\t');

  std::int32_t delimiterMode = kTabSeparated;
  std::int32_t ChunksWritten() const { return chunks_; }
  const CString& Buffer() const { return buffer_; }

 private:
  bool Writing() const { return IsOpen() && !IsCancelled(); }

  std::int32_t chunks_ = 0;
  std::int32_t limit_ = 255;
  CString buffer_;
};

// The names a folder search finds, handed out one at a time.
class FileListing {
 public:
  std::int32_t ListFolder(const char* pattern);
  std::int32_t Next();
  const CString& GetCurrent() const { return current_; }
  void Reset();
  bool IsEmpty() const { return list_.IsEmpty(); }

 private:
  std::int32_t position_ = 0;
  CString list_;
  CString current_;
};
