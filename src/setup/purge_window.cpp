// The purge windows; see purge_window.h.
#include "setup/purge_window.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/record_list_build.h"
#include "objects/sale_purchase_records.h"
#include "objects/window_kinds.h"
#include "setup/integrity_check_window.h"
#include "setup/layout_pages.h"
#include "setup/new_fiscal_year_window.h"
#include "setup/positions_view.h"
#include "setup/record_purges.h"
#include "setup/setup_windows.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 1391;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kMonthNamesWith13 = 514;
constexpr std::int16_t kCardTypeNames = 531;
constexpr std::int16_t kYearNames = 623;
constexpr std::int16_t kCardChoiceNames = 1732;
constexpr std::int16_t kRowsList = 276;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;
constexpr int kYearChoices = 7;
constexpr int kCardTypeChoices = 5;
constexpr int kCardChoices = 3;
constexpr int kNoCardsChoice = 2;
constexpr int kAllCardTypes = 4;
constexpr std::size_t kIdentifiersLength = 26;
constexpr std::int16_t kFirstCardType = 15;
constexpr std::int16_t kEmployeeCardType = 17;
constexpr std::int32_t kClearingRole = 3;
constexpr std::int32_t kDepositRole = 4;
// Items of the texts: each kind's heading and page texts start at a base
// (heading, introduction, cut-off page, list page, protections page).
constexpr std::int16_t kKindTextCount = 5;
constexpr std::int16_t kMonthLabel = 36, kYearsLabel = 37, kCardTypeLabel = 38, kCardChoiceLabel = 39;
constexpr std::int16_t kIdentifiersLabel = 40;
constexpr std::int16_t kProgressTitle = 54, kNoCardsText = 55, kDoneItem = 56;
// Fields drawn by the window.
constexpr std::int32_t kHeading = 200, kPageText = 201;
constexpr std::int32_t kMonthText = 300, kYearsText = 301, kCardTypeText = 302, kCardChoiceText = 303;
constexpr std::int32_t kIdentifiersText = 304;
constexpr std::int32_t kPopups[] = {kPurgeMonth, kPurgeYearsBack, kPurgeCardType, kPurgeCardChoice};

std::int32_t OwnWindow();

std::int32_t KindIndex(std::int32_t kind) {
  for (int i = 0; i < static_cast<int>(std::size(kPurgeKinds)); ++i) {
    if (kPurgeKinds[i] == kind) return i;
  }
  return 0;
}

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

std::int16_t MaintenanceMark(std::int32_t kind) {
  if (kind == kPurgeSlipsKind) return 10;
  if (kind == kPurgeTimesheetsKind) return 11;
  if (kind == kPurgeItemAuditKind) return 167;
  return static_cast<std::int16_t>(kind - 72);
}

std::vector<std::string> ListItems(std::int16_t list, int count) {
  std::vector<std::string> items;
  for (int item = 1; item <= count; ++item) items.push_back(GetIndString(list, static_cast<std::int16_t>(item)).c_str());
  return items;
}

std::vector<std::string> YearItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kYearChoices; ++i) {
    items.push_back(NewListStringParams2(kYearNames, 1, std::to_string(GetCurrentFiscalYear() - i).c_str(), "", "", "")
                        .c_str());
  }
  return items;
}

std::vector<std::string> MonthItems() {
  const bool with13 = CompanyFiscal.periodCount == 13;
  return ListItems(with13 ? kMonthNamesWith13 : kMonthNames, with13 ? 13 : 12);
}

// The default month: the first month of the current fiscal year.
int DefaultMonthChoice() { return GetLastFiscalMonth() == 12 ? 0 : GetLastFiscalMonth(); }

std::vector<SelectionRow> CardRowsOfTypes(std::int16_t first, std::int16_t last) {
  std::vector<SelectionRow> rows;
  for (std::int16_t type = first; type <= last; ++type) {
    for (SelectionRow& row : CardSelectionRows(type)) rows.push_back(row);
  }
  return rows;
}

// Letters typed become the identifier mask (bit n is letter n).
std::uint32_t IdentifierMask(const std::string& text) {
  std::uint32_t mask = 0;
  for (const char c : text) {
    const int letter = std::toupper(static_cast<unsigned char>(c));
    if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
  }
  return mask;
}

