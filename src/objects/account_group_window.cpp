// The account group analysis window; see account_group_window.h.
#include "objects/account_group_window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/account_balances.h"
#include "objects/account_group_lists.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/param_alerts.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Runs the analysis window, which switches between an introduction and two analyses sharing the
// same area. The introduction designates accounts by role; choosing an analysis checks those
// accounts, hands them to the active value set, computes it and paints fields from its values. The
// group lists post a refresh that computes it again. A confirmed transfer is left in
// CurrentTransferProposal before the transfer window's command is posted, so the receiver can find
// it there.
std::unique_ptr<TransferProposal> CurrentTransferProposal;

namespace {

constexpr std::int32_t kHeadingField = 104;
constexpr std::int32_t kPictureField = 105;
constexpr std::int32_t kIntroductionPicture = 15500;
constexpr std::int32_t kStatusField = 110;
constexpr std::int32_t kFromNameField = 121;
constexpr std::int32_t kFromBalanceField = 122;
constexpr std::int32_t kAmountField = 123;
constexpr std::int32_t kToNameField = 124;
constexpr std::int32_t kTransferButton = 103;
constexpr std::int32_t kGroupListButton = 106;
constexpr std::int32_t kBankListButton = 107;
constexpr std::int32_t kOtherListButton = 108;
constexpr std::int32_t kAmountLength = 15;
constexpr std::int16_t kStaleValuesAlert = 15632;
constexpr std::int16_t kOverdrawAlert = 638;
// The same alert number as the group lists' question, but here button 2 is the one that stops.
constexpr std::int16_t kLargeShareAlert = 646;
constexpr std::int16_t kNoAccountAlert = 647;
// Share of the giving account's balance above which a transfer is questioned.
constexpr double kLargeShare = 0.5;
// Display items from this one on keep their state whatever the mode.
constexpr std::int32_t kFirstLastingItem = 20;

// The fields each analysis mode shows besides the common ones.
constexpr std::int32_t kThreeGroupFields[] = {113, 114, 115, 116, 117, 118, 119, 120};
constexpr std::int32_t kTwoGroupFields[] = {125, 126, 127, 128, 129, 130, 131};
// The amount field is not in this table because painting must skip it while it is being edited.
constexpr std::int32_t kCommonFields[] = {kStatusField, kFromNameField, kFromBalanceField, kToNameField};
// The introduction's accounts of roles 0, 1 and 2: typed by number into the
// first field, the name shown in the second.
constexpr std::int32_t kFirstRoleField = 132;
// Number fields 132 to 134 and name fields 135 to 137 follow role order, so a role is simply added
// to either base.
constexpr std::int32_t kFirstRoleNameField = 135;
constexpr std::int32_t kRoleCount = 3;
// These are ids of display items, numbered apart from the fields above.
constexpr std::int32_t kFirstIntroductionItem = 10;
constexpr std::int32_t kLastIntroductionItem = 12;
constexpr std::int32_t kUnknownNumberItem = 55;
// An account number as typed: "1-1100".
constexpr std::int32_t kAccountNumberLength = 6;

sys::CString Amount(double x) { return FormatAmount(x, 0); }

sys::CString Item(std::int32_t item) { return GetIndString(kAnalysisTexts, item); }

// Item with its ^0 and ^1.
sys::CString ItemWith(std::int32_t item, const char* p0, const char* p1) {
  sys::CString text = Item(item);
  // Works on the copy just loaded, so the string list keeps its placeholders.
  SubstituteParams(text, p0, p1, "", "");
  return text;
}

std::int16_t Ask(std::int16_t alert, const sys::CString& text0, const sys::CString& text1) {
  ParamText(text0.c_str(), text1.c_str(), "", "");
  return ShowAlert(alert, 2);
}

bool AccountExists(std::int32_t account) {
  // Account 0 is turned away before a record is asked for. A record that was obtained is released
  // at once, as only its existence matters.
  if (account == 0 || UseRecord(kRecordTypeAccount, account) == nullptr) return false;
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

// An account is kept in the current currency when it names no foreign
// currency.
bool IsAccountInCurrency(std::int32_t account) {
  const std::uint8_t* r = UseRecord(kRecordTypeAccount, account);
  if (r == nullptr) return false;
  // A record too short to hold the currency field counts as local.
  const bool local = GetRecordSize(r) < account::kCurrency + 4 || GetField<std::int32_t>(r, account::kCurrency) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return local;
}

// Role 0 is compared in the three-group mode and role 1 in the two-group mode; role 2 is account 2
// in both.
std::int32_t ComparedRole(std::int32_t mode) { return mode == kThreeGroupMode ? 0 : 1; }

// Display items 1 to 5 belong to mode 101, 14 to 17 to mode 102, 10 to 12
// to the introduction, the others below 20 to both analysis modes.
bool IsItemShownInMode(std::int32_t id, std::int32_t mode) {
  if (id >= kFirstIntroductionItem && id <= kLastIntroductionItem) return mode == kIntroductionMode;
  if (id >= 1 && id <= 5) return mode == kThreeGroupMode;
  if (id >= 14 && id <= 17) return mode == kTwoGroupMode;
  return mode != kIntroductionMode;
}

// Whether a shown display item overlaps the field's rectangle.
bool IsUnderShownLabel(std::int32_t fieldId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || FindFieldIndexById(fieldId, CurrentWindow) < 0) return false;
  const gdi::RECT field = GetFieldRectById(fieldId, CurrentWindow);
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    const DisplayItemEntry& item = slot->items[i];
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: an item
    // ending at 100 leaves a field starting at 100 free.
    if ((item.flags & kItemShown) != 0 && item.rect.left < field.right && field.left < item.rect.right &&
        item.rect.top < field.bottom && field.top < item.rect.bottom) {
      return true;
    }
  }
  return false;
}

