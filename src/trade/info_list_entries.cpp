// The sales and purchases information lists' entries (see info_list_entries.h).
#include "trade/info_list_entries.h"

#include <cstring>
#include <vector>

#include "cards/card_currency.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Keeps four lists of entries in one record type, with a table row per list that callers pass
// along and the routines branch on. The erase check and the rename look for referring records
// first and report a refusal or cancel through ProgramFailureFlag as well as their result. Erasing
// asks nothing itself, so the check has to come before it; it then clears references, deletes the
// record and refreshes the lists. Creating does not look for duplicates, which is left to the
// caller's name search. The quick adds open their own update, while the other writers count on one
// already being open.
constexpr InfoListMember kMembers[] = {
    {kInfoTabComments, 117, 29, 66, 1500, 255},
    {kInfoTabShipping, 118, 46, 67, 1515, 20},
    {kInfoTabReferral, 169, 145, 200, 1530, 20},
    {kInfoTabPayment, 179, 146, 202, 1540, 20},
};

constexpr std::int16_t kEntriesByKindAndName = 2;
constexpr int kShortName = 31;
// Smallest length of an entry record: the name's offset, 31 characters and a closing zero, so the
// name field is 32 bytes.
constexpr int kShortRecord = kListEntryNameOffset + kShortName + 1;
constexpr std::int32_t kFieldOtherName = 10504;
constexpr std::int32_t kFieldPaymentType = 10503;
// Who refers to an entry: cards (comments, shipping methods, payment
// methods), sales and purchases (shipping methods, referral sources),
// journal lines (payment methods).
constexpr std::int16_t kCardsByShipping = 14;
constexpr std::int16_t kCardsByComment = 15;
constexpr std::int16_t kCardsByPaymentMethod = 19;
constexpr std::int16_t kDocumentsByShipping = 9;
constexpr std::int16_t kDocumentsByReferral = 11;
// Index numbers belong to a record type: this 15 is an index of journal lines, while the 15 for
// comments is an index of cards.
constexpr std::int16_t kLinesByPaymentMethod = 15;
// Records that keep an entry and lose it when it is erased.
constexpr std::int16_t kSaleTemplateType = 21;
constexpr std::int16_t kTemplatesByShipping = 6;
constexpr int kTemplateShipping = 44;
constexpr std::int32_t kFieldTemplateShipping = 11032;
constexpr std::int16_t kTemplatesByReferral = 9;
constexpr int kTemplateReferral = 60;
constexpr std::int32_t kFieldTemplateReferral = 11044;
constexpr std::int16_t kRecurringLineType = 8;
constexpr std::int16_t kRecurringByPaymentMethod = 13;
constexpr int kRecurringPaymentMethod = 132;
constexpr std::int32_t kFieldRecurringPaymentMethod = 4226;
// Items of each member's string list.
constexpr std::int16_t kRefusedItem = 5;
constexpr std::int16_t kCommentCardsItem = 6;
// Shares number 6 with the comments' card question because each member has its own string list.
// Renaming a comment never asks, so the two cannot collide.
constexpr std::int16_t kRenameItem = 6;
constexpr std::int16_t kShippingCardsItem = 8;
constexpr std::int16_t kTypeChangeItem = 9;
constexpr std::int16_t kPaymentCardsItem = 10;
constexpr std::int16_t kDuplicateItem = 4;

// Pairs a window kind with the parameter number under which that kind is given the entry's id.
struct CheckEvent {
  std::int16_t kind;
  std::int16_t parameter;
};
constexpr CheckEvent kCommentEvents[] = {{117, 1228}};
constexpr CheckEvent kShippingEvents[] = {{26, 1288}, {27, 1289}, {118, 1328}};
constexpr CheckEvent kReferralEvents[] = {{26, 1279}, {27, 1280}, {169, 1272}};
constexpr CheckEvent kPaymentEvents[] = {{26, 1287}, {23, 1303}, {179, 1309}, {30, 1312},
                                         {32, 1241}, {33, 1242}, {181, 1213}};

bool Refers(std::int16_t recordType, std::int16_t index, std::int32_t entry) {
  return KeyWithValueExists(recordType, index, entry);
}

// A question whose cancel fails the step.
bool Ask(const InfoListMember& m, std::int16_t item, std::int16_t defaultChoice) {
  if (AskQuestionFromList(m.texts, item, 1, defaultChoice)) return true;
  // The flag carries the cancel to callers that ignore the returned value, as the entry window
  // does when it checks inside its update.
  ProgramFailureFlag = 1;
  return false;
}

