// The four sales and purchases information lists (comments, shipping
// methods, referral sources, payment methods): entries of record type 20
// told apart by their list kind. Creating, renaming and erasing an entry
// with the checks of the records that refer to it, the quick add of the
// lookups, and the list an entry belongs to.
//
// Every routine that writes runs inside the caller's update; a refusal or
// a cancelled question sets the failure flag.
#pragma once

#include <cstdint>
#include <string>

#include "sys/cstring.h"

constexpr std::int32_t kInfoListsKind = 115;
constexpr std::int16_t kInfoListsTexts = 1285;
constexpr std::int16_t kInfoListRecordList = 74;
constexpr std::int16_t kInfoListTabParameter = 646;
constexpr std::int16_t kPaymentTypeTexts = 1541;

enum InfoListTab : std::int32_t {
  kInfoTabComments = 0,
  kInfoTabShipping = 1,
  kInfoTabReferral = 2,
  kInfoTabPayment = 3,
};

struct InfoListMember {
  std::int32_t tab;
  std::int32_t windowKind;
  std::int16_t listKind;
  std::int16_t recordList;
  std::int16_t texts;
  std::int32_t nameLimit;  // characters the editor takes
};

// The member of a tab (0 to 3) or of an entry window kind; null otherwise.
const InfoListMember* InfoListMemberOfTab(std::int32_t tab);
const InfoListMember* InfoListMemberOfKind(std::int32_t kind);
// The entry window of a tab; 0 for any other tab.
std::int32_t InfoLists_EntryKindOfTab(std::int32_t tab);
// The list an entry belongs to: 1 shipping methods, 2 referral sources,
// 3 payment methods, 0 for a comment, any other kind or a missing entry.
std::int32_t InfoListEntry_TabOfEntry(std::int32_t entry);

// The entry of the member's list with that name (letter case aside), other
// than except; 0 when none.
std::int32_t InfoListEntry_FindByName(const InfoListMember& m, const std::string& name, std::int32_t except = 0);
// Whether the entry may be erased: a refusal, or a question the user
// cancels, answers false.
bool InfoListEntry_CanErase(const InfoListMember& m, std::int32_t entry);
// Erases the entry and takes it out of every record that refers to it.
void InfoListEntry_Erase(const InfoListMember& m, std::int32_t entry);
// A new entry named by the text (comments whole, the others cut to 31
// characters); a payment method takes the type. The new id, 0 on failure.
std::int32_t InfoListEntry_Create(const InfoListMember& m, const std::string& name, std::int16_t paymentType);
// Renames the entry after the member's question when records refer to it;
// false when the user cancels.
bool InfoListEntry_Rename(const InfoListMember& m, std::int32_t entry, const std::string& name);
// A payment method's new type, after the question when journal lines or
// cards use the method; false when cancelled or the method is gone.
bool PaymentMethod_SetType(std::int32_t method, std::int16_t type);
std::int16_t PaymentMethod_GetType(std::int32_t method);
// The type's text (string list 1541), empty for a type outside 0 to 4.
sys::CString PaymentMethod_GetTypeText(std::int32_t method);

// The quick add of the lookups: a new entry named by the text, in an update
// of its own; an existing name is refused. The id, or 0 with the failure
// flag set.
std::int32_t Comment_QuickAdd(const char* text);
std::int32_t ShippingMethod_QuickAdd(const char* text);
std::int32_t ReferralSource_QuickAdd(const char* text);

// Refreshes the member's list and the information lists window's list.
void InfoListEntry_NotifyLists(const InfoListMember& m);
