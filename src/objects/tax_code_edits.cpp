// Tax code deletion, type changes and the code field (tax_code_edits.h).
#include "objects/tax_code_edits.h"

#include <cmath>
#include <initializer_list>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kMessages = 1708;
constexpr std::int16_t kEmptyCodeItem = 26;
constexpr std::int16_t kCodeTakenItem = 27;
constexpr std::int16_t kInTransactionsItem = 30;
constexpr std::int16_t kCardCodeItem = 44;
constexpr std::int16_t kComponentTypeItem = 53;
constexpr std::int16_t kComponentItem = 52;
constexpr std::int16_t kCardItem = 51;
constexpr std::int16_t kDefaultItem = 50;
constexpr std::int16_t kSalesDefaultTypeItem = 32;
constexpr std::int16_t kFirstCodeItem = 57;
constexpr std::int16_t kAccountItem = 63;
constexpr std::int16_t kCodeList = 47;
constexpr std::int16_t kCodeTypeList = 201;
constexpr std::int16_t kAccountList = 209;
constexpr std::int16_t kNewCodeListA = 273;
constexpr std::int16_t kNewCodeListB = 274;
constexpr std::int16_t kCardTaxCodeIndex = 7;
constexpr std::int16_t kAccountTaxCodeIndex = 13;
constexpr std::int16_t kCardCodeIndex = 15;

