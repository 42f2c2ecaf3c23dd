// Card counters and contact-log entries of posting; see card_updates.h.
#include "objects/card_updates.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"

namespace {

// Keeps a card's payment counters and writes its contact-log entries for posted amounts.
// JournalLine_AddContactLogEntry reads a journal line and either composes the text itself or hands
// the amount to Card_AddPostingContact. Both routes end in Card_AddContactLogEntry, which creates
// the record and then has NotifyContactLogChange tell the lists. CardContactFacts reads the log
// back for one card. The recording mode is merely stored for callers; no function here acts on it.
constexpr std::int32_t kFieldPaidCount = 5812;
constexpr std::int32_t kFieldPaidDays = 5813;
constexpr std::int32_t kFieldPaymentHistory = 6021;
constexpr std::int16_t kContactTexts = 20070;
constexpr std::uint32_t kContactClass3Bit = 1u << 4;
constexpr std::uint32_t kContactClass4Bit = 1u << 5;
constexpr std::int16_t kPrefContactTexts = 957;

std::int32_t RecordingMode = 0;

// An id2 of 0 means a single condition. A v2 of 0 is still sent when id2 is set, as for parameters
// 301 and 303 below.
void SendList(std::int16_t list, std::int16_t id1, std::int32_t v1, std::int16_t id2 = 0, std::int32_t v2 = 0) {
  void* block = nullptr;
  AppendPackedParameter(&block, id1, kRelationEqual, &v1);
  if (id2 != 0) AppendPackedParameter(&block, id2, kRelationEqual, &v2);
  NotifyListUpdate(list, block, false);
}

}  // namespace

// Only lists 23 and 204 are told which card changed; the others get fixed values.
void NotifyContactLogChange(std::int32_t cardId) {
  SendList(42, 639, 8);
  SendList(23, 1353, cardId);
  SendList(204, 1254, cardId);
  for (std::int16_t parameter : {1351, 1352}) {
    SendList(22, parameter, 0);
    SendList(178, parameter, 0);
  }
  SendList(44, 624, 3, 301, 0);
  SendList(44, 624, 3, 303, 0);
}

std::int32_t GetRecordingMode() { return RecordingMode; }

void SetRecordingMode(std::int32_t mode) { RecordingMode = mode; }

// Both numbers are added to the stored totals, so negative ones take a payment back: 4 and 90 with
// 1 and 20 added become 5 and 110. A card that cannot be read is passed over silently.
void Card_AddPaymentDays(std::int32_t cardId, std::int32_t count, std::int32_t days) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (card == nullptr) return;
  PutField<std::int32_t>(card, card::kPaidCount, GetField<std::int32_t>(card, card::kPaidCount) + count);
  PutField<std::int32_t>(card, card::kPaidDays, GetField<std::int32_t>(card, card::kPaidDays) + days);
  MarkRecordChanged(kFieldPaidCount, cardId);
  MarkRecordChanged(kFieldPaidDays, cardId);
  MarkRecordChanged(kFieldPaymentHistory, cardId);
  ReleaseRecord(kRecordTypeCard, cardId);
}

void Card_AddContactLogEntry(std::int32_t cardId, DayNumber date, const char* text) {
  if (cardId == 0) return;
  std::int32_t id = 0;
  NewRecord(kRecordTypeContactLog, kKindContactLog, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeContactLog, id);
  PutField<std::int32_t>(r, contact_log::kCard, cardId);
  PutField<DayNumber>(r, contact_log::kDate, date);
  // The text goes into a record of its own, and the entry keeps only the number SetType2Text
  // returns.
  PutField<std::int32_t>(r, contact_log::kText, SetType2Text(1, kRecordTypeContactLog, id, 0, text));
  MarkRecordChanged(contact_log::kFieldWhole, id);
  ReleaseRecord(kRecordTypeContactLog, id);
  // Sent last, when the entry is filled in and released, so a list that reads it again finds the
  // complete record.
  NotifyContactLogChange(cardId);
}

