// The payment reference fields (payment_reference_fields.h).
#include "forms/payment_reference_fields.h"

#include <cstring>
#include <string>

#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "forms/payment_references.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kBillerCodeText = 20;
constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr int kSaleTotal = 72;
constexpr int kSaleDate = 120;
constexpr int kSaleDateFlags = 124;

constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kNoReferenceItem = 14;
constexpr std::int16_t kReferenceMaskItem = 17;

constexpr double kLeastScanAmount = 10;
constexpr double kGreatestScanAmount = 10000;
constexpr std::int32_t kAmountDueSlot = 10;
constexpr std::int32_t kTotalDueSlot = 4;

std::string BillerCode() { return Company_GetText(kBillerCodeText); }

bool IsUsableNumber(const std::string& number) { return IsAllDigits(number.c_str()); }

bool InScanRange(double amount) { return amount >= kLeastScanAmount && amount <= kGreatestScanAmount; }

std::string Masked(const std::string& reference) {
  return ApplyTemplateMask(reference.c_str(), GetIndString(kFormTexts, kReferenceMaskItem)).c_str();
}

std::string NoReference() { return GetIndString(kFormTexts, kNoReferenceItem).c_str(); }

// The reference for the number and amount, or the no-reference text.
std::string ReferenceText(const std::string& number, double amount) {
  const std::string biller = BillerCode();
  if (!IsUsableBillerCode(biller) || !IsUsableNumber(number) || !(amount > 0)) return NoReference();
  return Masked(PaymentReference_Make(biller, number));
}

std::string ScanLineText(const std::string& number, double amount) {
  const std::string biller = BillerCode();
  if (!IsUsableBillerCode(biller) || !IsUsableNumber(number) || !InScanRange(amount)) return {};
  return PaymentScanLine_Make(biller, number, amount);
}

// The earliest sale of the card with the status, when earlier than *date.
void TakeEarliestWithStatus(std::int32_t card, std::int16_t status, const FormRunState& range, bool inRange,
                            std::int32_t* found, DayNumber* date) {
  std::uint8_t key[6];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &status, 2);
  const std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeDocument, id);
    const RecordImage sale(kRecordTypeDocument, id);
    const auto saleDate = sale.Get<DayNumber>(kSaleDate);
    const std::int32_t yearEnd = sale.Get<std::int32_t>(kSaleDateFlags) & 1;
    const bool counts = !inRange || FiscalDateInRange(saleDate, yearEnd, range.rangeStart, range.rangeStartYearEnd,
                                                      range.rangeEnd, range.rangeEndYearEnd) != 0;
    if (counts && (*found == 0 || saleDate < *date)) {
      *found = id;
      *date = saleDate;
    }
    r = NextMatchingRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual);
  }
}

std::string FirstSaleNumber(std::int32_t card, bool inRunRange) {
  const FormRunState& run = CurrentFormRun();
  const std::int32_t sale = inRunRange
                                ? FindFirstSaleOfCard(card, false, run.rangeStart, run.rangeStartYearEnd,
                                                      run.rangeEnd, run.rangeEndYearEnd)
                                : FindFirstSaleOfCard(card, true, 0, 0, 0, 0);
  return sale != 0 ? Document_GetNumber(sale) : std::string();
}

}  // namespace

std::int32_t FindFirstSaleOfCard(std::int32_t card, bool openOnly, DayNumber rangeStart, std::int32_t startYearEnd,
                                 DayNumber rangeEnd, std::int32_t endYearEnd) {
  if (card <= 0) return 0;
  const FormRunState range{rangeStart, startYearEnd, rangeEnd, endYearEnd, 0};
  const bool inRange = rangeStart != 0 && rangeEnd != 0;
  std::int32_t found = 0;
  DayNumber date = 0;
  const std::int16_t lastStatus = openOnly ? 3 : 4;
  for (std::int16_t status = 2; status <= lastStatus; ++status) {
    TakeEarliestWithStatus(card, status, range, inRange, &found, &date);
  }
  return found;
}

void SaleReferenceField(std::int32_t id, char* out) {
  const RecordImage sale(kRecordTypeDocument, id);
  if (!sale.Exists()) return;
  WriteFormFieldText(ReferenceText(Document_GetNumber(id), sale.Get<double>(kSaleTotal)), out);
}

void SaleScanLineField(std::int32_t id, char* out) {
  const RecordImage sale(kRecordTypeDocument, id);
  if (!sale.Exists()) return;
  WriteFormFieldText(ScanLineText(Document_GetNumber(id), sale.Get<double>(kSaleTotal)), out);
}

void FirstOpenSaleNumberField(std::int32_t id, char* out) { WriteFormFieldText(FirstSaleNumber(id, false), out); }

void FirstOpenSaleInRangeNumberField(std::int32_t id, char* out) { WriteFormFieldText(FirstSaleNumber(id, true), out); }

// A statement's number is usable only when there is one.
void StatementReferenceField(std::int32_t id, char* out) {
  const std::string number = FirstSaleNumber(id, false);
  WriteFormFieldText(number.empty() ? NoReference() : ReferenceText(number, ReportWorkingValues[kAmountDueSlot]), out);
}

void StatementReferenceInRangeField(std::int32_t id, char* out) {
  const std::string number = FirstSaleNumber(id, true);
  WriteFormFieldText(number.empty() ? NoReference() : ReferenceText(number, ReportWorkingValues[kTotalDueSlot]), out);
}

void StatementScanLineField(std::int32_t id, char* out) {
  const std::string number = FirstSaleNumber(id, false);
  if (!number.empty()) WriteFormFieldText(ScanLineText(number, ReportWorkingValues[kAmountDueSlot]), out);
}

void StatementScanLineInRangeField(std::int32_t id, char* out) {
  const std::string number = FirstSaleNumber(id, true);
  if (!number.empty()) WriteFormFieldText(ScanLineText(number, ReportWorkingValues[kTotalDueSlot]), out);
}
