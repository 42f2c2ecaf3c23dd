// Card currency change and the history check behind it.
#include "cards/card_currency.h"

#include <cstring>

#include "cards/card_creation.h"
#include "cards/card_deletion.h"
#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kSlipType = 32;
constexpr int kSlipCard = 72;
// The flags lie behind the card id, so a slip long enough for them, 128 bytes, holds both fields.
constexpr int kSlipFlags = 124;
constexpr std::uint32_t kSlipRunning = 1u << 4;
constexpr std::int16_t kSlipWindowKind = 156;
// Serves as the message itself and as the base of the reasons: code 1 is item 266, code 6 item
// 271.
constexpr std::int16_t kItemReason = 265;
// Indexed by the card type less the customer type, in the order customer, vendor, employee,
// personal.
constexpr std::int16_t kTypeTextItem[4] = {231, 232, 233, 272};

// Pay or time lines of the card; for an employee only those not of kind 40.
bool HasLines(std::int32_t cardId, bool employee) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&cardId);
  std::int32_t previous = 0;
  for (std::int32_t id = FindRecordId(8, 7, key, 4, kRelationEqual); id != 0 && id != previous;
       id = NextMatchingRecordId(8, 7, key, 4, kRelationEqual)) {
    // For cards other than employees the first match settles it, whatever its kind.
    if (!employee) return true;
    const std::uint8_t* record = UseRecord(8, id);
    // A record that cannot be read counts as kind 40, so it is passed over and does not stand as
    // history.
    const std::int16_t kind = record != nullptr ? GetField<std::int16_t>(record, 82) : 40;
    if (record != nullptr) ReleaseRecord(8, id);
    if (kind != 40) return true;
    previous = id;
  }
  return false;
}

bool IsLocal(std::int32_t currency) { return currency == 0 || CompanyIsLocalCurrency(currency) != 0; }

std::int32_t AccountCurrency(std::int32_t account) {
  if (account <= 0) return 0;
  const std::uint8_t* record = UseRecord(4, account);
  if (record == nullptr) return 0;
  // A record too short to hold the currency field counts as 0, the local currency.
  const std::int32_t currency =
      GetRecordSize(record) >= account::kCurrency + 4 ? GetField<std::int32_t>(record, account::kCurrency) : 0;
  ReleaseRecord(4, account);
  return currency;
}

// Gives a reason code for Card_HistoryCode to report, 0 when nothing stands in the way, or -1 when
// the change is refused without a code. Setting shown tells the caller that a message has already
// appeared.
std::int32_t EmployeeCode(std::int32_t card, bool alert, bool* shown) {
  if (KeyWithValueExists(21, 5, card)) return 3;
  if (KeyWithValueExists(15, 5, card)) return 5;
  // An open slip window blocks the change whichever card it shows; a running slip must belong to
  // this card.
  if (IsKindOpen(kSlipWindowKind) || Card_HasRunningSlip(card)) {
    if (alert) AlertFromStringList(kCardMessages, 290);
    *shown = true;
    return -1;
  }
  // Linked cards matter just when alerts are allowed. The failure flag is cleared first so that,
  // if it is set afterwards, the alert set it and the change is refused. The silent second check
  // skips this question.
  if (alert && KeyWithValueExists(kRecordTypeCard, card::kIndexLinkedCard, card)) {
    ProgramFailureFlag = 0;
    AlertListAt(kCardMessages, 281, 0);
    *shown = true;
    if (ProgramFailureFlag != 0) return -1;
  }
  return 0;
}

