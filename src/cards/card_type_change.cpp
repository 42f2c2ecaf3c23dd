// Card type change.
#include "cards/card_type_change.h"

#include <cstring>
#include <string>

#include "cards/card_creation.h"
#include "cards/card_deletion.h"
#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "cards/card_terms.h"
#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/stored_chains.h"

namespace {

// These indexes are the stored card type less card::kCustomer. The order matters: customer and
// vendor must stay the two lowest, because Card_AdjustLayoutForType recognises the two sides by
// testing for an index up to kVendorIndex.
constexpr int kCustomerIndex = 0;
constexpr int kVendorIndex = 1;
constexpr int kEmployeeIndex = 2;
constexpr int kPersonalIndex = 3;
constexpr std::int16_t kItemTaxNumber = 7;
constexpr int kEmployeeTaxNumberLimit = 11;
constexpr std::int16_t kQuestionAlert132 = 132;
// Offset in the company record of the layout short for customers; the one for vendors follows two
// bytes on.
constexpr std::int16_t kSideOptionOffset = 556;
// Bytes of the card record below this offset outlive a type change; ZeroTypeSpecificBytes clears
// from here to the record's end.
constexpr int kTypeSpecificStart = 248;

// The result is false in each case, so a check can show its message, raise the failure flag and
// leave in one return statement.
bool Refuse(std::int16_t item) {
  AlertFromStringList(kCardMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

// The source window kind of the first journal line of the card that was
// entered in one of the two kinds; 0 when none was.
std::int16_t FirstJournalSource(std::int32_t cardId, std::int16_t a, std::int16_t b) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&cardId);
  // The walk ends at id 0, or when the same id comes back twice in a row, so a walk that makes no
  // progress cannot loop forever.
  std::int32_t previous = 0;
  for (std::int32_t id = FindRecordId(7, 11, key, 4, kRelationEqual); id != 0 && id != previous;
       id = NextMatchingRecordId(7, 11, key, 4, kRelationEqual)) {
    previous = id;
    const std::uint8_t* line = UseRecord(7, id);
    if (line == nullptr) continue;
    const std::int16_t source = GetField<std::int16_t>(line, journal::kSourceKind);
    // The kind is copied out before the release, since the line's bytes are used only while the
    // record is held.
    ReleaseRecord(7, id);
    // Whichever of the two kinds comes first in the walk decides. With lines of kinds 5, 22 and
    // 232 in that order the result is 22, and the caller picks its message from that.
    if (source == a || source == b) return source;
  }
  return 0;
}

// The same guarded walk as FirstJournalSource, over record type 8 through its index 7; it stops at
// the first line whose short at offset 12 equals the kind.
bool HasLineOfKind(std::int32_t cardId, std::int16_t kind) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&cardId);
  std::int32_t previous = 0;
  for (std::int32_t id = FindRecordId(8, 7, key, 4, kRelationEqual); id != 0 && id != previous;
       id = NextMatchingRecordId(8, 7, key, 4, kRelationEqual)) {
    previous = id;
    const std::uint8_t* line = UseRecord(8, id);
    if (line == nullptr) continue;
    const std::int16_t lineKind = GetField<std::int16_t>(line, 12);
    ReleaseRecord(8, id);
    if (lineKind == kind) return true;
  }
  return false;
}

bool CheckVendor(std::int32_t card) {
  if (KeyWithValueExists(5, 13, card)) return Refuse(229);
  const std::int16_t source = FirstJournalSource(card, 232, 22);
  // Source 232 gives message 291; the other kind searched for, 22, gives 293.
  if (source != 0) return Refuse(source == 232 ? 291 : 293);
  return true;
}

