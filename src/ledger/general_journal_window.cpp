// The general journal window (see general_journal_window.h).
#include "ledger/general_journal_window.h"

#include <algorithm>
#include <cmath>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/general_journal_entry.h"
#include "ledger/general_journal_recap.h"
#include "ledger/general_journal_record.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_currency_dialog.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Drives the general journal window: it opens on a new entry, a stored one or a recurring
// template, edits that entry field by field and hands it on to be recorded, deleted, reversed or
// saved as a template. The entry lives in the shared GeneralJournal() and GeneralJournalState()
// objects, whose mode decides which buttons show and which cells can be edited. OnFieldEditBegin
// loads the editor and OnFieldEditEnd commits it, refreshes the rows and moves on. Button actions
// commit the field in edit first, and a change of mode must be followed by new title, buttons,
// rows and Edit menu text.
constexpr std::int32_t kGrid = 9;
// The ids 104 to 106 must stay consecutive and in this order, since OnPaintExtra takes the whole
// range from here to kOutOfBalanceField as right-aligned totals.
constexpr std::int32_t kTotalDebitField = 104;
constexpr std::int32_t kTotalCreditField = 105;
constexpr std::int32_t kOutOfBalanceField = 106;
constexpr std::int32_t kCurrencyField = 107;
constexpr std::int32_t kAlignField = 113;
constexpr std::int16_t kMemoMultiLinePreference = 774;
constexpr std::int16_t kEditItemFirst = 19;
constexpr std::int16_t kTitleItem = 43;
constexpr std::int16_t kTemplateTitleItem = 9;
constexpr std::int16_t kTemplateEditingItem = 13;
constexpr std::int16_t kEntryGoneItem = 29;
constexpr std::int16_t kEntryConflictItem = 31;
constexpr std::int16_t kJobClearedItem = 32;
constexpr std::int16_t kAccountClearedItem = 33;
constexpr std::int16_t kCurrencyMissingItem = 34;
constexpr std::int16_t kNoExchangeAccountItem = 35;
constexpr std::int16_t kCurrencyMissingOption = 1;
constexpr std::int16_t kOtherCurrencyAccountItem = 45;
constexpr std::int32_t kBottomRowGap = 5;
constexpr std::int16_t kInvalidEntryItem = 15;
constexpr std::int16_t kOutOfBalanceToSaveItem = 18;
constexpr std::int16_t kTemplateTaxesWhatItem = 41;
constexpr std::int16_t kTemplateTaxesAlert = 2112;
constexpr std::int16_t kCautionAlertKind = 2;
constexpr std::int16_t kGoOnButton = 2;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kNumberLength = 8;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kCategoryNameLength = 15;
constexpr std::int32_t kCategoryLookupType = 100;
constexpr std::int32_t kAccountsPrompt = 6;
constexpr std::int32_t kAccountsOfCurrencyPrompt = 46;

// Each mode owns ten button ids: mode 0 has 10 to 19, mode 2 has 30 to 39 and mode 4 has 50 to 59.
// RefreshButtons shows one group by this rule and OnItemHit reads the last digit as the action, so
// a new button must keep to the scheme or be handled apart in both.
std::int32_t ModeGroupFirst(std::int32_t mode) { return (mode + 1) * 10; }

// Both columns count as account cells, although RefreshRows enables just one of them, chosen by
// accountsByName.
bool IsAccountColumn(std::int32_t c) { return c == kColumnAccountNumber || c == kColumnAccountByName; }

// Whether a column is a cell the user types into.
bool IsEditableColumn(std::int32_t c) {
  return IsAccountColumn(c) || c == kColumnDebit || c == kColumnCredit || c == kColumnJob || c == kColumnMemo;
}

// Zero, an account whose record cannot be had and a header account all give false. The header flag
// is copied out before the record is released, because the pointer may not be used afterwards.
bool AccountUsable(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

// With multiple currencies a line's account must be in the entry's
// currency or the local one.
bool AccountInEntryCurrency(std::int32_t account) {
  // Without multiple currencies there is nothing to compare and each account passes.
  if (!IsMultiCurrencyEnabled()) return true;
  const std::int32_t currency = GeneralJournalState().currency;
  // The window's state holds 0 for the local currency, so the real id is put in its place before
  // the comparison.
  return IsAccountInCurrency(account, currency != 0 ? currency : GetLocalCurrencyId(), true);
}

// An account in a currency of its own that names no exchange account.
bool AccountLacksExchangeAccount(std::int32_t account) {
  if (!IsMultiCurrencyEnabled()) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  // A missing record is not reported here; OnRefresh has tested the account with AccountUsable
  // before it asks this.
  if (r == nullptr) return false;
  const bool lacks = GetField<std::int32_t>(r, account::kCurrency) != 0 &&
                     GetField<std::int32_t>(r, account::kExchangeAccount) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return lacks;
}

// The code of the entry's currency, the local one's when it has none.
sys::CString EntryCurrencyCode() {
  const std::int32_t currency = GeneralJournalState().currency;
  return GetCurrencyText(currency != 0 ? currency : GetLocalCurrencyId(), true);
}

// A total in the entry's currency: its symbol, decimals and separators.
sys::CString EntryTotal(double x) { return FormatValueByFormat(x, GeneralJournalState().currency, 0); }

// A stored entry is shown and changed in its own currency at its own rate.
void TakeStoredEntryCurrency(std::int32_t firstLineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, firstLineId, journal::kSize);
  if (r == nullptr) return;
  const std::int32_t record = GetField<std::int32_t>(r, journal::kCurrencyRecord);
  // The currency record's id has been copied out, so the journal record is given back before the
  // currency is built from that id.
  ReleaseRecord(kRecordTypeJournal, firstLineId);
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, record);
  currency.windowKind = kGeneralJournalKind;
  TransactionCurrency_StoreInWindow(currency, kGeneralJournalKind);
  // The local currency is kept as 0. EntryCurrencyCode and AccountInEntryCurrency turn 0 back into
  // the local id, and OnRefresh skips its search for a missing currency when it finds 0.
  GeneralJournalState().currency = IsLocalCurrency(currency.currency) ? 0 : currency.currency;
}

// An entry made from a template is in the template's currency at that
// currency's present rate.
void TakeTemplateCurrency(std::int32_t templateId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, templateId, rtpl::kSize);
  if (r == nullptr) return;
  const std::int32_t currency = GetField<std::int32_t>(r, rtpl::kCurrency);
  ReleaseRecord(kRecurringTemplateType, templateId);
  // The window's currency takes the id as the template holds it, while the entry's state below
  // gets 0 when that id is the local currency.
  SetWindowCurrency(currency, kGeneralJournalKind);
  GeneralJournalState().currency = IsLocalCurrency(currency) ? 0 : currency;
}

// The rectangle of a child control in its parent's coordinates.
win::RECT ChildRect(win::HWND control) {
  win::RECT r{};
  win::GetWindowRect(control, &r);
  // GetWindowRect answers in screen coordinates. A null source window means the screen, and the
  // count of 2 converts both corners of the rectangle as two points.
  win::MapWindowPoints(nullptr, win::GetParent(control), reinterpret_cast<win::POINT*>(&r), 2);
  return r;
}

