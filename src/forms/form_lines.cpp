#include "forms/form_lines.h"

#include "data/record_access.h"
#include "forms/form_layout.h"
#include "data/record_layout.h"
#include "objects/document_snapshot.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

constexpr std::int32_t kJournalFlags = 96;
constexpr std::uint16_t kFlagLeftOut = 1u << 15;
constexpr std::uint16_t kFlagZeroLine = 1u << 14;
constexpr std::int32_t kSourceKind = 106;
constexpr std::int16_t kPayEmployeeSource = 113;
constexpr std::int16_t kPayBillsSource = 31;
constexpr std::int16_t kSettleCreditSource = 32;

bool IsDocumentLineFormType(std::int32_t formType) {
  return (formType >= 1 && formType <= 7) || (formType >= 12 && formType <= 14);
}

bool IsPaymentLineFormType(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 28 && formType <= 31);
}

// A payment's line that its form leaves out: one marked left out, or an
// empty line of flags bit 14 (a paycheque's cheque keeps those).
bool IsLeftOutLine(std::int32_t line, std::int32_t formType, std::int16_t variant) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, 136);
  if (r == nullptr) return true;
  const auto flags = GetField<std::uint16_t>(r, kJournalFlags);
  const bool empty = GetField<std::int32_t>(r, 44) == 0 && GetField<std::int32_t>(r, 52) == 0 &&
                     GetField<std::int32_t>(r, 128) == 0;
  ReleaseRecord(kRecordTypeJournal, line);
  if (flags & kFlagLeftOut) return true;
  const bool keepsEmpty = formType == 0 && variant == kChequeVariantPaycheque;
  return (flags & kFlagZeroLine) && empty && !keepsEmpty;
}

}  // namespace

std::vector<std::int32_t> FormLineIds(std::int32_t formType, std::int32_t record, std::int16_t variant) {
  if (record <= 0) return {};
  if (IsDocumentLineFormType(formType)) return DocumentLineIds(record);
  if (!IsPaymentLineFormType(formType)) return {};
  std::vector<std::int32_t> lines;
  for (const std::int32_t line : TransactionLineIds(GetTransactionFirstLine(record)))
    if (!IsLeftOutLine(line, formType, variant)) lines.push_back(line);
  return lines;
}

std::int16_t FormVariantOf(std::int32_t formType, std::int32_t record) {
  if (formType != 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, record, kSourceKind + 2);
  if (r == nullptr) return kChequeVariantSpendMoney;
  const std::int16_t source = GetField<std::int16_t>(r, kSourceKind);
  ReleaseRecord(kRecordTypeJournal, record);
  switch (source) {
    case kPayEmployeeSource: return kChequeVariantPaycheque;
    case kPayBillsSource: return kChequeVariantBillPayment;
    case kSettleCreditSource: return kChequeVariantRefund;
    default: return kChequeVariantSpendMoney;
  }
}

bool IsVoucherLineFormType(std::int32_t formType) { return formType == 0 || formType == 24; }
