// Saved custom report files (custom_report_file.h).
#include "reports/engine/custom_report_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t kDescriptionLengthAt = 512;
constexpr std::int32_t kFontListMax = 2 + kCustomReportStyles * (kCustomReportMaxFontName + 1);
constexpr std::int32_t kTextFilterBytes = 40;
// The filter slots in the order the options record counts them and the
// ids follow.
constexpr std::int32_t kSlotStorageOrder[kCustomReportSlots] = {0, 1, 2, 3, 4, 7, 8, 9, 5, 6, 10};

using Options = SavedReportOptions;

struct WordField {
  std::int32_t offset;
  std::int32_t Options::*member;
};

constexpr WordField kWordFields[] = {
    {16, &Options::includeZero},      {20, &Options::checkOption516},   {24, &Options::checkOption506},
    {28, &Options::checkOption504},   {32, &Options::listOption1},      {44, &Options::extraTextsSet},
    {48, &Options::checkOption514},   {52, &Options::usePeriods},       {56, &Options::checkOption511},
    {60, &Options::checkOption510},   {68, &Options::checkOption518},   {72, &Options::checkOption509},
    {76, &Options::reportMode},       {80, &Options::yearChoice},       {84, &Options::reportChoice2},
    {88, &Options::reportChoice3},    {92, &Options::reportChoice4},    {96, &Options::reportChoice8},
    {100, &Options::listOption2},     {104, &Options::listOption3},     {152, &Options::spareChoice},
    {156, &Options::listSubKey},      {160, &Options::reportChoice9},   {240, &Options::cardKind},
    {244, &Options::reportSubKey},    {248, &Options::listSubKey2},     {252, &Options::reportId},
    {256, &Options::listNumber},      {260, &Options::checkOption507},  {264, &Options::checkOption517},
    {268, &Options::listOption4},     {272, &Options::itemsByNumber},   {276, &Options::checkOption512},
    {280, &Options::customListEntry1}, {284, &Options::customListEntry2}, {288, &Options::customListEntry3},
    {292, &Options::customListOwner}, {296, &Options::listOption5},     {300, &Options::reportClass},
    {304, &Options::checkOption505},  {308, &Options::reservedOption4}, {312, &Options::checkOption198},
    {316, &Options::checkOption515},  {320, &Options::payrollLayout},   {344, &Options::checkOption501},
    {348, &Options::reportChoice5},   {352, &Options::listOption6},     {356, &Options::reportChoice6},
    {360, &Options::reportChoice7},
};

// A text in a fixed space: used bytes hold the text and its zero.
struct TextField {
  std::int32_t offset;
  std::int32_t used;
  std::string Options::*member;
};

constexpr TextField kTextFields[] = {
    {732, 11, &Options::extraText1},     {748, 11, &Options::extraText2},   {764, 10, &Options::rangeFromText},
    {780, 10, &Options::rangeToText},    {796, 256, &Options::longText},    {1052, 22, &Options::shortText1},
    {1076, 22, &Options::shortText2},    {1100, 10, &Options::numberFromText}, {1116, 10, &Options::numberToText},
};

constexpr std::int32_t kSlotCountsAt = 108;
constexpr std::int32_t kTextFilterWordsAt = 164;
constexpr std::int32_t kPopupFlagsAt = 324;
constexpr std::int32_t kTextFilterTextsAt = 364;
constexpr std::int32_t kRangeCodeAt = 724;
constexpr std::int32_t kAmountsAt = 0;

// --- Big-endian bytes -----------------------------------------------------