bool JobUsable(std::int32_t job) {
  // The length asked for ends just after the 16-bit header flag, so the read below stays inside
  // the record. A zero job is never looked up and counts as unusable.
  const std::uint8_t* r = job != 0 ? UseRecordAtLeast(kRecordTypeJob, job, job::kHeader + 2) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, job::kHeader) != 0;
  ReleaseRecord(kRecordTypeJob, job);
  return !header;
}

// Zero becomes empty text, so that a line with a debit of 50 shows a blank credit cell rather than
// a zero amount.
sys::CString Amount(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }

// An account the line does not take: the editor stays on the cell, whose
// list of choices is then the accounts the entry may use (those of its
// currency with multiple currencies).
void RefuseLineAccount() {
  // The list of choices is set on the window slot first; the failure flag then makes
  // OnFieldEditEnd answer 0 instead of moving on to another cell.
  if (AppWindowSlot* slot = CurrentSlot()) {
    slot->promptIndex = IsMultiCurrencyEnabled() ? kAccountsOfCurrencyPrompt : kAccountsPrompt;
  }
  ProgramFailureFlag = 1;
}

// Creates the controller on first use and keeps it in the slot for this window kind, so that the
// registered procedures and the tax window's callback all reach the same object.
GeneralJournalWindow* Controller() {
  WindowController** slot = KindControllerSlot(kGeneralJournalKind);
  if (*slot == nullptr) *slot = new GeneralJournalWindow();
  return static_cast<GeneralJournalWindow*>(*slot);
}

}  // namespace

GeneralJournalWindow::GeneralJournalWindow()
    : WindowController(kGeneralJournalKind, kJournalNumberField, kJournalMemoField, kRecordTypeJournal) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t GeneralJournalWindow::OnOpen() {
  // Must be read before OpenControllerWindow, after which the kind counts as open in either case.
  const bool wasOpen = IsKindOpen(kGeneralJournalKind);
  OpenControllerWindow(kGeneralJournalKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // A window that was already open keeps its entry, date and currency; the settings below are for
  // a fresh window only.
  if (wasOpen) return 1;
  GeneralJournalEntry& e = GeneralJournal();
  e.accountsByName = GetPreferenceValue(kPrefAccountsByName) != 0;
  e.memoMultiLine = GetPreferenceValue(kMemoMultiLinePreference) != 0;
  // TakeOverForOpener sets this to true after OnOpen returns, so clearing it here does not undo
  // the wish of an opener.
  e.closeAfterRecording = false;
  e.date = TodayDayNumber;
  e.yearEnd = 0;
  GeneralJournalState().currency = 0;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  ShowNewEntry();
  return 1;
}

void GeneralJournalWindow::ShowNewEntry() {
  TransactionWindowState& state = GeneralJournalState();
  // The mode and record id are set before the calls below, because the title, the buttons and the
  // enabled cells are worked out from them. The date edit begins last, once its field has been
  // enabled.
  state.mode = kEntryNew;
  state.recordId = 0;
  GeneralJournal().editingCopy.reset();
  GeneralJournal().templateEditing = false;
  GeneralJournal_ResetEntry(true);
  SetTitleForMode();
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  // The text handed back is not used here; the call is made for its other effect, setting the Edit
  // menu item for the present mode.
  SetEraseItemText(text);
  BeginEditField(kJournalDateField);
}

// Another window hands this one an entry: an open window commits its field
// and refuses while its own entry is changed; a new one closes after
// recording. A stored entry's date gives way to the one saved before it.
// -1 to go on, else what the open answers.
std::int32_t GeneralJournalWindow::TakeOverForOpener() {
  if (IsKindOpen(kGeneralJournalKind)) {
    OpenControllerWindow(kGeneralJournalKind);
    // A field that refuses to commit leaves the window in front with its own entry, and the caller
    // passes the 1 on without loading anything.
    if (CommitCurrentField(1) == 0) return 1;
    if (GeneralJournal().changed) {
      AlertFromStringList(kWindowMessageList, kInvalidEntryItem);
      ProgramFailureFlag = 1;
      return 1;
    }
  } else {
    if (OnOpen() == 0) return 0;
    // OnOpen has just cleared this flag, so it can be set only after that call. The commit with 0
    // then ends the date edit that ShowNewEntry began.
    GeneralJournal().closeAfterRecording = true;
    CommitCurrentField(0);
  }
  GeneralJournalEntry& e = GeneralJournal();
  // Suppose the window stood at 5 March and shows a stored entry of 10 January. The date goes back
  // to 5 March here, and OnOpenWithRecord then saves 5 March again; without this step 10 January
  // would be kept as the window's own date.
  if (GeneralJournalState().mode >= kEntryRecordedChangeable) {
    e.date = e.savedDate;
    e.yearEnd = e.savedYearEnd;
  }
  return -1;
}

std::int32_t GeneralJournalWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // The sign picks the kind of record: 12 opens stored entry 12, -12 opens template 12 and 0 opens
  // a new entry. The flag is taken for a template only; when it is set the template is used for a
  // new entry, otherwise the template itself is edited.
  if (parameter < 0) return OpenFromTemplate(-parameter, !TakeRecurringUseFlag(kGeneralJournalKind));
  if (parameter <= 0) return OnOpen();
  if (const std::int32_t refused = TakeOverForOpener(); refused >= 0) return refused;
  GeneralJournalEntry& e = GeneralJournal();
  // Saved before the stored entry is loaded, because its own date then stands in e.date until the
  // entry is recorded, erased or closed.
  e.savedDate = e.date;
  e.savedYearEnd = e.yearEnd;
  ShowStoredEntry(parameter);
  return 1;
}

// The stored entry, changeable (mode 2) or not (mode 3) as it is now.
void GeneralJournalWindow::ShowStoredEntry(std::int32_t id) {
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  state.mode =
      IsTransactionChangeable(kRecordTypeJournal, id) != 0 ? kEntryRecordedChangeable : kEntryRecordedLocked;
  // Remembered for OnRefresh, which compares it with the present preference to tell a switched
  // preference from an entry that somebody changed.
  e.changesAllowedWhenShown = GetPreferenceFlag(kPrefTransactionsChangeable) != 0;
  if (!GeneralJournal_LoadPosted(id)) {
    ShowNewEntry();
    return;
  }
  // The currency is taken before RefreshButtons, which lays out the bottom row and writes the
  // currency code there.
  TakeStoredEntryCurrency(id);
  SetTitleForMode();
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
  // A locked entry has no field to type into, so the focus goes to the default button, which
  // RefreshButtons has just chosen.
  if (state.mode == kEntryRecordedLocked) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kJournalDateField);
  }
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// A new entry made from a recurring template (mode 1): its lines and memo,
// the window's date, an automatic number; recording it steps the
// template's schedule on. Editing the template, the window closes once the
// lines are saved back (or cancelled).
std::int32_t GeneralJournalWindow::OpenFromTemplate(std::int32_t templateId, bool editing) {
  if (const std::int32_t refused = TakeOverForOpener(); refused >= 0) return refused;
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  // Any copy kept for changing a stored entry is dropped first, since recording in mode 1 posts a
  // new entry and must not compare it with an older one.
  e.editingCopy.reset();
  e.templateEditing = false;
  if (!GeneralJournal_LoadTemplateLines(templateId)) {
    ShowNewEntry();
    return 1;
  }
  TakeTemplateCurrency(templateId);
  if (editing) {
    // Both flags are set before the title and buttons are refreshed. The first switches the window
    // to its template form; the second makes erasing or saving end with the window closing.
    e.templateEditing = true;
    e.closeAfterRecording = true;
  }
  state.mode = kEntryFromTemplate;
  // In mode 1 the record id is the template's, not a journal line's. SaveTemplate, the schedule
  // button and recording rely on that, and code that looks up a stored entry must test the mode
  // first.
  state.recordId = templateId;
  SetTitleForMode();
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
  BeginEditField(kJournalDateField);
  return 1;
}

