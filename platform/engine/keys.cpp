// Index definitions, key building from a record's bytes, and the key
// transform: native keys become byte strings that order, compared as
// unsigned bytes, the way the index orders its records (see engine.h).
#include <algorithm>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

// Text takes twice its width: first the bytes that are turned into collation classes, then the
// same bytes unchanged. A text segment of width 10 fills 20 key bytes.
std::int32_t KeyWidth(const DMKeySegment& seg) {
  switch (seg.kind) {
    case kDMSegText:
    case kDMSegCText: return 2 * seg.width;
    case kDMSegSigned16: return 2;
    case kDMSegReal: return 8;
    case kDMSegId: return 4;
    default: return seg.width;
  }
}

bool ValidSegment(const DMKeySegment& seg) {
  switch (seg.kind) {
    case kDMSegUnsigned: return seg.width == 1 || seg.width == 2 || seg.width == 4;
    case kDMSegSigned16: case kDMSegReal: case kDMSegId: return true;
    case kDMSegText: case kDMSegCText: case kDMSegRaw: return seg.width > 0;
  }
  // Reached when the kind, which Load casts from a stored byte, matches none of the cases.
  return false;
}

Err MakeDef(std::vector<DMKeySegment> segments, IndexDef* out) {
  IndexDef def;
  def.segments = std::move(segments);
  def.defined = true;
  for (const DMKeySegment& seg : def.segments) {
    if (!ValidSegment(seg)) return kDMErrBadArgument;
    def.keyLength += KeyWidth(seg);
  }
  // Without an id segment two records may have equal keys, so StoredKeyInto adds the record id
  // after them. The length check below therefore uses the stored length, not keyLength alone. On
  // failure *out is left as it was.
  def.dups = std::none_of(def.segments.begin(), def.segments.end(),
                          [](const DMKeySegment& s) { return s.kind == kDMSegId; });
  if (def.StoredLength() > kDMKeyBufferSize) return kDMErrBadArgument;
  *out = std::move(def);
  return 0;
}

void Reverse(std::uint8_t* p, int n) { std::reverse(p, p + n); }

// Bytes past the record's end read as zero, so a short record still gives a key of full width.
void CopyField(const Bytes& record, std::size_t offset, std::size_t width, std::uint8_t* out) {
  for (std::size_t i = 0; i < width; ++i) {
    out[i] = offset + i < record.size() ? record[offset + i] : 0;
  }
}

// 8-byte reals: positive numbers get the sign bit set, negative ones every
// bit flipped, then big-endian: the bytes order as the numbers do.
void TransformReal(std::uint8_t* p) {
  std::uint64_t u;
  std::memcpy(&u, p, 8);
  // 1.0 is 3FF0... and becomes BFF0...; -1.0 is BFF0... and becomes 400F FFFF..., so it sorts
  // lower. Flipping every bit also turns the order of negatives round: -2.0 becomes 3FFF FFFF...,
  // below -1.0.
  u = (u >> 63) ? ~u : (u | (std::uint64_t{1} << 63));
  for (int i = 7; i >= 0; --i, u >>= 8) p[i] = static_cast<std::uint8_t>(u);
}

void UntransformReal(std::uint8_t* p) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u = (u << 8) | p[i];
  // The top bit now means the opposite of a sign: set, the number was positive and only that bit
  // is cleared; clear, it was negative and all bits flip back.
  u = (u >> 63) ? (u & ~(std::uint64_t{1} << 63)) : ~u;
  std::memcpy(p, &u, 8);
}

}  // namespace

std::uint32_t GetU32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Squeezes the 16-bit ranks of bytes 1 to 254 into one-byte classes that keep their order. Bytes
// of equal rank share a class: ranks 10, 10 and 30 alone would give 1, 1 and 2. Bytes 0 and 255
// keep their own values, below and above the rest. With a collation shorter than 512 bytes each
// byte is its own rank and class.
Bytes CollationClasses(const Bytes& collation) {
  Bytes classes(256);
  classes[255] = 255;
  std::vector<std::uint16_t> ranks;
  auto rankOf = [&](int c) {
    return collation.size() >= 512 ? GetU16(&collation[2 * c]) : static_cast<std::uint16_t>(c);
  };
  for (int c = 1; c < 255; ++c) ranks.push_back(rankOf(c));
  std::sort(ranks.begin(), ranks.end());
  ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
  for (int c = 1; c < 255; ++c) {
    auto at = std::lower_bound(ranks.begin(), ranks.end(), rankOf(c)) - ranks.begin();
    classes[c] = static_cast<std::uint8_t>(at + 1);
  }
  return classes;
}

