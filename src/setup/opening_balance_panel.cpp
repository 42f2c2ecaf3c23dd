// The opening balances list; see opening_balance_panel.h.
#include "setup/opening_balance_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "setup/exchange_balance_window.h"
#include "setup/opening_balances.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messages.h"

namespace {

constexpr int kListWidth = 560;
constexpr int kListHeight = 280;
constexpr int kListFontHeight = 13;
constexpr int kNameColumn = 32;
constexpr int kBalanceColumn = 18;
constexpr std::int16_t kFieldLabelItem = 2;
constexpr std::int16_t kOutOfBalanceItem = 3;
constexpr std::int32_t kBalancingRole = 2;

// The fixed-width face of the list, made once for the run.
gdi::HFONT ListFont() {
  // The static initialiser runs on the first call only, so later calls and other panels share one
  // font handle. Nothing here deletes it, because list boxes may still be drawing with it.
  static gdi::HFONT font = [] {
    gdi::LOGFONT face{};
    // A negative height asks GDI for the character height rather than the cell height.
    face.lfHeight = -kListFontHeight;
    face.lfWeight = gdi::FW_NORMAL;
    std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "Courier New");
    return gdi::CreateFontIndirect(&face);
  }();
  return font;
}

win::HWND Control(const OpeningBalancePanel& panel, int id) { return win::GetDlgItem(panel.window, id); }

// Copies the currency out before releasing the record, since the record pointer must not be used
// after the release. An account that can't be read gives 0.
std::int32_t AccountCurrency(std::int32_t account) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  const auto currency = GetField<std::int32_t>(record, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, account);
  return currency;
}

// A row: a classification heading, or the account's number, name and
// balance in columns (the list is drawn in a fixed-width face).
std::string RowText(std::int32_t entry) {
  // Headings are stored as negated item numbers, so entry -3 shows item 3 of the headings list.
  if (entry < 0) return GetIndString(kClassificationHeadings, static_cast<std::int16_t>(-entry)).c_str();
  std::string name = Account_GetName(entry).c_str();
  // Padding widens short names but never cuts long ones, so the cut is made here: a 40-character
  // name is reduced to 31, which keeps the balance column aligned and a gap before it.
  if (name.size() > kNameColumn - 1) name.resize(kNameColumn - 1);
  char row[128];
  std::snprintf(row, sizeof row, "   %-8s %-*s %*s", Account_GetNumberText(entry, true).c_str(), kNameColumn, name.c_str(),
                kBalanceColumn, ShownOpeningBalanceText(entry).c_str());
  return row;
}

void ShowOutOfBalance(const OpeningBalancePanel& panel) {
  sys::CString text;
  const std::int32_t balancing = GetLinkedAccount(kBalancingRole, 0);
  LoadListStringParams(text, kOpeningBalanceTexts, kOutOfBalanceItem, Account_GetName(balancing).c_str(), "", "", "");
  text += "   ";
  text += FormatCurrencyAmount(OpeningBalancesOutOfBalance(), 2, 0);
  win::SetWindowText(Control(panel, panel.outOfBalanceId), text.c_str());
}

void SetFieldText(OpeningBalancePanel& panel, const char* text) {
  // The flag is up only while the program itself writes the field, so that
  // OpeningBalancePanel_Command does not take a notice arriving meanwhile as the user leaving the
  // field.
  panel.filling = true;
  win::SetWindowText(Control(panel, panel.fieldId), text);
  panel.filling = false;
}

void LoadField(OpeningBalancePanel& panel) {
  // With no current account the field is emptied and disabled. The disabled state also matters
  // later, because OpeningBalancePanel_Commit stores nothing from a disabled field.
  const bool editable = panel.current != 0 && OpeningBalanceEditable(panel.current);
  SetFieldText(panel, panel.current != 0 ? ShownOpeningBalanceText(panel.current).c_str() : "");
  win::EnableWindow(Control(panel, panel.fieldId), editable ? 1 : 0);
}

