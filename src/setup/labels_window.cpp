// The labels window; see labels_window.h.
#include "setup/labels_window.h"

#include <strings.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/window_kinds.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

constexpr const char* kLabelsClass = "ZORVLabelsClass";
constexpr std::int16_t kLabelTexts = 2195;
constexpr std::int16_t kFirstCaptionItem = 13;
constexpr std::int16_t kCustomFieldKindItem = 20;
constexpr std::int16_t kCustomListKindItem = 21;
constexpr std::int16_t kPriceLevelKindItem = 19;
constexpr std::int16_t kEmptyNameItem = 22;
constexpr std::int16_t kRepeatedNameItem = 23;
constexpr std::int16_t kCloseItem = 24;
constexpr std::int16_t kFirstRowLabelItem = 1;  // 1 to 6 custom rows, 7 to 12 price levels
constexpr int kFieldNamesOffset = 428;
constexpr int kListNamesOffset = 432;
constexpr std::int32_t kFieldNamesField = 808;
constexpr std::int32_t kListNamesField = 824;
constexpr int kLastField = 19;
constexpr int kNameLength = 30;
constexpr int kRowLabelBase = 200;
constexpr int kRowTop = 56;
constexpr int kRowHeight = 30;

win::HWND window = nullptr;
int currentPage = 0;
bool filling = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

bool IsListField(int field) { return field >= kFirstListField && field < kFirstListField + 3; }
bool IsCustomField(int field) { return field >= kFirstListField + 3 && field < kFirstPriceField; }
bool IsPriceField(int field) { return field >= kFirstPriceField && field <= kLastField; }
bool FieldOnPage(int page, int field) { return page == 0 ? IsPriceField(field) : IsListField(field) || IsCustomField(field); }

// The name's place: the string number in its text record.
std::int16_t StringNumber(int page, int field) {
  if (IsPriceField(field)) return static_cast<std::int16_t>(7 + field - kFirstPriceField + 1);
  const int k = IsListField(field) ? field - kFirstListField + 1 : field - kFirstListField - 2;
  return static_cast<std::int16_t>(3 * page - 3 + k);
}

// The id other windows watch for the name.
std::int32_t NoticeId(int page, int field) {
  if (IsPriceField(field)) return 839 + field - kFirstPriceField + 1;
  if (IsListField(field)) return 3 * page + 821 + field - kFirstListField + 1;
  return 3 * page + 805 + field - kFirstListField - 2;
}

std::int16_t KindItem(int field) {
  if (IsPriceField(field)) return kPriceLevelKindItem;
  return IsListField(field) ? kCustomListKindItem : kCustomFieldKindItem;
}

