// The recap table and the recap window (see general_journal_recap.h).
#include "ledger/general_journal_recap.h"

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "ledger/general_journal_entry.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/exchange_lines.h"
#include "objects/transaction_currency.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRecapTexts = 3160;
constexpr std::int16_t kEmptyRecapItem = 9;
constexpr std::int16_t kTitleItem = 10;
constexpr std::int16_t kKindPrefixes = 522;
constexpr std::int32_t kColumns = 12;
constexpr std::int32_t kTitleField = 201;
constexpr std::int32_t kAlignField = 202;
constexpr std::int32_t kList = 9;
constexpr std::int32_t kLocalAmountsRadio = 11;
constexpr std::int32_t kOwnAmountsRadio = 12;

std::vector<RecapEntry> table;
std::int32_t sourceKind = -1;
bool localAmounts = true;

// The source window's currency, 0 when it is local.
std::int32_t SourceCurrency() {
  const std::int32_t n = FindWindowSlot(sourceKind);
  return n >= 0 ? GetWindowSlotCurrency(n) : 0;
}

bool SourceInForeignCurrency() {
  const std::int32_t currency = SourceCurrency();
  return IsMultiCurrencyEnabled() && currency != 0 && !IsLocalCurrency(currency);
}

// The recap's title: its opening words followed by the source window's title.
sys::CString RecapTitle() {
  char source[256] = {};
  const std::int32_t n = FindWindowSlot(sourceKind);
  if (n >= 0) win::GetWindowText(AppWindows[n].hwnd, source, sizeof source);
  return GetIndString(kRecapTexts, kTitleItem) + source;
}

RecapEntry& Append() {
  table.emplace_back();
  return table.back();
}

void CopyNumber(char* out, const char* reference) {
  std::strncpy(out, reference, sizeof(RecapEntry::number) - 1);
  out[sizeof(RecapEntry::number) - 1] = '\0';
}

// The recap window: the table's rows under the source window's title.
class RecapWindow : public WindowController {
 public:
  RecapWindow() : WindowController(kRecapKind) {}

  std::int32_t OnOpenWithRecord(std::int32_t kind, std::int32_t doOpen) override {
    if (doOpen == 0) return 0;
    if (sourceKind == -1) sourceKind = kind;
    const bool wasOpen = IsKindOpen(kRecapKind);
    OpenControllerWindow(kRecapKind);
    if (ProgramFailureFlag != 0) return 0;
    sourceKind = kind;
    if (!wasOpen) {
      accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
      const bool choice = SourceInForeignCurrency();
      for (const std::int32_t id : {kLocalAmountsRadio, kOwnAmountsRadio}) {
        if (win::HWND radio = FindChildWindowById(id, CurrentWindow)) ShowChildWindow(radio, choice);
      }
      CheckCurrencyChoice(true);
    }
    if (Rebuild() == 0) {
      PostAppEvent(kCloseKindQueue, kRecapKind);
      AlertFromStringList(kRecapTexts, kEmptyRecapItem);
      return 1;
    }
    title_ = RecapTitle();
    SetTitle(title_.c_str());
    return 1;
  }

  std::int32_t OnClose() override {
    Recap_FreeTable();
    sourceKind = -1;
    return WindowController::OnClose();
  }

  std::int32_t OnItemHit(win::HWND control) override {
    const std::int32_t id = GetControlId(control);
    if (id == kLocalAmountsRadio || id == kOwnAmountsRadio) {
      const bool local = id == kLocalAmountsRadio;
      if (local == localAmounts) return 1;
      CheckCurrencyChoice(local);
      Rebuild();
      return 1;
    }
    PostAppEvent(kCloseKindQueue, kRecapKind);
    return 1;
  }

