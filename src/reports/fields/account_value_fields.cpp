// Account value fields (account_value_fields.h).
#include "reports/fields/account_value_fields.h"

#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "objects/account_group_analysis.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"

namespace {

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNotesPreference = 915;
constexpr std::int32_t kGroupReport = 443;
constexpr std::int16_t kSplitGroup = 4;

RecordImage Account(std::int32_t id) {
  RecordImage image(kRecordTypeAccount, id);
  return image.Size() >= account::kSize ? image : RecordImage();
}

bool CreditNormal(const RecordImage& account) {
  return (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
}

std::int16_t Group(const RecordImage& account) { return account.Get<std::int16_t>(account::kGroup); }

bool SplitOption(const RecordImage& account) {
  return Group(account) == kSplitGroup && account.Get<std::int16_t>(account::kType) == 1;
}

double Balance(std::int32_t id) { return id > 0 ? ReportAccountBalance(id) : 0; }

void WriteItem(std::int32_t item, char* out) { WriteTextValue(GetIndString(kFieldTexts, item), out); }

}  // namespace

void SignedWorkingDifferenceField(std::int32_t accountId, char* out) {
  const double difference = ReportWorkingValues[0] - ReportWorkingValues[1];
  const RecordImage account = Account(accountId);
  WriteMoneyValue(account.Exists() && CreditNormal(account) ? -difference : difference, out);
}

void BalanceWithCompanionField(std::int32_t accountId, char* out) {
  if (accountId <= 0) {
    WriteMoneyValue(0, out);
    return;
  }
  const std::int32_t companion = Account(accountId).IdAt(account::kExchangeAccount);
  const double own = Balance(accountId);
  WriteMoneyValue(own + Balance(companion), out);
}

void BalanceInAccountCurrencyField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  if (!account.Exists()) {
    WriteMoneyValue(0, out);
    return;
  }
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, 0);
  TransactionCurrency_SetCurrency(&currency, account.IdAt(account::kCurrency), true);
  WriteMoneyValue(TransactionCurrency_ApplyRate(currency, ReportAccountBalance(accountId), 2), out);
}

void AccountNoteField(std::int32_t accountId, char* out) {
  if (GetPreferenceFlag(kNotesPreference) == 0) return;
  const std::int32_t text = Account(accountId).IdAt(account::kTextRecord);
  if (text != 0) WriteTextValue(GetType2Text(1, text), out);
}

void AccountGroupCaptionField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  if (!account.Exists()) return;
  if (CurrentReportRequest.reportNumber != kGroupReport) {
    WriteItem(Group(account) + 114, out);
  } else {
    WriteItem(SplitOption(account) ? 125 : Group(account) + 122, out);
  }
}

void AccountGroupNameField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  if (account.Exists()) WriteItem(Group(account) + 117, out);
}

void AccountGroupKindField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  std::int32_t kind = 0;
  if (account.Exists()) kind = SplitOption(account) ? 1 : Group(account) == kSplitGroup ? 2 : 3;
  WriteShortValue(kind, out);
}

void AccountTaxCodeField(std::int32_t accountId, char* out) {
  WriteTextValue(GetTaxCodeName(Account(accountId).IdAt(account::kTaxCode)), out);
}
