/*
 * Turns a resource's stored big-endian bytes into native form inside the same block, scaling
 * coordinates on the way. SwapResourceData measures the block and hands it to SwapResourceBytes,
 * which starts a bounds-checked cursor and lets Convert pick the layout by type code. The entry
 * routines then consume fields strictly in stored order, since each field's position is the sum of
 * those before it. The scale factors and their on/off switch are shared state read during
 * conversion, so they must be set before a resource is loaded, and a block may be converted only
 * once.
 */
#include "core/resource_layouts.h"

#include <cmath>
#include <cstring>

#include "core/memory.h"

namespace {

// 'Fset' holds one window resource id per window kind.
constexpr std::int32_t kWindowKindCount = 252;

// Fractions of 5/6 across and 10/13 down: a stored 100 becomes 83 horizontally and 76 vertically.
constexpr std::int32_t kDefaultHn = 5, kDefaultHd = 6, kDefaultVn = 10, kDefaultVd = 13;

struct ScaleState {
  std::int32_t hn = kDefaultHn, hd = kDefaultHd, vn = kDefaultVn, vd = kDefaultVd;
  // Set once the matching quotient has been worked out, so the division happens on first use and
  // not for every coordinate.
  bool haveH = false, haveV = false;
  double h = 0, v = 0;
  bool on = true;
};
ScaleState gScale;

double HorizontalFactor() {
  if (!gScale.haveH) {
    // The cast comes before the division because 5/6 in integers would be 0.
    gScale.h = static_cast<double>(gScale.hn) / gScale.hd;
    gScale.haveH = true;
  }
  return gScale.h;
}

double VerticalFactor() {
  if (!gScale.haveV) {
    gScale.v = static_cast<double>(gScale.vn) / gScale.vd;
    gScale.haveV = true;
  }
  return gScale.v;
}

// 'WIND' window definition ids that become the dialog-style pop-up.
bool IsPopupProcId(std::int32_t id) { return (id >= 1 && id <= 7) || (id >= 1040 && id <= 1045); }

// Walks a block and rewrites each field in place. Once a field would run past
// the block, nothing more is touched and the walk is marked failed.
class Swapper {
 public:
  // Borrows the bytes without taking ownership; the data must really hold size bytes, as every
  // bounds check rests on that number.
  Swapper(std::uint8_t* data, std::size_t size) : d_(data), n_(size) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }

  // Answers the value as well as storing it, so a caller can use a count or id it has just
  // converted: bytes 01 2C give 300. Past the end it answers 0, which as a count means no entries.
  std::int16_t Be16() {
    if (!Need(2)) return 0;
    auto v = static_cast<std::int16_t>((d_[pos_] << 8) | d_[pos_ + 1]);
    std::memcpy(d_ + pos_, &v, 2);
    pos_ += 2;
    return v;
  }
  std::int32_t Be32() {
    if (!Need(4)) return 0;
    // The top byte is widened to unsigned first, so that a value of 0x80 or more is not shifted
    // into the sign of an int.
    auto v = static_cast<std::int32_t>((static_cast<std::uint32_t>(d_[pos_]) << 24) | (d_[pos_ + 1] << 16) |
                                       (d_[pos_ + 2] << 8) | d_[pos_ + 3]);
    std::memcpy(d_ + pos_, &v, 4);
    pos_ += 4;
    return v;
  }
  // Has no bounds check and does not move the walk: the offset must belong to a field already
  // passed successfully.
  void Put16(std::size_t at, std::int32_t v) {
    auto s = static_cast<std::int16_t>(v);
    std::memcpy(d_ + at, &s, 2);
  }
  void Put32(std::size_t at, std::int32_t v) { std::memcpy(d_ + at, &v, 4); }
  ResType TypeCode() {
    if (!Need(4)) return 0;
    // The code is read but not rewritten, so its four letters stay in stored order in the block.
    ResType t = (static_cast<ResType>(d_[pos_]) << 24) | (d_[pos_ + 1] << 16) | (d_[pos_ + 2] << 8) | d_[pos_ + 3];
    pos_ += 4;
    return t;
  }

