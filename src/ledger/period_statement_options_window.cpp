// The period statement options window (see period_statement_options_window.h).
#include "ledger/period_statement_options_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/find_transactions_window.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "win/messages.h"
#include "windows/control_drawing.h"
#include "windows/field_validation.h"
#include "windows/menu_command_list.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

using namespace statement_window;

constexpr std::int16_t kRecordTypeCompany = 1;
constexpr std::int16_t kSpanNames = 15201;
constexpr std::int16_t kBasisNames = 15202;
constexpr std::int16_t kMonthFormat = 15203;
constexpr std::int16_t kMonthNames = 513;
// Month indexes run from 0 to 23, the range StatementMonthOfIndex is given.
constexpr std::int32_t kMonthCount = 24;
// The printed form of the statement, previewed without a record.
constexpr std::int32_t kPeriodStatementFormType = 25;

// Copies the bytes instead of casting the pointer, so neither alignment nor aliasing matters. T
// must have the stored width: 32 bits for the flags and accounts, 16 for the month index, span and
// basis.
template <typename T>
T Read(const StatementOptions& o, int offset) {
  T value;
  std::memcpy(&value, o.bytes + offset, sizeof value);
  return value;
}

// The counterpart of Read, with the same rule for T. Callers name T outright, since the type of
// the value passed could otherwise write too many bytes over the next field.
template <typename T>
void Write(StatementOptions& o, int offset, T value) {
  std::memcpy(o.bytes + offset, &value, sizeof value);
}

// The 24 month texts as a choice list: a count, then the texts, each ended
// by a zero byte.
char* NewMonthList() {
  // The first two bytes are reserved for the count, then the texts are appended in index order, so
  // an entry's place in the list is its month index.
  std::string bytes(2, '\0');
  const std::int16_t count = kMonthCount;
  std::memcpy(bytes.data(), &count, 2);
  for (std::int32_t i = 0; i < kMonthCount; ++i) {
    bytes += StatementMonthText(i).c_str();
    bytes += '\0';
  }
  // The list stays null if no block can be had. Otherwise the caller owns it and frees it with
  // DisposeAndClear.
  char* list = nullptr;
  NewZeroedBlock(&list, static_cast<std::int32_t>(bytes.size()));
  if (list != nullptr) std::memcpy(list, bytes.data(), bytes.size());
  return list;
}

}  // namespace

// The copy starts at byte 0 of the record, so the offsets of statement_options fit both the record
// and this buffer. A shorter record leaves the rest at 0.
StatementOptions LoadStatementOptions() {
  StatementOptions o{};
  const std::int32_t id = GetSystemRecord129();
  const std::uint8_t* r = id != 0 ? UseRecord(kRecordTypeCompany, id) : nullptr;
  if (r == nullptr) return o;
  const std::int32_t size = GetRecordSize(r);
  std::memcpy(o.bytes, r, static_cast<std::size_t>(size < statement_options::kSize ? size : statement_options::kSize));
  ReleaseRecord(kRecordTypeCompany, id);
  return o;
}

bool SaveStatementOptions(const StatementOptions& o) {
  const std::int32_t id = GetSystemRecord129();
  // Both failures return before an update is open, so EndUpdate is not owed.
  if (id == 0 || !BeginUpdate()) return false;
  // Asks for room for all the options, since the stored record may be shorter than the offsets
  // written below.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCompany, id, statement_options::kSize);
  if (r != nullptr) {
    const auto stored = GetField<std::uint32_t>(r, statement_options::kFlags);
    const auto flags = Read<std::uint32_t>(o, statement_options::kFlags);
    // Takes bit 0 from the window and the other bits from the record: stored 0x6 with option 0x1
    // gives 0x7. The other flag bits held in the window are never written back.
    PutField<std::uint32_t>(r, statement_options::kFlags,
                            (stored & ~statement_options::kYearEndFlag) | (flags & statement_options::kYearEndFlag));
    for (int offset : {statement_options::kMonthIndex, statement_options::kSpan, statement_options::kBasis}) {
      PutField<std::int16_t>(r, offset, Read<std::int16_t>(o, offset));
    }
    for (int offset : {statement_options::kFirstAccount, statement_options::kSecondAccount}) {
      PutField<std::int32_t>(r, offset, Read<std::int32_t>(o, offset));
    }
    MarkRecordChanged(statement_options::kFieldOptions, id);
    ReleaseRecord(kRecordTypeCompany, id);
  }
  // Runs even when the record could not be used, to close the update begun above.
  EndUpdate();
  // The statement in hand was computed from the old options; dropping it makes the next
  // CurrentPeriodStatement read the stored ones.
  ForgetPeriodStatement();
  return r != nullptr;
}

