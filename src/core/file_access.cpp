// File access over the platform's file handles.
#include "core/file_access.h"

#include "sys/errors.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

FileHandle* gCompanyDataFileHandle = nullptr;

// The failure answer: the platform's error code, never 0.
std::int32_t Failure() {
  win::DWORD code = sys::GetLastError();
  return code != 0 ? static_cast<std::int32_t>(code) : 1;
}

std::int32_t Result(win::BOOL succeeded) { return succeeded ? 0 : Failure(); }

}  // namespace

FileHandle InvalidFileHandle() { return sys::INVALID_HANDLE_VALUE; }

void SetCompanyDataFileHandleAddress(FileHandle* address) { gCompanyDataFileHandle = address; }

std::int32_t FSOpen(const char* path, FileHandle* handle) {
  win::DWORD share = handle == gCompanyDataFileHandle ? sys::FILE_SHARE_READ : 0;
  *handle = sys::CreateFile(path, sys::GENERIC_READ | sys::GENERIC_WRITE, share, nullptr, sys::OPEN_EXISTING,
                            sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  return *handle == sys::INVALID_HANDLE_VALUE ? Failure() : 0;
}

std::int32_t FSRead(FileHandle file, std::int32_t* count, void* buffer) {
  win::DWORD done = 0;
  win::BOOL succeeded = *count >= 0 && sys::ReadFile(file, buffer, static_cast<win::DWORD>(*count), &done, nullptr);
  *count = static_cast<std::int32_t>(done);
  return Result(succeeded);
}

std::int32_t FSWrite(FileHandle file, std::int32_t* count, const void* buffer) {
  win::DWORD done = 0;
  win::BOOL succeeded = *count >= 0 && sys::WriteFile(file, buffer, static_cast<win::DWORD>(*count), &done, nullptr);
  *count = static_cast<std::int32_t>(done);
  return Result(succeeded);
}

std::int32_t SetFPos(FileHandle file, win::DWORD moveMethod, std::int32_t offset) {
  return sys::SetFilePointer(file, offset, nullptr, moveMethod) == sys::INVALID_SET_FILE_POINTER ? Failure() : 0;
}

std::int32_t GetFPos(FileHandle file, std::int32_t* position) {
  win::DWORD at = sys::SetFilePointer(file, 0, nullptr, sys::FILE_CURRENT);
  if (at == sys::INVALID_SET_FILE_POINTER) return Failure();
  *position = static_cast<std::int32_t>(at);
  return 0;
}

std::int32_t GetEOF(FileHandle file, std::int32_t* size) {
  win::DWORD length = sys::GetFileSize(file, nullptr);
  if (length == sys::INVALID_FILE_SIZE) return Failure();
  *size = static_cast<std::int32_t>(length);
  return 0;
}

std::int32_t SetEOF(FileHandle file, std::int32_t offset) {
  std::int32_t result = SetFPos(file, kFromStart, offset);
  return result != 0 ? result : Result(sys::SetEndOfFile(file));
}

win::BOOL FlushFile(FileHandle file) { return sys::FlushFileBuffers(file); }

std::int32_t FSClose(FileHandle file) { return Result(sys::CloseHandle(file)); }

std::int32_t FSDelete(const char* path) { return Result(sys::DeleteFile(path)); }

std::int32_t CreateEmptyFile(const char* path) {
  FileHandle file = sys::CreateOwnerOnlyFile(path);
  if (file == sys::INVALID_HANDLE_VALUE && sys::GetLastError() == sys::ERROR_ALREADY_EXISTS) {
    file = sys::CreateFile(path, sys::GENERIC_WRITE, 0, nullptr, sys::TRUNCATE_EXISTING, sys::FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  }
  if (file == sys::INVALID_HANDLE_VALUE) return Failure();
  sys::CloseHandle(file);
  return 0;
}