void PutWord(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

void PutShort(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

void PutDouble(std::uint8_t* at, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutWord(at, static_cast<std::uint32_t>(bits >> 32));
  PutWord(at + 4, static_cast<std::uint32_t>(bits));
}

std::uint32_t GetWord(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

std::uint16_t GetShort(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] << 8 | at[1]); }

double GetDouble(const std::uint8_t* at) {
  const std::uint64_t bits = static_cast<std::uint64_t>(GetWord(at)) << 32 | GetWord(at + 4);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Appends to the file's bytes.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {}
  std::uint8_t* Grow(std::size_t n) {
    bytes_->resize(bytes_->size() + n, 0);
    return bytes_->data() + bytes_->size() - n;
  }
  void Word(std::int32_t value) { PutWord(Grow(4), static_cast<std::uint32_t>(value)); }
  void Short(std::int16_t value) { PutShort(Grow(2), static_cast<std::uint16_t>(value)); }
  void Text(const std::string& text) {
    std::memcpy(Grow(text.size() + 1), text.c_str(), text.size() + 1);
  }

 private:
  std::vector<std::uint8_t>* bytes_;
};

// Reads the file's bytes in order; every read past the end fails the
// reader, and a failed reader answers zeros.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  const std::uint8_t* Take(std::size_t n) {
    if (!ok_ || n > size_ - at_) {
      ok_ = false;
      return nullptr;
    }
    const std::uint8_t* p = bytes_ + at_;
    at_ += n;
    return p;
  }
  std::int32_t Word() {
    const std::uint8_t* p = Take(4);
    return p != nullptr ? static_cast<std::int32_t>(GetWord(p)) : 0;
  }
  std::int16_t Short() {
    const std::uint8_t* p = Take(2);
    return p != nullptr ? static_cast<std::int16_t>(GetShort(p)) : 0;
  }
  std::size_t Left() const { return ok_ ? size_ - at_ : 0; }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The text up to its zero within the first used bytes; false when there is
// no zero there.
bool TakeEndedText(const std::uint8_t* at, std::int32_t used, std::string* text) {
  const void* zero = std::memchr(at, 0, static_cast<std::size_t>(used));
  if (zero == nullptr) return false;
  text->assign(reinterpret_cast<const char*>(at), static_cast<const std::uint8_t*>(zero) - at);
  return true;
}

bool PutEndedText(std::uint8_t* at, std::int32_t used, const std::string& text) {
  if (text.size() >= static_cast<std::size_t>(used) || text.find('\0') != std::string::npos) return false;
  std::memcpy(at, text.data(), text.size());
  return true;
}

// --- Style block -----------------------------------------------------------

constexpr std::int32_t kStyleAt = 4;
constexpr std::int32_t kStyleStep = 14;
constexpr std::int32_t kNegativeStyleAt = 130;

bool EncodeStyles(const SavedStyleBlock& block, std::uint8_t* at) {
  PutShort(at, static_cast<std::uint16_t>(block.topMargin));
  PutShort(at + 2, static_cast<std::uint16_t>(block.leftMargin));
  for (std::int32_t k = 0; k < kCustomReportStyles; ++k) {
    const SavedTextStyle& style = block.styles[static_cast<std::size_t>(k)];
    if (style.fontIndex < 0 || style.fontIndex >= kCustomReportStyles) return false;
    std::uint8_t* s = at + kStyleAt + kStyleStep * k;
    PutShort(s, static_cast<std::uint16_t>(style.fontIndex));
    PutShort(s + 2, static_cast<std::uint16_t>(style.pointSize));
    PutShort(s + 4, static_cast<std::uint16_t>(style.styleFlags));
    PutShort(s + 6, static_cast<std::uint16_t>(style.justify));
    for (std::int32_t c = 0; c < 3; ++c) PutShort(s + 8 + 2 * c, (style.colour >> (8 * c)) & 0xFF);
  }
  PutShort(at + kNegativeStyleAt, static_cast<std::uint16_t>(block.negativeStyle));
  at[132] = block.displayFlags;
  at[133] = block.displayFlags2;
  return true;
}

bool DecodeStyles(const std::uint8_t* at, SavedStyleBlock* block) {
  block->topMargin = static_cast<std::int16_t>(GetShort(at));
  block->leftMargin = static_cast<std::int16_t>(GetShort(at + 2));
  for (std::int32_t k = 0; k < kCustomReportStyles; ++k) {
    SavedTextStyle& style = block->styles[static_cast<std::size_t>(k)];
    const std::uint8_t* s = at + kStyleAt + kStyleStep * k;
    style.fontIndex = static_cast<std::int16_t>(GetShort(s));
    style.pointSize = static_cast<std::int16_t>(GetShort(s + 2));
    style.styleFlags = static_cast<std::int16_t>(GetShort(s + 4));
    style.justify = static_cast<std::int16_t>(GetShort(s + 6));
    if (style.fontIndex < 0 || style.fontIndex >= kCustomReportStyles) return false;
    style.colour = 0;
    for (std::int32_t c = 0; c < 3; ++c) {
      const std::uint16_t part = GetShort(s + 8 + 2 * c);
      if (part > 0xFF) return false;
      style.colour |= static_cast<std::uint32_t>(part) << (8 * c);
    }
  }
  block->negativeStyle = static_cast<std::int16_t>(GetShort(at + kNegativeStyleAt));
  block->displayFlags = at[132];
  block->displayFlags2 = at[133];
  return true;
}

