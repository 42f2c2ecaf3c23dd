// The payroll information export file as it is written: a new file that
// only its owner may read (0600) in a new private folder (0700) under the
// folder given, created exclusively and never through a link, so that the
// social security numbers it holds reach no one else and replace nothing.
// Fields end in a tab and lines in CR LF; a tab, CR or LF inside a text
// would shift every later field of the line, so each becomes a blank.
// A write or the close that fails leaves no file behind.
#pragma once

#include <cstdint>
#include <string>

class PayrollExportFile {
 public:
  PayrollExportFile() = default;
  PayrollExportFile(const PayrollExportFile&) = delete;
  PayrollExportFile& operator=(const PayrollExportFile&) = delete;
  // An unfinished file is removed.
  ~PayrollExportFile();

  // Creates the file of the name in a new private folder under the
  // parent folder; false when either cannot be made.
  bool Create(const std::string& parentFolder, const std::string& fileName);
  // One field and its tab; the last field of a line may go without one.
  void Text(const std::string& text);
  void LastText(const std::string& text);
  void Empty(int count = 1);
  // An amount with the decimals (half away from zero, a minus sign when
  // negative, no separators; exponent form from 1e30 on).
  void Amount(double value, int decimals = 2);
  void Integer(std::int64_t value);
  // Ends the line: one trailing tab goes, CR LF follows.
  void EndLine();
  // Writes what is left and closes the file; false when a write or the
  // close failed, and then the file and its folder are removed.
  bool Finish();
  const std::string& Path() const { return path_; }

 private:
  void Flush();
  void Remove();

  int fd_ = -1;
  bool failed_ = false;
  std::string folder_, path_, line_, buffer_;
};

// The text of an amount as the export writes it.
std::string ExportAmountText(double value, int decimals);
