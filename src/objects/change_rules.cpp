// Transaction change rules and number checks.
#include "objects/change_rules.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

// Decides whether a recorded transaction or document may still be changed, and checks cheque,
// document and reference numbers for earlier use. IsTransactionChangeable sends a journal line to
// JudgeJournal and a document to JudgeDocument; a line that stems from a document is judged by
// that document. The number checks build fixed-length index keys with TwiceKey and search for
// records that match. Preferences switch most of these checks on or off. Fields are copied out of
// a record before it is released, and the helpers that look up other records run after that.
constexpr std::int16_t kPrefChangeRecorded = kPrefTransactionsChangeable;
constexpr std::int16_t kPrefWarnDuplicateNumbers = 750;
constexpr std::int16_t kNumberUsedList = 20071;
constexpr std::int16_t kNumberUsedItem = 22;
constexpr std::int16_t kOkCancelChoice = 1;
constexpr std::int16_t kPrefSalesDuplicates = 751;
constexpr std::int16_t kPrefPurchaseDuplicates = 752;
constexpr std::int16_t kPrefPaymentKind3Locked = 955;
constexpr std::int16_t kCardChargePending = 4;
constexpr std::int16_t kPrefSalesCheckMode = 927;
constexpr std::int16_t kPrefPurchaseCheckMode = 928;
constexpr std::int16_t kPrefSalesSameValue = 766;
constexpr std::int16_t kPrefPurchaseSameValue = 765;
// GetNextChequeNumber and NextFreeNumberText go back to 1 after this number, and AllDigitsValue
// refuses anything above it.
constexpr std::int32_t kMaxChequeNumber = 9999999;
constexpr int kCompanyEarliestDate = 316;
constexpr std::int16_t kJournalTextIndex = 18;
constexpr std::int16_t kDocumentNumberIndex = 2;
constexpr std::int16_t kDocumentReferenceIndex = 10;
constexpr int kDocumentFlags = 124;
constexpr int kDocumentKind = 130;
constexpr int kDocumentNumber = 140;
constexpr int kDocumentValue = 104;
constexpr int kDocumentStatusDetail = 194;
constexpr int kDocumentNumberLength = 10;
constexpr int kCardReferenceLength = 22;
constexpr std::int16_t kDuplicateAlert = 631;

bool Pref(std::int16_t number) { return GetPreferenceFlag(number) != 0; }

// Whether the user wants used numbers pointed out and the account has used
// this one on another transaction.
bool IsNumberUsedToWarn(std::int32_t accountId, const char* text, std::int32_t excludedLine) {
  // The search in the index comes last, so it is skipped when the preference is off or there is no
  // account.
  return Pref(kPrefWarnDuplicateNumbers) && accountId != 0 && IsReferenceNumberUsed(accountId, text, excludedLine);
}

DayNumber EarliestAllowedDate() {
  std::int32_t companyId = GetCompanyInfoRecord();
  const std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) return 0;
  // The date takes 4 bytes at offset 316, so a company record shorter than 320 bytes has none and
  // counts as 0.
  DayNumber date = GetRecordSize(company) >= kCompanyEarliestDate + 4 ? GetField<DayNumber>(company, kCompanyEarliestDate) : 0;
  ReleaseRecord(kRecordTypeSystem, companyId);
  return date;
}

// A text cut to n characters, placed twice after a prefix of the given bytes.
std::int16_t TwiceKey(std::uint8_t* key, int at, const char* text, int n) {
  // Clearing both halves first gives a short text the same zero padding each time, which the
  // full-length comparison relies on. "AB" with n = 10 at offset 2 lands at 2 and 12, and the key
  // length is 22. The caller's buffer must hold at + 2 * n bytes.
  std::memset(key + at, 0, static_cast<size_t>(2 * n));
  std::size_t length = std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(n));
  std::memcpy(key + at, text, length);
  std::memcpy(key + at + n, text, length);
  return static_cast<std::int16_t>(at + 2 * n);
}