// The window of one purge kind: its choices, its page and its marked list.
class PurgeWindow : public LayoutAssistant {
 public:
  explicit PurgeWindow(std::int32_t kind);
  ~PurgeWindow() override;

  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t PurgeKind() const { return purgeKind_; }
  int Page() const { return page_; }
  PurgeCutoff Cutoff() const { return PurgeCutoffFor(choices_.at(kPurgeMonth), choices_.at(kPurgeYearsBack)); }
  int Choice(int popup) const { return choices_.count(popup) != 0 ? choices_.at(popup) : -1; }
  void Choose(int popup, int choice);
  void SetIdentifiers(const char* text) {
    identifiers_ = std::string(text).substr(0, kIdentifiersLength);
    ShowTypedText(ControllerWindowIndex(), kPurgeIdentifiers, identifiers_.c_str());
  }
  const std::vector<SelectionRow>& Rows() const { return selection_.Rows(); }
  void SelectRow(int row);
  // Toggles the mark of the list's current row.
  void ToggleCurrent();
  std::vector<std::string> PopupItems(int popup) const;

 protected:
  std::size_t TypedLength(std::int32_t field) const override {
    return field == kPurgeIdentifiers ? kIdentifiersLength : 0;
  }
  std::string TypedText(std::int32_t /*field*/) const override { return identifiers_; }
  void SetTypedText(std::int32_t /*field*/, const char* text) override { SetIdentifiers(text); }

 private:
  bool IsDocumentKind() const { return purgeKind_ == kPurgeSalesKind || purgeKind_ == kPurgePurchasesKind; }
  bool UsesIdentifiers() const {
    return purgeKind_ == kPurgeContactLogKind || purgeKind_ == kPurgeSlipsKind || purgeKind_ == kPurgeTimesheetsKind;
  }
  int ListPage() const { return purgeKind_ == kPurgeJournalKind ? 4 : 3; }
  int CardChoice() const { return purgeKind_ == kPurgeContactLogKind ? Choice(kPurgeCardChoice) : 0; }
  std::string KindText(int which) const {
    return Text(static_cast<std::int16_t>(1 + kKindTextCount * KindIndex(purgeKind_) + which));
  }
  std::vector<PageItem> PageItems() const;
  bool Checked(int id) const;
  void Check(int id, bool on);
  void ShowPage(int shown);
  void Next();
  std::vector<SelectionRow> ListRows() const;
  void FillList();
  void ShowList();
  JournalPurgeOptions JournalOptions(const PurgeCutoff& cutoff) const;
  void RunKind(const PurgeCutoff& cutoff);
  void Purge();

  std::int32_t purgeKind_;
  int page_ = 1;
  std::map<int, int> choices_;
  std::string identifiers_;
  std::uint32_t identifierMask_ = 0;
  SelectionList selection_;
  LayoutPages pages_;
};

PurgeWindow* Controller() {
  const std::int32_t kind = PurgeWindowKind();
  return kind != 0 ? static_cast<PurgeWindow*>(GetKindController(kind)) : nullptr;
}

PurgeWindow::PurgeWindow(std::int32_t kind) : LayoutAssistant(kind), purgeKind_(kind) {
  AddListView(new MarkedRowsView(
      kPurgeList, kPurgeFirstCell, kRowsList,
      [] {
        PurgeWindow* window = Controller();
        return window != nullptr ? &window->Rows() : nullptr;
      },
      [] {
        if (PurgeWindow* window = Controller()) window->ToggleCurrent();
      }));
  choices_[kPurgeMonth] = DefaultMonthChoice();
  choices_[kPurgeYearsBack] = 0;
  choices_[kPurgeCardType] = kAllCardTypes;
  choices_[kPurgeCardChoice] = 0;
}

// Closing the window, however it closes, ends the purge's hold on the file.
PurgeWindow::~PurgeWindow() {
  CloseProgressWindow();
  SetVersionBlockField(0);
  EndSingleUserMode();
}

