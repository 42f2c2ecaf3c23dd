// Texts of list entries, locations, journal records, payment terms and
// cards, and the deletion of owned records.
#include "objects/record_texts.h"

#include <cstring>
#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

// Turns fields of stored records into short texts and plain values, and writes a few of them back.
// Most readers go through RecordValue, which copies one value out and releases the record, so an
// id found there is followed with nothing held. Journal texts take two steps: the line gives the
// id of a text record, and GetType3Text reads a numbered text from it. The document functions
// first look up the document's single payment line and then read from that. Setters write only
// when the value differs, and mark the record as changed after releasing it.
constexpr std::int32_t kLineStatusNoText = 3;

constexpr std::int16_t kRecordTypeListEntry = 20;
// What ListEntry_GetEntryKind returns for a missing entry. The kind is read as an unsigned 16-bit
// value, so this arrives as 65535 and not as -1.
constexpr std::int32_t kNoEntryKind = 0xFFFF;
constexpr std::int16_t kEntryKindList = 1541;
constexpr std::int16_t kCardKindList = 1711;
constexpr std::int16_t kTermsKindList = 1762;
constexpr std::int16_t kDayOfMonthList = 543;
constexpr std::int16_t kMessageList = 20071;
constexpr std::int16_t kTermsItem = 1;
constexpr std::int16_t kEndOfMonthItem = 20;
constexpr std::int16_t kDiscountItem = 26;
constexpr std::int16_t kUnnamedItem = 45;
constexpr std::int16_t kPaymentLineKind = 4;
constexpr std::int16_t kFirstCardKind = 15;
constexpr std::int16_t kLastCardKind = 18;
constexpr std::int32_t kFieldSecondText = 3759;
constexpr std::int32_t kFieldFirstText = 3762;
constexpr std::int16_t kIndexOwner = 3;
// Two bytes of owner type followed by four bytes of owner id, as DeleteOwnedRecords fills them in.
constexpr std::int16_t kOwnedIndexPrefix = 6;

// Reads one field of a record and gives missing when the id is not positive or the record cannot
// be had. The size is the least length asked for and must reach past the field. The value is
// copied before the release, since the pointer is not to be used afterwards; a null result is not
// released.
template <typename T>
T RecordValue(std::int16_t type, std::int32_t id, int offset, int size, T missing) {
  if (id <= 0) return missing;
  const std::uint8_t* r = UseRecordAtLeast(type, id, size);
  if (r == nullptr) return missing;
  T value = GetField<T>(r, offset);
  ReleaseRecord(type, id);
  return value;
}

std::int32_t JournalValue32(std::int32_t line, int offset) {
  return RecordValue<std::int32_t>(kRecordTypeJournal, line, offset, journal::kSize, 0);
}

// Payment methods of entry kinds 2 and 3 keep card numbers, scrambled.
bool IsCardPaymentMethod(std::int32_t method) {
  // A missing method has kind 0xFFFF, so it counts as a payment without a card.
  std::int32_t kind = ListEntry_GetEntryKind(method);
  return kind == 2 || kind == 3;
}

// Only the pair CR LF cuts the text; a lone line feed stays in it.
sys::CString CutBeforeLineBreak(const sys::CString& text) {
  std::string s = text.c_str();
  std::size_t at = s.find("\r\n");
  if (at != std::string::npos) s.resize(at);
  return s.c_str();
}

// Stores text n of one of the line's two text records when it differs.
std::int32_t SetLineText(std::int32_t line, int textOffset, std::int32_t textField, std::int16_t n,
                         std::int32_t fieldId, const char* text) {
  std::int32_t textId = JournalValue32(line, textOffset);
  // Equal text ends here, so storing the same text again neither marks the record nor sends a
  // notification.
  if (std::strcmp(GetType3Text(n, textId).c_str(), text) == 0) return 0;
  std::int32_t stored = SetType3Text(n, kRecordTypeJournal, line, textId, text);
  // The line holds just the id of its text record. It needs rewriting only when the store hands
  // back another id, for example when the line had 0 and a text record was made for it.
  if (stored != textId) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    if (r == nullptr) return 0;
    PutField<std::int32_t>(r, textOffset, stored);
    ReleaseRecord(kRecordTypeJournal, line);
    MarkRecordChanged(textField, line);
  }
  // Sent whether or not the id changed, because the text itself is different in both cases.
  NotifyFieldChanged(fieldId, line);
  return 1;
}

