#include "forms/pending_layouts.h"

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/path_text.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/default_layout_names.h"
#include "forms/form_file.h"
#include "forms/form_rects.h"
#include "objects/record_fields.h"
#include "services/packed_dib.h"
#include "sys/files.h"
#include "sys/paths.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr std::int16_t kChainMarker = 1;
constexpr std::int32_t kChunkDataOffset = 24;
constexpr std::int32_t kLongestChain = 32767;
constexpr std::int16_t kFormNamesList = 4018;
constexpr std::int16_t kFilePrefixItem = 35;
constexpr std::int16_t kFormNameItem = 69;
constexpr std::int16_t kStandardTextList = 4012;
constexpr std::int16_t kTextRecordType = 2;
constexpr std::int32_t kCommandCentreKind = 0;

// The chain's bytes read in order, a record at a time.
class ChainReader {
 public:
  explicit ChainReader(const PendingChunkSource& chunks) : chunks_(chunks) {}
  PendingRead state() const { return state_; }
  void Break() { state_ = PendingRead::kBroken; }
  bool Read(void* out, std::size_t n) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    while (n > 0 && state_ == PendingRead::kRead) {
      if (at_ == kPendingChunkSize || chunk_ == nullptr) {
        if (++sequence_ >= kLongestChain) {
          state_ = PendingRead::kBroken;
          break;
        }
        chunk_ = chunks_(static_cast<std::int16_t>(sequence_));
        at_ = 0;
        if (chunk_ == nullptr) state_ = PendingRead::kMissingRecord;
        continue;
      }
      const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(kPendingChunkSize - at_));
      std::memcpy(bytes, chunk_ + at_, take);
      bytes += take;
      at_ += static_cast<std::int32_t>(take);
      n -= take;
    }
    return state_ == PendingRead::kRead;
  }
  std::int16_t I16() {
    std::int16_t v = 0;
    Read(&v, 2);
    return v;
  }
  std::int32_t I32() {
    std::int32_t v = 0;
    Read(&v, 4);
    return v;
  }
  // Bytes the chain may still hold at most.
  std::int64_t MostLeft() const {
    return static_cast<std::int64_t>(kLongestChain - 1 - sequence_) * kPendingChunkSize + (kPendingChunkSize - at_);
  }

 private:
  const PendingChunkSource& chunks_;
  const std::uint8_t* chunk_ = nullptr;
  std::int32_t sequence_ = -1;
  std::int32_t at_ = 0;
  PendingRead state_ = PendingRead::kRead;
};

AppRect ReadRect(ChainReader& in) {
  ShortRect r;
  r.left = in.I16();
  r.top = in.I16();
  r.right = in.I16();
  r.bottom = in.I16();
  return ShortRectToAppRect(r);
}

// A stored picture as a packed DIB: as it is, or from the old bitmap form.
std::vector<std::uint8_t> StoredPicture(std::vector<std::uint8_t> bytes) {
  PackedDibLayout dib;
  if (PackedDibLayoutOf(bytes.data(), bytes.size(), &dib)) return bytes;
  return OldBitmapToPackedDib(bytes);
}

struct ChainKey {
  std::uint8_t bytes[10] = {};
  ChainKey(std::int16_t kind, std::int16_t sequence) {
    const std::int32_t owner = 0;
    std::memcpy(bytes, &kind, 2);
    std::memcpy(bytes + 2, &owner, 4);
    std::memcpy(bytes + 6, &kChainMarker, 2);
    std::memcpy(bytes + 8, &sequence, 2);
  }
};

std::int32_t ChainRecordId(std::int32_t formType, std::int16_t sequence) {
  ChainKey key(static_cast<std::int16_t>(kPendingLayoutKind + formType), sequence);
  return FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 10, kRelationEqual);
}

// The chain's records as the reader asks for them, each copied while it is
// in use.
class StoredChain {
 public:
  explicit StoredChain(std::int32_t formType) : formType_(formType) {}
  const std::uint8_t* Chunk(std::int16_t sequence) {
    const std::int32_t id = ChainRecordId(formType_, sequence);
    if (id == 0) return nullptr;
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeSystem, id, kChunkDataOffset + kPendingChunkSize);
    if (record == nullptr) return nullptr;
    chunks_.emplace_back(record + kChunkDataOffset, record + kChunkDataOffset + kPendingChunkSize);
    ReleaseRecord(kRecordTypeSystem, id);
    ids_.push_back(id);
    return chunks_.back().data();
  }
  const std::vector<std::int32_t>& ids() const { return ids_; }

 private:
  std::int32_t formType_;
  std::vector<std::vector<std::uint8_t>> chunks_;
  std::vector<std::int32_t> ids_;
};

bool FileExists(const std::string& path) {
  return sys::GetFileAttributes(path.c_str()) != sys::INVALID_FILE_ATTRIBUTES;
}

// A free path for the file name in the folder: the name, or the name with
// its last character replaced by "A" to "Z"; empty when all are taken.
std::string FreeLayoutPath(const std::string& folder, std::string name) {
  const std::string first = JoinPath(folder.c_str(), SetFormFileExtension(name).c_str()).c_str();
  if (!FileExists(first)) return first;
  for (char letter = 'A'; letter <= 'Z' && !name.empty(); ++letter) {
    name.back() = letter;
    const std::string path = JoinPath(folder.c_str(), SetFormFileExtension(name).c_str()).c_str();
    if (!FileExists(path)) return path;
  }
  return {};
}

// Own-text fields take their text records' words, other text fields the
// standard texts, as a layout file holds them.
void TakeTexts(FormLayout* layout) {
  for (FormElement& element : layout->elements) {
    if (FormElementKind(element) != kFormElementText) continue;
    if (element.flags & kFormFlagOwnText) {
      element.text = element.item > 0 ? std::string(GetType2Text(1, element.item).c_str()) : std::string();
    } else {
      element.text = std::string(GetIndString(kStandardTextList, element.item).c_str());
      element.flags |= kFormFlagOwnText;
    }
    element.item = 0;
  }
}

