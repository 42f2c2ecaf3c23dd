// The export record writer (see the design notes in the header).
#include "interchange/export_record_writer.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/keys.h"
#include "data/text_records.h"
#include "interchange/export_run.h"
#include "interchange/export_selection.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"

namespace {

// Writes one record of the company file as one delimited line, keyed by an export kind number.
// WriteExportRecord fetches the record, either from the lines read ahead or through UseRecord,
// wraps it in an ExportRecordContext, and asks ValueOf for the text of each chosen field before it
// ends the line and, where a group closes, adds an empty one. The file-level Reads holds journal
// lines, texts and looked-up names that the value helpers share during a run. ReadExportLinesAhead
// must run before the writes of its chunk, and ForgetExportRunReads at both ends of the run.
constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemYes = 121;
constexpr std::int16_t kItemNo = 122;
constexpr std::uint32_t kMultipleCurrenciesBit = 1u << 10;

// The six kind tests do not overlap and together cover kinds 1 to 29. A new kind has to be placed
// in one of them here and given a record type in ExportRecordType, or its fields come out empty.
bool IsJournalKind(std::int32_t kind) { return kind == 5 || kind == 27 || (kind >= 21 && kind <= 23); }

bool IsListKind(std::int32_t kind) { return kind == 1 || kind == 19 || kind == 20 || kind == 24 || kind == 25 || kind == 28; }

bool IsCardKind(std::int32_t kind) { return (kind >= 6 && kind <= 9) || kind == 29; }

bool IsDocumentKind(std::int32_t kind) { return kind >= 10 && kind <= 18; }

bool IsItemKind(std::int32_t kind) { return kind == 2 || kind == 3; }

bool IsSlipKind(std::int32_t kind) { return kind == 4 || kind == 26; }

ExportValue ValueOf(const ExportRecordContext& context, std::int16_t field) {
  ExportValue value;
  // A kind that no branch takes leaves the value as constructed, an empty user text, so the column
  // is still written.
  if (IsListKind(context.kind)) {
    ExportListRecordValue(context, field, &value);
  } else if (IsCardKind(context.kind)) {
    ExportCardRecordValue(context, field, &value);
  } else if (context.kind == 22 || context.kind == 23) {
    // Kinds 22 and 23 also satisfy IsJournalKind, so this branch has to stand before the journal
    // one; in the other order their bank values would not be reached.
    ExportBankRecordValue(context, field, &value);
  } else if (IsJournalKind(context.kind)) {
    ExportJournalRecordValue(context, field, &value);
  } else if (IsDocumentKind(context.kind)) {
    ExportDocumentRecordValue(context, field, &value);
  } else if (IsItemKind(context.kind)) {
    ExportItemRecordValue(context, field, &value);
  } else if (IsSlipKind(context.kind)) {
    ExportSlipRecordValue(context, field, &value);
  }
  return value;
}

// A journal line whose fields are left out: an exchange line, and for the
// transaction kinds also a line flagged J.
bool SkipsFields(std::int32_t kind, std::uint32_t flags) {
  // Kind 27 is a journal kind too but falls through to false, so its lines keep their fields
  // whatever their flags. For kind 5 the J flag alone does not suppress a line.
  if (kind == 5) return (flags & journal::kExchangeLine) != 0;
  if (kind >= 21 && kind <= 23) return (flags & (journal::kExchangeLine | journal::kFlagJ)) != 0;
  return false;
}

// Whether no exported line of the document follows the line at position.
bool IsLastLineOfDocument(std::int32_t document, std::int32_t position) {
  // The search key is the document id's four bytes, matched for equality, so the walk visits the
  // lines of this one document.
  std::uint8_t prefix[4];
  std::memcpy(prefix, &document, 4);
  bool last = true;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual)) {
    // The id is taken while the record is in use, because releasing needs it and the image is not
    // to be read afterwards.
    const std::int32_t id = RecordImageId(r);
    // The size test comes first so that a line shorter than the layout is not read past its end.
    // Example: with positions 1, 2 and 3, where 3 is not an exported line, the line at 2 counts as
    // the last.
    const bool later = GetRecordSize(r) >= sale_line::kSize && GetField<std::int32_t>(r, sale_line::kPosition) > position &&
                       IsExportedDocumentLine(r);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    last = last && !later;
  }
  return last;
}

bool IsLastComponent(std::int32_t owner, std::int32_t position) {
  // Positions count from 0: a tax code with three components has its last one at position 2.
  return position == static_cast<std::int32_t>(TaxCode_ComponentIds(owner).size()) - 1;
}