std::vector<PageItem> PurgeWindow::PageItems() const {
  const bool journal = purgeKind_ == kPurgeJournalKind;
  const bool contact = purgeKind_ == kPurgeContactLogKind;
  const int list = ListPage();
  auto on = [](bool offered, int page) { return offered ? page : kNeverShown; };
  using K = PageItemKind;
  return {
      {kHeading, kOnEveryPage, K::kField},
      {kPageText, kOnEveryPage, K::kField},
      {kPurgeCancel, kOnEveryPage, K::kControl},
      {kPurgeBackUp, 1, K::kControl},
      {kMonthText, 2, K::kField},
      {kPurgeMonth, 2, K::kPopup},
      {kYearsText, 2, K::kField},
      {kPurgeYearsBack, 2, K::kPopup},
      {kPurgeKeepPayroll, on(journal && PayrollAvailable, 2), K::kControl},
      {kPurgeKeepLines, on(IsDocumentKind(), 2), K::kControl},
      {kPurgeRemoveWhole, on(IsDocumentKind(), 2), K::kControl},
      {kCardTypeText, on(contact, 2), K::kField},
      {kPurgeCardType, on(contact, 2), K::kPopup},
      {kCardChoiceText, on(contact, 2), K::kField},
      {kPurgeCardChoice, on(contact, 2), K::kPopup},
      {kIdentifiersText, on(UsesIdentifiers(), 2), K::kField},
      {kPurgeIdentifiers, on(UsesIdentifiers(), 2), K::kField},
      {kPurgeKeepRecontact, on(contact, 2), K::kControl},
      {kPurgeProtect4, on(journal, 3), K::kControl},
      {kPurgeProtect3, on(journal, 3), K::kControl},
      {kPurgeProtectPayroll, on(journal && PayrollAvailable, 3), K::kControl},
      // With no cards chosen the list page says so and has no list.
      {kPurgeList, on(CardChoice() != kNoCardsChoice, list), K::kList},
      {kPurgeMark, on(CardChoice() != kNoCardsChoice, list), K::kControl},
      {kPurgeSelectAll, on(CardChoice() != kNoCardsChoice, list), K::kControl},
      {kPurgeRun, list, K::kControl},
      {kPurgeNext, on(page_ != list, page_), K::kControl},
  };
}

std::int32_t PurgeWindow::OnOpen() {
  SetRecordListCase(kRowsList, [](std::int16_t n) {
    if (PurgeWindow* window = Controller()) FillPositions(n, window->Rows().size());
  });
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  SetListActive(kPurgeList, true);
  Check(kPurgeKeepPayroll, true);
  Check(kPurgeKeepLines, true);
  for (int id : {kPurgeProtect4, kPurgeProtect3, kPurgeProtectPayroll}) Check(id, true);
  ShowPage(1);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

bool PurgeWindow::Checked(int id) const { return IsLayoutBoxChecked(ControllerWindowIndex(), id); }

void PurgeWindow::Check(int id, bool on) { CheckLayoutBox(ControllerWindowIndex(), id, on); }

void PurgeWindow::ShowPage(int shown) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  // The identifiers in edit end before their page goes.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  page_ = shown;
  pages_.Show(own, PageItems(), shown);
  if (shown == ListPage()) ShowList();
  const int focus = shown == ListPage() ? kPurgeRun : kPurgeNext;
  if (win::HWND button = FindChildWindowById(focus, own)) FocusChildWindow(button, 1, own);
}

void PurgeWindow::Next() {
  if (CommitCurrentField(1) == 0) return;
  if (page_ == 2) identifierMask_ = UsesIdentifiers() ? IdentifierMask(identifiers_) : 0;
  if (page_ + 1 == ListPage()) FillList();
  if (page_ < ListPage()) ShowPage(page_ + 1);
}

std::vector<std::string> PurgeWindow::PopupItems(int popup) const {
  switch (popup) {
    case kPurgeMonth: return MonthItems();
    case kPurgeYearsBack: return YearItems();
    case kPurgeCardType: return ListItems(kCardTypeNames, kCardTypeChoices);
    default: return ListItems(kCardChoiceNames, kCardChoices);
  }
}

void PurgeWindow::Choose(int popup, int choice) {
  const auto count = static_cast<int>(PopupItems(popup).size());
  if (choices_.count(popup) == 0 || choice < 0 || choice >= count) return;
  choices_[popup] = choice;
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateFieldInWindow(popup + 1, own);
}

std::int32_t PurgeWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = GetFieldIdAt(fieldIndex, own);
  for (int popup : kPopups) {
    if (id < popup || id > popup + 2) continue;
    if (CommitCurrentField(1) != 0) Choose(popup, ChooseFromPopup(own, popup, PopupItems(popup), Choice(popup)));
    return 1;
  }
  return LayoutAssistant::OnFieldHit(fieldIndex);
}