bool Refuse(bool report, std::int16_t item) {
  if (report) AlertFromStringList(kMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

bool IsNegativeRateType(std::int16_t type) { return type == 7 || type == 8; }

constexpr std::int16_t kAccountLabels = 1709;
constexpr std::int16_t kAuditTaxCodeAccount = 26;
constexpr std::int16_t kUnexpectedClassItem = 48;
constexpr std::int16_t kUnexpectedRebateClassItem = 60;
constexpr std::int16_t kRecordedNoticeItem = 28;
constexpr std::int16_t kRecordedAccountItem = 40;
constexpr std::int16_t kSelfComponentItem = 46;
constexpr std::int16_t kUsedConsolidatedItem = 54;
constexpr std::int16_t kConsolidatedComponentItem = 45;
constexpr std::int16_t kItemsNoTaxItem = 31;
constexpr std::int16_t kItemsThresholdItem = 67;
constexpr std::int16_t kPurchasesDefaultThresholdItem = 69;
constexpr std::int16_t kPurchasesCommentThresholdItem = 68;
constexpr std::int16_t kThresholdCardsItem = 70;
constexpr std::int16_t kSecondThresholdItem = 61;
constexpr std::int16_t kAlreadyComponentItem = 33;
// Alert 132 (continue or cancel), as its offset from the first variant alert.
constexpr std::int16_t kAlreadyComponentVariant = 1;
constexpr std::int16_t kRecordTypeItem = 5;
constexpr std::int16_t kItemSalesCodeIndex = 15;
constexpr std::int16_t kItemPurchasesCodeIndex = 14;
constexpr std::int16_t kThresholdCardIndex = 16;
constexpr std::int16_t kComponentList = 140;

sys::CString Text(std::int16_t item) { return GetIndString(kMessages, item); }

// The side's words in the notices: sales, credit, purchases, exempt
// purchases or rebate.
sys::CString SideText(std::int32_t side, std::int16_t type) {
  if (side == 0) return Text(IsNegativeRateType(type) ? 58 : 35);
  return Text(type == 1 ? 37 : IsNegativeRateType(type) ? 59 : 36);
}

sys::CString AccountLabel(std::int32_t side, std::int16_t type) {
  if (side == 0) return GetIndString(kAccountLabels, IsNegativeRateType(type) ? 3 : 1);
  return GetIndString(kAccountLabels, type == 1 ? 5 : IsNegativeRateType(type) ? 4 : 2);
}

void WarnAboutAccount(std::int32_t code, std::int16_t type, std::int32_t side, std::int32_t account) {
  const std::int16_t k = Account_GetClassification(account);
  const bool expected = side == 0 ? k == (IsNegativeRateType(type) ? 0 : 1)
                                  : k == 1 || ((type == tax_code::kCompoundBase || type == tax_code::kCompounding) && k == 0);
  const sys::CString sideText = SideText(side, type);
  if (!expected) {
    const sys::CString second = side == 1 && type == tax_code::kCompoundBase ? Text(56) : sys::CString();
    const std::int16_t item = side == 0 && IsNegativeRateType(type) ? kUnexpectedRebateClassItem : kUnexpectedClassItem;
    AlertListStringParams(kMessages, item, sideText.c_str(), second.c_str(), "", "");
  }
  if (TaxCode_UsedInTransactions(code)) {
    AlertListStringParams(kMessages, kRecordedNoticeItem, Text(kRecordedAccountItem).c_str(), sideText.c_str(), "", "");
  }
}

// Why a component may not join the consolidated code; 0 when it may.
std::int16_t ComponentRefusal(std::int32_t consolidated, std::int32_t component) {
  const std::int16_t type = GetTaxCodeType(component);
  if (component == consolidated) return kSelfComponentItem;
  if (type == tax_code::kConsolidated) return kConsolidatedComponentItem;
  if (KeyWithValueExists(kRecordTypeItem, kItemSalesCodeIndex, consolidated) && !TaxCode_ExcludesTypes1_4_9(component)) {
    return kItemsNoTaxItem;
  }
  if (KeyWithValueExists(kRecordTypeItem, kItemPurchasesCodeIndex, consolidated) &&
      !TaxCode_ExcludesTypes6_10(component)) {
    return kItemsThresholdItem;
  }
  const bool noTax = type == 4 || type == tax_code::kNoTax;
  const bool threshold = type == tax_code::kThresholdType;
  if (noTax && GetSalesPurchasesDefaultId(0) == consolidated) return kSalesDefaultTypeItem;
  if (threshold && GetSalesPurchasesDefaultId(1) == consolidated) return kPurchasesDefaultThresholdItem;
  if (threshold && GetSalesPurchasesCommentId(1) == consolidated) return kPurchasesCommentThresholdItem;
  if (noTax && KeyWithValueExists(kRecordTypeCard, kCardCodeIndex, consolidated)) return kCardCodeItem;
  if (threshold && KeyWithValueExists(kRecordTypeCard, kThresholdCardIndex, consolidated)) return kThresholdCardsItem;
  if (threshold && HasThresholdComponent(consolidated)) return kSecondThresholdItem;
  return 0;
}

void SetComponentOf(std::int32_t record, std::int32_t component) {
  std::uint8_t* r = UseRecordAtLeast(tax_component::kRecordType, record, tax_component::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, tax_component::kComponent, component);
  MarkRecordChanged(tax_component::kRecordType * 525 + 2, record);
  ReleaseRecord(tax_component::kRecordType, record);
}

}  // namespace

bool TaxCode_UsedInTransactions(std::int32_t code) {
  return KeyWithValueExists(kRecordTypeJournal, 12, code) || KeyWithValueExists(kRecordTypeDocument, 8, code) ||
         KeyWithValueExists(16, 6, code);
}

bool TaxCode_CanDelete(std::int32_t code, bool report) {
  if (code == 1) return Refuse(report, kFirstCodeItem);
  if (TaxCode_UsedInTransactions(code)) return Refuse(report, kInTransactionsItem);
  if (KeyWithValueExists(tax_component::kRecordType, tax_component::kIndexComponent, code)) return Refuse(report, kComponentItem);
  if (TaxCode_IsSalesPurchasesDefault(code)) return Refuse(report, kDefaultItem);
  if (KeyWithValueExists(kRecordTypeCard, kCardTaxCodeIndex, code)) return Refuse(report, kCardItem);
  if (KeyWithValueExists(kRecordTypeAccount, kAccountTaxCodeIndex, code)) return Refuse(report, kAccountItem);
  return true;
}

bool TaxCode_Delete(std::int32_t code) {
  if (code <= 0 || BeginUpdate() == 0) return false;
  const bool allowed = GetKey(kRecordTypeTaxCode, code) != 0 && TaxCode_CanDelete(code, true);
  if (allowed) {
    TaxCode_DeleteComponents(code);
    DeleteRecord(kRecordTypeTaxCode, code);
    for (std::int16_t list : {kCodeList, kNewCodeListA, kNewCodeListB, kCodeTypeList, kAccountList}) {
      NotifyListUpdate(list, nullptr, false);
    }
  }
  EndUpdate();
  return allowed;
}

bool TaxCode_CanChangeType(std::int32_t code, std::int16_t newType, bool report) {
  if (newType == tax_code::kConsolidated &&
      KeyWithValueExists(tax_component::kRecordType, tax_component::kIndexComponent, code)) {
    return Refuse(report, kComponentTypeItem);
  }
  const bool addsNoSalesTax = newType == 1 || newType == 4 || newType == 9;
  if (addsNoSalesTax && GetSalesPurchasesDefaultId(0) == code) return Refuse(report, kSalesDefaultTypeItem);
  if (addsNoSalesTax && KeyWithValueExists(kRecordTypeCard, kCardCodeIndex, code)) {
    return Refuse(report, kCardCodeItem);
  }
  if (TaxCode_UsedInTransactions(code)) return Refuse(report, kInTransactionsItem);
  return true;
}

bool TaxCode_ChangeType(std::int32_t code, std::int16_t newType, double threshold) {
  const std::int16_t oldType = GetTaxCodeType(code);
  if (oldType < 0 || oldType == newType) return oldType >= 0;
  if (BeginUpdate() == 0) return false;
  const bool allowed = TaxCode_CanChangeType(code, newType, true);
  if (allowed) {
    if (oldType == tax_code::kConsolidated) TaxCode_DeleteComponents(code);
    const bool keepSales = newType != 0 && newType != 1 && newType != 4;
    const bool keepPurchases = newType != 0 && newType != 2 && newType != 4 && newType != 6;
    if (!keepSales) SetTaxCodeAccount40(code, 0);
    if (!keepPurchases) SetTaxCodeAccount44(code, 0);
    if (newType == 0 || newType == 4) SetTaxCodeCard(code, 0);
    if (newType == 0) SetTaxCodeRate(code, 0);
    if (newType == tax_code::kThresholdType) SetTaxCodeThreshold(code, threshold);
    if (IsNegativeRateType(oldType) != IsNegativeRateType(newType)) {
      SetTaxCodeRate(code, RoundToDecimals(4, -GetTaxCodeRate(code)));
    }
    SetTaxCodeType(code, newType);
  }
  EndUpdate();
  return allowed;
}

bool TaxCodeEdit_PutCode(TaxCodeEditState* state, const char* text, std::int16_t newType) {
  if (text[0] == '\0') {
    if (state->code != 0) return Refuse(true, kEmptyCodeItem);
    return true;
  }
  const std::int32_t found = FindTaxCodeByCode(text);
  if (found != 0 && found == state->code) return true;
  if (found != 0) {
    if (state->code != 0 && state->changed) return Refuse(true, kCodeTakenItem);
    state->code = found;
    state->changed = true;
    return true;
  }
  if (BeginUpdate() == 0) return false;
  if (state->code != 0) {
    SetTaxCodeCode(state->code, text);
  } else {
    state->code = CreateTaxCode(text, newType);
  }
  EndUpdate();
  state->changed = state->code != 0;
  return state->code != 0;
}

bool TaxCodeEdit_PutAccount(std::int32_t code, std::int32_t side, std::int32_t account) {
  const std::int16_t type = GetTaxCodeType(code);
  if (type < 0) return false;
  const std::int32_t old = side == 0 ? GetTaxCodeAccount40(code) : GetTaxCodeAccount44(code);
  if (old == account) return true;
  if (account != 0) WarnAboutAccount(code, type, side, account);
  if (BeginUpdate() == 0) return false;
  if (HasTransactions()) {
    LogAuditMessage3(kAuditTaxCodeAccount, GetTaxCodeName(code).c_str(), AccountLabel(side, type).c_str(),
                     Account_GetNumberText(old, true).c_str(), Account_GetNumberText(account, true).c_str());
  }
  if (side == 0) SetTaxCodeAccount40(code, account);
  else SetTaxCodeAccount44(code, account);
  EndUpdate();
  return true;
}

bool TaxCodeEdit_PutCard(std::int32_t code, std::int32_t card) {
  if (GetTaxCodeType(code) < 0 || BeginUpdate() == 0) return false;
  SetTaxCodeCard(code, card);
  EndUpdate();
  return true;
}

std::vector<std::int32_t> TaxCode_ComponentRecordIds(std::int32_t consolidated) {
  std::vector<std::int32_t> records;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, consolidated);
  using namespace tax_component;
  for (std::uint8_t* r = FindRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordType, kIndexOwner, prefix, 4, kRelationEqual)) {
    records.push_back(RecordImageId(r));
    ReleaseRecord(kRecordType, records.back());
  }
  return records;
}

