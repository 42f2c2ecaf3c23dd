// Combining cards.
#include "cards/card_combine.h"

#include <cstring>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_deletion.h"
#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/card_notifications.h"
#include "cards/card_terms.h"
#include "core/company_links.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"

namespace {

// A record type, the index that finds records by the card and the offsets
// (with their field ids) that name the card.
struct Referrer {
  std::int16_t recordType;
  std::int16_t index;
  int offset;
  std::int32_t field;
  // Zero means the record type names the card in one place; MoveReferrers skips an offset of 0.
  int secondOffset;
  std::int32_t secondField;
};

// Where a type has two rows, the first pass already rewrites both offsets of the records it finds.
// A journal line with the removed card at 48 and 44 is settled by the index 11 row, and the index
// 6 row then picks up lines that hold it at 44 alone. A new kind of reference to a card needs a
// row here, or its records would still name the deleted card.
constexpr Referrer kReferrers[] = {
    {5, 13, 100, 2640, 0, 0},          // items supplied
    {7, 11, 48, 3681, 44, 3680},       // journal lines of the card
    {7, 6, 44, 3680, 48, 3681},        // journal lines whose balance card it is
    {8, 7, 36, 4204, 0, 0},            // pay and time lines
    {13, 4, 772, 6924, 0, 0},          // jobs
    {14, 2, 16, 7352, 0, 0},           // contact log
    {15, 4, 88, 7888, 0, 0},           // sales and purchases
    {21, 4, 32, 11029, 0, 0},          // recurring transactions
    {30, 5, 48, 15755, 0, 0},          // tax codes
    {32, 7, 72, 16809, 76, 16810},     // activity slips of the card
    {32, 8, 76, 16810, 0, 0},          // activity slips of the customer
};

constexpr int kCompanyCardOffset = 568;
constexpr std::int32_t kFieldCompanyCard = 896;
constexpr int kHistoryAmounts = 24;
constexpr int kHistoryYear = 20;
constexpr int kHistoryCard = 16;
// The 13 amounts of 8 bytes start at 24, so the record must reach 24 + 104 = 128 bytes before they
// can be copied.
constexpr int kHistorySize = 128;
constexpr std::int16_t kItemTaxId = 7;

// A currency of 0 and the id of the company's own currency both count as local, so the two must
// not be compared as plain numbers.
bool IsLocal(std::int32_t currency) { return currency == 0 || CompanyIsLocalCurrency(currency) != 0; }

// Moves every record the index finds for remove over to keep.
void MoveReferrers(const Referrer& r, std::int32_t keep, std::int32_t remove) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&remove);
  std::int32_t previous = 0;
  // The search starts afresh on each pass, counting on a moved record no longer matching the key.
  // If the same id comes back, its reference did not change, and the loop stops instead of running
  // forever.
  for (std::int32_t id = FindRecordId(r.recordType, r.index, key, 4, kRelationEqual); id != 0 && id != previous;
       id = FindRecordId(r.recordType, r.index, key, 4, kRelationEqual)) {
    previous = id;
    std::uint8_t* record = UseRecord(r.recordType, id);
    if (record == nullptr) break;
    const std::int32_t size = GetRecordSize(record);
    for (const auto& [offset, field] : {std::pair{r.offset, r.field}, std::pair{r.secondOffset, r.secondField}}) {
      // The size test keeps the read inside shorter records. The value test protects a second
      // field that names some other card: with remove at 48 and a different card at 44, just 48 is
      // rewritten.
      if (offset == 0 || size < offset + 4 || GetField<std::int32_t>(record, offset) != remove) continue;
      PutField<std::int32_t>(record, offset, keep);
      MarkRecordChanged(field, id);
    }
    ReleaseRecord(r.recordType, id);
  }
}

// Rounding to two decimals after each addition keeps binary fractions from creeping into the
// stored money amounts.
void AddDouble(std::uint8_t* kept, const std::uint8_t* removed, int offset) {
  PutField<double>(kept, offset, RoundToDecimals(2, GetField<double>(kept, offset) + GetField<double>(removed, offset)));
}