constexpr std::int16_t kRecordTypeTransactionText = 3;

// What a journal run read ahead and looked up (see the header).
struct RunReads {
  // The bodies lie end to end in one buffer. The map keeps offsets and not pointers, because the
  // buffer may move as it grows: bodies of 120 and 90 bytes are kept as {0, 120} and {120, 90}.
  std::vector<std::uint8_t> lineBytes;
  std::unordered_map<std::int32_t, std::pair<std::size_t, std::int32_t>> lines;  // id: offset, length
  std::unordered_map<std::int32_t, sys::CString> texts;
  // One map per sort of object, since an account and a job may carry the same id.
  std::unordered_map<std::int32_t, sys::CString> accountNumbers, jobs, taxCodes, currencyCodes;
  std::unordered_map<std::int32_t, std::int32_t> accountCurrencies;
};

RunReads Reads;

// The value kept for the id, looked up the first time it is asked for.
template <typename Value, typename Lookup>
Value Remembered(std::unordered_map<std::int32_t, Value>& kept, std::int32_t id, Lookup lookup) {
  const auto found = kept.find(id);
  if (found != kept.end()) return found->second;
  // An empty text or a 0 is kept like any other result, so an id without a value is not looked up
  // again either.
  return kept.emplace(id, lookup(id)).first->second;
}

// The body of a journal line read ahead; false when it was not.
bool LineReadAhead(std::int16_t recordType, std::int32_t id, const std::uint8_t** body, std::int32_t* size) {
  // Ids are looked up among journal lines alone; a record of another type could carry the same
  // number.
  if (recordType != kRecordTypeJournal) return false;
  const auto found = Reads.lines.find(id);
  if (found == Reads.lines.end()) return false;
  *body = Reads.lineBytes.data() + found->second.first;
  *size = found->second.second;
  return true;
}

// The text record a line names at the offset, 0 when its body ends before.
std::int32_t TextRecordOf(const std::uint8_t* body, std::int32_t size, int offset) {
  // All four bytes have to lie inside the body: at offset 40 a body of 44 bytes is read, one of 43
  // gives 0.
  return offset + 4 <= size ? GetField<std::int32_t>(body, offset) : 0;
}

}  // namespace

// The other journal kinds, 22, 23 and 27, take their lines into use one by one in
// WriteExportRecord.
bool ExportReadsLinesAhead(std::int32_t kind) { return kind == 5 || kind == 21; }

void ReadExportLinesAhead(const std::int32_t* ids, std::int32_t count) {
  // The chunk's lines and texts are replaced, while account numbers, jobs, tax codes and
  // currencies stay for the rest of the run. Clearing lineBytes ends the life of body pointers
  // that LineReadAhead gave out for the chunk before.
  Reads.lineBytes.clear();
  Reads.lines.clear();
  Reads.texts.clear();
  std::vector<std::int32_t> textIds;
  VisitRecords(kRecordTypeJournal, ids, count, [&](const std::uint8_t* body, std::int32_t size) {
    // The offset is the buffer's length before the body is appended, so this must come ahead of
    // the insert.
    Reads.lines[RecordImageId(body)] = {Reads.lineBytes.size(), size};
    Reads.lineBytes.insert(Reads.lineBytes.end(), body, body + size);
    for (const int offset : {journal::kHeaderText, journal::kLineText}) {
      const std::int32_t text = TextRecordOf(body, size, offset);
      // Lines that share a text add its id more than once; Reads.texts still holds a single entry
      // for it.
      if (text > 0) textIds.push_back(text);
    }
  });
  VisitRecords(kRecordTypeTransactionText, textIds.data(), static_cast<std::int32_t>(textIds.size()),
               [](const std::uint8_t* body, std::int32_t size) {
                 Reads.texts[RecordImageId(body)] = PackedTextOfBody(body, size, 1);
               });
}

void ForgetExportRunReads() { Reads = RunReads{}; }

sys::CString ExportTransactionText(std::int32_t textRecord) {
  const auto found = Reads.texts.find(textRecord);
  // A text that was not read ahead, as in kinds that do not read ahead, is fetched from its record
  // and not kept.
  return found != Reads.texts.end() ? found->second : GetType3Text(1, textRecord);
}

sys::CString ExportAccountNumber(std::int32_t account) {
  return Remembered(Reads.accountNumbers, account, [](std::int32_t id) { return Account_GetNumberText(id, false); });
}

std::int32_t ExportAccountCurrency(std::int32_t account) {
  return Remembered(Reads.accountCurrencies, account, GetAccountCurrency);
}