// The position in entries is also the list box row, as the list is filled in that order and is
// created without a sorting style. Gives -1 for an account not listed.
int RowOf(const OpeningBalancePanel& panel, std::int32_t account) {
  const auto at = std::find(panel.entries.begin(), panel.entries.end(), account);
  return at == panel.entries.end() ? -1 : static_cast<int>(at - panel.entries.begin());
}

void RedrawRow(const OpeningBalancePanel& panel, std::int32_t account) {
  const int row = RowOf(panel, account);
  if (row < 0) return;
  win::HWND list = Control(panel, panel.listId);
  // A list box has no message to change a row's text, so the row is deleted and inserted again at
  // the same index, which keeps rows and entries in step. Deleting drops the selection, and the
  // redrawn row ends up selected, so callers working on another row must select theirs afterwards.
  win::SendMessage(list, win::LB_DELETESTRING, static_cast<win::WPARAM>(row), 0);
  win::SendMessage(list, win::LB_INSERTSTRING, static_cast<win::WPARAM>(row),
                   reinterpret_cast<win::LPARAM>(RowText(account).c_str()));
  win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
}

}  // namespace

void OpeningBalancePanel_Create(OpeningBalancePanel& panel, win::HWND window, int firstId, int left, int top) {
  panel.window = window;
  // The caller must keep four ids free: the three set here and the field's label at the field's id
  // plus 100. With a firstId of 200 these are 200, 201, 202 and 301.
  panel.listId = firstId;
  panel.fieldId = firstId + 1;
  panel.outOfBalanceId = firstId + 2;
  // LBS_NOTIFY is what makes the list report LBN_SELCHANGE, on which OpeningBalancePanel_Command
  // relies.
  win::HWND list = AddSetupControl(window, "listbox", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL | win::LBS_NOTIFY,
                                   left, top, kListWidth, kListHeight, panel.listId);
  win::SendMessage(list, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(ListFont()), 0);
  const int below = top + kListHeight + 10;
  AddSetupControl(window, "static", GetIndString(kOpeningBalanceTexts, kFieldLabelItem).c_str(), 0, left, below + 3, 130, 18,
                  panel.fieldId + 100);
  AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP, left + 140, below, 140, 22, panel.fieldId);
  win::SendMessage(Control(panel, panel.fieldId), win::EM_LIMITTEXT, 18, 0);
  AddSetupControl(window, "static", "", 0, left, below + 34, kListWidth, 18, panel.outOfBalanceId);
}

void OpeningBalancePanel_Show(OpeningBalancePanel& panel, bool shown) {
  for (int id : {panel.listId, panel.fieldId, panel.fieldId + 100, panel.outOfBalanceId}) {
    win::ShowWindow(Control(panel, id), shown ? win::SW_SHOW : win::SW_HIDE);
  }
}

void OpeningBalancePanel_Fill(OpeningBalancePanel& panel) {
  panel.entries = OpeningBalanceEntries();
  win::HWND list = Control(panel, panel.listId);
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  for (std::int32_t entry : panel.entries) {
    win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(RowText(entry).c_str()));
  }
  // The previous account is kept while it is still listed. Otherwise the first positive entry is
  // taken, which passes over headings, and 0 is left when the list holds no account.
  if (RowOf(panel, panel.current) < 0 || panel.current <= 0) {
    const auto first = std::find_if(panel.entries.begin(), panel.entries.end(), [](std::int32_t e) { return e > 0; });
    panel.current = first == panel.entries.end() ? 0 : *first;
  }
  if (panel.current != 0) win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(RowOf(panel, panel.current)), 0);
  LoadField(panel);
  ShowOutOfBalance(panel);
}

