// Document numbering: the counters of the company record, the number texts,
// storing and releasing numbers, the re-check of a number inside the
// recording update, and the small readers of document texts.
#include "objects/document_numbers.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "data/company_record.h"
#include "objects/record_fields.h"

namespace {

constexpr int kCounterBase = 212;
constexpr std::int32_t kCounterField = 601;
constexpr int kListCounter = 584;
constexpr std::int32_t kListCounterField = 920;
constexpr int kSlipCounter = 424;
constexpr std::int32_t kSlipCounterField = 672;
constexpr int kReservedAccount = 628;
constexpr std::int16_t kPrefixList = 522;
constexpr std::int16_t kListPrefixList = 530;
constexpr std::int16_t kSourceTextList = 3701;
constexpr int kDocumentNumberOffset = 140;
constexpr int kDocumentNumberLength = 10;
constexpr int kDocumentReferenceOffset = 150;
constexpr int kDocumentReferenceLength = 22;
constexpr int kRecurringNameOffset = 88;
constexpr int kRecurringNameLength = 32;
constexpr std::int16_t kRecordTypeRecurring = 21;
constexpr std::int16_t kDuplicateList = 20071;
constexpr std::int16_t kDuplicateItem = 22;

struct Counter {
  int offset;
  std::int32_t field;
};

Counter DocumentCounter(std::int32_t kind) { return {kCounterBase + 4 * kind, kCounterField + kind}; }

std::int32_t ReadCounter(const Counter& counter) {
  std::int32_t companyId = GetCompanyInfoRecord();
  const std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) return -1;
  std::int32_t value = GetField<std::int32_t>(company, counter.offset);
  ReleaseRecord(kRecordTypeSystem, companyId);
  return value;
}

std::int32_t NextOf(std::int32_t counter) {
  if (counter < 0) return 0;
  std::int32_t next = counter + 1;
  return next >= kNumberLimit ? 1 : next;
}

void WriteCounter(const Counter& counter, std::int32_t value) {
  std::int32_t companyId = GetCompanyInfoRecord();
  std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  PutField<std::int32_t>(company, counter.offset, value);
  MarkRecordChanged(counter.field, companyId);
  ReleaseRecord(kRecordTypeSystem, companyId);
}

void StoreCounter(const Counter& counter, const char* text) {
  std::int32_t value = NumberTextValue(text, true);
  if (value < 0 || !BeginUpdate()) return;
  WriteCounter(counter, value);
  EndUpdate();
}

void ReleaseCounter(const Counter& counter, const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  std::int32_t savedFlag = ProgramFailureFlag;
  std::int32_t value = NumberTextValue(text, false);
  if (value >= 0 && value == ReadCounter(counter) && LockFileForUpdate(false, true)) {
    if (ReadCounter(counter) == value) WriteCounter(counter, value == 1 ? kNumberLimit : value - 1);
    EndUpdate();
  }
  ProgramFailureFlag = savedFlag;
}

std::string SixDigits(std::int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", number);
  return digits;
}

bool SaleOrPurchaseNumberTaken(std::int32_t side, const std::string& number) {
  std::uint8_t key[2 + 2 * kDocumentNumberLength] = {};
  PutField<std::int16_t>(key, 0, static_cast<std::int16_t>(22 + side));
  std::size_t n = std::min<std::size_t>(number.size(), kDocumentNumberLength);
  std::memcpy(key + 2, number.data(), n);
  std::memcpy(key + 2 + kDocumentNumberLength, number.data(), n);
  return FindRecordId(kRecordTypeDocument, 2, key, sizeof key, kRelationEqual) != 0;
}

std::int16_t SourceItem(std::int16_t kind) {
  switch (kind) {
    case 19: return 1;
    case 22: return 2;
    case 23: return 3;
    case 40: return 10;
    case 206: return 11;
    default: return 0;
  }
}

std::int16_t DocumentSourceItem(std::int16_t kind, std::int16_t status) {
  std::int16_t base = kind == 26 ? 4 : kind == 27 ? 7 : 0;
  if (base == 0) return 0;
  return static_cast<std::int16_t>(base + (status == 0 ? 0 : status == 1 ? 1 : 2));
}

Counter SalePurchaseCounter(std::int32_t side) { return DocumentCounter(kDocumentSale + (side != 0 ? 1 : 0)); }

