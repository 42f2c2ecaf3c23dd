// The field dictionary's tables, registration, look-up, link resolution and
// the bounded fetch of data-field values (field_dictionary.h).
#include "objects/field_dictionary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "windows/grid_cells.h"

namespace {

// Keeps the descriptions of report fields in separately allocated tables and reads field values
// through them. Tables must be allocated before fields are registered, since a registration that
// finds no entry is only counted. GetReportFieldValue is the main read path: it takes a label's
// text directly, and otherwise follows the field's links to the record that holds it and then
// calls the callback or copies from the record image. A failure shown by ShowReportError raises
// ProgramFailureFlag, after which data and computed registrations and link resolution do nothing.
constexpr std::int16_t kTableAllocationError = 1;
// One byte of the value buffer is kept for the ending zero, which leaves 255 for text.
constexpr std::int32_t kMaxTextLength = kReportValueSize - 1;

// The count covers usable fields only; AllocFieldTable adds a header entry, so {14, 8} takes nine
// entries, or 144 bytes.
struct TableSize {
  std::int16_t table;
  std::int16_t count;
};

// The tables the dictionary has, in allocation order.
constexpr TableSize kTableSizes[] = {
    {14, 8},   {5, 155},   {6, 43},    {7, 108},   {8, 47},    {4, 132},  {13, 176},  {9, 14},
    {28, 33},  {11, 428},  {1, 524},   {15, 85},   {16, 24},   {17, 5},   {18, 3},    {19, 12},
    {20, 35},  {30, 18},   {21, 39},   {23, 50},   {24, 56},   {26, 80},  {29, 8},    {32, 30},
    {34, 37},  {35, 7},    {37, 56},   {39, 4},    {40, 9},    {38, 119}, {41, 17},   {42, 6},
    {48, 524}, {49, 524},  {50, 524},  {51, 524},  {52, 524},  {53, 522}, {54, 499},  {55, 446},
};

// Indexed by format code, for example 2 bytes for a short (4) and 8 for money (10). The 1 given
// for text codes 17 to 30 is not the length of the text, which is bounded separately when the
// value is read.
constexpr std::int32_t kFormatSizes[kFormatCount] = {1, 1, 1, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 1,
                                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};

// A null pointer marks a table that is not allocated. Entry 0 of a table is a header whose offset
// holds the field count, so fields start at index 1.
ReportFieldEntry* FieldTables[kFieldTableCount] = {};
// Registering the same id twice counts twice. AllocFieldTables sets the counts back to zero.
std::int32_t RegistrationCounts[kFieldTableCount] = {};
std::int32_t RegistrationsWithoutEntry = 0;
// Freeing the field tables leaves the callbacks in place, so a callback registered again gets its
// earlier index.
ComputedFieldCallback Callbacks[kMaxComputedCallbacks] = {};
std::int32_t CallbackCount = 1;  // index 0 stands for no callback
std::unordered_map<ComputedFieldCallback, std::int32_t> CallbackIndexes;

// The first callback gets index 1 and raises CallbackCount to 2; a repeated one gets its known
// index from the map. Both a null callback and a full table give 0, which CallCallback treats as
// nothing to call.
std::int32_t CallbackIndexOf(ComputedFieldCallback callback) {
  if (callback == nullptr) return 0;
  const auto found = CallbackIndexes.find(callback);
  if (found != CallbackIndexes.end()) return found->second;
  if (CallbackCount == kMaxComputedCallbacks) return 0;
  Callbacks[CallbackCount] = callback;
  CallbackIndexes.emplace(callback, CallbackCount);
  return CallbackCount++;
}

// An index out of range leaves the buffer as it was, so the callers zero it first.
void CallCallback(std::int32_t index, std::int32_t recordId, std::uint8_t* out) {
  if (index > 0 && index < CallbackCount) Callbacks[index](recordId, reinterpret_cast<char*>(out));
}

// Splits the id into table and index: 2630 is 5 * 525 + 5, so table 5, entry 5. The id is first
// cut to 16 bits, and negative ids fail the test for an index of at least 1. Index 0 is refused
// too, because it is the header and not a field.
ReportFieldEntry* EntryOf(std::int32_t id) {
  const auto id16 = static_cast<std::int16_t>(id);
  const std::int32_t table = id16 / kFieldsPerTable;
  const std::int32_t index = id16 % kFieldsPerTable;
  if (table < 0 || table >= kFieldTableCount || index < 1) return nullptr;
  ReportFieldEntry* entries = FieldTables[table];
  // The header's count is the upper bound, and that index is itself valid because the block holds
  // one entry more than the count.
  if (entries == nullptr || index > entries[0].offset) return nullptr;
  return &entries[index];
}

// Makes no range check of its own. Callers compare the result with the table limits or have
// already found an entry for the id.
std::int32_t TableOf(std::int32_t id) { return static_cast<std::int16_t>(id) / kFieldsPerTable; }

bool IsComputedTable(std::int32_t table) { return table >= kFirstComputedTable && table <= kLastComputedTable; }

// Copies at most limit characters of the source, stopping at its zero byte,
// and ends the text.
void CopyBoundedText(const char* source, std::int32_t limit, std::uint8_t* out) {
  // Clamping keeps the ending zero inside the 256-byte buffer, at index 255 at the latest. A limit
  // of 0 gives an empty text.
  limit = std::clamp(limit, 0, kMaxTextLength);
  const std::size_t length = strnlen(source, static_cast<std::size_t>(limit));
  std::memcpy(out, source, length);
  out[length] = 0;
}

// Works in place, as the write position never passes the read position. A carriage return, alone
// or with a line feed after it, becomes one space, while a lone line feed stays.
void BlankLineBreaks(std::uint8_t* text) {
  std::uint8_t* to = text;
  for (const std::uint8_t* from = text; *from != 0; ++from) {
    if (*from == '\r') {
      *to++ = ' ';
      // Looking one byte ahead stays inside the text, because the current byte is not the ending
      // zero.
      if (from[1] == '\n') ++from;
    } else {
      *to++ = *from;
    }
  }
  *to = 0;
}

// Covers codes 17, 18 and 22 to 25. Codes 26 to 30 keep their line breaks.
bool HasLineBreaksBlanked(std::int32_t format) {
  return format == kFormatText || format == kFormatText18 ||
         (format >= kFormatFirstTextRecord && format <= kFormatLastTextRecordFlat);
}

sys::CString TextRecordString(std::int32_t format, std::int16_t number, std::int32_t textId) {
  return GetPackedText(TextRecordTypeOfFormat(format), number, textId);
}

// The value of a link field for the record that holds it, as a record id.
std::int32_t ReadLinkValue(std::int32_t holder, std::int32_t linkId, const ReportFieldEntry& link) {
  const std::int32_t size = FormatSize(link.format);
  // Only values of 1, 2 or 4 bytes can serve as record ids; with any other size the holding record
  // itself is the result.
  if (size != 1 && size != 2 && size != 4) return holder;
  // Starts zeroed, so a link that cannot be read yields record 0. A link in a label table takes
  // neither branch below and also gives 0.
  std::uint8_t value[kReportValueSize] = {};
  const std::int32_t table = TableOf(linkId);
  if (IsComputedTable(table)) {
    CallCallback(link.offset, holder, value);
  } else if (table <= kLastDataTable) {
    FetchReportFieldValue(holder, linkId, value);
  }
  // A byte is read as unsigned, but the 2- and 4-byte values keep their sign;
  // FetchReportFieldValue later takes the absolute value.
  if (size == 1) return value[0];
  if (size == 2) return GetField<std::int16_t>(value, 0);
  return GetField<std::int32_t>(value, 0);
}

// Works from the far end of the chain back. If A links to B and B links to C, which has no link, C
// is read from the row's record, its value names the record B is read from, and B's value names
// the record that holds A.
std::int32_t ResolveAtDepth(std::int32_t row, std::int32_t id, std::int32_t depth) {
  if (ProgramFailureFlag != 0) return 0;
  const ReportFieldEntry* entry = EntryOf(id);
  // A field without a link, or without an entry, belongs to the row's own record.
  if (entry == nullptr || entry->link < 1) return row;
  const ReportFieldEntry* link = EntryOf(entry->link);
  // Depth starts at 0, so eight links can be followed. A longer chain, or a link with no entry,
  // gives record 0, and the limit also ends a loop.
  if (link == nullptr || depth >= kMaxLinkDepth) return 0;
  const std::int32_t holder = ResolveAtDepth(row, entry->link, depth + 1);
  // Reading a deeper link may have raised the flag, and the 0 returned then must not be used as a
  // holder.
  if (ProgramFailureFlag != 0) return 0;
  return ReadLinkValue(holder, entry->link, *link);
}

// The stored value of one data field from a record image of size bytes.
void ReadStoredBytes(const ReportFieldEntry& entry, const std::uint8_t* record, std::int32_t size,
                     std::uint8_t* out) {
  // SetFieldEntry stores the low 16 bits as an unsigned number, so the cast restores the sign:
  // 65535 becomes -1 and is refused below.
  const std::int32_t offset = static_cast<std::int16_t>(entry.offset);
  const std::int32_t format = entry.format;
  if (offset < 0 || offset >= size) return;
  const std::int32_t room = size - offset;
  const std::uint8_t* at = record + offset;
  if (format == kFormatBit) {
    // For a bit field, decimals is the bit number counted from the offset: 10 means bit 2 of the
    // next byte. The byte must lie inside the record.
    if (entry.decimals / 8 < room) out[0] = (at[entry.decimals / 8] >> (entry.decimals % 8)) & 1;
    return;
  }
  if (format == kFormatText || format == kFormatText18 || format == kFormatTextWithBreaks) {
    // The text in the record may lack an ending zero. At most 255 bytes are copied into this
    // zeroed buffer, so its last byte always ends the text.
    char text[kReportValueSize] = {};
    std::memcpy(text, at, static_cast<std::size_t>(std::min(room, kMaxTextLength)));
    CopyBoundedText(text, std::min<std::int32_t>(entry.width, room), out);
    return;
  }
  if (format == kFormatLetters || format == kFormatListText ||
      (format >= kFormatFirstTextRecord && format <= kFormatLastTextRecord && format != kFormatTextWithBreaks)) {
    // A list text stores a 2-byte item number; the letters and text record formats store 4 bytes.
    const std::int32_t need = format == kFormatListText ? 2 : 4;
    if (room < need) return;
    if (format == kFormatLetters) {
      char letters[27] = {};
      LettersOfMask(GetField<std::uint32_t>(at, 0), letters);
      CopyBoundedText(letters, kMaxTextLength, out);
    } else if (format == kFormatListText) {
      // The stored number counts from 0 and list items from 1, so a stored 0 picks item 1.
      const sys::CString item = GetIndString(entry.extra, GetField<std::int16_t>(at, 0) + 1);
      CopyBoundedText(item.c_str(), kMaxTextLength, out);
    } else {
      const sys::CString text = TextRecordString(format, entry.extra, GetField<std::int32_t>(at, 0));
      CopyBoundedText(text.c_str(), kMaxTextLength, out);
    }
    return;
  }
  const std::int32_t bytes = FormatSize(format);
  // Copies the value whole or not at all: a 4-byte value with 3 bytes left in the record leaves
  // the buffer untouched.
  if (bytes <= room) std::memcpy(out, at, static_cast<std::size_t>(bytes));
}

}  // namespace

