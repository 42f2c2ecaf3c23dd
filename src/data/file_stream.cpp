#include "data/file_stream.h"

#include <cstring>

#include "core/string_lists.h"
#include "data/file_error_alert.h"
#include "sys/errors.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

std::int32_t SystemError() {
  std::int32_t code = static_cast<std::int32_t>(sys::GetLastError());
  return code != 0 ? code : -1;
}

}  // namespace

FileStream::FileStream(const FileSpec& fileSpec) { spec_ = fileSpec; }

bool FileStream::Attempt(std::int16_t operation, bool (FileStream::*step)()) {
  for (;;) {
    lastError_ = (this->*step)() ? 0 : SystemError();
    if (CheckError(operation) == 0) return true;
    if (cancelled_) return false;
  }
}

bool FileStream::CreateTemporary() {
  if (!temporary_.SetPath(spec_.GetPath() + "~")) {
    sys::SetLastError(sys::ERROR_INVALID_PARAMETER);
    return false;
  }
  handle_ = sys::CreateFile(temporary_.GetPathText(), sys::GENERIC_READ | sys::GENERIC_WRITE, 0, nullptr,
                            sys::CREATE_ALWAYS, sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ != sys::INVALID_HANDLE_VALUE) return true;
  handle_ = nullptr;
  return false;
}

bool FileStream::Truncate() {
  return sys::SetFilePointer(handle_, 0, nullptr, sys::FILE_BEGIN) != sys::INVALID_SET_FILE_POINTER &&
         sys::SetEndOfFile(handle_);
}

bool FileStream::Rewind() {
  return sys::SetFilePointer(handle_, 0, nullptr, sys::FILE_BEGIN) != sys::INVALID_SET_FILE_POINTER;
}

void FileStream::Abandon() {
  if (handle_ != nullptr) sys::CloseHandle(handle_);
  handle_ = nullptr;
  if (temporary_.HasPath()) sys::DeleteFile(temporary_.GetPathText());
  spec_.Clear();
}

std::int32_t FileStream::OpenForWriting(std::uint32_t, std::uint32_t) {
  bool ready = Attempt(kFileOpCreate, &FileStream::CreateTemporary) && Attempt(kFileOpSetEnd, &FileStream::Truncate) &&
               Attempt(kFileOpSetPosition, &FileStream::Rewind);
  if (!ready) Abandon();
  open_ = cancelled_ ? 0 : 1;
  return open_;
}

std::int32_t FileStream::Write(const void* bytes, std::int32_t count) {
  if (cancelled_ || handle_ == nullptr) return 0;
  for (;;) {
    win::DWORD written = 0;
    bool ok = sys::WriteFile(handle_, bytes, static_cast<win::DWORD>(count), &written, nullptr) &&
              written == static_cast<win::DWORD>(count);
    lastError_ = ok ? 0 : SystemError();
    if (CheckError(kFileOpWrite) == 0 || cancelled_) break;
  }
  if (cancelled_) return 0;
  bytesWritten_ += count;
  return lastError_ == 0 ? 1 : 0;
}

std::int32_t FileStream::Write(const char* text) {
  return Write(text, static_cast<std::int32_t>(std::strlen(text)));
}

std::int32_t FileStream::CheckError(std::int16_t operation) {
  if (lastError_ != 0 && ShowFileErrorAlert(operation, lastError_) == 2) cancelled_ = 1;
  return lastError_;
}

std::int32_t FileStream::Close() {
  if (!open_ || handle_ == nullptr) return 0;
  sys::CloseHandle(handle_);
  handle_ = nullptr;
  if (cancelled_ || bytesWritten_ == 0) {
    sys::DeleteFile(temporary_.GetPathText());
    return cancelled_ ? 0 : 1;
  }
  for (;;) {
    bool moved = sys::MoveFile(temporary_.GetPathText(), spec_.GetPathText());
    if (!moved && sys::FileExists(spec_.GetPathText()) && sys::DeleteFile(spec_.GetPathText())) {
      moved = sys::MoveFile(temporary_.GetPathText(), spec_.GetPathText());
    }
    lastError_ = moved ? 0 : SystemError();
    if (CheckError(kFileOpCreate) == 0) break;
    if (cancelled_) {
      sys::DeleteFile(temporary_.GetPathText());
      break;
    }
  }
  return cancelled_ ? 0 : 1;
}