// The fields of the introduction and those of the analysis modes share the
// window's lower part: only the fields of the mode shown take clicks.
bool IsIntroductionField(std::int32_t id) { return id >= kFirstRoleField && id < kFirstRoleNameField + kRoleCount; }

bool IsFieldOfMode(std::int32_t id, std::int32_t mode) {
  if (IsIntroductionField(id)) return mode == kIntroductionMode;
  // The range takes in the from and to fields and the amount as well as both modes' own fields.
  // The heading and the picture fall through and belong to every mode.
  if (id == kStatusField || (id >= 113 && id <= 131)) return mode != kIntroductionMode;
  return true;
}

// The role whose account the introduction field types, else -1.
std::int32_t RoleOfField(std::int32_t fieldId) {
  // Field 133 gives role 1; name field 135 gives 3, out of range, and so -1.
  const std::int32_t role = fieldId - kFirstRoleField;
  return role >= 0 && role < kRoleCount ? role : -1;
}

std::int32_t EditFieldId() {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

// The account of a typed number ("1-1100", "11100"); 0 for blanks,
// -1 when no account has the number.
std::int32_t AccountOfTypedNumber(const char* typed) {
  sys::CString text(typed);
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return 0;
  const sys::CString number = NormalizeAccountNumberText(text.c_str(), true);
  // The shortest usable form is a digit, a separator and one more digit.
  if (number.GetLength() < 3) return -1;
  std::uint8_t key[6];
  // For "1-1100" the first character gives classification 0, and the text from position 2 on gives
  // 1100.
  const auto classification = static_cast<std::int16_t>(number.GetAt(0) - '1');
  const std::int32_t digits = std::atoi(number.Mid(2).c_str());
  // The key is packed as 2 bytes of classification followed by 4 bytes of number. Copying by bytes
  // avoids the padding a struct would add and matches the length of 6 passed to the search.
  std::memcpy(key, &classification, 2);
  std::memcpy(key + 2, &digits, 4);
  const std::int32_t found = FindRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 6, kRelationEqual);
  // A failed search becomes -1, because 0 already means a blank entry, which clears a role.
  return found != 0 ? found : -1;
}

}  // namespace

bool CheckAnalysisAccount(std::int32_t account, std::int32_t role, bool show) {
  // Both tables are indexed by role, so a new role needs an entry in each as well as a wider range
  // test.
  static constexpr std::int32_t kMissingItems[3] = {30, 32, 34};
  static constexpr std::int32_t kForeignItems[3] = {31, 33, 35};
  if (role < 0 || role > 2) return false;
  if (!AccountExists(account)) {
    // With show false the function only tests and stays silent.
    if (show) Ask(kNoAccountAlert, Item(kMissingItems[role]), Item(role == 2 ? 52 : 51));
    return false;
  }
  if (!IsAccountInCurrency(account)) {
    if (show) {
      ParamText(Item(kForeignItems[role]).c_str(), "", "", "");
      ShowAlert(kMessageAlert, 2);
      // After the message, the account's own information window is asked for, so the currency can
      // be looked at there.
      PostRegistryCommand(kAccountInformationKind, account);
    }
    return false;
  }
  return true;
}

