// Files replaced whole (replacing_file.h).
#include "reports/engine/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

ReplacingFile::~ReplacingFile() { Abandon(); }

std::int32_t ReplacingFile::Open(const std::string& target) {
  Abandon();
  target_ = target;
  error_ = 0;
  std::vector<char> name(target.begin(), target.end());
  const char suffix[] = ".partial-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = mkstemp(name.data());
  if (fd_ < 0) return error_ = errno;
  temp_ = name.data();
  // Readable by others as a file made in place would be.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  return 0;
}

std::int32_t ReplacingFile::Write(const void* bytes, std::size_t size) {
  if (fd_ < 0 && error_ == 0) error_ = EBADF;
  if (error_ != 0) return error_;
  const auto* p = static_cast<const char*>(bytes);
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) return WriteThrough(p, size);
  buffer_.insert(buffer_.end(), p, p + size);
  return error_;
}

std::int32_t ReplacingFile::Flush() {
  if (!buffer_.empty()) WriteThrough(buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_;
}

std::int32_t ReplacingFile::WriteThrough(const char* p, std::size_t size) {
  while (error_ == 0 && size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return error_;
}

std::int32_t ReplacingFile::Commit() {
  if (fd_ < 0 && error_ == 0) error_ = EBADF;
  if (error_ == 0) Flush();
  if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
  if (fd_ >= 0 && close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    Abandon();
    return error_;
  }
  temp_.clear();
  return 0;
}

void ReplacingFile::Abandon() {
  buffer_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

std::int32_t ReplaceFileWith(const std::string& target, const void* bytes, std::size_t size) {
  ReplacingFile file;
  if (const std::int32_t error = file.Open(target)) return error;
  file.Write(bytes, size);
  return file.Commit();
}
