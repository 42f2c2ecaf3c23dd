// Optimise: the company file is compacted in the program. It is closed, an
// older copy left beside it under the same name with ".bak" can be kept
// under the first free numbered name (".000", ".001" and so on), SQLite
// writes a compacted copy into a temporary file in the same folder, which is
// synced; the file as it was becomes the new ".bak" copy and the compacted
// copy is renamed over the company file. Records keep their ids. Any
// failure leaves the company file as it was; the file is opened again with
// the same user either way.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kOptimiseTextList = 20118;
constexpr std::int16_t kOptimiseQuestionAlert = 634;
constexpr std::int16_t kKeepOlderCopyAlert = 648;
// Numbered names ".000" to ".999" are tried for the older copy.
constexpr std::int32_t kNumberedCopyNames = 1000;
constexpr std::size_t kNumberedNameLength = 31;

enum class CompactResult { kDone, kNoSpace, kNotWritable, kChanged, kFailed };

// The older copy's name: the company file's name with the extension "bak".
std::string OlderCopyPath(const std::string& companyPath);
// The name for the older copy with counter n: its extension (of at most
// four characters with the dot) replaced by ".%03d", the name cut so that
// the whole stays within 31 characters.
std::string NumberedCopyName(const std::string& fileName, std::int32_t n);
// The first numbered name not taken in the folder, empty when all are.
std::string FreeNumberedCopyName(const std::string& folder, const std::string& fileName);
// Keeps the older copy under a numbered name when it exists and the user
// agrees; false when the copy could not be kept (reported), so the
// optimise stops.
bool KeepOlderCopy(const std::string& companyPath);
// Compacts the closed company file at the path; the file as it was becomes
// the older copy.
CompactResult CompactCompanyFile(const std::string& companyPath);
// Closes, compacts and reopens the open company file: 1 when it was
// compacted.
std::int32_t OptimizeCompanyFile();
// The File menu and command-centre command: both need this program to be
// the file's only user.
void OptimiseCommand();