  void X() {
    std::size_t at = pos_;
    std::int16_t v = Be16();
    // After a failed read the offset may lie at the end of the block, so nothing is written back.
    if (ok_) Put16(at, ScaleHorizontal(v));
  }
  void Y() {
    std::size_t at = pos_;
    std::int16_t v = Be16();
    if (ok_) Put16(at, ScaleVertical(v));
  }
  void Rect16() {
    if (!Need(8)) return;
    ConvertStoredRect16(d_ + pos_, false);
    pos_ += 8;
  }
  void Rect32(bool scaled) {
    std::size_t at = pos_;
    // Stored order is top, left, bottom, right, while win::RECT wants left, top, right, bottom.
    // All four are read before the first is written, because the write at the start would
    // overwrite a value still needed.
    std::int32_t top = Be32(), left = Be32(), bottom = Be32(), right = Be32();
    if (!ok_) return;
    win::RECT r{left, top, right, bottom};
    if (scaled) ScaleRect(&r);
    Put32(at, r.left);
    Put32(at + 4, r.top);
    Put32(at + 8, r.right);
    Put32(at + 12, r.bottom);
  }
  void PStr() {
    if (!Need(1)) return;
    Raw(1 + static_cast<std::size_t>(d_[pos_]));
  }
  // Turns a length-prefixed string into a zero-terminated one in the same space: 3 'a' 'b' 'c'
  // becomes 'a' 'b' 'c' 0. The text moves down over its length byte, and the terminator takes the
  // freed last byte, so later fields keep their offsets.
  void CStr() {
    if (!Need(1)) return;
    std::size_t length = d_[pos_];
    if (!Need(1 + length)) return;
    std::memmove(d_ + pos_, d_ + pos_ + 1, length);
    d_[pos_ + length] = 0;
    pos_ += length + 1;
  }
  void Raw(std::size_t k) {
    if (Need(k)) pos_ += k;
  }
  void Flags16() {
    if (!Need(4)) return;
    d_[pos_ + 2] = d_[pos_ + 3] = 0;
    pos_ += 4;
  }
  void Flags12() {
    if (!Need(4)) return;
    // Twelve bits survive: the upper four of the first byte and the whole second byte.
    d_[pos_] &= 0xF0;
    d_[pos_ + 2] = d_[pos_ + 3] = 0;
    pos_ += 4;
  }
  void Flags8() {
    if (!Need(4)) return;
    d_[pos_ + 1] = d_[pos_ + 2] = d_[pos_ + 3] = 0;
    pos_ += 4;
  }
  void BitFlags() {
    if (!Need(4)) return;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = d_[pos_ + i], r = 0;
      // Mirrors the bits within each byte while the bytes keep their places: 0x80 becomes 0x01 and
      // 0x06 becomes 0x60.
      for (int bit = 0; bit < 8; ++bit) r |= static_cast<std::uint8_t>(((b >> bit) & 1) << (7 - bit));
      d_[pos_ + i] = r;
    }
    pos_ += 4;
  }
  // 'CAct' entry flags: bits 0 to 3 are bits 7 to 4 of the first byte.
  void ActionFlags() {
    if (!Need(4)) return;
    std::uint8_t b = d_[pos_];
    // For example 0x80 gives 1, and 0x30 gives 4 + 8 = 12. The lower four bits and the other three
    // bytes are dropped.
    std::int32_t y = ((b >> 7) & 1) | (((b >> 6) & 1) << 1) | (((b >> 5) & 1) << 2) | (((b >> 4) & 1) << 3);
    Put32(pos_, y);
    pos_ += 4;
  }
  // 'Cust' entry flags: the stored bytes as a little-endian value, bits moved.
  void CustomFlags() {
    if (!Need(4)) return;
    std::uint32_t x = d_[pos_] | (d_[pos_ + 1] << 8) | (d_[pos_ + 2] << 16) | (static_cast<std::uint32_t>(d_[pos_ + 3]) << 24);
    // Entry n names the source bit that lands in result bit n; -1 leaves that bit clear. A first
    // byte of 0x80 is source bit 7, found at entry 3, so the result is 8. Source bits not listed
    // are lost.
    static constexpr int kFrom[21] = {4, 5, 6, 7, 2, 3, 1, 0, 15, 14, 13, -1, 8, 9, 10, 11, 23, 22, 21, 20, 19};
    std::uint32_t y = 0;
    for (int bit = 0; bit < 21; ++bit) {
      if (kFrom[bit] >= 0) y |= ((x >> kFrom[bit]) & 1u) << bit;
    }
    Put32(pos_, static_cast<std::int32_t>(y));
    pos_ += 4;
  }

 private:
  bool Need(std::size_t k) {
    // The position never passes the size, so the subtraction cannot wrap, and a huge length cannot
    // overflow as it might in a sum. Failure is permanent: after it even a zero-length request is
    // refused.
    if (ok_ && k <= n_ - pos_) return true;
    ok_ = false;
    return false;
  }

  std::uint8_t* d_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

