// List 44 of the forms batch (record_list_forms.h).
#include "objects/record_list_forms.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/collation.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

namespace {

constexpr std::int16_t kDocumentsBySide = 2;
constexpr std::int16_t kDocumentsBySideAndStatus = 3;
constexpr std::int16_t kSales = 22;
constexpr std::int16_t kPurchases = 23;
constexpr std::int16_t kSaleWindowKind = 26;
constexpr std::int16_t kPurchaseWindowKind = 27;
constexpr int kLayoutOffset = 128;
constexpr int kSourceKindOffset = 130;
constexpr int kDateFlagsOffset = 124;
constexpr int kNumberOffset = 140;
constexpr int kNumberLength = 10;
constexpr int kDeliveryOffset = 192;
// The record must reach past the delivery word, 192 + 2 = 194 bytes, before DocumentQualifies may
// read that far.
constexpr int kDocumentBytes = kDeliveryOffset + 2;
// A marker rather than a status: AppendFormsDocuments drops the status from the key when it gets
// this value.
constexpr std::int16_t kEveryStatusOfSide = 6;
constexpr std::int16_t kOpenStatuses = 5;  // statuses 2 to 4

constexpr std::int16_t kJournalByClass = 4;
constexpr std::int16_t kJournalByAccount = 5;
constexpr std::int16_t kJournalByCardAndDate = 6;
constexpr std::int16_t kPaymentsClass = 3;
constexpr std::int16_t kReceiptsClass = 4;
constexpr std::int16_t kPaycheckKind = 113;
constexpr std::int16_t kPurgedPaymentKind = 149;
constexpr std::uint32_t kPrintedFlag = 1u << 10;
constexpr std::uint32_t kYearEndFlag = 1u << 9;
// Two bits are tested together: bit 2 must be set and bit 3 clear, so flags ending in 0x4 match
// while those ending in 0xC do not.
constexpr std::uint32_t kBalanceKindMask = 0xCu;
constexpr std::uint32_t kBalanceKind = 0x4u;
constexpr std::uint32_t kBalanceSignFlag = 1u << 8;
constexpr int kJournalDeliveryBytes = kDeliveryOffset + 2;
constexpr int kCardBalance = 248;
constexpr int kCardIdentifierBytes = 4;
constexpr std::int16_t kCardsOfKindByName = 4;
constexpr std::int16_t kCardsByName = 2;
constexpr std::int16_t kAddressZipItem = 4;

// The layout the filter's option word chooses for the side.
std::int16_t WantedLayout(const BatchSelection& filter, bool purchases) {
  // Mailed and printed forms keep their layout choices in separate bits of the option word, so the
  // mode decides which bits are read.
  const bool mail = filter.mode == kBatchModeEmail;
  if (purchases)
    return static_cast<std::int16_t>(mail ? OptionBits(filter.options, 22, 2) : OptionBits(filter.options, 4, 2));
  if (mail) return static_cast<std::int16_t>(OptionBits(filter.options, 20, 2));
  // Printed sales fold several option values onto one layout: 0 to 3 stand as they are, 4 to 6
  // become 0 to 2, and from 7 on the count restarts at 0. An option of 5 gives layout 1, and 9
  // gives layout 2.
  const auto v = static_cast<std::int16_t>(OptionBits(filter.options, 0, 4));
  if (v <= 3) return v;
  return static_cast<std::int16_t>(v > 6 ? v - 7 : v - 4);
}

// Status 2 is still to be delivered in both modes; 1 waits for e-mail only and 0 for the other
// mode only. Without the switch the status is not looked at.
bool PassesDelivery(const BatchSelection& filter, std::int16_t status) {
  if (!filter.stillToDeliverOnly) return true;
  if (filter.mode == kBatchModeEmail) return status == 1 || status == 2;
  return status == 0 || status == 2;
}

// The bounds count only while the range is switched on. A year-end mark travels with the date and
// with both bounds, so the comparison does not rest on the day alone.
bool PassesDateRange(const BatchSelection& s, DayNumber date, std::int32_t yearEnd) {
  return !s.useDateRange || FiscalDateInRange(date, yearEnd, s.fromDate, s.fromYearEnd, s.toDate, s.toYearEnd) != 0;
}

bool PassesNumbers(const BatchSelection& s, const std::string& number) {
  return !s.useNumberRange || PassesFormNumberRange(number, s.fromNumber, s.toNumber);
}

bool IsDigitsOnly(const std::string& text) {
  // An empty text is not a number, so a range with an empty bound is compared as text in
  // PassesFormNumberRange.
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Two digit texts by value, at any length: without their leading zeros the
// longer is the greater, and texts of one length compare digit by digit.
int CompareDigitValues(const std::string& a, const std::string& b) {
  // A text of zeros only has no other digit to find; the minimum turns that result into the text's
  // size, leaving a length of 0. So "000" and "0" compare equal.
  const std::size_t aStart = std::min(a.find_first_not_of('0'), a.size());
  const std::size_t bStart = std::min(b.find_first_not_of('0'), b.size());
  const std::size_t aLength = a.size() - aStart, bLength = b.size() - bStart;
  // Comparing lengths first avoids converting to an integer, which long numbers could overflow.
  // "0012" against "9" leaves lengths 2 and 1, so the first is greater.
  if (aLength != bLength) return aLength < bLength ? -1 : 1;
  return a.compare(aStart, aLength, b, bStart, bLength);
}

std::string TextAt(const std::uint8_t* record, int offset, int length) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  // The length limit matters because a number that fills its field has no terminating zero; the
  // scan must not run into the next field.
  return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

bool DocumentQualifies(const std::uint8_t* r, std::int32_t size, const BatchSelection& filter, bool purchases,
                       std::int16_t layout) {
  // This test has to stay first, since the reads below are at fixed offsets and do not check the
  // size themselves.
  if (size < kDocumentBytes) return false;
  if (GetField<std::int16_t>(r, kSourceKindOffset) != (purchases ? kPurchaseWindowKind : kSaleWindowKind)) return false;
  if (GetField<std::int16_t>(r, kLayoutOffset) != layout) return false;
  if (!PassesDelivery(filter, GetField<std::int16_t>(r, kDeliveryOffset))) return false;
  // Only the lowest bit of the flags word is the year-end mark; the other bits are masked off
  // before the range test.
  if (!PassesDateRange(filter, GetField<DayNumber>(r, document::kDate),
                       GetField<std::int16_t>(r, kDateFlagsOffset) & 1)) {
    return false;
  }
  if (!PassesNumbers(filter, TextAt(r, kNumberOffset, kNumberLength))) return false;
  return !filter.oneCustomerOnly || GetField<std::int32_t>(r, document::kCard) == filter.batchCustomer;
}

// Appends to list 44 the records of the index under the key prefix that
// the test keeps, in index order.
template <typename Keep>
void AppendRecordsUnder(std::int16_t recordType, std::int16_t index, const void* prefix, std::int16_t length,
                        Keep keep) {
  // The key is not copied. The caller's prefix must stay valid and unchanged until the walk ends,
  // because it is passed again for each step.
  const auto* key = static_cast<const std::uint8_t*>(prefix);
  std::uint8_t* record = FindRecord(recordType, index, key, length, kRelationEqual);
  while (record != nullptr) {
    // The id is taken while the record is held; after the release below the image must not be
    // read. For the same reason the test runs before the release and only its result is kept.
    const std::int32_t id = RecordImageId(record);
    const bool kept = keep(record);
    ReleaseRecord(recordType, id);
    if (kept) AppendToRecordList(kFormsRecordsList, id);
    // The step is given no current record, so the walk's place is held by the access layer. A test
    // that searched this same index could disturb it.
    record = NextMatchingRecord(recordType, index, key, length, kRelationEqual);
  }
}

// The keys under the prefix give the documents in index order; their
// records are then read together, by ranges of ids, without each being
// used and released in turn.
void AppendDocumentsUnder(const std::uint8_t* prefix, std::int16_t index, std::int16_t length,
                          const BatchSelection& filter, bool purchases, std::int16_t layout) {
  // The ids are collected before any record is read, which fixes the order the list will have. An
  // id of 0 ends the key walk.
  std::vector<std::int32_t> ids;
  for (std::int32_t id = GetRecordRefByKey(kRecordTypeDocument, index, prefix, length, kRelationEqual); id != 0;
       id = NextKeyRecordId(kRecordTypeDocument, index, prefix, length, kRelationEqual))
    ids.push_back(id);
  std::vector<std::int32_t> qualifying;
  // The visitor only notes which ids pass and appends nothing, as the order of the visits need not
  // be the index order.
  VisitRecords(kRecordTypeDocument, ids.data(), static_cast<std::int32_t>(ids.size()),
               [&](const std::uint8_t* r, std::int32_t size) {
                 if (DocumentQualifies(r, size, filter, purchases, layout)) qualifying.push_back(RecordImageId(r));
               });
  // Sorting serves the binary search alone; the list order still comes from ids. With keys giving
  // 9, 4, 7 and the documents 4 and 9 passing, the list receives 9, then 4.
  std::sort(qualifying.begin(), qualifying.end());
  for (const std::int32_t id : ids)
    if (std::binary_search(qualifying.begin(), qualifying.end(), id)) AppendToRecordList(kFormsRecordsList, id);
}

// Journal records of the batch's groups.

std::uint32_t JournalFlags(const std::uint8_t* r) { return GetField<std::uint32_t>(r, journal::kFlags); }
std::int16_t Direction(const std::uint8_t* r) { return GetField<std::int16_t>(r, journal::kFlagsFG); }
std::int16_t SourceKind(const std::uint8_t* r) { return GetField<std::int16_t>(r, journal::kSourceKind); }
std::int16_t OriginKind(const std::uint8_t* r) { return GetField<std::int16_t>(r, journal::kSecondKind); }

// Paycheques are listed only while payroll is available, and no record of
// a kind closed to the signed-on user.
bool OriginAllowed(const std::uint8_t* r) {
  const std::int16_t origin = OriginKind(r);
  return !IsKindRestricted(origin) && (origin != kPaycheckKind || PayrollAvailable);
}

bool JournalInDates(const BatchSelection& s, const std::uint8_t* r) {
  return PassesDateRange(s, GetField<DayNumber>(r, journal::kDate), (JournalFlags(r) & kYearEndFlag) != 0 ? 1 : 0);
}

// True means the record is to be left out: it carries the printed flag and the batch wants only
// undelivered forms. Callers therefore negate it, and with the switch off printed records are
// listed again.
bool JournalPrinted(const BatchSelection& s, const std::uint8_t* r) {
  return s.stillToDeliverOnly && (JournalFlags(r) & kPrintedFlag) != 0;
}

std::int16_t JournalDelivery(const std::uint8_t* r) {
  // A record that ends before the delivery word counts as status 0 instead of being read past its
  // end. PassesDelivery then takes it as undelivered in the printing mode but not for e-mail.
  return GetRecordSize(r) < kJournalDeliveryBytes ? 0 : GetField<std::int16_t>(r, kDeliveryOffset);
}

std::string Reference(const std::uint8_t* r) { return TextAt(r, journal::kReference, journal::kReferenceLength); }

// The origin window kind cheque sources 1 to 4 ask for (0: any).
std::int16_t ChequeSourceKind(const BatchSelection& s) {
  // The array position is the source number. The bounds test below covers option values of 5 and
  // up, which have no entry and so ask for any kind.
  static constexpr std::int16_t kKinds[] = {0, 22, 31, 32, kPaycheckKind};
  const std::uint32_t source = OptionBits(s.options, 12, 3);
  return source < std::size(kKinds) ? kKinds[source] : 0;
}

bool ChequeQualifies(const BatchSelection& s, const std::uint8_t* r) {
  const std::int16_t wanted = ChequeSourceKind(s);
  // The purged kind is refused even when any source is wanted. The number test stands last, so the
  // reference text is copied only for records that passed the rest.
  return Direction(r) == 1 && OriginKind(r) != kPurgedPaymentKind && (wanted == 0 || OriginKind(r) == wanted) &&
         OriginAllowed(r) && !JournalPrinted(s, r) && JournalInDates(s, r) && PassesNumbers(s, Reference(r));
}

bool ReceiptQualifies(const BatchSelection& s, const std::uint8_t* r) {
  const std::int16_t source = SourceKind(r);
  const bool receiptSource = source == 0 || source == 23 || source == 30 || source == 33;
  // Requiring line number 0 takes one line of a journal entry, so its other lines do not add
  // further receipts. A zero amount is left out.
  return GetField<std::int32_t>(r, journal::kLineNumber) == 0 && Direction(r) == 2 && receiptSource &&
         GetField<double>(r, journal::kAmount) != 0 && OriginAllowed(r) && !JournalPrinted(s, r) &&
         JournalInDates(s, r) && PassesNumbers(s, Reference(r));
}

bool PayStubQualifies(const BatchSelection& s, const std::uint8_t* r) {
  // Pay stubs go by the delivery word, not by the printed flag that cheques use, so a paycheque
  // printed as a cheque can still have its stub listed.
  return SourceKind(r) == kPaycheckKind && Direction(r) == 1 && OriginAllowed(r) &&
         PassesDelivery(s, JournalDelivery(r)) && JournalInDates(s, r) && PassesNumbers(s, Reference(r));
}

// Cards of the batch's groups.

bool HasIdentifiers(const BatchSelection& s, const std::uint8_t* card) {
  for (int k = 0; k < kCardIdentifierBytes; ++k) {
    const std::uint8_t wanted = s.identifiers[static_cast<std::size_t>(k)];
    // The card must have every wanted bit and may have others. With 0x05 wanted, a card byte of
    // 0x07 passes and 0x04 fails; a wanted byte of 0 asks for nothing.
    if ((card[card::kIdentifiers + k] & wanted) != wanted) return false;
  }
  return true;
}

bool InCustomLists(const BatchSelection& s, const std::uint8_t* card) {
  for (int k = 0; k < 3; ++k) {
    // A wanted value of 0 means that list is not asked for. Those that are set must all match, not
    // just one of them.
    const std::int32_t wanted = s.customLists[static_cast<std::size_t>(k)];
    if (wanted != 0 && GetField<std::int32_t>(card, card::kCustomListBase + 4 * k) != wanted) return false;
  }
  return true;
}

// A card record too short to hold the fields the batch reads is never
// selected.
bool CardSelected(const BatchSelection& s, const std::uint8_t* card) {
  // The size test must come first: the two tests after it read fields that a short record does not
  // have.
  return GetRecordSize(card) >= card::kSize && HasIdentifiers(s, card) && InCustomLists(s, card);
}

// The card's own facts asked for: its ZIP code begins with the text and,
// with the dates, it was last contacted before date 1 and is due to be
// contacted again by date 2.
bool CardFactsSelected(const BatchSelection& s, const std::uint8_t* card, bool withDates) {
  if (s.useCardText) {
    // The text is copied into a string of its own, because the returned object is gone once this
    // statement ends.
    const std::string zip = GetType18Text(kAddressZipItem, GetField<std::int32_t>(card, card::kAddressBase)).c_str();
    // Only as many characters as the wanted text has are compared, ignoring case, so "902" selects
    // "90210".
    if (strncasecmp(zip.c_str(), s.cardText.c_str(), s.cardText.size()) != 0) return false;
  }
  if (!withDates || (!s.useCardDate1 && !s.useCardDate2)) return true;
  std::int32_t latest = 0;
  bool due = false;
  // One call answers both date questions. The second date is passed even when it is switched off;
  // the due result is then ignored below.
  CardContactFacts(RecordImageId(card), static_cast<std::int32_t>(s.cardDate2), &latest, &due);
  // A latest contact of 0 means none was found, and such a card fails the first date. A contact on
  // the date itself fails too, as it must lie before it.
  if (s.useCardDate1 && (latest == 0 || latest >= static_cast<std::int32_t>(s.cardDate1))) return false;
  return !s.useCardDate2 || due;
}

bool NoticeKindMatches(std::int32_t kind, const std::uint8_t* r) {
  switch (kind) {
    case 0:
      return SourceKind(r) == 31;
    case 1:
      return SourceKind(r) == 22 && Direction(r) == 1;
    case 2:
      return SourceKind(r) == 32;
    default:
      return false;
  }
}

bool NoticeCardSelected(const BatchSelection& s, std::int32_t cardId) {
  // The chosen card is compared by id first, so notices for other cards are dropped without
  // reading a card record.
  if (s.oneCardOnly && cardId != s.batchCard) return false;
  const std::uint8_t* card = UseRecord(kRecordTypeCard, cardId);
  // With no card record there is nothing to check, so the notice stays only if the batch asks for
  // no identifiers and no custom lists.
  if (card == nullptr) return s.identifiers == decltype(s.identifiers){} && s.customLists == decltype(s.customLists){};
  // The answer is stored so that the card can be released before returning, whichever way the test
  // goes.
  const bool selected = CardSelected(s, card);
  ReleaseRecord(kRecordTypeCard, cardId);
  return selected;
}

bool NoticeQualifies(const BatchSelection& s, const std::uint8_t* r) {
  return GetField<std::int32_t>(r, journal::kLineNumber) == 0 && NoticeKindMatches(PaymentNoticeKind(s), r) &&
         PassesDelivery(s, JournalDelivery(r)) && JournalInDates(s, r) && PassesNumbers(s, Reference(r));
}

template <typename Keep>
void AppendCardsOfKind(std::int16_t kind, Keep keep) {
  // Kind 0 walks the other index with a key length of 0, so no kind is asked for; any other kind
  // is a two-byte key. The key points at the parameter, which lives until the walk is over.
  AppendRecordsUnder(kRecordTypeCard, kind != 0 ? kCardsOfKindByName : kCardsByName, &kind, kind != 0 ? 2 : 0, keep);
}

std::int16_t CardKindOfType(std::int32_t cardType) {
  // Type 1 becomes kind 15, type 2 kind 16 and so on. Types outside the range give 0, which
  // AppendCardsOfKind takes as cards of any kind.
  return cardType >= 1 && cardType < kCardTypeAll ? static_cast<std::int16_t>(cardType + 14) : 0;
}

void AppendSelectedCards(const BatchSelection& s, std::int16_t kind, bool oneCard, bool reportingOnly) {
  // Only these two groups apply the contact dates; the ZIP text is applied to the other groups as
  // well when it is switched on.
  const bool withDates = s.formGroup == kGroupMailingLabels || s.formGroup == kGroupCardMerge;
  AppendCardsOfKind(kind, [&](const std::uint8_t* card) {
    // Both switches are needed: the caller says whether its group honours a single card, and the
    // selection says whether one was chosen.
    if (oneCard && s.oneCardOnly && RecordImageId(card) != s.batchCard) return false;
    if (reportingOnly && GetField<std::int16_t>(card, card::kReporting) == 0) return false;
    return CardSelected(s, card) && CardFactsSelected(s, card, withDates);
  });
}

// The balance a customer had at the end of the day: the balance now less
// the card's balance lines dated after it.
double BalanceAtEndOf(const std::uint8_t* customer, DayNumber day) {
  double balance = GetField<double>(customer, kCardBalance);
  const std::int32_t cardId = RecordImageId(customer);
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kJournalByCardAndDate,
                                  reinterpret_cast<const std::uint8_t*>(&cardId), 4, kRelationEqual);
  while (line != nullptr) {
    const std::int32_t id = RecordImageId(line);
    const std::uint32_t flags = JournalFlags(line);
    // Lines dated on the day itself stay in the balance; only later ones are taken back.
    if (GetField<DayNumber>(line, journal::kDate) > day && (flags & kBalanceKindMask) == kBalanceKind) {
      const double amount = GetField<double>(line, journal::kAmount);
      // This undoes the line's effect. From a balance of 100, a later line of 30 with the sign
      // flag clear gives 70, and with it set gives 130.
      balance += (flags & kBalanceSignFlag) != 0 ? amount : -amount;
    }
    ReleaseRecord(kRecordTypeJournal, id);
    line = NextMatchingRecord(kRecordTypeJournal, kJournalByCardAndDate, reinterpret_cast<const std::uint8_t*>(&cardId),
                              4, kRelationEqual);
  }
  // Rounding to cents clears the residue of binary sums. Without it 0.1 + 0.2 - 0.3 would leave a
  // tiny amount, and StatementCardQualifies, which tests for nonzero, would list a settled
  // customer.
  return std::round(balance * 100.0) / 100.0;
}

bool StatementCardQualifies(const BatchSelection& s, const std::uint8_t* customer) {
  if (!CardSelected(s, customer)) return false;
  const bool email = s.mode == kBatchModeEmail;
  // This option lists the card whatever its balance, so it returns before the journal walk that a
  // balance at a past date needs.
  if (OptionBits(s.options, email ? 25 : 8, 1) != 0) return true;
  const bool activity = OptionBits(s.options, email ? 24 : 6, 1) != 0;
  // With the activity option the balance is worked out for the end of the range's last day;
  // otherwise the card's stored balance is used as it is.
  return (activity ? BalanceAtEndOf(customer, s.toDate) : GetField<double>(customer, kCardBalance)) != 0;
}

void AppendStatementCards(const BatchSelection& s) {
  if (!s.oneCustomerOnly) {
    AppendCardsOfKind(card::kCustomer, [&](const std::uint8_t* c) { return StatementCardQualifies(s, c); });
    return;
  }
  // A single customer is read by id, which spares the walk over the customer cards. If the record
  // cannot be had, the list stays empty.
  const std::uint8_t* customer = UseRecord(kRecordTypeCard, s.batchCustomer);
  if (customer == nullptr) return;
  const bool kept = StatementCardQualifies(s, customer);
  ReleaseRecord(kRecordTypeCard, s.batchCustomer);
  if (kept) AppendToRecordList(kFormsRecordsList, s.batchCustomer);
}

void AppendPayStubs(const BatchSelection& s) {
  // The cards are gathered first and their journal lines walked afterwards, so the stubs come out
  // employee by employee in the order of the card index.
  std::vector<std::int32_t> cards;
  AppendCardsOfKind(card::kEmployee, [&](const std::uint8_t* card) {
    if (!(s.oneCardOnly && RecordImageId(card) != s.batchCard) && CardSelected(s, card)) {
      cards.push_back(RecordImageId(card));
    }
    // Returning false keeps the card ids out of the list, which is to hold the journal lines of
    // the second walk.
    return false;
  });
  for (const std::int32_t card : cards) {
    AppendRecordsUnder(kRecordTypeJournal, kJournalByCardAndDate, &card, 4,
                       [&](const std::uint8_t* r) { return PayStubQualifies(s, r); });
  }
}

// Builds the list for the current selection. The form group decides what its ids refer to: journal
// records for cheques, receipts, stubs and notices, documents for sales and purchases, cards for
// the rest. An unknown group appends nothing.
void FormsBatchCase(std::int16_t) {
  const BatchSelection& s = CurrentBatchSelection();
  switch (s.formGroup) {
    case kGroupCheques:
      // The four bytes of the bank account id are the key, so only that account's journal lines
      // are read and tested.
      AppendRecordsUnder(kRecordTypeJournal, kJournalByAccount, &s.bankAccount, 4,
                         [&](const std::uint8_t* r) { return ChequeQualifies(s, r); });
      break;
    case kGroupSales:
    case kGroupPurchases:
      AppendFormsDocuments(s.formGroup == kGroupPurchases);
      break;
    case kGroupStatements:
      AppendStatementCards(s);
      break;
    case kGroupMailingLabels:
    case kGroupCardMerge:
      AppendSelectedCards(s, CardKindOfType(s.cardType), true, false);
      break;
    case kGroupEmployeeYearEnd:
    case kGroupEmployeeForms32:
      AppendSelectedCards(s, card::kEmployee, true, false);
      break;
    case kGroupEmployeeForms26:
      // The one-card choice is deliberately not passed on here, so this group lists the selected
      // employees even when a single card is set.
      AppendSelectedCards(s, card::kEmployee, false, false);
      break;
    case kGroupVendorYearEnd:
      // The switch narrows vendors to those whose reporting field is not 0.
      AppendSelectedCards(s, card::kVendor, true, s.group7Switch);
      break;
    case kGroupReceipts:
      AppendRecordsUnder(kRecordTypeJournal, kJournalByClass, &kReceiptsClass, 2,
                         [&](const std::uint8_t* r) { return ReceiptQualifies(s, r); });
      break;
    case kGroupPayStubs:
      AppendPayStubs(s);
      break;
    case kGroupPaymentNotices:
      AppendRecordsUnder(kRecordTypeJournal, kJournalByClass, &kPaymentsClass, 2, [&](const std::uint8_t* r) {
        // The line's own tests run first, so a card is read only for payments that would otherwise
        // be listed.
        return NoticeQualifies(s, r) && NoticeCardSelected(s, GetField<std::int32_t>(r, journal::kCard));
      });
      break;
    default:
      break;
  }
}

}  // namespace

