// The exchange account balance window; see exchange_balance_window.h.
#include "setup/exchange_balance_window.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_history.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "setup/accounts_setup_page.h"
#include "setup/opening_balances_window.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

namespace {

// Offers to set the exchange account of a foreign-currency account to the difference that the
// currency's rate makes to its balance. OfferExchangeBalance asks, remembers the account in
// offeredAccount and queues the open; ExchangeAccountBalance_OpenWith then checks the account
// again, builds the window if needed and fills it. Fill and ExchangeAccountBalance_Apply each read
// the records afresh, so the amounts follow the data of the moment, not of the offer. Refresh
// refills the open window, or closes it when the account no longer qualifies.
constexpr const char* kExchangeBalanceClass = "ZORVExchangeBalanceClass";
constexpr std::int16_t kOfferAlert = 700;
constexpr std::int16_t kLabels = 2197;
constexpr std::int16_t kFirstLabelItem = 1;  // account, balance, currency, rate, exchange account, needs, local
constexpr int kLabelCount = 7;
// Items 1 to 7 of the list are the row labels, and the button and explanation texts follow
// directly, so a further row label needs these items moved.
constexpr std::int16_t kOkItem = 8;
constexpr std::int16_t kCancelItem = 9;
constexpr std::int16_t kExplanationItem = 10;
constexpr std::int16_t kWindowMessages = 1070;
constexpr std::int16_t kAccountGoneItem = 6;
constexpr std::int16_t kByNamePreference = 903;
constexpr std::int32_t kRefreshTable = 5;
constexpr int kExplanationId = 40;
constexpr int kFirstLabelId = 41;
// A value's frame has the value's id plus 200: values 1 to 18 get frames 201 to 218, clear of the
// explanation and label ids 40 to 47.
constexpr int kFrameIdOffset = 200;
constexpr int kLabelLeft = 16;
constexpr int kValueLeft = 180;
constexpr int kRowTop = 52;
constexpr int kRowHeight = 26;

// Null while the window is closed; Refresh, the open and the close all test this.
win::HWND window = nullptr;
// The account of the offer accepted last; the window shows and adjusts it.
std::int32_t offeredAccount = 0;

// A copy of the account's fields, so that nothing points into the record once it is released. With
// found false the other fields keep their zeros.
struct AccountFacts {
  bool found = false;
  double stored = 0;
  bool credit = false;
  std::int32_t currency = 0;
  std::int32_t exchange = 0;
};

// An account of 0 or less is not looked up and gives found false, so the exchange field of an
// account that has none can be passed straight in.
AccountFacts ReadAccount(std::int32_t account) {
  AccountFacts f;
  const std::uint8_t* record = account > 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (record == nullptr) return f;
  f.found = true;
  f.stored = GetField<double>(record, account::kOpeningBalance);
  f.credit = (GetField<std::uint32_t>(record, account::kFlags) & 1u) != 0;
  f.currency = GetField<std::int32_t>(record, account::kCurrency);
  f.exchange = GetField<std::int32_t>(record, account::kExchangeAccount);
  // The fields are copied before this release; the early return above holds no record and so
  // releases nothing.
  ReleaseRecord(kRecordTypeAccount, account);
  return f;
}

// Turns the sign for accounts with the credit flag: a stored -1000 shows as 1000. This is for
// display; ExchangeAccountBalance_Apply works on the stored values.
double Shown(const AccountFacts& f) { return f.credit ? -f.stored : f.stored; }

// A foreign-currency account whose exchange account still exists.
bool HasExchangeAccount(const AccountFacts& f) {
  // Currency 0 and the local currency both fail, as there is no rate difference to keep. The
  // exchange account is read last, after the cheaper tests have passed.
  return f.found && f.currency != 0 && f.currency != GetLocalCurrencyId() && ReadAccount(f.exchange).found;
}

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

void SetText(int id, const sys::CString& text) { win::SetWindowText(Item(id), text.c_str()); }

void Fill() {
  const AccountFacts f = ReadAccount(offeredAccount);
  const AccountFacts exchange = ReadAccount(f.exchange);
  const bool byName = GetPreferenceFlag(kByNamePreference) != 0;
  const double rate = GetCurrencyRate(f.currency);
  const std::int32_t local = GetLocalCurrencyId();
  // With the by-name preference on, BuildWindow makes no number fields; blanking the text also
  // covers a preference turned on while the window is open.
  SetText(kExchangeAccountNumber, byName ? sys::CString() : Account_GetNumberText(offeredAccount, true));
  SetText(kExchangeAccountName, Account_GetName(offeredAccount));
  SetText(kExchangeAccountBalance, FormatCurrencyAmount(Shown(f), 2, f.currency));
  SetText(kExchangeCurrencyCode, GetCurrencyText(f.currency, false));
  SetText(kExchangeCurrencyName, GetCurrencyNameText(f.currency));
  SetText(kExchangeCurrencyRate, FormatNumberString(6, rate));
  SetText(kExchangeTargetNumber, byName ? sys::CString() : Account_GetNumberText(f.exchange, true));
  SetText(kExchangeTargetName, Account_GetName(f.exchange));
  // The same sum as ExchangeBalanceTarget, but on the shown balance: 1000 at a rate of 1.35 gives
  // 1350 - 1000 = 350.00. For a credit account stored as -1000 the window shows 350.00, while the
  // target in stored terms is -350.00.
  const double target = RoundToDecimals(2, rate * Shown(f) - Shown(f));
  SetText(kExchangeTargetAmount, FormatCurrencyAmount(target, 2, exchange.currency));
  SetText(kExchangeLocalCode, GetCurrencyText(local, true));
  SetText(kExchangeLocalName, GetCurrencyNameText(local));
}

// The offered account, its currency or its exchange account is gone: the
// window says so and closes.
void Refresh(std::int32_t) {
  // The argument is ignored: whatever changed, the offered account is read and tested again.
  if (window == nullptr) return;
  if (HasExchangeAccount(ReadAccount(offeredAccount))) {
    Fill();
    return;
  }
  AlertFromStringList(kWindowMessages, kAccountGoneItem);
  CloseExchangeBalanceWindow();
}

// The opening balances lists show the exchange account's new balance.
void RefreshOpeningBalanceRows(std::int32_t account) {
  OpeningBalancesWindow_RedrawAccount(account);
  AccountsSetupPage_RedrawAccount(account);
}

win::LRESULT ExchangeBalanceProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    const int id = win::LOWORD(wParam);
    // IDOK and IDCANCEL are the standard ids that dialog keyboard handling sends for Enter and
    // Esc, so they act like the two buttons.
    if (id == kExchangeBalanceOk || id == win::IDOK) {
      ExchangeAccountBalance_Apply();
      // A refused update has set the flag and left the window open; clearing it here keeps the
      // failure from outliving this command.
      ProgramFailureFlag = 0;
    } else if (id == kExchangeBalanceCancel || id == win::IDCANCEL) {
      CloseExchangeBalanceWindow();
    }
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseExchangeBalanceWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// A value in an inset frame of its own, the text kept clear of the frame
// (the text is added first, so that it lies above the frame).
void AddValue(int id, int left, int top, int width) {
  AddSetupControl(window, "static", "", win::WS_VISIBLE | win::SS_CENTERIMAGE, left + 4, top + 1, width - 8, 18, id);
  AddSetupControl(window, "static", "", win::WS_VISIBLE | win::WS_BORDER, left, top, width, 20, id + kFrameIdOffset);
}

void BuildWindow() {
  window = CreateSetupWindow(kExchangeBalanceKind, kExchangeBalanceClass, ExchangeBalanceProc, 520, 300);
  if (window == nullptr) return;
  AddSetupControl(window, "static", GetIndString(kLabels, kExplanationItem).c_str(), win::WS_VISIBLE, kLabelLeft, 10, 490,
                  34, kExplanationId);
  for (int k = 0; k < kLabelCount; ++k) {
    // Label k stands at 54 + 26k, two units below the top of its row, to line up with the framed
    // values.
    AddSetupControl(window, "static", GetIndString(kLabels, static_cast<std::int16_t>(kFirstLabelItem + k)).c_str(),
                    win::WS_VISIBLE, kLabelLeft, kRowTop + k * kRowHeight + 2, 160, 18, kFirstLabelId + k);
  }
  const bool byName = GetPreferenceFlag(kByNamePreference) != 0;
  // Without number fields the names move left into their place. The width makes up for it, so the
  // right edge is 506 either way: 180 + 326 or 266 + 240.
  const int nameLeft = byName ? kValueLeft : kValueLeft + 86;
  if (!byName) AddValue(kExchangeAccountNumber, kValueLeft, kRowTop, 80);
  AddValue(kExchangeAccountName, nameLeft, kRowTop, 490 - nameLeft + kLabelLeft);
  AddValue(kExchangeAccountBalance, kValueLeft, kRowTop + kRowHeight, 140);
  AddValue(kExchangeCurrencyCode, kValueLeft, kRowTop + 2 * kRowHeight, 50);
  AddValue(kExchangeCurrencyName, kValueLeft + 56, kRowTop + 2 * kRowHeight, 200);
  AddValue(kExchangeCurrencyRate, kValueLeft, kRowTop + 3 * kRowHeight, 140);
  if (!byName) AddValue(kExchangeTargetNumber, kValueLeft, kRowTop + 4 * kRowHeight, 80);
  AddValue(kExchangeTargetName, nameLeft, kRowTop + 4 * kRowHeight, 490 - nameLeft + kLabelLeft);
  AddValue(kExchangeTargetAmount, kValueLeft, kRowTop + 5 * kRowHeight, 140);
  AddValue(kExchangeLocalCode, kValueLeft, kRowTop + 6 * kRowHeight, 50);
  AddValue(kExchangeLocalName, kValueLeft + 56, kRowTop + 6 * kRowHeight, 200);
  // 52 + 7 * 26 + 14 = 248, below the last of the seven rows.
  const int buttonTop = kRowTop + 7 * kRowHeight + 14;
  AddSetupControl(window, "button", GetIndString(kLabels, kOkItem).c_str(),
                  win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 324, buttonTop, 86, 26, kExchangeBalanceOk);
  AddSetupControl(window, "button", GetIndString(kLabels, kCancelItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 420,
                  buttonTop, 86, 26, kExchangeBalanceCancel);
}

}  // namespace

// Keeps the sign of the stored balance; a rate of 1 gives 0.
double ExchangeBalanceTarget(double storedBalance, double rate) {
  return RoundToDecimals(2, rate * storedBalance - storedBalance);
}

bool OfferExchangeBalance(std::int32_t account) {
  const AccountFacts f = ReadAccount(account);
  if (!HasExchangeAccount(f)) return false;
  // The alert's text takes its two account names from here, so they must be set before the alert
  // is shown.
  ParamText(Account_GetNumberAndName(account, true).c_str(), Account_GetNumberAndName(f.exchange, true).c_str(), "", "");
  if (AlertKind3(kOfferAlert) != 1) return false;
  // Set after the yes alone, so a declined offer leaves an earlier accepted one in place. It must
  // match the posted value, or the open is ignored.
  offeredAccount = account;
  PostAppEvent(kOpenKindForValueQueue, kExchangeBalanceKind, account);
  return true;
}

void ExchangeAccountBalance_OpenWith(std::int32_t account) {
  // The open arrives through a queue: a later offer may have replaced this account, or its
  // currency or exchange account may have gone meanwhile. In these cases nothing opens.
  if (account != offeredAccount || !HasExchangeAccount(ReadAccount(account))) return;
  if (window == nullptr) {
    BuildWindow();
    if (window == nullptr) return;
  }
  // An open window is reused and refilled for the newly offered account.
  Fill();
  win::SetActiveWindow(window);
  win::SetFocus(Item(kExchangeBalanceOk));
  win::BringWindowToTop(window);
}

bool ExchangeAccountBalance_Apply() {
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return false;
  }
  const AccountFacts f = ReadAccount(offeredAccount);
  const AccountFacts exchange = ReadAccount(f.exchange);
  if (HasExchangeAccount(f)) {
    // The opening balance is changed by a difference, not overwritten: with a target of 350.00 and
    // 100.00 stored, the change is 250.00. The second rounding removes the tiny remainder that
    // subtracting doubles can leave, which would otherwise pass the test for a change.
    const double change = RoundToDecimals(2, ExchangeBalanceTarget(f.stored, GetCurrencyRate(f.currency)) - exchange.stored);
    // A result of 0 from the change marks the update for abort, which must happen before
    // EndUpdate.
    if (change != 0 && Account_ChangeOpeningBalance(f.exchange, change) == 0) MarkUpdateForAbort();
  }
  EndUpdate();
  CloseExchangeBalanceWindow();
  // Uses the copy in f, which still holds the account number after the update has ended and the
  // window has closed.
  if (f.exchange != 0) RefreshOpeningBalanceRows(f.exchange);
  return true;
}

void CloseExchangeBalanceWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  // Cleared before the destroy, so that a Refresh or a second close arriving meanwhile finds no
  // window and returns.
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND ExchangeBalanceWindowHandle() { return window; }

void RegisterExchangeBalanceProcedures() { RegisterSlotlessKindProc(kRefreshTable, kExchangeBalanceKind, Refresh); }