bool CheckEmployee(std::int32_t card, bool ask) {
  if (KeyWithValueExists(15, 5, card)) return Refuse(230);
  // The question belongs to the first pass alone. The second pass, made inside the update, has ask
  // unset, so no alert waits for an answer there, while the other checks run in both passes.
  if (ask && KeyWithValueExists(kRecordTypeCard, card::kIndexLinkedCard, card)) {
    ParamText(GetIndString(kCardMessages, 282).c_str(), "", "", "");
    if (ShowAlert(kQuestionAlert132, 2) == 2) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  const std::int16_t source = FirstJournalSource(card, 113, 22);
  if (source != 0) return Refuse(source == 113 ? 254 : 292);
  if (IsCardInOpenSlip(card, false, true)) return false;
  if (HasLineOfKind(card, 113)) return Refuse(253);
  return true;
}

// The three history questions share text 235 and differ in their alert; an answer of 2 means no,
// and anything else goes on.
bool Ask(std::int16_t alert) {
  ParamText(GetIndString(kCardMessages, 235).c_str(), "", "", "");
  return ShowAlert(alert, 2) != 2;
}

// Type 0 means no usable card and has to be turned away before this subtraction; the callers here
// test for it first.
std::int32_t IndexOf(std::int16_t type) { return type - card::kCustomer; }

void SetMainTextItem(std::uint8_t* card, std::int16_t item, std::int32_t n, const char* text) {
  Card_SetTextItem(card, item, card::FieldId(n), text);
}

// Vendors and employees share these three items, so the callers skip this for a change from one of
// those two types to the other.
void RemoveBankItems(std::uint8_t* card) {
  SetMainTextItem(card, 8, 111, "");
  SetMainTextItem(card, 9, 91, "");
  SetMainTextItem(card, 10, 112, "");
}

// Item 7, the tax identification number: removed for a personal card, cut
// to its employee length for an employee.
void AdjustTaxNumber(std::uint8_t* card, std::int32_t newIndex) {
  const std::int32_t cardId = RecordImageId(card);
  if (newIndex == kPersonalIndex) {
    SetMainTextItem(card, kItemTaxNumber, 71, "");
  } else if (newIndex == kEmployeeIndex) {
    // The text is copied before it is written back. A number of 12 characters keeps its first 11,
    // and a shorter one stays whole.
    const std::string number = Card_GetTextItem(cardId, kItemTaxNumber).c_str();
    SetMainTextItem(card, kItemTaxNumber, 71, number.substr(0, kEmployeeTaxNumberLimit).c_str());
  }
}

void ClearCustomerOrVendor(std::uint8_t* card, std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex == kCustomerIndex) PutField<std::int16_t>(card, card::kReporting, 0);
  Card_ChangePaymentMethod(card, 0);
  CardRecord_SetTermsRecord(card, 0);
  // A change between customer and vendor keeps the tax code, the address contacts and the tax
  // number. From index 0 to 1, for example, only the reporting value, the payment method and the
  // terms are cleared here.
  const std::int32_t otherSide = oldIndex == kCustomerIndex ? kVendorIndex : kCustomerIndex;
  if (newIndex != otherSide) {
    PutField<std::int32_t>(card, card::kTaxCode, 0);
    Card_ClearAddressContacts(card);
  }
  if (oldIndex == kVendorIndex && newIndex != kEmployeeIndex) RemoveBankItems(card);
  if (newIndex != otherSide) AdjustTaxNumber(card, newIndex);
}

void CleanUpOldType(std::uint8_t* card, std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex == kCustomerIndex || oldIndex == kVendorIndex) {
    ClearCustomerOrVendor(card, oldIndex, newIndex);
  } else if (oldIndex == kEmployeeIndex) {
    // A change to vendor keeps the bank items, the counterpart of the vendor to employee case in
    // ClearCustomerOrVendor.
    if (newIndex != kVendorIndex) RemoveBankItems(card);
    if (newIndex == kPersonalIndex) SetMainTextItem(card, kItemTaxNumber, 71, "");
    // The mask drops the hourly bit alone; the other flags, such as the one for an individual,
    // stay as they are.
    PutField<std::uint32_t>(card, card::kFlags, GetField<std::uint32_t>(card, card::kFlags) & ~card::kFlagHourly);
  }
}

// Undoes what ties the card to its work as an employee: the default salesperson setting, payment
// method, account, payroll chain and category lists. Card_ChangeType runs it before the bytes are
// zeroed, while the card still holds its old values.
void ClearEmployeeRecords(std::int32_t cardId, std::uint8_t* card) {
  if (GetDefaultSalespersonCard() == cardId) SetDefaultSalespersonCard(0);
  PutField<std::int32_t>(card, card::kPaymentMethod, 0);
  SetMainTextItem(card, 5, 363, "");
  Card_SetAccount(cardId, 0);
  const std::int32_t chain = GetField<std::int32_t>(card, card::kPayrollRecord);
  if (chain != 0) DeleteRecordChain8(chain);
  Employee_RemoveFromCategoryLists77(cardId);
  Employee_RemoveFromCategoryLists75(cardId);
}