sys::CString ExportJobText(std::int32_t job) { return Remembered(Reads.jobs, job, Job_GetText); }

sys::CString ExportTaxCodeName(std::int32_t taxCode) {
  return Remembered(Reads.taxCodes, taxCode, [](std::int32_t id) { return sys::CString(GetTaxCodeName(id).c_str()); });
}

sys::CString ExportCurrencyCode(std::int32_t currency) {
  return Remembered(Reads.currencyCodes, currency, [](std::int32_t id) {
    return sys::CString(RecordText(kRecordTypeCurrency, id, currency::kCode, currency::kCodeLength).c_str());
  });
}

bool ExportMultipleCurrencies(const ExportRecordContext& context) { return (context.companyFlags & kMultipleCurrenciesBit) != 0; }

sys::CString ExportWord(std::int16_t item) { return GetIndString(kRunTexts, item); }

sys::CString ExportYesNo(bool yes) { return ExportWord(yes ? kItemYes : kItemNo); }

ExportValue ExportNumber(const sys::CString& text) { return ExportValue{text, ExportValueKind::kProgramValue}; }

sys::CString ExportSensitive(const ExportRecordContext& context, const sys::CString& text, bool isNumber,
                             const char* methodName) {
  // An empty text is returned as it is, so a field without a value stays blank instead of showing
  // a mask.
  if (context.sensitiveInClear || text.GetLength() == 0) return text;
  return isNumber ? MaskNumberText(text.c_str(), methodName) : MaskWholeText(text.c_str());
}

// False means that the record could not be read. A failure raised while its fields are written
// still gives true, and the caller finds it in ProgramFailureFlag.
bool WriteExportRecord(std::int32_t kind, const std::vector<std::int16_t>& fields, std::int16_t recordType, std::int32_t recordId,
                       std::uint32_t companyFlags) {
  ExportRecordContext context;
  context.kind = kind;
  context.recordType = recordType;
  context.recordId = recordId;
  context.sensitiveInClear = ExportChoices.sensitiveInClear;
  context.companyFlags = companyFlags;
  const std::uint8_t* record = nullptr;
  const bool readAhead = LineReadAhead(recordType, recordId, &record, &context.size);
  if (!readAhead) {
    // A record taken into use here has to be released below; a line read ahead belongs to Reads
    // and is not released.
    record = UseRecord(recordType, recordId);
    if (record == nullptr) return false;
    context.size = GetRecordSize(record);
  }
  // This has to precede the first call of Field, which gives 0 while the record is null.
  context.record = record;
  const bool journalKind = IsJournalKind(kind);
  // The offset has this meaning in journal lines alone, so other kinds get flags of 0.
  const std::uint32_t flags = journalKind ? context.Field<std::uint32_t>(journal::kFlags) : 0;
  const bool skipped = SkipsFields(kind, flags);
  // The document is loaded once for all the fields of the line and freed on whichever return is
  // taken; other kinds hold a null pointer.
  std::unique_ptr<ExportDocumentData, void (*)(ExportDocumentData*)> document(
      IsDocumentKind(kind) ? LoadExportDocument(context) : nullptr, FreeExportDocument);
  context.document = document.get();
  if (!skipped) {
    for (const std::int16_t field : fields) {
      if (ProgramFailureFlag != 0) break;
      const ExportValue value = ValueOf(context, field);
      WriteExportField(value.text, ',', value.kind);
    }
  }
  // These four are copied out now because the group tests below run after the record is released.
  // They are read for whatever record type is in hand and mean something just for kind 20 and the
  // document kinds, which alone use them.
  const std::int32_t owner = context.Field<std::int32_t>(tax_component::kOwner);
  const std::int32_t position = context.Field<std::int32_t>(tax_component::kPosition);
  const std::int32_t lineDocument = context.Field<std::int32_t>(sale_line::kDocument);
  const std::int32_t linePosition = context.Field<std::int32_t>(sale_line::kPosition);
  if (!readAhead) ReleaseRecord(recordType, recordId);
  // After a failure the line is left without its end; the release above has already been done.
  if (ProgramFailureFlag != 0) return true;
  // A line's own end, then the empty line that closes its group.
  if (!skipped) EndExportRecord();
  // A skipped line can be the last of its transaction. It then writes no line of its own but still
  // adds the empty one, so the next transaction stays separate.
  if (journalKind && EndsItsTransaction(recordId)) EndExportRecord();
  if (kind == 20 && IsLastComponent(owner, position)) EndExportRecord();
  if (IsDocumentKind(kind) && IsLastLineOfDocument(lineDocument, linePosition)) EndExportRecord();
  return true;
}