// Source kinds fall into three groups: some defer to the source document, the listed ones go on to
// the common tests, and the rest are refused. Passing the common tests takes the preference, an
// open date, no flag-2 line, no pending payment for the payment kinds, and no card lock.
bool JudgeJournal(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return false;
  std::int16_t source = GetField<std::int16_t>(r, journal::kSourceKind);
  std::uint32_t flags = journal::Flags(r);
  DayNumber date = GetField<DayNumber>(r, journal::kDate);
  std::int32_t value184 = GetField<std::int32_t>(r, journal::kValueY);
  std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  std::int16_t paymentKind = GetField<std::int16_t>(r, journal::kTextFlag);
  ReleaseRecord(kRecordTypeJournal, lineId);
  switch (source) {
    case 8: case 9: case 26: case 27: {
      // A line of these kinds whose transaction names no document cannot be changed.
      std::int32_t documentId = GetTransactionSourceDocument(lineId);
      return documentId != 0 && IsTransactionChangeable(kRecordTypeDocument, documentId) != 0;
    }
    case 19: case 22: case 23: case 30: case 31: case 32: case 33: case 36: case 98: case 113: case 149:
    case 185: case 206: case 232: break;
    // Kind 35 joins the common tests only when value184 is 0 and kFlagX is clear.
    case 35:
      if (value184 != 0 || (flags & journal::kFlagX) != 0) return false;
      break;
    default: return false;
  }
  if (!Pref(kPrefChangeRecorded)) return false;
  if (!IsDateChangeable(date, (flags & journal::kYearEnd) != 0)) return false;
  if (TransactionHasFlag2Line(lineId)) return false;
  bool paymentKinds = source == 98 || source == 149 || source == 185 || source == 232;
  if (paymentKinds && status == 3 && TransactionHasPendingPaymentLine(lineId)) return false;
  // A card charged is not changed while the card service is on; one sent
  // with no answer yet (4) never is: recording it again would drop the
  // mark that tells the charge's outcome is unknown.
  const bool cardSource = source == 23 || source == 30 || source == 32;
  // For the card sources, kind 4 locks with or without the preference and kind 3 only with it;
  // source 19 with kind 4 is not locked here.
  const bool locked = cardSource && (paymentKind == kCardChargePending ||
                                     (Pref(kPrefPaymentKind3Locked) && paymentKind >= 3));
  return !locked;
}

bool JudgeDocument(std::int32_t documentId) {
  const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId);
  if (doc == nullptr) return false;
  // A record too short for the detail field gets detail 0, so with status 1 it does not count as
  // open.
  bool readable = GetRecordSize(doc) >= kDocumentStatusDetail + 2;
  std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
  std::int16_t detail = readable ? GetField<std::int16_t>(doc, kDocumentStatusDetail) : 0;
  std::uint32_t flags = GetField<std::uint32_t>(doc, kDocumentFlags);
  std::int16_t kind = GetField<std::int16_t>(doc, kDocumentKind);
  DayNumber date = GetField<DayNumber>(doc, document::kDate);
  ReleaseRecord(kRecordTypeDocument, documentId);
  // Open documents skip the preference and date tests below. Status 1 with detail 2 is open;
  // status 1 with detail 4 is not.
  bool open = status == 0 || (status == 1 && detail >= 1 && detail <= 3);
  if (!open) {
    if ((flags & (1u << 4)) != 0 || !Pref(kPrefChangeRecorded) || (flags & (1u << 3)) != 0) return false;
    // Kinds 8 and 9 may be changed whatever their date; for the others bit 0 of the flags is
    // passed as the year-end mark.
    if (kind != 8 && kind != 9 && !IsDateChangeable(date, (flags & 1u) != 0)) return false;
  }
  // This test and the next apply to open documents too.
  if (DocumentHasFlag2Line(documentId)) return false;
  return !(kind == 27 && status == 5 && (detail == 6 || detail == 7));
}

// Accepts digits only, so a sign, a blank or an empty text fails, while "0012" gives 12. The value
// is written on success alone.
bool AllDigitsValue(const char* text, std::int64_t* value) {
  if (text == nullptr || text[0] == '\0') return false;
  std::int64_t v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    v = v * 10 + (*p - '0');
    // Checked after each digit, so a text of any length stops long before the 64-bit number could
    // overflow.
    if (v > kMaxChequeNumber) return false;
  }
  *value = v;
  return true;
}

}  // namespace

// An id of 0 or any other record type counts as not changeable.
std::int32_t IsTransactionChangeable(std::int16_t recordType, std::int32_t id) {
  if (id == 0) return 0;
  if (recordType == kRecordTypeJournal) return JudgeJournal(id) ? 1 : 0;
  if (recordType == kRecordTypeDocument) return JudgeDocument(id) ? 1 : 0;
  return 0;
}

// The date has to pass two limits, the fiscal year start and the company's earliest date; failing
// either one closes it.
bool IsDateChangeable(DayNumber date, bool yearEnd) {
  if (FiscalDateBefore(date, yearEnd, GetFiscalYearStartDate(1), false)) return false;
  return !FiscalDateBefore(date, yearEnd, EarliestAllowedDate(), false);
}