// Each definition is a 6-byte header (type, index, segment count) and then 4 bytes per segment:
// kind, width, offset. Three segments thus need 12 bytes after the header. A failure returns with
// the table partly filled, so load into a fresh KeyTable, as AddIndex does, and keep it only on
// success.
Err KeyTable::Load(const Bytes& encoded, const Bytes& collation) {
  if (Err e = MakeDef({{kDMSegId, 4, 8}}, &idIndex_)) return e;
  types_.assign(kDMRecordTypes + 1, {});
  std::size_t at = 0;
  while (at < encoded.size()) {
    if (at + 6 > encoded.size()) return kDMErrBadArgument;
    int type = static_cast<std::int16_t>(GetU16(&encoded[at]));
    int index = static_cast<std::int16_t>(GetU16(&encoded[at + 2]));
    int count = GetU16(&encoded[at + 4]);
    at += 6;
    // Indexes 0 and 1 both mean the built-in id index, so definitions start at 2.
    if (type < 1 || type > kDMRecordTypes || index < 2 || index > 255) return kDMErrBadArgument;
    if (at + 4 * static_cast<std::size_t>(count) > encoded.size()) return kDMErrBadArgument;
    std::vector<DMKeySegment> segments;
    for (int i = 0; i < count; ++i, at += 4) {
      segments.push_back({static_cast<DMSegmentKind>(encoded[at]), encoded[at + 1], GetU16(&encoded[at + 2])});
    }
    auto& indexes = types_[type];
    // Index numbers skipped here become entries that are not defined, which Knows refuses. A
    // repeated type and index replaces the earlier definition.
    if (indexes.size() <= static_cast<std::size_t>(index)) indexes.resize(index + 1);
    if (Err e = MakeDef(std::move(segments), &indexes[index])) return e;
  }
  Bytes classes = CollationClasses(collation);
  std::copy(classes.begin(), classes.end(), textClass_);
  return 0;
}

bool KeyTable::Knows(int type, int index) const {
  if (type < 1 || type > kDMRecordTypes || index < 0) return false;
  if (index <= 1) return true;
  const auto& indexes = types_[type];
  return static_cast<std::size_t>(index) < indexes.size() && indexes[index].defined;
}

// The pointer leads into this table, so another Load makes it stale.
const IndexDef* KeyTable::Find(int type, int index) const {
  if (!Knows(type, index)) return nullptr;
  return index <= 1 ? &idIndex_ : &types_[type][index];
}

// One past the highest index number, gaps included, so a walk up to it must ask Knows or Find
// about each. The type is not checked here and must be in range.
int KeyTable::IndexCount(int type) const { return std::max<int>(2, static_cast<int>(types_[type].size())); }

// Works in place and accepts a key cut short by length. Text is transformed as far as it goes,
// while a number is changed only when all its bytes are there, as part of one cannot be put in
// order.
void KeyTable::Transform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const {
  std::int32_t at = 0;
  for (const DMKeySegment& seg : def.segments) {
    std::int32_t width = KeyWidth(seg);
    std::uint8_t* p = key + at;
    std::int32_t have = std::min(width, length - at);
    if (have <= 0) return;
    if (seg.kind == kDMSegText || seg.kind == kDMSegCText) {
      // Only the first half becomes classes. The unchanged second half orders texts whose classes
      // are equal and lets Untransform get the original back.
      for (std::int32_t i = 0; i < std::min<std::int32_t>(have, seg.width); ++i) p[i] = textClass_[p[i]];
    } else if (have == width) {
      if (seg.kind == kDMSegUnsigned || seg.kind == kDMSegId) Reverse(p, width);
      if (seg.kind == kDMSegSigned16) {
        // Big-endian with the sign bit flipped puts negatives first: -1 becomes 7F FF and 1
        // becomes 80 01.
        std::swap(p[0], p[1]);
        p[0] ^= 0x80;
      }
      if (seg.kind == kDMSegReal) TransformReal(p);
    }
    at += width;
  }
}

