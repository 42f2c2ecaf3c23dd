// The form message defaults window; see form_messages_window.h.
#include "setup/form_messages_window.h"

#include <array>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/window_kinds.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

// Edits eighteen default texts, a subject and a message for each of nine pairs, on five pages
// within one window. All pages' controls exist at once, and ShowPage shows those of currentPage
// and hides the rest. Typed text goes from a field into copies when the field loses focus, and
// from there into the company's text record in SaveFormMessages. The switches take another path:
// ToggleSwitch stores them at once, and CancelFormMessages restores the values kept in
// savedSwitches.
constexpr const char* kFormMessagesClass = "ZORVFormMessagesClass";
constexpr int kTextsOffset = 706;
constexpr std::int32_t kFieldTexts = 980;
constexpr std::int16_t kCaptions = 2501;
constexpr std::int16_t kLabels = 2194;
constexpr std::int16_t kFirstSwitchPreference = 974;
constexpr int kPages = 5;
constexpr int kLastPage = kFormMessagesFirstTab + kPages - 1;
constexpr int kTextLength = 255;
constexpr std::int32_t kFormsBatchKind = 75;
constexpr std::int16_t kReloadAlert = 136;
constexpr std::int16_t kFormsTexts = 4000;
constexpr std::int16_t kReloadItem = 113;
constexpr int kRowTop = 50;
constexpr int kRowHeight = 104;

// A subject and message pair of a page: its first field (the subject; the
// message is the next) and its switch (0 for none).
struct Pair {
  int page;
  int field;
  int sales;     // the switch on the sales page
  int purchase;  // the switch on the purchases page
};

// The page 3 and 4 pairs come in threes with field numbers in steps of 2 from 8; BuildWindow
// computes rows from these numbers, and TextOfField the text numbers, so they cannot be renumbered
// freely.
constexpr Pair kPairs[] = {{3, 8, 8, 0},   {3, 10, 10, 0}, {3, 12, 12, 0}, {4, 14, 0, 9},
                           {4, 16, 0, 11}, {4, 18, 0, 13}, {5, 20, 0, 0},  {6, 22, 0, 0},
                           {7, 24, 0, 0}};

win::HWND window = nullptr;
int currentPage = 0;
// Indexed by text number from 1; element 0 is unused.
std::array<std::string, kFormMessageTexts + 1> copies;
std::array<std::int32_t, 6> savedSwitches{};
bool changed = false;
// Set while ShowPage writes and hides fields, so that FieldLeft does not take notices caused by
// that as the user's typing.
bool filling = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

// Text n of field f: subjects 2k - 1 and messages 2k in field order.
int TextOfField(int field) { return field - 7; }
int SwitchOfPair(const Pair& p) { return p.sales != 0 ? p.sales : p.purchase; }
std::int16_t PreferenceOfSwitch(int control) {
  // Sales switches 8, 10, 12 keep 974..976; purchase switches 9, 11, 13 keep 977..979.
  const int index = control % 2 == 0 ? (control - 8) / 2 : 3 + (control - 9) / 2;
  return static_cast<std::int16_t>(kFirstSwitchPreference + index);
}

std::int32_t TextRecord() { return GetCompanyLong(kTextsOffset); }

// The marks are not one run: texts 1 to 14 give 981 to 994, texts 15 to 18 give 1025 to 1028.
std::int32_t MarkOfText(int n) { return n <= 14 ? kFieldTexts + n : 1010 + n; }

// Strips blanks alone, so line breaks in a message stay; a text of nothing but blanks becomes
// empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void ShowPage() {
  for (int tab = kFormMessagesFirstTab; tab <= kLastPage; ++tab) {
    // The tabs are plain radio buttons, which do not check themselves, so each one is set here.
    win::SendMessage(Item(tab), win::BM_SETCHECK, tab == currentPage ? 1 : 0, 0);
  }
  filling = true;
  for (const Pair& p : kPairs) {
    const bool shown = p.page == currentPage;
    for (int field : {p.field, p.field + 1}) {
      // Fields are filled from the working copies, not from the stored texts, so unsaved edits
      // survive a change of page.
      win::SetWindowText(Item(kFormMessagesFieldBase + field), copies[static_cast<std::size_t>(TextOfField(field))].c_str());
      win::ShowWindow(Item(kFormMessagesFieldBase + field), shown ? win::SW_SHOW : win::SW_HIDE);
    }
    win::ShowWindow(Item(kFormMessagesFieldBase + p.field + 50), shown ? win::SW_SHOW : win::SW_HIDE);
    if (const int control = SwitchOfPair(p)) {
      win::ShowWindow(Item(control), shown ? win::SW_SHOW : win::SW_HIDE);
      // The check marks come from the stored preferences each time, as the switches have no
      // working copy.
      win::SendMessage(Item(control), win::BM_SETCHECK, GetPreferenceFlag(PreferenceOfSwitch(control)) != 0 ? 1 : 0, 0);
    }
  }
  filling = false;
}