using EntryProc = void (*)(Swapper&);

// A list of count entries; a count below 1 converts nothing further.
void Entries(Swapper& s, std::int32_t count, EntryProc entry) {
  // Testing the walk each time ends a list with an oversized count at its first entry that does
  // not fit.
  for (std::int32_t i = 0; i < count && s.ok(); ++i) entry(s);
}

void LabelTail(Swapper& s) {
  s.Be16();
  s.Raw(2);
  s.Flags12();
  s.PStr();
}
void LablEntry(Swapper& s) {
  s.Rect32(true);
  s.Be16();
  LabelTail(s);
}
void LabSEntry(Swapper& s) {
  s.Rect32(true);
  s.Be16();
  s.Be16();
  LabelTail(s);
}
void LblTEntry(Swapper& s) {
  s.Rect32(true);
  s.Be16();
  s.Be16();
  LabelTail(s);
}
// Prefix of the repeated entry kinds: the first value is only byte-swapped, while the next two are
// distances and scale like the rectangle that follows.
void Repeat(Swapper& s) {
  s.Be16();
  s.X();
  s.Y();
}
void MlblEntry(Swapper& s) {
  Repeat(s);
  LablEntry(s);
}
void MlbSEntry(Swapper& s) {
  Repeat(s);
  LabSEntry(s);
}
void DispEntry(Swapper& s) {
  s.Rect32(true);
  s.Be16();
  s.Be16();
  s.Flags16();
}
void DisSEntry(Swapper& s) {
  s.Rect32(true);
  s.Be16();
  s.Be16();
  s.Be16();
  s.Flags16();
}
void MdspEntry(Swapper& s) {
  Repeat(s);
  DispEntry(s);
}
void MdsSEntry(Swapper& s) {
  Repeat(s);
  DisSEntry(s);
}
void Be16Entry(Swapper& s) { s.Be16(); }
void Be32Entry(Swapper& s) { s.Be32(); }
void WlstEntry(Swapper& s) {
  s.Be16();
  s.Raw(4);
}
void PIndEntry(Swapper& s) {
  for (int i = 0; i < 4; ++i) s.Be16();
}
void RectEntry(Swapper& s) { s.Rect32(true); }
void RIndEntry(Swapper& s) {
  s.Raw(48);
  s.Be16();
  s.Raw(16);
  for (int i = 0; i < 4; ++i) s.Be16();
  s.Raw(16);
}
void CActEntry(Swapper& s) {
  s.Be32();
  s.Raw(32);
  s.Be32();
  s.Be32();
  s.Be32();
  s.ActionFlags();
}
void MenuItem(Swapper& s) {
  s.Raw(48);
  for (int i = 0; i < 4; ++i) s.Be16();
}
void CustEntry(Swapper& s) {
  s.Rect32(false);
  s.Be16();
  s.Be16();
  s.CustomFlags();
  s.Be16();
  s.Be16();
}

