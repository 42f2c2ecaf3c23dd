// The sales and purchases set-up pages' stores and checks; see
// sales_purchases_setup.h.
#include "setup/sales_purchases_setup.h"

#include <algorithm>

#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/window_kinds.h"
#include "setup/linked_accounts_window.h"
#include "setup/setup_page_notice.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kSalesTexts = 1820, kPurchasesTexts = 1830;
constexpr std::int16_t kDiscountItem = 26, kLateChargeItem = 27;
constexpr std::int16_t kTermsTexts = 1760, kLimitItem = 25, kSalesCodeItem = 32, kPurchasesCodeItem = 34;
constexpr std::int16_t kFileTexts = 20071, kNoComponentsItem = 41, kNoCodeItem = 43, kRestrictedItem = 19;
constexpr std::int16_t kLockedItem = 72, kTimeBillingItem = 73;
constexpr std::int16_t kBalancedAlert = 2100, kExceededAlert = 2102;
constexpr std::int32_t kCreditTermsKind = 45, kLinkedAccountsWindowKind = 4, kCardWindowKind = 40;
constexpr std::int32_t kSalesWindowKind = 6, kHistoricalSaleKind = 8;
constexpr std::int32_t kOptionOffset = 556, kFieldOption = 885;
constexpr std::int32_t kAccountOffset = 500, kFieldAccount = 864;
constexpr std::int32_t kPaymentMethodOffset = 572, kFieldPaymentMethod = 907;
constexpr std::int32_t kReceivablesRole = 6, kPayablesRole = 12;
constexpr std::int16_t kCardsOfSide = 17;  // + side
constexpr int kCardCurrency = 212;
constexpr int kCardBalance = 248;
constexpr std::int16_t kTimeBillingLayout = 3;
constexpr std::int16_t kDocumentsByCardStatus = 4;  // card, status

SetupDocumentServices services;
std::int32_t documentsCurrency[2] = {0, 0};
constexpr std::int16_t kShownStepParameter = 620;  // + side
constexpr std::int64_t kLayoutChanged = 1, kTermsTypeChanged = 4;

double Signed(int side, double value) { return side == 1 && value != 0 ? -value : value; }

// Runs the change in an update of its own; false when the file could not
// be locked or the change failed.
template <typename Change>
bool InUpdate(Change change) {
  if (!BeginUpdate()) return false;
  const bool done = change();
  if (!done) MarkUpdateForAbort();
  EndUpdate();
  return done;
}

// Other windows showing the side's page (here and in other programs) check
// what they show.
void TellSetupPage(int side, std::int64_t what) {
  NotifySetupPage(kSalesSetupKind + side, static_cast<std::int16_t>(kShownStepParameter + side), what);
}

bool Refuse(std::int16_t list, std::int16_t item) {
  AlertFromStringList(list, item);
  ProgramFailureFlag = 1;
  return false;
}

bool HasTypeAmong(std::int32_t code, std::initializer_list<std::int16_t> types) {
  const std::int16_t type = GetTaxCodeType(code);
  for (std::int16_t t : types) {
    if (type == t || (type == tax_code::kConsolidated && TaxCode_HasComponentOfType(code, t))) return true;
  }
  return false;
}

bool SameTerms(const PaymentTerms& a, const PaymentTerms& b) {
  return a.type == b.type && a.discountDays == b.discountDays && a.balanceDueDays == b.balanceDueDays &&
         a.discount == b.discount && a.lateCharge == b.lateCharge;
}

// Whether a card or document of the currency shows on the documents step.
bool InDocumentsCurrency(int side, std::int32_t currency) {
  const bool local = currency == 0 || IsLocalCurrency(currency);
  return documentsCurrency[side] == 0 ? local : currency == documentsCurrency[side];
}

const std::int32_t* SideCards(int side, std::int32_t* count) {
  const auto list = static_cast<std::int16_t>(kCardsOfSide + side);
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  *count = RecordListCount(list);
  return RecordListBlock(list);
}

}  // namespace

int SetupSideOfKind(std::int32_t kind) { return kind == kPurchasesSetupKind ? 1 : 0; }

std::int16_t SetupTexts(int side) { return side == 1 ? kPurchasesTexts : kSalesTexts; }

bool CanEnterSetupStep(int step, int side) {
  switch (step) {
    case kSetupDefaultsStep:
    case kSetupTermsStep: return !IsWindowKindRestricted(kCreditTermsKind, false);
    case kSetupLinksStep: return !IsWindowKindRestricted(kLinkedAccountsWindowKind, false);
    case kSetupCardsStep: return !IsWindowKindRestricted(kCardWindowKind, false);
    case kSetupDocumentsStep: return !IsWindowKindRestricted(kSalesWindowKind + side, false);
    default: return step >= 0 && step < kSetupPageSteps;
  }
}