// Days are counted from 0 and list items from 1, so day 14 reads item 15.
sys::CString DayOfMonth(std::int16_t day) { return GetIndString(kDayOfMonthList, day + 1); }

// For card methods the number is read from its scrambled text and leaves this function only after
// MaskNumberText, which also gets the method's name. Other methods show text 9 as it stands.
// Callers that display payment details should come through here and not read text 3 themselves.
sys::CString PaymentDetailsOf(std::int32_t line) {
  std::int32_t method = JournalValue32(line, journal::kPaymentMethod);
  std::int32_t textId = JournalValue32(line, journal::kHeaderText);
  if (!IsCardPaymentMethod(method)) return GetType3Text(9, textId);
  sys::CString number = GetStoredScrambledText(3, textId, 3);
  if (number.IsEmpty()) return number;
  return MaskNumberText(number, ListEntry_GetName(method));
}

}  // namespace

sys::CString ListEntry_GetName(std::int32_t entry) {
  return entry > 0 ? RecordText(kRecordTypeListEntry, entry, list_entry::kName, list_entry::kNameLength).c_str() : "";
}

std::int32_t ListEntry_GetEntryKind(std::int32_t entry) {
  // The length asked for is the offset of the name, 34, which is just past the two-byte kind at
  // 32; an entry is not required to hold a full name.
  return RecordValue<std::uint16_t>(kRecordTypeListEntry, entry, list_entry::kEntryKind, list_entry::kName,
                                    kNoEntryKind);
}

sys::CString ListEntry_GetEntryKindName(std::int32_t entry) {
  std::int32_t kind = ListEntry_GetEntryKind(entry);
  // Kinds 0 to 4 read items 1 to 5. The 0xFFFF of a missing entry fails the test and gives an
  // empty text.
  return kind <= 4 ? GetIndString(kEntryKindList, kind + 1) : sys::CString();
}

sys::CString Location_GetCode(std::int32_t loc) {
  return loc > 0 ? RecordText(kRecordTypeLocation, loc, location::kCode, location::kCodeLength).c_str() : "";
}

sys::CString Location_GetName(std::int32_t loc) {
  return loc > 0 ? RecordText(kRecordTypeLocation, loc, location::kName, location::kNameLength).c_str() : "";
}

// Several means two or more: a file without any location (made before
// company set-up created the primary one) works in the one-location
// layouts, as one with its primary location alone does.
bool HasSeveralLocations() { return GetRecordCount(kRecordTypeLocation) > 1; }

sys::CString GetListText565(std::int16_t n) { return GetIndString(565, n); }

sys::CString ListEntry_GetReportName(std::int32_t entry) {
  sys::CString name = ListEntry_GetName(entry);
  return name.IsEmpty() ? GetIndString(kMessageList, kUnnamedItem) : name;
}

sys::CString JournalRecord_GetDescription(std::int32_t line) {
  std::int32_t textId = JournalValue32(line, journal::kHeaderText);
  // The preference decides only which text is tried first. With it on and text 2 empty, text 1 is
  // used; with it off and text 1 empty, the last step below finds text 2.
  sys::CString text = GetType3Text(GetPreferenceFlag(kPrefDescriptionFromSecondText) != 0 ? 2 : 1, textId);
  if (text.IsEmpty()) text = GetType3Text(1, textId);
  if (text.IsEmpty()) text = GetType3Text(2, textId);
  return CutBeforeLineBreak(text);
}

