// The forms batch selection and its groups' form types (batch_selection.h).
#include "objects/batch_selection.h"

namespace {

constexpr std::int32_t kSalesFirstFormType = 1;
constexpr std::int32_t kPurchasesFirstFormType = 12;
constexpr std::int32_t kPaymentNoticeFirstFormType = 29;
constexpr std::int32_t kPaymentNoticeKinds = 3;
constexpr std::uint32_t kChequeSourceShift = 12;
constexpr std::uint32_t kChequeSourceMask = 7;
// The purchases status choice that lists orders (status code 1).
constexpr std::int32_t kPurchaseOrdersChoice = 4;

bool IsEmail(const BatchSelection& selection) { return selection.mode == kBatchModeEmail; }

std::int32_t SalesLayoutOption(const BatchSelection& s) {
  return static_cast<std::int32_t>(IsEmail(s) ? OptionBits(s.options, 20, 2) : OptionBits(s.options, 0, 4));
}

std::int32_t PurchasesLayoutOption(const BatchSelection& s) {
  return static_cast<std::int32_t>(IsEmail(s) ? OptionBits(s.options, 22, 2) : OptionBits(s.options, 4, 2));
}

bool ActivityStatements(const BatchSelection& s) { return OptionBits(s.options, IsEmail(s) ? 24 : 6, 1) != 0; }

std::int32_t PaymentNoticeFormType(const BatchSelection& s) {
  const std::int32_t kind = PaymentNoticeKind(s);
  return kind < kPaymentNoticeKinds ? kPaymentNoticeFirstFormType + kind : kNoFormType;
}

}  // namespace

BatchSelection& CurrentBatchSelection() {
  static BatchSelection selection;
  return selection;
}

std::int16_t GroupRecordType(std::int32_t group) {
  switch (group) {
    case kGroupCheques:
    case kGroupReceipts:
    case kGroupPayStubs:
    case kGroupPaymentNotices:
      return 7;
    case kGroupSales:
    case kGroupPurchases:
      return 15;
    default:
      return 11;
  }
}

bool GroupAllowsEmail(std::int32_t group) {
  return group == kGroupSales || group == kGroupPurchases || group == kGroupStatements || group == kGroupPayStubs ||
         group == kGroupPaymentNotices;
}

std::uint32_t OptionBits(std::uint32_t options, int first, int count) {
  return (options >> first) & ((1u << count) - 1u);
}

std::int32_t PaymentNoticeKind(const BatchSelection& s) {
  return static_cast<std::int32_t>(OptionBits(s.options, IsEmail(s) ? 29 : 27, 2));
}

void SetChequeSource(BatchSelection* s, std::uint32_t source) {
  s->options = (s->options & ~(kChequeSourceMask << kChequeSourceShift)) |
               ((source & kChequeSourceMask) << kChequeSourceShift);
}

std::uint32_t ChequeSourceOf(const BatchSelection& s) { return (s.options >> kChequeSourceShift) & kChequeSourceMask; }

std::int32_t FormTypeForGroup(const BatchSelection& s) {
  switch (s.formGroup) {
    case kGroupCheques:
      return 0;
    case kGroupSales:
      return SalesLayoutOption(s) + kSalesFirstFormType;
    case kGroupPurchases:
      return PurchasesLayoutOption(s) + kPurchasesFirstFormType;
    case kGroupStatements:
      return ActivityStatements(s) ? 16 : 15;
    case kGroupMailingLabels:
      return 17;
    case kGroupEmployeeYearEnd:
      return 18 + static_cast<std::int32_t>(OptionBits(s.options, 7, 1));
    case kGroupVendorYearEnd:
      return 20 + static_cast<std::int32_t>(OptionBits(s.options, 15, 1));
    case kGroupReceipts:
      return 24;
    case kGroupEmployeeForms26:
      return 26;
    case kGroupPayStubs:
      return 28;
    case kGroupPaymentNotices:
      return PaymentNoticeFormType(s);
    case kGroupEmployeeForms32:
      return 32;
    default:
      return kNoFormType;
  }
}

BatchSelection SessionBatchSelection() {
  BatchSelection s;
  s.stillToDeliverOnly = true;
  s.purchasesStatusChoice = kPurchaseOrdersChoice;
  return s;
}

void ChangeBatchGroup(BatchSelection* s, std::int32_t group) {
  if (group == s->formGroup) return;
  // The employee forms turned the still-to-deliver limit off for
  // themselves alone: the next group starts with it on again, as a session
  // does.
  if (s->formGroup == kGroupEmployeeForms26) s->stillToDeliverOnly = true;
  s->useDateRange = false;
  s->fromDate = s->toDate = 0;
  s->fromYearEnd = s->toYearEnd = 0;
  s->useNumberRange = false;
  s->fromNumber.clear();
  s->toNumber.clear();
  s->formGroup = group;
  if (group != kGroupEmployeeForms26) return;
  s->stillToDeliverOnly = false;
  s->options &= ~(kChequeSourceMask << kChequeSourceShift);
  s->oneCardOnly = false;
  s->batchCard = 0;
  s->copies = 1;
  s->group9SecondCopies = 1;
}

// The cards a notice kind's payments are made to: vendors for vendor
// payments, customers for refunds, any card for spend money.
std::int32_t PaymentNoticeCardType(std::int32_t kind) {
  if (kind == 0) return 2;
  if (kind == 2) return 1;
  return kCardTypeAll;
}

void SetPaymentNoticeKind(BatchSelection* s, std::int32_t kind) {
  const int bit = IsEmail(*s) ? 29 : 27;
  s->options = (s->options & ~(3u << bit)) | (static_cast<std::uint32_t>(kind) << bit);
  const std::int32_t cardType = PaymentNoticeCardType(kind);
  if (cardType == s->cardType) return;
  s->cardType = cardType;
  s->oneCardOnly = false;
  s->batchCard = 0;
}

std::int32_t CustomListCardType(const BatchSelection& selection) {
  switch (selection.formGroup) {
    case kGroupStatements: return 1;
    case kGroupMailingLabels:
    case kGroupCardMerge:
    case kGroupPaymentNotices: return selection.cardType < kCardTypeAll ? selection.cardType : 0;
    case kGroupEmployeeYearEnd:
    case kGroupEmployeeForms26:
    case kGroupPayStubs:
    case kGroupEmployeeForms32: return 3;
    case kGroupVendorYearEnd: return 2;
    default: return 0;
  }
}