void KeyTable::Untransform(const IndexDef& def, std::uint8_t* key, std::int32_t length) const {
  std::int32_t at = 0;
  for (const DMKeySegment& seg : def.segments) {
    std::int32_t width = KeyWidth(seg);
    std::uint8_t* p = key + at;
    // Stops at the first segment that is not whole; the ones before it are already native again.
    if (width > length - at) return;
    // Several bytes can share a class, so classes cannot be turned back; the unchanged second half
    // is copied over them instead.
    if (seg.kind == kDMSegText || seg.kind == kDMSegCText) std::memcpy(p, p + seg.width, seg.width);
    if (seg.kind == kDMSegUnsigned || seg.kind == kDMSegId) Reverse(p, width);
    if (seg.kind == kDMSegSigned16) {
      // The steps of Transform in reverse: the sign bit sits in the first byte until the swap.
      p[0] ^= 0x80;
      std::swap(p[0], p[1]);
    }
    if (seg.kind == kDMSegReal) UntransformReal(p);
    at += width;
  }
}

// Writes def.keyLength bytes, which the caller must provide. The id comes from the argument, not
// from the record, so an id segment's offset plays no part.
void BuildNativeKey(const IndexDef& def, const Bytes& record, std::int32_t id, std::uint8_t* key) {
  std::int32_t at = 0;
  for (const DMKeySegment& seg : def.segments) {
    std::uint8_t* p = key + at;
    switch (seg.kind) {
      case kDMSegId: PutU32(p, static_cast<std::uint32_t>(id)); break;
      case kDMSegText:
        CopyField(record, seg.offset, seg.width, p);
        std::memcpy(p + seg.width, p, seg.width);
        break;
      case kDMSegCText: {
        CopyField(record, seg.offset, seg.width, p);
        auto end = std::find(p, p + seg.width, 0);
        // Bytes left over after the terminator are cleared before the text is doubled, so equal
        // strings give equal keys: A, B, 0, x becomes A, B, 0, 0.
        std::fill(end, p + seg.width, 0);
        std::memcpy(p + seg.width, p, seg.width);
        break;
      }
      default: CopyField(record, seg.offset, KeyWidth(seg), p);
    }
    at += KeyWidth(seg);
  }
}

// True means both bodies give the same key for the same id. False may also come back for equal
// keys, as when sizes differ or only bytes after a string's terminator do.
bool SameKeySources(const IndexDef& def, const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return false;
  for (const DMKeySegment& seg : def.segments) {
    if (seg.kind == kDMSegId) continue;
    std::size_t width = seg.kind == kDMSegText || seg.kind == kDMSegCText ? seg.width : KeyWidth(seg);
    // Clamped to the record, so a field wholly past its end compares as empty and equal.
    std::size_t from = std::min<std::size_t>(seg.offset, a.size());
    std::size_t to = std::min<std::size_t>(from + width, a.size());
    if (!std::equal(a.begin() + from, a.begin() + to, b.begin() + from)) return false;
  }
  return true;
}

Bytes KeyTable::StoredKey(const IndexDef& def, const Bytes& record, std::int32_t id) const {
  Bytes key;
  StoredKeyInto(def, record, id, &key);
  return key;
}

void KeyTable::StoredKeyInto(const IndexDef& def, const Bytes& record, std::int32_t id, Bytes* key) const {
  key->assign(static_cast<std::size_t>(def.StoredLength()), 0);
  BuildNativeKey(def, record, id, key->data());
  // Only keyLength bytes are transformed; the id that may follow is written in its final order
  // below.
  Transform(def, key->data(), def.keyLength);
  if (def.dups) {
    // Highest byte first, so records with equal keys sort by id: id 258 is stored as 00 00 01 02.
    for (int i = 0; i < 4; ++i) {
      (*key)[def.keyLength + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (24 - 8 * i));
    }
  }
}

}  // namespace eng

// Writes the layout KeyTable::Load reads, so the two must change together. There is no overall
// header or count, which lets AddIndex append a new definition to the stored ones. A definition
// with two segments takes 6 + 2 * 4 = 14 bytes.
std::vector<std::uint8_t> DMEncodeIndexDefs(const std::vector<DMIndexDef>& defs) {
  std::vector<std::uint8_t> out;
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  for (const DMIndexDef& def : defs) {
    put16(static_cast<std::uint16_t>(def.type));
    put16(static_cast<std::uint16_t>(def.index));
    put16(static_cast<std::uint16_t>(def.segments.size()));
    for (const DMKeySegment& seg : def.segments) {
      out.push_back(seg.kind);
      out.push_back(seg.width);
      put16(seg.offset);
    }
  }
  return out;
}