std::int32_t AccountGroupAnalysisWindow::OnOpen() {
  const std::int32_t opened = WindowController::OnOpen();
  // Puts a mode outside the three known ones back to the introduction before the radio button and
  // the controls are set from it.
  if (mode_ < kIntroductionMode || mode_ > kTwoGroupMode) mode_ = kIntroductionMode;
  if (opened != 0) {
    SelectRadio(mode_);
    ShowModeControls();
  }
  return opened;
}

std::int32_t AccountGroupAnalysisWindow::OnRefresh() {
  // The introduction shows no sums, and ChooseMode computes when an analysis is entered, so
  // nothing is lost by skipping.
  if (mode_ != kIntroductionMode) Recompute();
  return 1;
}

void AccountGroupAnalysisWindow::Recompute() {
  // Computing with the proposal replaces an amount the user has typed.
  ActiveSet().Compute(true);
  Reload(0);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void AccountGroupAnalysisWindow::ShowModeControls() {
  const bool analysis = mode_ != kIntroductionMode;
  const struct {
    std::int32_t id;
    bool shown;
  } controls[] = {{kTransferButton, analysis},
                  {kGroupListButton, mode_ == kThreeGroupMode},
                  {kBankListButton, mode_ == kTwoGroupMode},
                  {kOtherListButton, mode_ == kTwoGroupMode},
                  {kAmountField, analysis}};
  for (const auto& c : controls) {
    // A control the window does not have is passed over.
    if (win::HWND h = FindChildWindowById(c.id, CurrentWindow)) win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
  }
  AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->itemCount; ++i) {
    const DisplayItemEntry& item = slot->items[i];
    // Items from 20 on are left alone, whatever the mode.
    if (item.id >= kFirstLastingItem) continue;
    // The banded flag is read from the item and passed back, so showing or hiding does not change
    // it.
    SetItemState(i, IsItemShownInMode(item.id, mode_) ? 1 : 0, (item.flags & kItemBanded) != 0 ? 1 : 0, 1);
  }
  // The introduction picture's place is cleared when the mode changes.
  InvalidateField(FindFieldIndexById(kPictureField, CurrentWindow), 0, CurrentWindow);
  // The help page follows the mode: 100, 200 or 300.
  if (slot != nullptr) slot->helpSubContext = mode_ * 100 - 9900;
  Reload(0);
  if (slot != nullptr) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool AccountGroupAnalysisWindow::ChooseMode(std::int32_t mode) {
  if (mode < kIntroductionMode || mode > kTwoGroupMode) return false;
  if (mode != kIntroductionMode) {
    // A pending edit is committed first, since it may designate the very account looked up below.
    // If it is refused, the mode stays.
    if (CommitCurrentField(1) == 0) return false;
    const std::int32_t account2 = ReturnNull(2);
    const std::int32_t account1 = ReturnNull(ComparedRole(mode));
    // Account 2 is checked first and the test stops at the first failure, so the user gets one
    // message at a time.
    if (!CheckAnalysisAccount(account2, 2, true) || !CheckAnalysisAccount(account1, ComparedRole(mode), true)) {
      // Puts the radio buttons back on the mode that is still in force.
      SelectRadio(mode_);
      return false;
    }
    // The mode changes before ActiveSet is asked, so the accounts go into the new mode's set.
    // Recompute must follow them, as it reads both.
    mode_ = mode;
    ActiveSet().account1 = account1;
    ActiveSet().account2 = account2;
    Recompute();
  } else {
    mode_ = mode;
  }
  SelectRadio(mode_);
  ShowModeControls();
  return true;
}

std::int32_t AccountGroupAnalysisWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kIntroductionMode:
    case kThreeGroupMode:
    case kTwoGroupMode:
      ChooseMode(id);
      // The hit counts as handled even when the mode was refused.
      return 1;
    case kTransferButton:
      Transfer();
      return 1;
    case kGroupListButton:
      PostRegistryCommand(kAccountGroupListKind, 0);
      return 1;
    case kBankListButton:
      // The number passed decides which form opens: 278 works on group 4 and 277 on group 5.
      PostRegistryCommand(kAccountGroupPairListKind, 278);
      return 1;
    case kOtherListButton:
      PostRegistryCommand(kAccountGroupPairListKind, 277);
      return 1;
    default:
      return WindowController::OnItemHit(control);
  }
}