void FieldLeft(int id) {
  const int field = id - kFormMessagesFieldBase;
  // The range test lets Command and CommitFocused pass in the id of whatever control had the
  // focus; for buttons nothing happens.
  if (filling || field < 8 || field > 25) return;
  char text[kTextLength + 1] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  std::string& copy = copies[static_cast<std::size_t>(TextOfField(field))];
  const std::string typed = Trimmed(text);
  // Comparing with the copy keeps changed false when a field is merely passed through.
  if (typed == copy) return;
  copy = typed;
  changed = true;
}

void CommitFocused() {
  // Takes in the field still being edited, which has not lost the focus yet and so has sent no
  // notice.
  if (win::GetParent(win::GetFocus()) == window) FieldLeft(win::GetDlgCtrlID(win::GetFocus()));
}

void ToggleSwitch(int control) {
  const std::int16_t preference = PreferenceOfSwitch(control);
  const std::int32_t stored = GetPreferenceFlag(preference);
  if (BeginUpdate()) {
    SetPreferenceFlag(preference, stored != 0 ? 0 : 1);
    EndUpdate();
  }
  ProgramFailureFlag = 0;
  // The box is set from the preference read again, not from the intended value, so after a refused
  // update it still shows what is stored.
  win::SendMessage(Item(control), win::BM_SETCHECK, GetPreferenceFlag(preference) != 0 ? 1 : 0, 0);
}

void Close() {
  win::HWND closing = window;
  // Cleared before the destroy, so that a save or cancel arriving meanwhile finds no window.
  window = nullptr;
  DestroySetupWindow(closing);
}

// After a save, an open forms batch is offered the new texts.
void OfferBatchReload() {
  if (FindWindowSlot(kFormsBatchKind) < 0) return;
  ParamText(GetIndString(kFormsTexts, kReloadItem).c_str(), "", "", "");
  // Any answer but 2 queues an open of the batch window. An OK with no changed text also gets
  // here, since SaveFormMessages returns true then.
  if (ShowAlert(kReloadAlert, 3) != 2) PostAppEvent(kOpenKindQueue, kFormsBatchKind, 0);
}

void Command(int id, int notice) {
  if (id == kFormMessagesOk) {
    // When the save is refused, the window and the working copies stay, so OK can be tried again.
    if (SaveFormMessages()) {
      OfferBatchReload();
      Close();
    }
  } else if (id == kFormMessagesCancel) {
    CancelFormMessages();
  } else if (id >= kFormMessagesFirstTab && id <= kLastPage) {
    SwitchFormMessagesPage(id);
  } else if (id >= kFormMessagesFirstSwitch && id < kFormMessagesFirstSwitch + 6) {
    ToggleSwitch(id);
  } else if (notice == win::EN_KILLFOCUS) {
    FieldLeft(id);
  }
}

win::LRESULT FormMessagesProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CancelFormMessages();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kFormMessagesKind, kFormMessagesClass, FormMessagesProc, 600, 440);
  if (window == nullptr) return;
  for (int tab = kFormMessagesFirstTab; tab <= kLastPage; ++tab) {
    const win::DWORD group = tab == kFormMessagesFirstTab ? win::WS_GROUP | win::WS_TABSTOP : 0;
    // Tabs 3 to 7 take captions 1 to 5 and stand 114 apart, from 12 to 468.
    AddSetupControl(window, "button", GetIndString(kCaptions, static_cast<std::int16_t>(tab - 2)).c_str(),
                    win::WS_VISIBLE | win::BS_RADIOBUTTON | group, 12 + 114 * (tab - kFormMessagesFirstTab), 12, 110, 24, tab);
  }
  for (const Pair& p : kPairs) {
    // Fields 8, 10, 12 and again 14, 16, 18 give rows 0, 1, 2, with tops at 50, 154 and 258. Pages
    // 5 to 7 have one pair each, so top uses row 0 for them and the label is item 4.
    const int row = (p.field - 8) % 6 / 2;
    const int top = kRowTop + kRowHeight * (p.page >= 5 ? 0 : row);
    const int label = p.page <= 4 ? row + 1 : 4;
    // The pair's controls are made without WS_VISIBLE; ShowPage decides which appear. The label's
    // id is the subject's plus 50, as ShowPage expects.
    AddSetupControl(window, "static", GetIndString(kLabels, static_cast<std::int16_t>(label)).c_str(), 0, 16, top + 3, 110, 18,
                    kFormMessagesFieldBase + p.field + 50);
    AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_GROUP, 130, top, 440, 22,
                    kFormMessagesFieldBase + p.field);
    AddSetupControl(window, "edit", "",
                    win::WS_BORDER | win::WS_TABSTOP | win::WS_GROUP | win::ES_MULTILINE | win::ES_WANTRETURN | win::ES_AUTOVSCROLL,
                    130, top + 26, 440, 44, kFormMessagesFieldBase + p.field + 1);
    for (int field : {p.field, p.field + 1}) {
      // Matches the buffer in FieldLeft, which holds 255 characters and the terminator.
      win::SendMessage(Item(kFormMessagesFieldBase + field), win::EM_LIMITTEXT, kTextLength, 0);
    }
    if (const int control = SwitchOfPair(p)) {
      AddSetupControl(window, "button", GetIndString(kLabels, 5).c_str(), win::WS_TABSTOP | win::WS_GROUP | win::BS_CHECKBOX,
                      130, top + 74, 440, 20, control);
    }
  }
  AddSetupControl(window, "button", GetIndString(kLabels, 6).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 390,
                  370, 86, 26, kFormMessagesOk);
  AddSetupControl(window, "button", GetIndString(kLabels, 7).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 486,
                  370, 86, 26, kFormMessagesCancel);
}

}  // namespace