  std::int32_t LoadList(std::int32_t) override { return 1; }
  std::int32_t RefreshList(std::int32_t) override { return Redraw(); }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return 1;
    const std::int32_t list = FindListControlIndex(kList, CurrentWindow);
    const std::int32_t top = list >= 0 ? slot->controls[list].firstRow : 0;
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      const FieldEntry& field = slot->fields[i];
      gdi::RECT rect = field.rect;
      rect.left += 3;
      rect.right -= 3;
      if (field.id == kTitleField) {
        DrawTextJustified(title_.c_str(), 1, &rect);
        continue;
      }
      if (field.id < kGridFirstCellId) continue;
      const std::int32_t row = top + (field.id - kGridFirstCellId) / kColumns;
      if (row < 0 || row >= static_cast<std::int32_t>(table.size())) continue;
      const std::int32_t column = (field.id - kGridFirstCellId) % kColumns;
      const RecapEntry& e = table[static_cast<std::size_t>(row)];
      if (column == 11) {
        // The end of a transaction: a line across the row.
        if (e.endMark != 0) {
          MoveTo(field.rect.left, field.rect.top + 5);
          LineTo(field.rect.right, field.rect.top + 5);
        }
        continue;
      }
      const bool right = column == 6 || column == 7;
      const std::int32_t justify = column == 1 || column == 4 ? 1 : (right ? 2 : 0);
      DrawTextJustified(CellText(e, column).c_str(), justify, &rect);
    }
    return 1;
  }

 private:
  void CheckCurrencyChoice(bool local) {
    localAmounts = local;
    for (const std::int32_t id : {kLocalAmountsRadio, kOwnAmountsRadio}) {
      if (win::HWND radio = FindChildWindowById(id, CurrentWindow)) {
        win::SendMessage(radio, win::BM_SETCHECK, (id == kLocalAmountsRadio) == local ? win::BST_CHECKED : win::BST_UNCHECKED,
                         0);
      }
    }
  }

  // Exchange lines and local amounts are in the local currency, the rest
  // in the source window's.
  static sys::CString CurrencyCode(const RecapEntry& e) {
    const bool local = e.exchangeLine != 0 || Recap_ShowsLocalAmounts();
    const std::int32_t currency = local ? 0 : SourceCurrency();
    return GetCurrencyText(currency != 0 ? currency : GetLocalCurrencyId(), true);
  }

  sys::CString CellText(const RecapEntry& e, std::int32_t column) const {
    const bool byNumber = !accountsByName_;
    const bool debitShown = e.debit != 0 || (e.debit == 0 && e.credit == 0 && e.signedAmount > 0);
    const bool creditShown = e.credit != 0 || (e.debit == 0 && e.credit == 0 && e.signedAmount < 0);
    switch (column) {
      case 0: return e.documentKind >= 0 ? GetIndString(kKindPrefixes, e.documentKind + 1) : sys::CString();
      case 1: return e.date != 0 ? FormatDate(e.date, e.yearEnd) : sys::CString();
      case 2: return e.memo != nullptr ? sys::CString(e.memo) : sys::CString();
      case 3: return e.number;
      case 4: return byNumber && e.account != 0 ? Account_GetNumberText(e.account, true) : sys::CString();
      case 5: return byNumber && e.account != 0 ? Account_GetName(e.account) : sys::CString();
      case 6: return debitShown && e.documentKind == -1 && e.endMark == 0 ? FormatAmount(e.debit != 0 ? e.debit : e.signedAmount, 0) : sys::CString();
      case 7: return creditShown && e.documentKind == -1 && e.endMark == 0 ? FormatAmount(e.credit != 0 ? e.credit : -e.signedAmount, 0) : sys::CString();
      case 8: return e.account != 0 ? CurrencyCode(e) : sys::CString();
      case 9: return e.job > 0 ? Job_GetText(e.job) : sys::CString();
      case 10: return !byNumber && e.account != 0 ? Account_GetName(e.account) : sys::CString();
      default: return {};
    }
  }

  std::int32_t Rebuild() {
    Recap_FreeTable();
    DispatchKindTable20(sourceKind);
    if (table.empty()) return 0;
    AlignControlToField(kList, kAlignField);
    SetControlData(kList, static_cast<std::int32_t>(table.size()));
    return Redraw() != 0 ? static_cast<std::int32_t>(table.size()) : 0;
  }

  std::int32_t Redraw() {
    if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
    return 1;
  }

  bool accountsByName_ = false;
  sys::CString title_;
};

RecapWindow* Controller() {
  WindowController** slot = KindControllerSlot(kRecapKind);
  if (*slot == nullptr) *slot = new RecapWindow();
  return static_cast<RecapWindow*>(*slot);
}

}  // namespace

const std::vector<RecapEntry>& RecapTable() { return table; }

void Recap_FreeTable() {
  for (RecapEntry& e : table) DisposeAndClear(&e.memo);
  table.clear();
}

std::int32_t Recap_SourceKind() { return sourceKind; }

bool Recap_ShowsLocalAmounts() { return IsKindOpen(kRecapKind) && localAmounts && SourceInForeignCurrency(); }

void Recap_BuildFromDocument(const TransactionHeader* header, const TransactionLine* lines) {
  if (header == nullptr) return;
  RecapEntry& head = Append();
  head.date = header->date;
  head.memo = NewTextBlock(header->memo);
  head.documentKind = header->journalClass;
  CopyNumber(head.number, header->reference);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const TransactionLine& line = lines[i];
    RecapEntry& e = Append();
    CopyNumber(e.number, header->reference);
    e.account = line.account;
    e.debit = line.debit;
    e.credit = line.credit;
    e.signedAmount = line.negativeAmount;
    e.exchangeLine = line.exchangeLine;
    if (AllocationCount(line.jobAllocations) > 0) e.job = line.jobAllocations[0].target;
  }
  RecapEntry& end = Append();
  CopyNumber(end.number, header->reference);
  end.endMark = 1;
}

void GeneralJournal_BuildRecap() {
  const GeneralJournalEntry& e = GeneralJournal();
  TransactionHeader header{};
  header.date = e.date;
  header.yearEnd = e.yearEnd;
  header.memo = const_cast<char*>(GeneralJournalState().memo.c_str());
  header.journalClass = 0;
  std::strncpy(header.reference, e.number.c_str(), sizeof header.reference - 1);
  std::vector<TransactionLine> kept;
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const TransactionLine& line = *GeneralJournal_Line(i);
    if (line.debit != 0 || line.credit != 0 || line.taxDebit != 0 || line.taxCredit != 0 || line.taxCode != 0) {
      kept.push_back(line);
    }
  }
  // An entry with nothing to post has no recap.
  if (kept.empty()) return;
  TransactionLine* lines = nullptr;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    Lines_Insert(&lines, static_cast<std::int32_t>(i));
    lines[i] = kept[i];
  }
  // In local amounts the exchange lines join the entry's; they share the
  // blocks of the lines they copy, which the window's lines own.
  const TransactionCurrency* currency = GetWindowTransactionCurrency(FindWindowSlot(kGeneralJournalKind));
  if (currency != nullptr && Recap_ShowsLocalAmounts()) AddExchangeDifferenceLines(&lines, *currency, false);
  Recap_BuildFromDocument(&header, lines);
  DisposeAndClear(&lines);
}

void RegisterRecapProcedures() {
  RegisterKindProc(1, kRecapKind, [](std::int32_t kind) { Controller()->OnOpenWithRecord(kind, 1); });
}