// Adds 1 in 64 bits so that the largest stored number cannot overflow. 41 gives 42, 9999999 goes
// back to 1, and an account that cannot be read gives 1 too.
std::int32_t GetNextChequeNumber(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return 1;
  std::int64_t next = static_cast<std::int64_t>(GetField<std::int32_t>(r, account::kLastChequeNumber)) + 1;
  ReleaseRecord(kRecordTypeAccount, accountId);
  return next > kMaxChequeNumber || next < 1 ? 1 : static_cast<std::int32_t>(next);
}

// Tries numbers upward from the next one and writes each into the caller's buffer as it goes. If
// 42 is next but used, and 43 is free, the result is "43". With the preference off, or once the
// search has come round to its start, the first number is given even if used. Nothing is reserved:
// the account is unchanged.
void NextFreeNumberText(std::int32_t accountId, char* text, int size) {
  std::int32_t start = GetNextChequeNumber(accountId);
  std::int32_t number = start;
  if (Pref(kPrefWarnDuplicateNumbers)) {
    for (;;) {
      std::snprintf(text, static_cast<size_t>(size), "%d", number);
      if (!IsReferenceNumberUsed(accountId, text, 0)) return;
      number = number >= kMaxChequeNumber ? 1 : number + 1;
      if (number == start) break;
    }
  }
  std::snprintf(text, static_cast<size_t>(size), "%d", start);
}

// What is stored is the last number used, so after "1500" GetNextChequeNumber returns 1501. A text
// such as "A12" leaves the account as it is, and a lower number replaces a higher one.
void Account_SetNextChequeNumber(std::int32_t accountId, const char* text) {
  std::int64_t value = 0;
  if (!AllDigitsValue(text, &value)) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, account::kLastChequeNumber, static_cast<std::int32_t>(value));
  MarkRecordChanged(account::kFieldLastCheque, accountId);
  ReleaseRecord(kRecordTypeAccount, accountId);
}

namespace {

std::vector<std::int32_t> JournalRecordsUnder(std::int16_t index, const std::uint8_t* key, std::int16_t length) {
  std::vector<std::int32_t> ids;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, index, key, length, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, index, key, length, kRelationEqual)) {
    // The id is read before the release, since the record image should not be touched after it.
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeJournal, ids.back());
  }
  return ids;
}

}  // namespace

std::vector<std::int32_t> JournalRecordsWithReference(std::int32_t accountId, const char* text) {
  // The key is the account in 4 bytes, the number 1 in 2 bytes, then the reference twice from
  // offset 6.
  std::uint8_t key[32];
  PutField<std::int32_t>(key, 0, accountId);
  PutField<std::int16_t>(key, 4, 1);
  std::int16_t length = TwiceKey(key, 6, text, journal::kReferenceLength);
  return JournalRecordsUnder(journal::kIndexReference, key, length);
}

std::vector<std::int32_t> JournalRecordsWithText(const char* text) {
  // The key starts with the text itself, so lines of all accounts are found.
  std::uint8_t key[24];
  std::int16_t length = TwiceKey(key, 0, text, journal::kReferenceLength);
  return JournalRecordsUnder(kJournalTextIndex, key, length);
}

bool IsReferenceNumberUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine) {
  const std::vector<std::int32_t> ids = JournalRecordsWithReference(accountId, text);
  // Only this one line is left out; another line of the same transaction with the same number
  // still counts. NextFreeNumberText passes 0 to leave out none.
  return std::any_of(ids.begin(), ids.end(), [excludedLine](std::int32_t id) { return id != excludedLine; });
}

// The result is 0 whether or not the alert was shown, so this only informs; ConfirmNumberIfUsed is
// the one that can stop the caller.
std::int32_t WarnIfNumberUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine) {
  if (IsNumberUsedToWarn(accountId, text, excludedLine)) {
    ParamText(text, "", "", "");
    AlertFromStringList(kNumberUsedList, kNumberUsedItem);
  }
  return 0;
}

bool ConfirmNumberIfUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine) {
  // No question means consent, so true covers both an unused number and a warning that is switched
  // off.
  if (!IsNumberUsedToWarn(accountId, text, excludedLine)) return true;
  return AskQuestion(text, "", "", "", kNumberUsedList, kNumberUsedItem, 0, kOkCancelChoice, false);
}

bool IsJournalTextRecorded(const char* text) {
  std::uint8_t key[24];
  std::int16_t length = TwiceKey(key, 0, text, journal::kReferenceLength);
  // Uses the same key as JournalRecordsWithText but stops at the first match.
  return FindRecordId(kRecordTypeJournal, kJournalTextIndex, key, length, kRelationEqual) != 0;
}

