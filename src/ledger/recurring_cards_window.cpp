// Recurring transactions for several cards (see recurring_cards_window.h).
#include "ledger/recurring_cards_window.h"

#include <cstdlib>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/transaction_lines.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::size_t kNameLength = 30;
constexpr std::size_t kBaseNameLength = 15;
constexpr std::int16_t kCopySuffixItem = 4;
constexpr std::int16_t kSeveralCardsItem = 5;
constexpr std::int16_t kNoCustomerItem = 6;
constexpr std::int16_t kNoSupplierItem = 7;

// The lookup list of the template's cards by its source kind.
std::int16_t CardListOf(std::int32_t sourceKind) {
  switch (sourceKind) {
    case 26: return 173;
    case 27: return 174;
    default: return 177;
  }
}

std::string Cut(const std::string& text, std::size_t length) {
  return text.size() > length ? text.substr(0, length) : text;
}

// A journal-type template copied with its lines; a card-taking one gets
// the card on the lines that name one (the first line when none does).
std::int32_t CopyJournalTemplate(std::int32_t id, std::int32_t card, RecurringSchedule s) {
  TransactionLine* lines = nullptr;
  std::string memo;
  const std::int32_t count = LoadRecurringLines(id, &lines, &memo);
  if (card != 0 && count > 0) {
    bool named = false;
    for (std::int32_t i = 0; i < count; ++i) {
      if (lines[i].card == 0) continue;
      lines[i].card = card;
      named = true;
    }
    if (!named) lines[0].card = card;
  }
  const std::int32_t copy = count > 0 ? SaveRecurringFromWindow(s, lines, memo) : 0;
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  return copy;
}

std::int32_t CopySaleTemplate(std::int32_t id, std::int32_t card, RecurringSchedule s) {
  const SaleTemplateHooks& hooks = GetSaleTemplateHooks();
  if (hooks.copyForCard == nullptr || BeginUpdate() == 0) return 0;
  const std::int32_t copy = hooks.copyForCard(id, card, s);
  if (copy == 0) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  return copy != 0 ? -copy : 0;
}

}  // namespace

bool RecurringTemplateTakesCard(std::int32_t signedId) {
  const std::int32_t kind = RecurringTemplateWindowKind(signedId);
  return kind != 0 && kind != 19 && kind != 206;
}

std::string RecurringCopyName(const std::string& templateName, const std::string& suffix) {
  const std::size_t room = suffix.size() + 1 < kNameLength ? kNameLength - suffix.size() - 1 : 0;
  return Cut(Cut(templateName, room) + " " + suffix, kNameLength);
}

std::string RecurringCopyNameForCard(const std::string& baseName, const std::string& cardName) {
  return Cut(Cut(baseName, kBaseNameLength) + "-" + cardName, kNameLength);
}

std::vector<std::int32_t> CopyRecurringTemplate(std::int32_t signedId, const std::vector<std::int32_t>& cards,
                                                const std::vector<std::string>& names) {
  std::vector<std::int32_t> made;
  RecurringSchedule stored;
  if (names.empty() || !LoadRecurringSchedule(signedId, &stored)) return made;
  const std::size_t copies = cards.empty() ? 1 : cards.size();
  for (std::size_t i = 0; i < copies; ++i) {
    RecurringSchedule s = stored;
    s.name = names[i < names.size() ? i : 0];
    s.lastUse = 0;
    s.firstDate = 0;
    const std::int32_t card = cards.empty() ? 0 : cards[i];
    if (BeginUpdate() == 0) break;
    const std::int32_t copy = IsSaleTemplateEntry(signedId) ? CopySaleTemplate(-signedId, card, s)
                                                            : CopyJournalTemplate(signedId, card, s);
    if (copy != 0) NotifyListUpdate(kRecurringListRecords, nullptr, false);
    EndUpdate();
    ProgramFailureFlag = 0;
    if (copy != 0) made.push_back(copy);
  }
  return made;
}

RecurringCardsWindow::RecurringCardsWindow() : WindowController(kRecurringCardsKind, kCardsCardField, 0) {}

