// The payment line fields (payment_line_fields.h).
#include "forms/payment_line_fields.h"

#include <string>

#include "core/rounding.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "forms/field_text_limit.h"
#include "objects/document_numbers.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kReceivePaymentsSource = 30;
constexpr std::int16_t kPayEmployeeSource = 113;
constexpr int kSourceKind = 106;
constexpr int kLinkedLine = 140;
constexpr int kDocumentTax = 16;
constexpr int kDocument24 = 24;
constexpr int kDocument32 = 32;
constexpr int kDocumentFreight = 40;
constexpr int kDocumentSubtotal = 56;
constexpr std::int16_t kCardAccountText = 7;
constexpr std::size_t kShownEnding = 4;
constexpr std::int32_t kTurningReport = 182;
constexpr std::int32_t kTurningChoice = 1;
constexpr std::int16_t kRecordTypeDeposit = 37;
constexpr int kDepositText = 60;
constexpr std::int16_t kDepositFirstText = 5;
constexpr std::int16_t kDepositSecondText = 6;

struct Line {
  explicit Line(std::int32_t id) : record(kRecordTypeJournal, id) {}
  double Amount() const { return record.Get<double>(journal::kAmount); }
  bool Credit() const { return (record.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0; }
  // The amount, turned when it is a credit (or, turned, when it is a debit).
  double Signed(bool turnDebits) const { return Credit() != turnDebits ? 0.0 - Amount() : Amount(); }
  std::int16_t CategoryType() const { return PayrollCategory_GetTypeCode(record.IdAt(journal::kPayrollCategory)); }
  RecordImage record;
};

bool LinkedLineIsPaycheck(std::int32_t id) {
  const RecordImage linked(kRecordTypeJournal, Line(id).record.IdAt(kLinkedLine));
  return linked.Get<std::int16_t>(kSourceKind) == kPayEmployeeSource;
}

}  // namespace

void CreditTurnedLineAmountField(std::int32_t id, char* out) { WriteMoneyValue(Line(id).Signed(false), out); }

void ReportTurnedLineAmountField(std::int32_t id, char* out) {
  const double amount = Line(id).Signed(false);
  const bool turned =
      CurrentReportRequest.reportNumber == kTurningReport && CurrentReportRequest.reportMode == kTurningChoice;
  WriteMoneyValue(turned ? 0.0 - amount : amount, out);
}

void LineReversedAmountField(std::int32_t id, char* out) { WriteMoneyValue(Line(id).Signed(true), out); }

void LineWageAmountField(std::int32_t id, char* out) {
  const Line line(id);
  WriteMoneyValue(line.CategoryType() == payroll_category::kWages ? line.Signed(false) : 0, out);
}

void LineOtherPayrollAmountField(std::int32_t id, char* out) {
  const Line line(id);
  WriteMoneyValue(line.CategoryType() != payroll_category::kWages ? line.Signed(true) : 0, out);
}

void PayrollLineAmountField(std::int32_t id, char* out) {
  const Line line(id);
  WriteMoneyValue(line.Signed(line.CategoryType() == payroll_category::kExpenses), out);
}

void ReceiptDocumentTotalField(std::int32_t id, char* out) {
  const Line line(id);
  double value = 0;
  if (line.record.Get<std::int16_t>(kSourceKind) == kReceivePaymentsSource) {
    const RecordImage document(kRecordTypeDocument, line.record.IdAt(journal::kDocument));
    value = document.Get<double>(kDocumentTax) + document.Get<double>(kDocumentFreight) +
            document.Get<double>(kDocumentSubtotal);
    if (document.Kind() == kPurchaseKind) value = 0.0 - value;
  }
  WriteMoneyValue(value, out);
}

void LinkedLineIsPaycheckField(std::int32_t id, char* out) { WriteFlagValue(LinkedLineIsPaycheck(id), out); }

void LinkedLineIsNotPaycheckField(std::int32_t id, char* out) { WriteFlagValue(!LinkedLineIsPaycheck(id), out); }

void AlwaysSetFlagField(std::int32_t /*id*/, char* out) { WriteFlagValue(true, out); }

void PaidDocumentRemainderField(std::int32_t id, char* out) {
  const Line line(id);
  const RecordImage document(kRecordTypeDocument, line.record.IdAt(journal::kDocument));
  double value = 0;
  if (document.Exists()) {
    value = RoundToDecimals(2, document.Get<double>(kDocument32) + document.Get<double>(kDocument24) - line.Amount());
    if (document.Kind() != kPurchaseKind) value = 0.0 - value;
  }
  WriteMoneyValue(value, out);
}

void CardAccountEndingField(std::int32_t id, char* out) {
  if (id <= 0) return;
  const std::string account = Card_GetText(id, kCardAccountText);
  if (account.empty()) return;
  const std::string ending = account.size() > kShownEnding ? account.substr(account.size() - kShownEnding) : account;
  WriteFormFieldText(ending, out);
}

void DepositRecordTextField(std::int32_t id, char* out) {
  const std::int32_t texts = RecordImage(kRecordTypeDeposit, id).IdAt(kDepositText);
  if (texts == 0) return;
  std::string text = GetType2Text(kDepositFirstText, texts).c_str();
  if (text.empty()) text = GetType2Text(kDepositSecondText, texts).c_str();
  WriteFormFieldText(text, out);
}