// A length-prefixed string comes before the count here, unlike the display lists, whose count is
// their first field.
void Labels(Swapper& s, EntryProc entry) {
  s.PStr();
  Entries(s, s.Be16(), entry);
}

void Wind(Swapper& s) {
  s.Rect16();
  std::size_t procAt = s.pos();
  std::int16_t procId = s.Be16();
  s.Raw(2);
  s.Raw(2);
  std::size_t refAt = s.pos();
  s.Be32();
  s.CStr();
  // The rewrite waits until the whole record has been walked, so a truncated one keeps its id. An
  // id of 1042, for instance, is replaced by 1, and the 32-bit field before the title is set to 1
  // too.
  if (s.ok() && IsPopupProcId(procId)) {
    s.Put16(procAt, 1);
    s.Put32(refAt, 1);
  }
}

void Cntl(Swapper& s) {
  s.Rect16();
  s.Be16();
  s.Raw(2);
  s.Be16();
  s.Be16();
  s.Be16();
  s.Be32();
  s.CStr();
}

void Scrl(Swapper& s) {
  s.Rect32(true);
  std::int32_t id = s.Be32();
  std::size_t rowAt = s.pos();
  std::int16_t row = s.Be16(), margin = s.Be16();
  s.Be16();
  s.Flags8();
  // The two values are scaled only now because Put16 does not check bounds and the axis depends on
  // the id: 17 leaves remainder 1 and scales vertically, 16 scales horizontally.
  if (!s.ok()) return;
  bool vertical = id % 8 == 1;
  s.Put16(rowAt, vertical ? ScaleVertical(row) : ScaleHorizontal(row));
  s.Put16(rowAt + 2, vertical ? ScaleVertical(margin) : ScaleHorizontal(margin));
}

void Menu(Swapper& s) {
  s.Raw(48);
  s.Be16();
  s.Be16();
  Entries(s, s.Be16(), MenuItem);
}

void Cust(Swapper& s) {
  // The outer rectangle and those of the entries are only reordered and byte-swapped, never
  // scaled.
  s.Rect32(false);
  for (int i = 0; i < 3; ++i) s.Be16();
  Entries(s, s.Be16(), CustEntry);
}

// Eight 32-bit values come first, the last four being the lengths of the four lists that follow in
// order. The flag selects the longer inner entry of the fourth list, with seven leading values
// instead of six.
void ReportFormat(Swapper& s, bool second) {
  std::int32_t counts[4] = {};
  for (int i = 0; i < 8; ++i) {
    std::int32_t v = s.Be32();
    if (i >= 4) counts[i - 4] = v;
  }
  for (std::int32_t i = 0; i < counts[0] && s.ok(); ++i) {
    for (int k = 0; k < 6; ++k) s.Be32();
    std::int32_t n = s.Be32();
    for (std::int32_t j = 0; j < n && s.ok(); ++j) {
      for (int k = 0; k < 4; ++k) s.Be32();
    }
  }
  for (std::int32_t i = 0; i < counts[1] && s.ok(); ++i) {
    s.Be32();
    s.Be32();
    std::int32_t kind = s.Be32();
    // Kinds 0 to 3 all occupy eight bytes, of which only the part holding a number is swapped: 2 +
    // 6 for kind 1, 4 + 4 for kind 2. Any other kind consumes nothing.
    if (kind == 0 || kind == 3) {
      s.Raw(8);
    } else if (kind == 1) {
      s.Be16();
      s.Raw(6);
    } else if (kind == 2) {
      s.Be32();
      s.Raw(4);
    }
  }
  for (std::int32_t i = 0; i < counts[2] && s.ok(); ++i) {
    s.Be32();
    s.BitFlags();
    s.Be32();
    s.Be32();
  }
  for (std::int32_t i = 0; i < counts[3] && s.ok(); ++i) {
    s.Be32();
    s.BitFlags();
    for (int k = 0; k < 3; ++k) s.Be32();
    std::int32_t n = s.Be32();
    for (std::int32_t j = 0; j < n && s.ok(); ++j) {
      for (int k = 0; k < (second ? 7 : 6); ++k) s.Be32();
      s.Be32();
      s.BitFlags();
      for (int k = 0; k < 6; ++k) s.Be32();
    }
  }
}

