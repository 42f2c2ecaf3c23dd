// The group lists of the account group analysis: their rows, their check
// columns and the questions asked before an account leaves the other
// lists' groups.
#include "objects/account_group_lists.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/account_group_analysis.h"
#include "objects/account_group_window.h"
#include "objects/account_lists.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "windows/class_factory.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFirstCell = 4001;

// Rebuilds record list n with every account.
void CollectList(std::int16_t n) {
  ResetRecordList(n);
  CollectAccountsIntoList(n, kAccountsByNumberIndex);
}

// Asks alert 646 with two items of a string list; true for button 1.
bool Confirm(std::int16_t list, std::int16_t item0, std::int16_t item1) {
  ParamText(GetIndString(list, item0).c_str(), GetIndString(list, item1).c_str(), "", "");
  return ShowAlert(kGroupQuestionAlert, 2) == 1;
}

void SetAccountGroup(std::int32_t account, std::int16_t group) {
  if (!BeginUpdate()) return;
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize)) {
    PutField<std::int16_t>(r, account::kGroup, group);
    ReleaseRecord(kRecordTypeAccount, account);
    MarkRecordChanged(account::kFieldGroup, account);
  }
  EndUpdate();
  PostRefreshWindowsOfKind(kAccountGroupAnalysisKind);
}

// A check mark inset in its cell, drawn into the rows' context.
void DrawInsetCheck(gdi::HDC dc, const win::RECT& cell) {
  const std::int32_t side = cell.bottom - cell.top - 6;
  const std::int32_t left = (cell.left + cell.right - side) / 2;
  gdi::MoveToEx(dc, left, (cell.top + cell.bottom) / 2, nullptr);
  gdi::LineTo(dc, left + side / 2 - 1, cell.bottom - 3);
  gdi::LineTo(dc, left + side, cell.top + 3);
}

std::int32_t CellColumn(std::int32_t cellId) { return GridCellColumn(cellId, CurrentWindow); }

// Draws each visible row's texts (an empty text leaves its cell blank) and
// the checks of the check columns.
template <typename Texts>
void DrawAccountRows(ListWindowController& list, std::int32_t first, std::int32_t last, std::int32_t columns,
                     std::int32_t amountColumn, Texts texts) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                     : gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < list.VisibleRows(); ++v) {
    const std::int32_t id = list.RecordIdAtVisibleRow(v);
    const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
    for (std::int32_t k = 0; k < columns; ++k) {
      win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
      gdi::FillRect(dc, &cell, white);
      if (id == 0) continue;
      if (list.IsCheckColumn(k) != 0) {
        if (list.IsCellChecked(id, firstCell + k) != 0) DrawInsetCheck(dc, cell);
        continue;
      }
      const sys::CString text = texts(id, k);
      win::RECT box{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      gdi::DrawText(dc, text.c_str(), -1, &box, gdi::DT_SINGLELINE | gdi::DT_VCENTER | (k == amountColumn ? gdi::DT_RIGHT : gdi::DT_LEFT));
    }
  }
  gdi::DeleteObject(white);
  gdi::SelectObject(dc, font);
  if (release) ReleasePortDC(dc);
}

double BalanceOf(std::int32_t account) {
  const std::uint8_t* r = UseRecord(kRecordTypeAccount, account);
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

}  // namespace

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
  CollectList(kGroupListRecords);
  opening_ = true;
  const std::int32_t r = OpenList(kGroupListRecords);
  opening_ = false;
  return r;
}

std::int32_t AccountGroupList::IsCellChecked(std::int32_t recordId, std::int32_t cellId) {
  return AccountGroupOf(recordId) == CellColumn(cellId) - 1 ? 1 : 0;
}

std::int32_t AccountGroupList::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  const std::int16_t column = static_cast<std::int16_t>(CellColumn(cellId) - 1);
  const std::int16_t present = AccountGroupOf(recordId);
  if (recordId == 0 || column < 1 || column > 3) return IsCellChecked(recordId, cellId);
  if (present == 5 && !Confirm(kGroupListTexts, 11, 12)) return 0;
  SetAccountGroup(recordId, checked != 0 && present != column ? column : 0);
  return IsCellChecked(recordId, cellId);
}

void AccountGroupList::DrawRows(std::int32_t first, std::int32_t last) {
  DrawAccountRows(*this, first, last, 5, 1, [](std::int32_t id, std::int32_t k) {
    return k == 0 ? Account_GetName(id) : FormatAmount(BalanceOf(id), 0);
  });
  ListWindowController::DrawRows(first, last);
}

// --- Kind 205 --------------------------------------------------------------------------

AccountGroupPairList::AccountGroupPairList()
    : ListWindowController(kAccountGroupPairListKind, kBankGroupRecords, -1) {}

std::int32_t AccountGroupPairList::OnOpenWithRecord(std::int32_t listNumber, std::int32_t /*doOpen*/) {
  const bool bank = listNumber != kOtherGroupRecords;
  const std::int16_t n = bank ? kBankGroupRecords : kOtherGroupRecords;
  group_ = bank ? 4 : 5;
  CollectList(n);
  SetWindowTitleForKind(kAccountGroupPairListKind, GetIndString(kPairListTexts, bank ? 4 : 5).c_str());
  opening_ = true;
  const std::int32_t r = OpenList(n);
  opening_ = false;
  return r;
}

std::int32_t AccountGroupPairList::OnOpen() {
  return opening_ ? WindowController::OnOpen() : OnOpenWithRecord(kBankGroupRecords, 1);
}

std::int32_t AccountGroupPairList::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return AccountGroupOf(recordId) == group_ ? 1 : 0;
}

std::int32_t AccountGroupPairList::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  if (recordId == 0) return 0;
  const std::int16_t present = AccountGroupOf(recordId);
  if (present >= 1 && present <= 3 && !Confirm(kPairListTexts, 10, 11)) return IsCellChecked(recordId, cellId);
  SetAccountGroup(recordId, checked != 0 ? group_ : 0);
  return IsCellChecked(recordId, cellId);
}

void AccountGroupPairList::DrawRows(std::int32_t first, std::int32_t last) {
  DrawAccountRows(*this, first, last, 4, 3, [](std::int32_t id, std::int32_t k) {
    if (k == 1) return Account_GetName(id);
    if (k == 3) return FormatAmount(BalanceOf(id), 0);
    return sys::CString("");
  });
  ListWindowController::DrawRows(first, last);
}

void RegisterAccountGroupListClasses() {
  RegisterControllerClass(kAccountGroupListKind, [](std::int32_t) -> WindowController* { return new AccountGroupList(); });
  RegisterControllerClass(kAccountGroupPairListKind,
                          [](std::int32_t) -> WindowController* { return new AccountGroupPairList(); });
}