sys::CString StoredFormMessage(int n) {
  const std::int32_t record = TextRecord();
  // Record 0 means that no text has been stored yet, and every text is then empty.
  return record != 0 ? GetType2Text(static_cast<std::int16_t>(n), record) : sys::CString();
}

void OpenFormMessagesWindow(std::int32_t) {
  if (window == nullptr) {
    // Asked before a window is built; one that is already open is just brought up.
    if (IsWindowKindRestricted(kFormMessagesKind, true)) return;
    BuildWindow();
    if (window == nullptr) return;
  }
  // The page is kept after closing, so the window reopens where it was left; the first open starts
  // on tab 3.
  if (currentPage == 0) currentPage = kFormMessagesFirstTab;
  for (int n = 1; n <= kFormMessageTexts; ++n) copies[static_cast<std::size_t>(n)] = StoredFormMessage(n).c_str();
  // These are the values that Cancel returns to, so they must be read before the user can toggle a
  // switch.
  for (int k = 0; k < 6; ++k) savedSwitches[static_cast<std::size_t>(k)] = GetPreferenceFlag(static_cast<std::int16_t>(kFirstSwitchPreference + k));
  changed = false;
  ShowPage();
  win::SetActiveWindow(window);
  win::SetFocus(Item(kFormMessagesOk));
  win::BringWindowToTop(window);
}

win::HWND FormMessagesWindowHandle() { return window; }

int FormMessagesPage() { return currentPage; }

void SwitchFormMessagesPage(int page) {
  if (window == nullptr || page < kFormMessagesFirstTab || page > kLastPage) return;
  // Must come before currentPage changes, because ShowPage then overwrites the fields from the
  // copies.
  CommitFocused();
  currentPage = page;
  ShowPage();
}

bool SaveFormMessages() {
  if (window == nullptr) return true;
  CommitFocused();
  // CommitFocused comes first because it may be what sets changed.
  if (!changed) return true;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::int32_t companyId = GetCompanyInfoRecord();
  std::int32_t record = TextRecord();
  for (int n = 1; n <= kFormMessageTexts; ++n) {
    const std::string& copy = copies[static_cast<std::size_t>(n)];
    // Texts equal to the stored ones are neither written nor marked as changed.
    if (StoredFormMessage(n) == sys::CString(copy.c_str())) continue;
    record = SetType2Text(static_cast<std::int16_t>(n), kRecordTypeSystem, companyId, record, copy.c_str());
    // Storing a text can return another record, for instance when there was none. The company must
    // point to it before the next turn, as StoredFormMessage reads through the company's field.
    if (record != TextRecord()) SetCompanyLong(kTextsOffset, kFieldTexts, record);
    MarkRecordChanged(MarkOfText(n), companyId);
  }
  EndUpdate();
  changed = false;
  return true;
}

// The texts need no undoing, as they are still in the working copies, which the next open loads
// afresh. Switches are written back just where they differ from the values at opening.
void CancelFormMessages() {
  if (window == nullptr) return;
  if (BeginUpdate()) {
    for (int k = 0; k < 6; ++k) {
      const auto preference = static_cast<std::int16_t>(kFirstSwitchPreference + k);
      if (GetPreferenceFlag(preference) != savedSwitches[static_cast<std::size_t>(k)]) {
        SetPreferenceFlag(preference, savedSwitches[static_cast<std::size_t>(k)]);
      }
    }
    EndUpdate();
  }
  ProgramFailureFlag = 0;
  changed = false;
  Close();
}