// The value of a numeric sale or purchase number text; -1 otherwise.
std::int64_t SalePurchaseNumberValue(const char* text) {
  if (text == nullptr) return -1;
  const char* p = text;
  while (*p != '\0' && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') return -1;
  std::int64_t value = 0;
  for (; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    value = value * 10 + (*p - '0');
    if (value >= kSalePurchaseNumberLimit) return -1;
  }
  return value;
}

std::int32_t NextSalePurchaseNumber(std::int32_t n) { return n + 1 >= kSalePurchaseNumberLimit ? 1 : n + 1; }

std::string EightDigits(std::int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08d", number);
  return digits;
}

}  // namespace

std::int32_t GetSalePurchaseCounter(std::int32_t side) { return ReadCounter(SalePurchaseCounter(side)); }

std::string SalePurchaseNumber_Next(std::int32_t side) {
  if (IsDuplicateCheckOn(side, false)) return SalePurchaseNumber_NextFree(side);
  return EightDigits(NextSalePurchaseNumber(std::max(0, GetSalePurchaseCounter(side))));
}

std::string SalePurchaseNumber_NextFree(std::int32_t side) {
  const std::int32_t first = NextSalePurchaseNumber(std::max(0, GetSalePurchaseCounter(side)));
  const std::int32_t kind = kDocumentSale + (side != 0 ? 1 : 0);
  for (std::int32_t n = first;;) {
    const std::string text = EightDigits(n);
    if (!IsDocumentNumberTaken(kind, text)) return text;
    n = NextSalePurchaseNumber(n);
    if (n == first) return text;
  }
}

void SalePurchaseNumber_MarkUsed(std::int32_t side, const char* text) {
  const std::int64_t value = SalePurchaseNumberValue(text);
  if (value < 0 || !BeginUpdate()) return;
  if (ReadCounter(SalePurchaseCounter(side)) != value) WriteCounter(SalePurchaseCounter(side), static_cast<std::int32_t>(value));
  EndUpdate();
}

void SalePurchaseNumber_Release(std::int32_t side, const char* text) {
  const std::int64_t value = SalePurchaseNumberValue(text);
  if (value < 0) return;
  const std::int32_t savedFlag = ProgramFailureFlag;
  if (LockFileForUpdate(false, true)) {
    if (ReadCounter(SalePurchaseCounter(side)) == value) {
      WriteCounter(SalePurchaseCounter(side), value <= 1 ? kSalePurchaseNumberLimit - 1 : static_cast<std::int32_t>(value - 1));
    }
    EndUpdate();
  }
  ProgramFailureFlag = savedFlag;
}