bool EncodeFontList(const std::array<std::string, kCustomReportStyles>& names, Writer* out) {
  std::int32_t size = 2;
  for (const std::string& name : names) {
    if (name.size() > static_cast<std::size_t>(kCustomReportMaxFontName) || name.find('\0') != std::string::npos)
      return false;
    size += static_cast<std::int32_t>(name.size()) + 1;
  }
  out->Word(size);
  out->Short(kCustomReportStyles);
  for (const std::string& name : names) out->Text(name);
  return true;
}

bool DecodeFontList(Reader* in, std::array<std::string, kCustomReportStyles>* names) {
  const std::int32_t size = in->Word();
  if (size < 2 || size > kFontListMax) return false;
  const std::uint8_t* list = in->Take(static_cast<std::size_t>(size));
  if (list == nullptr || GetShort(list) != kCustomReportStyles) return false;
  std::int32_t at = 2;
  for (std::string& name : *names) {
    const std::int32_t room = std::min(size - at, kCustomReportMaxFontName + 1);
    if (room <= 0 || !TakeEndedText(list + at, room, &name)) return false;
    at += static_cast<std::int32_t>(name.size()) + 1;
  }
  return at == size;
}

// --- Options record ----------------------------------------------------------

bool EncodeOptions(const Options& options, const std::array<std::vector<std::int32_t>, kCustomReportSlots>& slots,
                   std::uint8_t* at) {
  PutDouble(at + kAmountsAt, options.rangeFromAmount);
  PutDouble(at + kAmountsAt + 8, options.rangeToAmount);
  for (const WordField& field : kWordFields) PutWord(at + field.offset, static_cast<std::uint32_t>(options.*field.member));
  for (std::int32_t p = 0; p < kCustomReportSlots; ++p)
    PutWord(at + kSlotCountsAt + 4 * p, static_cast<std::uint32_t>(slots[kSlotStorageOrder[p]].size()));
  for (std::int32_t t = 0; t < kCustomReportTextFilters; ++t) {
    const SavedTextFilter& filter = options.textFilters[static_cast<std::size_t>(t)];
    PutWord(at + kTextFilterWordsAt + 8 * t, static_cast<std::uint32_t>(filter.mode));
    PutWord(at + kTextFilterWordsAt + 8 * t + 4, static_cast<std::uint32_t>(filter.enabled));
    if (!PutEndedText(at + kTextFilterTextsAt + kTextFilterBytes * t, kTextFilterBytes, filter.text)) return false;
  }
  for (std::int32_t f = 0; f < 5; ++f)
    PutWord(at + kPopupFlagsAt + 4 * f, static_cast<std::uint32_t>(options.popupFlags[static_cast<std::size_t>(f)]));
  std::memcpy(at + kRangeCodeAt, options.rangeCode.data(), 4);
  for (const TextField& field : kTextFields) {
    if (!PutEndedText(at + field.offset, field.used, options.*field.member)) return false;
  }
  return true;
}