std::int32_t RecurringCardsWindow::OnOpenWithRecord(std::int32_t signedId, std::int32_t /*doOpen*/) {
  RecurringSchedule s;
  if (signedId == 0 || !LoadRecurringSchedule(signedId, &s)) return 0;
  template_ = signedId;
  takesCard_ = RecurringTemplateTakesCard(signedId);
  cards_.clear();
  name_ = RecurringCopyName(s.name, GetIndString(kRecurringCardsTexts, kCopySuffixItem).c_str());
  baseName_ = Cut(s.name, kBaseNameLength);
  if (WindowController::OnOpen() == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  for (const std::int32_t id : {kCardsFrameField, kCardsCardField, kCardsArrowField}) {
    SetFieldEnabledById(id, takesCard_ ? 1 : 0, 0, own);
  }
  if (win::HWND lookup = FindChildWindowById(kCardsLookupButton, own)) win::EnableWindow(lookup, takesCard_ ? 1 : 0);
  ShowNaming();
  BeginEditField(takesCard_ ? kCardsCardField : kCardsNameField);
  return 1;
}

// One card (or none) names the copy in field 4; several name their copies
// from the base name in field 5.
void RecurringCardsWindow::ShowNaming() {
  const std::int32_t own = ControllerWindowIndex();
  const bool several = cards_.size() > 1;
  SetFieldEnabledById(kCardsNameField, several ? 0 : 1, 0, own);
  SetFieldEnabledById(kCardsBaseNameField, several ? 1 : 0, 0, own);
  InvalidateWindowClient(own);
}

std::int32_t RecurringCardsWindow::OnClose() {
  const std::int32_t closing = WindowController::OnClose();
  if (closing != 0) {
    if (AppWindowSlot* slot = CurrentSlot()) ClearLookupChoices(slot->hwnd);
    cards_.clear();
    name_.clear();
    template_ = 0;
  }
  return closing;
}

sys::CString RecurringCardsWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kCardsCardField:
      if (!takesCard_ || cards_.empty()) return sys::CString();
      if (cards_.size() > 1) return GetIndString(kRecurringCardsTexts, kSeveralCardsItem);
      return Card_GetDisplayNameOrId(cards_.front());
    case kCardsNameField: return cards_.size() > 1 ? sys::CString() : sys::CString(name_.c_str());
    case kCardsBaseNameField: return cards_.size() > 1 ? sys::CString(baseName_.c_str()) : sys::CString();
    default: return sys::CString();
  }
}

std::int32_t RecurringCardsWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kCardsCardField && takesCard_) {
    std::int32_t out = 0;
    CardField_HandleNoNew(1, cards_.size() == 1 ? cards_.front() : 0,
                          CardListOf(RecurringTemplateWindowKind(template_)), &out);
    EditString = FieldText(id);
  } else if (id == kCardsNameField && cards_.size() <= 1) {
    AllowTextKeys(static_cast<std::int32_t>(kNameLength));
    EditString = name_.c_str();
  } else if (id == kCardsBaseNameField && cards_.size() > 1) {
    AllowTextKeys(static_cast<std::int32_t>(kBaseNameLength));
    EditString = baseName_.c_str();
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t RecurringCardsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  sys::CString text = EditString;
  text.Trim();
  const std::int32_t id = slot->editFieldId;
  if (id == kCardsCardField) {
    if (text.IsEmpty()) {
      TakeCards({});
    } else if (text != FieldText(kCardsCardField)) {
      std::int32_t out = 0;
      CardField_HandleNoNew(0, 0, CardListOf(RecurringTemplateWindowKind(template_)), &out);
      if (ProgramFailureFlag != 0) return 0;
      TakeCards(out != 0 ? std::vector<std::int32_t>{out} : std::vector<std::int32_t>{});
    }
  } else if (id == kCardsNameField && !text.IsEmpty()) {
    name_ = Cut(text.c_str(), kNameLength);
  } else if (id == kCardsBaseNameField && !text.IsEmpty()) {
    baseName_ = Cut(text.c_str(), kBaseNameLength);
  }
  return WindowController::OnFieldEditEnd(failed);
}