int NextSetupStep(int step, bool forward, int side) {
  int next = step;
  do {
    next += forward ? 1 : -1;
  } while (next > 0 && next < kSetupLastStep && !CanEnterSetupStep(next, side));
  return std::clamp(next, 0, kSetupLastStep);
}

bool SomeSetupStepRefused(int side) {
  for (int step = 0; step < kSetupPageSteps; ++step) {
    if (!CanEnterSetupStep(step, side)) return true;
  }
  return false;
}

std::int16_t GetSalesPurchasesOption(int side) { return GetCompanyShort(kOptionOffset + 2 * side); }

bool SetSalesPurchasesOption(int side, std::int16_t layout) {
  if (layout < -1 || layout > 4) return false;
  if (layout == GetSalesPurchasesOption(side)) return true;
  return InUpdate([&] {
    SetCompanyShort(kOptionOffset + 2 * side, kFieldOption + side, layout);
    TellSetupPage(side, kLayoutChanged);
    return true;
  });
}

std::int32_t GetDefaultCardAccount(int side) { return GetCompanyLong(kAccountOffset + 4 * side); }

bool StoreDefaultCardAccount(std::int32_t account, int side) {
  if (account == GetDefaultCardAccount(side)) return true;
  return InUpdate([&] {
    SetCompanyLong(kAccountOffset + 4 * side, kFieldAccount + side, account);
    return true;
  });
}

bool StoreDefaultCreditLimit(double limit, int side) {
  if (limit >= kSetupCreditLimitCeiling) return Refuse(kTermsTexts, kLimitItem);
  if (limit == GetDefaultCreditLimit(side)) return true;
  return InUpdate([&] {
    SetDefaultCreditLimit(side, limit);
    return true;
  });
}

bool CheckDefaultTaxCode(std::int32_t code, int side) {
  if (!TaxCode_HasComponents(code)) return Refuse(kFileTexts, kNoComponentsItem);
  if (side == 0 && HasTypeAmong(code, {1, 4, 9})) return Refuse(kTermsTexts, kSalesCodeItem);
  if (side == 1 && HasTypeAmong(code, {6, 10})) return Refuse(kTermsTexts, kPurchasesCodeItem);
  return true;
}

bool StoreDefaultTaxCode(std::int32_t code, int side) {
  // A company without a default may leave the field empty; one with a
  // default keeps it.
  if (code == GetSalesPurchasesDefaultId(side)) return true;
  if (code == 0) return Refuse(kFileTexts, kNoCodeItem);
  if (!CheckDefaultTaxCode(code, side)) return false;
  return InUpdate([&] {
    SetSalesPurchasesDefaultId(side, code);
    return true;
  });
}

std::int32_t GetSalesPurchasesLinkId(int side) { return GetCompanyLong(kPaymentMethodOffset + 4 * side); }

bool StoreDefaultPaymentMethod(std::int32_t method) {
  if (method == GetSalesPurchasesLinkId(0)) return true;
  return InUpdate([&] {
    SetCompanyLong(kPaymentMethodOffset, kFieldPaymentMethod, method);
    return true;
  });
}

bool StoreDefaultPriceLevel(std::int16_t level) {
  if (level < 0 || level > kPriceLevelCount) return false;
  if (level == GetDefaultPriceLevel()) return true;
  return InUpdate([&] {
    SetDefaultPriceLevel(level);
    return true;
  });
}

std::vector<std::int32_t> SetupLinkedRoles(int side) { return side == 1 ? std::vector<std::int32_t>{13} : std::vector<std::int32_t>{7, 4}; }

bool StoreSetupLinkedAccount(std::int32_t role, std::int32_t account) {
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  const bool inUse = LinkedAccounts_GetFlag(block, role) != 0;
  if (account == 0 && !inUse) return true;
  if (account == 0) {
    // The check names the role as it would stand emptied.
    LinkedAccountBlock emptied = block;
    if (std::int32_t* slot = LinkedAccounts_Slot(&emptied, role)) *slot = 0;
    LinkedAccounts_CheckRole(emptied, role, false);
    ProgramFailureFlag = 1;
    return false;
  }
  // An account typed for a role the company goes without puts the role in
  // use.
  const bool stored = inUse ? SetSlotAccount(role, account) : InUpdate([&] {
    LinkedAccountBlock changed = LinkedAccounts_Construct(0);
    return LinkedAccounts_SetFlag(&changed, role, 1) != 0 && LinkedAccounts_SetAccount(&changed, role, account) != 0 &&
           ProgramFailureFlag == 0;
  });
  if (!stored) ProgramFailureFlag = 1;
  return stored;
}

