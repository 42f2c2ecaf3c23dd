#include "forms/form_file.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/alerts.h"
#include "core/font_names.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/form_rects.h"
#include "forms/standard_layouts.h"
#include "reports/engine/replacing_file.h"
#include "services/packed_dib.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

constexpr std::int16_t kStandardTextList = 4012;
constexpr std::size_t kLargestFormFile = 32u * 1024 * 1024;
constexpr std::int32_t kOldBitmapHeadSize = 16;
constexpr std::int32_t kFirstPictureVersion = 200;
constexpr std::int32_t kWideRecordVersion = 705;
constexpr std::int32_t kFieldNumbersVersion = 1200;

// A bounded walk over the bytes of a file; once a read would pass the end
// nothing more is read and the walk is marked failed.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool ok() const { return ok_; }
  std::size_t left() const { return ok_ ? size_ - pos_ : 0; }
  void Fail() { ok_ = false; }
  void Seek(std::size_t pos) {
    if (pos > size_) ok_ = false;
    if (ok_) pos_ = pos;
  }
  const std::uint8_t* Take(std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    const std::uint8_t* at = bytes_ + pos_;
    pos_ += n;
    return at;
  }
  std::int16_t I16() {
    const std::uint8_t* p = Take(2);
    return p == nullptr ? 0 : static_cast<std::int16_t>(p[0] | (p[1] << 8));
  }
  std::int32_t I32() {
    const std::uint8_t* p = Take(4);
    if (p == nullptr) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
  }
  AppRect Rect16() {
    ShortRect r;
    r.left = I16();
    r.top = I16();
    r.right = I16();
    r.bottom = I16();
    return ShortRectToAppRect(r);
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  std::vector<std::uint8_t> bytes;
  void I16(std::int32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void I32(std::int64_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void Fixed(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    Raw(field.data(), width);
  }
  void Rect16(const AppRect& rect) {
    const ShortRect r = AppRectToShortRect(rect);
    I16(r.left);
    I16(r.top);
    I16(r.right);
    I16(r.bottom);
  }
};

bool IsKnownCreator(const std::string& creator) {
  return creator == "ZRVP" || creator == "ZRV+" || creator == "ZRFE" || creator == "ZORV";
}

bool VersionAccepted(const FormFileHeader& header) {
  const std::int64_t version = static_cast<std::int64_t>(header.major) * 100 + header.minor;
  if (header.creator == "ZORV") return header.major == 1 && header.minor == 0;
  return header.major >= 0 && header.minor >= 0 && version <= kFormFileVersion;
}

bool IsCurrent(const FormFileHeader& header) { return header.creator == "ZRVP" && header.Version() == kFormFileVersion; }

std::int32_t RecordSizeOf(const FormFileHeader& header) {
  if (header.creator == "ZORV") return kFormFileFirstRecordSize;
  return header.Version() < kWideRecordVersion ? kFormFileOldRecordSize : kFormFileRecordSize;
}

bool HasOldPictures(const FormFileHeader& header) {
  return header.creator == "ZORV" || header.Version() < kFirstPictureVersion;
}

bool IsOwnTextField(const FormElement& element) {
  return FormElementKind(element) == kFormElementText && (element.flags & kFormFlagOwnText) != 0;
}

bool NamesFont(const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  return kind == kFormElementData || kind == kFormElementText;
}

struct OldBitmapHead {
  std::int32_t width = 0, height = 0, rowBytes = 0, planes = 0, bitCount = 0;
};

// The head of an old bitmap block when its rows fit the block.
bool ReadOldBitmapHead(const std::vector<std::uint8_t>& block, OldBitmapHead* head) {
  if (block.size() < static_cast<std::size_t>(kOldBitmapHeadSize)) return false;
  ByteReader in(block.data(), block.size());
  in.I16();
  head->width = in.I16();
  head->height = in.I16();
  head->rowBytes = in.I16();
  const std::uint8_t* pb = in.Take(2);
  head->planes = pb[0];
  head->bitCount = pb[1];
  if (head->width <= 0 || head->height <= 0 || head->rowBytes <= 0 || head->planes <= 0 || head->bitCount <= 0)
    return false;
  const std::uint64_t rows = static_cast<std::uint64_t>(head->planes) * head->rowBytes * head->height;
  const std::uint64_t needed = (static_cast<std::uint64_t>(head->width) * head->bitCount + 7) / 8;
  return rows <= block.size() - kOldBitmapHeadSize && needed <= static_cast<std::uint64_t>(head->rowBytes);
}

// A data block as its element's kind bounds it; false when the kind has no
// block or the block does not hold what the kind needs.
bool ReadDataBlock(ByteReader& in, std::int32_t length, bool oldPictures, FormElement* element,
                   std::int32_t* pictureNumber) {
  if (length < 0) return false;
  if (length == 0) return true;
  const std::uint8_t* p = in.Take(static_cast<std::size_t>(length));
  if (p == nullptr) return false;
  if (FormElementKind(*element) == kFormElementPicture) {
    element->picture.assign(p, p + length);
    OldBitmapHead head;
    PackedDibLayout dib;
    if (oldPictures ? !ReadOldBitmapHead(element->picture, &head)
                    : !PackedDibLayoutOf(element->picture.data(), element->picture.size(), &dib))
      return false;
    element->item = (*pictureNumber)++;
    return true;
  }
  if (!IsOwnTextField(*element)) return false;
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, static_cast<std::size_t>(length)));
  if (end == nullptr) return false;
  element->text = std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  return true;
}