std::int32_t AccountGroupAnalysisWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                          std::int32_t recordId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  const bool ofMode = IsFieldOfMode(id, mode_);
  SetFieldEnabled(fieldIndex, ofMode ? 1 : 0, force, recordId, CurrentWindow);
  // The introduction's boxes leave the analysis modes' place to their fields.
  if (IsIntroductionField(id)) SetFieldHidden(fieldIndex, ofMode ? 0 : 1, 0, CurrentWindow);
  return 1;
}

std::int32_t AccountGroupAnalysisWindow::OnFieldEditBegin(sys::CString& text) {
  // The introduction's number fields and the amount share this handler; the field being edited
  // decides the starting text and which keys are accepted.
  if (RoleOfField(EditFieldId()) >= 0) {
    text = FieldText(EditFieldId());
    AllowTextKeys(kAccountNumberLength);
  } else {
    text = Amount(std::fabs(ActiveSet().proposal));
    AllowAmountKeys(kAmountLength, 2, false);
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t AccountGroupAnalysisWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t role = RoleOfField(EditFieldId());
  if (failed == 0 && role >= 0) {
    // A refused number is turned into a failed edit, so the base class learns of it in the same
    // way as any other failure.
    failed = DesignateTypedAccount(role) ? 0 : 1;
  } else if (failed == 0 && mode_ != kIntroductionMode) {
    // The typed amount replaces the proposal, and Transfer takes it from there.
    ActiveSet().proposal = ParseDouble(EditString.c_str(), 2);
  }
  return WindowController::OnFieldEditEnd(failed);
}

bool AccountGroupAnalysisWindow::DesignateTypedAccount(std::int32_t role) {
  const std::int32_t account = AccountOfTypedNumber(EditString.c_str());
  // Only -1 is an unknown number. A blank entry gives 0, skips the account check and clears the
  // role.
  if (account < 0) {
    ShowParamAlert(kAnalysisTexts, kUnknownNumberItem, EditString.c_str(), "", "", "");
    return false;
  }
  if (account != 0 && !CheckAnalysisAccount(account, role, true)) return false;
  DesignatedAnalysisAccounts[role] = account;
  InvalidateField(FindFieldIndexById(kFirstRoleNameField + role, CurrentWindow), 0, CurrentWindow);
  return true;
}

bool AccountGroupAnalysisWindow::Transfer() {
  // The commit stores an amount still being typed in the proposal before it is read below.
  if (mode_ == kIntroductionMode || CommitCurrentField(1) == 0) return false;
  AccountGroupValueSet& set = ActiveSet();
  const double amount = set.proposal;
  // The balance of the side that gives, which depends on the sign of the set's difference.
  const double balance = AccountClassBalance(set.FromAccount());
  bool handed = false;
  if (amount == 0) {
    ShowParamAlert(kAnalysisTexts, 37, "", "", "", "");
  } else if (!AccountExists(set.account1) || !AccountExists(set.account2) || set.account2 != ReturnNull(2) ||
             set.account1 != ReturnNull(ComparedRole(mode_))) {
    ShowParamAlert(kAnalysisTexts, 46, "", "", "", "");
  } else if (ConfirmTransfer(amount, balance)) {
    // Stored before the command is posted, since the command itself carries no accounts or amount.
    CurrentTransferProposal =
        std::make_unique<TransferProposal>(TransferProposal{set.FromAccount(), set.ToAccount(), std::fabs(amount), 1});
    PostRegistryCommand(kTransferMoneyKind, 0);
    PostClose();
    handed = true;
  }
  // Every refusal ends here, with the focus back on the amount for another try.
  if (!handed) FocusFieldInWindow(kAmountField, 1, CurrentWindow);
  return handed;
}

bool AccountGroupAnalysisWindow::ConfirmTransfer(double amount, double balance) {
  AccountGroupValueSet& set = ActiveSet();
  const bool three = mode_ == kThreeGroupMode;
  // Values that no longer match the accounts: recompute and stop, or go on.
  ThreeGroupValueSet freshThree;
  TwoGroupValueSet freshTwo;
  AccountGroupValueSet& fresh = three ? static_cast<AccountGroupValueSet&>(freshThree) : freshTwo;
  fresh.account1 = ReturnNull(ComparedRole(mode_));
  fresh.account2 = ReturnNull(2);
  // Computed in a separate set and without a proposal, so the amount the user is about to send
  // stays untouched.
  fresh.Compute(false);
  bool stale = fresh.account1 != set.account1 || fresh.account2 != set.account2;
  // Values 0 to 5 or 0 to 4 are compared. The last value of each set, account 2's balance, is left
  // out, so a change in that alone raises no question.
  for (std::size_t i = 0; i < (three ? 6u : 5u); ++i) stale = stale || fresh.values[i] != set.values[i];
  // Button 2 recomputes and stops the transfer; the other answer goes on with the figures shown.
  if (stale && Ask(kStaleValuesAlert, Item(three ? 44 : 47), Item(three ? 45 : 48)) == 2) {
    Recompute();
    return false;
  }
  const std::int32_t from = set.FromAccount();
  const sys::CString name = Account_GetName(from);
  const sys::CString number = Account_GetNumberText(from, true);
  const double left = RoundToDecimals(2, balance - amount);
  // In this alert button 1 stops the transfer, whereas in the large-share alert below button 2
  // does. Mixing up the two tests would reverse the user's answer.
  if (left < 0) return Ask(kOverdrawAlert, ItemWith(38, name.c_str(), ""), Item(39)) != 1;
  // A zero balance would divide by zero, so the share is then 0. Rounding comes before the
  // comparison: 504 of 1000 gives 0.50 and passes, 600 gives 0.60 and is questioned.
  const double share = balance != 0 ? RoundToDecimals(2, amount / balance) : 0;
  // Account 1 gives here, and what it keeps should still cover the groups. With 1000 in it and a
  // total of 800, moving 300 leaves 700 and is questioned.
  if (three && set.values[4] >= 0 && balance - amount < set.values[3]) {
    return Ask(kOverdrawAlert, ItemWith(40, number.c_str(), name.c_str()), Item(41)) != 1;
  }
  // Account 2 gives here to cover a shortfall, so the test is how much of its balance goes.
  if (three && set.values[4] < 0 && share > kLargeShare) {
    return Ask(kLargeShareAlert, ItemWith(42, number.c_str(), name.c_str()), Item(43)) != 2;
  }
  if (!three && set.values[3] >= 0 && share > kLargeShare) {
    return Ask(kLargeShareAlert, ItemWith(49, number.c_str(), name.c_str()), Item(50)) != 2;
  }
  // Also reached by a two-group transfer out of account 1, for which only the overdraw question
  // applies.
  return true;
}

sys::CString AccountGroupAnalysisWindow::FieldText(std::int32_t fieldId) {
  // The mode picks the heading: 100 gives item 23, 101 gives 24 and 102 gives 25.
  if (fieldId == kHeadingField) return Item(23 + mode_ - kIntroductionMode);
  if (mode_ == kIntroductionMode) return IntroductionText(fieldId);
  AccountGroupValueSet& set = ActiveSet();
  const std::vector<double>& v = set.values;
  const sys::CString suffix = Item(mode_ == kThreeGroupMode ? 53 : 54);
  switch (fieldId) {
    case kStatusField: {
      sys::CString text = GetIndString(kAnalysisStatusTexts, set.StatusMessage());
      if (mode_ == kThreeGroupMode) {
        // Only the three-group status texts have the account's number and name filled in.
        SubstituteParams(text, Account_GetNumberText(set.account1, true).c_str(), Account_GetName(set.account1).c_str(),
                         "", "");
      }
      return text;
    }
    case kFromNameField: return Account_GetName(set.FromAccount());
    case kToNameField: return Account_GetName(set.ToAccount());
    case kFromBalanceField: return Amount(AccountClassBalance(set.FromAccount()));
    case kAmountField: return Amount(std::fabs(set.proposal));
    default: break;
  }
  if (mode_ == kThreeGroupMode) {
    // Fields 113 to 116 show values 0 to 3, the three group sums and their total.
    if (fieldId >= 113 && fieldId <= 116) return Amount(v[static_cast<std::size_t>(fieldId - 113)]);
    if (fieldId == 117) return Account_GetName(set.account1) + suffix;
    if (fieldId == 118) return Amount(v[5]);
    // The label tells which way the difference goes, so the amount beside it is shown without a
    // sign.
    if (fieldId == 119) return Item(v[4] >= 0 ? 26 : 27);
    if (fieldId == 120) return Amount(std::fabs(v[4]));
  } else {
    // Fields 125 to 127 show values 0 to 2: group 4 bank, group 4 other and group 5.
    if (fieldId >= 125 && fieldId <= 127) return Amount(v[static_cast<std::size_t>(fieldId - 125)]);
    if (fieldId == 128) return Item(v[3] >= 0 ? 28 : 29);
    if (fieldId == 129) return Amount(std::fabs(v[3]));
    if (fieldId == 130) return Account_GetName(set.account1) + suffix;
    if (fieldId == 131) return Amount(v[4]);
  }
  // The other mode's fields end here with an empty text, which painting relies on to wipe them.
  return sys::CString();
}

sys::CString AccountGroupAnalysisWindow::IntroductionText(std::int32_t fieldId) {
  const std::int32_t typedRole = RoleOfField(fieldId);
  // Shifts a name field onto its number field: 136 becomes 133, role 1.
  const std::int32_t namedRole = RoleOfField(fieldId - kFirstRoleNameField + kFirstRoleField);
  // A field that is neither kind passes -1, for which ReturnNull gives 0, and the next test
  // returns an empty text.
  const std::int32_t account = ReturnNull(typedRole >= 0 ? typedRole : namedRole);
  if ((typedRole < 0 && namedRole < 0) || !AccountExists(account)) return sys::CString();
  return typedRole >= 0 ? Account_GetNumberText(account, true) : Account_GetName(account);
}

std::int32_t AccountGroupAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  auto draw = [this](std::int32_t id) {
    // A field the window does not have is skipped before its rectangle is asked for.
    if (FindFieldIndexById(id, CurrentWindow) < 0) return;
    const gdi::RECT rect = GetFieldRectById(id, CurrentWindow);
    EraseRect(&rect);
    DrawTextJustified(FieldText(id).c_str(), 0, &rect);
  };
  draw(kHeadingField);
  // The introduction's labels lie under the analysis fields: those are left
  // undrawn there.
  for (std::int32_t id : kCommonFields) {
    if (mode_ != kIntroductionMode || !IsUnderShownLabel(id)) draw(id);
  }
  // The other mode's fields share rectangles with this mode's fields: they
  // draw empty first, which erases them, except where this mode shows a
  // label (showing it erased the place already).
  const bool three = mode_ == kThreeGroupMode;
  // The other mode's fields must go first, because erasing a shared rectangle afterwards would
  // remove text just drawn. In the introduction both tables draw empty, so the whole area is wiped
  // before the picture.
  for (std::int32_t id : three ? std::span<const std::int32_t>(kTwoGroupFields) : kThreeGroupFields) {
    if (!IsUnderShownLabel(id)) draw(id);
  }
  for (std::int32_t id : three ? std::span<const std::int32_t>(kThreeGroupFields) : kTwoGroupFields) draw(id);
  const AppWindowSlot* slot = CurrentSlot();
  // A field being edited is left to its edit box; drawing here would paint over what is being
  // typed.
  if (slot != nullptr && slot->editFieldId != kAmountField) draw(kAmountField);
  // The introduction shows its picture and its accounts over the erased
  // analysis fields.
  if (mode_ == kIntroductionMode && FindFieldIndexById(kPictureField, CurrentWindow) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kPictureField, CurrentWindow);
    DrawPictureInRect(2, kIntroductionPicture, &rect, 0, true);
  }
  for (std::int32_t role = 0; mode_ == kIntroductionMode && role < kRoleCount; ++role) {
    draw(kFirstRoleNameField + role);
    // As with the amount, the number field under edit is left alone, while its name field is drawn
    // regardless.
    if (slot != nullptr && slot->editFieldId != kFirstRoleField + role) draw(kFirstRoleField + role);
  }
  return 1;
}

void RegisterAccountGroupClasses() {
  // The list classes are registered along with the window that opens them, so one call covers all
  // three kinds.
  RegisterAccountGroupListClasses();
  RegisterControllerClass(kAccountGroupAnalysisKind,
                          [](std::int32_t) -> WindowController* { return new AccountGroupAnalysisWindow(); });
}