// Works on the second text record of the line, while JournalLine_SetFirstText works on the first.
// Each passes the offset of its id together with the field id that belongs to it; the two must
// stay paired, or the wrong field is marked as changed.
std::int32_t JournalLine_SetText(std::int32_t line, std::int16_t n, std::int32_t fieldId, const char* text) {
  return SetLineText(line, journal::kSecondHeaderText, kFieldSecondText, n, fieldId, text);
}

std::int32_t JournalLine_SetFirstText(std::int32_t line, std::int16_t n, std::int32_t fieldId, const char* text) {
  return SetLineText(line, journal::kHeaderText, kFieldFirstText, n, fieldId, text);
}

// The card is always written, before any return, and is 0 when the line has no record. It is the
// card of the line asked for, even when the text comes from another line of the transaction.
sys::CString GetJournalRecordText(std::int32_t line, std::int32_t* card) {
  *card = JournalValue32(line, journal::kCard);
  sys::CString text = JournalRecord_GetDescription(line);
  // Without a valid line there is no transaction to search, so the empty text goes back at once.
  if (!text.IsEmpty() || line <= 0) return text;
  // Takes the first description found in the order of the transaction's lines; when none has one,
  // text is still empty after the loop.
  for (std::int32_t id : TransactionLineIds(GetTransactionFirstLine(line))) {
    text = JournalRecord_GetDescription(id);
    if (!text.IsEmpty()) break;
  }
  return text;
}

sys::CString JournalRecord_GetLinkedText(std::int32_t line) {
  std::int32_t card = 0;
  // A link wins over the line's own text, and status 3 is looked at only when there is no link.
  // The card that GetJournalRecordText also delivers is not used here.
  const std::int32_t linked = JournalValue32(line, journal::kLinkedLine);
  if (linked != 0) return GetJournalRecordText(linked, &card);
  if (JournalValue32(line, journal::kPaymentStatus) == kLineStatusNoText) return {};
  return GetJournalRecordText(line, &card);
}

std::int16_t GetTransactionFirstLineValue108(std::int32_t line) {
  return RecordValue<std::int16_t>(kRecordTypeJournal, GetTransactionFirstLine(line), journal::kSecondKind,
                                   journal::kSize, 0);
}

std::int16_t JournalRecord_GetPaymentKind(std::int32_t line) {
  return RecordValue<std::int16_t>(kRecordTypeJournal, line, journal::kTextFlag, journal::kSize, 0);
}

std::int32_t JournalRecord_GetGroupingValue(std::int32_t line) { return JournalValue32(line, journal::kPayrollCategory); }

double JournalRecord_GetAmount(std::int32_t line) {
  return RecordValue<double>(kRecordTypeJournal, line, journal::kAmount, journal::kSize, 0.0);
}

std::int32_t FindDocumentPaymentRecord(std::int32_t document) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, document);
  std::int32_t found = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    // The id and the class are taken from the image before the release. Each round releases its
    // record before it can continue or return, so leaving early keeps nothing in use.
    std::int32_t id = RecordImageId(r);
    bool payment = GetField<std::int16_t>(r, journal::kJournalClass) == kPaymentLineKind;
    ReleaseRecord(kRecordTypeJournal, id);
    if (!payment) continue;
    if (found != 0) return 0;
    found = id;
  }
  return found;
}

sys::CString Document_GetPaymentMethodName(std::int32_t document) {
  return ListEntry_GetName(JournalValue32(FindDocumentPaymentRecord(document), journal::kPaymentMethod));
}

sys::CString Document_GetPaymentDetails(std::int32_t document) {
  std::int32_t line = FindDocumentPaymentRecord(document);
  return line != 0 ? PaymentDetailsOf(line) : sys::CString();
}

sys::CString Document_GetCardPaymentText(std::int32_t document, std::int16_t n) {
  std::int32_t line = FindDocumentPaymentRecord(document);
  // The method is checked before any text is read, so text n of a payment without a card is not
  // returned as if it belonged to a card.
  if (line == 0 || !IsCardPaymentMethod(JournalValue32(line, journal::kPaymentMethod))) return "";
  return GetType3Text(n, JournalValue32(line, journal::kHeaderText));
}