bool OpeningBalancePanel_Commit(OpeningBalancePanel& panel) {
  // Having nothing to store counts as success, so that moving to another row is not blocked by an
  // empty panel or a locked balance.
  if (panel.current == 0 || !win::IsWindowEnabled(Control(panel, panel.fieldId))) return true;
  char typed[32] = {};
  win::GetWindowText(Control(panel, panel.fieldId), typed, sizeof typed);
  // Text that still equals the formatted balance is left alone, so merely passing through the
  // field starts no update and parses nothing.
  if (std::string(typed) == ShownOpeningBalanceText(panel.current).c_str()) return true;
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  double value = 0;
  bool stored = false;
  // An emptied field means a balance of zero. The parser is not called then, so ParsedNumberValue
  // would hold an older result, which is why the next line tests for empty text again. Text that
  // can't be parsed leaves stored false.
  if (text.IsEmpty() || ParseFractionNumberForCurrency(text, 2, AccountCurrency(panel.current)) != 0) {
    value = text.IsEmpty() ? 0 : ParsedNumberValue;
    stored = OpeningBalances_StoreShown(panel.current, value);
  }
  // The refusal is reported through the return value, so the flag is cleared rather than left set
  // for later work.
  ProgramFailureFlag = 0;
  // Reloading happens after success and refusal alike: it shows the new balance in its standard
  // format, or puts the stored one back over rejected text.
  LoadField(panel);
  RedrawRow(panel, panel.current);
  ShowOutOfBalance(panel);
  // A foreign-currency account's exchange account may now need another balance.
  if (stored) OfferExchangeBalance(panel.current);
  return stored;
}

void OpeningBalancePanel_Redraw(OpeningBalancePanel& panel, std::int32_t account) {
  if (panel.window == nullptr) return;
  // Redrawing selects the redrawn row, which may not be the current account's, so the selection is
  // put back on the current account below.
  RedrawRow(panel, account);
  if (panel.current == account) LoadField(panel);
  if (RowOf(panel, panel.current) >= 0) {
    win::SendMessage(Control(panel, panel.listId), win::LB_SETCURSEL, static_cast<win::WPARAM>(RowOf(panel, panel.current)), 0);
  }
  ShowOutOfBalance(panel);
}

bool OpeningBalancePanel_Choose(OpeningBalancePanel& panel, int row) {
  // The click has already moved the list's selection, so after a refusal it is returned to the
  // account whose balance is still in the field.
  if (!OpeningBalancePanel_Commit(panel)) {
    win::SendMessage(Control(panel, panel.listId), win::LB_SETCURSEL, static_cast<win::WPARAM>(RowOf(panel, panel.current)), 0);
    return false;
  }
  const int count = static_cast<int>(panel.entries.size());
  while (row >= 0 && row < count && panel.entries[static_cast<std::size_t>(row)] < 0) ++row;
  // Reached with row -1 when the list has no selection, or with row equal to count when no account
  // follows. The current account then stays as it was.
  if (row < 0 || row >= count) return false;
  panel.current = panel.entries[static_cast<std::size_t>(row)];
  // Needed even after a plain click, since the commit above may have selected the old row and a
  // heading is skipped. LB_SETCURSEL sends no LBN_SELCHANGE, so this does not come back here.
  win::SendMessage(Control(panel, panel.listId), win::LB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
  LoadField(panel);
  return true;
}

void OpeningBalancePanel_Next(OpeningBalancePanel& panel) {
  if (!OpeningBalancePanel_Commit(panel)) return;
  const int row = RowOf(panel, panel.current);
  // Choosing commits once more, but the field now matches the stored balance, so that second
  // commit returns at once. On the last row the choice fails and the same account stays.
  if (row >= 0) OpeningBalancePanel_Choose(panel, row + 1);
  win::HWND field = Control(panel, panel.fieldId);
  win::SetFocus(field);
  // Selects the whole text, so that typing replaces the balance.
  win::SendMessage(field, win::EM_SETSEL, 0, -1);
}

bool OpeningBalancePanel_Command(OpeningBalancePanel& panel, int id, int notice) {
  if (id == panel.listId) {
    if (notice == win::LBN_SELCHANGE) {
      const auto row = static_cast<int>(win::SendMessage(Control(panel, panel.listId), win::LB_GETCURSEL, 0, 0));
      OpeningBalancePanel_Choose(panel, row);
    }
    return true;
  }
  if (id == panel.fieldId) {
    if (notice == win::EN_KILLFOCUS && !panel.filling) OpeningBalancePanel_Commit(panel);
    return true;
  }
  return false;
}