// The buffer must arrive zeroed, because the early returns of ReadStoredBytes write nothing and
// BlankLineBreaks then relies on finding a zero byte.
void ReadFieldFromRecord(const ReportFieldEntry& entry, const std::uint8_t* record, std::int32_t size,
                         std::uint8_t* out) {
  ReadStoredBytes(entry, record, size, out);
  if (HasLineBreaksBlanked(entry.format)) BlankLineBreaks(out);
}

// An unknown format code has size 0, so nothing is copied for it.
std::int32_t FormatSize(std::int32_t format) {
  return format >= 0 && format < kFormatCount ? kFormatSizes[format] : 0;
}

std::int16_t TextRecordTypeOfFormat(std::int32_t format) {
  // Code 26 lies inside the range but holds its text in the record itself, so it names no text
  // record.
  if (format < kFormatFirstTextRecord || format > kFormatLastTextRecord || format == kFormatTextWithBreaks) return 0;
  // The four types repeat with a step of five: 22 and 27 give 3, 23 and 28 give 2, 24 and 29 give
  // 18, 25 and 30 give 27.
  switch ((format - kFormatFirstTextRecord) % 5) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 18;
    default: return 27;
  }
}

bool IsTextFormat(std::int32_t format) { return format >= kFormatText && format <= kFormatLastTextRecord; }

