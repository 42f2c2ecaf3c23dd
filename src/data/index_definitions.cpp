#include "data/index_definitions.h"

#include <algorithm>

#include "data/key_layouts.h"
#include "data/record_layout.h"
#include "engine/engine.h"

namespace {

// Index 6 of record type 13 is kept by the engine alone: a 16-byte text
// placed twice, two bytes and the id.
const DMIndexDef kJobSearchIndex = {
    13, 6, {{kDMSegText, 16, 788}, {kDMSegRaw, 2, 786}, {kDMSegId, 4, 8}}};

DMKeySegment SegmentOf(const KeyPart& part) {
  switch (part.kind) {
    case KeyPartKind::kKeyPartSigned16: return {kDMSegSigned16, 2, part.offset};
    case KeyPartKind::kKeyPartReal: return {kDMSegReal, 8, part.offset};
    case KeyPartKind::kKeyPartTextTwice: return {kDMSegText, part.width, part.offset};
    case KeyPartKind::kKeyPartTextToNulTwice: return {kDMSegCText, part.width, part.offset};
    case KeyPartKind::kKeyPartId: return {kDMSegId, 4, 8};
    default: break;
  }
  bool integer = part.width == 1 || part.width == 2 || part.width == 4;
  return {integer ? kDMSegUnsigned : kDMSegRaw, part.width, part.offset};
}

void PutLittle32(std::vector<std::uint8_t>& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

DMIndexDef IndexDefinitionOf(const KeyLayout& layout) {
  if (layout.notBuilt) return kJobSearchIndex;
  DMIndexDef def = {layout.recordType, layout.index, {}};
  const KeyPart* parts = KeyLayoutParts(layout);
  for (int p = 0; p < layout.partCount; ++p) def.segments.push_back(SegmentOf(parts[p]));
  return def;
}

std::vector<std::uint8_t> EncodedIndexDefinitions() {
  std::vector<DMIndexDef> defs;
  for (int i = 0; i < kKeyLayoutCount; ++i) defs.push_back(IndexDefinitionOf(kKeyLayouts[i]));
  return DMEncodeIndexDefs(defs);
}

std::int32_t NewRecordLength(std::int16_t recordType) {
  std::int32_t end = kRecordHeaderSize;
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    const KeyLayout& layout = kKeyLayouts[i];
    if (layout.recordType != recordType) continue;
    const KeyPart* parts = KeyLayoutParts(layout);
    for (int p = 0; p < layout.partCount; ++p) end = std::max(end, parts[p].offset + parts[p].width + 0);
  }
  if (recordType == 13) end = std::max(end, 804 + 2);
  // Text records start as their header alone; the strings follow it.
  if (recordType == 2 || recordType == 3 || recordType == 18 || recordType == 27 || recordType == 39) return 22;
  // Fields beyond the last key part: the company and settings records of
  // type 1, and the reference text of an audit record.
  if (recordType == 1) end = std::max(end, 736);
  if (recordType == 40) end = std::max(end, 36 + 256);
  return (end + 15) / 16 * 16;
}

std::vector<std::uint8_t> EncodedRecordSizes() {
  std::vector<std::uint8_t> out;
  for (std::int16_t t = 1; t <= kRecordTypeCount; ++t) PutLittle32(out, NewRecordLength(t));
  return out;
}