std::vector<SelectionRow> PurgeWindow::ListRows() const {
  switch (purgeKind_) {
    case kPurgeJournalKind: {
      std::vector<SelectionRow> rows = AccountSelectionRows();
      for (SelectionRow& row : rows) row.marked = AccountKeptUntilReconciled(row.id);
      return rows;
    }
    case kPurgeSalesKind: return CardSelectionRows(kFirstCardType);
    case kPurgePurchasesKind: return CardSelectionRows(kFirstCardType + 1);
    case kPurgeContactLogKind: {
      const int type = Choice(kPurgeCardType);
      if (type == kAllCardTypes) return CardRowsOfTypes(kFirstCardType, kFirstCardType + 3);
      const auto only = static_cast<std::int16_t>(kFirstCardType + type);
      return CardRowsOfTypes(only, only);
    }
    case kPurgeTimesheetsKind: return CardSelectionRows(kEmployeeCardType);
    case kPurgeSlipsKind: return CardRowsOfTypes(kFirstCardType, kFirstCardType + 3);
    default: return ItemSelectionRows();
  }
}

// Every record starts marked; with identifiers typed, only the cards that
// carry all of them. The accounts start as their own setting says.
void PurgeWindow::FillList() {
  std::vector<SelectionRow> rows = CardChoice() == kNoCardsChoice ? std::vector<SelectionRow>{} : ListRows();
  if (purgeKind_ != kPurgeJournalKind) {
    for (SelectionRow& row : rows) {
      row.marked = identifierMask_ == 0 || (CardIdentifierMask(row.id) & identifierMask_) == identifierMask_;
    }
  }
  selection_.SetRows(std::move(rows));
}

void PurgeWindow::ShowList() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  BuildLists(1);
  RefreshList(1);
  RefreshListScrollBars();
  InvalidateWindowClient(own);
  CurrentWindow = saved;
}

void PurgeWindow::SelectRow(int row) {
  if (ListView* view = ListViewAt(0)) {
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = ControllerWindowIndex();
    view->SelectRow(row, true);
    CurrentWindow = saved;
  }
}

void PurgeWindow::ToggleCurrent() {
  ListView* view = ListViewAt(0);
  if (view == nullptr || view->CurrentRow() < 0) return;
  selection_.Toggle(view->CurrentRow());
  InvalidateWindowClient(ControllerWindowIndex());
}

JournalPurgeOptions PurgeWindow::JournalOptions(const PurgeCutoff& cutoff) const {
  JournalPurgeOptions o;
  o.cutoff = cutoff;
  o.protectedAccount4 = Checked(kPurgeProtect4) ? GetLinkedAccount(kDepositRole, 0) : 0;
  o.protectedAccount3 = Checked(kPurgeProtect3) ? GetLinkedAccount(kClearingRole, 0) : 0;
  o.protectPayroll = PayrollAvailable && Checked(kPurgeProtectPayroll);
  o.keepPayTransactions = PayrollAvailable && Checked(kPurgeKeepPayroll);
  const std::int16_t payrollYear = GetCurrentPayrollYear();
  o.payrollYearStart = payrollYear > 0 ? DayNumberOf(payrollYear, 1, 1) : 0;
  o.reconciledOnly = selection_.MarkedIds();
  return o;
}