sys::CString StatementMonthText(std::int32_t index) {
  std::int32_t month = 0;
  std::int32_t year = 0;
  StatementMonthOfIndex(index, &month, &year);
  // The month, 1 to 12, serves directly as the item number in the list of month names.
  return NewListStringParams2(kMonthFormat, 2, GetIndString(kMonthNames, month).c_str(), std::to_string(year).c_str(),
                              "", "");
}

PeriodStatementOptionsWindow::PeriodStatementOptionsWindow()
    : WindowController(kPeriodStatementOptionsKind, kFirstAccount, kSecondAccount, 0) {}

std::int32_t PeriodStatementOptionsWindow::OnOpen() {
  // Loaded before the base class opens the window, so FieldText has the stored options from the
  // first drawing on, and each opening starts from what is stored.
  options_ = LoadStatementOptions();
  const std::int32_t opened = WindowController::OnOpen();
  if (opened == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  if (win::HWND box = FindChildWindowById(kYearEnd, own)) {
    // The box is shown only with 13 periods, but its check mark is set either way, and the flag in
    // the options is left as it was stored.
    const bool thirteen = CompanyFiscal.periodCount == 13;
    win::ShowWindow(box, thirteen ? win::SW_SHOW : win::SW_HIDE);
    const bool on = (Read<std::uint32_t>(options_, statement_options::kFlags) & statement_options::kYearEndFlag) != 0;
    win::SendMessage(box, win::BM_SETCHECK, on ? 1 : 0, 0);
  }
  BeginEditField(kFirstAccount);
  return opened;
}

// Any id other than kFirstAccount means the second account, so callers must pass one of the two
// account fields and not a name field.
std::int32_t PeriodStatementOptionsWindow::AccountAt(std::int32_t field) const {
  return Read<std::int32_t>(options_,
                            field == kFirstAccount ? statement_options::kFirstAccount : statement_options::kSecondAccount);
}

void PeriodStatementOptionsWindow::SetAccountAt(std::int32_t field, std::int32_t account) {
  Write<std::int32_t>(options_, field == kFirstAccount ? statement_options::kFirstAccount : statement_options::kSecondAccount,
                      account);
  // Repaints the whole client area because the account's name is drawn in a field of its own,
  // which changes with it.
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
}

sys::CString PeriodStatementOptionsWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kMonth: return StatementMonthText(Read<std::int16_t>(options_, statement_options::kMonthIndex));
    // Stored choices count from 0 and list items from 1: span 2 shows item 3.
    case kSpan: return GetIndString(kSpanNames, Read<std::int16_t>(options_, statement_options::kSpan) + 1);
    case kBasis: return GetIndString(kBasisNames, Read<std::int16_t>(options_, statement_options::kBasis) + 1);
    case kFirstAccount:
    case kSecondAccount: return Account_GetDisplayName(AccountAt(fieldId));
    case kFirstAccountName: return Account_GetName(AccountAt(kFirstAccount));
    case kSecondAccountName: return Account_GetName(AccountAt(kSecondAccount));
    default: return sys::CString();
  }
}

// Takes over editing only for the two account fields; for others it returns 0. The account is not
// changed here, as out is a local whose result is not stored.
std::int32_t PeriodStatementOptionsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id != kFirstAccount && id != kSecondAccount) return 0;
  std::int32_t out = AccountAt(id);
  AccountField_Handle(1, AccountAt(id), -1, &out, "", false, false);
  editing_ = 1;
  return 1;
}

