// The group lists of the account group analysis: their rows, their check
// columns and the questions asked before an account leaves the other
// lists' groups.
#include "objects/account_group_lists.h"

#include <algorithm>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/account_balances.h"
#include "objects/account_group_analysis.h"
#include "objects/account_group_window.h"
#include "objects/account_lists.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "windows/class_factory.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {


// Rebuilds record list n with every account.
void CollectList(std::int16_t n) {
  ResetRecordList(n);
  CollectAccountsIntoList(n, kAccountsByNumberIndex);
}

// Asks alert 646 with two items of a string list; true for button 1.
bool Confirm(std::int16_t list, std::int16_t item0, std::int16_t item1) {
  // The texts must be set before the alert is shown, since ShowAlert receives only the alert's
  // number.
  ParamText(GetIndString(list, item0).c_str(), GetIndString(list, item1).c_str(), "", "");
  return ShowAlert(kGroupQuestionAlert, 2) == 1;
}

// Writes the group word of every account in one update, marks each
// account changed and has the analysis window compute again.
void SetAccountGroups(const std::vector<std::int32_t>& accounts, std::int16_t group) {
  // With nothing to write, or when the update cannot begin, no group changes and no refresh is
  // posted. Callers read the group word again afterwards, so they show what is really stored.
  if (accounts.empty() || !BeginUpdate()) return;
  for (const std::int32_t account : accounts) {
    // An account whose record cannot be had is skipped and the rest are still written.
    if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize)) {
      PutField<std::int16_t>(r, account::kGroup, group);
      ReleaseRecord(kRecordTypeAccount, account);
      MarkRecordChanged(account::kFieldGroup, account);
    }
  }
  EndUpdate();
  // Posted once after the update has ended, so a batch of accounts costs one new computation.
  PostRefreshWindowsOfKind(kAccountGroupAnalysisKind);
}

void SetAccountGroup(std::int32_t account, std::int16_t group) { SetAccountGroups({account}, group); }

bool InGroupsOneToThree(std::int16_t group) { return group >= 1 && group <= 3; }

// A check mark inset in its cell, drawn into the rows' context in the
// shape the controller draws a tick with.
void DrawInsetCheck(gdi::HDC dc, const win::RECT& cell) {
  const win::RECT r = InsetCheckRect(cell);
  // For a cell 40 wide and 16 high at 0,0 the square is 13,1 to 27,15, and the tick runs from 16,8
  // down to 19,11 and up to 24,4.
  gdi::MoveToEx(dc, r.left + 3, (r.top + r.bottom) / 2, nullptr);
  gdi::LineTo(dc, r.left + (r.right - r.left) / 2 - 1, r.bottom - 4);
  gdi::LineTo(dc, r.right - 3, r.top + 3);
}

std::int32_t CellColumn(std::int32_t cellId) { return GridCellColumn(cellId, CurrentWindow); }

// Draws each visible row's texts (an empty text leaves its cell blank) and
// the checks of the check columns.
template <typename Texts>
void DrawAccountRows(ListWindowController& list, std::int32_t first, std::int32_t last, std::int32_t columns,
                     std::int32_t amountColumn, Texts texts) {
  // GetPortDC reports here whether the context must be given back at the end.
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  // The font that was selected is kept, to be put back before the context is let go. Without a
  // data font the stock system font serves, which needs no deleting.
  gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                     : gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  // Keeps the text from painting a background of its own over the cell just filled.
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  // The range is clipped at both ends, so a caller may pass a first row below 0 or a last row past
  // the visible ones.
  for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < list.VisibleRows(); ++v) {
    const std::int32_t id = list.RecordIdAtVisibleRow(v);
    const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
    for (std::int32_t k = 0; k < columns; ++k) {
      win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
      // The fill comes before the test for an empty row, so a row that has lost its account is
      // still wiped.
      gdi::FillRect(dc, &cell, white);
      if (id == 0) continue;
      // Check cells end here, so texts is never asked for a check column.
      if (list.IsCheckColumn(k) != 0) {
        if (list.IsCellChecked(id, firstCell + k) != 0) DrawInsetCheck(dc, cell);
        continue;
      }
      const sys::CString text = texts(id, k);
      win::RECT box{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      // DT_NOPREFIX shows an ampersand in an account name as typed instead of turning it into an
      // underline.
      gdi::DrawText(dc, text.c_str(), -1, &box, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | (k == amountColumn ? gdi::DT_RIGHT : gdi::DT_LEFT));
    }
  }
  // FillRect took the brush directly and it was never selected into the context, so it can be
  // deleted before the font is restored.
  gdi::DeleteObject(white);
  gdi::SelectObject(dc, font);
  if (release) ReleasePortDC(dc);
}

// The rows show only the accounts' own balances, with the sign they are
// shown with everywhere.
sys::CString BalanceText(std::int32_t account) { return FormatAmount(AccountBalance(account), 0); }