void GeneralJournalWindow::SetTitleForMode() {
  const TransactionWindowState& state = GeneralJournalState();
  if (!GeneralJournal().templateEditing) {
    SetTitle(GetIndString(kJournalTexts, kTitleItem).c_str());
    return;
  }
  // Only the template's name is wanted from the schedule; it is put into the title beside the text
  // that says what is being edited.
  RecurringSchedule schedule;
  LoadRecurringSchedule(state.recordId, &schedule);
  const sys::CString what = GetIndString(kRecurringListTexts, kTemplateEditingItem);
  SetTitle(NewListStringParams2(kRecurringListTexts, kTemplateTitleItem, what.c_str(), schedule.name.c_str(), "", "")
               .c_str());
}

// --- Layout by mode ------------------------------------------------------------------------

void GeneralJournalWindow::RefreshButtons() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t mode = GeneralJournal_Mode();
  const bool editing = GeneralJournal().templateEditing;
  // Template editing: Save Template takes Record's place and the schedule
  // button Save as Recurring's; Use Recurring is not offered.
  for (const auto& [id, shown] : {std::pair{kJournalSaveTemplateButton, editing},
                                  std::pair{kJournalTemplateScheduleButton, editing},
                                  std::pair{kJournalSaveRecurringButton, !editing},
                                  std::pair{kJournalUseRecurringButton, !editing}}) {
    if (win::HWND h = FindChildWindowById(id, CurrentWindow)) win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
  }
  // The whole range of ids is visited, not just the present group, so that the buttons of the mode
  // just left are hidden.
  for (std::int32_t m = kEntryNew; m <= kEntryReversal; ++m) {
    for (std::int32_t k = 0; k < 10; ++k) {
      const std::int32_t id = ModeGroupFirst(m) + k;
      // These four do not follow the mode groups. The loop above has set three of them by the
      // template flag, and the tax window's button is left as it is.
      if (id == kJournalSaveRecurringButton || id == kJournalUseRecurringButton || id == kJournalTaxWindowButton ||
          id == kJournalTemplateScheduleButton) {
        continue;
      }
      // Mode 1 records and cancels with the buttons of a new entry.
      const std::int32_t shownMode = mode == kEntryFromTemplate ? kEntryNew : mode;
      win::HWND h = FindChildWindowById(id, CurrentWindow);
      if (h == nullptr) continue;
      // While a template is edited, mode 1 borrows the group of mode 0 but leaves out id 10, whose
      // place Save Template takes.
      const bool shown = m == shownMode && !(editing && k == 0);
      win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
      if (shown && k == 0) SetDefaultButton(h);
    }
  }
  // No button ending in 0 is shown while editing a template, so the loop has named no default
  // button and it is set here.
  if (win::HWND save = FindChildWindowById(kJournalSaveTemplateButton, CurrentWindow); save != nullptr && editing) {
    SetDefaultButton(save);
  }
  // Comes last, because the row is packed by which buttons are visible at this point.
  LayOutBottomRow();
}

// The bottom row from Save as Recurring's place (the schedule button's while
// a template is edited), 5 pixels apart: then Use Recurring, then the
// currency controls while multiple currencies are on. The code over field
// 107 names the local currency too. The currency of a new entry only may be
// chosen; a stored entry keeps its own.
void GeneralJournalWindow::LayOutBottomRow() {
  UpdateWindowCurrencyControls(CurrentWindow);
  if (win::HWND code = FindChildWindowById(kJournalCurrencyCode, CurrentWindow)) {
    win::SetWindowText(code, EntryCurrencyCode().c_str());
  }
  const bool editing = GeneralJournal().templateEditing;
  win::HWND first =
      FindChildWindowById(editing ? kJournalTemplateScheduleButton : kJournalSaveRecurringButton, CurrentWindow);
  if (first == nullptr) return;
  // The next free position, moved on after each control. When the first button ends at 200, the
  // next starts at 205; if that one is 90 wide, the one after it starts at 300.
  std::int32_t left = ChildRect(first).right + kBottomRowGap;
  for (const std::int32_t id : {kJournalUseRecurringButton, kJournalCurrencyTotal, kJournalCurrencyButton}) {
    win::HWND h = FindChildWindowById(id, CurrentWindow);
    // A hidden control takes no room, so those after it close up to the left.
    if (h == nullptr || !win::IsWindowVisible(h)) continue;
    const win::RECT r = ChildRect(h);
    win::MoveWindow(h, left, r.top, r.right - r.left, r.bottom - r.top, 1);
    left += r.right - r.left + kBottomRowGap;
  }
  // Relies on the currency controls having consecutive ids from the code to the button; an id in
  // between that has no control is skipped.
  for (std::int32_t id = kJournalCurrencyCode; id <= kJournalCurrencyButton; ++id) {
    if (win::HWND h = FindChildWindowById(id, CurrentWindow)) {
      win::EnableWindow(h, GeneralJournal_Mode() == kEntryNew && !editing ? 1 : 0);
    }
  }
}

void GeneralJournalWindow::OnActivateNotice() {
  const std::int32_t saved = CurrentWindow;
  // The layout works on CurrentWindow, which may be another window when the notice arrives. It is
  // switched to this one for the call and put back afterwards; a negative index means there is no
  // window to lay out.
  CurrentWindow = ControllerWindowIndex();
  if (CurrentWindow >= 0) LayOutBottomRow();
  CurrentWindow = saved;
}

std::int32_t GeneralJournalWindow::CellOf(std::int32_t line, std::int32_t column) const {
  return ListCellOfRow(kGrid, kGeneralJournalColumns, line, column);
}

std::int32_t GeneralJournalWindow::LineOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kGeneralJournalColumns, cellId);
}