// The records the type-specific bytes point to go before the bytes are
// zeroed: the payment details and the termination texts.
void ZeroTypeSpecificBytes(std::uint8_t* card) {
  for (int offset : {card::kBankDetails, card::kFourthText}) {
    const std::int32_t text = GetField<std::int32_t>(card, offset);
    if (text != 0) DeleteRecord(kRecordTypeText2, text);
  }
  // The size comes from the record itself and must be at least kTypeSpecificStart, or the length
  // would turn negative and wrap to a huge value. A record of 1000 bytes has its last 752 cleared.
  const std::int32_t size = GetRecordSize(card);
  std::memset(card + kTypeSpecificStart, 0, static_cast<size_t>(size - kTypeSpecificStart));
}

void SendTypeChangeEvents(std::int32_t card, std::int32_t oldIndex) {
  if (oldIndex == kCustomerIndex || oldIndex == kVendorIndex) {
    // For most window kinds the vendor numbers are one above the customer numbers, so adding v
    // picks the pair: 183 with 1325 for a customer, 184 with 1326 for a vendor. This holds for v
    // of 0 or 1 only.
    const std::int16_t v = static_cast<std::int16_t>(oldIndex);
    CheckCardWindows(static_cast<std::int16_t>(183 + v), static_cast<std::int16_t>(1325 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(26 + v), static_cast<std::int16_t>(1277 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(8 + v), static_cast<std::int16_t>(1245 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(30 + v), static_cast<std::int16_t>(1306 + v), card);
    CheckCardWindows(45, 1243, card);
    CheckCardWindows(static_cast<std::int16_t>(6 + v), static_cast<std::int16_t>(1346 + v), card);
    CheckCardWindows(static_cast<std::int16_t>(52 + v), static_cast<std::int16_t>(1201 + v), card);
    // These pairs do not follow the plus-one pattern throughout, so they are written out for the
    // two sides.
    if (v == 0) {
      CheckCardWindows(75, 1356, card);
      CheckCardWindows(156, 1216, card);
      CheckCardWindows(221, 1339, card);
    } else {
      CheckCardWindows(75, 1355, card);
      CheckCardWindows(28, 1345, card);
      CheckCardWindows(197, 1324, card);
      CheckCardWindows(232, 1308, card);
      CheckCardWindows(156, 1217, card);
    }
  } else if (oldIndex == kEmployeeIndex) {
    CheckCardWindows(26, 1290, card);
    CheckCardWindows(122, 1357, card);
    CheckCardWindows(114, 1214, card);
    CheckCardWindows(221, 1340, card);
    CheckCardWindows(75, 1355, card);
    CheckCardWindows(156, 1217, card);
  }
  // From here on the events go out whatever the old type was; for a personal card they are the
  // only ones.
  CheckCardWindows(40, 1254, card);
  for (std::int16_t list : {306, 307, 319, 320}) PostCardList(list);
  CheckCardWindows(231, 1372, card);
  CheckCardWindows(231, 1373, card);
}

}  // namespace

// The field is written and marked changed only when the value differs, so setting the same value
// again leaves no change behind.
void Card_SetShort318(std::int32_t cardId, std::int16_t value) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  if (GetField<std::int16_t>(card, card::kReporting) != value) {
    PutField<std::int16_t>(card, card::kReporting, value);
    MarkRecordChanged(card::FieldId(44), cardId);
  }
  ReleaseCard(cardId);
}

void Card_SetLayout246(std::int32_t cardId, std::int16_t value) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  if (GetField<std::int16_t>(card, card::kLayout) != value) {
    PutField<std::int16_t>(card, card::kLayout, value);
    MarkRecordChanged(card::FieldId(30), cardId);
  }
  ReleaseCard(cardId);
}