void AllocFieldTables() {
  FreeFieldTables();  // tables of an earlier registration go first

  std::fill(std::begin(RegistrationCounts), std::end(RegistrationCounts), 0);
  for (const TableSize& size : kTableSizes) {
    // AllocFieldTable has already shown the error; tables allocated before the failure stay until
    // FreeFieldTables.
    if (!AllocFieldTable(size.table, size.count)) return;
  }
}

// The table number is used as an index unchecked, so it must lie from 0 to 55.
bool AllocFieldTable(std::int32_t table, std::int32_t count) {
  DisposeAndClear(&FieldTables[table]);  // a table made again replaces the old one
  auto* block = static_cast<ReportFieldEntry*>(NewHandle((count + 1) * static_cast<std::int32_t>(sizeof(ReportFieldEntry))));
  FieldTables[table] = block;
  if (block == nullptr) {
    ShowReportError(kTableAllocationError, 0);
    return false;
  }
  // EntryOf checks every index against this count, so it must be set before any field of the table
  // is registered.
  block[0].offset = count;
  return true;
}

void ShowReportError(std::int16_t item, std::int32_t number) {
  const std::string digits = number != 0 ? std::to_string(number) : std::string();
  sys::CString text;
  LoadListStringParams(text, kReportErrorList, item, digits.c_str(), "", "", "");
  ParamText(text, "", "", "");
  AlertKind0(kReportErrorAlert);
  // This flag is how callers learn of the error, as nothing is returned.
  ProgramFailureFlag = 1;
}