// True when the text record belongs to one of the chain's records.
bool IsChainText(const StoredChain& chain, std::int32_t text) {
  const std::uint8_t* record = UseRecordAtLeast(kTextRecordType, text, kTextStringsOffset);
  if (record == nullptr) return false;
  const std::int32_t owner = GetField<std::int32_t>(record, kTextOwnerIdOffset);
  const std::int16_t ownerType = GetField<std::int16_t>(record, kTextOwnerTypeOffset);
  ReleaseRecord(kTextRecordType, text);
  return ownerType == kRecordTypeSystem && std::find(chain.ids().begin(), chain.ids().end(), owner) != chain.ids().end();
}

void DeleteStoredLayout(const StoredChain& chain, const std::vector<std::int32_t>& texts) {
  for (const std::int32_t text : texts)
    if (IsChainText(chain, text)) DeleteRecord(kTextRecordType, text);
  for (const std::int32_t id : chain.ids()) DeleteRecord(kRecordTypeSystem, id);
}

// Exports the pending layout of the form type; false when the export
// must stop (every file name is taken).
bool ExportPendingLayout(std::int32_t formType, const std::string& folder, bool* missingReported) {
  StoredChain chain(formType);
  FormLayout layout;
  std::vector<std::int32_t> texts;
  const PendingRead read =
      ReadPendingLayout([&chain](std::int16_t sequence) { return chain.Chunk(sequence); }, &layout, &texts);
  if (read != PendingRead::kRead) {
    if (!*missingReported) AlertFromStringList(kFormFileList, kPendingLayoutMissingItem);
    *missingReported = true;
    return true;
  }
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  const std::string formName = GetIndString(kFormNamesList, static_cast<std::int16_t>(kFormNameItem + formType)).c_str();
  const std::string path = FreeLayoutPath(folder, PendingLayoutFileName(formType, today.month, today.day));
  if (path.empty()) {
    AlertListStringParams(kFormFileList, kFormFileAllNamesTakenItem, formName.c_str(), "", "", "");
    return false;
  }
  TakeTexts(&layout);
  if (BeginUpdate() == 0) return false;
  if (FormFile_Save(formType, &layout, path, formName)) {
    DeleteStoredLayout(chain, texts);
    if (GetUserLayoutSource(formType) == kLayoutSourceCustom)
      SetDefaultLayoutName(formType, BaseNamePart(path.c_str()).c_str());
  } else
    AlertListStringParams(kFormFileList, kFormFileNotMadeItem, path.c_str(), "", "", "");
  EndUpdate();
  return ProgramFailureFlag == 0;
}

}  // namespace

PendingRead ReadPendingLayout(const PendingChunkSource& chunks, FormLayout* layout,
                              std::vector<std::int32_t>* textRecords) {
  *layout = FormLayout{};
  textRecords->clear();
  ChainReader in(chunks);
  layout->form = ReadRect(in);
  layout->formsDown = in.I16();
  layout->formsAcross = in.I16();
  layout->paperSize = in.I16();
  const std::int32_t count = in.I32();
  if (in.state() != PendingRead::kRead) return in.state();
  if (count < 0 || static_cast<std::int64_t>(count) * kPendingElementSize > in.MostLeft()) return PendingRead::kBroken;
  for (std::int32_t i = 0; i < count && in.state() == PendingRead::kRead; ++i) {
    FormElement element;
    element.rect = ReadRect(in);
    element.item = in.I32();
    element.variant = in.I16();
    element.flags = static_cast<std::uint16_t>(in.I16());
    const std::int32_t fontWord = in.I32();
    element.fontStyle = in.I16();
    if (FormElementKind(element) == kFormElementPicture) {
      if (fontWord < 0 || fontWord > in.MostLeft()) {
        in.Break();
        break;
      }
      std::vector<std::uint8_t> picture(static_cast<std::size_t>(fontWord));
      if (!in.Read(picture.data(), picture.size())) break;
      element.picture = StoredPicture(std::move(picture));
    } else {
      element.font = static_cast<std::int16_t>(fontWord & 0xFFFF);
      element.fontSize = static_cast<std::int16_t>(fontWord >> 16);
    }
    if (FormElementKind(element) == kFormElementText && (element.flags & kFormFlagOwnText) && element.item > 0)
      textRecords->push_back(element.item);
    layout->elements.push_back(std::move(element));
  }
  if (in.state() != PendingRead::kRead) {
    *layout = FormLayout{};
    textRecords->clear();
  }
  return in.state();
}

std::string PendingLayoutFileName(std::int32_t formType, std::int32_t month, std::int32_t day) {
  char date[8];
  std::snprintf(date, sizeof date, "%02d%02d", month % 100, day % 100);
  return std::string(GetIndString(kFormNamesList, static_cast<std::int16_t>(kFilePrefixItem + formType)).c_str()) +
         date;
}

void ProcessPendingLayouts() {
  std::vector<std::int32_t> pending;
  for (std::int32_t formType = 0; formType < kFormTypeCount; ++formType)
    if (ChainRecordId(formType, 0) != 0) pending.push_back(formType);
  const std::string folder = pending.empty() ? std::string() : GetFormsFolder(true, true);
  bool missingReported = false;
  for (const std::int32_t formType : pending) {
    if (folder.empty() || !ExportPendingLayout(formType, folder, &missingReported)) break;
  }
  if (FindWindowSlot(kCommandCentreKind) < 0) PostAppEvent(kOpenKindQueue, kCommandCentreKind, 0);
}
