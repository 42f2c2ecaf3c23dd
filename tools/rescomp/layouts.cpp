/*
 * Describes the resource types as data: tables of fields in byte order, which the dumper walks to
 * decode, and two lookups by type code. Field groups shared by several types are constants
 * combined with Join, and Layouts assembles the finished tables. The constants are initialized in
 * the order written, so a group must stand above those that use it. WinIElementPayload keeps a
 * separate list of type codes that must agree with the tables.
 */
#include "layouts.h"

namespace rescomp {

namespace {

using K = FieldKind;

const Field kRect32{"rect", K::Rect32, 0};
const Field kFieldFlags{"flags", K::U8, 0};
const Field kFieldType{"type", K::U8, 0};
const Field kFlagsTail{"", K::Zero, 2};

// Appends to its own copy of the first list, so the shared constants stay unchanged. Argument
// order is byte order.
std::vector<Field> Join(std::vector<Field> a, const std::vector<Field>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Goes in front of an item's own fields and adds 6 bytes: a Mdsp item takes 30 bytes against 24
// for Disp.
const std::vector<Field> kRepeat{{"repeat", K::I16, 0}, {"dx", K::I16, 0}, {"dy", K::I16, 0}};
// The font has no padding after it, so items vary in size: a Labl item is 16 + 2 + 8 + 1 = 27
// bytes plus the font's characters, and the next may start at an odd offset.
const std::vector<Field> kLabelTail{{"number", K::I16, 0}, {"style", K::U8, 0},  {"justify", K::U8, 0},
                                    {"flags", K::U8, 0},   {"kind", K::U8, 0},   {"", K::Zero, 2},
                                    {"font", K::PStr, 0}};
const std::vector<Field> kLabl = Join({kRect32, {"id", K::I16, 0}}, kLabelTail);
const std::vector<Field> kLabS = Join({kRect32, {"id", K::I16, 0}, {"container", K::I16, 0}}, kLabelTail);
const std::vector<Field> kLblT = Join({kRect32, {"mask", K::I16, 0}, {"id", K::I16, 0}}, kLabelTail);
const std::vector<Field> kDisp{kRect32, {"key", K::I16, 0}, {"field", K::I16, 0}, kFieldFlags, kFieldType, kFlagsTail};
const std::vector<Field> kDisS{kRect32,    {"key", K::I16, 0}, {"field", K::I16, 0}, {"container", K::I16, 0},
                               kFieldFlags, kFieldType,        kFlagsTail};
// Same size as a DisS item, 26 bytes, but the extra field comes before the key instead of after
// the field number. Decoding with the wrong one of the two would still consume every byte, so a
// mix-up shows in the printed names, not as a failed read.
const std::vector<Field> kDspT{kRect32,    {"mask", K::I16, 0}, {"key", K::I16, 0}, {"field", K::I16, 0},
                               kFieldFlags, kFieldType,         kFlagsTail};
const std::vector<Field> kMdsp = Join(kRepeat, {kRect32, {"key", K::I16, 0}, {"field", K::I16, 0}, kFieldFlags,
                                                kFieldType, kFlagsTail});
const std::vector<Field> kMdsS = Join(kRepeat, {kRect32, {"key", K::I16, 0}, {"field", K::I16, 0},
                                                {"container", K::I16, 0}, kFieldFlags, kFieldType, kFlagsTail});
const std::vector<Field> kLabelHead{{"font", K::PStr, 0}};

// Built on the first call, when the constants above must already be initialized, so it must not be
// reached from another file's static initializer. The last number of an entry is the item count
// for Fixed and 0 otherwise; Fset has 252 items of 2 bytes, 504 in all. Names such as v48, raw50
// and b11 give the byte offset within the head or item: in RInd the text fills bytes 0 to 47 and
// v48 follows.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"STR#", {}, CountKind::Count16, {{"text", K::PStr, 0}}, 0},
      {"Cst#", {}, CountKind::Count16, {{"text", K::PStr, 0}}, 0},
      {"WIND",
       {{"rect", K::Rect16, 0},
        {"proc", K::I16, 0},
        {"visible", K::I16, 0},
        {"goaway", K::I16, 0},
        {"refcon", K::I32, 0},
        {"title", K::PStr, 0}},
       CountKind::None, {}, 0},
      {"CNTL",
       {{"rect", K::Rect16, 0},
        {"value", K::I16, 0},
        {"visible", K::U8, 0},
        {"", K::Zero, 1},
        {"max", K::I16, 0},
        {"min", K::I16, 0},
        {"proc", K::I16, 0},
        {"id", K::I32, 0},
        {"title", K::PStr, 0}},
       CountKind::None, {}, 0},
      {"Labl", kLabelHead, CountKind::Count16, kLabl, 0},
      {"LabS", kLabelHead, CountKind::Count16, kLabS, 0},
      {"LblT", kLabelHead, CountKind::Count16, kLblT, 0},
      {"Mlbl", kLabelHead, CountKind::Count16, Join(kRepeat, kLabl), 0},
      {"MlbS", kLabelHead, CountKind::Count16, Join(kRepeat, kLabS), 0},
      {"Disp", {}, CountKind::Count16, kDisp, 0},
      {"DisS", {}, CountKind::Count16, kDisS, 0},
      {"DspT", {}, CountKind::Count16, kDspT, 0},
      {"Mdsp", {}, CountKind::Count16, kMdsp, 0},
      {"MdsS", {}, CountKind::Count16, kMdsS, 0},
      {"Scrl",
       {kRect32,
        {"id", K::I32, 0},
        {"row", K::I16, 0},
        {"margin", K::I16, 0},
        {"minimum", K::I16, 0},
        {"flags", K::U8, 0},
        {"", K::Zero, 3}},
       CountKind::None, {}, 0},
      {"WFlg", {{"value", K::I32, 0}}, CountKind::None, {}, 0},
      {"Wlst", {}, CountKind::Count16, {{"id", K::I16, 0}, {"type", K::TypeCode, 0}}, 0},
      {"Flst", {}, CountKind::Count16, {{"value", K::I16, 0}}, 0},
      {"Ints", {}, CountKind::Count16, {{"value", K::I16, 0}}, 0},
      {"IntU", {}, CountKind::Count16, {{"value", K::I16, 0}}, 0},
      {"PInd",
       {},
       CountKind::Count16,
       {{"v1", K::I16, 0}, {"v2", K::I16, 0}, {"v3", K::I16, 0}, {"v4", K::I16, 0}},
       0},
      {"Lngs", {}, CountKind::Count32, {{"value", K::I32, 0}}, 0},
      {"LngU", {}, CountKind::Count32, {{"value", K::I32, 0}}, 0},
      {"Fset", {}, CountKind::Fixed, {{"window", K::I16, 0}}, 252},
      {"Rect", {}, CountKind::Count16, {kRect32}, 0},
      {"RInd",
       {},
       CountKind::Count16,
       {{"text", K::Raw, 48},
        {"v48", K::I16, 0},
        {"raw50", K::Raw, 16},
        {"v66", K::I16, 0},
        {"v68", K::I16, 0},
        {"v70", K::I16, 0},
        {"v72", K::I16, 0},
        {"raw74", K::Raw, 16}},
       0},
      {"CAct",
       {},
       CountKind::Count32,
       {{"v0", K::I32, 0},
        {"text", K::Raw, 32},
        {"v36", K::I32, 0},
        {"v40", K::I32, 0},
        {"v44", K::I32, 0},
        {"flags", K::U8, 0},
        {"", K::Zero, 3}},
       0},
      {"Menu",
       {{"title", K::Str48, 0}, {"v48", K::I16, 0}, {"v50", K::I16, 0}},
       CountKind::Count16,
       {{"title", K::Str48, 0},
        {"command", K::I16, 0},
        {"unused", K::I16, 0},
        {"submenu", K::I16, 0},
        {"condition", K::I16, 0}},
       0},
      {"Cust",
       {kRect32, {"v16", K::I16, 0}, {"v18", K::I16, 0}, {"v20", K::I16, 0}},
       CountKind::Count16,
       {kRect32, {"v16", K::I16, 0}, {"v18", K::I16, 0}, {"flags", K::Raw, 4}, {"v24", K::I16, 0},
        {"v26", K::I16, 0}},
       0},
      {"DLOG",
       {{"rect", K::Rect16, 0},
        {"proc", K::I16, 0},
        {"visible", K::U8, 0},
        {"b11", K::U8, 0},
        {"goaway", K::U8, 0},
        {"", K::Zero, 1},
        {"refcon", K::I32, 0},
        {"items", K::I16, 0},
        {"title", K::PStr, 0}},
       CountKind::None, {}, 0},
      {"ALRT", {{"rect", K::Rect16, 0}, {"items", K::I16, 0}, {"stage", K::I16, 0}}, CountKind::None, {}, 0},
      {"DITL",
       {},
       CountKind::Count16Less1,
       {{"", K::Zero, 4}, {"rect", K::Rect16, 0}, {"kind", K::U8, 0}, {"text", K::PStr, 0}, {"", K::PadEven, 0}},
       0},
  };
  return layouts;
}

}  // namespace