// Choices 0 to 3 give 2 to 5, 4 gives 1 and 5 gives 0; other values ask for the whole side. The
// result 5 is not a single status but stands for 2 to 4.
std::int16_t MapFormStatusRange(std::int32_t choice) {
  if (choice >= 0 && choice <= 3) return static_cast<std::int16_t>(choice + 2);
  if (choice == 4) return 1;
  if (choice == 5) return 0;
  return kEveryStatusOfSide;
}

bool PassesFormNumberRange(const std::string& text, const std::string& from, const std::string& to) {
  // Numeric comparison needs both bounds to be digits, and then a number with letters is out of
  // range. "100" lies between "20" and "150" by value, though as text it would sort before "20".
  if (IsDigitsOnly(from) && IsDigitsOnly(to)) {
    return IsDigitsOnly(text) && CompareDigitValues(text, from) >= 0 && CompareDigitValues(text, to) <= 0;
  }
  return CompareNoCase(text.c_str(), from.c_str()) >= 0 && CompareNoCase(text.c_str(), to.c_str()) <= 0;
}

// Uses the same choice between value and text as PassesFormNumberRange, and the two must stay in
// step. "9" to "10" is in order by value but would not be as text.
bool FormNumberBoundsInOrder(const std::string& from, const std::string& to) {
  if (IsDigitsOnly(from) && IsDigitsOnly(to)) return CompareDigitValues(from, to) <= 0;
  return CompareNoCase(from.c_str(), to.c_str()) <= 0;
}

