// The payroll information export file; see payroll_export_file.h.
#include "payroll/payroll_export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/rounding.h"

namespace {

// Builds each line in memory, gathers ended lines in a buffer and writes them out once it reaches
// 4096 bytes. Create comes first, then fields and EndLine for each line, then Finish. A failed
// write is remembered until Finish, which removes the file; the destructor removes one never
// finished.
constexpr std::size_t kBufferSize = 4096;
constexpr double kExponentFrom = 1e30;

}  // namespace

std::string ExportAmountText(double value, int decimals) {
  char text[64];
  if (std::fabs(value) >= kExponentFrom) {
    std::snprintf(text, sizeof text, "%.6e", value);
    return text;
  }
  double rounded = RoundToDecimals(decimals, value);
  // Negative zero compares equal to zero, so -0.001 at two decimals becomes plain 0.00.
  if (rounded == 0) rounded = 0;  // no "-0.00"
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

PayrollExportFile::~PayrollExportFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    Remove();
  }
}

bool PayrollExportFile::Create(const std::string& parentFolder, const std::string& fileName) {
  if (fileName.empty() || fileName.find('/') != std::string::npos) return false;
  std::string folder = parentFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += "zorv-payroll-XXXXXX";
  // Replaces the X characters in folder itself, so the file's path can only be built afterwards.
  if (::mkdtemp(folder.data()) == nullptr) return false;  // made 0700
  const std::string path = folder + "/" + fileName;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    ::rmdir(folder.c_str());
    return false;
  }
  folder_ = folder;
  path_ = path;
  return true;
}

void PayrollExportFile::Text(const std::string& text) {
  LastText(text);
  line_ += '\t';
}

void PayrollExportFile::LastText(const std::string& text) {
  for (char c : text) line_ += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

void PayrollExportFile::Empty(int count) { line_.append(static_cast<std::size_t>(count), '\t'); }

void PayrollExportFile::Amount(double value, int decimals) { Text(ExportAmountText(value, decimals)); }

void PayrollExportFile::Integer(std::int64_t value) { Text(std::to_string(value)); }

void PayrollExportFile::EndLine() {
  // Only one tab goes, so empty fields at the end survive: "a" and two empty fields leave two
  // tabs.
  if (!line_.empty() && line_.back() == '\t') line_.pop_back();
  buffer_ += line_;
  buffer_ += "\r\n";
  line_.clear();
  if (buffer_.size() >= kBufferSize) Flush();
}

void PayrollExportFile::Flush() {
  std::size_t done = 0;
  // A write may take only part of the buffer, so the loop continues from done; an interrupted
  // write is repeated.
  while (!failed_ && done < buffer_.size()) {
    const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failed_ = true;
    else done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

bool PayrollExportFile::Finish() {
  if (fd_ < 0) return false;
  Flush();
  if (::close(fd_) != 0) failed_ = true;
  // Tells the destructor that nothing is open, so a finished file is kept.
  fd_ = -1;
  if (failed_) Remove();
  return !failed_;
}

void PayrollExportFile::Remove() {
  // The file goes first, since rmdir removes only an empty folder.
  if (!path_.empty()) ::unlink(path_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
  path_.clear();
  folder_.clear();
}