// Turns the typed text into an account before the base class ends the edit. When the edit has
// already failed, the options are left alone and the base class does the rest.
std::int32_t PeriodStatementOptionsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return WindowController::OnFieldEditEnd(failed);
  const std::int32_t id = slot->editFieldId;
  if (id == kFirstAccount || id == kSecondAccount) {
    // Emptied text keeps out at 0, which clears the account; the statement then adds nothing for
    // it.
    std::int32_t out = 0;
    if (!EditString.IsEmpty()) {
      AccountField_Handle(0, AccountAt(id), -1, &out, "", false, false);
      // A failed lookup returns 0 and leaves both the edit and the stored account as they were.
      if (ProgramFailureFlag != 0) return 0;
    }
    if (out != AccountAt(id)) SetAccountAt(id, out);
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PeriodStatementOptionsWindow::OnFieldHit(std::int32_t fieldIndex) {
  AppWindowSlot* slot = CurrentSlot();
  // The hit arrives as a position in the window's field table, and the cases below go by field id.
  // A position outside the table gives id 0 and goes to the base class.
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  switch (id) {
    case kMonth: {
      // An account edit still open is committed before the popup appears. If it is refused, the
      // hit counts as handled and the month stays.
      if (CommitCurrentField(1) == 0) return 1;
      char* list = NewMonthList();
      const gdi::RECT rect = slot->fields[fieldIndex].rect;
      const std::int16_t current = Read<std::int16_t>(options_, statement_options::kMonthIndex);
      const std::int32_t chosen = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
      // The list is needed only while the popup is open. The choice is an index, not a pointer
      // into it.
      DisposeAndClear(&list);
      Write<std::int16_t>(options_, statement_options::kMonthIndex, static_cast<std::int16_t>(chosen));
      break;
    }
    case kSpan:
    case kBasis: {
      const int offset = id == kSpan ? statement_options::kSpan : statement_options::kBasis;
      const std::int32_t chosen =
          PopupFieldSelectAt(fieldIndex, id == kSpan ? kSpanNames : kBasisNames, Read<std::int16_t>(options_, offset));
      Write<std::int16_t>(options_, offset, static_cast<std::int16_t>(chosen));
      break;
    }
    case kFirstAccount:
    case kSecondAccount:
      FocusAndEditField(this, id);
      // Starting an edit returns at once, without the repaint that follows a popup choice.
      return 1;
    default: return WindowController::OnFieldHit(fieldIndex);
  }
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

// The order matters: the open edit is committed so that options_ is complete, the period is
// checked, and the options are saved before the preview, whose fields read the statement from the
// stored record.
bool PeriodStatementOptionsWindow::Accept() {
  if (CommitCurrentField(1) == 0) return false;
  // A temporary statement built from the window's bytes, not the stored ones. CheckStart needs
  // only the dates set by the constructor, so Compute and its journal scan are not run.
  const PeriodStatement statement(options_.bytes);
  if (!statement.CheckStart()) {
    AlertFromStringList(kTexts, kPeriodRefusedItem);
    return false;
  }
  SaveStatementOptions(options_);
  PreviewFormThroughServices(kPeriodStatementFormType, 0);
  return true;
}

std::int32_t PeriodStatementOptionsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOk: Accept(); return 1;
    case kCancel:
      // The result is not looked at and the failure flag is cleared, so an account that cannot be
      // accepted does not keep the window from closing.
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostClose();
      return 1;
    case kYearEnd: {
      auto flags = Read<std::uint32_t>(options_, statement_options::kFlags);
      // The bit in options_ is what counts; the check mark is then set from it. Nothing is stored
      // until Accept.
      flags ^= statement_options::kYearEndFlag;
      Write<std::uint32_t>(options_, statement_options::kFlags, flags);
      win::SendMessage(control, win::BM_SETCHECK, (flags & statement_options::kYearEndFlag) != 0 ? 1 : 0, 0);
      return 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t PeriodStatementOptionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t id : {kMonth, kSpan, kBasis, kFirstAccount, kFirstAccountName, kSecondAccount, kSecondAccountName}) {
    // The field being edited is left out because its edit control shows the text, and drawing here
    // would paint the old value over it.
    if (FindFieldIndexById(id, own) < 0 || AppWindows[own].editFieldId == id) continue;
    const gdi::RECT rect = GetFieldRectById(id, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(id), kJustifyLeft, &inset);
  }
  return 1;
}

// A procedure window: its open procedure makes its controller.
void RegisterPeriodStatementOptionsProcedures() {
  RegisterKindProc(16, kPeriodStatementOptionsKind, [](std::int32_t) {
    WindowController** slot = KindControllerSlot(kPeriodStatementOptionsKind);
    // The controller is made at the first opening and kept in the slot, so later openings reuse
    // it.
    if (*slot == nullptr) *slot = new PeriodStatementOptionsWindow();
    (*slot)->OnOpen();
  });
}
