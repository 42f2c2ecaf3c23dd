#include "core/resource_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "sys/paths.h"
#include "win/messagebox.h"
#include "win/program_resources.h"
#include "win/system_bitmaps.h"

// Design notes.
//
// Each open file has a ResourceMap: the map's bytes exactly as stored (read
// through ReadBigEndian), the header values in native form, the file handle
// and one slot per reference entry holding the loaded block and its number
// of holders. The maps form a chain in opening order; lookups walk it from
// the head, so the file opened first wins.
//
// Invariants, established by ReadMap before a map joins the chain:
//  1. the data area and the map lie inside the file;
//  2. the type list, every type entry and every reference list lie inside
//     the map;
//  3. every resource's length word and data lie inside the data area.
// So no lookup or load reads outside a map or a data area.
//
// Lookups are remembered by type and id until the chain changes (a file
// opened or closed), and a string list, read-only once converted, stays
// loaded after its last holder lets it go until its file closes: the
// program reads single items of its lists all the time, and converting
// the whole list for each item was the main cost of many reports.

std::int32_t FileError = 0;
std::int32_t CheckBoxCellWidth = 0;
std::int32_t CheckBoxCellHeight = 0;

namespace {

// Resource file header and map layout.
constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kHeaderDataOffset = 0;
constexpr std::uint32_t kHeaderMapOffset = 4;
constexpr std::uint32_t kHeaderDataLength = 8;
constexpr std::uint32_t kHeaderMapLength = 12;
constexpr std::uint32_t kMapTypeListOffset = 24;
constexpr std::uint32_t kMapMinimumLength = 28;
constexpr std::uint32_t kTypeEntrySize = 8;
constexpr std::uint32_t kTypeEntryCount = 4;
constexpr std::uint32_t kTypeEntryListOffset = 6;
constexpr std::uint32_t kReferenceSize = 12;
constexpr std::uint32_t kReferenceDataOffset = 5;
constexpr std::uint32_t kLengthWordSize = 4;
constexpr int kMaxFileNameLength = 128;

// Version lists: item 1 of each is compared with item 1 of list 302.
constexpr std::int32_t kVersionListMain = 302;
constexpr std::int32_t kVersionListDirectory = 303;
constexpr std::int32_t kVersionListTimeBilling = 304;
constexpr std::int32_t kVersionListEssential = 305;
constexpr std::int32_t kVersionListCsq = 308;

struct Slot {
  void* block = nullptr;
  std::int32_t holders = 0;
  // Kept loaded without holders until the file closes.
  bool resident = false;
};

struct ResourceMap {
  std::uint8_t* bytes = nullptr;  // the map as stored (a memory block)
  std::uint32_t length = 0;
  std::uint32_t dataOffset = 0;
  std::uint32_t dataLength = 0;
  std::vector<std::uint8_t> data;  // the data area, read once when the file opens
  std::uint32_t typeList = 0;
  std::int32_t typeCount = 0;
  sys::HANDLE file = sys::INVALID_HANDLE_VALUE;
  std::vector<Slot> slots;  // one per reference entry, in map order
  ResourceMap* next = nullptr;
};

ResourceMap* gChain = nullptr;
std::int32_t gInstalledFilesCode = kInstalledFilesBase;
std::string gResourceFolder;

constexpr ResType kStringListType = MakeResType("STR#");

struct Found {
  ResourceMap* map = nullptr;
  const std::uint8_t* reference = nullptr;
  Slot* slot = nullptr;
};

// The lookups since the chain last changed, by type and id (misses too).
std::unordered_map<std::uint64_t, Found> gLookups;
// The slot of every loaded block.
std::unordered_map<const void*, Slot*> gLoadedSlots;

std::int32_t Signed16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadBigEndian(p, 2)); }

// A count stored as "number minus 1": negative means none.
std::int32_t StoredCount(const std::uint8_t* p) {
  std::int32_t count = Signed16(p) + 1;
  return count < 0 ? 0 : count;
}

// --- Files ------------------------------------------------------------------

bool SeekAndRead(sys::HANDLE file, std::uint32_t offset, void* buffer, std::uint32_t count) {
  sys::LONG high = 0;
  if (sys::SetFilePointer(file, static_cast<sys::LONG>(offset), &high, sys::FILE_BEGIN) != offset || high != 0) {
    FileError = 1;
    return false;
  }
  sys::DWORD read = 0;
  bool ok = sys::ReadFile(file, buffer, count, &read, nullptr) && read == count;
  FileError = ok ? 0 : 1;
  return ok;
}

// --- Reading and checking a map ----------------------------------------------