void Card_AddPostingContact(std::int32_t cardId, DayNumber date, double amount, const char* reference, bool class4) {
  // Starting from 0 means that no entry is written if the flag word is not filled in.
  std::uint32_t word = 0;
  GetCompanyFlagWord(&word);
  if ((word & (class4 ? kContactClass4Bit : kContactClass3Bit)) == 0) return;
  // A card that cannot be read does not stop the entry; the amount is then formatted with currency
  // 0.
  std::int32_t currency = 0;
  if (const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize)) {
    currency = GetField<std::int32_t>(card, card::kCurrency);
    ReleaseRecord(kRecordTypeCard, cardId);
  }
  sys::CString formatted = FormatValueByFormat(RoundToDecimals(2, amount), currency, 0);
  // The items run against the class numbers: item 2 is for class 4 and item 3 for class 3.
  sys::CString kind = GetIndString(kContactTexts, class4 ? 2 : 3);
  sys::CString text;
  LoadListStringParams(text, kContactTexts, 1, kind.c_str(), formatted.c_str(), reference, "");
  Card_AddContactLogEntry(cardId, date, text.c_str());
}

// Text flag 2 or 3 makes this function compose the entry itself, without asking the company flags
// that Card_AddPostingContact checks. With any other flag nothing is logged unless withTexts is
// set.
void JournalLine_AddContactLogEntry(std::int32_t lineId, bool class4, bool withTexts) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  const std::int16_t textFlag = GetField<std::int16_t>(r, journal::kTextFlag);
  const std::int32_t cardId = GetField<std::int32_t>(r, journal::kCard);
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const double amount = journal::SignedAmount(r);
  const std::int32_t headerText = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int32_t secondText = GetField<std::int32_t>(r, journal::kSecondHeaderText);
  const char* stored = reinterpret_cast<const char*>(r + journal::kReference);
  // The stored reference may fill its field with no terminator, so the length is bounded. It is
  // copied because the record is released before the text is built.
  const std::string reference(stored, strnlen(stored, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, lineId);
  if (textFlag != 2 && textFlag != 3) {
    if (withTexts) Card_AddPostingContact(cardId, date, amount, reference.c_str(), class4);
    return;
  }
  const bool two = textFlag == 2;
  sys::CString first;
  sys::CString second;
  // With the preference off both texts stay empty, but the entry is still written.
  if (GetPreferenceFlag(kPrefContactTexts) != 0) {
    first = GetType3Text(5, headerText);
    second = GetType3Text(two ? 5 : 4, secondText);
  }
  std::int32_t currency = 0;
  if (const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize)) {
    currency = GetField<std::int32_t>(card, card::kCurrency);
    ReleaseRecord(kRecordTypeCard, cardId);
  }
  sys::CString formatted = FormatValueByFormat(RoundToDecimals(2, amount), currency, 0);
  sys::CString text;
  // Flag 2 with withTexts joins items 1 and 6, without it uses item 8 alone; flag 3 takes 5 and 7
  // in their place.
  if (withTexts) {
    sys::CString kind = GetIndString(kContactTexts, class4 ? 2 : 3);
    sys::CString tail;
    LoadListStringParams(text, kContactTexts, 1, kind.c_str(), formatted.c_str(), reference.c_str(), "");
    LoadListStringParams(tail, kContactTexts, two ? 6 : 5, first.c_str(), second.c_str(), "", "");
    text += tail;
  } else {
    LoadListStringParams(text, kContactTexts, two ? 8 : 7, formatted.c_str(), reference.c_str(), first.c_str(),
                         second.c_str());
  }
  Card_AddContactLogEntry(cardId, date, text.c_str());
}

// Walks the card's entries by the 4-byte card number, the leading part of the index key. The
// latest date is found by comparison, not taken from the index order. With day 100, recontact
// dates 0 and 130 are not due, but 100 is.
void CardContactFacts(std::int32_t cardId, std::int32_t day, std::int32_t* latest, bool* recontactDue) {
  *latest = 0;
  *recontactDue = false;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&cardId);
  std::int32_t previous = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate, key, 4, kRelationEqual);
       id != 0 && id != previous;
       id = NextMatchingRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate, key, 4, kRelationEqual)) {
    // Set before the entry is read, so the loop also ends if the walk returns the same unreadable
    // entry twice.
    previous = id;
    const std::uint8_t* entry = UseRecord(kRecordTypeContactLog, id);
    if (entry == nullptr) continue;
    *latest = std::max(*latest, GetField<std::int32_t>(entry, contact_log::kDate));
    const std::int32_t recontact = GetField<std::int32_t>(entry, contact_log::kRecontactDate);
    if (recontact != 0 && recontact <= day) *recontactDue = true;
    ReleaseRecord(kRecordTypeContactLog, id);
  }
}