std::int32_t NumberTextValue(const char* text, bool requireDigits) {
  if (text == nullptr) return -1;
  std::string s = text;
  while (!s.empty() && !std::isdigit(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
  while (!s.empty() && !std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (s.empty()) return -1;
  std::int64_t value = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      if (requireDigits) return -1;
      break;
    }
    value = value * 10 + (c - '0');
    if (value >= kNumberLimit) return -1;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t GetNextDocumentNumber(std::int32_t kind) {
  if (kind < 0 || kind >= kDocumentKindCount) return 0;
  return NextOf(ReadCounter(DocumentCounter(kind)));
}

std::string FormatNextDocumentNumber(std::int32_t kind) {
  return std::string(GetIndString(kPrefixList, kind + 1).c_str()) + SixDigits(GetNextDocumentNumber(kind));
}

std::int32_t GetNextListNumber() { return NextOf(ReadCounter({kListCounter, kListCounterField})); }

std::string FormatNextListNumber(std::int32_t variant) {
  return std::string(GetIndString(kListPrefixList, variant != 0 ? 1 : 2).c_str()) + SixDigits(GetNextListNumber());
}

std::string FormatNextNumberAS() { return "AS" + SixDigits(NextOf(ReadCounter({kSlipCounter, kSlipCounterField}))); }

void SetNextDocumentNumber(std::int32_t kind, const char* text) {
  if (kind >= 0 && kind < kDocumentKindCount) StoreCounter(DocumentCounter(kind), text);
}

void SetNextListNumber(const char* text) { StoreCounter({kListCounter, kListCounterField}, text); }

void SetNextNumberAS(const char* text) { StoreCounter({kSlipCounter, kSlipCounterField}, text); }

void ReleaseDocumentNumber(std::int32_t kind, const char* text) {
  if (kind >= 0 && kind < kDocumentKindCount) ReleaseCounter(DocumentCounter(kind), text);
}

void ReleaseListNumber(const char* text) { ReleaseCounter({kListCounter, kListCounterField}, text); }

bool IsDocumentNumberTaken(std::int32_t kind, const std::string& number) {
  if (kind == kDocumentSale || kind == kDocumentPurchase) return SaleOrPurchaseNumberTaken(kind - 1, number);
  return IsJournalTextRecorded(number.c_str());
}

std::int32_t ClaimDocumentNumber(std::int32_t kind, std::string* number, bool proposed) {
  if (!IsDocumentNumberTaken(kind, *number)) return 1;
  if (!proposed) {
    ParamText(number->c_str(), "", "", "");
    AlertFromStringList(kDuplicateList, kDuplicateItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  std::string prefix = GetIndString(kPrefixList, kind + 1).c_str();
  std::int32_t start = NumberTextValue(number->c_str(), false);
  std::int32_t candidate = start < 0 ? GetNextDocumentNumber(kind) : NextOf(start);
  for (std::int32_t tries = 0; tries < kNumberLimit; ++tries) {
    std::string text = prefix + SixDigits(candidate);
    if (!IsDocumentNumberTaken(kind, text)) {
      *number = text;
      return 1;
    }
    candidate = NextOf(candidate);
  }
  ProgramFailureFlag = 1;
  return 0;
}

std::string Document_GetNumber(std::int32_t documentId) {
  return RecordText(kRecordTypeDocument, documentId, kDocumentNumberOffset, kDocumentNumberLength);
}

std::string Document_GetReferenceText(std::int32_t documentId) {
  return RecordText(kRecordTypeDocument, documentId, kDocumentReferenceOffset, kDocumentReferenceLength);
}

// Text n of the type-2 text record whose id a record holds at an offset.
std::string LinkedType2Text(std::int16_t recordType, std::int32_t id, int offset, std::int16_t n) {
  std::int32_t textId = 0;
  if (const std::uint8_t* r = id != 0 ? UseRecord(recordType, id) : nullptr) {
    if (GetRecordSize(r) >= offset + 4) textId = GetField<std::int32_t>(r, offset);
    ReleaseRecord(recordType, id);
  }
  return textId != 0 ? std::string(GetType2Text(n, textId).c_str()) : std::string();
}

std::string Card_GetText(std::int32_t cardId, std::int16_t n) {
  constexpr int kCardTextOffset = 160;
  return LinkedType2Text(kRecordTypeCard, cardId, kCardTextOffset, n);
}

std::string Company_GetText(std::int16_t n) {
  constexpr int kCompanyTextOffset = 60;
  return LinkedType2Text(kRecordTypeSystem, GetCompanyInfoRecord(), kCompanyTextOffset, n);
}

std::string Recurring_GetName(std::int32_t id) {
  return RecordText(kRecordTypeRecurring, id, kRecurringNameOffset, kRecurringNameLength);
}

std::string Transaction_GetSourceText(std::int16_t recordType, const std::uint8_t* record) {
  std::int16_t item = 0;
  if (recordType == kRecordTypeJournal) item = SourceItem(GetField<std::int16_t>(record, 106));
  if (recordType == 8) item = SourceItem(GetField<std::int16_t>(record, 82));
  if (recordType == kRecordTypeRecurring) {
    item = DocumentSourceItem(GetField<std::int16_t>(record, 82), GetField<std::int16_t>(record, 86));
  }
  if (recordType == kRecordTypeDocument) {
    item = DocumentSourceItem(GetField<std::int16_t>(record, 130), GetField<std::int16_t>(record, 136));
  }
  return item == 0 ? std::string() : std::string(GetIndString(kSourceTextList, item).c_str());
}

std::int32_t DocumentAllowsChange(std::int32_t documentId) {
  const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId);
  if (doc == nullptr) return 0;
  bool locked = (GetField<std::uint32_t>(doc, 124) & (1u << 3)) != 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  return locked ? 0 : 1;
}

std::int32_t GetReservedAccountId() {
  std::int32_t companyId = GetCompanyInfoRecord();
  const std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) return 0;
  std::int32_t id = GetRecordSize(company) >= kReservedAccount + 4 ? GetField<std::int32_t>(company, kReservedAccount) : 0;
  ReleaseRecord(kRecordTypeSystem, companyId);
  return id;
}