// One element record of the file's size; the data block's length out.
FormElement ReadElementRecord(ByteReader& in, std::int32_t recordSize, std::int32_t* length) {
  FormElement element;
  element.rect = in.Rect16();
  if (recordSize == kFormFileRecordSize) {
    element.item = in.I32();
    element.variant = in.I16();
    element.picturePlacement = in.I16();
    element.flags = static_cast<std::uint32_t>(in.I32());
    element.borderWidth = in.I16();
    element.reserved = in.I16();
    element.borderColour = static_cast<std::uint32_t>(in.I32());
    element.fillColour = static_cast<std::uint32_t>(in.I32());
    element.textColour = static_cast<std::uint32_t>(in.I32());
    element.font = in.I16();
    element.fontSize = in.I16();
    element.fontStyle = in.I16();
  } else if (recordSize == kFormFileOldRecordSize) {
    element.item = in.I32();
    element.variant = in.I16();
    element.flags = static_cast<std::uint16_t>(in.I16());
    element.font = in.I16();
    element.fontSize = in.I16();
    element.fontStyle = in.I16();
  } else {
    element.item = in.I16();
    element.variant = in.I16();
    element.flags = static_cast<std::uint16_t>(in.I16());
    element.font = in.I16();
    element.fontSize = in.I16();
    in.Take(2);
  }
  *length = in.I32();
  if (FormElementKind(element) == kFormElementPicture) {
    // A picture's font fields hold its block in memory.
    element.font = 0;
    element.fontSize = 0;
  }
  return element;
}

