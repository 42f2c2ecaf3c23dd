// The search of a list window (see list_search.h).
#include "ledger/list_search.h"

#include <algorithm>
#include <cctype>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kMatchNames = 1735;
constexpr std::int32_t kSearchLength = 30;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

bool ListSearch_Matches(const ListSearch& search, const std::string& value) {
  if (search.text.empty()) return true;
  const std::size_t at = Upper(value).find(Upper(search.text));
  return search.match == kMatchBeginsWith ? at == 0 : at != std::string::npos;
}

SearchListWindow::SearchListWindow(std::int32_t kind, std::int16_t recordList, std::int32_t detailKind,
                                   ListSearch& search, std::int16_t byNames, std::int32_t textField)
    : ListWindowController(kind, recordList, detailKind),
      search_(search),
      byNames_(byNames),
      textField_(textField),
      recordList_(recordList) {}

sys::CString SearchListWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kSearchByField) return GetIndString(byNames_, static_cast<std::int16_t>(search_.by + 1));
  if (fieldId == kMatchField) return GetIndString(kMatchNames, static_cast<std::int16_t>(search_.match + 1));
  if (fieldId == textField_) return search_.text.c_str();
  return {};
}

void SearchListWindow::DrawSearchFields() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  for (const std::int32_t field : {kSearchByField, kMatchField, textField_}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field).c_str(), 0, &inset);
  }
}

void SearchListWindow::Search(const char* text) {
  search_.text = text;
  ApplySearch();
}

std::int32_t SearchListWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kSearchByField || id == kMatchField) {
    std::int32_t& choice = id == kSearchByField ? search_.by : search_.match;
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, id == kSearchByField ? byNames_ : kMatchNames, choice);
    if (chosen != choice) {
      choice = chosen;
      // A changed choice lists again only when there is a text to match.
      if (!search_.text.empty()) ApplySearch();
    }
    return 1;
  }
  if (id == textField_) {
    BeginEditField(textField_);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t SearchListWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != textField_ || ProgramFailureFlag != 0) return 0;
  EditString = search_.text.c_str();
  AllowTextKeys(kSearchLength);
  editing_ = 1;
  return 1;
}

std::int32_t SearchListWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (slot->editFieldId == textField_ && std::string(EditString.c_str()) != search_.text) Search(EditString.c_str());
  return WindowController::OnFieldEditEnd(failed);
}

// Tab and Return over the search text run the search at once (the list
// window takes those keys before its field edit ends), then move on.
std::int32_t SearchListWindow::OnKey(std::int32_t code) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == textField_ && slot->editHwnd != nullptr &&
      (code == '\t' || code == '\r')) {
    char text[kSearchLength + 1] = {};
    win::GetWindowText(slot->editHwnd, text, sizeof text);
    if (search_.text != text) Search(text);
    return 0;
  }
  return ListWindowController::OnKey(code);
}

// The search ends with the window: the next opening lists every record.
std::int32_t SearchListWindow::OnClose() {
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0 && !search_.text.empty()) {
    search_.text.clear();
    FreeRecordList(recordList_);
  }
  return closing;
}
