/*
 * Packs resources into the container format and unpacks them again, with big-endian numbers
 * throughout. The writer grows the data area, the type list and the reference lists in separate
 * strings, since the lists hold offsets into the other parts, and joins them at the end. The
 * reader follows those offsets back from header to map to data, and checks ranges before it reads,
 * because ReadBE itself does not.
 */
#include "fork.h"

namespace rescomp {

namespace {

constexpr std::size_t kDataOffset = 256;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kTypeListOffset = 28;
constexpr std::size_t kTypeEntrySize = 8;
// Id (2 bytes), name offset (2), attributes (1), data offset (3) and a reserved field (4).
constexpr std::size_t kReferenceSize = 12;
constexpr std::size_t kMaxDataOffset = 0xFFFFFF;

void PutBE(std::string* out, unsigned long long value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void SetBE(std::string* out, std::size_t at, unsigned long long value, int width) {
  std::string bytes;
  PutBE(&bytes, value, width);
  out->replace(at, bytes.size(), bytes);
}

unsigned long ReadBE(const std::string& bytes, std::size_t at, int width) {
  unsigned long value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

long ReadSigned16(const std::string& bytes, std::size_t at) {
  return static_cast<short>(ReadBE(bytes, at, 2));
}

}  // namespace

bool WriteResourceFork(const std::vector<BuiltResource>& resources, std::string* bytes, std::string* error) {
  std::vector<std::string> types;
  for (const BuiltResource& r : resources) {
    bool known = false;
    for (const std::string& t : types) known = known || t == r.type;
    if (!known) types.push_back(r.type);
  }
  std::string data;
  std::string typeList;
  std::string references;
  // Counts are stored minus one: no types gives 0xFFFF, which the reader sign-extends to -1 and
  // turns back into 0.
  PutBE(&typeList, static_cast<unsigned long long>(static_cast<long long>(types.size()) - 1) & 0xFFFF, 2);
  // List offsets count from the start of the type list. With two types the references begin at 2 +
  // 16 = 18, and if the first type has 3 resources, the second list is at 18 + 36 = 54.
  std::size_t referencesStart = 2 + kTypeEntrySize * types.size();
  for (const std::string& type : types) {
    long count = 0;
    std::size_t listAt = referencesStart + references.size();
    for (const BuiltResource& r : resources) {
      if (r.type != type) continue;
      // A reference holds the start of its resource in 3 bytes, so the start is limited here, not
      // the end.
      if (data.size() > kMaxDataOffset) {
        *error = "data area too large";
        return false;
      }
      PutBE(&references, static_cast<unsigned long long>(r.id) & 0xFFFF, 2);
      PutBE(&references, 0xFFFF, 2);
      PutBE(&references, 0, 1);
      PutBE(&references, data.size(), 3);
      PutBE(&references, 0, 4);
      PutBE(&data, r.data.size(), 4);
      data.append(r.data);
      ++count;
    }
    // Must be exactly four bytes, or later entries no longer lie 8 bytes apart.
    typeList.append(type);
    PutBE(&typeList, static_cast<unsigned long long>(count - 1) & 0xFFFF, 2);
    PutBE(&typeList, listAt, 2);
  }
  std::string map(kTypeListOffset, '\0');
  map.append(typeList);
  map.append(references);
  // This also covers the 16-bit list offsets and counts written above, which are smaller than the
  // map.
  if (map.size() > 0xFFFF) {
    *error = "resource map too large";
    return false;
  }
  std::string header;
  PutBE(&header, kDataOffset, 4);
  PutBE(&header, kDataOffset + data.size(), 4);
  PutBE(&header, data.size(), 4);
  PutBE(&header, map.size(), 4);
  map.replace(0, kHeaderSize, header);
  SetBE(&map, 24, kTypeListOffset, 2);
  // No names are written, so the name list is empty and its offset is the end of the map.
  SetBE(&map, 26, map.size(), 2);
  *bytes = header;
  bytes->append(kDataOffset - kHeaderSize, '\0');
  bytes->append(data);
  bytes->append(map);
  return true;
}

bool ReadResourceFork(const std::string& bytes, std::vector<BuiltResource>* resources, std::string* error) {
  auto fail = [error](const char* message) {
    *error = message;
    return false;
  };
  if (bytes.size() < kHeaderSize) return fail("file shorter than its header");
  unsigned long dataOffset = ReadBE(bytes, 0, 4), mapOffset = ReadBE(bytes, 4, 4);
  unsigned long dataLength = ReadBE(bytes, 8, 4), mapLength = ReadBE(bytes, 12, 4);
  // Each offset is tested before it is subtracted, so the unsigned differences cannot wrap. The
  // minimum map length makes the word at 24 readable.
  if (dataOffset > bytes.size() || dataLength > bytes.size() - dataOffset || mapOffset > bytes.size() ||
      mapLength > bytes.size() - mapOffset || mapLength < kTypeListOffset)
    return fail("header offsets outside the file");
  std::string map = bytes.substr(mapOffset, mapLength);
  std::size_t typeList = ReadBE(map, 24, 2);
  if (typeList + 2 > map.size()) return fail("type list outside the map");
  long typeCount = ReadSigned16(map, typeList) + 1;
  if (typeList + 2 + kTypeEntrySize * static_cast<std::size_t>(typeCount < 0 ? 0 : typeCount) > map.size())
    return fail("type list runs past the map");
  for (long t = 0; t < typeCount; ++t) {
    std::size_t entry = typeList + 2 + kTypeEntrySize * static_cast<std::size_t>(t);
    long count = ReadSigned16(map, entry + 4) + 1;
    std::size_t list = typeList + ReadBE(map, entry + 6, 2);
    if (count > 0 && list + kReferenceSize * static_cast<std::size_t>(count) > map.size())
      return fail("reference list runs past the map");
    for (long i = 0; i < count; ++i) {
      std::size_t ref = list + kReferenceSize * static_cast<std::size_t>(i);
      std::size_t at = ReadBE(map, ref + 5, 3);
      // Once this has passed, the subtraction in the length test below cannot wrap.
      if (at + 4 > dataLength) return fail("resource outside the data area");
      std::size_t length = ReadBE(bytes, dataOffset + at, 4);
      if (length > dataLength - at - 4) return fail("resource runs past the data area");
      resources->push_back({map.substr(entry, 4), static_cast<int>(ReadSigned16(map, ref)),
                            bytes.substr(dataOffset + at + 4, length)});
    }
  }
  return true;
}

}  // namespace rescomp
