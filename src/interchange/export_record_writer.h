// The export record writer: turns one record of the company file into one
// line of a delimited export file, its fields in the order the user chose.
//
// Design notes
// - Each family of export kinds has its value routine (export_*_fields):
//   given the record in use and a field number it gives the field's text
//   and whether that text is a user's text (guarded against formulas) or a
//   value the program formatted. A field number a kind does not know, or
//   whose condition fails, gives an empty field, which keeps its column.
// - Grouping: the lines of one journal transaction (kinds 5, 21, 22, 23,
//   27) follow each other and the last is followed by an empty line; a
//   consolidated tax code's components (kind 20) end the same way. A
//   journal line flagged as an exchange line (and, for kinds 21 to 23, one
//   flagged J) writes no fields, but still closes its transaction.
// - A record that cannot be read writes nothing at all and is reported by
//   the answer, so that the run can count it.
// - A journal run (kinds 5 and 21) reads its lines a chunk at a time with
//   the text records they name (VisitRecords: bodies handed over, not
//   taken into use one by one), and looks each account's number, job, tax
//   code and currency up once for the run; the run holds one snapshot of
//   the file, so nothing read changes meanwhile.
// - Card numbers, bank account numbers, names on cards, expiry dates and
//   authorisation codes are written masked, as the card window shows them,
//   unless the export was asked to write them in clear.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "interchange/export_writer.h"
#include "sys/cstring.h"

struct ExportDocumentData;

// The record being written, as the value routines see it.
struct ExportRecordContext {
  std::int32_t kind = 0;
  std::int16_t recordType = 0;
  std::int32_t recordId = 0;
  const std::uint8_t* record = nullptr;
  std::int32_t size = 0;
  std::uint32_t companyFlags = 0;
  bool sensitiveInClear = false;
  // Sale and purchase lines: their document.
  const ExportDocumentData* document = nullptr;
  // A field of the record, 0 past its end (a record older than its layout).
  template <typename T>
  T Field(int offset) const {
    T value{};
    if (record != nullptr && offset >= 0 && offset + static_cast<std::int32_t>(sizeof(T)) <= size) {
      std::memcpy(&value, record + offset, sizeof value);
    }
    return value;
  }
};

struct ExportValue {
  sys::CString text;
  ExportValueKind kind = ExportValueKind::kUserText;
};

// Writes the record's fields and ends its line (grouping as above); false
// when the record could not be read (nothing was written). The company's
// flag word is read once by the run.
bool WriteExportRecord(std::int32_t kind, const std::vector<std::int16_t>& fields, std::int16_t recordType, std::int32_t recordId,
                       std::uint32_t companyFlags);

// Whether a run of the kind reads its lines ahead (ReadExportLinesAhead).
bool ExportReadsLinesAhead(std::int32_t kind);
// Reads the journal lines of the ids and the text records they name, for
// the writes of those lines that follow; the chunk read before is dropped.
void ReadExportLinesAhead(const std::int32_t* ids, std::int32_t count);
// Drops what a run read ahead and looked up; called at a run's start and end.
void ForgetExportRunReads();

// What a journal run looks up once: text string 1 of a transaction text
// record, an account's number and currency, a job's text, a tax code's
// name and a currency's code.
sys::CString ExportTransactionText(std::int32_t textRecord);
sys::CString ExportAccountNumber(std::int32_t account);
std::int32_t ExportAccountCurrency(std::int32_t account);
sys::CString ExportJobText(std::int32_t job);
sys::CString ExportTaxCodeName(std::int32_t taxCode);
sys::CString ExportCurrencyCode(std::int32_t currency);

// The value routines of the families.
void ExportListRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportCardRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportJournalRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportBankRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportItemRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportSlipRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
void ExportDocumentRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value);
// The document of a sale or purchase line, read once for all its fields.
ExportDocumentData* LoadExportDocument(const ExportRecordContext& context);
void FreeExportDocument(ExportDocumentData* data);
// Whether a stored document line is one the exports write.
bool IsExportedDocumentLine(const std::uint8_t* line);

// Shared helpers of the value routines.
bool ExportMultipleCurrencies(const ExportRecordContext& context);
// Word n of the run's texts (yes, no and the marks).
sys::CString ExportWord(std::int16_t item);
sys::CString ExportYesNo(bool yes);
// A value the program formatted (number, amount, date, fixed word).
ExportValue ExportNumber(const sys::CString& text);
// A sensitive text: masked as the card window masks it (numbers keep their
// last digits) unless the export writes them in clear.
sys::CString ExportSensitive(const ExportRecordContext& context, const sys::CString& text, bool isNumber,
                             const char* methodName);