// Entry pointers handed out by LookupReportField are no longer valid after this.
void FreeFieldTables() {
  for (ReportFieldEntry*& table : FieldTables) DisposeAndClear(&table);
  RegistrationsWithoutEntry = 0;
}

std::int32_t FieldRegistrationsWithoutEntry() { return RegistrationsWithoutEntry; }

std::int32_t FieldRegistrationCount(std::int32_t table) {
  return table >= 0 && table < kFieldTableCount ? RegistrationCounts[table] : 0;
}

std::int32_t FieldTableCount(std::int32_t table) {
  if (table < 0 || table >= kFieldTableCount || FieldTables[table] == nullptr) return 0;
  return FieldTables[table][0].offset;
}

// Replaces the whole entry and sets extra to 0. Width and decimals are cut to 8 bits, so 255 is
// the largest width that survives. It does not look at the failure flag; its callers here do that
// first.
void SetFieldEntry(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                   std::int32_t width, std::int32_t decimals, std::int32_t currencySource) {
  ReportFieldEntry* entry = EntryOf(id);
  if (entry == nullptr) {
    ++RegistrationsWithoutEntry;
    return;
  }
  ++RegistrationCounts[TableOf(id)];
  *entry = {static_cast<std::int16_t>(offset) & 0xFFFF,
            static_cast<std::int16_t>(link),
            static_cast<std::int16_t>(currencySource),
            format,
            static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(decimals),
            0};
}

void RegisterDataField(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                       std::int32_t width, std::int32_t decimals) {
  if (ProgramFailureFlag != 0) return;
  // The two currency formats get the currency source -1, every other format 0.
  const bool money = format == kFormatCurrencyMoney || format == kFormatCurrencyMoneyDecimals;
  SetFieldEntry(id, offset, link, format, width, decimals, money ? -1 : 0);
}

void RegisterDataFieldEx(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                         std::int32_t width, std::int32_t decimals, std::int32_t extra) {
  if (ProgramFailureFlag != 0) return;
  SetFieldEntry(id, offset, link, format, width, decimals, 0);
  if (EntryOf(id) == nullptr) return;
  // Set last, because SetFieldEntry clears extra.
  EntryOf(id)->extra = static_cast<std::int16_t>(extra);
}

void RegisterListTextField(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t width,
                           std::int32_t decimals, std::int32_t listId) {
  RegisterDataFieldEx(id, offset, link, kFormatListText, width, decimals, listId);
}

// A label entry uses offset for the item number, extra for the list and width for the length of
// the text at registration.
void RegisterLabelField(std::int32_t id, std::int32_t listId) {
  ReportFieldEntry* entry = EntryOf(id);
  if (entry == nullptr) {
    ++RegistrationsWithoutEntry;
    return;
  }
  ++RegistrationCounts[TableOf(id)];
  // The index in the table doubles as the item number: id 27832 is 53 * 525 + 7 and takes item 7.
  const std::int32_t index = static_cast<std::int16_t>(id) % kFieldsPerTable;
  const sys::CString item = GetIndString(listId, index);
  *entry = {index, 0, 0, kFormatLabel, static_cast<std::uint8_t>(item.GetLength()), 0,
            static_cast<std::int16_t>(listId)};
}

// Here offset receives the callback's index instead of a byte position.
void SetComputedFieldEntry(std::int32_t id, ComputedFieldCallback callback, std::int32_t link,
                           std::int32_t format, std::int32_t width, std::int32_t decimals,
                           std::int32_t currencySource) {
  if (ProgramFailureFlag != 0) return;
  ReportFieldEntry* entry = EntryOf(id);
  if (entry == nullptr) {
    ++RegistrationsWithoutEntry;
    return;
  }
  ++RegistrationCounts[TableOf(id)];
  *entry = {CallbackIndexOf(callback),
            static_cast<std::int16_t>(link),
            static_cast<std::int16_t>(currencySource),
            format,
            static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(decimals),
            0};
}