// The font-name list at the end of the file; false when a name is not
// ended inside the list, is too long, or the count passes the list.
bool ReadFontNames(ByteReader& in, std::vector<std::string>* names) {
  const std::int32_t length = in.I32();
  if (!in.ok() || length < 2 || static_cast<std::size_t>(length) > in.left()) return false;
  const std::uint8_t* list = in.Take(static_cast<std::size_t>(length));
  ByteReader names_in(list, static_cast<std::size_t>(length));
  const std::int16_t count = names_in.I16();
  if (count < 0) return false;
  for (std::int16_t i = 0; i < count; ++i) {
    const std::size_t left = names_in.left();
    const std::uint8_t* at = names_in.Take(0);
    const auto* end = at == nullptr ? nullptr : static_cast<const std::uint8_t*>(std::memchr(at, 0, left));
    if (end == nullptr || end - at > kFormFileMaxFontName) return false;
    names->emplace_back(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
    names_in.Take(static_cast<std::size_t>(end - at) + 1);
  }
  return true;
}

// Each data and text field's file index as a company font number.
bool TranslateFontIndexes(const std::vector<std::string>& names, FormLayout* layout) {
  std::vector<std::int16_t> numbers;
  for (const std::string& name : names) numbers.push_back(std::max<std::int16_t>(FindFontNameIndex(name.c_str(), true), 0));
  for (FormElement& element : layout->elements) {
    if (!NamesFont(element)) continue;
    if (names.empty()) {
      element.font = 0;
      continue;
    }
    if (element.font < 0 || static_cast<std::size_t>(element.font) >= names.size()) return false;
    element.font = numbers[static_cast<std::size_t>(element.font)];
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream file(sys::NativePath(path.c_str()), std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kLargestFormFile) return false;
  file.seekg(0);
  bytes->resize(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(bytes->data()), size);
  return static_cast<bool>(file) || file.gcount() == size;
}

void ReportRefusal(std::int16_t item) { AskQuestionFromList(kFormFileList, item, 0, -1); }

std::int32_t IndexOfFontName(std::vector<std::string>* names, std::int16_t fontNumber) {
  const std::string name = FontNameByIndex(fontNumber).c_str();
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < names->size(); ++i) {
    if (strcasecmp((*names)[i].c_str(), name.c_str()) == 0) return static_cast<std::int32_t>(i);
  }
  names->push_back(name);
  return static_cast<std::int32_t>(names->size() - 1);
}

void WriteElement(ByteWriter& out, FormElement* element, std::vector<std::string>* fontNames) {
  element->flags &= ~kFormFlagSelected;
  if (FormElementKind(*element) == kFormElementText && !(element->flags & kFormFlagOwnText)) {
    element->text = std::string(GetIndString(kStandardTextList, element->item).c_str());
    element->flags |= kFormFlagOwnText;
    element->item = 0;
  }
  const bool picture = FormElementKind(*element) == kFormElementPicture;
  std::int32_t font = element->font;
  if (NamesFont(*element)) font = IndexOfFontName(fontNames, element->font);
  if (picture) font = 0;
  out.Rect16(element->rect);
  out.I32(element->item);
  out.I16(element->variant);
  out.I16(element->picturePlacement);
  out.I32(element->flags);
  out.I16(element->borderWidth);
  out.I16(element->reserved);
  out.I32(element->borderColour);
  out.I32(element->fillColour);
  out.I32(element->textColour);
  out.I16(font);
  out.I16(picture ? 0 : element->fontSize);
  out.I16(element->fontStyle);
  if (picture) {
    out.I32(static_cast<std::int64_t>(element->picture.size()));
    out.Raw(element->picture.data(), element->picture.size());
  } else if (IsOwnTextField(*element) && element->text) {
    out.I32(static_cast<std::int64_t>(element->text->size()) + 1);
    out.Raw(element->text->c_str(), element->text->size() + 1);
  } else {
    out.I32(0);
  }
}

void RenumberFields(std::int32_t formType, FormLayout* layout) {
  struct Renumbering {
    std::int32_t formType, from, to;
  };
  static constexpr Renumbering kMoves[] = {{15, 20, 762}, {15, 22, 761}, {15, 26, 763},
                                           {15, 39, 764}, {29, 10, 767}, {29, 12, 768}};
  for (FormElement& element : layout->elements) {
    for (const Renumbering& move : kMoves) {
      if (move.formType == formType && element.item == move.from) {
        element.item = move.to;
        break;
      }
    }
  }
}

// Drops the data fields no standard layout of the form type offers. A form
// type without standard layouts offers nothing to compare with: its fields
// stay.
void RemoveUnknownFields(std::int32_t formType, FormLayout* layout) {
  const std::vector<FormElement> known = BuildDesignerFieldList(formType);
  if (known.empty()) return;
  std::erase_if(layout->elements, [&](const FormElement& element) {
    return FormElementKind(element) == kFormElementData && !FieldListHasField(known, element.item, element.flags);
  });
}

void FitToPictureProportions(FormElement* element) {
  PackedDibLayout dib;
  if (!PackedDibLayoutOf(element->picture.data(), element->picture.size(), &dib) || dib.width <= 0 || dib.height == 0)
    return;
  const double ratio = static_cast<double>(dib.width) / std::abs(dib.height);
  const std::int32_t width = RectWidth(element->rect), height = RectHeight(element->rect);
  if (width <= 0 || height <= 0) return;
  if (width > height * ratio)
    element->rect.right = element->rect.left + static_cast<std::int32_t>(height * ratio);
  else
    element->rect.bottom = element->rect.top + static_cast<std::int32_t>(width / ratio);
}

void ConvertOldPictures(FormLayout* layout) {
  for (FormElement& element : layout->elements) {
    if (FormElementKind(element) != kFormElementPicture || element.picture.empty()) continue;
    element.picture = OldBitmapToPackedDib(element.picture);
    FitToPictureProportions(&element);
  }
}

}  // namespace