// The type entry t of a map.
const std::uint8_t* TypeEntry(const ResourceMap& map, std::int32_t t) {
  return map.bytes + map.typeList + 2 + kTypeEntrySize * static_cast<std::uint32_t>(t);
}
std::int32_t ReferenceCount(const ResourceMap& map, std::int32_t t) {
  return StoredCount(TypeEntry(map, t) + kTypeEntryCount);
}
const std::uint8_t* Reference(const ResourceMap& map, std::int32_t t, std::int32_t i) {
  return map.bytes + map.typeList + ReadBigEndian(TypeEntry(map, t) + kTypeEntryListOffset, 2) +
         kReferenceSize * static_cast<std::uint32_t>(i);
}
std::uint32_t ResourceDataOffset(const std::uint8_t* reference) {
  return ReadBigEndian(reference + kReferenceDataOffset, 3);
}

// Checks that a resource's length word and data lie inside the data area.
bool CheckResourceData(const ResourceMap& map, const std::uint8_t* reference) {
  std::uint32_t at = ResourceDataOffset(reference);
  if (at > map.dataLength || map.dataLength - at < kLengthWordSize) return false;
  return ReadBigEndian(map.data.data() + at, 4) <= map.dataLength - at - kLengthWordSize;
}

// Invariants 2 and 3 of the design notes; also counts the slots.
bool CheckMap(ResourceMap* map) {
  map->typeList = ReadBigEndian(map->bytes + kMapTypeListOffset, 2);
  if (map->typeList > map->length || map->length - map->typeList < 2) return false;
  map->typeCount = StoredCount(map->bytes + map->typeList);
  if ((map->length - map->typeList - 2) / kTypeEntrySize < static_cast<std::uint32_t>(map->typeCount)) return false;
  std::size_t slots = 0;
  for (std::int32_t t = 0; t < map->typeCount; ++t) {
    std::uint32_t list = map->typeList + ReadBigEndian(TypeEntry(*map, t) + kTypeEntryListOffset, 2);
    std::uint32_t count = static_cast<std::uint32_t>(ReferenceCount(*map, t));
    if (list > map->length || (map->length - list) / kReferenceSize < count) return false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(count); ++i) {
      if (!CheckResourceData(*map, Reference(*map, t, i))) return false;
    }
    slots += count;
  }
  map->slots.assign(slots, Slot());
  return true;
}

// Invariant 1, then the map itself; null when anything does not fit.
ResourceMap* ReadMap(sys::HANDLE file) {
  std::uint8_t header[kHeaderSize];
  if (!SeekAndRead(file, 0, header, kHeaderSize)) return nullptr;
  std::uint64_t size = sys::GetFileSize(file, nullptr);
  std::uint64_t dataOffset = ReadBigEndian(header + kHeaderDataOffset, 4);
  std::uint64_t mapOffset = ReadBigEndian(header + kHeaderMapOffset, 4);
  std::uint64_t dataLength = ReadBigEndian(header + kHeaderDataLength, 4);
  std::uint64_t mapLength = ReadBigEndian(header + kHeaderMapLength, 4);
  if (dataOffset + dataLength > size || mapOffset + mapLength > size || mapLength < kMapMinimumLength) {
    FileError = 1;
    return nullptr;
  }
  auto* map = new ResourceMap;
  map->length = static_cast<std::uint32_t>(mapLength);
  map->dataOffset = static_cast<std::uint32_t>(dataOffset);
  map->dataLength = static_cast<std::uint32_t>(dataLength);
  map->file = file;
  map->bytes = static_cast<std::uint8_t*>(NewHandle(static_cast<std::int32_t>(mapLength)));
  map->data.resize(map->dataLength);
  if (!SeekAndRead(file, static_cast<std::uint32_t>(mapOffset), map->bytes, map->length) ||
      (map->dataLength > 0 && !SeekAndRead(file, map->dataOffset, map->data.data(), map->dataLength)) ||
      !CheckMap(map)) {
    if (FileError == 0) FileError = 1;
    DisposeHandle(map->bytes);
    delete map;
    return nullptr;
  }
  return map;
}

void AppendMap(ResourceMap* map) {
  gLookups.clear();
  ResourceMap** link = &gChain;
  while (*link) link = &(*link)->next;
  *link = map;
}

bool ChainHasFile(sys::HANDLE file) {
  for (ResourceMap* map = gChain; map; map = map->next) {
    if (map->file == file) return true;
  }
  return false;
}