// The checks run in order and the first one that fails ends them, so the user sees one message at
// a time. Card 0 is not stored yet, so no record can depend on it and it passes.
bool CanChangeCardType(std::int32_t card, bool ask) {
  if (card == 0) return true;
  const std::int16_t type = Card_GetType(card);
  if (type == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::int32_t t = IndexOf(type);
  // One key lookup serves all types; only the message depends on the type, here 228 for a vendor
  // and 227 otherwise. Several checks below work in the same way.
  if (KeyWithValueExists(15, 4, card)) return Refuse(t == kVendorIndex ? 228 : 227);
  if (t == kCustomerIndex && KeyWithValueExists(13, 4, card)) return Refuse(258);
  if (t == kVendorIndex && !CheckVendor(card)) return false;
  if (t == kEmployeeIndex && !CheckEmployee(card, ask)) return false;
  if (KeyWithValueExists(21, 4, card)) return Refuse(t == kVendorIndex ? 260 : 259);
  if (t == kEmployeeIndex && KeyWithValueExists(21, 5, card)) return Refuse(261);
  if (t == kVendorIndex && KeyWithKindAndValueExists(32, 5, 59, card)) return Refuse(262);
  if (t == kEmployeeIndex && KeyWithKindAndValueExists(32, 5, 59, card)) return Refuse(263);
  if (t == kEmployeeIndex && KeyWithKindAndValueExists(32, 5, 220, card)) return Refuse(317);
  if (t == kCustomerIndex && KeyWithValueExists(32, 8, card)) return Refuse(264);
  if (KeyWithValueExists(30, 5, card)) return Refuse(276);
  return true;
}

// The first question answered with no ends the sequence. A refusal here leaves ProgramFailureFlag
// alone, unlike the refusals of CanChangeCardType.
bool AskTypeChangeQuestions(std::int32_t card) {
  const std::int16_t type = Card_GetType(card);
  if (KeyWithKindAndValueExists(card_history::kRecordType, card_history::kIndexCard, card_history::kKind, card) && !Ask(1700)) {
    return false;
  }
  if (type == card::kVendor && Card_GetShort(card, card::kReporting) != 0 && !Ask(1702)) return false;
  if (type == card::kEmployee && KeyWithValueExists(26, 3, card) && !Ask(1701)) return false;
  return true;
}

// Returns the layout the card ends up with. The two layout arguments matter only when the type
// stays the same; with a changed type the result comes from the new type.
std::int16_t Card_AdjustLayoutForType(std::int32_t card, std::int16_t oldLayout, std::int16_t newLayout,
                                      std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex == newIndex) {
    if (oldLayout != newLayout) Card_SetFormName(card, "");
    return newLayout;
  }
  Card_SetFormName(card, "");
  Card_SetAccount(card, 0);
  const bool oldSide = oldIndex <= kVendorIndex;
  const bool newSide = newIndex <= kVendorIndex;
  // A card leaving the two sides has no layout, linked card or list entries of this kind any more,
  // so all go to 0 and the company's layout is not consulted.
  if (oldSide && !newSide) {
    Card_SetLayout246(card, 0);
    if (oldIndex == kCustomerIndex) Card_SetShort318(card, 0);
    Card_SetLinkedCard(card, 0);
    Card_SetListEntry208(card, 0);
    Card_SetListEntry204(card, 0);
    return 0;
  }
  // Only this direction drops the link and the reporting value; a vendor that becomes a customer
  // passes by with both untouched.
  if (oldIndex == kCustomerIndex && newIndex == kVendorIndex) {
    Card_SetLinkedCard(card, 0);
    Card_SetShort318(card, 0);
  }
  if (oldIndex == kEmployeeIndex && newSide) ClearLinkedCardReferences(card, 0);
  // The new type's own short is read, at 556 for a customer and 558 for a vendor. Without a
  // company record the layout is 0.
  const std::int16_t layout =
      GetCompanyInfoRecord() == 0 ? 0 : GetCompanyShort(kSideOptionOffset + 2 * newIndex);
  Card_SetLayout246(card, layout);
  return layout;
}

// Rate 216 is shared by vendors and employees and survives a change between them; rate 224 goes
// only when the card becomes personal. So vendor to personal clears both, vendor to employee
// neither, and customer to personal rate 224 alone.
void Card_ClearTypeRates(std::int32_t card, std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex == kPersonalIndex) return;
  if (newIndex == kPersonalIndex) Card_SetRate224(card, 0.0);
  if (oldIndex == kVendorIndex && newIndex != kEmployeeIndex) Card_SetRate216(card, 0.0);
  if (oldIndex == kEmployeeIndex && newIndex != kVendorIndex) Card_SetRate216(card, 0.0);
}