std::int32_t FormFileHeader::Version() const {
  const std::int64_t version = static_cast<std::int64_t>(major) * 100 + minor;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(version, INT32_MIN, INT32_MAX));
}

std::int16_t FormTypeToFileCode(std::int32_t formType) {
  if (formType >= 0 && formType <= 3) return static_cast<std::int16_t>(formType);
  if (formType >= 5 && formType <= 10) return static_cast<std::int16_t>(formType - 1);
  if (formType >= 12 && formType <= 17) return static_cast<std::int16_t>(formType - 2);
  if (formType >= 29 && formType <= 31) return static_cast<std::int16_t>(formType + 2);
  switch (formType) {
    case 4: return 23;
    case 11: return 24;
    case 18: return 16;
    case 19: return 28;
    case 20: return 17;
    case 21: return 29;
    case 24: return 26;
    case 28: return 34;
    case 32: return 35;
    default: return -1;
  }
}

std::int32_t FileCodeToFormType(std::int32_t code) {
  if (code >= 0 && code <= 3) return code;
  if (code >= 4 && code <= 9) return code + 1;
  if (code >= 10 && code <= 15) return code + 2;
  if (code >= 31 && code <= 33) return code - 2;
  switch (code) {
    case 23: return 4;
    case 24: return 11;
    case 16:
    case 18:
    case 25: return 18;
    case 19:
    case 28: return 19;
    case 17:
    case 20: return 20;
    case 29: return 21;
    case 26: return 24;
    case 34: return 28;
    case 35: return 32;
    default: return -1;
  }
}

bool ParseFormFileHeader(const std::uint8_t* bytes, std::size_t size, FormFileHeader* header) {
  if (size < static_cast<std::size_t>(kFormFileHeaderSize)) return false;
  ByteReader in(bytes, size);
  header->formatMark = in.I32();
  header->formCode = in.I16();
  header->major = in.I32();
  header->minor = in.I32();
  header->tag.assign(reinterpret_cast<const char*>(in.Take(4)), 4);
  header->creator.assign(reinterpret_cast<const char*>(in.Take(4)), 4);
  header->lock = in.I32();
  const char* name = reinterpret_cast<const char*>(in.Take(32));
  header->formName.assign(name, strnlen(name, kFormFileMaxNameLength));
  return in.ok();
}

std::int16_t CheckFormFileHeader(FormFileHeader* header, std::int32_t formTypeOrGroup, bool exact) {
  if (header->formatMark != 1) return kFormFileBadMarkItem;
  if (header->tag != "Emxx" || !IsKnownCreator(header->creator)) return kFormFileBadCreatorItem;
  if (header->lock != 0) return kFormFileLockedItem;
  if (!VersionAccepted(*header)) return kFormFileBadVersionItem;
  const std::int32_t formType = FileCodeToFormType(header->formCode);
  if (formType < 0) return kFormFileUnknownCodeItem;
  if (exact && formType != formTypeOrGroup) return kFormFileWrongTypeItem;
  if (!exact && !FormGroupAcceptsType(formTypeOrGroup, formType)) return -1;
  header->formCode = static_cast<std::int16_t>(formType);
  return 0;
}