// Frees the map's loaded blocks, closes its file and frees the map.
void CloseMap(ResourceMap* map) {
  gLookups.clear();
  for (Slot& slot : map->slots) {
    gLoadedSlots.erase(slot.block);
    DisposeHandle(slot.block);
  }
  sys::CloseHandle(map->file);
  DisposeHandle(map->bytes);
  delete map;
}

void DropFile(sys::HANDLE file) {
  for (ResourceMap** link = &gChain; *link; link = &(*link)->next) {
    if ((*link)->file != file) continue;
    ResourceMap* map = *link;
    *link = map->next;
    CloseMap(map);
    return;
  }
}

// --- Finding resources -----------------------------------------------------

Found SearchChain(ResType type, std::int32_t id) {
  for (ResourceMap* map = gChain; map; map = map->next) {
    std::size_t slot = 0;
    for (std::int32_t t = 0; t < map->typeCount; ++t) {
      std::int32_t count = ReferenceCount(*map, t);
      if (ReadBigEndian(TypeEntry(*map, t), 4) == type) {
        for (std::int32_t i = 0; i < count; ++i) {
          const std::uint8_t* reference = Reference(*map, t, i);
          if (Signed16(reference) == id) return Found{map, reference, &map->slots[slot + static_cast<std::size_t>(i)]};
        }
      }
      slot += static_cast<std::size_t>(count);
    }
  }
  return Found();
}

Found FindResource(ResType type, std::int32_t id) {
  if (id < -32768 || id > 32767) return Found();
  const std::uint64_t key = (static_cast<std::uint64_t>(type) << 32) | static_cast<std::uint32_t>(id);
  const auto known = gLookups.find(key);
  if (known != gLookups.end()) return known->second;
  return gLookups[key] = SearchChain(type, id);
}

// Copies and converts a resource's data from its file's data area; null
// when its layout does not fit its length. Like a read from the disk, it
// clears the last file error.
void* LoadResourceData(const Found& found, ResType type) {
  FileError = 0;
  const std::uint32_t at = ResourceDataOffset(found.reference);
  const std::uint8_t* word = found.map->data.data() + at;
  std::uint32_t length = ReadBigEndian(word, 4);
  if (length > found.map->dataLength - at - kLengthWordSize) return nullptr;
  void* block = NewHandle(static_cast<std::int32_t>(length));
  if (length > 0) std::memcpy(block, word + kLengthWordSize, length);
  if (SwapResourceData(type, block) < 0) {
    DisposeHandle(block);
    return nullptr;
  }
  return block;
}

// --- Start-up --------------------------------------------------------------

std::string ProgramFolder() {
  if (!gResourceFolder.empty()) return gResourceFolder;
  char path[sys::MAX_PATH + 1] = {};
  sys::GetModuleFileName(nullptr, path, sys::MAX_PATH);
  std::string folder = path;
  std::size_t cut = folder.find_last_of('\\');
  return cut == std::string::npos ? folder : folder.substr(0, cut + 1);
}

std::string FileName(int stringId) {
  char name[kMaxFileNameLength + 1] = {};
  win::LoadString(nullptr, static_cast<win::UINT>(stringId), name, sizeof name);
  return name;
}

sys::HANDLE OpenNamed(const std::string& folder, int stringId) {
  return OpenResFile((folder + FileName(stringId)).c_str());
}

bool SameVersion(std::int32_t list) {
  sys::CString base, other;
  LoadListString(base, kVersionListMain, 1);
  LoadListString(other, list, 1);
  return std::strcmp(base, other) == 0;
}

[[noreturn]] void ResourceFileFatal(int formatId, int nameId) {
  char format[256] = {};
  win::LoadString(nullptr, static_cast<win::UINT>(formatId), format, sizeof format);
  std::string message = format;
  std::size_t marker = message.find("%s");
  if (marker != std::string::npos) message.replace(marker, 2, FileName(nameId));
  for (int i = 0; i < 3; ++i) win::MessageBeep(win::MB_OK);
  win::MessageBox(nullptr, message.c_str(), nullptr, win::MB_OKCANCEL | win::MB_TASKMODAL);
  ExitProgram();
}

void CheckRequiredFile(sys::HANDLE file, int nameId, std::int32_t list) {
  if (file == sys::INVALID_HANDLE_VALUE) ResourceFileFatal(kStrResourceMissing, nameId);
  if (!SameVersion(list)) ResourceFileFatal(kStrResourceVersionMismatch, nameId);
}

// Drops an optional file whose version list differs; true when it stays.
bool KeepOptionalFile(sys::HANDLE file, std::int32_t list) {
  if (file == sys::INVALID_HANDLE_VALUE) return false;
  if (SameVersion(list)) return true;
  DropFile(file);
  return false;
}