void RecurringCardsWindow::ChooseCards(const std::vector<std::int32_t>& cards) {
  const AppWindowSlot* slot = CurrentSlot();
  const bool inCardField = slot != nullptr && slot->editFieldId == kCardsCardField;
  if (inCardField) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
  }
  TakeCards(cards);
  if (inCardField) BeginEditField(kCardsCardField);
}

void RecurringCardsWindow::TakeCards(const std::vector<std::int32_t>& cards) {
  const bool wasSeveral = cards_.size() > 1;
  cards_ = cards;
  if (wasSeveral != (cards_.size() > 1)) ShowNaming();
  InvalidateFieldById(kCardsCardField, 0);
}

// The card list takes several cards at once.
void RecurringCardsWindow::OpenCardList() {
  if (CommitCurrentField(1) == 0) return;
  LookupChoices choices;
  choices.ids = cards_;
  choices.explicitChoices = true;
  if (AppWindowSlot* slot = CurrentSlot()) SetLookupChoices(slot->hwnd, choices);
  if (BeginEditField(kCardsCardField) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
}

std::int32_t RecurringCardsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kCardsCardField) return 0;
  std::vector<std::int32_t> ids;
  if (value == -1) ids = CurrentLookupSelection();
  else if (value > 0) ids = {value};
  ChooseCards(ids);
  text = FieldText(kCardsCardField);
  return 1;
}

std::int32_t RecurringCardsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount &&
      slot->fields[fieldIndex].id == kCardsArrowField && takesCard_) {
    OpenCardList();
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

bool RecurringCardsWindow::Create() {
  if (CommitCurrentField(1) == 0) return false;
  const std::int32_t kind = RecurringTemplateWindowKind(template_);
  if (IsSaleTemplateEntry(template_) && cards_.empty()) {
    AlertFromStringList(kRecurringCardsTexts, kind == 27 ? kNoSupplierItem : kNoCustomerItem);
    ProgramFailureFlag = 0;
    BeginEditField(kCardsCardField);
    return false;
  }
  std::vector<std::string> names;
  if (cards_.size() > 1) {
    for (const std::int32_t card : cards_) {
      names.push_back(RecurringCopyNameForCard(baseName_, Card_GetDisplayName(card).c_str()));
    }
  } else {
    names.push_back(name_);
  }
  const std::vector<std::int32_t> made =
      CopyRecurringTemplate(template_, takesCard_ ? cards_ : std::vector<std::int32_t>{}, names);
  if (made.size() == 1 && cards_.size() <= 1) {
    SetRecurringUseFlag(kind, true);
    PostRegistryCommand(kind, -std::abs(made.front()));
  }
  PostClose();
  return !made.empty();
}

std::int32_t RecurringCardsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCardsCreateButton: Create(); return 1;
    case kCardsCancelButton: PostClose(); return 1;
    case kCardsLookupButton: OpenCardList(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t RecurringCardsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const std::int32_t field : {kCardsCardField, kCardsNameField, kCardsBaseNameField}) {
    const std::int32_t index = FindFieldIndexById(field, own);
    if (AppWindows[own].editFieldId == field || index < 0) continue;
    DrawFieldTextFromController(index, false, true);
  }
  return 1;
}

namespace {
std::int32_t pendingTemplate = 0;

void OpenForPendingTemplate(std::int32_t) {
  const std::int32_t signedId = pendingTemplate;
  pendingTemplate = 0;
  WindowController** slot = KindControllerSlot(kRecurringCardsKind);
  if (*slot == nullptr) *slot = new RecurringCardsWindow();
  if (FindWindowSlot(kRecurringCardsKind) < 0) (*slot)->OnOpenWithRecord(signedId, 1);
}
}  // namespace

void OpenRecurringCards(std::int32_t signedId) {
  pendingTemplate = signedId;
  PostAppEvent(kOpenKindQueue, kRecurringCardsKind);
}

void RegisterRecurringCardsProcedures() { RegisterKindProc(16, kRecurringCardsKind, OpenForPendingTemplate); }