bool ReadFormFileHeader(const std::string& path, std::int32_t formTypeOrGroup, bool exact, FormFileHeader* header,
                        bool report) {
  std::ifstream file(sys::NativePath(path.c_str()), std::ios::binary);
  std::uint8_t bytes[kFormFileHeaderSize];
  if (!file || !file.read(reinterpret_cast<char*>(bytes), kFormFileHeaderSize)) return false;
  FormFileHeader read;
  ParseFormFileHeader(bytes, sizeof bytes, &read);
  const std::int16_t refusal = CheckFormFileHeader(&read, formTypeOrGroup, exact);
  if (refusal > 0 && report) ReportRefusal(refusal);
  if (refusal != 0) return false;
  *header = read;
  return true;
}

bool DecodeFormFile(const std::uint8_t* bytes, std::size_t size, const FormFileHeader& header, FormLayout* layout) {
  *layout = FormLayout{};
  ByteReader in(bytes, size);
  in.Seek(kFormFileHeaderArea);
  layout->form = in.Rect16();
  layout->formsDown = in.I16();
  layout->formsAcross = in.I16();
  layout->paperSize = in.I16();
  const std::int32_t count = in.I32();
  const std::int32_t recordSize = RecordSizeOf(header);
  if (!in.ok() || count < 0 || static_cast<std::size_t>(count) > in.left() / static_cast<std::size_t>(recordSize)) {
    *layout = FormLayout{};
    return false;
  }
  const bool oldPictures = HasOldPictures(header);
  std::int32_t pictureNumber = 0;
  layout->elements.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count && in.ok(); ++i) {
    std::int32_t length = 0;
    FormElement element = ReadElementRecord(in, recordSize, &length);
    if (!in.ok() || !ReadDataBlock(in, length, oldPictures, &element, &pictureNumber)) in.Fail();
    layout->elements.push_back(std::move(element));
  }
  std::vector<std::string> names;
  if (!in.ok() || !ReadFontNames(in, &names) || !TranslateFontIndexes(names, layout)) {
    *layout = FormLayout{};
    return false;
  }
  return true;
}

std::vector<std::uint8_t> EncodeFormFile(std::int32_t formType, FormLayout* layout, const std::string& formName) {
  const std::int16_t code = FormTypeToFileCode(formType);
  if (code < 0) {
    AlertFromStringList(kFormFileList, kFormFileUnwritableTypeItem);
    return {};
  }
  ByteWriter out;
  out.I32(1);
  out.I16(code);
  out.I32(13);
  out.I32(0);
  out.Raw("Emxx", 4);
  out.Raw("ZRVP", 4);
  out.I32(0);
  out.Fixed(formName.substr(0, kFormFileMaxNameLength), 32);
  out.bytes.resize(kFormFileHeaderArea, 0);
  out.Rect16(layout->form);
  out.I16(layout->formsDown);
  out.I16(layout->formsAcross);
  out.I16(layout->paperSize);
  out.I32(static_cast<std::int64_t>(layout->elements.size()));
  std::vector<std::string> fontNames;
  for (FormElement& element : layout->elements) WriteElement(out, &element, &fontNames);
  ByteWriter list;
  list.I16(static_cast<std::int32_t>(fontNames.size()));
  for (const std::string& name : fontNames) list.Raw(name.c_str(), name.size() + 1);
  out.I32(static_cast<std::int64_t>(list.bytes.size()));
  out.Raw(list.bytes.data(), list.bytes.size());
  return out.bytes;
}