// Shows items 6 and 7 of the window's labels for the bank list, 8 and 9
// for the other list.
void ShowPairListItems(bool bank, std::int32_t window) {
  // SetItemState is given only an item index, so the window is passed through CurrentWindow, which
  // must be put back for the caller.
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = window;
  for (std::int32_t item = 6; item <= 9; ++item) {
    const std::int32_t index = FindItemIndexById(item, window);
    // For the other list bank is false, so items 6 and 7 are hidden and 8 and 9 are shown.
    if (index >= 0) SetItemState(index, (item <= 7) == bank ? 1 : 0, 0, 1);
  }
  CurrentWindow = saved;
}

}  // namespace

win::RECT InsetCheckRect(const win::RECT& cell) {
  // The side is the cell's height less a pixel above and below: a cell 16 high gives a square of
  // 14. The width only decides where the square is centred.
  const std::int32_t side = cell.bottom - cell.top - 2;
  const std::int32_t left = (cell.left + cell.right - side) / 2;
  return {left, cell.top + 1, left + side, cell.bottom - 1};
}

// An account that cannot be read reports 0, the same as one in no group.
std::int16_t AccountGroupOf(std::int32_t account) {
  const std::uint8_t* r = UseRecord(kRecordTypeAccount, account);
  if (r == nullptr) return 0;
  const std::int16_t group = GetField<std::int16_t>(r, account::kGroup);
  ReleaseRecord(kRecordTypeAccount, account);
  return group;
}

std::int32_t PaintListRows(ListWindowController& list, std::int32_t queryOnly) {
  if (queryOnly == 0) list.DrawRows(0, list.VisibleRows() - 1);
  return 1;
}

// --- Kind 204 --------------------------------------------------------------------------

AccountGroupList::AccountGroupList() : ListWindowController(kAccountGroupListKind, kGroupListRecords, -1) {}

// Opening the list opens the window again through OnOpen: the inner call
// only opens the window.
std::int32_t AccountGroupList::OnOpen() {
  if (opening_) return WindowController::OnOpen();
  // The record list must be filled before OpenList shows it. While opening_ is set, the call that
  // comes back into OnOpen goes straight to the base class, which ends the recursion.
  CollectList(kGroupListRecords);
  opening_ = true;
  const std::int32_t r = OpenList(kGroupListRecords);
  opening_ = false;
  return r;
}

std::int32_t AccountGroupList::IsCellChecked(std::int32_t recordId, std::int32_t cellId) {
  // Columns 2 to 4 stand for groups 1 to 3, so a cell in column 3 tests for group 2. Column 1
  // would test for 0 and match every ungrouped account, which is why row drawing asks
  // IsCheckColumn first.
  return AccountGroupOf(recordId) == CellColumn(cellId) - 1 ? 1 : 0;
}

std::int32_t AccountGroupList::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  const std::int16_t column = static_cast<std::int16_t>(CellColumn(cellId) - 1);
  const std::int16_t present = AccountGroupOf(recordId);
  // Refuses cells outside the three check columns, which would otherwise write a word that is no
  // group of this list.
  if (recordId == 0 || column < 1 || column > 3) return IsCellChecked(recordId, cellId);
  // Group 5 belongs to the other analysis, so taking an account out of it is confirmed first. The
  // 0 returned on refusal is the true state, as group 5 has no column here.
  if (present == 5 && !Confirm(kGroupListTexts, 11, 12)) return 0;
  // One word holds the group, so ticking group 3 for an account in group 2 moves it and the old
  // tick disappears. Ticking the group it already has clears it to 0.
  SetAccountGroup(recordId, checked != 0 && present != column ? column : 0);
  return IsCellChecked(recordId, cellId);
}

std::int32_t AccountGroupList::OnButtonHit(std::int32_t id) {
  return id == kCellControlId ? 0 : ListWindowController::OnButtonHit(id);
}

sys::CString AccountGroupList::CellText(std::int32_t account, std::int32_t column) {
  if (column == 0) return Account_GetNameWithCurrency(account, true);
  return column == 1 ? BalanceText(account) : sys::CString("");
}

void AccountGroupList::DrawRows(std::int32_t first, std::int32_t last) {
  // Five columns, with the balance in column 1 set to the right.
  DrawAccountRows(*this, first, last, 5, 1, CellText);
  ListWindowController::DrawRows(first, last);
}

// --- Kind 205 --------------------------------------------------------------------------

AccountGroupPairList::AccountGroupPairList()
    : ListWindowController(kAccountGroupPairListKind, kBankGroupRecords, -1) {
  SetWithEditState(true);
}

