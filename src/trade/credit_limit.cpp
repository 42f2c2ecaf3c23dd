// The credit-limit check and the over-limit window (credit_limit.h).
#include "trade/credit_limit.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "setup/company_password_window.h"
#include "win/controls.h"
#include "win/focus.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

constexpr std::int16_t kList = 20007;
constexpr std::int16_t kPrefWarnCustomers = 1002;
constexpr std::int16_t kPrefOverLimitWindow = 1003;
constexpr std::int16_t kLimitAlert = 151;
constexpr std::int16_t kQuestionVariant = 1;
constexpr std::int32_t kOverLimitDialog = 149;
constexpr int kCardBalance = card::kBalanceBase + 8;

// Dialog 149's items: the buttons, the figures it shows and the password.
enum OverLimitItem {
  kItemOk = 1,
  kItemCancel = 2,
  kItemNumber = 12,
  kItemDate = 13,
  kItemCard = 14,
  kItemAmount = 15,
  kItemLimit = 16,
  kItemBalance = 17,
  kItemRemaining = 18,
  kItemPassword = 22,
};

OverLimitValues values;

double R2(double x) { return RoundToDecimals(2, x); }

struct CardFigures {
  bool found = false;
  bool customer = false;
  std::int32_t currency = 0;
  double balance = 0;
  double limit = 0;
};

CardFigures ReadCard(std::int32_t cardId) {
  CardFigures c;
  const std::uint8_t* r = cardId != 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize) : nullptr;
  if (r == nullptr) return c;
  c.found = true;
  c.customer = RecordImageKind(r) == card::kCustomer;
  c.currency = GetField<std::int32_t>(r, card::kCurrency);
  c.balance = GetField<double>(r, kCardBalance);
  c.limit = GetField<double>(r, card::kCreditLimit);
  ReleaseRecord(kRecordTypeCard, cardId);
  return c;
}

// The stage as the messages name it: quote, order, or sale or purchase.
sys::CString StageText(std::int32_t stage, bool vendor) {
  if (stage == kStageQuote) return NewListString(kList, 43);
  if (stage == kStageOrder) return NewListString(kList, 15);
  if (stage == kStageInvoice) return NewListString(kList, vendor ? 1 : 2);
  return "";
}

// A message of list 20007 with alert 151: Cancel (button 2) stops.
void WarnWithLimitAlert(std::int16_t item, const char* t0, const char* t1, const char* t2, const char* t3) {
  sys::CString text;
  LoadListStringParams(text, kList, item, t0, t1, t2, t3);
  ParamText(text, "", "", "");
  if (AlertKind0(kLimitAlert) == 2) ProgramFailureFlag = 1;
}

void Ask(std::int16_t item, const char* t0, const char* t1, const char* t2, const char* t3) {
  if (AlertListParamsOffset(t0, t1, t2, t3, kList, item, kQuestionVariant) == 2) ProgramFailureFlag = 1;
}

void WarnCustomer(const CardFigures& c, double amount, double total, std::int32_t stage,
                  const sys::CString& name, const sys::CString& limit) {
  if (GetPreferenceFlag(kPrefWarnCustomers) == 0 || stage < 0 || stage > kStageInvoice) return;
  const sys::CString stageText = StageText(stage, false);
  auto format = [&](double x) { return FormatValueByFormat(x, c.currency, 0); };
  if (GetPreferenceFlag(kPrefOverLimitWindow) != 0) {
    OverLimitWindow_Run(stage == kStageInvoice ? 1 : amount >= 0 ? 2 : 0);
    return;
  }
  if (stage == kStageInvoice) {
    WarnWithLimitAlert(58, name, limit, format(R2(total - c.limit)), "");
    return;
  }
  const double room = c.limit - c.balance;
  if (room < 0) {
    AlertListParamsCancel(name, limit, format(R2(-room)), stageText, kList, 61);
  } else {
    WarnWithLimitAlert(56, name, limit, format(room), stageText);
  }
}