bool DecodeOptions(const std::uint8_t* at, Options* options, std::int32_t* slotCounts) {
  options->rangeFromAmount = GetDouble(at + kAmountsAt);
  options->rangeToAmount = GetDouble(at + kAmountsAt + 8);
  if (!std::isfinite(options->rangeFromAmount) || !std::isfinite(options->rangeToAmount)) return false;
  for (const WordField& field : kWordFields) options->*field.member = static_cast<std::int32_t>(GetWord(at + field.offset));
  for (std::int32_t p = 0; p < kCustomReportSlots; ++p)
    slotCounts[kSlotStorageOrder[p]] = static_cast<std::int32_t>(GetWord(at + kSlotCountsAt + 4 * p));
  for (std::int32_t t = 0; t < kCustomReportTextFilters; ++t) {
    SavedTextFilter& filter = options->textFilters[static_cast<std::size_t>(t)];
    filter.mode = static_cast<std::int32_t>(GetWord(at + kTextFilterWordsAt + 8 * t));
    filter.enabled = static_cast<std::int32_t>(GetWord(at + kTextFilterWordsAt + 8 * t + 4));
    if (!TakeEndedText(at + kTextFilterTextsAt + kTextFilterBytes * t, kTextFilterBytes, &filter.text)) return false;
  }
  for (std::int32_t f = 0; f < 5; ++f)
    options->popupFlags[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(GetWord(at + kPopupFlagsAt + 4 * f));
  std::memcpy(options->rangeCode.data(), at + kRangeCodeAt, 4);
  for (const TextField& field : kTextFields) {
    if (!TakeEndedText(at + field.offset, field.used, &(options->*field.member))) return false;
  }
  return true;
}

bool DecodeSlots(Reader* in, const std::int32_t* counts,
                 std::array<std::vector<std::int32_t>, kCustomReportSlots>* slots) {
  std::size_t total = 0;
  for (std::int32_t s = 0; s < kCustomReportSlots; ++s) {
    if (counts[s] < 0) return false;
    total += static_cast<std::size_t>(counts[s]);
  }
  if (total > in->Left() / 4) return false;
  for (std::int32_t slot : kSlotStorageOrder) {
    std::vector<std::int32_t>& ids = (*slots)[static_cast<std::size_t>(slot)];
    ids.resize(static_cast<std::size_t>(counts[slot]));
    for (std::int32_t& id : ids) id = in->Word();
  }
  return in->Ok();
}

}  // namespace

SavedStyleBlock StyleBlockFromBytes(const std::uint8_t* bytes) {
  auto half = [bytes](std::int32_t at) {
    std::int16_t v;
    std::memcpy(&v, bytes + at, 2);
    return v;
  };
  SavedStyleBlock block;
  block.topMargin = half(0);
  block.leftMargin = half(2);
  for (std::int32_t k = 0; k < kCustomReportStyles; ++k) {
    SavedTextStyle& style = block.styles[static_cast<std::size_t>(k)];
    const std::int32_t at = kStyleAt + kStyleStep * k;
    style.fontIndex = half(at);
    style.pointSize = half(at + 2);
    style.styleFlags = half(at + 4);
    style.justify = half(at + 6);
    std::memcpy(&style.colour, bytes + at + 8, 4);
  }
  block.negativeStyle = half(kNegativeStyleAt);
  block.displayFlags = bytes[132];
  block.displayFlags2 = bytes[133];
  return block;
}

void StyleBlockToBytes(const SavedStyleBlock& block, std::uint8_t* bytes) {
  auto half = [bytes](std::int32_t at, std::int16_t v) { std::memcpy(bytes + at, &v, 2); };
  std::memset(bytes, 0, kCustomReportStyleSize);
  half(0, block.topMargin);
  half(2, block.leftMargin);
  for (std::int32_t k = 0; k < kCustomReportStyles; ++k) {
    const SavedTextStyle& style = block.styles[static_cast<std::size_t>(k)];
    const std::int32_t at = kStyleAt + kStyleStep * k;
    half(at, style.fontIndex);
    half(at + 2, style.pointSize);
    half(at + 4, style.styleFlags);
    half(at + 6, style.justify);
    std::memcpy(bytes + at + 8, &style.colour, 4);
  }
  half(kNegativeStyleAt, block.negativeStyle);
  bytes[132] = block.displayFlags;
  bytes[133] = block.displayFlags2;
}

bool IsOlderCustomReportVersion(std::int32_t major, std::int32_t minor) {
  return major < 6 || (major == 6 && minor < 5);
}

bool IsCurrentCustomReportLayout(std::int32_t major, std::int32_t minor) {
  return major == kCustomReportMajorVersion && minor >= 0 && minor <= kCustomReportMinorVersion;
}