void MeasureCheckBoxCells() {
  CheckBoxCellWidth = CheckBoxCellHeight = 0;
  win::HBITMAP checkBoxes = win::LoadBitmap(nullptr, win::OBM_CHECKBOXES);
  gdi::BITMAP size{};
  if (checkBoxes != nullptr && gdi::GetObject(checkBoxes, sizeof size, &size) != 0) {
    CheckBoxCellWidth = size.bmWidth / 4;
    CheckBoxCellHeight = size.bmHeight / 3;
  }
  gdi::DeleteObject(checkBoxes);
}

}  // namespace

void OpenApplicationResourceFiles() {
  std::string folder = ProgramFolder();
  sys::HANDLE csq = OpenNamed(folder, kStrResourceFileCsq);
  OpenNamed(folder, kStrResourceFileIntl);
  sys::HANDLE timeBilling = OpenNamed(folder, kStrResourceFileTimeBilling);
  sys::HANDLE directory = OpenNamed(folder, kStrResourceFileDirectory);
  CheckRequiredFile(OpenNamed(folder, kStrResourceFileMain), kStrResourceFileMain, kVersionListMain);
  CheckRequiredFile(OpenNamed(folder, kStrResourceFileEssential), kStrResourceFileEssential, kVersionListEssential);
  MeasureCheckBoxCells();
  bool directoryOpen = KeepOptionalFile(directory, kVersionListDirectory);
  bool timeBillingOpen = KeepOptionalFile(timeBilling, kVersionListTimeBilling);
  KeepOptionalFile(csq, kVersionListCsq);
  gInstalledFilesCode = kInstalledFilesBase | (directoryOpen ? kInstalledDirectoryFile : 0) |
                        (timeBillingOpen ? kInstalledTimeBillingFile : 0);
  // The minus sign, negative marks and percent suffix live in these files; a
  // load made before they were open found none.
  LoadNumberTexts();
}

sys::HANDLE OpenResFile(const char* path) {
  sys::HANDLE file = sys::CreateFile(path, sys::GENERIC_READ, sys::FILE_SHARE_READ, nullptr, sys::OPEN_EXISTING,
                                     sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  FileError = file == sys::INVALID_HANDLE_VALUE ? 1 : 0;
  if (file == sys::INVALID_HANDLE_VALUE || ChainHasFile(file)) return file;
  ResourceMap* map = ReadMap(file);
  if (map == nullptr) {
    FileError = sys::CloseHandle(file) ? 0 : 1;
    return sys::INVALID_HANDLE_VALUE;
  }
  AppendMap(map);
  return file;
}

void* GetResource(ResType type, std::int32_t id) {
  Found found = FindResource(type, id);
  if (found.slot == nullptr) return nullptr;
  if (found.slot->block == nullptr) {
    found.slot->block = LoadResourceData(found, type);
    if (found.slot->block == nullptr) return nullptr;
    found.slot->resident = type == kStringListType;
    gLoadedSlots[found.slot->block] = found.slot;
  }
  ++found.slot->holders;
  return found.slot->block;
}

void ReleaseResource(void* block) {
  if (block == nullptr) return;
  const auto loaded = gLoadedSlots.find(block);
  if (loaded == gLoadedSlots.end()) return;
  Slot& slot = *loaded->second;
  if (slot.holders > 0) --slot.holders;
  if (slot.holders == 0 && !slot.resident) {
    gLoadedSlots.erase(loaded);
    DisposeHandle(slot.block);
    slot = Slot();
  }
}

std::int16_t GetResourceCount(ResType type, std::int32_t id) {
  void* block = GetResource(type, id);
  std::int16_t count = 0;
  if (block != nullptr && GetHandleSize(block) >= 2) std::memcpy(&count, block, 2);
  ReleaseResource(block);
  return count;
}

void CloseResourceFiles() {
  while (gChain) {
    ResourceMap* map = gChain;
    gChain = map->next;
    CloseMap(map);
  }
  gInstalledFilesCode = kInstalledFilesBase;
}

bool MatchesInstalledFiles(std::int32_t code) {
  if (code == kAvailableNever) return false;
  if (code == kAvailableAlways) return true;
  return code == gInstalledFilesCode;
}

std::int32_t InstalledFilesCode() { return gInstalledFilesCode; }

std::uint32_t ReadBigEndian(const void* address, int n) {
  const auto* p = static_cast<const std::uint8_t*>(address);
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = (value << 8) | p[i];
  return value;
}


void SetResourceFolder(const char* folder) { gResourceFolder = folder ? folder : ""; }

std::string ResourceFilesFolder() { return ProgramFolder(); }