bool IsDuplicateCheckOn(std::int32_t side, bool cardReference) {
  if (!Pref(side == 0 ? kPrefSalesDuplicates : kPrefPurchaseDuplicates)) return false;
  std::int32_t mode = GetPreferenceValue(side == 0 ? kPrefSalesCheckMode : kPrefPurchaseCheckMode);
  // Mode 0 checks document numbers only, mode 1 card references only, and any other mode both.
  return cardReference ? mode != 0 : mode != 1;
}

// Searches the documents of one side for the number, leaving out the document itself and, if the
// preference allows, those with the same kDocumentValue. The search ends at the first real
// duplicate.
std::int32_t CheckDocumentNumberUnique(std::int32_t side, const char* number, std::int32_t document,
                                       std::int32_t layout, std::int32_t status) {
  (void)layout;
  (void)status;
  if (!IsDuplicateCheckOn(side, false)) return 0;
  std::int32_t sameValue = 0;
  bool ignoreSame = false;
  if (const std::uint8_t* own = UseRecord(kRecordTypeDocument, document)) {
    sameValue = GetField<std::int32_t>(own, kDocumentValue);
    ReleaseRecord(kRecordTypeDocument, document);
    ignoreSame = Pref(side == 0 ? kPrefSalesSameValue : kPrefPurchaseSameValue);
  }
  std::uint8_t key[32];
  // The side selects the first key part: 22 for side 0 and 23 for side 1.
  PutField<std::int16_t>(key, 0, static_cast<std::int16_t>(22 + side));
  std::int16_t length = TwiceKey(key, 2, number, kDocumentNumberLength);
  bool found = false;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentNumberIndex, key, length, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeDocument, kDocumentNumberIndex, key, length, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    bool same = ignoreSame && GetField<std::int32_t>(r, kDocumentValue) == sameValue;
    ReleaseRecord(kRecordTypeDocument, id);
    if (id != document && !same) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  ParamText(number, "", "", "");
  // The result is 1 whatever the answer; answer 2 is told apart only by ProgramFailureFlag, so a
  // caller has to look at both.
  if (ShowAlert(kDuplicateAlert, 0) == 2) ProgramFailureFlag = 1;
  return 1;
}

std::int32_t CheckCardReferenceUnique(std::int32_t side, const char* reference, std::int32_t document,
                                      std::int32_t card, std::int32_t layout, std::int32_t status) {
  (void)layout;
  (void)status;
  if (!IsDuplicateCheckOn(side, true) || reference == nullptr || reference[0] == '\0') return 0;
  std::int32_t remembered = 0;
  if (const std::uint8_t* own = UseRecord(kRecordTypeDocument, document)) {
    std::int32_t ownCard = GetField<std::int32_t>(own, document::kCard);
    // The card stored in the document takes precedence over the one passed in, which serves when
    // the document has none or cannot be read.
    if (ownCard != 0) card = ownCard;
    remembered = GetField<std::int32_t>(own, kDocumentValue);
    ReleaseRecord(kRecordTypeDocument, document);
  }
  std::uint8_t key[64];
  PutField<std::int16_t>(key, 0, static_cast<std::int16_t>(22 + side));
  std::int16_t length = TwiceKey(key, 2, reference, kCardReferenceLength);
  std::string foundNumber;
  bool found = false;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentReferenceIndex, key, length, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeDocument, kDocumentReferenceIndex, key, length, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    // A duplicate must belong to another document of the same card; one that shares a nonzero
    // kDocumentValue with this document is let through.
    bool candidate = id != document && GetField<std::int32_t>(r, document::kCard) == card &&
                     !(remembered != 0 && GetField<std::int32_t>(r, kDocumentValue) == remembered);
    if (candidate) {
      const char* number = reinterpret_cast<const char*>(r + kDocumentNumber);
      // Copied before the release because the alert shows it next to the reference.
      foundNumber.assign(number, strnlen(number, kDocumentNumberLength));
    }
    ReleaseRecord(kRecordTypeDocument, id);
    if (candidate) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  ParamText(reference, foundNumber.c_str(), "", "");
  if (ShowAlert(kDuplicateAlert, 0) == 2) ProgramFailureFlag = 1;
  return 1;
}

// Any line of the transaction will do: the search starts from its first line and returns the first
// document number that is not 0. Lines that cannot be read are skipped, and 0 means that no line
// names a document.
std::int32_t GetTransactionSourceDocument(std::int32_t lineId) {
  for (std::int32_t id : TransactionLineIds(GetTransactionFirstLine(lineId))) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    std::int32_t documentId = GetField<std::int32_t>(r, journal::kDocument);
    ReleaseRecord(kRecordTypeJournal, id);
    if (documentId != 0) return documentId;
  }
  return 0;
}