// The result is false in every case, so a check can return it directly as its answer.
bool Refuse(const InfoListMember& m) {
  AlertFromStringList(m.texts, kRefusedItem);
  ProgramFailureFlag = 1;
  return false;
}

// Gathers all ids before the caller touches a record, because clearing the reference changes the
// very value this walk searches by.
std::vector<std::int32_t> RecordsWithIdKey(std::int16_t recordType, std::int16_t index, std::int32_t id) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, id);
  std::vector<std::int32_t> ids;
  // The walk ends at id 0, or when the same id comes back twice in a row, which keeps it from
  // looping on a record it cannot get past.
  for (std::int32_t found = FindRecordId(recordType, index, key, 4, kRelationEqual);
       found != 0 && (ids.empty() || found != ids.back());
       found = NextMatchingRecordId(recordType, index, key, 4, kRelationEqual)) {
    ids.push_back(found);
  }
  return ids;
}

void ClearReferences(std::int16_t recordType, std::int16_t index, int offset, std::int32_t field, std::int32_t entry) {
  for (const std::int32_t id : RecordsWithIdKey(recordType, index, entry)) {
    // Asks for enough bytes to hold the four-byte reference: with offset 132 the record must have
    // at least 136.
    std::uint8_t* r = UseRecordAtLeast(recordType, id, offset + 4);
    // A record that cannot be used is passed over, and the remaining ones are still cleared.
    if (r == nullptr) continue;
    PutField<std::int32_t>(r, offset, 0);
    MarkRecordChanged(field, id);
    ReleaseRecord(recordType, id);
  }
}

template <std::size_t N>
void PostCheckEvents(const CheckEvent (&events)[N], std::int32_t entry) {
  for (const CheckEvent& e : events) {
    // Each event starts from an empty block, so it carries one condition only. Erasing comment 9
    // sends kind 117 the condition that parameter 1228 equals 9.
    void* block = nullptr;
    AppendPackedParameter(&block, e.parameter, kCompareEqual, &entry);
    NotifyCheckWindow(e.kind, block);
  }
}

std::string EntryName(std::int32_t entry) { return ListEntry_GetName(entry).c_str(); }

// Gives 0 for an id of zero or less and for a record that cannot be used. No member has list kind
// 0, so that answer matches no list.
std::int16_t EntryListKind(std::int32_t entry) {
  const std::uint8_t* r = entry > 0 ? UseRecord(kRecordTypeListEntry, entry) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeListEntry, entry);
  return kind;
}

// Writes the name: a comment keeps all of it (its record grows to fit),
// the others at most 31 characters in a 32-byte field.
void WriteName(const InfoListMember& m, std::int32_t entry, const std::string& name) {
  std::uint8_t* r = UseRecordOrFail(kRecordTypeListEntry, entry);
  if (r == nullptr) return;
  const std::string text = m.tab == kInfoTabComments ? name : name.substr(0, kShortName);
  // Names of up to 31 characters get the fixed short length, comments included. A comment of 40
  // characters gets the name offset plus 41 bytes.
  const auto length = static_cast<std::int32_t>(
      text.size() <= static_cast<std::size_t>(kShortName) ? kShortRecord : kListEntryNameOffset + text.size() + 1);
  // Takes the address of r because resizing may move the record; the writes below must go through
  // the updated pointer.
  ResizeRecordBody(kRecordTypeListEntry, entry, &r, length);
  // Zeroing the whole field supplies the closing zero and wipes what is left of a longer earlier
  // name.
  std::memset(r + kListEntryNameOffset, 0, static_cast<std::size_t>(length - kListEntryNameOffset));
  std::memcpy(r + kListEntryNameOffset, text.data(), text.size());
  MarkRecordChanged(m.tab == kInfoTabComments ? kFieldListEntry : kFieldOtherName, entry);
  ReleaseRecord(kRecordTypeListEntry, entry);
}

// Clears the flag first, since the outcome is judged by it alone. The payment type passed on is 0,
// which is never stored because the three callers are not payment methods.
std::int32_t QuickAdd(const InfoListMember& m, const char* text) {
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  std::int32_t id = 0;
  if (InfoListEntry_FindByName(m, text) != 0) {
    AlertFromStringList(m.texts, kDuplicateItem);
    ProgramFailureFlag = 1;
  } else {
    id = InfoListEntry_Create(m, text, 0);
  }
  // The abort has to be marked before the update ends. An id already obtained is then dropped in
  // favour of 0, as its record does not stay.
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag != 0 ? 0 : id;
}

}  // namespace

// Uses the tab as an index, so the rows of the table must stay in the order of the tab values.
const InfoListMember* InfoListMemberOfTab(std::int32_t tab) {
  return tab >= 0 && tab < 4 ? &kMembers[tab] : nullptr;
}

