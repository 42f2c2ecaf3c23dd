// Card deletion and the clearing of references to a removed card.
#include "cards/card_deletion.h"

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "cards/card_terms.h"
#include "cards/contact_log.h"
#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "payroll/payroll_year_records.h"
#include "objects/record_fields.h"
#include "objects/stored_chains.h"
#include "windows/window_table.h"

namespace {

// Decides whether a card may be deleted, and removes it together with the records it owns.
// AskAndDeleteCard runs the checks with their questions, opens an update, runs the same checks
// again with the questions passed over, and only then calls DeleteCard. DeleteCard removes the
// dependent records first, while the card can still be read for their ids, then the card record,
// and then sends the window events. The checks answer with a bool and also set the shared
// ProgramFailureFlag, which CheckDeletion tests at its end, so the flag has to be 0 before a check
// starts.
constexpr std::int32_t kFieldReportedTotal = 5821;

constexpr std::int16_t kQuestionAlert132 = 132;
constexpr std::int16_t kHistoryAlert = 1700;
constexpr std::int16_t kPayrollHistoryAlert = 1701;
constexpr std::int16_t kReportingAlert = 1702;
constexpr std::int16_t kSlipWindowKind = 156;
constexpr std::int16_t kPayEmployeeKind = 113;
constexpr std::int16_t kProcessPayrollKind = 208;
constexpr std::int16_t kAddressType = 18;
constexpr std::int16_t kPayrollHistoryType = 26;

// How the checks treat the questions: ask them, refuse as a silent check
// does, or pass over them once they were asked before the update.
enum class Questions { kAsk, kRefuse, kSkip };

// Returns false in every case, so a check can refuse in a single return statement. The flag is set
// for silent refusals too.
bool Refuse(bool withMessages, std::int16_t item) {
  if (withMessages) AlertFromStringList(kCardMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

// A question whose second answer refuses; silent checks refuse at once.
bool AskOrRefuse(Questions q, std::int16_t alert, std::int16_t item) {
  // The flag stays untouched here, so a question already answered can neither appear nor refuse
  // inside the update.
  if (q == Questions::kSkip) return true;
  if (q == Questions::kRefuse) {
    ProgramFailureFlag = 1;
    return false;
  }
  ParamText(GetIndString(kCardMessages, item).c_str(), "", "", "");
  if (ShowAlert(alert, 2) == 2) {
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

// The kind of transaction a stored line makes (the window kind, 16-bit at
// 82): an employee's standard pay (40) goes with the card.
constexpr int kStoredLineKind = 82;
constexpr std::int16_t kStandardPayKind = 40;

// A transaction-line record of the card other than its standard pay.
bool HasLineRecords(std::int32_t cardId) {
  // The search key is the raw four bytes of the id. FindRecordId starts the walk and
  // NextMatchingRecordId continues it; a repeated id ends it, so the loop cannot spin on one
  // record.
  const auto* key = reinterpret_cast<const std::uint8_t*>(&cardId);
  std::int32_t id = FindRecordId(8, 7, key, 4, kRelationEqual);
  std::int32_t previous = 0;
  while (id != 0 && id != previous) {
    // The 16-bit kind at 82 ends at byte 84, so the record is asked for with at least that length
    // before it is read.
    const std::uint8_t* record = UseRecordAtLeast(8, id, kStoredLineKind + 2);
    const std::int16_t kind = record != nullptr ? GetField<std::int16_t>(record, kStoredLineKind) : kStandardPayKind;
    // The kind has been copied by now; releasing before the test means the early return leaves no
    // record in use.
    if (record != nullptr) ReleaseRecord(8, id);
    if (kind != kStandardPayKind) return true;
    previous = id;
    id = NextMatchingRecordId(8, 7, key, 4, kRelationEqual);
  }
  return false;
}

// The first reference found decides the message, so the order of the tests is also the order in
// which a user learns the reasons.
bool CheckCustomer(std::int32_t card, bool m) {
  if (KeyWithValueExists(15, 4, card)) return Refuse(m, 227);
  if (KeyWithValueExists(13, 4, card)) return Refuse(m, 258);
  if (KeyWithValueExists(32, 8, card)) return Refuse(m, 264);
  return true;
}

bool CheckVendor(std::int32_t card, bool m) {
  // The same lookup as for a customer, but with its own message; this is why the type must be
  // known before these checks run.
  if (KeyWithValueExists(15, 4, card)) return Refuse(m, 228);
  if (KeyWithValueExists(5, 13, card)) return Refuse(m, 240);
  if (KeyWithKindAndValueExists(32, 5, 59, card)) return Refuse(m, 262);
  return true;
}

bool CheckEmployee(std::int32_t card, bool m, Questions q) {
  // An open window of either payroll kind refuses every employee, whichever card it shows, because
  // only the window kind is tested.
  if (IsKindOpen(kPayEmployeeKind) || IsKindOpen(kProcessPayrollKind)) return Refuse(m, 323);
  // IsCardInOpenSlip shows its own message and sets the flag, so this refusal does not go through
  // Refuse.
  if (IsCardInOpenSlip(card, true, m)) return false;
  if (KeyWithValueExists(15, 5, card)) return Refuse(m, 230);
  if (KeyWithKindAndValueExists(32, 5, 59, card)) return Refuse(m, 263);
  if (KeyWithKindAndValueExists(32, 5, 220, card)) return Refuse(m, 317);
  // Only an asking check looks at linked cards. A silent check lets them pass instead of refusing,
  // since DeleteEmployeeRecords sets those links to 0.
  if (q == Questions::kAsk && KeyWithValueExists(kRecordTypeCard, card::kIndexLinkedCard, card)) {
    return AskOrRefuse(q, kQuestionAlert132, 280);
  }
  return true;
}

bool CheckTypeReferences(std::int32_t card, std::int16_t type, bool m, Questions q) {
  switch (type) {
    case card::kCustomer:
      return CheckCustomer(card, m);
    case card::kVendor:
      return CheckVendor(card, m);
    case card::kEmployee:
      return CheckEmployee(card, m, q);
    default:
      return true;
  }
}

// Here m is the question mode, not the message switch it is in the other checks. Up to two
// questions can follow each other: a vendor with card history and a nonzero reporting field gets
// alert 1700 and then 1702, and both must be accepted. A silent check refuses at the first one
// that applies.
bool CheckHistories(std::int32_t card, std::int16_t type, Questions m) {
  if (KeyWithKindAndValueExists(card_history::kRecordType, card_history::kIndexCard, card_history::kKind, card) &&
      !AskOrRefuse(m, kHistoryAlert, 243)) {
    return false;
  }
  if (type == card::kEmployee && KeyWithValueExists(kPayrollHistoryType, 3, card)) {
    return AskOrRefuse(m, kPayrollHistoryAlert, 243);
  }
  if (type == card::kVendor && Card_GetShort(card, card::kReporting) != 0) {
    return AskOrRefuse(m, kReportingAlert, 243);
  }
  return true;
}

void DeleteIfAny(std::int16_t recordType, std::int32_t id) {
  if (id != 0) DeleteRecord(recordType, id);
}

// Deletes every record whose 4-byte key is the id.
void DeleteAllById(std::int16_t recordType, std::int16_t index, std::int32_t id) {
  // Each round searches from the start again, because the record the last search stood on has been
  // deleted. If a deletion leaves the record findable, the repeated id ends the loop.
  const auto* key = reinterpret_cast<const std::uint8_t*>(&id);
  std::int32_t previous = 0;
  for (std::int32_t found = FindRecordId(recordType, index, key, 4, kRelationEqual); found != 0 && found != previous;
       found = FindRecordId(recordType, index, key, 4, kRelationEqual)) {
    DeleteRecord(recordType, found);
    previous = found;
  }
}

// Deletes every record the prefix finds, stopping on a repeated id.
void DeleteAllByKindKey(std::int16_t recordType, std::int16_t index, std::int16_t kind, std::int32_t id) {
  // The key is the 2-byte kind followed directly by the 4-byte id. It is built with memcpy because
  // a struct of the two would normally get two padding bytes between them and match nothing.
  std::uint8_t prefix[6];
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &id, 4);
  std::int32_t previous = 0;
  for (std::int32_t found = FindRecordId(recordType, index, prefix, 6, kRelationEqual);
       found != 0 && found != previous; found = FindRecordId(recordType, index, prefix, 6, kRelationEqual)) {
    DeleteRecord(recordType, found);
    previous = found;
  }
}

// The text records the card owns: the four general ones (the payment
// details among them) and the five addresses.
void DeleteOwnedTexts(const std::uint8_t* card) {
  // Three ids are handled here; the text at kFourthText is deleted by DeleteEmployeeRecords, for
  // employees only.
  for (int offset : {card::kMainText, card::kSecondText, card::kBankDetails}) {
    DeleteIfAny(kRecordTypeText2, GetField<std::int32_t>(card, offset));
  }
  // The address ids lie side by side, four bytes each, so the fifth (n = 4) is read at
  // kAddressBase + 16.
  for (int n = 0; n < 5; ++n) DeleteIfAny(kAddressType, GetField<std::int32_t>(card, card::kAddressBase + 4 * n));
}

// The caller must hold the card in use throughout, as the ids of the fourth text and the payroll
// chain are read from it.
void DeleteEmployeeRecords(std::int32_t cardId, const std::uint8_t* card) {
  if (GetDefaultSalespersonCard() == cardId) SetDefaultSalespersonCard(0);
  // Currency 0 switches the currency filter off, so every card linked to this one loses its link.
  ClearLinkedCardReferences(cardId, 0);
  DeleteAllById(kPayrollHistoryType, 3, cardId);
  DeleteIfAny(kRecordTypeText2, GetField<std::int32_t>(card, card::kFourthText));
  // These records share the index with the card's history but carry another kind, so
  // DeleteCardHistory does not reach them.
  DeleteAllByKindKey(card_history::kRecordType, card_history::kIndexCard, card_history::kKindCardLink, cardId);
  const std::int32_t chain = GetField<std::int32_t>(card, card::kPayrollRecord);
  if (chain != 0) DeleteRecordChain8(chain);
  Employee_RemoveFromCategoryLists77(cardId);
  Employee_RemoveFromCategoryLists75(cardId);
}

// Runs after the card record is gone, so the type has to be passed in; Card_GetType would give 0
// by now.
void SendDeletionEvents(std::int32_t card, std::int16_t type) {
  if (type == card::kCustomer || type == card::kVendor) {
    // Customer and vendor codes are neighbours, so v picks one of each pair: 183 with 1325 for a
    // customer, 184 with 1326 for a vendor.
    const std::int16_t v = type == card::kVendor ? 1 : 0;
    CheckCardWindows(static_cast<std::int16_t>(183 + v), static_cast<std::int16_t>(1325 + v), card);
    CheckCardWindows(45, 1243, card);
    CheckCardWindows(static_cast<std::int16_t>(8 + v), static_cast<std::int16_t>(1245 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(30 + v), static_cast<std::int16_t>(1306 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(26 + v), static_cast<std::int16_t>(1277 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(52 + v), static_cast<std::int16_t>(1201 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(6 + v), static_cast<std::int16_t>(1346 + v), card);
    if (v == 0) CheckCardWindows(75, 1356, card);
    if (v == 1) {
      CheckCardWindows(28, 1345, card);
      CheckCardWindows(197, 1324, card);
    }
  }
  if (type == card::kCustomer || type == card::kEmployee) PostCardList(15, 609, type == card::kCustomer ? 1 : 2);
  if (type == card::kEmployee) {
    CheckCardWindows(26, 1290, card);
    CheckCardWindows(122, 1357, card);
    CheckCardWindows(114, 1214, card);
    CheckCardWindows(221, 1340, card);
  } else {
    CheckCardWindows(231, 1340, card);
  }
  CheckCardWindows(kSlipWindowKind, type == card::kCustomer ? 1216 : 1217, card);
  if (type == card::kCustomer) CheckCardWindows(221, 1339, card);
  CheckCardWindows(57, 1271, card);
  // These pairs are sent whatever the type of the card.
  const std::pair<std::int16_t, std::int16_t> common[] = {{22, 1359}, {232, 1308}, {23, 1297}, {75, 1355},
                                                          {43, 1353}, {42, 1261}, {40, 1254}, {178, 1329},
                                                          {1, 1223}, {231, 1372}, {231, 1373}};
  for (const auto& [kind, parameter] : common) CheckCardWindows(kind, parameter, card);
  for (std::int16_t list : {306, 307, 319, 320}) PostCardList(list);
}

}  // namespace

// The activity slip window does not say which card it holds yet: any open
// slip window keeps every card.
bool IsCardInOpenSlip(std::int32_t /*card*/, bool deleting, bool withMessage) {
  // True means the card must stay, the opposite sense of the Check functions.
  if (!IsKindOpen(kSlipWindowKind)) return false;
  if (withMessage) AlertFromStringList(kCardMessages, deleting ? 298 : 299);
  ProgramFailureFlag = 1;
  return true;
}

bool CardHasContactLog(std::int32_t card) {
  return KeyWithValueExists(kRecordTypeContactLog, contact_log::kIndexCardDate, card);
}

namespace {

// Three combinations are used: messages with kAsk, silent with kRefuse, and silent with kSkip
// inside the update. The checks that can ask come after the plain references, so nobody answers a
// question about a card that those would refuse anyway.
bool CheckDeletion(std::int32_t card, bool withMessages, Questions q) {
  if (card <= 0) return false;
  const std::int16_t type = Card_GetType(card);
  // Type 0 is also what Card_GetType gives for a card that cannot be read.
  if (type == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (KeyWithValueExists(7, 11, card)) return Refuse(withMessages, 238);
  if (HasLineRecords(card)) return Refuse(withMessages, 239);
  if (KeyWithValueExists(21, 4, card) || KeyWithValueExists(21, 5, card)) return Refuse(withMessages, 251);
  if (KeyWithValueExists(30, 5, card)) {
    if (withMessages) {
      // Message 273 takes text 274 as its parameter, which Refuse cannot pass on, so the refusal
      // is written out here.
      AlertListStringParams(kCardMessages, 273, GetIndString(kCardMessages, 274).c_str(), "", "", "");
    }
    ProgramFailureFlag = 1;
    return false;
  }
  if (!CheckTypeReferences(card, type, withMessages, q)) return false;
  if (!CheckHistories(card, type, q)) return false;
  // Also refuses when the flag was raised during the lookups or was already set on entry.
  return ProgramFailureFlag == 0;
}

}  // namespace

bool CanDeleteCard(std::int32_t card, bool withMessages) {
  return CheckDeletion(card, withMessages, withMessages ? Questions::kAsk : Questions::kRefuse);
}

void DeleteCardContactLog(std::int32_t card) {
  std::int32_t previous = 0;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&card);
  for (std::int32_t entry = FindRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate, key, 4, kRelationEqual);
       entry != 0 && entry != previous;
       entry = FindRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate, key, 4, kRelationEqual)) {
    // Entries go through DeleteContactLogEntry rather than DeleteRecord, which is why
    // DeleteAllById is not used here.
    DeleteContactLogEntry(entry);
    previous = entry;
  }
}

void DeleteCardHistory(std::int32_t card) {
  DeleteAllByKindKey(card_history::kRecordType, card_history::kIndexCard, card_history::kKind, card);
  NotifyFieldChanged(6020, card);
  NotifyFieldChanged(6021, card);
  // Reads the card, so the history must be deleted while the card record still exists.
  const std::int16_t type = Card_GetType(card);
  if (type == card::kCustomer || type == card::kEmployee) PostCardList(15, 609, type == card::kCustomer ? 1 : 2);
}

void Vendor_ClearReportingLink(std::int32_t cardId) {
  if (Card_GetLong(cardId, card_year_record::kCardLink) > 0) {
    CheckCardWindows(28, 1345, cardId);
    RemoveVendorYearRecord(cardId);
  }
  // The total is reset even when there was no year record. The card is taken into use only after
  // RemoveVendorYearRecord, so no pointer is held across that call.
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  PutField<double>(card, card::kReportedTotal, 0.0);
  MarkRecordChanged(kFieldReportedTotal, cardId);
  ReleaseCard(cardId);
}

// The steps up to the history take the card id and use the card themselves, so they run before it
// is held here. The type is read early because the events at the end still need it.
void DeleteCard(std::int32_t cardId) {
  DeleteCardContactLog(cardId);
  const std::int16_t type = Card_GetType(cardId);
  if (type == 0) return;
  if (type == card::kCustomer || type == card::kVendor) Card_SetTermsRecord(cardId, 0);
  if (type == card::kVendor) Vendor_ClearReportingLink(cardId);
  DeleteCardHistory(cardId);
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  // Only the card holds the ids of its texts, so they must be deleted before it; afterwards
  // nothing would lead to them.
  DeleteOwnedTexts(card);
  if (type == card::kEmployee) DeleteEmployeeRecords(cardId, card);
  ReleaseCard(cardId);
  NotifyCardListsChanged(cardId, 1);
  NotifyCardListsChanged(cardId, 0);
  DeleteRecord(kRecordTypeCard, cardId);
  SendDeletionEvents(cardId, type);
}

bool AskAndDeleteCard(std::int32_t card) {
  // A flag left over from an earlier operation would make CheckDeletion refuse.
  ProgramFailureFlag = 0;
  if (!CanDeleteCard(card, true)) return false;
  if (CardHasContactLog(card)) {
    ParamText(GetIndString(kCardMessages, 226).c_str(), "", "", "");
    // Declining here cancels without setting the failure flag, unlike the questions inside the
    // checks.
    if (ShowAlert(kQuestionAlert132, 2) == 2) return false;
  }
  if (!BeginUpdate()) return false;
  // Decided again inside the lock: another program may have used the card
  // since the questions were answered.
  const bool allowed = CheckDeletion(card, false, Questions::kSkip);
  if (allowed) DeleteCard(card);
  // Reached whether or not the second check allowed the deletion, so an update that began is
  // closed on both paths.
  EndUpdate();
  return allowed;
}

void RedirectLinkedCardReferences(std::int32_t cardId, std::int32_t replacement, std::int32_t currency) {
  // The ids are collected before any link changes. Card_SetLinkedCard alters the very value this
  // index is searched by, which would disturb a walk still in progress.
  for (std::int32_t other : CardsWithIdKey(card::kIndexLinkedCard, cardId)) {
    // With currency 3, a linked card in currency 3 keeps its link while one in currency 0 gets the
    // replacement.
    if (currency != 0 && Card_GetLong(other, card::kCurrency) == currency) continue;
    Card_SetLinkedCard(other, replacement);
  }
}

void ClearLinkedCardReferences(std::int32_t card, std::int32_t currency) {
  RedirectLinkedCardReferences(card, 0, currency);
}