void TellAboutVendor(const CardFigures& c, double total, std::int32_t stage, bool unattended,
                     const sys::CString& name, const sys::CString& limit) {
  const sys::CString stageText = StageText(stage, true);
  auto format = [&](double x) { return FormatValueByFormat(x, c.currency, 0); };
  if (stage == kStageQuote || stage == kStageOrder) {
    const double room = c.limit + c.balance;
    if (room >= 0) {
      unattended ? Ask(64, limit, name, format(room), stageText) : Ask(57, limit, format(room), stageText, "");
    } else {
      unattended ? Ask(63, limit, name, format(R2(-room)), stageText)
                 : Ask(59, limit, format(R2(-room)), stageText, "");
    }
  } else if (stage == kStageInvoice) {
    const sys::CString excess = format(R2(total - c.limit));
    unattended ? Ask(62, stageText, name, excess, "") : Ask(14, stageText, excess, "", "");
  }
}

}  // namespace

const OverLimitValues& OverLimit_Values() { return values; }

void SalePurchase_CheckCreditLimit(const char* number, const char* date, std::int32_t cardId, double amount,
                                   std::int32_t stage, bool unattended, std::int32_t recordMode) {
  if (ProgramFailureFlag != 0) return;
  const CardFigures c = ReadCard(cardId);
  if (!c.found) return;
  const bool vendor = !c.customer;
  const double a = R2(NegateIf(vendor, amount));
  const double total = R2(NegateIf(vendor, amount + c.balance));
  if (c.limit == 0 || total <= c.limit) return;
  if (!unattended && recordMode == 0 && c.balance > c.limit) return;
  values.number = number != nullptr ? number : "";
  values.date = date != nullptr ? date : "";
  values.card = cardId;
  values.amount = a;
  const sys::CString name = Card_GetFullName(cardId);
  const sys::CString limit = FormatValueByFormat(c.limit, c.currency, 0);
  if (vendor) {
    TellAboutVendor(c, total, stage, unattended, name, limit);
  } else {
    WarnCustomer(c, a, total, stage, name, limit);
  }
}

bool OverLimit_PasswordAccepted(const std::string& typed) {
  return HasCompanyPassword() ? CheckCompanyPassword(typed) : typed.empty();
}

win::HWND OverLimitWindow_Open(std::int32_t mode) {
  const CardFigures c = ReadCard(values.card);
  const double remaining = mode == 1 ? R2(c.limit - (c.balance + values.amount)) : R2(c.limit - c.balance);
  ParamText(NewListString(kList, static_cast<std::int16_t>(68 + mode)), "", "", "");
  win::HWND dialog = OpenDialogWindow(kOverLimitDialog, 1, false);
  if (dialog == nullptr) return nullptr;
  SetDialogItemText(dialog, kItemNumber, values.number.c_str());
  SetDialogItemText(dialog, kItemDate, values.date.c_str());
  SetDialogItemText(dialog, kItemCard, Card_GetDisplayName(values.card));
  SetDialogItemText(dialog, kItemAmount, values.amount != 0 ? FormatValueForWindow(values.amount, 0) : "");
  SetDialogItemText(dialog, kItemLimit, FormatValueForWindow(c.limit, 0));
  SetDialogItemText(dialog, kItemBalance, FormatValueForWindow(c.balance, 0));
  SetDialogItemText(dialog, kItemRemaining, FormatValueForWindow(remaining, 0));
  // The password is typed unseen.
  win::HWND password = win::GetDlgItem(dialog, kItemPassword);
  if (password != nullptr) {
    win::SetWindowLong(password, win::GWL_STYLE, win::GetWindowLong(password, win::GWL_STYLE) | win::ES_PASSWORD);
  }
  win::ShowWindow(dialog, win::SW_SHOW);
  return dialog;
}

void OverLimitWindow_Run(std::int32_t mode) {
  win::HWND dialog = OverLimitWindow_Open(mode);
  if (dialog == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  for (;;) {
    std::int16_t item = 0;
    RunDialogLoop(true, &item);
    if (item == kItemCancel) {
      ProgramFailureFlag = 1;
      break;
    }
    if (item != kItemOk) continue;
    const sys::CString typed = GetDialogItemText(dialog, kItemPassword);
    if (OverLimit_PasswordAccepted(typed.c_str())) break;
    SetDialogItemText(dialog, kItemPassword, "");
    AlertFromStringList(kList, 67);
    win::SetFocus(win::GetDlgItem(dialog, kItemPassword));
  }
  CloseModelessDialog(dialog);
}
