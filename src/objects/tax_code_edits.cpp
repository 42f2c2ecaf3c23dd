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

bool UsedInTransactions(std::int32_t code) {
  return KeyWithValueExists(kRecordTypeJournal, 12, code) || KeyWithValueExists(kRecordTypeDocument, 8, code) || KeyWithValueExists(16, 6, code);
}

bool Refuse(bool report, std::int16_t item) {
  if (report) AlertFromStringList(kMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

bool IsNegativeRateType(std::int16_t type) { return type == 7 || type == 8; }

}  // namespace

bool TaxCode_CanDelete(std::int32_t code, bool report) {
  if (code == 1) return Refuse(report, kFirstCodeItem);
  if (UsedInTransactions(code)) return Refuse(report, kInTransactionsItem);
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
  if (UsedInTransactions(code)) return Refuse(report, kInTransactionsItem);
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