void PurgeWindow::RunKind(const PurgeCutoff& cutoff) {
  const std::vector<std::int32_t> marked = selection_.MarkedIds();
  const int side = purgeKind_ == kPurgePurchasesKind ? 1 : 0;
  const bool keepRecontact = purgeKind_ == kPurgeContactLogKind && Checked(kPurgeKeepRecontact);
  const int option = IsDocumentKind() && Checked(kPurgeRemoveWhole) ? kRemoveWholeDocument : kKeepDocumentHeader;
  switch (purgeKind_) {
    case kPurgeJournalKind:
      PurgeProgress_SetHeading(kPurgeJournalHeading);
      if (PurgeJournalEntries(JournalOptions(cutoff)) < 0) ProgramFailureFlag = 1;
      return;
    case kPurgeSalesKind:
    case kPurgePurchasesKind:
      PurgeProgress_SetHeading(static_cast<std::int16_t>(kPurgeSalesHeading + side));
      PurgeCardsDocuments(side, marked, ClosedStatuses(side), cutoff, option);
      return;
    case kPurgeContactLogKind:
      PurgeProgress_SetHeading(kPurgeContactLogHeading);
      for (std::int32_t card : marked) PurgeContactLog(card, cutoff, keepRecontact);
      return;
    case kPurgeSlipsKind:
    case kPurgeTimesheetsKind: {
      const bool timesheets = purgeKind_ == kPurgeTimesheetsKind;
      PurgeProgress_SetHeading(timesheets ? kPurgeTimesheetsHeading : kPurgeSlipsHeading);
      for (std::int32_t card : marked) PurgeCardSlips(card, cutoff, timesheets);
      return;
    }
    default:
      PurgeProgress_SetHeading(kPurgeItemAuditHeading);
      for (std::int32_t item : marked) PurgeItemAudit(item, cutoff);
      return;
  }
}

// The run in one update; nothing stays of a run that failed or was stopped.
// The window closes after it either way.
void PurgeWindow::Purge() {
  const PurgeCutoff cutoff = Cutoff();
  OpenProgressWindow(nullptr);
  SetProgressTitle(KindText(0).c_str(), 0, false, Text(kProgressTitle).c_str());
  ProgramFailureFlag = 0;
  if (BeginUpdate()) {
    RunKind(cutoff);
    const bool failed = ProgramFailureFlag != 0;
    if (failed) MarkUpdateForAbort();
    EndUpdateWhile(MoveProgressWhileWaiting);
    ReloadCompanySettings();
    if (!failed) {
      AlertListStringParams(kTexts, kDoneItem, std::to_string(PurgeProgressCounts.removed).c_str(), "", "", "");
    }
  }
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  PostClose();
}

std::int32_t PurgeWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kPurgeNext:
      if (page_ == ListPage()) Purge();
      else Next();
      return 1;
    case kPurgeRun: Purge(); return 1;
    case kPurgeCancel: PostClose(); return 1;
    case kPurgeMark: ToggleCurrent(); return 1;
    case kPurgeSelectAll:
      selection_.SetAll(!selection_.AllMarked());
      InvalidateWindowClient(ControllerWindowIndex());
      return 1;
    case kPurgeBackUp:
      AskToReopenAfterBackUp(purgeKind_);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      return 1;
    case kPurgeKeepLines:
    case kPurgeRemoveWhole:
      Check(kPurgeKeepLines, id == kPurgeKeepLines);
      Check(kPurgeRemoveWhole, id == kPurgeRemoveWhole);
      return 1;
    case kPurgeKeepPayroll:
    case kPurgeKeepRecontact:
    case kPurgeProtect4:
    case kPurgeProtect3:
    case kPurgeProtectPayroll: Check(id, !Checked(id)); return 1;
    default: return LayoutAssistant::OnItemHit(control);
  }
}

sys::CString PurgeWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kHeading: return KindText(0).c_str();
    case kPageText: {
      if (page_ == ListPage() && CardChoice() == kNoCardsChoice) return Text(kNoCardsText).c_str();
      const int which = page_ == 1 ? 1 : page_ == 2 ? 2 : page_ == ListPage() ? 3 : 4;
      return KindText(which).c_str();
    }
    case kMonthText: return Text(kMonthLabel).c_str();
    case kYearsText: return Text(kYearsLabel).c_str();
    case kCardTypeText: return Text(kCardTypeLabel).c_str();
    case kCardChoiceText: return Text(kCardChoiceLabel).c_str();
    case kIdentifiersText: return Text(kIdentifiersLabel).c_str();
    case kPurgeIdentifiers: return identifiers_.c_str();
    default: break;
  }
  for (int popup : kPopups) {
    if (fieldId != popup + 1) continue;
    return PopupChoiceText(PopupItems(popup), Choice(popup));
  }
  return sys::CString();
}

std::int32_t PurgeWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  PaintLayoutTexts(*this, ControllerWindowIndex(),
                   {kHeading, kPageText, kMonthText, kYearsText, kCardTypeText, kCardChoiceText, kIdentifiersText,
                    kPurgeIdentifiers},
                   {kPurgeIdentifiers}, {std::begin(kPopups), std::end(kPopups)});
  if (IsOnPage(PageItems(), kPurgeList, page_)) LoadList(-1);
  return 1;
}