// Declared ahead because WinI and Convert call each other.
bool Convert(ResType type, Swapper& s);

// 'WinI': a count of elements, each a type code and its payload.
void WinI(Swapper& s) {
  std::int32_t count = s.Be32();
  for (std::int32_t i = 0; i < count && s.ok(); ++i) {
    ResType element = s.TypeCode();
    if (!s.ok()) return;
    if (element == MakeResType("CNTL") || element == MakeResType("Cbtn") || element == MakeResType("Dbtn") ||
        element == MakeResType("Mogs")) {
      s.Be32();
    } else if (element == MakeResType("IncR")) {
      s.Raw(4);
      s.Be32();
    } else if (element != MakeResType("WinI")) {
      Convert(element, s);
    }
  }
}

// Converts one resource of the type at the walk's position; false for a type
// not in the table (nothing is consumed).
bool Convert(ResType type, Swapper& s) {
  switch (type) {
    case MakeResType("STR#"):
    case MakeResType("Cst#"): {
      std::int16_t count = s.Be16();
      for (std::int16_t i = 0; i < count && s.ok(); ++i) s.PStr();
      return true;
    }
    case MakeResType("WIND"): Wind(s); return true;
    case MakeResType("CNTL"): Cntl(s); return true;
    case MakeResType("WinI"): WinI(s); return true;
    case MakeResType("Labl"): Labels(s, LablEntry); return true;
    case MakeResType("LabS"): Labels(s, LabSEntry); return true;
    case MakeResType("LblT"): Labels(s, LblTEntry); return true;
    case MakeResType("Mlbl"): Labels(s, MlblEntry); return true;
    case MakeResType("MlbS"): Labels(s, MlbSEntry); return true;
    case MakeResType("Disp"): Entries(s, s.Be16(), DispEntry); return true;
    case MakeResType("DisS"):
    case MakeResType("DspT"): Entries(s, s.Be16(), DisSEntry); return true;
    case MakeResType("Mdsp"): Entries(s, s.Be16(), MdspEntry); return true;
    case MakeResType("MdsS"): Entries(s, s.Be16(), MdsSEntry); return true;
    case MakeResType("Scrl"): Scrl(s); return true;
    case MakeResType("WFlg"): s.Be32(); return true;
    case MakeResType("Wlst"): Entries(s, s.Be16(), WlstEntry); return true;
    case MakeResType("Flst"):
    case MakeResType("Ints"):
    case MakeResType("IntU"): Entries(s, s.Be16(), Be16Entry); return true;
    case MakeResType("PInd"): Entries(s, s.Be16(), PIndEntry); return true;
    case MakeResType("Lngs"):
    case MakeResType("LngU"): Entries(s, s.Be32(), Be32Entry); return true;
    // This type stores no count, so the number of entries is fixed.
    case MakeResType("Fset"): Entries(s, kWindowKindCount, Be16Entry); return true;
    case MakeResType("Rect"): Entries(s, s.Be16(), RectEntry); return true;
    case MakeResType("RInd"): Entries(s, s.Be16(), RIndEntry); return true;
    case MakeResType("CAct"): Entries(s, s.Be32(), CActEntry); return true;
    case MakeResType("Menu"): Menu(s); return true;
    case MakeResType("Cust"): Cust(s); return true;
    case MakeResType("Rfmt"): ReportFormat(s, false); return true;
    case MakeResType("Rfm2"): ReportFormat(s, true); return true;
    default: return false;
  }
}

}  // namespace