const InfoListMember* InfoListMemberOfKind(std::int32_t kind) {
  for (const InfoListMember& m : kMembers) {
    if (m.windowKind == kind) return &m;
  }
  return nullptr;
}

std::int32_t InfoLists_EntryKindOfTab(std::int32_t tab) {
  const InfoListMember* m = InfoListMemberOfTab(tab);
  return m != nullptr ? m->windowKind : 0;
}

std::int32_t InfoListEntry_TabOfEntry(std::int32_t entry) {
  // These numbers repeat the list kinds in the member table and must change with it. Comments,
  // kind 29, take the default, whose 0 equals the comments tab.
  switch (EntryListKind(entry)) {
    case 46: return kInfoTabShipping;
    case 145: return kInfoTabReferral;
    case 146: return kInfoTabPayment;
    default: return 0;
  }
}

std::int32_t InfoListEntry_FindByName(const InfoListMember& m, const std::string& name, std::int32_t except) {
  // Only the first two bytes of the index key are given, the list kind, so the walk covers the
  // whole list whatever the names are.
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, m.listKind);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeListEntry, kEntriesByKindAndName, prefix, 2, kRelationEqual);
       id != 0 && (ids.empty() || id != ids.back());
       id = NextMatchingRecordId(kRecordTypeListEntry, kEntriesByKindAndName, prefix, 2, kRelationEqual)) {
    ids.push_back(id);
  }
  for (const std::int32_t id : ids) {
    // Skipping the excepted entry lets entry 12 go from "Air" to "AIR" without clashing with
    // itself. The default of 0 excludes nothing, since the gathered ids are nonzero.
    if (id != except && CompareNoCase(EntryName(id).c_str(), name.c_str()) == 0) return id;
  }
  return 0;
}

// Sales, purchases and journal lines forbid erasing, while cards only lead to a question. The
// forbidding check comes first, so the user is not asked about an erase that would be refused
// anyway.
bool InfoListEntry_CanErase(const InfoListMember& m, std::int32_t entry) {
  switch (m.tab) {
    case kInfoTabComments:
      return !Refers(kRecordTypeCard, kCardsByComment, entry) || Ask(m, kCommentCardsItem, 1);
    case kInfoTabShipping:
      if (Refers(kRecordTypeDocument, kDocumentsByShipping, entry)) return Refuse(m);
      return !Refers(kRecordTypeCard, kCardsByShipping, entry) || Ask(m, kShippingCardsItem, 1);
    case kInfoTabReferral:
      return !Refers(kRecordTypeDocument, kDocumentsByReferral, entry) || Refuse(m);
    case kInfoTabPayment:
      if (Refers(kRecordTypeJournal, kLinesByPaymentMethod, entry)) return Refuse(m);
      return !Refers(kRecordTypeCard, kCardsByPaymentMethod, entry) || Ask(m, kPaymentCardsItem, 1);
    default: return false;
  }
}

void InfoListEntry_Erase(const InfoListMember& m, std::int32_t entry) {
  switch (m.tab) {
    case kInfoTabComments:
      // Comments are also taken out of their sorted list, and this happens while the record still
      // exists.
      ListEntry_Remove(entry);
      ClearListEntry208FromCards(entry);
      PostCheckEvents(kCommentEvents, entry);
      break;
    case kInfoTabShipping:
      ClearReferences(kSaleTemplateType, kTemplatesByShipping, kTemplateShipping, kFieldTemplateShipping, entry);
      ClearListEntry204FromCards(entry);
      PostCheckEvents(kShippingEvents, entry);
      break;
    case kInfoTabReferral:
      ClearReferences(kSaleTemplateType, kTemplatesByReferral, kTemplateReferral, kFieldTemplateReferral, entry);
      PostCheckEvents(kReferralEvents, entry);
      break;
    case kInfoTabPayment:
      ClearReferences(kRecurringLineType, kRecurringByPaymentMethod, kRecurringPaymentMethod,
                      kFieldRecurringPaymentMethod, entry);
      ClearPaymentMethodFromCards(entry);
      PostCheckEvents(kPaymentEvents, entry);
      break;
    // An unknown tab leaves before the deletion below.
    default: return;
  }
  // The record goes last, after the references to it have been cleared, so those records do not
  // point to a missing entry in between.
  DeleteRecord(kRecordTypeListEntry, entry);
  InfoListEntry_NotifyLists(m);
}