// Each visible cell's enabled state: only in modes 0 to 2, and an amount,
// job or memo only once the line has an account.
void GeneralJournalWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, GeneralJournal_LineCount());
  const std::int32_t mode = GeneralJournal_Mode();
  const bool byName = GeneralJournal().accountsByName;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Cell ids run row by row, so the remainder by the number of columns gives the column. With n
    // columns, the id kGridFirstCellId + n + 2 is column 2 of the second visible row.
    const std::int32_t column = (id - kGridFirstCellId) % kGeneralJournalColumns;
    const TransactionLine* line = GeneralJournal_Line(LineOfCell(id));
    bool enabled = line != nullptr && mode <= kEntryRecordedChangeable && IsEditableColumn(column);
    // Of the two account columns, only the one that matches the accounts-by-name preference can be
    // edited.
    if (enabled && IsAccountColumn(column)) enabled = (column == kColumnAccountByName) == byName;
    if (enabled && !IsAccountColumn(column)) enabled = line->account != 0;
    // A line carries a debit or a credit, not both: with a credit of 50 the debit cell stays
    // disabled until the credit is cleared.
    if (enabled && column == kColumnDebit) enabled = line->credit == 0;
    if (enabled && column == kColumnCredit) enabled = line->debit == 0;
    SetFieldState(i, line != nullptr ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kJournalNumberField, kJournalDateField, kJournalMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    // The number, date and memo are closed in mode 3 only. A reversal being prepared, mode 4, can
    // therefore still get its own number, date and memo although its lines cannot be edited.
    if (i >= 0) SetFieldState(i, 1, mode == kEntryRecordedLocked ? 0 : 1, 0, CurrentWindow);
  }
  // The tax code is the current line's, editable while its account is.
  const TransactionLine* current = GeneralJournal_Line(GeneralJournal().currentLine);
  const bool taxEditable = current != nullptr && current->account != 0 && mode <= kEntryRecordedChangeable;
  if (const std::int32_t i = FindFieldIndexById(kJournalTaxCodeField, CurrentWindow); i >= 0) {
    SetFieldState(i, 1, taxEditable ? 1 : 0, 0, CurrentWindow);
  }
  if (win::HWND button = FindChildWindowById(kJournalTaxLookupButton, CurrentWindow)) {
    win::EnableWindow(button, taxEditable ? 1 : 0);
  }
  RefreshCategoryField();
  // LoadList passes false because it is called during drawing, where asking for another repaint
  // would start the drawing over again.
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// The category and its label show only while categories are tracked; a
// recorded entry's category may change only where its record allows. The
// category field's value word carries the entry's category.
void GeneralJournalWindow::RefreshCategoryField() {
  const bool tracking = CategoryTrackingOn();
  // Depends on the group, field, arrow and label of the category having consecutive ids.
  for (std::int32_t id = kJournalCategoryGroup; id <= kJournalCategoryLabel; ++id) {
    SetFieldHiddenById(id, tracking ? 0 : 1, 0, CurrentWindow);
  }
  const TransactionWindowState& state = GeneralJournalState();
  const bool editable = state.mode <= kEntryRecordedChangeable && CategoryEditableForRecord(CategoryRef());
  ShowCategoryControls(editable ? 1 : 0, GeneralJournal().category, CurrentWindow, 0);
}

// The entry's category checked again: one deleted meanwhile is reported
// and cleared.
void GeneralJournalWindow::CheckCategory() {
  // The field is refreshed first so that its controls carry the entry's category when they are
  // checked. What the check leaves in them is then read back into the entry, which is how a
  // cleared category reaches it.
  RefreshCategoryField();
  CategoryControls_Update(kGeneralJournalKind, CategoryRef());
  GeneralJournal().category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
}

CategoryRecordRef GeneralJournalWindow::CategoryRef() const {
  const TransactionWindowState& state = GeneralJournalState();
  // Modes 0 and 1 have no stored journal line. In mode 1 the record id names a template, so
  // passing it on as a journal line would point at an unrelated record.
  if (state.mode < kEntryRecordedChangeable) return {};
  return CategoryRecordRef{kCategoryRefJournalLine, state.recordId};
}

void GeneralJournalWindow::ScrollToLine(std::int32_t line) {
  // After a scroll the same cell ids stand for other lines, so the enabled states have to be
  // worked out again.
  if (ScrollListToRow(kGrid, line)) RefreshRows();
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString GeneralJournalWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(LineOfCell(fieldId), (fieldId - kGridFirstCellId) % kGeneralJournalColumns);
}

sys::CString GeneralJournalWindow::HeaderText(std::int32_t fieldId) const {
  const GeneralJournalEntry& e = GeneralJournal();
  switch (fieldId) {
    case kJournalNumberField: return e.number;
    case kJournalDateField: return e.date != 0 ? FormatDate(e.date, e.yearEnd) : sys::CString();
    case kJournalMemoField: return GeneralJournalState().memo;
    case kTotalDebitField: return EntryTotal(e.totalDebit);
    case kTotalCreditField: return EntryTotal(e.totalCredit);
    // Shown without its sign: a difference of -20 and one of 20 both read as 20.
    case kOutOfBalanceField: return EntryTotal(std::fabs(e.outOfBalance));
    case kCurrencyField: return EntryCurrencyCode();
    case kJournalCategoryLabel: return sys::CString(CategoryLabelText(kJournalCategoryLabel, CurrentWindow).c_str());
    case kJournalCategoryField: return sys::CString(GetCategoryName(e.category).c_str());
    case kJournalTaxCodeField: {
      // There is one tax code field for all the lines, and it follows the current line. It is
      // blank when that line is missing or has no code.
      const TransactionLine* line = GeneralJournal_Line(e.currentLine);
      return line != nullptr && line->taxCode != 0 ? sys::CString(GetTaxCodeName(line->taxCode).c_str())
                                                   : sys::CString();
    }
    default: return {};
  }
}

sys::CString GeneralJournalWindow::CellText(std::int32_t i, std::int32_t column) const {
  const TransactionLine* line = GeneralJournal_Line(i);
  if (line == nullptr) return {};
  switch (column) {
    case kColumnAccountNumber:
      // The number and name columns are filled in one setting of the preference and the by-name
      // column in the other, so an account never appears in both forms.
      return GeneralJournal().accountsByName || line->account == 0 ? sys::CString()
                                                                     : Account_GetNumberText(line->account, true);
    case kColumnAccountName:
      return GeneralJournal().accountsByName || line->account == 0 ? sys::CString() : Account_GetName(line->account);
    case kColumnAccountByName:
      return GeneralJournal().accountsByName && line->account != 0 ? Account_GetName(line->account) : sys::CString();
    case kColumnDebit: return Amount(line->debit);
    case kColumnCredit: return Amount(line->credit);
    case kColumnCurrency: return line->account != 0 ? EntryCurrencyCode() : sys::CString();
    case kColumnJob: return Job_GetText(GeneralJournal_LineJob(i));
    case kColumnMemo: return line->memo != nullptr ? sys::CString(line->memo) : sys::CString();
    default: return {};
  }
}

std::int32_t GeneralJournalWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 and draws nothing.
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const bool hasLines = GeneralJournal_LineCount() > 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field in edit is left out because the editor shows its text, and the align field only
    // serves OnOpen for placing the grid.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    if (field.id >= kGridFirstCellId) {
      const std::int32_t column = (field.id - kGridFirstCellId) % kGeneralJournalColumns;
      const bool right = column == kColumnDebit || column == kColumnCredit;
      DrawTextJustified(CellText(LineOfCell(field.id), column).c_str(), right ? 2 : 0, &rect);
      continue;
    }
    const bool total = field.id >= kTotalDebitField && field.id <= kOutOfBalanceField;
    // Without lines the three totals stay blank instead of showing zero amounts.
    if (total && !hasLines) continue;
    // The category's group has no frame of its own, so that it leaves no
    // trace while it is hidden; its arrow is drawn with every window's.
    if (field.id == kJournalCategoryGroup) FrameRect(&field.rect);
    if (field.id == kJournalCategoryGroup || field.id == kJournalCategoryArrow) continue;
    DrawTextJustified(HeaderText(field.id).c_str(), total ? 2 : 0, &rect);
  }
  return 1;
}