sys::CString Document_GetPaymentNote(std::int32_t document) {
  std::int32_t line = FindDocumentPaymentRecord(document);
  return line != 0 ? GetType3Text(6, JournalValue32(line, journal::kHeaderText)) : sys::CString();
}

sys::CString JournalRecord_GetPaymentDetails(std::int32_t line) {
  return line > 0 ? PaymentDetailsOf(line) : sys::CString();
}

// Builds the wording from up to three parts: discount, balance and end-of-month suffix. Kind 2
// with 10 discount days, a rate of 2 and 30 balance days passes a discount text made from 2 and
// 10, then "30" and an empty suffix. Kinds outside 0 to 5 give an empty text.
sys::CString FormatPaymentTerms(std::int16_t kind, std::int16_t discountDays, double discountRate,
                                std::int16_t balanceDays) {
  // These two kinds have fixed wording, items 1 and 2 of the list, and ignore days and rate.
  if (kind == 0 || kind == 1) return GetIndString(kTermsKindList, kind + 1);
  if (kind < 0 || kind > 5) return "";
  // Kinds 3 and 5 read both day values as days of the month, kinds 2 and 4 as numbers of days.
  // Kinds 4 and 5 also get the suffix.
  const bool dayOfMonth = kind == 3 || kind == 5;
  sys::CString suffix = kind >= 4 ? GetIndString(kMessageList, kEndOfMonthItem) : sys::CString();
  sys::CString discount;
  // The discount part is dropped only when days and rate are both 0; either one alone still prints
  // it.
  if (discountDays != 0 || discountRate != 0) {
    sys::CString days = dayOfMonth ? DayOfMonth(discountDays) : sys::CString(std::to_string(discountDays).c_str());
    LoadListStringParams(discount, kMessageList, kDiscountItem, FormatNumberWithSuffix(discountRate, 3), days, "", "");
  }
  sys::CString balance;
  // As a day of the month, 0 is the first day and has to be worded. As a number of days, 0 means
  // there is nothing to say and the part stays empty.
  if (dayOfMonth) {
    balance = DayOfMonth(balanceDays);
  } else if (balanceDays != 0) {
    balance = std::to_string(balanceDays).c_str();
  }
  sys::CString text;
  LoadListStringParams(text, kMessageList, kTermsItem, discount, balance, suffix, "");
  std::string s = text.c_str();
  // Empty parts can leave spaces at either end of the filled-in text, so both ends are trimmed. A
  // text of spaces alone becomes empty; without that test, substr would be called with npos and
  // throw.
  std::size_t first = s.find_first_not_of(' ');
  std::size_t last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1).c_str();
}

sys::CString PaymentTerms_GetText(std::int32_t terms) {
  if (terms <= 0) return "";
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePaymentTerms, terms, payment_terms::kSize);
  if (r == nullptr) return "";
  // All four values are copied out before the release, so the formatting, which loads list
  // strings, runs with no record held.
  std::int16_t kind = GetField<std::int16_t>(r, payment_terms::kKind);
  std::int16_t discountDays = GetField<std::int16_t>(r, payment_terms::kDiscountDays);
  double rate = GetField<double>(r, payment_terms::kDiscountRate);
  std::int16_t balanceDays = GetField<std::int16_t>(r, payment_terms::kBalanceDays);
  ReleaseRecord(kRecordTypePaymentTerms, terms);
  return FormatPaymentTerms(kind, discountDays, rate, balanceDays);
}

sys::CString Card_GetPaymentTermsText(std::int32_t card) {
  if (card <= 0) return "";
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return "";
  std::int16_t kind = RecordImageKind(r);
  std::int32_t terms = GetField<std::int32_t>(r, card_terms::kPaymentTerms);
  ReleaseRecord(kRecordTypeCard, card);
  // The terms id is read from any card but followed only for customer and vendor cards.
  return kind == kKindCustomerCard || kind == kKindVendorCard ? PaymentTerms_GetText(terms) : sys::CString();
}

