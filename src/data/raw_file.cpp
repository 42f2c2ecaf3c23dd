/*
 * Reads blocks of the company file through one handle and one buffer shared by all calls, so one
 * file is open at a time and a read replaces the block before it. Opening comes first: without a
 * handle, a read or close fails. A shared helper turns each outcome into an error code and records
 * it with its step.
 */
#include "data/raw_file.h"

#include <cstring>

#include "core/file_errors.h"
#include "data/file_spec.h"
#include "sys/errors.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

constexpr std::int16_t kStepRead = 1;
constexpr std::int16_t kStepClose = 6;
constexpr std::int16_t kStepDelete = 9;
constexpr std::int16_t kStepOpen = 11;

win::HANDLE rawHandle = nullptr;
std::uint8_t rawBlock[kRawBlockSize];

std::int32_t Result(bool ok, std::int16_t step) {
  std::int32_t code = ok ? 0 : static_cast<std::int32_t>(sys::GetLastError());
  // A read without a handle makes no system call, so the last error may be 0, which would pass for
  // success.
  if (!ok && code == 0) code = -1;
  SetLastFileError(code, step);
  return code;
}

}  // namespace

const std::uint8_t* RawFileBlock() { return rawBlock; }

std::int32_t RawFile_Open() {
  rawHandle = sys::CreateFile(CompanyFileSpec.GetPathText(), sys::GENERIC_READ | sys::GENERIC_WRITE,
                              sys::FILE_SHARE_READ | sys::FILE_SHARE_WRITE, nullptr, sys::OPEN_EXISTING,
                              sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = rawHandle != sys::INVALID_HANDLE_VALUE;
  if (!ok) rawHandle = nullptr;
  return Result(ok, kStepOpen);
}

std::int32_t RawFile_ReadBlock(std::int32_t blockNumber) {
  std::memset(rawBlock, 0, sizeof rawBlock);
  // Blocks count from 0: block 3 starts at byte 3072.
  win::LONG offset = blockNumber * kRawBlockSize;
  bool ok = rawHandle != nullptr &&
            sys::SetFilePointer(rawHandle, offset, nullptr, sys::FILE_BEGIN) != sys::INVALID_SET_FILE_POINTER;
  win::DWORD read = 0;
  ok = ok && sys::ReadFile(rawHandle, rawBlock, kRawBlockSize, &read, nullptr);
  if (ok) sys::SetFilePointer(rawHandle, offset, nullptr, sys::FILE_BEGIN);
  return Result(ok, kStepRead);
}

std::int32_t RawFile_Close() {
  bool ok = rawHandle != nullptr && sys::CloseHandle(rawHandle);
  rawHandle = nullptr;
  return Result(ok, kStepClose);
}

std::int32_t RawFile_CloseAndDelete() {
  // The handle was opened without delete sharing, so Windows would refuse the deletion while it is
  // open.
  if (rawHandle != nullptr) RawFile_Close();
  return Result(sys::DeleteFile(CompanyFileSpec.GetPathText()) != 0, kStepDelete);
}