std::int32_t InfoListEntry_Create(const InfoListMember& m, const std::string& name, std::int16_t paymentType) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeListEntry, m.listKind, &id);
  // The id starts at 0, and one that is still 0 means there is no record to fill.
  if (id == 0) return 0;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, id, kShortRecord);
  if (r == nullptr) return 0;
  if (m.tab == kInfoTabPayment) PutField<std::int16_t>(r, list_entry::kEntryKind, paymentType);
  ReleaseRecord(kRecordTypeListEntry, id);
  WriteName(m, id, name);
  // Sorting in has to wait until the name is written, as the position depends on it.
  if (m.tab == kInfoTabComments) ListEntry_InsertSorted(id);
  InfoListEntry_NotifyLists(m);
  return id;
}

// Comments never count as used and are renamed without a question. For shipping methods only sales
// and purchases count here, not cards.
bool InfoListEntry_Rename(const InfoListMember& m, std::int32_t entry, const std::string& name) {
  bool used = false;
  if (m.tab == kInfoTabShipping) used = Refers(kRecordTypeDocument, kDocumentsByShipping, entry);
  if (m.tab == kInfoTabReferral) used = Refers(kRecordTypeDocument, kDocumentsByReferral, entry);
  if (m.tab == kInfoTabPayment) {
    used = Refers(kRecordTypeJournal, kLinesByPaymentMethod, entry) ||
           Refers(kRecordTypeCard, kCardsByPaymentMethod, entry);
  }
  if (used && !Ask(m, kRenameItem, 0)) return false;
  // The comment leaves its sorted list under the old name and is put back under the new one.
  // Writing the name between the two steps keeps the order right.
  if (m.tab == kInfoTabComments) ListEntry_Remove(entry);
  WriteName(m, entry, name);
  if (m.tab == kInfoTabComments) ListEntry_InsertSorted(entry);
  InfoListEntry_NotifyLists(m);
  return true;
}

// Returns 0 for a missing method too, so 0 alone does not tell it from a method whose type is 0.
std::int16_t PaymentMethod_GetType(std::int32_t method) {
  const std::uint8_t* r = method > 0 ? UseRecordAtLeast(kRecordTypeListEntry, method, kShortRecord) : nullptr;
  if (r == nullptr) return 0;
  const auto type = GetField<std::int16_t>(r, list_entry::kEntryKind);
  ReleaseRecord(kRecordTypeListEntry, method);
  return type;
}

bool PaymentMethod_SetType(std::int32_t method, std::int16_t type) {
  const InfoListMember& m = kMembers[kInfoTabPayment];
  // Also catches a missing method, whose list kind is 0.
  if (EntryListKind(method) != m.listKind) {
    ProgramFailureFlag = 1;
    return false;
  }
  const bool used = Refers(kRecordTypeJournal, kLinesByPaymentMethod, method) ||
                    Refers(kRecordTypeCard, kCardsByPaymentMethod, method);
  if (used && !Ask(m, kTypeChangeItem, 0)) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, method, kShortRecord);
  if (r == nullptr) return false;
  PutField<std::int16_t>(r, list_entry::kEntryKind, type);
  MarkRecordChanged(kFieldPaymentType, method);
  ReleaseRecord(kRecordTypeListEntry, method);
  // Sends the same events as erasing a payment method, so windows that depend on the method hear
  // of a changed type too.
  PostCheckEvents(kPaymentEvents, method);
  InfoListEntry_NotifyLists(m);
  return true;
}

sys::CString PaymentMethod_GetTypeText(std::int32_t method) {
  const std::int16_t type = PaymentMethod_GetType(method);
  if (type < 0 || type > 4) return {};
  // List items count from 1 and types from 0, so type 3 reads item 4.
  return GetIndString(kPaymentTypeTexts, static_cast<std::int16_t>(type + 1));
}

std::int32_t Comment_QuickAdd(const char* text) { return QuickAdd(kMembers[kInfoTabComments], text); }
std::int32_t ShippingMethod_QuickAdd(const char* text) { return QuickAdd(kMembers[kInfoTabShipping], text); }
std::int32_t ReferralSource_QuickAdd(const char* text) { return QuickAdd(kMembers[kInfoTabReferral], text); }

// Sends two updates: one to the member's own list without conditions, and one to the shared list
// limited to the tab. For referral sources these are list 200, then list 74 with parameter 646
// equal to 2.
void InfoListEntry_NotifyLists(const InfoListMember& m) {
  NotifyListUpdate(m.recordList, nullptr, false);
  void* block = nullptr;
  const auto tab = static_cast<std::int16_t>(m.tab);
  AppendPackedParameter(&block, kInfoListTabParameter, kCompareEqual, &tab);
  NotifyListUpdate(kInfoListRecordList, block, false);
}