bool TaxCodeEdit_PutComponent(std::int32_t consolidated, std::int32_t row, const char* text) {
  if (GetTaxCodeType(consolidated) != tax_code::kConsolidated) return false;
  const std::vector<std::int32_t> records = TaxCode_ComponentRecordIds(consolidated);
  if (row < 0 || row > static_cast<std::int32_t>(records.size())) return false;
  const bool existing = row < static_cast<std::int32_t>(records.size());
  std::int32_t component = 0;
  if (text[0] != '\0') {
    component = FindTaxCodeByCode(text);
    if (component == 0) {
      ShowLookupListInstead();
      return false;
    }
    const std::vector<std::int32_t> present = TaxCode_ComponentIds(consolidated);
    if (existing && present[static_cast<std::size_t>(row)] == component) return true;
    if (const std::int16_t refusal = ComponentRefusal(consolidated, component)) return Refuse(true, refusal);
    if (TaxCode_IsInUse(consolidated)) AlertFromStringList(kMessages, kUsedConsolidatedItem);
    if (TaxCode_IsComponentOf(consolidated, component)) {
      AlertListAt(kMessages, kAlreadyComponentItem, kAlreadyComponentVariant);
      if (ProgramFailureFlag != 0) return false;
    }
  } else if (!existing) {
    return true;
  }
  if (BeginUpdate() == 0) return false;
  if (existing && component == 0) {
    DeleteRecord(tax_component::kRecordType, records[static_cast<std::size_t>(row)]);
  } else if (existing) {
    SetComponentOf(records[static_cast<std::size_t>(row)], component);
  } else {
    TaxCodeComponent_Create(consolidated, component);
  }
  // A consolidated code's rate is the sum of its components'.
  if (UseRecordAtLeast(kRecordTypeTaxCode, consolidated, tax_code::kSize) != nullptr) {
    MarkRecordChanged(tax_code::kFieldRate, consolidated);
    ReleaseRecord(kRecordTypeTaxCode, consolidated);
  }
  EndUpdate();
  NotifyListUpdate(kComponentList, nullptr, false);
  NotifyListUpdate(kCodeList, nullptr, false);
  return true;
}