void Card_ClearAddressContacts(std::uint8_t* card) {
  const std::int32_t cardId = RecordImageId(card);
  for (int n = 0; n < 5; ++n) {
    const int offset = card::kAddressBase + 4 * n;
    const std::int32_t text = GetField<std::int32_t>(card, offset);
    if (text == 0) continue;
    // Storing the empty text can yield a different record id. The card must then take the new id,
    // or it would go on pointing at the old one.
    const std::int32_t newText = SetType18Text(11, kRecordTypeCard, cardId, text, "");
    if (newText != text) {
      PutField<std::int32_t>(card, offset, newText);
      // The five addresses have consecutive field numbers: address 0 marks field 7 and address 4
      // marks field 11.
      MarkRecordChanged(card::FieldId(7 + n), cardId);
    }
  }
}

// Works in two stages. The first uses setters that take the card's id; the second holds the record
// image and rewrites it. A missing card, an index outside 0 to 3 or an unchanged type leaves
// everything as it was. The caller must have run the checks and opened the update.
void Card_ChangeType(std::int32_t cardId, std::int32_t newIndex) {
  const std::int16_t type = Card_GetType(cardId);
  if (type == 0 || newIndex < 0 || newIndex > 3) return;
  const std::int32_t oldIndex = IndexOf(type);
  if (oldIndex == newIndex) return;
  const std::int16_t layout = Card_GetShort(cardId, card::kLayout);
  Card_AdjustLayoutForType(cardId, layout, layout, oldIndex, newIndex);
  Card_ClearTypeRates(cardId, oldIndex, newIndex);
  // Each type owns three consecutive entries: 3 to 5 for customers, 6 to 8 for vendors, 9 to 11
  // for employees and 12 to 14 for personal cards. The old type's three are emptied.
  for (std::int32_t k = 3; k <= 5; ++k) Card_SetCustomListEntry(cardId, 0, 3 * oldIndex + k);
  if (oldIndex == kCustomerIndex || newIndex == kCustomerIndex) MarkRecordChanged(6019, cardId);
  if (oldIndex == kVendorIndex) Vendor_ClearReportingLink(cardId);
  NotifyCardListsChanged(cardId, 1);
  DeleteCardHistory(cardId);
  if (oldIndex == kCustomerIndex || oldIndex == kEmployeeIndex || newIndex == kCustomerIndex ||
      newIndex == kEmployeeIndex) {
    PostCardList(15, 609, 0);
  }
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  if (oldIndex == kEmployeeIndex) ClearEmployeeRecords(cardId, card);
  CleanUpOldType(card, oldIndex, newIndex);
  // Zeroing comes after the old type's clean-up, which still reads the card, and before
  // Card_SetDefaults, whose values in this range would otherwise be wiped.
  ZeroTypeSpecificBytes(card);
  MarkRecordChanged(card::kFieldWhole, cardId);
  // The reverse of IndexOf.
  PutField<std::int16_t>(card, card::kType, static_cast<std::int16_t>(newIndex + card::kCustomer));
  MarkRecordChanged(card::FieldId(2), cardId);
  Card_SetDefaults(card);
  MarkRecordChanged(card::kFieldWhole, cardId);
  ReleaseCard(cardId);
  Employee_SetPayrollDefaults(cardId);
  Card_AnnounceListChanges(cardId, 1);
  // The old index has to be passed along, because the record already holds the new type.
  SendTypeChangeEvents(cardId, oldIndex);
}

bool ChangeCardType(std::int32_t cardId, std::int32_t newIndex) {
  ProgramFailureFlag = 0;
  const std::int16_t type = Card_GetType(cardId);
  if (type == 0 || IndexOf(type) == newIndex) return false;
  // The alerts come before BeginUpdate, so no update stays open while the user makes up their
  // mind.
  if (!CanChangeCardType(cardId, true) || !AskTypeChangeQuestions(cardId)) return false;
  if (!BeginUpdate()) return false;
  // Checked again inside the lock, silently.
  const bool allowed = CanChangeCardType(cardId, false);
  if (allowed) Card_ChangeType(cardId, newIndex);
  // Reached whether or not the change was allowed, so the update opened above is closed on both
  // paths.
  EndUpdate();
  return allowed;
}
