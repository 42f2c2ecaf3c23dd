/*
 * Keeps one stdio stream together with the path it belongs to. Openings all go through Open, which
 * first closes what was open, so at most one stream is held and Close can be repeated.
 */
#include "core/text_file.h"

#include "sys/paths.h"

namespace {

// One more than the limit, for the null that fgets adds: a 3000-character line comes as 1022, 1022
// and 956.
constexpr int kLineBufferSize = kTextFileLineLimit + 1;

}  // namespace

TextFile::TextFile(const char* path) : path_(path) {}

TextFile::~TextFile() { Close(); }

bool TextFile::SetPath(const char* path) {
  Close();
  path_ = path;
  return true;
}

bool TextFile::Open(const char* path, const char* mode) {
  Close();
  if (path != nullptr) path_ = path;
  if (!path_.IsEmpty()) file_ = std::fopen(sys::NativePath(path_).c_str(), mode);
  return IsOpen();
}

bool TextFile::OpenRead(const char* path) { return Open(path, "r"); }

bool TextFile::OpenWrite(const char* path) { return Open(path, "w"); }

bool TextFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  return true;
}

bool TextFile::Delete() {
  Close();
  return sys::DeleteFile(path_) != 0;
}

sys::CString TextFile::ReadLine() {
  if (!IsOpen() && !OpenRead()) return sys::CString();
  char buffer[kLineBufferSize];
  if (std::fgets(buffer, sizeof buffer, file_) == nullptr) return sys::CString();
  return sys::CString(buffer);
}

bool TextFile::WriteText(const char* text) {
  // Opening here uses mode "w", which empties an existing file.
  if (!IsOpen() && !OpenWrite()) return false;
  return std::fputs(text, file_) >= 0;
}

// A closed file gives -1, which Seek refuses, so RestorePosition then moves nothing.
long TextFile::Tell() const { return IsOpen() ? std::ftell(file_) : -1; }

void TextFile::SavePosition() { savedPosition_ = Tell(); }

bool TextFile::RestorePosition() { return Seek(savedPosition_); }

bool TextFile::Seek(long offset) {
  if (offset == -1 || !IsOpen()) return false;
  return std::fseek(file_, offset, SEEK_SET) == 0;
}

bool TextFile::AtEnd() const { return IsOpen() && std::feof(file_) != 0; }