// The rows that scrolled into view are being drawn: only their states.
std::int32_t GeneralJournalWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t GeneralJournalWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t GeneralJournalWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(id);
    if (GeneralJournal_Line(line) == nullptr) return 0;
    const std::int32_t column = (id - kGridFirstCellId) % kGeneralJournalColumns;
    if (column == kColumnAccountNumberArrow || column == kColumnAccountByNameArrow || column == kColumnJobArrow) {
      // An account's arrow stands directly after its text column, so one less gives the cell to
      // edit. The job's arrow is mapped by name.
      const std::int32_t target = column == kColumnJobArrow ? kColumnJob : column - 1;
      // The open field is committed before the current line moves, since the tax code field writes
      // to whichever line is current.
      if (CommitCurrentField(1) == 0) return 1;
      GeneralJournal().currentLine = line;
      // The command is queued only when the cell could be opened. A job cell on a line without an
      // account is disabled, for example, and a click on its arrow then posts nothing.
      if (EditCell(line, target)) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    }
    GeneralJournal().currentLine = line;
  }
  if (CategoryField_Click(fieldIndex)) return 1;
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t GeneralJournalWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId || GeneralJournal_Line(LineOfCell(fieldId)) == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  // Zero tells the caller that the cell cannot take the focus, either because it has no line or
  // because RefreshRows disabled it.
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  GeneralJournal().currentLine = LineOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool GeneralJournalWindow::EditCell(std::int32_t line, std::int32_t column) {
  if (GeneralJournal_Line(line) == nullptr) return false;
  GeneralJournal().currentLine = line;
  // Scrolling comes before the cell is looked up, because only visible lines have cells. A zero
  // cell id means there is nothing to edit.
  ScrollToLine(line);
  const std::int32_t cell = CellOf(line, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t GeneralJournalWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  GeneralJournalEntry& e = GeneralJournal();
  // The first argument 1 passed to the field handlers below is the opening half; OnFieldEditEnd
  // calls the same handlers with 0 for the commit. Whatever a branch leaves in EditString becomes
  // the editor's text at the end.
  const std::int32_t id = slot->editFieldId;
  if (id == kJournalNumberField) {
    RequiredTextField_Handle(1, &e.number);
    AllowTextKeys(kNumberLength);
  } else if (id == kJournalDateField) {
    DateField_HandleValidated(1, &e.date, &e.yearEnd, 12);
  } else if (id == kJournalMemoField) {
    sys::CString memo = GeneralJournalState().memo;
    TextField_Handle(1, &memo, 1, kMemoLength);
  } else if (id == kJournalTaxCodeField) {
    const TransactionLine* l = GeneralJournal_Line(e.currentLine);
    if (l == nullptr) return 0;
    std::int32_t code = l->taxCode;
    TaxCodeField_Handle(1, &code);
  } else if (id == kJournalCategoryField) {
    // A lookup edit: Display List opens the categories' list on it.
    AllowTextKeys(kCategoryNameLength);
    AppWindowSlot* edited = CurrentSlot();
    edited->editKind = kLookupEditKind;
    edited->lookupListKind = kCategoryLookupType;
    EditString = GetCategoryName(e.category).c_str();
  } else if (id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(id);
    const TransactionLine* l = GeneralJournal_Line(line);
    if (l == nullptr) return 0;
    e.currentLine = line;
    std::int32_t out = 0;
    switch ((id - kGridFirstCellId) % kGeneralJournalColumns) {
      case kColumnAccountNumber:
      case kColumnAccountByName: AccountField_Handle(1, l->account, -1, &out, "", true, false); break;
      case kColumnDebit:
        AllowAmountKeys(kAmountKeys, 2, false);
        // The editor starts from what GeneralJournal_ProposeAmount answers, which need not be the
        // stored amount. The line itself takes the amount only when the cell is committed.
        EditString = Amount(GeneralJournal_ProposeAmount(l->debit, l->account, 0));
        break;
      case kColumnCredit:
        AllowAmountKeys(kAmountKeys, 2, false);
        EditString = Amount(GeneralJournal_ProposeAmount(l->credit, l->account, 1));
        break;
      case kColumnJob: JobField_Handle(1, GeneralJournal_LineJob(line), 0, &out); break;
      default: {
        sys::CString memo = CellText(line, kColumnMemo);
        TextField_Handle(1, &memo, 1, kMemoLength);
      }
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void GeneralJournalWindow::CommitCell(std::int32_t column, std::int32_t line) {
  const TransactionLine* l = GeneralJournal_Line(line);
  if (l == nullptr) return;
  // Starts as the present account, so that the comparison below can tell an untouched cell from a
  // new choice.
  std::int32_t out = l->account;
  switch (column) {
    case kColumnAccountNumber:
    case kColumnAccountByName:
      AccountField_Handle(0, l->account, -1, &out, "", true, false);
      // An unchanged account stops here, before the checks and before the line is touched, so
      // merely passing through the cell changes nothing.
      if (ProgramFailureFlag != 0 || out == l->account) return;
      // An unusable account is not taken: the window's check names the
      // problem. Nothing else is marked, so no later update is affected.
      if (out != 0 && !AccountUsable(out)) {
        PostAppEvent(7, kGeneralJournalKind);
        ProgramFailureFlag = 1;
        return;
      }
      // Tested after AccountUsable, so this message, which names the account and the entry's
      // currency, is shown only for accounts that could otherwise be used.
      if (out != 0 && !AccountInEntryCurrency(out)) {
        AlertListStringParams(kJournalTexts, kOtherCurrencyAccountItem, Account_GetNumberText(out, true).c_str(),
                              EntryCurrencyCode().c_str(), "", "");
        RefuseLineAccount();
        return;
      }
      if (!GeneralJournal_SetLineAccount(line, out)) RefuseLineAccount();
      return;
    // Unlike accounts, jobs and memos, an amount is passed on without comparing it first, and the
    // same holds for credits. The editor may hold a proposed amount that the line does not have
    // yet.
    case kColumnDebit: GeneralJournal_SetDebit(line, ParseDouble(EditString.c_str(), 2)); return;
    case kColumnCredit: GeneralJournal_SetCredit(line, ParseDouble(EditString.c_str(), 2)); return;
    case kColumnJob: {
      const std::int32_t before = GeneralJournal_LineJob(line);
      std::int32_t job = before;
      JobField_Handle(0, before, 0, &job);
      if (ProgramFailureFlag != 0 || job == before) return;
      if (job != 0 && !JobUsable(job)) {
        PostAppEvent(7, kGeneralJournalKind);
        ProgramFailureFlag = 1;
        return;
      }
      GeneralJournal_SetLineJob(line, job, 0);
      // A job or memo marks the entry changed here in the modes after 0 only. In a new entry, this
      // function leaves the flag to the account and amount calls.
      if (GeneralJournal_Mode() != kEntryNew) GeneralJournal().changed = true;
      return;
    }
    case kColumnMemo: {
      sys::CString memo = EditString;
      // Line breaks are replaced before the comparison, so the memo is compared in the form in
      // which it would be kept.
      if (!GeneralJournal().memoMultiLine) memo.Replace('\n', ' ');
      if (memo == CellText(line, kColumnMemo)) return;
      GeneralJournal_SetLineMemo(line, memo.c_str());
      if (GeneralJournal_Mode() != kEntryNew) GeneralJournal().changed = true;
      return;
    }
    default: return;
  }
}

void GeneralJournalWindow::CommitLineTaxCode() {
  const TransactionLine* l = GeneralJournal_Line(GeneralJournal().currentLine);
  if (l == nullptr) return;
  std::int32_t code = l->taxCode;
  TaxCodeField_Handle(0, &code);
  // A refused or unchanged code leaves the line alone; only a real change goes on to
  // GeneralJournal_SetLineTaxCode.
  if (ProgramFailureFlag != 0 || code == l->taxCode) return;
  GeneralJournal_SetLineTaxCode(GeneralJournal().currentLine, code);
}

// A name that names no category (or an empty field left by Return or Tab
// while a category is required) opens the categories' list instead. A new
// entry that was unchanged stays unchanged.
void GeneralJournalWindow::CommitCategory() {
  GeneralJournalEntry& e = GeneralJournal();
  CategoryField_Commit(false);
  // The commit works on the window's category controls, so the entry's category is read back from
  // them, and nothing is marked when it is the same as before.
  const std::int32_t category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
  if (category == e.category) return;
  e.category = category;
  if (GeneralJournal_Mode() != kEntryNew) e.changed = true;
}

std::int32_t GeneralJournalWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  GeneralJournalEntry& e = GeneralJournal();
  // True for every mode but a new entry, so an entry from a template or a reversal is marked
  // changed by these edits as well.
  const bool stored = GeneralJournal_Mode() != kEntryNew;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id == kJournalNumberField) {
      // The handler works on a copy, so a number it refuses never reaches the entry.
      sys::CString number = e.number;
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag == 0 && number != e.number) {
        e.number = number;
        if (stored) e.changed = true;
      }
    } else if (id == kJournalDateField) {
      // The date handler writes straight into the entry, so the old date and year-end mark are
      // kept aside to find out whether anything changed.
      const DayNumber before = e.date;
      const std::int32_t beforeYearEnd = e.yearEnd;
      const std::int32_t mode = GeneralJournal_Mode();
      // The last argument matches the date kinds used when recording: 13 for changing a stored
      // entry, 30 for a reversal and 12 for anything else.
      DateField_HandleValidated(0, &e.date, &e.yearEnd,
                                mode == kEntryRecordedChangeable ? 13 : (mode == kEntryReversal ? 30 : 12));
      if (stored && (e.date != before || e.yearEnd != beforeYearEnd)) e.changed = true;
    } else if (id == kJournalMemoField) {
      sys::CString memo = GeneralJournalState().memo;
      TextField_Handle(0, &memo, 1, kMemoLength);
      // Spaces at both ends are removed before comparing, so adding only those does not mark the
      // entry changed.
      memo.TrimLeft();
      memo.TrimRight();
      if (memo != GeneralJournalState().memo) {
        GeneralJournalState().memo = memo;
        if (stored) e.changed = true;
      }
    } else if (id == kJournalTaxCodeField) {
      CommitLineTaxCode();
    } else if (id == kJournalCategoryField) {
      CommitCategory();
    } else if (id >= kGridFirstCellId) {
      const std::int32_t column = (id - kGridFirstCellId) % kGeneralJournalColumns;
      const std::int32_t line = LineOfCell(id);
      CommitCell(column, line);
      // While a line has no amount, Tab and Shift+Tab move between its debit
      // and credit cells.
      const TransactionLine* l = GeneralJournal_Line(line);
      // Looks at the line after CommitCell, so an amount just typed counts: once 25 is entered as
      // a debit, the direction is left as it was.
      if (ProgramFailureFlag == 0 && l != nullptr && l->debit == 0 && l->credit == 0) {
        if (column == kColumnDebit && NavigationState == 15) NavigationState = 12;
        if (column == kColumnCredit && (NavigationState == 12 || NavigationState == 13)) NavigationState = 15;
      }
    }
  }
  // Folds a failure reported by the caller into the shared flag. Either one ends the method with 0
  // before any navigation takes place.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Must precede the navigation below: an account entered just now enables the line's amount
  // cells, and the next cell can only be opened if it is enabled.
  RefreshRows();
  // The edit is over before a navigation key opens the next cell's edit.
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) {
    // The tax code has no place in the Tab order: typing goes on with the
    // next line's account.
    if (id == kJournalTaxCodeField) {
      const std::int32_t next = std::min(e.currentLine + 1, GeneralJournal_LineCount() - 1);
      EditCell(next, e.accountsByName ? kColumnAccountByName : kColumnAccountNumber);
    } else {
      OnTabKey();
    }
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A record chosen in the lookup list of an account or job cell goes into
// the cell's edit and is committed, so the line takes it at once.
std::int32_t GeneralJournalWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  // The tax code field passes at once; among the others only account and job cells take a chosen
  // record, and the rest answer 0 without touching the editor.
  if (slot->editFieldId != kJournalTaxCodeField) {
    if (slot->editFieldId < kGridFirstCellId) return 0;
    const std::int32_t column = (slot->editFieldId - kGridFirstCellId) % kGeneralJournalColumns;
    if (!IsAccountColumn(column) && column != kColumnJob) return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- The window's check --------------------------------------------------------------------

std::int32_t GeneralJournalWindow::OnRefresh() {
  TransactionWindowState& state = GeneralJournalState();
  // Modes 0 and 1 skip this part, since they have no stored entry that could have vanished or
  // changed its state.
  if (state.mode >= kEntryRecordedChangeable) {
    if (GetTransactionFirstLine(state.recordId) == 0) {
      ShowOptionalListMessage(kJournalTexts, kEntryGoneItem, kGeneralJournalKind, 2);
      return 1;
    }
    const bool changeable = IsTransactionChangeable(kRecordTypeJournal, state.recordId) != 0;
    // Mode 2 expects a changeable entry, modes 3 and 4 a locked one; anything else is a conflict,
    // unless the preference explains it.
    if (changeable != (state.mode == kEntryRecordedChangeable)) {
      // The preference that lets recorded transactions be changed was
      // turned over: nobody changed the entry, it is shown again as it now
      // may be handled.
      if ((GetPreferenceFlag(kPrefTransactionsChangeable) != 0) != GeneralJournal().changesAllowedWhenShown) {
        CommitCurrentField(0);
        ShowStoredEntry(state.recordId);
        return 1;
      }
      ReportWindowRecordConflict(kJournalTexts, kEntryConflictItem, kGeneralJournalKind, 0);
      return 1;
    }
  }
  // Currency 0 is the local one and has no record to look for, so it never counts as missing.
  const bool currencyMissing = state.currency != 0 && GetKey(kRecordTypeCurrency, state.currency) == 0;
  bool accountCleared = false;
  bool jobCleared = false;
  std::int32_t withoutExchange = 0;
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const TransactionLine* line = GeneralJournal_Line(i);
    // An account that fails either test is taken off its line at once. The lack of an exchange
    // account is only noted, for the first such account, and that account stays.
    if (line->account != 0 && (!AccountUsable(line->account) || !AccountInEntryCurrency(line->account))) {
      GeneralJournal_SetLineAccount(i, 0);
      accountCleared = true;
    } else if (withoutExchange == 0 && line->account != 0 && AccountLacksExchangeAccount(line->account)) {
      withoutExchange = line->account;
    }
    const std::int32_t job = GeneralJournal_LineJob(i);
    if (job != 0 && !JobUsable(job)) {
      GeneralJournal_SetLineJob(i, 0, 0);
      jobCleared = true;
    }
  }
  // One message at most is shown, the most serious first. If both an account and a job were
  // cleared, only the account is mentioned, though both cells are already empty.
  if (currencyMissing) {
    ShowOptionalListMessage(kJournalTexts, kCurrencyMissingItem, kGeneralJournalKind, kCurrencyMissingOption);
  } else if (accountCleared) {
    ShowWindowMessage(kJournalTexts, kAccountClearedItem, kGeneralJournalKind);
  } else if (jobCleared) {
    ShowWindowMessage(kJournalTexts, kJobClearedItem, kGeneralJournalKind);
  } else if (withoutExchange != 0) {
    AlertListStringParams(kJournalTexts, kNoExchangeAccountItem, Account_GetNumberText(withoutExchange, true).c_str(),
                          "", "", "");
  }
  CheckCategory();
  RefreshRows();
  CategoryControls_Refresh();
  return 1;
}

// --- Buttons, Edit item 7, closing ---------------------------------------------------------

bool GeneralJournalWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // Remembered before the commit ends the edit, so that a refused recording can put the editor
  // back in the same field.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  const RecordResult result = GeneralJournal_RecordEntry();
  if (result == RecordResult::kClosed) {
    PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
    return true;
  }
  if (result != RecordResult::kRecorded) {
    // The editor goes back where it was (or onto the job the question asked
    // for); the refusal stays in the failure flag.
    RefreshRows();
    // The flag is lowered while an editor is opened and raised again below, so the editor can
    // start normally and the caller still learns of the refusal.
    ProgramFailureFlag = 0;
    if (result == RecordResult::kNeedsJob) EditCell(GeneralJournal().currentLine, kColumnJob);
    else if (result == RecordResult::kNeedsCategory) BeginEditField(kJournalCategoryField);
    else if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // Recording has returned the entry to mode 0, and the window is rebuilt to match.
  SetTitleForMode();
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
  BeginEditField(kJournalDateField);
  return true;
}

// An entry taken from a template in a window that stays open after
// recording gives way to a fresh entry; any other entry closes the window.
void GeneralJournalWindow::Cancel() {
  // The text in the editor is given up, and a failure from ending the edit must not stop the
  // cancelling, so the flag is cleared next.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  GeneralJournalEntry& e = GeneralJournal();
  if (GeneralJournal_Mode() == kEntryFromTemplate && !e.closeAfterRecording) {
    e.templateEditing = false;
    GeneralJournal_EraseEntry();
    SetTitleForMode();
    RefreshButtons();
    RefreshRows();
    sys::CString text;
    SetEraseItemText(text);
    BeginEditField(kJournalDateField);
    return;
  }
  // Cleared before the close is queued, so that OnClose does not ask about an entry the user has
  // just cancelled.
  e.changed = false;
  GeneralJournal_EraseEntry();
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
}

std::int32_t GeneralJournalWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  // The buttons with an id of their own are tested before the mode groups, so that an id falling
  // between 10 and 59 is not taken for Record or Cancel by its last digit.
  if (id == kJournalSaveRecurringButton) {
    SaveAsRecurring();
    return 1;
  }
  if (id == kJournalUseRecurringButton) {
    UseRecurring();
    return 1;
  }
  if (id == kJournalTaxLookupButton) {
    EditLineTaxCode();
    return 1;
  }
  if (id == kJournalTaxWindowButton) {
    OpenTaxWindow();
    return 1;
  }
  if (id == kJournalSaveTemplateButton) {
    SaveTemplate();
    return 1;
  }
  if (id >= kJournalCurrencyCode && id <= kJournalCurrencyButton) {
    ChooseCurrency();
    return 1;
  }
  if (id == kJournalTemplateScheduleButton) {
    // This button shows only while a template is edited, when the record id is the template's.
    PostRegistryCommand(kSaveRecurringKind, GeneralJournalState().recordId);
    return 1;
  }
  // The five mode groups together: a last digit of 0 records and 3 cancels. Id 33, for example, is
  // Cancel in mode 2, whose group starts at 30. Other digits go to the base class.
  if (id >= 10 && id < 60) {
    if (id % 10 == 0) {
      Record();
      return 1;
    }
    if (id % 10 == 3) {
      Cancel();
      return 1;
    }
  }
  return WindowController::OnItemHit(control);
}