// With t 0 for customers and 1 for vendors, window kinds and parameters move in step: 26 with
// 1277, or 27 with 1278.
void NotifyCustomerVendor(std::int32_t card, std::int32_t t, std::int32_t oldCurrency, std::int32_t newCurrency) {
  CheckCardWindows(static_cast<std::int16_t>(26 + t), static_cast<std::int16_t>(1277 + t), card);
  CheckCardWindows(static_cast<std::int16_t>(8 + t), static_cast<std::int16_t>(1245 + t), card);
  CheckCardWindows(static_cast<std::int16_t>(30 + t), static_cast<std::int16_t>(1306 + t), card);
  CheckCardWindows(45, 1243, card);
  // Both currencies are posted because the card leaves the lists of one and enters those of the
  // other.
  for (std::int32_t currency : {oldCurrency, newCurrency}) {
    PostCardList(static_cast<std::int16_t>(24 + t), static_cast<std::int16_t>(641 + t), 0,
                 static_cast<std::int16_t>(1348 + t), currency);
  }
  CheckCardWindows(static_cast<std::int16_t>(6 + t), static_cast<std::int16_t>(1346 + t), card);
}

}  // namespace

// Walks the slips one by one until a running slip of the card turns up, so a card without one
// costs a pass over the whole index.
bool Card_HasRunningSlip(std::int32_t card) {
  std::int32_t previous = 0;
  for (std::int32_t id = FirstRecordId(kSlipType, 1); id != 0 && id != previous; id = NextRecordId(kSlipType, 1)) {
    previous = id;
    const std::uint8_t* slip = UseRecord(kSlipType, id);
    if (slip == nullptr) continue;
    const bool running = GetRecordSize(slip) >= kSlipFlags + 4 && GetField<std::int32_t>(slip, kSlipCard) == card &&
                         (GetField<std::uint32_t>(slip, kSlipFlags) & kSlipRunning) != 0;
    ReleaseRecord(kSlipType, id);
    if (running) return true;
  }
  return false;
}

// Returns 0 for no history, a positive code for the first reason found, or -1 for a refusal that
// carries no code. The journal is tested first, so a card with journal lines gives 1 whatever else
// names it.
std::int32_t Card_HistoryCode(std::int32_t card, bool alert) {
  const std::int16_t type = Card_GetType(card);
  if (type == 0) return 0;
  bool shown = false;
  std::int32_t code = 0;
  if (KeyWithValueExists(7, 11, card)) {
    code = 1;
  } else if (HasLines(card, type == card::kEmployee)) {
    code = 2;
  } else if (KeyWithValueExists(30, 5, card)) {
    // Tax codes have a message of their own, so -1 keeps the general message below from following
    // it.
    if (alert) AlertListStringParams(kCardMessages, 273, GetIndString(kCardMessages, 275).c_str(), "", "", "");
    return -1;
  }
  if (code == 0 && (type == card::kCustomer || type == card::kVendor)) {
    const bool vendor = type == card::kVendor;
    if (KeyWithValueExists(21, 4, card)) {
      // Sales and purchase reasons come in pairs: recurring transactions give 3 or 4, recorded
      // ones 5 or 6. A vendor with a recurring transaction gives 4 and so the reason text 265 + 4
      // = 269.
      code = vendor ? 4 : 3;
    } else if (KeyWithValueExists(15, 4, card)) {
      code = vendor ? 6 : 5;
    }
  } else if (code == 0 && type == card::kEmployee) {
    code = EmployeeCode(card, alert, &shown);
  }
  if (code > 0 && alert && !shown) {
    const sys::CString typeText = GetIndString(kCardMessages, kTypeTextItem[type - card::kCustomer]);
    const sys::CString reason = GetIndString(kCardMessages, kItemReason + code);
    AlertListStringParams(kCardMessages, kItemReason, typeText.c_str(), reason.c_str(), "", "");
  }
  return code;
}

// A result of -1 counts as history too, so callers refuse the change in that case as well.
bool Card_HasNoHistory(std::int32_t card, bool alert) { return Card_HistoryCode(card, alert) == 0; }

