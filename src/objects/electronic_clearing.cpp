// The clearing account of electronic payments; see electronic_clearing.h.
#include "objects/electronic_clearing.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kBankingTexts = 1400;
constexpr std::int32_t kClearingRole = 3;
constexpr std::int16_t kMissingClearingItem = 69;
constexpr std::int16_t kNoCardItem = 71;
constexpr std::int16_t kCardRefusedItems[3] = {0, 70, 75};
constexpr std::int16_t kCardKindNames = 1711;
constexpr std::int16_t kCustomerCardKind = 15;
constexpr std::int16_t kPersonalCardKind = 18;
constexpr std::int16_t kOpenForParameterQueue = 13;
constexpr std::int32_t kSetupNavigatorKind = 4;
constexpr std::int32_t kAccountsSection = 3;

}  // namespace

std::int32_t GetRequiredLinkedAccount(bool alertIfMissing) {
  const std::int32_t account = GetLinkedAccount(kClearingRole, 0);
  if (account != 0 || !alertIfMissing) return account;
  AlertFromStringList(kBankingTexts, kMissingClearingItem);
  PostAppEvent(kOpenForParameterQueue, kSetupNavigatorKind, kAccountsSection);
  return 0;
}

bool CheckCardForElectronicPayment(std::int32_t card, std::int32_t mode, bool alertWhenNone) {
  if (card < 0) return true;
  if (card == 0) {
    if (!alertWhenNone) return true;
    if (mode > 0) AlertFromStringList(kBankingTexts, kNoCardItem);
    return false;
  }
  const std::uint8_t* r = UseRecord(kRecordTypeCard, card);
  if (r == nullptr) return true;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeCard, card);
  if (kind != kCustomerCardKind && kind != kPersonalCardKind) return true;
  const sys::CString name = GetIndString(kCardKindNames, kind - 14);
  if (mode == 1 || mode == 2) AlertListStringParams(kBankingTexts, kCardRefusedItems[mode], name.c_str(), "", "", "");
  return false;
}