// Answers the bytes consumed, 0 for a type without a layout, whose bytes stay as stored, or -1
// when a field ran past the end. After -1 the block is partly converted; the resource loader then
// discards it.
std::int32_t SwapResourceBytes(ResType type, std::uint8_t* data, std::size_t size) {
  Swapper s(data, size);
  if (!Convert(type, s)) return 0;
  return s.ok() ? static_cast<std::int32_t>(s.pos()) : -1;
}

std::int32_t SwapResourceData(ResType type, void* block) {
  if (block == nullptr) return -1;
  return SwapResourceBytes(type, static_cast<std::uint8_t*>(block), static_cast<std::size_t>(GetHandleSize(block)));
}

// Needs eight readable bytes and keeps the stored order top, left, bottom, right, so even indexes
// are vertical.
void ConvertStoredRect16(std::uint8_t* data, bool alertRule) {
  std::int32_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = static_cast<std::int16_t>((data[2 * i] << 8) | data[2 * i + 1]);
  for (int i = 0; i < 4; ++i) {
    bool vertical = i % 2 == 0;
    if (gScale.on && alertRule) {
      // With the default factors this gives 11 * 13 / (13 * 16) = 0.6875 down and 5 * 6 / (6 * 8)
      // = 0.625 across, so 100 becomes 68 or 62. With scaling off, the alert rule only swaps
      // bytes.
      double factor = vertical ? (gScale.vn + 1) * 13.0 / (gScale.vd * 16.0) : gScale.hn * 6.0 / (gScale.hd * 8.0);
      v[i] = static_cast<std::int32_t>(v[i] * factor);
    } else if (!alertRule) {
      v[i] = vertical ? ScaleVertical(v[i]) : ScaleHorizontal(v[i]);
    }
    auto native = static_cast<std::int16_t>(v[i]);
    std::memcpy(data + 2 * i, &native, 2);
  }
}

std::int32_t ScaleHorizontal(std::int32_t v) {
  // The cast truncates towards zero, so 100 gives 83 and -100 gives -83.
  return gScale.on ? static_cast<std::int32_t>(v * HorizontalFactor()) : v;
}

std::int32_t ScaleVertical(std::int32_t v) { return gScale.on ? static_cast<std::int32_t>(v * VerticalFactor()) : v; }

// Edges are scaled one by one, so equal widths can come out different: 10 to 20 becomes 8 to 16,
// but 1 to 11 becomes 0 to 9.
void ScaleRect(win::RECT* rect) {
  rect->left = ScaleHorizontal(rect->left);
  rect->right = ScaleHorizontal(rect->right);
  rect->top = ScaleVertical(rect->top);
  rect->bottom = ScaleVertical(rect->bottom);
}

void UnscaleRect(win::RECT* rect) {
  if (!gScale.on) return;
  // Rounding to nearest makes up for the truncation in scaling: 100 scales to 83, and 83 / (5/6) =
  // 99.6 comes back as 100.
  auto back = [](std::int32_t v, double factor) { return static_cast<std::int32_t>(std::lround(v / factor)); };
  rect->left = back(rect->left, HorizontalFactor());
  rect->right = back(rect->right, HorizontalFactor());
  rect->top = back(rect->top, VerticalFactor());
  rect->bottom = back(rect->bottom, VerticalFactor());
}

void SetScaling(bool on) { gScale.on = on; }
bool ScalingOn() { return gScale.on; }

void SetScaleFactors(std::int32_t hn, std::int32_t hd, std::int32_t vn, std::int32_t vd) {
  gScale.hn = hn;
  gScale.hd = hd;
  gScale.vn = vn;
  gScale.vd = vd;
}

// Replaces the whole state, so the computed quotients are dropped and scaling is switched on again
// along with the default factors.
void ResetScaleFactors() { gScale = ScaleState(); }