template <std::int32_t kKind>
void OpenPurgeKind(std::int32_t) {
  OpenPurgeWindow(kKind);
}

std::int32_t reopenAfterBackUp = 0;

std::int32_t OwnWindow() {
  for (std::int32_t kind : kPurgeKinds) {
    const std::int32_t slot = FindWindowSlot(kind);
    if (slot >= 0) return slot;
  }
  return -1;
}

}  // namespace

PurgeOpenProc PurgeWindowOpener(std::int32_t kind) {
  switch (kind) {
    case kPurgeJournalKind: return OpenPurgeKind<kPurgeJournalKind>;
    case kPurgeSalesKind: return OpenPurgeKind<kPurgeSalesKind>;
    case kPurgePurchasesKind: return OpenPurgeKind<kPurgePurchasesKind>;
    case kPurgeContactLogKind: return OpenPurgeKind<kPurgeContactLogKind>;
    case kPurgeSlipsKind: return OpenPurgeKind<kPurgeSlipsKind>;
    case kPurgeTimesheetsKind: return OpenPurgeKind<kPurgeTimesheetsKind>;
    default: return OpenPurgeKind<kPurgeItemAuditKind>;
  }
}

std::int32_t PurgeKindOfCentre(std::int32_t centre) {
  switch (centre) {
    case 1: return kPurgeJournalKind;
    case 3: return kPurgeSalesKind;
    case 4: return kPurgePurchasesKind;
    case 5: return kPurgeItemAuditKind;
    case 6: return kPurgeContactLogKind;
    case 7: return kPurgeTimesheetsKind;
    case 8: return kPurgeSlipsKind;
    default: return 0;
  }
}

void AskToReopenAfterBackUp(std::int32_t kind) { reopenAfterBackUp = kind; }

std::int32_t TakeBackUpReopenKind() {
  const std::int32_t kind = reopenAfterBackUp;
  reopenAfterBackUp = 0;
  if (kind == kNewFiscalYearKind) CloseNewFiscalYearWindow();
  if (kind == kIntegrityCheckKind) CloseIntegrityCheck();
  if (kind != 0 && kind == PurgeWindowKind()) ClosePurgeWindow();
  return kind;
}

PurgeCutoff PurgeWindowCutoff() {
  if (PurgeWindow* window = Controller()) return window->Cutoff();
  return PurgeCutoffFor(DefaultMonthChoice(), 0);
}

int PurgeWindowChoice(int popup) {
  PurgeWindow* window = Controller();
  return window != nullptr ? window->Choice(popup) : -1;
}

int PurgeWindowChoiceCount(int popup) {
  PurgeWindow* window = Controller();
  return window != nullptr ? static_cast<int>(window->PopupItems(popup).size()) : 0;
}

void ChoosePurgeOption(int popup, int choice) {
  if (PurgeWindow* window = Controller()) window->Choose(popup, choice);
}

void TypePurgeIdentifiers(const char* text) {
  if (PurgeWindow* window = Controller()) window->SetIdentifiers(text);
}

const std::vector<SelectionRow>& PurgeWindowRows() {
  static const std::vector<SelectionRow> none;
  PurgeWindow* window = Controller();
  return window != nullptr ? window->Rows() : none;
}

void SelectPurgeRow(int row) {
  if (PurgeWindow* window = Controller()) window->SelectRow(row);
}

void OpenPurgeWindow(std::int32_t kind) {
  if (OwnWindow() >= 0) {
    if (kind == PurgeWindowKind()) OpenWindowOfKind(kind);
    return;
  }
  if (BeginSingleUserMode() == 0) {
    ProgramFailureFlag = 1;
    return;
  }
  SetVersionBlockField(MaintenanceMark(kind));
  // From here the controller's end gives the file back.
  OpenWithController(kind, new PurgeWindow(kind));
}

void ClosePurgeWindow() {
  const std::int32_t open = OwnWindow();
  if (open >= 0) DisposeAppWindow(open);
}

win::HWND PurgeWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

std::int32_t PurgeWindowKind() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].kind : 0;
}

int PurgeWindowPage() {
  PurgeWindow* window = Controller();
  return window != nullptr ? window->Page() : 0;
}