void RegisterComputedField(std::int32_t id, ComputedFieldCallback callback, std::int32_t link,
                           std::int32_t format, std::int32_t width, std::int32_t decimals) {
  SetComputedFieldEntry(id, callback, link, format, width, decimals, 0);
}

ComputedFieldCallback ComputedFieldCallbackOf(std::int32_t id) {
  const ReportFieldEntry* entry = EntryOf(id);
  // The table is tested before the offset is used, since in a data table offset is a byte position
  // that could pass for a callback index.
  if (entry == nullptr || !IsComputedTable(TableOf(id))) return nullptr;
  if (entry->offset <= 0 || entry->offset >= CallbackCount) return nullptr;
  return Callbacks[entry->offset];
}

void RegisterLabelFields() {
  // In the order of tables 53, 54 and 55.
  static constexpr std::int16_t kLists[] = {990, 992, 993};
  for (std::int32_t table = kFirstLabelTable; table < kFieldTableCount; ++table) {
    const std::int16_t list = kLists[table - kFirstLabelTable];
    // Held while its items are read, so the list is loaded once, not once an item.
    void* held = GetResource(MakeResType("STR#"), list);
    const std::int32_t count = FieldTableCount(table);
    // A table that is not allocated has count 0 and is passed over.
    for (std::int32_t index = 1; index <= count && ProgramFailureFlag == 0; ++index) {
      RegisterLabelField(table * kFieldsPerTable + index, list);
    }
    ReleaseResource(held);
  }
}

// Walks the chain of every entry with the same limit of eight links as ResolveAtDepth, so a loop
// shows up as a chain that is too long. badId is written only when false is returned.
bool CheckFieldLinks(std::int32_t* badId) {
  for (std::int32_t table = 0; table < kFieldTableCount; ++table) {
    for (std::int32_t index = 1; index <= FieldTableCount(table); ++index) {
      const std::int32_t id = table * kFieldsPerTable + index;
      std::int32_t link = FieldTables[table][index].link;
      std::int32_t steps = 0;
      while (link >= 1) {
        // A link can reach 32767, which would be table 62, so the table needs its own check.
        if (TableOf(link) >= kFieldTableCount || ++steps > kMaxLinkDepth) {
          *badId = id;
          return false;
        }
        const ReportFieldEntry* next = EntryOf(link);
        link = next == nullptr ? 0 : next->link;
      }
    }
  }
  return true;
}

const ReportFieldEntry* LookupReportField(std::int32_t id) { return EntryOf(id); }

std::int32_t ResolveFieldRecord(std::int32_t rowRecordId, std::int32_t id) {
  return ResolveAtDepth(rowRecordId, id, 0);
}

void FetchReportFieldValue(std::int32_t recordId, std::int32_t id, std::uint8_t* out) {
  const ReportFieldEntry* entry = EntryOf(id);
  const std::int32_t table = TableOf(id);
  // Computed and label fields have no record image to read and leave the buffer unchanged.
  if (entry == nullptr || table > kLastDataTable) return;
  const std::int32_t record = std::abs(recordId);
  const std::uint8_t* image = UseRecord(static_cast<std::int16_t>(table), record);
  if (image == nullptr) return;
  ReadFieldFromRecord(*entry, image, GetRecordSize(image), out);
  // The image is released only after the value has been copied out, and not when UseRecord gave
  // null.
  ReleaseRecord(static_cast<std::int16_t>(table), record);
}

void GetReportFieldValue(std::int32_t rowRecordId, std::int32_t id, std::uint8_t* out) {
  std::memset(out, 0, kReportValueSize);
  const ReportFieldEntry* entry = EntryOf(id);
  if (entry == nullptr) return;
  const std::int32_t table = TableOf(id);
  // Labels are handled before link resolution because their text depends on no record.
  if (table >= kFirstLabelTable) {
    const sys::CString item = GetIndString(entry->extra, entry->offset);
    CopyBoundedText(item.c_str(), kMaxTextLength, out);
    return;
  }
  const std::int32_t record = ResolveFieldRecord(rowRecordId, id);
  if (!IsComputedTable(table)) {
    FetchReportFieldValue(record, id, out);
    return;
  }
  CallCallback(entry->offset, record, out);
  // Ends a text even when the callback filled all 256 bytes.
  out[kReportValueSize - 1] = 0;
}