// The running totals: balances and counts add up, the extremes and the
// latest dates are kept.
void CombineTotals(std::uint8_t* kept, const std::uint8_t* removed, bool vendor) {
  AddDouble(kept, removed, card::kBalanceBase + 8);
  AddDouble(kept, removed, card::kBalanceBase + 16);
  for (int offset : {card::kPaidCount, card::kPaidDays}) {
    PutField<std::int32_t>(kept, offset, GetField<std::int32_t>(kept, offset) + GetField<std::int32_t>(removed, offset));
  }
  // For a vendor the extreme is the lower value, for other cards the higher. With -300 kept and
  // -500 removed, a vendor ends with -500 and a customer keeps -300.
  for (int offset : {280, card::kHighestBalance}) {
    const double theirs = GetField<double>(removed, offset);
    const double ours = GetField<double>(kept, offset);
    if (vendor ? theirs < ours : theirs > ours) PutField<double>(kept, offset, theirs);
  }
  for (int offset : {304, card::kLastActivity}) {
    if (GetField<std::int32_t>(removed, offset) > GetField<std::int32_t>(kept, offset)) {
      PutField<std::int32_t>(kept, offset, GetField<std::int32_t>(removed, offset));
    }
  }
  // Here the earlier date wins, and 0 means no date. A kept 0 takes any date of the removed card,
  // while a removed 0 changes nothing.
  const std::int32_t theirDate = GetField<std::int32_t>(removed, 312);
  const std::int32_t ourDate = GetField<std::int32_t>(kept, 312);
  if (theirDate != 0 && (ourDate == 0 || ourDate > theirDate)) PutField<std::int32_t>(kept, 312, theirDate);
}


// Adds each history year of remove into keep's record of that year.
void CombineHistory(std::int32_t keep, std::int32_t remove) {
  // The search key is the two-byte kind followed directly by the four-byte card id. It is built
  // with memcpy because the id sits at an unaligned offset.
  std::uint8_t prefix[6];
  const std::int16_t kind = card_history::kKind;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &remove, 4);
  std::int32_t previous = 0;
  // Deleting the record at the end of each pass is what moves this search on to the next year.
  for (std::int32_t id = FindRecordId(card_history::kRecordType, card_history::kIndexCard, prefix, 6, kRelationEqual);
       id != 0 && id != previous;
       id = FindRecordId(card_history::kRecordType, card_history::kIndexCard, prefix, 6, kRelationEqual)) {
    previous = id;
    const std::uint8_t* theirs = UseRecordAtLeast(card_history::kRecordType, id, kHistorySize);
    if (theirs == nullptr) break;
    const std::int16_t year = GetField<std::int16_t>(theirs, kHistoryYear);
    double amounts[13];
    // The amounts are copied out so that the removed card's record can be released before keep's
    // record is found, created or changed.
    std::memcpy(amounts, theirs + kHistoryAmounts, sizeof amounts);
    ReleaseRecord(card_history::kRecordType, id);
    std::int32_t ours = FindCardHistory(keep, year);
    // When keep has no record of that year, a new one is made and the card and year are written
    // into it below.
    if (ours == 0) {
      NewRecord(card_history::kRecordType, card_history::kKind, &ours);
    }
    std::uint8_t* record = UseRecordAtLeast(card_history::kRecordType, ours, kHistorySize);
    PutField<std::int32_t>(record, kHistoryCard, keep);
    PutField<std::int16_t>(record, kHistoryYear, year);
    // Offset and field id advance together: amount 0 is at 24 with field 6302, amount 12 at 120
    // with field 6314.
    for (int i = 0; i < 13; ++i) {
      const int offset = kHistoryAmounts + 8 * i;
      PutField<double>(record, offset, RoundToDecimals(2, GetField<double>(record, offset) + amounts[i]));
      MarkRecordChanged(6302 + i, ours);
    }
    ReleaseRecord(card_history::kRecordType, ours);
    DeleteRecord(card_history::kRecordType, id);
  }
}

// Deletes the text and address records whose ids the card holds, 0 meaning none. The ids are read
// from the card record, so this has to run before that record is deleted.
void DeleteOwnTexts(const std::uint8_t* card) {
  for (int offset : {card::kMainText, card::kSecondText, card::kBankDetails}) {
    const std::int32_t text = GetField<std::int32_t>(card, offset);
    if (text != 0) DeleteRecord(kRecordTypeText2, text);
  }
  for (int n = 0; n < 5; ++n) {
    const std::int32_t address = GetField<std::int32_t>(card, card::kAddressBase + 4 * n);
    if (address != 0) DeleteRecord(18, address);
  }
}

void NotifyCombined(std::int32_t remove, std::int16_t type) {
  // Turns the record type into the type number 1 to 4, so a customer, type 15, gives 1.
  const std::int32_t b = type - 14;
  NotifyCardListsChanged(remove, 1);
  NotifyCardListsChanged(remove, 0);
  PostCardList(22, 645, b);
  PostCardList(178, 645, b);
  for (std::int16_t list : {135, 320, 319, 307, 306}) PostCardList(list);
  const std::pair<std::int16_t, std::int16_t> windows[] = {{40, 1254}, {166, 1244}, {22, 1359}, {23, 1297},
                                                           {75, 1355}, {43, 1353}, {42, 1261}, {178, 1329},
                                                           {1, 1223},  {231, 1372}, {231, 1373}};
  for (const auto& [kind, parameter] : windows) CheckCardWindows(kind, parameter, remove);
}