std::string GetFormsFolder(bool create, bool alert) {
  const sys::CString name = GetIndString(kFormFileList, kFormsFolderNameItem);
  if (name.IsEmpty()) {
    if (alert) AlertFromStringList(kFormFileList, kFormsFolderEmptyItem);
    return {};
  }
  const std::string folder = JoinPath(sys::GetUserDataFolder().c_str(), name).c_str();
  if (sys::GetFileAttributes(folder.c_str()) != sys::INVALID_FILE_ATTRIBUTES) return folder;
  if (create && sys::CreateDirectory(folder.c_str(), nullptr)) return folder;
  if (create && alert) AlertFromStringList(kFormFileList, kFormsFolderNotMadeItem);
  return {};
}

std::string SetFormFileExtension(const std::string& name) {
  const std::string extension = GetIndString(kFormFileList, kFormFileExtensionItem).c_str();
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

bool FormFile_Load(std::int32_t formType, FormLayout* layout, const std::string& fileName) {
  *layout = FormLayout{};
  const std::string folder = GetFormsFolder(false, false);
  if (folder.empty()) return false;
  const std::string path = JoinPath(folder.c_str(), SetFormFileExtension(fileName).c_str()).c_str();
  FormFileHeader header;
  if (!ReadFormFileHeader(path, formType, true, &header, true)) return false;
  const bool current = IsCurrent(header);
  if (!current) {
    const std::int16_t item = header.creator == "ZRVP" ? kFormFileOlderVersionItem : kFormFileOtherCreatorItem;
    if (!AskQuestionFromList(kFormFileList, item, 2, 0)) return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes) || !DecodeFormFile(bytes.data(), bytes.size(), header, layout)) return false;
  if (!current) {
    UpgradeFormLayout(formType, header, layout);
    FormFile_Save(formType, layout, path, header.formName);
  }
  return true;
}

bool FormFile_Save(std::int32_t formType, FormLayout* layout, const std::string& path, const std::string& formName) {
  const std::vector<std::uint8_t> bytes = EncodeFormFile(formType, layout, formName);
  if (bytes.empty()) return false;
  return ReplaceFileWith(sys::NativePath(path.c_str()), bytes.data(), bytes.size()) == 0;
}

void UpgradeFormLayout(std::int32_t formType, const FormFileHeader& header, FormLayout* layout) {
  const std::int32_t version = header.creator == "ZORV" ? 100 : header.Version();
  if (HasOldPictures(header)) ConvertOldPictures(layout);
  if (header.creator == "ZORV") return;
  if (version < kFieldNumbersVersion) RenumberFields(formType, layout);
  if (version < kFormFileVersion || header.creator == "ZRV+" || header.creator == "ZRFE")
    RemoveUnknownFields(formType, layout);
}

std::vector<std::uint8_t> OldBitmapToPackedDib(const std::vector<std::uint8_t>& block) {
  OldBitmapHead head;
  if (!ReadOldBitmapHead(block, &head) || head.planes != 1) return {};
  if (head.bitCount != 1 && head.bitCount != 24 && head.bitCount != 32) return {};
  const std::uint32_t colours = head.bitCount == 1 ? 2 : 0;
  const std::size_t rowBytes = ((static_cast<std::size_t>(head.width) * head.bitCount + 31) / 32) * 4;
  const std::size_t copied = std::min(rowBytes, static_cast<std::size_t>(head.rowBytes));
  ByteWriter out;
  out.I32(40);
  out.I32(head.width);
  out.I32(head.height);
  out.I16(1);
  out.I16(head.bitCount);
  out.I32(0);
  out.I32(static_cast<std::int64_t>(rowBytes * static_cast<std::size_t>(head.height)));
  out.I32(0);
  out.I32(0);
  out.I32(colours);
  out.I32(colours);
  if (colours == 2) {
    out.I32(0x00000000);
    out.I32(0x00FFFFFF);
  }
  const std::uint8_t* rows = block.data() + kOldBitmapHeadSize;
  for (std::int32_t y = head.height - 1; y >= 0; --y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * head.rowBytes;
    out.Raw(row, copied);
    out.bytes.resize(out.bytes.size() + rowBytes - copied, 0);
  }
  return out.bytes;
}
