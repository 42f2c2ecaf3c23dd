// The external resource files: six files beside the program in the classic
// resource-fork layout (big-endian). They are opened at start-up in a fixed
// order, their versions checked, and each file's map kept in memory; a
// resource is found by type and id, the file opened first winning, and its
// data loaded into a memory block converted to native form
// (resource_layouts.h).
//
// Policy:
// - Every offset, count and length in a file is checked against the file,
//   the map and the data area when the file is opened; a file that fails a
//   check does not open (FileError is set), so start-up treats it as missing.
// - A block from GetResource is shared: every GetResource of the same
//   resource answers the same block and counts one more holder, and
//   ReleaseResource frees it only when its last holder lets go.
// - A missing or mismatched required file ends the program with its message;
//   a missing optional file is absent; a mismatched one is closed and absent.
#pragma once

#include <cstdint>
#include <string>

#include "core/resource_layouts.h"
#include "sys/files.h"

// The result of the last file operation: 0 for success, non-zero for failure.
extern std::int32_t FileError;

// String resources of the program naming the six files, in opening order.
constexpr int kStrResourceFileCsq = 601;
constexpr int kStrResourceFileIntl = 600;
constexpr int kStrResourceFileTimeBilling = 598;
constexpr int kStrResourceFileDirectory = 599;
constexpr int kStrResourceFileMain = 595;
constexpr int kStrResourceFileEssential = 594;
constexpr int kStrResourceMissing = 596;
constexpr int kStrResourceVersionMismatch = 597;

// Installed-files codes: the base, and the bits of the optional files.
constexpr std::int32_t kInstalledFilesBase = 0x13F;
constexpr std::int32_t kInstalledDirectoryFile = 0x40;
constexpr std::int32_t kInstalledTimeBillingFile = 0x80;
// Availability codes of menu and window items: never and always.
constexpr std::int32_t kAvailableNever = 0;
constexpr std::int32_t kAvailableAlways = 0x7FFF;

// Opens and checks the six files (start-up), then loads the number texts
// from them. A missing or mismatched required file ends the program.
void OpenApplicationResourceFiles();

// Opens a resource file and reads its map; answers its file handle, or
// INVALID_HANDLE_VALUE (FileError set) when it cannot be opened or fails a
// check.
sys::HANDLE OpenResFile(const char* path);

// The resource's data block in native form, or null when no open file holds
// it or its data cannot be read or converted.
void* GetResource(ResType type, std::int32_t id);
// Gives a block got from GetResource back; a block that did not come from
// GetResource is left alone.
void ReleaseResource(void* block);
// The first 16-bit value of a resource (the count of a counted list), 0 when
// the resource is missing.
std::int16_t GetResourceCount(ResType type, std::int32_t id);

// Closes every open file and frees every map and loaded block (shut-down).
void CloseResourceFiles();

// Availability of a menu or window item: never for 0, always for 0x7FFF,
// otherwise exactly when the code equals the installed-files code.
bool MatchesInstalledFiles(std::int32_t code);
// 0x13F, plus 0x40 with "ZOVIDIR.ezad" and 0x80 with "ZORVTTB.rsrc" open.
std::int32_t InstalledFilesCode();

// The n-byte (1 to 4) big-endian unsigned value at the address.
std::uint32_t ReadBigEndian(const void* address, int n);

// Width and height of one cell of the system check-box bitmap (a grid of 4
// columns and 3 rows); both 0 when the bitmap cannot be measured.
extern std::int32_t CheckBoxCellWidth;
extern std::int32_t CheckBoxCellHeight;

// The folder the six files are opened from, ending in a separator; empty (the
// default) means the program's own folder. Tests point it at a folder.
void SetResourceFolder(const char* folder);
// That folder: the resource folder when set, else the program's own.
std::string ResourceFilesFolder();