bool EncodeCustomReportFile(const CustomReportFile& file, std::vector<std::uint8_t>* bytes) {
  if (file.description.size() > static_cast<std::size_t>(kCustomReportMaxDescription) ||
      file.description.find('\0') != std::string::npos ||
      file.columns.size() > static_cast<std::size_t>(kCustomReportMaxColumns) ||
      IsOlderCustomReportVersion(file.majorVersion, file.minorVersion) || !file.hasOptions)
    return false;
  std::vector<std::uint8_t> out;
  Writer writer(&out);
  std::uint8_t* header = writer.Grow(kDescriptionLengthAt);
  std::memcpy(header, file.formatTag.data(), 4);
  std::memcpy(header + 4, file.creatorTag.data(), 4);
  PutWord(header + 8, static_cast<std::uint32_t>(file.majorVersion));
  PutWord(header + 12, static_cast<std::uint32_t>(file.minorVersion));
  PutWord(header + 16, static_cast<std::uint32_t>(file.styleSource));
  PutWord(header + 20, static_cast<std::uint32_t>(file.extraWord));
  writer.Word(static_cast<std::int32_t>(file.description.size() + 1));
  writer.Word(static_cast<std::int32_t>(file.columns.size()));
  writer.Short(file.reportId);
  writer.Short(file.reportGroup);
  writer.Short(file.reportSubKey);
  writer.Text(file.description);
  for (const SavedColumnEntry& column : file.columns) {
    writer.Word(column.visible);
    writer.Word(column.width);
    writer.Word(column.columnNumber);
  }
  if (!EncodeStyles(file.styles, writer.Grow(kCustomReportStyleSize)) || !EncodeFontList(file.fontNames, &writer) ||
      !EncodeOptions(file.options, file.filterSlots, writer.Grow(kCustomReportOptionsSize)))
    return false;
  for (std::int32_t slot : kSlotStorageOrder) {
    for (std::int32_t id : file.filterSlots[static_cast<std::size_t>(slot)]) writer.Word(id);
  }
  *bytes = std::move(out);
  return true;
}

bool DecodeCustomReportFile(const std::uint8_t* bytes, std::size_t size, CustomReportFile* file) {
  if (bytes == nullptr || size < static_cast<std::size_t>(kCustomReportHeaderSize)) return false;
  CustomReportFile read;
  std::memcpy(read.formatTag.data(), bytes, 4);
  std::memcpy(read.creatorTag.data(), bytes + 4, 4);
  if (std::memcmp(bytes, "Twx", 3) != 0 || (bytes[3] != 'y' && bytes[3] != 'x'))
    return false;
  read.majorVersion = static_cast<std::int32_t>(GetWord(bytes + 8));
  read.minorVersion = static_cast<std::int32_t>(GetWord(bytes + 12));
  read.styleSource = static_cast<std::int32_t>(GetWord(bytes + 16));
  read.extraWord = static_cast<std::int32_t>(GetWord(bytes + 20));
  const bool older = IsOlderCustomReportVersion(read.majorVersion, read.minorVersion);
  Reader in(bytes, size);
  in.Take(kDescriptionLengthAt);
  const std::int32_t n = in.Word();
  const std::int32_t m = in.Word();
  read.reportId = in.Short();
  read.reportGroup = in.Short();
  read.reportSubKey = in.Short();
  if (n < 1 || n > kCustomReportMaxDescription + 1 || m < 0 || m > kCustomReportMaxColumns) return false;
  const std::uint8_t* description = in.Take(static_cast<std::size_t>(n));
  if (description == nullptr || description[n - 1] != 0 || !TakeEndedText(description, n, &read.description))
    return false;
  read.columns.resize(static_cast<std::size_t>(m));
  for (SavedColumnEntry& column : read.columns) {
    column.visible = in.Word();
    if (!older) column.width = in.Word();
    column.columnNumber = in.Word();
  }
  const std::uint8_t* styles = in.Take(kCustomReportStyleSize);
  if (styles == nullptr || !DecodeStyles(styles, &read.styles) || !DecodeFontList(&in, &read.fontNames)) return false;
  read.hasOptions = !older;
  if (!older) {
    const std::uint8_t* options = in.Take(kCustomReportOptionsSize);
    std::int32_t counts[kCustomReportSlots] = {};
    if (options == nullptr || !DecodeOptions(options, &read.options, counts) ||
        !DecodeSlots(&in, counts, &read.filterSlots))
      return false;
  }
  if (!in.Ok()) return false;
  *file = std::move(read);
  return true;
}