void AppendFormsDocuments(bool purchases) {
  const BatchSelection& filter = CurrentBatchSelection();
  const std::int16_t side = purchases ? kPurchases : kSales;
  const std::int16_t layout = WantedLayout(filter, purchases);
  const std::int16_t last = MapFormStatusRange(purchases ? filter.purchasesStatusChoice : filter.salesStatusChoice);
  std::uint8_t prefix[4];
  // The key is the side in the first two bytes and the status in the next two. The status bytes
  // stay unset for the whole-side search, which uses a length of 2 and does not read them.
  std::memcpy(prefix, &side, 2);
  if (last == kEveryStatusOfSide) {
    AppendDocumentsUnder(prefix, kDocumentsBySide, 2, filter, purchases, layout);
    return;
  }
  // Choice 3 maps to 5 and so runs through statuses 2, 3 and 4; a single status makes one pass.
  // The documents are therefore grouped by status, in index order within each.
  const std::int16_t first = last == kOpenStatuses ? 2 : last;
  const std::int16_t through = last == kOpenStatuses ? 4 : last;
  for (std::int16_t status = first; status <= through; ++status) {
    std::memcpy(prefix + 2, &status, 2);
    AppendDocumentsUnder(prefix, kDocumentsBySideAndStatus, 4, filter, purchases, layout);
  }
}

// Must run before the forms list is first built, since this is what ties the list number to its
// case.
void InstallFormsListCases() { SetRecordListCase(kFormsRecordsList, FormsBatchCase); }