namespace {

// A template works its taxes out again each time it is used, so taxes
// overwritten by hand are not kept: the user is asked to go on (button 2).
bool ConfirmEditedTaxesRecalculated() {
  // Supplies the text that the alert on the next line puts into its message, so it has to come
  // first.
  ParamText(GetIndString(kJournalTexts, kTemplateTaxesWhatItem).c_str(), "", "", "");
  return ShowAlert(kTemplateTaxesAlert, kCautionAlertKind) == kGoOnButton;
}

}  // namespace

bool GeneralJournalWindow::SaveAsRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  const GeneralJournalEntry& e = GeneralJournal();
  if (e.outOfBalance != 0) {
    AlertFromStringList(kJournalTexts, kOutOfBalanceToSaveItem);
    ProgramFailureFlag = 1;
    return false;
  }
  // An untouched new entry has nothing worth saving and is turned away without a message.
  if (GeneralJournal_Mode() == kEntryNew && !e.changed) return false;
  if (GeneralJournal_HasEditedTax() && !ConfirmEditedTaxesRecalculated()) return false;
  TransactionLine* lines = GeneralJournal_CopyToRecurring();
  const bool any = LineCount(lines) > 0;
  if (any) {
    OpenSaveAsRecurring(kGeneralJournalKind, lines, GeneralJournalState().memo.c_str(), e.date, e.category,
                        GeneralJournalState().currency);
  }
  // The copied lines are freed here whether or not they were handed on, with a null header because
  // only lines were built.
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  return any;
}

