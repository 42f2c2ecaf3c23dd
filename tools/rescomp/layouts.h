// The byte layouts of the resource types the compiler writes and the dumper
// reads back. Each type is a head (fields once), then, for the counted
// types, a count and the repeated items. Every field has a name; a source
// may write the name as a label ("rect:") before the value.
#pragma once

#include <string>
#include <vector>

namespace rescomp {

enum class FieldKind {
  U8,       // one byte
  I16,      // 16-bit, signed or unsigned
  I32,      // 32-bit, signed or unsigned
  Rect16,   // four 16-bit values: top left bottom right
  Rect32,   // four 32-bit values: top left bottom right
  PStr,     // length byte and up to 255 characters
  Str48,    // 48 bytes: a text of at most 47 characters, zero-filled
  TypeCode, // four characters
  Raw,      // size bytes: a text or hex bytes, zero-filled
  Zero,     // size zero bytes, not written in the source
  PadEven,  // a zero byte when the resource's length so far is odd
};

struct Field {
  const char* name;
  FieldKind kind;
  int size;  // Raw and Zero only
};

enum class CountKind {
  None,          // head only
  Count16,       // 16-bit count of items
  Count32,       // 32-bit count of items
  Count16Less1,  // 16-bit count of items minus one
  Fixed,         // no count; exactly fixedCount items
};

struct Layout {
  const char* type;
  std::vector<Field> head;
  CountKind count;
  std::vector<Field> item;
  int fixedCount;
};

// The layout of a type; null for types the compiler has no layout for
// (written in the raw form).
const Layout* FindLayout(const std::string& type);

// Element payloads of the combined window layout 'WinI'.
enum class ElementPayload { None, Id32, TypeAndId, List };
ElementPayload WinIElementPayload(const std::string& type);

}  // namespace rescomp
