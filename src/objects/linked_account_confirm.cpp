// The linked-account replacement check; see linked_account_confirm.h.
#include "objects/linked_account_confirm.h"

#include "core/alerts.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "windows/dialog_classes.h"
#include "objects/linked_accounts.h"

namespace {

// Decides whether a role may be given another linked account. Roles 3 and 4 refuse each other's
// account with an alert, and otherwise ask before a set account is replaced; only the replace
// button agrees. A first assignment needs no question, and the remaining roles are let through.
constexpr std::int16_t kDialogReplaceButton = 2;

// Shows the replacement question with its parameters; true on its replace
// button.
bool ConfirmReplacement(std::int32_t dialogId) {
  AlertDialogB question(dialogId);
  question.Dispose();
  return question.Result() == kDialogReplaceButton;
}

sys::CString Text(std::int16_t item) { return GetIndString(kLinkedAccountTexts, item); }

}  // namespace

std::int32_t ConfirmLinkedAccountChange(std::int32_t role, std::int32_t oldAccount, std::int32_t newAccount) {
  std::int32_t currency = CurrentWindowCurrency;
  if (role == 4) {
    if (newAccount != 0 && newAccount == GetLinkedAccount(3, currency)) {
      AlertFromStringList(kLinkedAccountTexts, 44);
      return 0;
    }
    if (oldAccount == 0) return 1;
    ParamText(Text(48), "", "", "");
    // The question also comes when the new account is 0, so clearing the role needs agreement just
    // as a replacement does.
    return ConfirmReplacement(kReplaceRoleFourDialog) ? 1 : 0;
  }
  if (role == 3) {
    if (newAccount != 0 && newAccount == GetLinkedAccount(4, currency)) {
      AlertFromStringList(kLinkedAccountTexts, 43);
      return 0;
    }
    if (oldAccount == 0) return 1;
    ParamText(Text(45), Text(46), Text(47), "");
    return ConfirmReplacement(kReplaceRoleThreeDialog) ? 1 : 0;
  }
  // This alert only warns: the change is still allowed by the return below.
  if (role == 14 && newAccount != 0 && newAccount == GetLinkedAccount(12, currency)) AlertFromStringList(kLinkedAccountTexts, 50);
  return 1;
}
