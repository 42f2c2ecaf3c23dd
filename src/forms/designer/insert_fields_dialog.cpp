// The designer's Insert Fields dialog (insert_fields_dialog.h).
#include "forms/designer/insert_fields_dialog.h"

#include "core/string_lists.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"

namespace {

constexpr int kFieldListBox = 1200;
constexpr std::int16_t kFieldNames = 4011;

struct InsertFieldsRun {
  const std::vector<FormElement>* fieldList = nullptr;
  std::int16_t variant = 0;
  std::int32_t chosen = 0;
};

void FillFieldNames(win::HWND dialog, const InsertFieldsRun& run) {
  win::HWND list = win::GetDlgItem(dialog, kFieldListBox);
  for (const std::int32_t position : InsertableFieldPositions(*run.fieldList, run.variant)) {
    const FormElement& entry = (*run.fieldList)[static_cast<std::size_t>(position - 1)];
    const sys::CString name = GetIndString(kFieldNames, static_cast<std::int16_t>(entry.item));
    const auto row = win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(name.c_str()));
    if (row >= 0) win::SendMessage(list, win::LB_SETITEMDATA, static_cast<win::WPARAM>(row), position);
  }
  win::SendMessage(list, win::LB_SETCURSEL, 0, 0);
  win::SetFocus(list);
}

std::int32_t SelectedPosition(win::HWND dialog) {
  win::HWND list = win::GetDlgItem(dialog, kFieldListBox);
  const auto row = win::SendMessage(list, win::LB_GETCURSEL, 0, 0);
  if (row == win::LB_ERR) return 0;
  return static_cast<std::int32_t>(win::SendMessage(list, win::LB_GETITEMDATA, static_cast<win::WPARAM>(row), 0));
}

std::intptr_t InsertFieldsProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  static InsertFieldsRun* run = nullptr;
  if (message == win::WM_INITDIALOG) {
    run = reinterpret_cast<InsertFieldsRun*>(lParam);
    if (run == nullptr) {
      win::EndDialog(dialog, win::IDCANCEL);
      return 1;
    }
    FillFieldNames(dialog, *run);
    return 0;
  }
  if (message != win::WM_COMMAND || run == nullptr) return 0;
  const int id = win::LOWORD(wParam);
  const bool doubleClicked = id == kFieldListBox && win::HIWORD(wParam) == win::LBN_DBLCLK;
  if (id == win::IDOK || doubleClicked) {
    run->chosen = SelectedPosition(dialog);
    win::EndDialog(dialog, win::IDOK);
    return 1;
  }
  if (id == win::IDCANCEL) {
    win::EndDialog(dialog, win::IDCANCEL);
    return 1;
  }
  return 0;
}

}  // namespace

std::vector<std::int32_t> InsertableFieldPositions(const std::vector<FormElement>& fieldList, std::int16_t variant) {
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < fieldList.size(); ++i) {
    if (fieldList[i].variant == variant) positions.push_back(static_cast<std::int32_t>(i + 1));
  }
  return positions;
}

std::int32_t ChooseFieldToInsert(win::HWND owner, const std::vector<FormElement>& fieldList, std::int16_t variant) {
  if (InsertableFieldPositions(fieldList, variant).empty()) return 0;
  InsertFieldsRun run{&fieldList, variant, 0};
  if (RunProgramDialog(kInsertFieldsTemplate, owner, InsertFieldsProc, reinterpret_cast<win::LPARAM>(&run)) !=
      win::IDOK) {
    return 0;
  }
  return run.chosen;
}