std::int32_t AccountGroupPairList::OnOpenWithRecord(std::int32_t listNumber, std::int32_t /*doOpen*/) {
  // Only list 277 opens the group 5 form; another number falls back to the bank list.
  const bool bank = listNumber != kOtherGroupRecords;
  const std::int16_t n = bank ? kBankGroupRecords : kOtherGroupRecords;
  // Set before the list opens, because each check is decided by comparing the account's group with
  // group_.
  group_ = bank ? 4 : 5;
  CollectList(n);
  opening_ = true;
  const std::int32_t r = OpenList(n);
  opening_ = false;
  SetWindowTitleForKind(kAccountGroupPairListKind, GetIndString(kPairListTexts, bank ? 4 : 5).c_str());
  // The window exists only once OpenList has run, and -1 means there is none to give a help page
  // or labels to.
  const std::int32_t window = ControllerWindowIndex();
  if (window != -1) {
    AppWindows[window].helpSubContext = bank ? 100 : 200;
    ShowPairListItems(bank, window);
  }
  return r;
}

std::int32_t AccountGroupPairList::OnOpen() {
  // Opened without a list number, the window shows the bank list.
  return opening_ ? WindowController::OnOpen() : OnOpenWithRecord(kBankGroupRecords, 1);
}

std::int32_t AccountGroupPairList::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return AccountGroupOf(recordId) == group_ ? 1 : 0;
}

std::int32_t AccountGroupPairList::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  if (recordId == 0) return 0;
  const std::int16_t present = AccountGroupOf(recordId);
  // Moving an account out of groups 1 to 3 affects the three-group analysis, so it is confirmed
  // first. On refusal the stored state is returned and the check stays as it was.
  if (InGroupsOneToThree(present) && !Confirm(kPairListTexts, 10, 11)) return IsCellChecked(recordId, cellId);
  SetAccountGroup(recordId, checked != 0 ? group_ : 0);
  return IsCellChecked(recordId, cellId);
}

std::int32_t AccountGroupPairList::OnButtonHit(std::int32_t id) {
  if (id != kCellControlId) return ListWindowController::OnButtonHit(id);
  const AppWindowSlot* slot = CurrentSlot();
  // The row comes from the focused cell. With no slot it is -1, which leads to account 0 and an
  // early return.
  const std::int32_t row = slot != nullptr ? VisibleRowOfCell(slot->focusFieldId) : -1;
  const std::int32_t account = row >= 0 ? RecordIdAtVisibleRow(row) : 0;
  if (account == 0) return 0;
  const std::int32_t check = GridRowFirstCellId(row, CurrentWindow);
  // The check is drawn from what SetCellChecked returns, not from what was asked for, so a refused
  // question leaves it unchanged on screen.
  DrawCellCheck(check, SetCellChecked(account, check, IsCellChecked(account, check) == 0 ? 1 : 0));
  return 1;
}

void AccountGroupPairList::OnEditStateChanged(std::int32_t state) {
  const auto n = static_cast<std::int16_t>(ListNumber());
  // The ids are copied because the filter below removes entries, and the record list itself must
  // keep all its rows.
  std::vector<std::int32_t> accounts(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  bool takeFromOtherGroups = true;
  // The question is asked once for the whole list, and only when ticking would take at least one
  // account out of groups 1 to 3.
  if (state != 0 && std::any_of(accounts.begin(), accounts.end(),
                                [](std::int32_t a) { return InGroupsOneToThree(AccountGroupOf(a)); })) {
    takeFromOtherGroups = Confirm(kPairListTexts, 12, 11);
  }
  // Clearing takes only this list's ticks away: the other analysis's groups
  // and the other list's group stay as they are.
  std::erase_if(accounts, [&](std::int32_t a) {
    const std::int16_t group = AccountGroupOf(a);
    if (state == 0) return group != group_;
    // When ticking group 4 after a refusal, accounts in groups 2, 4, 5 and 0 are sorted so: 2 is
    // kept out, 4 needs no write, 5 and 0 become 4.
    return group == group_ || (InGroupsOneToThree(group) && !takeFromOtherGroups);
  });
  SetAccountGroups(accounts, state != 0 ? group_ : 0);
  // Done even when no account was written, so the checks shown match the stored groups.
  InvalidateControl(kControlIdBase + kListControl);
}

sys::CString AccountGroupPairList::CellText(std::int32_t account, std::int32_t column) {
  if (column == 1) return Account_GetNameWithCurrency(account, true);
  if (column == 2) return Account_GetTypeText(account);
  return column == 3 ? BalanceText(account) : sys::CString("");
}

void AccountGroupPairList::DrawRows(std::int32_t first, std::int32_t last) {
  // Four columns here, the balance being the last.
  DrawAccountRows(*this, first, last, 4, 3, CellText);
  ListWindowController::DrawRows(first, last);
}

void RegisterAccountGroupListClasses() {
  RegisterControllerClass(kAccountGroupListKind, [](std::int32_t) -> WindowController* { return new AccountGroupList(); });
  RegisterControllerClass(kAccountGroupPairListKind,
                          [](std::int32_t) -> WindowController* { return new AccountGroupPairList(); });
}