bool GeneralJournalWindow::UseRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  // Using a template replaces the entry in the window, so an entry with changes is refused instead
  // of being lost.
  if (GeneralJournal().changed) {
    AlertFromStringList(kWindowMessageList, kInvalidEntryItem);
    ProgramFailureFlag = 1;
    return false;
  }
  OpenUseRecurring(kGeneralJournalKind, 0);
  return true;
}

bool GeneralJournalWindow::EditLineTaxCode() {
  if (CommitCurrentField(1) == 0) return false;
  const TransactionLine* line = GeneralJournal_Line(GeneralJournal().currentLine);
  if (line == nullptr || line->account == 0 || GeneralJournal_Mode() > kEntryRecordedChangeable) return false;
  // The commit may have given the line its account, and the tax code field is enabled only after
  // the rows are refreshed.
  RefreshRows();
  if (BeginEditField(kJournalTaxCodeField) == 0) return false;
  PostAppEvent(kMenuCommandQueue, 203, 16);
  return true;
}

// The tax window works on the entry's summary itself; what it overwrites
// marks the entry changed, and its recalculation computes the summary
// from the lines again.
bool GeneralJournalWindow::OpenTaxWindow() {
  if (CommitCurrentField(1) == 0) return false;
  GeneralJournalEntry& e = GeneralJournal();
  // The tax window gets pointers to the entry's own vectors, so its edits land in what recording
  // stores. It may change them in modes 0 to 2 only.
  TaxWindowHandOver handOver;
  handOver.summary = &e.taxSummary;
  handOver.links = &e.taxLinks;
  handOver.editable = GeneralJournal_Mode() <= kEntryRecordedChangeable;
  // The callback captures nothing and looks the window up when it runs, since the index may have
  // changed by then; a negative index means there is nothing to redraw.
  handOver.changed = [] {
    GeneralJournal().changed = true;
    const std::int32_t index = Controller()->ControllerWindowIndex();
    if (index >= 0) win::InvalidateRect(AppWindows[index].contentHwnd, nullptr, 1);
  };
  handOver.recalculate = [] { GeneralJournal_ComputeTaxes(); };
  SetTaxWindowHandOver(handOver);
  PostAppEvent(kOpenKindForValueQueue, kTaxSummaryKind, kGeneralJournalKind);
  return true;
}

