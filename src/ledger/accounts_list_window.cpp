// The accounts list window (see accounts_list_window.h).
#include "ledger/accounts_list_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "data/record_navigation.h"
#include "data/record_access.h"
#include "gfx/gdi.h"
#include "ledger/account_combine.h"
#include "ledger/account_combine_window.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "windows/class_factory.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kItemSelectFirst = 1;
constexpr std::int16_t kItemSelectToOpen = 16;
constexpr std::int16_t kItemForeignCombine = 17;
constexpr std::int32_t kColumns = 5;
constexpr std::int32_t kBalanceColumn = 3;
constexpr std::int32_t kIndent = 14;
constexpr std::int32_t kTabCount = 10;
// The account list report over the chart (list 337 for that report), to
// the deepest account level and with accounts without a balance.
constexpr std::int32_t kAccountListReport = 59;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kAccountListLines = 337;
constexpr std::int32_t kDeepestAccountLevel = 4;
std::int32_t currentTab = 0;

// What a row shows of its account.
struct Row {
  bool found = false;
  bool header = false;
  std::int16_t level = 1;
  sys::CString texts[4];
};

Row ReadRow(std::int32_t account) {
  Row row;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return row;
  row.found = true;
  row.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  row.level = GetField<std::int16_t>(r, account::kLevel);
  std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
  std::int16_t type = GetField<std::int16_t>(r, account::kType);
  ReleaseRecord(kRecordTypeAccount, account);
  row.texts[0] = Account_GetNumberText(account, true);
  row.texts[1] = Account_GetName(account);
  row.texts[2] = GetAccountTypeText(row.header, classification, type);
  row.texts[3] = Account_GetBalanceText(account);
  return row;
}

bool IsOfferedTab(std::int32_t tab) { return tab >= 0 && tab < kTabCount && tab != 7; }

}  // namespace

std::int32_t AccountsTabButton(std::int32_t tab) { return 10 + tab; }

std::int32_t AccountsListTab() { return currentTab; }

// Each tab shows its classifications' subtrees from their top headers: the
// two roots at level 0 above them (balance sheet, profit and loss) are not
// rows.
void BuildAccountsList(std::int16_t n) {
  for (std::int16_t c = 0; c < kClassificationCount; ++c) {
    if (c == kUnusedClassification || (currentTab != 0 && c != currentTab - 1)) continue;
    AppendRecordsByKey(n, kRecordTypeAccount, account::kIndexByNumber, reinterpret_cast<const std::uint8_t*>(&c), 2,
                       true, false);
  }
  for (const std::int16_t c : {std::int16_t{0}, std::int16_t{3}}) {
    std::uint8_t rootKey[8] = {};  // classification, number 0, level 0
    std::memcpy(rootKey, &c, 2);
    const std::int32_t root = FindRecordId(kRecordTypeAccount, account::kIndexByNumber, rootKey, 8, kRelationEqual);
    if (root != 0) RemoveFromRecordList(n, root);
  }
}

AccountsListWindow::AccountsListWindow() : ListWindowController(kAccountsListKind, kAccountsListRecords, 16) {}

std::int32_t AccountsListWindow::OnOpen() {
  SetRecordListCase(kAccountsListRecords, BuildAccountsList);
  const std::int32_t r = OpenBuiltList();
  if (r != 0) {
    SelectRadio(AccountsTabButton(currentTab));
    UpdateLevelButtons();
  }
  return r;
}

bool AccountsListWindow::SelectTab(std::int32_t tab) {
  if (!IsOfferedTab(tab)) return false;
  currentTab = tab;
  SelectRadio(AccountsTabButton(tab));
  BuildRecordList(kAccountsListRecords);
  RefreshList(1);
  InvalidateControl(kControlIdBase + kListControl);
  return true;
}

void AccountsListWindow::Rebuild() { RebuildShownList(false); }

bool AccountsListWindow::MoveSelected(int direction) {
  const std::int32_t account = SelectedRecord();
  if (account == 0) return false;
  ProgramFailureFlag = 0;
  bool moved = Account_MoveLevel(account, direction);
  BuildRecordList(kAccountsListRecords);
  RefreshList(1);
  InvalidateControl(kControlIdBase + kListControl);
  return moved;
}

std::int32_t AccountsListWindow::RefreshList(std::int32_t flag) {
  const std::int32_t r = ListWindowController::RefreshList(flag);
  UpdateLevelButtons();
  return r;
}

