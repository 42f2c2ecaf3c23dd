// Payroll readiness; see payroll_readiness.h.
#include "payroll/payroll_readiness.h"

#include "core/alerts.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/restricted_kinds.h"
#include "payroll/tax_table_loading.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kTexts = 20094;
constexpr std::int16_t kItemNotReady = 7;
constexpr std::int16_t kItemFirstMessage = 2;
constexpr std::int16_t kItemTablesTitle = 5;
constexpr std::int16_t kItemSetUpTitle = 6;
constexpr std::int16_t kNotReadyAlert = 6043;
constexpr std::int16_t kNewerTablesAlert = 2143;
constexpr std::int16_t kPrefLinkedAccountsSet = 791;
constexpr std::int16_t kPrefPayrollInUse = 792;
constexpr std::int16_t kPrefTaxTablesLoaded = 793;
constexpr std::int32_t kSetupNavigatorKind = 4;
constexpr std::int32_t kPayrollSetupPage = 19;
constexpr std::int32_t kLoadTaxTablesKind = 101;
constexpr std::int32_t kPayrollInformationKind = 102;
// The Help menu's command that opens the web page of the tax tables.
constexpr std::int32_t kHelpMenu = 201;
constexpr std::int32_t kTaxTablesPageItem = 11;
constexpr std::int16_t kAnswerLoad = 1;
constexpr std::int16_t kAnswerWebPage = 3;

bool offered = false;

constexpr int kFirstSetUpFlag = 784;

}  // namespace

bool PayrollSetUpFlag(int number) {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return (word >> (number - kFirstSetUpFlag) & 1u) != 0;
}

bool CheckPayrollAvailable() {
  if (!PayrollAvailable) return false;
  if (PayrollSetUpFlag(kPrefPayrollInUse)) {
    CheckTaxTablesCurrent();
    return true;
  }
  ExplainPayrollNotReady(GetIndString(kTexts, kItemNotReady).c_str(), 2);
  return false;
}

void ExplainPayrollNotReady(const char* text, int caseNumber) {
  if (!PayrollSetUpFlag(kPrefTaxTablesLoaded)) caseNumber = 0;
  else if (caseNumber > 1 && !PayrollSetUpFlag(kPrefLinkedAccountsSet)) caseNumber = 1;
  const sys::CString title = GetIndString(kTexts, caseNumber == 0 ? kItemTablesTitle : kItemSetUpTitle);
  const sys::CString message = GetIndString(kTexts, static_cast<std::int16_t>(kItemFirstMessage + caseNumber));
  if (caseNumber == 1) PostAppEvent(kOpenKindForValueQueue, kSetupNavigatorKind, kPayrollSetupPage);
  ParamText(text, message.c_str(), title.c_str(), "");
  AlertKind2(kNotReadyAlert);
  if (caseNumber == 0) PostAppEvent(kOpenKindQueue, kLoadTaxTablesKind);
  if (caseNumber == 2) PostAppEvent(kOpenKindQueue, kPayrollInformationKind);
}

int CheckTaxTablesCurrent() {
  if (offered) return 0;
  offered = true;
  if (!IsNewerTaxTableFileAvailable()) return 0;
  ParamText(FormatDate(GetPayrollTaxTablesDate(), 0).c_str(), "", "", "");
  const std::int16_t answer = AlertKind3(kNewerTablesAlert);
  if (answer == kAnswerLoad && !IsKindRestricted(kLoadTaxTablesKind) && LoadPayrollTaxTables()) {
    TellTaxTablesLoaded();
  }
  if (answer == kAnswerWebPage) PostAppEvent(kMenuCommandQueue, kHelpMenu, kTaxTablesPageItem);
  return 0;
}

void ResetTaxTablesOffer() { offered = false; }