std::int32_t Card_GetTwoWayChoice(std::int32_t card) {
  std::uint32_t flags = RecordValue<std::uint32_t>(kRecordTypeCard, card, card_terms::kFlagWord, card::kSize, 0);
  // Bit 8 is tested first, so 1 is the answer should both bits be set; 0 means neither is, or
  // there is no card.
  if ((flags & card_terms::kChoice1) != 0) return 1;
  return (flags & card_terms::kChoice2) != 0 ? 2 : 0;
}

void Card_SetTwoWayChoice(std::int32_t card, std::int32_t choice) {
  std::uint8_t* r = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (r == nullptr) return;
  std::uint32_t flags = GetField<std::uint32_t>(r, card_terms::kFlagWord);
  // Both bits are cleared before one is set, so the two never end up on together, and the rest of
  // the word is kept. Flags 0x104 with choice 2 become 0x004 and then 0x204. A choice other than 1
  // or 2 leaves both off.
  std::uint32_t wanted = flags & ~(card_terms::kChoice1 | card_terms::kChoice2);
  if (choice == 1) wanted |= card_terms::kChoice1;
  if (choice == 2) wanted |= card_terms::kChoice2;
  if (wanted != flags) PutField<std::uint32_t>(r, card_terms::kFlagWord, wanted);
  ReleaseRecord(kRecordTypeCard, card);
  if (wanted != flags) MarkRecordChanged(card_terms::kFieldChoice, card);
}

void Card_SetValue316(std::int32_t card, std::int16_t value) {
  std::uint8_t* r = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (r == nullptr) return;
  // The comparison is kept in a variable because it is needed again after the release, when the
  // record can no longer be read.
  bool differs = GetField<std::int16_t>(r, card_terms::kValue316) != value;
  if (differs) PutField<std::int16_t>(r, card_terms::kValue316, value);
  ReleaseRecord(kRecordTypeCard, card);
  if (differs) MarkRecordChanged(card_terms::kFieldValue316, card);
}

sys::CString Card_GetText2(std::int32_t card) {
  return GetType2Text(2, RecordValue<std::int32_t>(kRecordTypeCard, card, card_terms::kTextRecord, card::kSize, 0));
}

sys::CString Card_GetKindName(std::int32_t card) {
  std::int16_t kind = 0;
  if (const std::uint8_t* r = card > 0 ? UseRecord(kRecordTypeCard, card) : nullptr) {
    kind = RecordImageKind(r);
    ReleaseRecord(kRecordTypeCard, card);
  }
  // Kinds 15 to 18 read items 1 to 4. A missing card keeps kind 0 and so gets an empty text.
  return kind >= kFirstCardKind && kind <= kLastCardKind ? GetIndString(kCardKindList, kind - 14) : sys::CString();
}

void DeleteOwnedRecords(std::int16_t ownerType, std::int32_t ownerId) {
  // Other owner types return before any search, so a call for them deletes nothing.
  if (ownerType != 8 && ownerType != 14 && ownerType != 15 && ownerType != 21) return;
  std::uint8_t prefix[kOwnedIndexPrefix];
  // The prefix must match the index key: type in bytes 0 and 1, id in bytes 2 to 5.
  PutField<std::int16_t>(prefix, 0, ownerType);
  PutField<std::int32_t>(prefix, 2, ownerId);
  // The search starts afresh after each deletion and does not step on from a record that is gone.
  // It ends when no record of this owner is left in the index.
  for (std::int32_t id = FindRecordId(kRecordTypeOwned, kIndexOwner, prefix, kOwnedIndexPrefix, kRelationEqual);
       id != 0; id = FindRecordId(kRecordTypeOwned, kIndexOwner, prefix, kOwnedIndexPrefix, kRelationEqual)) {
    DeleteRecord(kRecordTypeOwned, id);
  }
}