bool GeneralJournalWindow::SaveTemplate() {
  if (CommitCurrentField(1) == 0) return false;
  GeneralJournalEntry& e = GeneralJournal();
  if (e.outOfBalance != 0) {
    AlertFromStringList(kJournalTexts, kOutOfBalanceToSaveItem);
    ProgramFailureFlag = 1;
    return false;
  }
  TransactionLine* lines = GeneralJournal_CopyToRecurring();
  // Writes the lines, memo and category back to the template whose id is in recordId. On failure
  // the window stays open with the entry still marked as it was.
  const bool saved =
      ReplaceRecurringTemplate(GeneralJournalState().recordId, true, lines, GeneralJournalState().memo.c_str(),
                               e.category);
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  if (!saved) return false;
  e.changed = false;
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  return true;
}

bool GeneralJournalWindow::ChooseCurrency() {
  if (CommitCurrentField(1) == 0 || GeneralJournal_Mode() != kEntryNew) return false;
  // The currency window asks before it clears an entry the window marks
  // changed.
  if (AppWindowSlot* slot = CurrentSlot()) {
    // The window's flag is brought into line with the entry in both directions, so a flag left
    // from an earlier entry does not cause a needless question.
    if (GeneralJournal().changed) slot->windowFlags |= kWindowContentsChanged;
    else slot->windowFlags &= ~kWindowContentsChanged;
  }
  PostAppEvent(kOpenKindForValueQueue, kTransactionCurrencyDialogKind, kGeneralJournalKind);
  return true;
}

void GeneralJournalWindow::RestartInNewCurrency() {
  // Registered as this kind's restart procedure. The entry is emptied first, then the row is laid
  // out again because it shows the currency's code.
  GeneralJournal_ResetEntry(true);
  RefreshRows();
  LayOutBottomRow();
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t GeneralJournalWindow::SetEraseItemText(sys::CString& text) {
  // The texts stand in mode order from item 19: mode 0 takes 19, mode 2 takes 21 and mode 4 takes
  // 23. A new mode would need its text in the same place in the list.
  text = GetIndString(kJournalTexts, static_cast<std::int16_t>(kEditItemFirst + GeneralJournal_Mode()));
  SetEditMenuItemText(kJournalTexts, static_cast<std::int16_t>(kEditItemFirst + GeneralJournal_Mode()));
  return 1;
}

bool GeneralJournalWindow::EditErase() {
  // Taken before anything is committed or erased, so that the choice between deleting, reversing
  // and erasing follows the mode the user saw.
  const std::int32_t mode = GeneralJournal_Mode();
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  bool done = true;
  if (mode == kEntryRecordedChangeable) done = GeneralJournal_DeleteEntry();
  else if (mode == kEntryRecordedLocked) done = GeneralJournal_ReverseEntry();
  else GeneralJournal_EraseEntry();
  SetTitleForMode();
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
  // The mode is read again because the action may have changed it. After a refused reversal it is
  // still 3, where the date field is disabled, so no edit is started.
  if (GeneralJournal_Mode() != kEntryRecordedLocked) BeginEditField(kJournalDateField);
  return done;
}

std::int32_t GeneralJournalWindow::Revert() { return EditErase() ? 1 : 0; }

std::int32_t GeneralJournalWindow::OnClose() {
  const AppWindowSlot* slot = CurrentSlot();
  // When the window is being closed because of a conflict, the text in the editor is given up,
  // failures are cleared and no question is asked, so the close cannot be held back here.
  const bool conflict = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  CommitCurrentField(conflict ? 0 : 1);
  if (conflict) ProgramFailureFlag = 0;
  if (ProgramFailureFlag != 0) return 0;
  GeneralJournalEntry& e = GeneralJournal();
  // Template editing is left out of the question; its changes are kept only through Save Template.
  if (e.changed && !conflict && !e.templateEditing) {
    ConfirmForCurrentWindow(GeneralJournal_Mode() == kEntryRecordedChangeable);
    if (ProgramFailureFlag != 0) return 0;
  }
  TransactionWindowState& state = GeneralJournalState();
  // The entry outlives its window, so it is left here as a new one would be: the window's own date
  // back in place, the lines freed and the mode and record id reset.
  if (state.mode >= kEntryRecordedChangeable) {
    e.date = e.savedDate;
    e.yearEnd = e.savedYearEnd;
  }
  e.editingCopy.reset();
  e.templateEditing = false;
  GeneralJournal_FreeLines();
  e.changed = false;
  state.mode = kEntryNew;
  state.recordId = 0;
  return WindowController::OnClose();
}

std::int32_t GeneralJournalWindow::OnRecap(std::int32_t query) {
  // A query only learns that this window can show a recap; the recap is built when the argument is
  // 0.
  if (query == 0) GeneralJournal_BuildRecap();
  return 1;
}

void OpenGeneralJournal() { DispatchKindOpen(kGeneralJournalKind); }

void RegisterGeneralJournalProcedures() {
  // The procedures call Controller() when they run, so registering them does not yet create the
  // window's controller.
  SetTransactionEntryRestart(kGeneralJournalKind, [] { Controller()->RestartInNewCurrency(); });
  RegisterKindProc(16, kGeneralJournalKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kGeneralJournalKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