// The other fields of the field's group on the page.
bool SameGroup(int field, int other) {
  return other != field && ((IsPriceField(field) && IsPriceField(other)) || (IsListField(field) && IsListField(other)) ||
                            (IsCustomField(field) && IsCustomField(other)));
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void Refuse(std::int16_t item, int field) {
  sys::CString text;
  LoadListStringParams(text, kLabelTexts, item, GetIndString(kLabelTexts, KindItem(field)).c_str(), "", "", "");
  ShowMessage(text.c_str());
  ProgramFailureFlag = 1;
}

// Stores a custom list or field name in its text record; the company
// record follows when the text record was made or moved.
void StoreCustomName(int page, int field, const std::string& text) {
  const bool list = IsListField(field);
  const int offset = list ? kListNamesOffset : kFieldNamesOffset;
  const std::int32_t chain = GetCompanyLong(offset);
  const std::int32_t stored =
      SetType2Text(StringNumber(page, field), kRecordTypeSystem, GetCompanyInfoRecord(), chain, text.c_str());
  if (stored != chain) SetCompanyLong(offset, list ? kListNamesField : kFieldNamesField, stored);
  NotifyFieldChanged(NoticeId(page, field), GetCompanyInfoRecord());
}

void Fill() {
  filling = true;
  for (int field = kFirstListField; field <= kLastField; ++field) {
    const bool shown = FieldOnPage(currentPage, field);
    win::ShowWindow(Item(kLabelsFieldBase + field), shown ? win::SW_SHOW : win::SW_HIDE);
    win::ShowWindow(Item(kRowLabelBase + field), shown ? win::SW_SHOW : win::SW_HIDE);
    if (shown) win::SetWindowText(Item(kLabelsFieldBase + field), LabelName(currentPage, field).c_str());
  }
  for (int page = 0; page < kLabelsPages; ++page) {
    win::SendMessage(Item(kLabelsFirstTab + page), win::BM_SETCHECK, page == currentPage, 0);
  }
  filling = false;
}

int FirstField(int page) { return page == 0 ? kFirstPriceField : kFirstListField; }

void StartEdit() {
  win::HWND first = Item(kLabelsFieldBase + FirstField(currentPage));
  win::SetFocus(first);
  win::SendMessage(first, win::EM_SETSEL, 0, -1);
}

void FieldLeft(int id) {
  const int field = id - kLabelsFieldBase;
  if (filling || field < kFirstListField || field > kLastField || !FieldOnPage(currentPage, field)) return;
  char text[64] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  ProgramFailureFlag = 0;
  if (!StoreLabelName(currentPage, field, text)) {
    win::SetFocus(Item(id));
    win::SendMessage(Item(id), win::EM_SETSEL, 0, -1);
    return;
  }
  filling = true;
  win::SetWindowText(Item(id), LabelName(currentPage, field).c_str());
  filling = false;
}

// Ends the edit of the focused name; false when it was refused.
bool CommitFocusedField() {
  win::HWND focus = win::GetFocus();
  if (focus == nullptr || win::GetParent(focus) != window) return true;
  FieldLeft(win::GetDlgCtrlID(focus));
  return ProgramFailureFlag == 0;
}

void SwitchPage(int page, bool startEdit) {
  if (!CommitFocusedField()) return;
  currentPage = page;
  Fill();
  if (startEdit) StartEdit();
}

void Command(int id, int notice) {
  if (id >= kLabelsFirstTab && id < kLabelsFirstTab + kLabelsPages) {
    if (id - kLabelsFirstTab != currentPage) SwitchPage(id - kLabelsFirstTab, false);
  } else if (id == kLabelsClose || id == win::IDCANCEL || id == win::IDOK) {
    CloseLabelsWindow();
  } else if (notice == win::EN_KILLFOCUS) {
    FieldLeft(id);
  }
}

win::LRESULT LabelsProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseLabelsWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kLabelsKind, kLabelsClass, LabelsProc, 600, 320);
  if (window == nullptr) return;
  for (int page = 0; page < kLabelsPages; ++page) {
    AddSetupControl(window, "button",
                    GetIndString(kLabelTexts, static_cast<std::int16_t>(kFirstCaptionItem + page)).c_str(),
                    win::WS_VISIBLE | win::WS_TABSTOP | win::BS_RADIOBUTTON | (page == 0 ? win::WS_GROUP : 0),
                    12 + 96 * page, 12, 94, 26, kLabelsFirstTab + page);
  }
  for (int field = kFirstListField; field <= kLastField; ++field) {
    const int row = IsPriceField(field) ? field - kFirstPriceField : field - kFirstListField;
    const int top = kRowTop + kRowHeight * row;
    const auto label = static_cast<std::int16_t>(kFirstRowLabelItem + field - kFirstListField);
    AddSetupControl(window, "static", GetIndString(kLabelTexts, label).c_str(), 0, 24, top + 3, 170, 20,
                    kRowLabelBase + field);
    AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP | (row == 0 ? win::WS_GROUP : 0), 200, top,
                    280, 24, kLabelsFieldBase + field);
    win::SendMessage(Item(kLabelsFieldBase + field), win::EM_LIMITTEXT, kNameLength, 0);
  }
  AddSetupControl(window, "button", GetIndString(kLabelTexts, kCloseItem).c_str(),
                  win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 494, kRowTop + kRowHeight * 6 + 8, 86, 26,
                  kLabelsClose);
}

}  // namespace

std::string LabelName(int page, int field) {
  if (page < 0 || page >= kLabelsPages || !FieldOnPage(page, field)) return {};
  if (IsPriceField(field)) return GetCompanyText(StringNumber(page, field)).c_str();
  const int offset = IsListField(field) ? kListNamesOffset : kFieldNamesOffset;
  return GetType2Text(StringNumber(page, field), GetCompanyLong(offset)).c_str();
}

bool StoreLabelName(int page, int field, const char* typed) {
  if (page < 0 || page >= kLabelsPages || !FieldOnPage(page, field)) return false;
  const std::string text = Trimmed(std::string(typed).substr(0, kNameLength));
  if (text.empty()) {
    Refuse(kEmptyNameItem, field);
    return false;
  }
  if (text == LabelName(page, field)) return true;
  for (int other = kFirstListField; other <= kLastField; ++other) {
    if (SameGroup(field, other) && FieldOnPage(page, other) && strcasecmp(text.c_str(), LabelName(page, other).c_str()) == 0) {
      Refuse(kRepeatedNameItem, field);
      return false;
    }
  }
  if (!BeginUpdate()) return false;
  if (IsPriceField(field)) {
    CompareCompanyText(StringNumber(page, field), NoticeId(page, field), text.c_str());
  } else {
    StoreCustomName(page, field, text);
  }
  EndUpdate();
  return true;
}

void OpenLabelsWindow(std::int32_t) {
  if (window != nullptr) {
    win::BringWindowToTop(window);
    return;
  }
  if (IsWindowKindRestricted(kLabelsKind, true)) return;
  if (currentPage < 0 || currentPage >= kLabelsPages) currentPage = 0;
  BuildWindow();
  if (window == nullptr) return;
  Fill();
  win::SetActiveWindow(window);
  StartEdit();
}

void ShowLabelsPage(std::int32_t page) {
  if (page < 0 || page >= kLabelsPages) page = 0;
  if (window == nullptr) {
    currentPage = page;
    OpenLabelsWindow(0);
    return;
  }
  win::BringWindowToTop(window);
  if (page != currentPage) SwitchPage(page, true);
}

void CloseLabelsWindow() {
  if (window == nullptr || !CommitFocusedField()) return;
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND LabelsWindowHandle() { return window; }

int CurrentLabelsPage() { return currentPage; }