TextFileWriter::TextFileWriter(const FileSpec& fileSpec) : FileStream(fileSpec) { OpenForWriting(0, 0); }

TextFileWriter::~TextFileWriter() {
  Flush();
  Close();
}

std::int32_t TextFileWriter::Write(const char* text) {
  if (!IsOpen()) return 0;
  CString rest = text ? text : "";
  while (!rest.IsEmpty() && !IsCancelled()) {
    if (buffer_.GetLength() >= limit_) {
      FileStream::Write(buffer_.c_str(), buffer_.GetLength());
      if (!IsCancelled()) {
        buffer_.Empty();
        ++chunks_;
      }
    } else {
      int room = limit_ - buffer_.GetLength();
      buffer_ += rest.Left(room);
      rest = rest.Mid(room);
    }
  }
  return Writing() ? 1 : 0;
}

std::int32_t TextFileWriter::Flush() {
  if (Writing() && !buffer_.IsEmpty() && FileStream::Write(buffer_.c_str(), buffer_.GetLength())) {
    buffer_.Empty();
    ++chunks_;
  }
  return Writing() ? 1 : 0;
}

std::int32_t TextFileWriter::WriteTab() { return Write("\t"); }
std::int32_t TextFileWriter::WriteQuote() { return Write("\""); }

std::int32_t TextFileWriter::WriteFieldTab(const char* text) {
  Write(text);
  return WriteTab();
}

std::int32_t TextFileWriter::WriteListString(std::int16_t list, std::int16_t item) {
  return Write(GetIndString(list, item));
}

std::int32_t TextFileWriter::WriteListStringTab(std::int16_t list, std::int16_t item) {
  WriteListString(list, item);
  return WriteTab();
}

std::int32_t TextFileWriter::EndRecord() {
  if (!IsOpen()) return 0;
  char delimiter = delimiterMode == kCommaSeparated ? ',' : '\t';
  if (!buffer_.IsEmpty() && buffer_[buffer_.GetLength() - 1] == delimiter) buffer_.Delete(buffer_.GetLength() - 1);
  return Write("\r\n");
}

std::int32_t TextFileWriter::WriteField(const char* text, char delimiter) {
  if (!IsOpen()) return 0;
  CString field = text ? text : "";
  if (delimiterMode > 0 && field.Find(delimiter) >= 0) {
    field.Replace("\"", "\"\"");
    field = "\"" + field + "\"";
  }
  Write(field);
  return Write(CString(delimiter));
}

std::int32_t FileListing::ListFolder(const char* pattern) {
  Reset();
  sys::WIN32_FIND_DATA found = {};
  win::HANDLE search = sys::FindFirstFile(pattern, &found);
  if (search != sys::INVALID_HANDLE_VALUE) {
    do {
      list_ += CString(found.cFileName) + "\r\n";
    } while (sys::FindNextFile(search, &found));
    sys::FindClose(search);
  }
  return Next();
}

std::int32_t FileListing::Next() {
  if (list_.IsEmpty()) return 0;
  ++position_;
  int start = 0;
  for (int n = 1; n < position_ && start >= 0; ++n) {
    start = list_.Find("\r\n", start);
    if (start >= 0) start += 2;
  }
  int end = start >= 0 ? list_.Find("\r\n", start) : -1;
  current_ = (start >= 0 && end > start) ? list_.Mid(start, end - start) : CString();
  if (current_.IsEmpty()) Reset();
  return current_.IsEmpty() ? 0 : 1;
}

void FileListing::Reset() {
  position_ = 0;
  list_.Empty();
  current_.Empty();
}
