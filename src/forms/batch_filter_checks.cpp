// The batch filter window's checks (batch_filter_checks.h).
#include "forms/batch_filter_checks.h"

#include "objects/record_list_forms.h"

namespace {

bool ActivityStatements(const BatchSelection& s) {
  return OptionBits(s.options, s.mode == kBatchModeEmail ? 24 : 6, 1) != 0;
}

std::int16_t MissingCardRefusal(const BatchSelection& s) {
  switch (s.formGroup) {
    case kGroupSales:
    case kGroupStatements: return s.oneCustomerOnly && s.batchCustomer == 0 ? kFilterNoCustomerItem : 0;
    case kGroupPurchases: return s.oneCustomerOnly && s.batchCustomer == 0 ? kFilterNoVendorItem : 0;
    case kGroupPayStubs: return s.oneCardOnly && s.batchCard == 0 ? kFilterNoEmployeeItem : 0;
    case kGroupCheques:
    case kGroupReceipts: return 0;
    default: return s.oneCardOnly && s.batchCard == 0 ? kFilterNoCardItem : 0;
  }
}

// The groups whose cards the card-list builder chooses, and payment
// notices.
bool ChoosesByCardFacts(std::int32_t group) {
  return group > kGroupStatements && group != kGroupReceipts && group != kGroupPayStubs;
}

std::int16_t LayoutRefusal(const BatchSelection& s) {
  return GroupUsesLayout(s.formGroup) && s.layoutIndex == 0 ? kFilterNoLayoutItem : 0;
}

}  // namespace

bool GroupFiltersByRanges(std::int32_t group) {
  return group == kGroupCheques || group == kGroupSales || group == kGroupPurchases || group == kGroupReceipts ||
         group == kGroupPayStubs || group == kGroupPaymentNotices;
}

std::int16_t BatchFilterRefusal(const BatchSelection& s) {
  if (const std::int16_t item = MissingCardRefusal(s); item != 0) return item;
  if (s.useCardDate1 && s.cardDate1 == 0 && ChoosesByCardFacts(s.formGroup)) return kFilterNoCardDateItem;
  if (s.formGroup == kGroupStatements && ActivityStatements(s) && s.fromDate == 0) return kFilterNoStatementDateItem;
  const bool datesChecked = GroupFiltersByRanges(s.formGroup) || s.formGroup == kGroupStatements;
  if (datesChecked && s.useDateRange && s.fromDate != 0 && s.toDate != 0 && s.toDate < s.fromDate)
    return kFilterDatesOutOfOrderItem;
  if (!GroupFiltersByRanges(s.formGroup)) return LayoutRefusal(s);
  if (s.useNumberRange && !FormNumberBoundsInOrder(s.fromNumber, s.toNumber)) return kFilterNumbersOutOfOrderItem;
  return LayoutRefusal(s);
}

bool GroupUsesLayout(std::int32_t group) { return group != kGroupCardMerge && group != kGroupEmployeeForms26; }