// Expects a record the caller holds inside an update and does no history check itself;
// ChangeCardCurrency does both. Returns false when the stored currency is already the wanted one.
bool Card_ChangeCurrency(std::uint8_t* record, std::int32_t currency) {
  const std::int32_t cardId = RecordImageId(record);
  const std::int32_t newCurrency = IsLocal(currency) ? 0 : currency;
  const std::int32_t old = GetField<std::int32_t>(record, card::kCurrency);
  if (old == newCurrency) return false;
  const std::int16_t type = CardRecord_GetType(record);
  const std::int32_t b = type - 14;
  PutField<std::int32_t>(record, card::kCurrency, newCurrency);
  MarkRecordChanged(card::FieldId(24), cardId);
  for (std::int32_t c : {old, newCurrency}) {
    NotifyCardCurrencyLists(c, b);
    NotifyCardCurrencyLists(c, 0);
  }
  const bool oldForeign = !IsLocal(old);
  // A customer that leaves a foreign currency loses a linked card that is foreign too, while a
  // local one stays. Going from currency 5 to 7 drops a salesperson in 5 but keeps one in 0. The
  // account below follows the same rule.
  if (type == card::kCustomer && oldForeign && !IsLocal(Card_GetLong(GetField<std::int32_t>(record, card::kLinkedCard),
                                                                     card::kCurrency))) {
    Card_SetLinkedCard(cardId, 0);
  }
  if (type == card::kCustomer || type == card::kVendor) {
    if (oldForeign && !IsLocal(AccountCurrency(GetField<std::int32_t>(record, card::kAccount)))) {
      Card_SetAccount(cardId, 0);
    }
    NotifyCustomerVendor(cardId, type - card::kCustomer, old, newCurrency);
  } else if (type == card::kEmployee) {
    if (GetDefaultSalespersonCard() == cardId) SetDefaultSalespersonCard(0);
    // Moving between foreign currencies clears references with 0, while a move from local to
    // currency 5 passes 5. From foreign to local neither call runs and the links stay.
    if (oldForeign && newCurrency != 0) ClearLinkedCardReferences(cardId, 0);
    if (!oldForeign) ClearLinkedCardReferences(cardId, newCurrency);
    CheckCardWindows(26, 1290, cardId);
    CheckCardWindows(156, 1216, cardId);
    CheckCardWindows(221, 1340, cardId);
    PostCardList(294);
  }
  const std::pair<std::int16_t, std::int16_t> common[] = {{22, 1359}, {232, 1308}, {23, 1297}, {40, 1254}, {1, 1223}};
  for (const auto& [kind, parameter] : common) CheckCardWindows(kind, parameter, cardId);
  for (std::int16_t list : {306, 307, 319, 320}) PostCardList(list);
  CheckCardWindows(231, 1372, cardId);
  CheckCardWindows(231, 1373, cardId);
  return true;
}

bool ChangeCardCurrency(std::int32_t cardId, std::int32_t currency) {
  const std::int32_t newCurrency = IsLocal(currency) ? 0 : currency;
  if (Card_GetLong(cardId, card::kCurrency) == newCurrency) return false;
  // Cleared so that a flag left by earlier work is not mistaken for a result of this change.
  ProgramFailureFlag = 0;
  // The check that may show messages runs before the update begins, so no update is held open
  // while the user reads them.
  if (!Card_HasNoHistory(cardId, true)) return false;
  if (!BeginUpdate()) return false;
  bool changed = false;
  // Checked again inside the lock, silently: another program may have
  // recorded with the card since.
  if (Card_HasNoHistory(cardId, false)) {
    if (std::uint8_t* card = UseCard(cardId)) {
      changed = Card_ChangeCurrency(card, newCurrency);
      ReleaseCard(cardId);
    }
  }
  EndUpdate();
  return changed;
}

// Finds the cards through key 15 and stores 0, which stands for no entry; the routine below does
// the same through key 14.
void ClearListEntry208FromCards(std::int32_t entry) {
  for (std::int32_t cardId : CardsWithIdKey(15, entry)) Card_SetListEntry208(cardId, 0);
}

void ClearListEntry204FromCards(std::int32_t entry) {
  for (std::int32_t cardId : CardsWithIdKey(14, entry)) Card_SetListEntry204(cardId, 0);
}
