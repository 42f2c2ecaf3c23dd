// Statement and account-list row attributes (account_row_fields.h).
#include "reports/fields/account_row_fields.h"

#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int32_t kLastAccountRow = 0x7FFFFFF7;
constexpr std::int32_t kGrossProfitRow = 0x7FFFFFF9;
constexpr std::int32_t kSecondLevelRow = 0x7FFFFFFC;
constexpr std::int32_t kFirstIndentedSubtotalRow = 0x7FFFFFFE;
constexpr std::int32_t kLevelShift = 2;
constexpr std::int32_t kUnshiftedLevelOffset = 5;
constexpr std::int16_t kClassificationNames = 577;
constexpr std::int16_t kTypeNames = 1107;
constexpr std::int16_t kLabelWords = 990;
constexpr std::int16_t kCreditWord = 57;
constexpr std::int16_t kDebitWord = 66;
constexpr std::int16_t kDetailWord = 69;
constexpr std::int16_t kHeaderWord = 81;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kCreditMarkItem = 7;
constexpr std::int16_t kSingleNameClassifications = 7;

bool IsSpecialRow(std::int32_t rowId) { return rowId > kLastAccountRow; }

std::int32_t AbsoluteId(std::int32_t rowId) { return rowId == INT32_MIN ? 0 : (rowId < 0 ? -rowId : rowId); }

// The account of the row: the absolute id, or the id unchanged (a total
// line then reads nothing).
RecordImage RowAccount(std::int32_t rowId, bool absolute) {
  if (IsSpecialRow(rowId)) return {};
  return RecordImage(kRecordTypeAccount, absolute ? AbsoluteId(rowId) : rowId);
}

std::int16_t Classification(const RecordImage& account) { return account.Get<std::int16_t>(account::kClassification); }

bool IsHeader(const RecordImage& account) { return account.Get<std::int16_t>(account::kHeader) != 0; }

std::int32_t StoredLevel(const RecordImage& account) {
  const std::int16_t level = account.Get<std::int16_t>(account::kLevel);
  return account.Exists() && level > 0 ? level : 1;
}

// The level with the computed rows' own: 0x7FFFFFFC always sits at level 2,
// the two last subtotals only where they are listed.
std::int32_t RowLevel(std::int32_t rowId, bool lastSubtotalsIndented) {
  if (IsSpecialRow(rowId)) {
    const bool second = rowId == kSecondLevelRow || (lastSubtotalsIndented && rowId >= kFirstIndentedSubtotalRow);
    return second ? 2 : 1;
  }
  return StoredLevel(RowAccount(rowId, true));
}

bool IsFirstIncomeAccount(std::int32_t rowId) {
  const std::int32_t first = GetFirstAccountKey3();
  return first != 0 && rowId == first;
}

bool LevelShift() { return CurrentReportRequest.levelShiftFlag != 0; }

sys::CString ListItem(std::int16_t list, std::int32_t item) { return GetIndString(list, item); }

void WriteTaxCodeText(std::int32_t rowId, bool description, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  if (!account.Exists() || IsHeader(account)) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  const std::int32_t code = account.IdAt(account::kTaxCode);
  WriteTextValue(description ? GetTaxCodeDescription(code) : GetTaxCodeName(code), out);
}

}  // namespace

void RowLevelShiftedField(std::int32_t rowId, char* out) {
  WriteShortValue(RowLevel(rowId, false) + (LevelShift() ? kLevelShift : 0), out);
}

void RowLevelField(std::int32_t rowId, char* out) { WriteShortValue(RowLevel(rowId, true), out); }

void AccountLevelFlagField(std::int32_t rowId, char* out) {
  const std::int32_t id = AbsoluteId(rowId);
  const bool account = id != 0 && !IsSpecialRow(id);
  WriteFlagValue(LevelShift() && account && RowAccount(id, true).Get<std::int16_t>(account::kLevel) != 0, out);
}

void RowLevelLessFiveField(std::int32_t rowId, char* out) {
  WriteShortValue(RowLevel(rowId, true) - (LevelShift() ? 0 : kUnshiftedLevelOffset), out);
}

void RowIsFirstIncomeAccountField(std::int32_t rowId, char* out) { WriteFlagValue(IsFirstIncomeAccount(rowId), out); }

void RowIsProfitAndLossField(std::int32_t rowId, char* out) {
  if (IsSpecialRow(rowId) || IsFirstIncomeAccount(rowId)) {
    WriteFlagValue(rowId == kGrossProfitRow, out);
    return;
  }
  const RecordImage account = RowAccount(rowId, true);
  WriteFlagValue(account.Exists() && (Classification(account) == 3 || Classification(account) == 4), out);
}

void RowIsAssetOrLiabilityField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  WriteFlagValue(account.Exists() && (Classification(account) == 0 || Classification(account) == 1), out);
}

void RowIsTopAssetField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, true);
  WriteFlagValue(account.Exists() && Classification(account) == 0 && StoredLevel(account) == 1 &&
                     (rowId < 0 || CurrentReportRequest.accountLevel == 1),
                 out);
}

void RowIsTopLiabilityOrEquityField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, true);
  const std::int16_t classification = Classification(account);
  WriteFlagValue(account.Exists() && StoredLevel(account) == 1 && (classification == 1 || classification == 2) &&
                     (rowId > 0 || CurrentReportRequest.accountLevel == 1),
                 out);
}

void RowHeaderShownField(std::int32_t rowId, char* out) {
  if (IsSpecialRow(rowId) || rowId < 0 || IsFirstIncomeAccount(rowId)) {
    WriteFlagValue(true, out);
    return;
  }
  const RecordImage account = RowAccount(rowId, false);
  if (!account.Exists()) {
    WriteFlagValue(false, out);
    return;
  }
  WriteFlagValue(!IsHeader(account) || StoredLevel(account) == CurrentReportRequest.accountLevel, out);
}

void RowIsNotAssetField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, true);
  WriteFlagValue(account.Exists() && Classification(account) != 0, out);
}

void RowIsDetailAccountField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  WriteFlagValue(account.Exists() && !IsHeader(account), out);
}

void RowNameWithCurrencyField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  WriteTextValue(account.Exists() ? Account_GetNameWithCurrency(rowId, true) : sys::CString(), out);
}

void RowTaxCodeTextField(std::int32_t rowId, char* out) { WriteTaxCodeText(rowId, false, out); }

void RowTaxCodeDescriptionField(std::int32_t rowId, char* out) { WriteTaxCodeText(rowId, true, out); }

void RowTypeTextField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  if (!account.Exists()) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  if (!IsHeader(account)) {
    WriteTextValue(ListItem(kTypeNames, account.Get<std::int16_t>(account::kType)), out);
    return;
  }
  const std::int16_t classification = Classification(account);
  WriteTextValue(ListItem(kClassificationNames,
                          classification < kSingleNameClassifications ? classification + 1 : classification),
                 out);
}

void RowCreditWordField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  if (!account.Exists()) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  const bool credit = (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
  WriteTextValue(ListItem(kLabelWords, credit ? kCreditWord : kDebitWord), out);
}

void RowHeaderWordField(std::int32_t rowId, char* out) {
  const RecordImage account = RowAccount(rowId, false);
  if (!account.Exists()) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  WriteTextValue(ListItem(kLabelWords, IsHeader(account) ? kHeaderWord : kDetailWord), out);
}

void LastCreditMarkField(std::int32_t, char* out) {
  WriteTextValue(LastCreditFlag != 0 ? ListItem(kFieldTexts, kCreditMarkItem) : sys::CString(), out);
}
