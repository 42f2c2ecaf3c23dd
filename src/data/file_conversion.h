// Bringing a company file of an earlier version up to this program's: the
// indexes added since its version are made from the records it holds and
// its version is raised, all in one update, so that a conversion that fails
// half way leaves the file as it was.
#pragma once

#include <cstdint>

// Files of this version or later, older than the program's, are converted
// as they open.
constexpr std::int32_t kOldestConvertedFileVersion = 1300;

bool IsConvertibleFileVersion(std::int32_t fileVersion);
// Converts the open file, which must be open for this program alone: the
// programs sharing it would go on writing records without the keys of the
// new indexes. A shared open is refused with a message that says how to
// convert the file; a failed conversion shows its error. quiet shows
// neither. False when the file may not be used.
bool ConvertOpenCompanyFile(bool quiet);
