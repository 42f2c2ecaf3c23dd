// Journal line clearing and detail fields (journal_line_detail_fields.h).
#include "reports/fields/journal_line_detail_fields.h"

#include <cmath>
#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr int kClearingStatus = journal::kReconciliation;
constexpr int kClearingDate = journal::kValueO;
constexpr std::int16_t kReconciled = 2;
constexpr std::int16_t kCleared = 1;
constexpr std::int16_t kHeadingWords = 991;
constexpr std::int16_t kOutstandingItem = 67;
constexpr std::int16_t kClearedItem = 68;
constexpr std::int16_t kReconciledItem = 112;
constexpr std::int16_t kFirstSideItem = 69;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kCreditMarkerItem = 7;
constexpr std::int16_t kMemoLineItem = 84;
constexpr int kMemoText = journal::kHeaderText;
constexpr std::int16_t kMemoString = 1;
constexpr std::int16_t kWageCategory = 38;
constexpr std::int16_t kFirstAddressText = 14;
constexpr std::int16_t kLastAddressText = 16;

// What the clearing tests read of a line.
struct Clearing {
  bool exists = false;
  bool credit = false;
  std::int16_t status = 0;
  std::uint32_t date = 0;
  std::uint32_t cleared = 0;
};

Clearing ClearingOf(std::int32_t lineId) {
  const RecordImage line(kRecordTypeJournal, lineId);
  return {line.Exists(), (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0,
          line.Get<std::int16_t>(kClearingStatus), line.Get<std::uint32_t>(journal::kDate),
          line.Get<std::uint32_t>(kClearingDate)};
}

bool StatementOnly() { return CurrentReportRequest.statusOnly != 0; }
std::uint32_t StatementDate() { return static_cast<std::uint32_t>(CurrentReportRequest.asOfDate); }

bool CreditOutstanding(const Clearing& c) {
  if (!c.exists || !c.credit) return false;
  if (c.status == 0) return true;
  if (StatementOnly()) return false;
  return c.date <= StatementDate() && (c.cleared > StatementDate() || (c.cleared == 0 && c.status != kReconciled));
}

bool DebitOutstanding(const Clearing& c) {
  if (!c.exists || c.credit) return false;
  if (StatementOnly()) return c.status == 0;
  return c.status != kReconciled || c.cleared > StatementDate();
}

bool AccountCreditSide(std::int32_t lineId) {
  const RecordImage line(kRecordTypeJournal, lineId);
  const RecordImage account(kRecordTypeAccount, line.IdAt(journal::kAccount));
  return (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
}

// The first two working values added; the sign flag says whether negative.
double WorkingTotal() {
  const double total = ReportWorkingValues[1] + ReportWorkingValues[0];
  LastCreditFlag = total < 0 ? 1 : 0;
  return total;
}

}  // namespace

void ClearingStatusTextField(std::int32_t lineId, char* out) {
  const Clearing c = ClearingOf(lineId);
  if (!c.exists) {
    WriteTextValue(std::string(), out);
    return;
  }
  std::int16_t first = kOutstandingItem;
  if (StatementOnly() && c.status == kCleared) first = kClearedItem;
  if (!StatementOnly() && c.status == kReconciled && c.cleared == StatementDate()) first = kReconciledItem;
  const auto side = static_cast<std::int16_t>(kFirstSideItem + (c.credit ? 1 : 0) + 2 * (AccountCreditSide(lineId) ? 1 : 0));
  WriteTextValue(std::string(GetIndString(kHeadingWords, first).c_str()) + GetIndString(kHeadingWords, side).c_str(), out);
}

void OutstandingCreditField(std::int32_t lineId, char* out) { WriteFlagValue(CreditOutstanding(ClearingOf(lineId)), out); }

void OutstandingDebitField(std::int32_t lineId, char* out) { WriteFlagValue(DebitOutstanding(ClearingOf(lineId)), out); }

void OutstandingField(std::int32_t lineId, char* out) {
  const Clearing c = ClearingOf(lineId);
  WriteFlagValue(c.credit ? CreditOutstanding(c) : DebitOutstanding(c), out);
}

void LineAccountCreditSideField(std::int32_t lineId, char* out) { WriteFlagValue(AccountCreditSide(lineId), out); }

void WorkingTotalTextField(std::int32_t /*rowId*/, char* out) {
  const double total = WorkingTotal();
  std::string text = FormatCurrencyMinDecimals(std::fabs(total), 2).c_str();
  if (total < 0) text += GetIndString(kFieldTexts, kCreditMarkerItem).c_str();
  WriteTextValue(text, out);
}

void WorkingTotalField(std::int32_t /*rowId*/, char* out) { WriteMoneyValue(WorkingTotal(), out); }

void ChequeAmountTextField(std::int32_t lineId, char* out) {
  const RecordImage line(kRecordTypeJournal, lineId);
  WriteTextValue("***" + std::string(FormatGroupedNumber(line.Get<double>(journal::kAmount), 2, 1).c_str()), out);
}

void MemoLineField(std::int32_t lineId, char* out) {
  const RecordImage line(kRecordTypeJournal, lineId);
  const std::int32_t memoRecord = line.IdAt(kMemoText);
  const std::string memo = memoRecord != 0 ? std::string(GetType3Text(kMemoString, memoRecord).c_str()) : std::string();
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, kMemoLineItem, memo.c_str(), "", "", "");
  WriteTextValue(text, out);
}

void LineUnitPriceField(std::int32_t lineId, char* out) {
  const RecordImage line(kRecordTypeJournal, lineId);
  const double quantity = line.Get<double>(journal::kQuantity);
  WriteMoneyValue(quantity != 0 ? line.Get<double>(journal::kAmount) / quantity : 0, out);
}

void PayWageTotalField(std::int32_t lineId, char* out) {
  const std::int32_t set = RecordImage(kRecordTypeJournal, lineId).Get<std::int32_t>(journal::kSetId);
  const auto* key = reinterpret_cast<const std::uint8_t*>(&set);
  double total = 0;
  if (lineId > 0 && set != 0) {
    for (std::int32_t id = FindRecordId(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeJournal, journal::kIndexSet, key, 4, kRelationEqual)) {
      const RecordImage line(kRecordTypeJournal, id);
      const RecordImage category(kRecordTypePayrollCategory, line.IdAt(journal::kPayrollCategory));
      if (!category.Exists() || category.Get<std::int16_t>(payroll_category::kTypeCode) != kWageCategory) continue;
      const double amount = line.Get<double>(journal::kAmount);
      total += (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0 ? -amount : amount;
    }
  }
  WriteMoneyValue(total, out);
}

void LineAddressTextsField(std::int32_t lineId, char* out) {
  const std::int32_t textRecord = RecordImage(kRecordTypeJournal, lineId).IdAt(kMemoText);
  std::string text;
  if (textRecord != 0) {
    for (std::int16_t n = kFirstAddressText; n <= kLastAddressText; ++n) {
      if (n > kFirstAddressText) text += ' ';
      text += GetType3Text(n, textRecord).c_str();
    }
  }
  WriteTextValue(text, out);
}