// Moves the references first, then the history and the totals. The removed card's record must
// still exist throughout, as its totals and text ids are read from it last; CombineCards deletes
// it afterwards. Needs an open update and a pair that passed CheckCardsToCombine.
void RunSteps(std::int32_t keep, std::int32_t remove) {
  if (GetCompanyInfoRecord() != 0 && GetCompanyLong(kCompanyCardOffset) == remove) {
    SetCompanyLong(kCompanyCardOffset, kFieldCompanyCard, keep);
  }
  for (const Referrer& r : kReferrers) MoveReferrers(r, keep, remove);
  // Cards that name the removed card as their linked card now name the
  // kept one, as deletion would otherwise leave them pointing nowhere.
  RedirectLinkedCardReferences(remove, keep, 0);
  if (GetDefaultSalespersonCard() == remove) SetDefaultSalespersonCard(keep);
  CombineHistory(keep, remove);
  Card_SetTermsRecord(remove, 0);
  std::uint8_t* kept = UseCard(keep);
  const std::uint8_t* removed = UseCard(remove);
  if (kept != nullptr && removed != nullptr) {
    // The kept card's type decides for both, since the checks refuse cards of different types.
    CombineTotals(kept, removed, CardRecord_GetType(kept) == card::kVendor);
    DeleteOwnTexts(removed);
    MarkRecordChanged(card::kFieldWhole, keep);
  }
  // Each card is released just when its own UseCard succeeded, even if the other one failed.
  if (removed != nullptr) ReleaseCard(remove);
  if (kept != nullptr) ReleaseCard(keep);
}

}  // namespace

// The first failing test decides the answer, so two employees give kCombineEmployee although their
// types agree. An inactive card may be removed but not kept.
CombineError CheckCardsToCombine(std::int32_t keep, std::int32_t remove) {
  const std::int16_t keepType = Card_GetType(keep);
  const std::int16_t removeType = Card_GetType(remove);
  if (keepType == 0 || removeType == 0) return kCombineMissing;
  if (keep == remove) return kCombineSameCard;
  if (keepType == card::kEmployee || removeType == card::kEmployee) return kCombineEmployee;
  if (Card_GetShort(keep, card::kInactive) != 0) return kCombineKeptInactive;
  const std::int32_t keepCurrency = Card_GetLong(keep, card::kCurrency);
  const std::int32_t removeCurrency = Card_GetLong(remove, card::kCurrency);
  // Different currency numbers still pass when both are local, for example 0 on one card and the
  // company's own currency id on the other.
  if (keepCurrency != removeCurrency && !(IsLocal(keepCurrency) && IsLocal(removeCurrency))) {
    return kCombineCurrencies;
  }
  if (keepType != removeType) return kCombineTypes;
  return kCombineOk;
}

// The parts 1, 2 and 4 add up without overlap, so the result runs from 12 to 19 and can be taken
// apart again: differing tax codes and accounts with equal tax IDs give 12 + 1 + 4 = 17.
std::int32_t CombineCards_DifferenceCode(std::int32_t keep, std::int32_t remove) {
  if (Card_GetType(keep) == 0 || Card_GetType(remove) == 0) return kCombineNoDifference;
  std::int32_t code = kCombineNoDifference;
  if (Card_GetLong(keep, card::kTaxCode) != Card_GetLong(remove, card::kTaxCode)) code += 1;
  if (Card_GetTextItem(keep, kItemTaxId) != Card_GetTextItem(remove, kItemTaxId)) code += 2;
  if (Card_GetLong(keep, card::kAccount) != Card_GetLong(remove, card::kAccount)) code += 4;
  return code;
}

// The first check refuses a bad pair without opening an update; the second catches changes made
// before the update began. A failed BeginUpdate also returns kCombineMissing.
CombineError CombineCards(std::int32_t keep, std::int32_t remove) {
  CombineError error = CheckCardsToCombine(keep, remove);
  if (error != kCombineOk) return error;
  if (!BeginUpdate()) return kCombineMissing;
  error = CheckCardsToCombine(keep, remove);
  if (error == kCombineOk) {
    // The type is read up front and handed on, and the notices go out before the card is deleted.
    const std::int16_t type = Card_GetType(remove);
    RunSteps(keep, remove);
    NotifyCombined(remove, type);
    DeleteRecord(kRecordTypeCard, remove);
  }
  // Reached after a refusal by the second check too, so the update is closed on both paths.
  EndUpdate();
  return error;
}