bool RequireSetupLinkedAccounts(int side) {
  if (IsWindowKindRestricted(kLinkedAccountsWindowKind, false)) return true;
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  for (std::int32_t role : SetupLinkedRoles(side)) {
    if (LinkedAccounts_Check(block, role, role, false, false) == 0) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  return true;
}

std::int32_t SetupDocumentsCurrency(int side) { return documentsCurrency[side]; }

void SetSetupDocumentsCurrency(int side, std::int32_t currency) {
  documentsCurrency[side] = currency != 0 && IsLocalCurrency(currency) ? 0 : currency;
}

std::int32_t SetupDocumentsAccount(int side) {
  return GetLinkedAccount(side == 1 ? kPayablesRole : kReceivablesRole, documentsCurrency[side]);
}

void SetSetupDocumentServices(const SetupDocumentServices& installed) { services = installed; }

double HistoricalDocumentsTotal(int side) {
  double documents = 0, account = 0;
  if (services.totals != nullptr) services.totals(side, documentsCurrency[side], &documents, &account);
  return documents;
}

double LinkedAccountBalance(int side) {
  double documents = 0, account = 0;
  if (services.totals != nullptr) services.totals(side, documentsCurrency[side], &documents, &account);
  return account;
}

double SetupCardBalancesTotal(int side) {
  std::int32_t count = 0;
  const std::int32_t* cards = SideCards(side, &count);
  double total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, cards[i], card::kRecordLength);
    if (r == nullptr) continue;
    const bool shown = InDocumentsCurrency(side, GetField<std::int32_t>(r, kCardCurrency));
    const double balance = GetField<double>(r, kCardBalance);
    ReleaseRecord(kRecordTypeCard, cards[i]);
    if (shown && balance != 0) total = RoundToDecimals(2, total + balance);
  }
  return Signed(side, total);
}

std::vector<std::int32_t> SetupDocuments(int side) {
  const bool byCurrency = GetPreferenceFlag(kPrefMultiCurrency) != 0;
  std::int32_t count = 0;
  const std::int32_t* listed = SideCards(side, &count);
  const std::vector<std::int32_t> cards(listed, listed + count);
  std::vector<std::int32_t> documents;
  for (const std::int32_t card : cards) {
    if (byCurrency && !InDocumentsCurrency(side, GetCardCurrency(card))) continue;
    for (const std::int16_t status : {kStatusOpen, kStatusCredit, kStatusClosed}) {
      std::uint8_t key[6];
      PutField<std::int32_t>(key, 0, card);
      PutField<std::int16_t>(key, 4, status);
      const std::vector<std::int32_t> ofStatus = KeyPrefixRecordIds(kRecordTypeDocument, kDocumentsByCardStatus, key, 6);
      documents.insert(documents.end(), ofStatus.begin(), ofStatus.end());
    }
  }
  return documents;
}

double CheckHistoricalBalance(int side) {
  double documents = 0, account = 0;
  if (services.totals != nullptr) services.totals(side, documentsCurrency[side], &documents, &account);
  const double difference = RoundToDecimals(2, documents - account);
  if (difference == 0) AlertKind3(static_cast<std::int16_t>(kBalancedAlert + side));
  if (difference > 0) AlertKind3(static_cast<std::int16_t>(kExceededAlert + side));
  if (ProgramFailureFlag == 0) PostAppEvent(kOpenKindQueue, kHistoricalSaleKind + side, 0);
  return difference;
}

bool SetupDefaultTerms(int side, PaymentTerms* terms) {
  *terms = PaymentTerms{};
  const std::int32_t id = GetSalesPurchasesDefaultValue(static_cast<std::int16_t>(side));
  return id != 0 && ReadTermsRecord(id, terms);
}

bool StoreSetupTerms(int side, const PaymentTerms& terms) {
  PaymentTerms stored{};
  if (!SetupDefaultTerms(side, &stored)) return false;
  if (SameTerms(stored, terms)) return true;
  return InUpdate([&] {
    if (!StoreDefaultTerms(static_cast<std::int16_t>(side), terms)) return false;
    if (terms.type != stored.type) TellSetupPage(side, kTermsTypeChanged);
    return true;
  });
}

bool AcceptSetupTermsPercent(double percent, bool lateCharge) {
  if (percent < 100.0) return true;
  return Refuse(kTermsTexts, lateCharge ? kLateChargeItem : kDiscountItem);
}

bool DeleteHistoricalDocument(std::int32_t document, int side) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  if (r == nullptr) return false;
  const std::int16_t layout = GetField<std::int16_t>(r, sale::kLayout);
  const std::int16_t sourceKind = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, document);
  if (!TimeBillingAvailable && layout == kTimeBillingLayout) {
    AlertFromStringList(SetupTexts(side), kTimeBillingItem);
    return false;
  }
  if (IsTransactionChangeable(kRecordTypeDocument, document) == 0) {
    AlertFromStringList(SetupTexts(side), kLockedItem);
    return false;
  }
  if (sourceKind != 0 && IsWindowKindRestricted(sourceKind, false)) return Refuse(kFileTexts, kRestrictedItem);
  return services.deleteDocument != nullptr && services.deleteDocument(document);
}
