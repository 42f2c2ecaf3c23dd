// The report field dictionary: for every record field id (table x 525 +
// index), where a report or a printed form finds the value and how it is
// shown. A data field lies at a fixed offset of a record of the table's
// record type (tables 1 to 42), a computed field is produced by a callback
// (tables 48 to 52) and a label field is an item of a string list (tables 53
// to 55). The tables are built once at start-up and only read afterwards.
//
// Reading is bounded: a value is never taken from past the end of its
// record, a text is cut to the smallest of its width, 255 characters and
// what the record holds after the offset, and always ends with a zero byte.
// Link chains are followed to a fixed depth.
#pragma once

#include <cstdint>

constexpr std::int32_t kFieldTableCount = 56;
constexpr std::int32_t kFirstComputedTable = 48;
constexpr std::int32_t kLastComputedTable = 52;
constexpr std::int32_t kFirstLabelTable = 53;
constexpr std::int32_t kLastDataTable = 42;
constexpr std::int32_t kFieldsPerTable = 525;
// The caller's value buffer; texts hold at most 255 characters.
constexpr std::int32_t kReportValueSize = 256;
constexpr std::int32_t kMaxLinkDepth = 8;
constexpr std::int32_t kMaxComputedCallbacks = 2048;

// Format codes.
constexpr std::int32_t kFormatBit = 0;
constexpr std::int32_t kFormatByte = 1;
constexpr std::int32_t kFormatChar = 2;
constexpr std::int32_t kFormatFlag = 3;
constexpr std::int32_t kFormatShort = 4;
constexpr std::int32_t kFormatLong = 5;
constexpr std::int32_t kFormatDate = 7;
constexpr std::int32_t kFormatMinutes = 8;
constexpr std::int32_t kFormatMoney = 10;
constexpr std::int32_t kFormatCurrencyMoney = 14;
constexpr std::int32_t kFormatCurrencyMoneyDecimals = 15;
constexpr std::int32_t kFormatText = 17;
constexpr std::int32_t kFormatText18 = 18;
constexpr std::int32_t kFormatLetters = 19;
constexpr std::int32_t kFormatLabel = 20;
constexpr std::int32_t kFormatListText = 21;
constexpr std::int32_t kFormatFirstTextRecord = 22;
constexpr std::int32_t kFormatLastTextRecordFlat = 25;
constexpr std::int32_t kFormatTextWithBreaks = 26;
constexpr std::int32_t kFormatLastTextRecord = 30;
constexpr std::int32_t kFormatCount = 34;

// One entry, 16 bytes. `offset` holds the byte offset of a data field, the
// item number of a label field, or the index of a computed field's callback
// in the callback table.
struct ReportFieldEntry {
  std::int32_t offset;
  std::int16_t link;
  std::int16_t currencySource;
  std::int32_t format;
  std::uint8_t width;
  std::uint8_t decimals;
  std::int16_t extra;
};
static_assert(sizeof(ReportFieldEntry) == 16);

// A computed field's routine: writes the stored value of its format for the
// record id into the 256-byte buffer.
using ComputedFieldCallback = void (*)(std::int32_t recordId, char* out);

// Size in bytes of a stored value by format code.
std::int32_t FormatSize(std::int32_t format);
// True for the formats whose values are texts (17 to 30).
bool IsTextFormat(std::int32_t format);
// The record type of the text record a data field of the format names by
// the id at its offset (3, 2, 18 or 27); 0 for a format that names none.
std::int16_t TextRecordTypeOfFormat(std::int32_t format);

// The report errors: alert 140 shows item item of string list 20055, "^0"
// replaced by number (by nothing for 0), and sets the failure flag.
constexpr std::int16_t kReportErrorList = 20055;
constexpr std::int16_t kReportErrorAlert = 140;
void ShowReportError(std::int16_t item, std::int32_t number);

// Table allocation: AllocFieldTables allocates every table the dictionary
// has, in its fixed order, and stops at the first failure.
void AllocFieldTables();
bool AllocFieldTable(std::int32_t table, std::int32_t count);
void FreeFieldTables();
// Number of entries of the table; 0 for one that is not allocated.
std::int32_t FieldTableCount(std::int32_t table);
// Number of registrations written into the table since it was allocated.
std::int32_t FieldRegistrationCount(std::int32_t table);
// Registrations whose id lies in no allocated table or beyond its table's
// count since the tables were last freed; each such field would print blank.
std::int32_t FieldRegistrationsWithoutEntry();

// Registration (start-up only).
void SetFieldEntry(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                   std::int32_t width, std::int32_t decimals, std::int32_t currencySource);
void RegisterDataField(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                       std::int32_t width, std::int32_t decimals);
void RegisterDataFieldEx(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t format,
                         std::int32_t width, std::int32_t decimals, std::int32_t extra);
void RegisterListTextField(std::int32_t id, std::int32_t offset, std::int32_t link, std::int32_t width,
                           std::int32_t decimals, std::int32_t listId);
void RegisterLabelField(std::int32_t id, std::int32_t listId);
// A computed entry keeps its callback as an index into a fixed table of
// callbacks (index 0: none); a callback not yet in the table is added.
void SetComputedFieldEntry(std::int32_t id, ComputedFieldCallback callback, std::int32_t link,
                           std::int32_t format, std::int32_t width, std::int32_t decimals,
                           std::int32_t currencySource);
void RegisterComputedField(std::int32_t id, ComputedFieldCallback callback, std::int32_t link,
                           std::int32_t format, std::int32_t width, std::int32_t decimals);
// The callback of a computed field; null for any other field.
ComputedFieldCallback ComputedFieldCallbackOf(std::int32_t id);

// Registers the data fields of tables 1 to 42 and the label fields of tables
// 53 to 55, skipping all when the failure flag is set.
void RegisterDataFieldTable();
std::int32_t DataFieldRegistrationCount();
void RegisterLabelFields();
// True when no entry's link chain loops or names a field outside the 56
// tables (a link into a table that is not allocated is allowed: it yields
// record 0). Reports the first bad field id through badId.
bool CheckFieldLinks(std::int32_t* badId);

// The entry of the field; null when its table is not allocated or the index
// lies beyond the table's count.
const ReportFieldEntry* LookupReportField(std::int32_t id);
// The id of the record that holds the field for the row's record.
std::int32_t ResolveFieldRecord(std::int32_t rowRecordId, std::int32_t id);
// The stored value of a data field taken from a record image of size bytes
// into the zeroed 256-byte buffer (nothing of a value the record does not
// hold whole).
void ReadFieldFromRecord(const ReportFieldEntry& entry, const std::uint8_t* record, std::int32_t size,
                         std::uint8_t* out);
// Fetches a data field's stored value of record |recordId| into the
// 256-byte buffer.
void FetchReportFieldValue(std::int32_t recordId, std::int32_t id, std::uint8_t* out);
// The stored value of the field for the row's record into the zeroed
// 256-byte buffer: the callback's value, the label's text or the record's
// bytes.
void GetReportFieldValue(std::int32_t rowRecordId, std::int32_t id, std::uint8_t* out);
