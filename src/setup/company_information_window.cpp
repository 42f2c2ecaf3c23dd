// The company information window; see company_information_window.h.
#include "setup/company_information_window.h"

#include <cstring>
#include <string>

#include "core/company_links.h"
#include "core/program_time.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

constexpr const char* kCompanyInformationClass = "ZORVCompanyInformationClass";
constexpr int kNameOffset = 380;
constexpr int kNameBytes = 42;
constexpr int kNameLength = 40;
constexpr std::int32_t kNameField = 671;
constexpr std::int16_t kLabels = 2193;
constexpr std::int16_t kSettingTexts = 2000;
constexpr std::int16_t kMonthYearItem = 20;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPeriodNames = 519;
constexpr int kFirstDisplay = 109;
constexpr int kLabelOffset = 100;  // a field's label is the field's control + 100

struct CompanyField {
  int field;
  std::int16_t text;      // the numbered text; 0 for the name
  int maximum;            // characters
  bool multiline;
  std::int32_t fieldId;   // the change is marked under it
};

constexpr CompanyField kFields[] = {
    {1, 0, kNameLength, false, kNameField}, {2, 1, 255, true, 718},  {3, 2, 20, false, 719}, {4, 18, 20, false, 905},
    {5, 19, 255, true, 906},                {6, 3, 19, false, 720}, {7, 4, 19, false, 721},
};

win::HWND window = nullptr;
bool filling = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

const CompanyField* FindField(int field) {
  for (const CompanyField& f : kFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

std::string StoredName() {
  const std::int32_t id = GetCompanyInfoRecord();
  const std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kNameOffset + kNameBytes) : nullptr;
  if (record == nullptr) return {};
  const char* name = reinterpret_cast<const char*>(record + kNameOffset);
  std::string text(name, strnlen(name, kNameBytes - 1));
  ReleaseRecord(kRecordTypeSystem, id);
  return text;
}

std::string StoredText(const CompanyField& f) { return f.text == 0 ? StoredName() : GetCompanyText(f.text).c_str(); }

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool StoreName(const std::string& text) {
  if (text == StoredName()) return true;
  const std::int32_t id = GetCompanyInfoRecord();
  std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kNameOffset + kNameBytes) : nullptr;
  if (record == nullptr) return false;
  std::memset(record + kNameOffset, 0, kNameBytes);
  std::memcpy(record + kNameOffset, text.data(), std::min<std::size_t>(text.size(), kNameLength));
  MarkRecordChanged(kNameField, id);
  ReleaseRecord(kRecordTypeSystem, id);
  NotifyCheckWindow(static_cast<std::int16_t>(kCompanyInformationKind), nullptr);
  return true;
}

// The financial-year lines: the conversion month and year, the current
// financial year, the number of periods and the last month of the year.
std::string DisplayText(int id) {
  std::int32_t month = 0, day = 0, years = 0;
  DayNumberToDate(static_cast<DayNumber>(GetEarliestEntryDate()), &month, &day, &years);
  switch (id) {
    case kFirstDisplay: {
      sys::CString text;
      LoadListStringParams(text, kSettingTexts, kMonthYearItem, GetIndString(kMonthNames, static_cast<std::int16_t>(month + 1)).c_str(),
                           std::to_string(years + 1900).c_str(), "", "");
      return text.c_str();
    }
    case kFirstDisplay + 1: return std::to_string(GetCurrentFiscalYear());
    case kFirstDisplay + 2: return GetIndString(kPeriodNames, static_cast<std::int16_t>(CompanyFiscal.periodCount - 11)).c_str();
    default: return GetIndString(kMonthNames, GetLastFiscalMonth()).c_str();
  }
}

void Fill() {
  filling = true;
  for (const CompanyField& f : kFields) win::SetWindowText(Item(kCompanyFieldBase + f.field), StoredText(f).c_str());
  for (int id = kFirstDisplay; id < kFirstDisplay + 4; ++id) win::SetWindowText(Item(id), DisplayText(id).c_str());
  filling = false;
}

void FieldLeft(int id) {
  const CompanyField* f = FindField(id - kCompanyFieldBase);
  if (f == nullptr || filling) return;
  char text[260] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  if (StoredText(*f) != text) StoreCompanyField(f->field, text);
  Fill();
}

void Command(int id, int notice) {
  if (id == kCompanyInformationClose || id == win::IDCANCEL || id == win::IDOK) {
    CloseCompanyInformationWindow();
  } else if (notice == win::EN_KILLFOCUS) {
    FieldLeft(id);
  }
}

win::LRESULT CompanyInformationProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseCompanyInformationWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kCompanyInformationKind, kCompanyInformationClass, CompanyInformationProc, 560, 470);
  if (window == nullptr) return;
  int top = 16;
  for (const CompanyField& f : kFields) {
    const int height = f.multiline ? 60 : 22;
    const int id = kCompanyFieldBase + f.field;
    AddSetupControl(window, "static", GetIndString(kLabels, static_cast<std::int16_t>(f.field)).c_str(), win::WS_VISIBLE, 16,
                    top + 3, 150, 18, id + kLabelOffset);
    const win::DWORD style = win::WS_VISIBLE | win::WS_BORDER | win::WS_TABSTOP |
                             (f.multiline ? win::ES_MULTILINE | win::ES_WANTRETURN | win::ES_AUTOVSCROLL : 0);
    AddSetupControl(window, "edit", "", style, 170, top, 360, height, id);
    win::SendMessage(Item(id), win::EM_LIMITTEXT, static_cast<win::WPARAM>(f.maximum), 0);
    top += height + 8;
  }
  top += 6;
  for (int id = kFirstDisplay; id < kFirstDisplay + 4; ++id) {
    AddSetupControl(window, "static", GetIndString(kLabels, static_cast<std::int16_t>(id - kFirstDisplay + 8)).c_str(),
                    win::WS_VISIBLE, 16, top, 150, 18, id + kLabelOffset);
    AddSetupControl(window, "static", "", win::WS_VISIBLE, 170, top, 360, 18, id);
    top += 20;
  }
  AddSetupControl(window, "button", GetIndString(kLabels, 12).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 444, top + 6, 86,
                  26, kCompanyInformationClose);
}

}  // namespace

bool StoreCompanyField(int field, const char* typed) {
  const CompanyField* f = FindField(field);
  if (f == nullptr || !BeginUpdate()) return false;
  const std::string text = f->multiline ? std::string(typed) : Trimmed(typed);
  bool stored = true;
  if (f->text == 0) {
    stored = StoreName(text);
  } else {
    CompareCompanyText(f->text, f->fieldId, text.c_str());
  }
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}

void OpenCompanyInformationWindow(std::int32_t) {
  if (window == nullptr) {
    if (IsWindowKindRestricted(kCompanyInformationKind, true)) return;
    BuildWindow();
    if (window == nullptr) return;
  }
  Fill();
  win::SetActiveWindow(window);
  win::SetFocus(Item(kCompanyFieldBase + 1));
  win::SendMessage(Item(kCompanyFieldBase + 1), win::EM_SETSEL, 0, -1);
  win::BringWindowToTop(window);
}

void CloseCompanyInformationWindow() {
  if (window == nullptr) return;
  const int focused = win::GetDlgCtrlID(win::GetFocus());
  if (win::GetParent(win::GetFocus()) == window) FieldLeft(focused);
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND CompanyInformationWindowHandle() { return window; }