void AccountsListWindow::UpdateLevelButtons() {
  const std::int32_t account = SelectedRecord();
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  std::int16_t level = 0;
  bool header = false;
  if (r != nullptr) {
    level = GetField<std::int16_t>(r, account::kLevel);
    header = GetField<std::int16_t>(r, account::kHeader) != 0;
    ReleaseRecord(kRecordTypeAccount, account);
  }
  // Down needs a header just above at the new parent's level; the account
  // before it in the list tells.
  bool down = false;
  const std::int32_t row = FindRowOfRecord(account);
  if (row > 0 && level >= 2 && level < (header ? 3 : 4)) {
    const std::int32_t before = RecordListBlock(kAccountsListRecords)[row - 1];
    const std::uint8_t* p = UseRecordAtLeast(kRecordTypeAccount, before, account::kSize);
    if (p != nullptr) {
      const std::int16_t previousLevel = GetField<std::int16_t>(p, account::kLevel);
      const bool previousHeader = GetField<std::int16_t>(p, account::kHeader) != 0;
      ReleaseRecord(kRecordTypeAccount, before);
      down = previousLevel + (previousHeader ? 1 : 0) > level;
    }
  }
  const bool up = level > 2;
  for (const auto& [id, on] : {std::pair{kLevelDownButton, down}, std::pair{kLevelUpButton, up}}) {
    if (win::HWND button = FindChildWindowById(id, ControllerWindowIndex())) win::EnableWindow(button, on ? 1 : 0);
  }
}

std::int32_t AccountsListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if ((id >= 10 && id <= 16) || id == 18 || id == 19) {
    SelectTab(id - 10);
    return 1;
  }
  switch (id) {
    case kLevelDownButton: MoveSelected(+1); return 1;
    case kLevelUpButton: MoveSelected(-1); return 1;
    case kBudgetsButton: PostOpenWindowOfKind(228); return 1;
    case kCombineButton: {
      const std::int32_t account = SelectedRecord();
      if (account == 0) {
        AlertFromStringList(kAccountsListTexts, kItemSelectFirst);
        return 1;
      }
      if (CheckAccountToKeep(account) == kCombineForeign) {
        AlertFromStringList(kAccountsListTexts, kItemForeignCombine);
        return 1;
      }
      PostRegistryCommand(kCombineAccountsKind, account);
      return 1;
    }
    case kNewButtonId: PostRegistryCommand(16, currentTab == 0 ? 0 : -(currentTab - 1)); return 1;
    case kOpenButtonId:
      if (SelectedRecord() == 0) {
        AlertFromStringList(kAccountsListTexts, kItemSelectToOpen);
        return 1;
      }
      return ListWindowController::OnItemHit(control);
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t AccountsListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kAccountListReport;
  order.group = kAccountReports;
  order.listNumber = kAccountListLines;
  order.accountLevel = kDeepestAccountLevel;
  order.includeZeroRows = 1;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t AccountsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void AccountsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const Row row = p.id != 0 ? ReadRow(p.id) : Row{};
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.found || k >= 4) continue;
      // Header accounts' number and name are bold.
      const std::int32_t indent = k <= 1 ? kIndent * (row.level > 1 ? row.level - 1 : 0) : 0;
      DrawCellText(p.dc, cell, row.texts[k].c_str(), indent, k == kBalanceColumn ? gdi::DT_RIGHT : gdi::DT_LEFT,
                   row.header && k <= 1);
    }
  });
}

sys::CString AccountsListWindow::FieldText(std::int32_t fieldId) {
  const std::int32_t slot = FindWindowSlot(kAccountsListKind);
  const std::int32_t columns = slot >= 0 ? GridColumnCount(slot) : 0;
  if (columns <= 0 || fieldId < kGridFirstCellId) return WindowController::FieldText(fieldId);
  const std::int32_t column = (fieldId - kGridFirstCellId) % columns;
  const std::int32_t id = RecordIdAtVisibleRow((fieldId - kGridFirstCellId) / columns);
  if (id == 0 || column >= 4) return sys::CString();
  return ReadRow(id).texts[column];
}

// The list is a procedure window: its open procedures make its controller,
// which then answers the kind's other tables.
WindowController* AccountsListController() {
  WindowController** slot = KindControllerSlot(kAccountsListKind);
  if (*slot == nullptr) *slot = new AccountsListWindow();
  return *slot;
}

void RegisterAccountsListProcedures() {
  RegisterKindProc(16, kAccountsListKind, [](std::int32_t) { AccountsListController()->OnOpen(); });
  RegisterKindProc(1, kAccountsListKind, [](std::int32_t) { AccountsListController()->OnOpen(); });
}