// Compares the code exactly, case included. The pointer refers to the static table, so the caller
// must not free it. WinI has no entry and gives null too.
const Layout* FindLayout(const std::string& type) {
  for (const Layout& layout : Layouts()) {
    if (type == layout.type) return &layout;
  }
  return nullptr;
}

ElementPayload WinIElementPayload(const std::string& type) {
  // CNTL and WFlg have layouts of their own, but inside a WinI a 32-bit number follows the code
  // instead of a body.
  if (type == "CNTL" || type == "Cbtn" || type == "Dbtn" || type == "Mogs" || type == "WFlg")
    return ElementPayload::Id32;
  if (type == "IncR") return ElementPayload::TypeAndId;
  // Each name here needs an entry in Layouts, because the dumper uses the FindLayout result
  // without a null test.
  static const char* const kLists[] = {"Labl", "LabS", "LblT", "Mlbl", "MlbS", "Disp", "DisS", "DspT", "Mdsp",
                                       "MdsS", "Scrl", "Wlst", "Flst", "Ints", "IntU", "PInd", "Lngs", "LngU",
                                       "RInd", "CAct", "Menu", "Cust", "WIND"};
  for (const char* list : kLists) {
    if (type == list) return ElementPayload::List;
  }
  // An unlisted code counts as having no payload, so the next four bytes are read as another
  // element type; leaving out a type that has a payload would shift the rest of the decoding.
  return ElementPayload::None;
}

}  // namespace rescomp
