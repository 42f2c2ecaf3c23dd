// The e-mail window and its mail sender.
#include "shell/email_window.h"

#include <vector>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "forms/batch_email_run.h"
#include "forms/default_layout_names.h"
#include "forms/email_job_texts.h"
#include "forms/form_layout.h"
#include "forms/form_printing.h"
#include "forms/transaction_form_printing.h"
#include "objects/batch_selection.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/lookup_fields.h"
#include "shell/card_email.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Composes one e-mail and holds its recipient, address, subject and message in sender_, which the
// fields show and edit. OnOpenWithRecord picks a card or a document by the sign of its parameter,
// and Open and OpenDocument fill the sender from it. Edits travel through EditString and reach the
// sender only in OnFieldEditEnd, so Send commits the open field first. A document then goes out
// through EmailDocumentForm, a plain message through the sender itself. EmailAddressNumber is
// global because it carries the chosen address from OpenEmailWindowForCard to the window that
// opens later.
std::int32_t EmailAddressNumber = 1;

namespace {

// A sale or purchase that is gone by the time it is sent.
constexpr std::int16_t kDocumentGoneItem = 26;
constexpr std::int16_t kFormTypeNames = 4014;
constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kMessageLines = 10;
constexpr std::int32_t kAddressChoiceWidth = 34;
constexpr std::int32_t kFirstAddress = 1;
constexpr std::int32_t kLastAddress = 5;
// The card's address e-mail of a plain message (not a form's).
// The progress of a send: items of the e-mail texts and where the bar starts.
constexpr int kSendingHeadingItem = 20;
constexpr int kSendingMessageItem = 21;
constexpr std::int32_t kSendingStartPercent = 20;

}  // namespace

EmailWindow::EmailWindow() : WindowController(kEmailWindowKind, kEmailFormField, 0, kRecordTypeCard) {}

// Back to address 1, so that a later window opened on a document, which reads this number without
// setting it, does not inherit the last choice.
EmailWindow::~EmailWindow() { EmailAddressNumber = kFirstAddress; }

std::int32_t EmailWindow::OnOpen() {
  // Without an available sender the opening fails before the base class has set anything up; the
  // flag tells the callers that test it.
  if (!sender_.IsAvailable()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  WindowController::OnOpen();
  if (ProgramFailureFlag == 0) Revert();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t EmailWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t check) {
  if (check != 0 && OnOpen() == 0) return 0;
  // The sign picks the record type: -57 opens card 57 and 57 opens document 57. Zero leaves the
  // type as it is and opens with id 0.
  if (parameter != 0) recordType_ = parameter < 0 ? kRecordTypeCard : kRecordTypeDocument;
  Open(parameter < 0 ? -parameter : parameter);
  if (CanCommitFields() && recordType_ == kRecordTypeCard) {
    const std::int32_t own = ControllerWindowIndex();
    SetFieldEnabledById(kEmailFormCompanion, 0, 1, own);
    SetFieldEnabledById(kEmailFormField, 0, 1, own);
    const std::int32_t item = FindItemIndexById(kEmailFormItem, own);
    if (item >= 0) SetItemState(item, 0, 0, 1);
  }
  BeginEditField(0);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

void EmailWindow::Open(std::int32_t id) {
  if (recordType_ == kRecordTypeCard) SetRecipientCard(id, EmailAddressNumber);
  if (recordType_ == kRecordTypeDocument && !OpenDocument(id)) {
    // The close is posted rather than done here, because OnOpenWithRecord still works on this
    // object after Open returns.
    PostAppEvent(kCloseKindQueue, kEmailWindowKind, 0);
    return;
  }
  sender_.recipientName = card_ != 0 ? Card_GetFullName(card_).c_str() : "";
  RedrawField(kEmailCardField);
}

bool EmailWindow::OpenDocument(std::int32_t id) {
  // A negative form type means the document has no printed form. The type must be known before
  // SetRecipientCard below, which looks up the address with it.
  formType_ = GetTransactionFormType(id);
  if (formType_ < 0) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) return false;
  // The card id is copied out while the record is held, since r points into the record and must
  // not be read after the release.
  const std::int32_t card = GetField<std::int32_t>(r, sale::kCard);
  ReleaseRecord(kRecordTypeDocument, id);
  // A nonzero document_ is what later makes Send take the document's path.
  document_ = id;
  const EmailTexts texts = DefaultEmailTexts(IsPurchaseFormType(formType_) ? kGroupPurchases : kGroupSales, id);
  sender_.subject = texts.subject;
  sender_.message = texts.message;
  const std::string custom = GetCustomLayoutName(formType_);
  // Without a custom layout the form type's own name is shown. Form types start at 0 and the
  // list's items at 1, so type 0 reads item 1.
  formName_ = custom.empty() ? GetIndString(kFormTypeNames, static_cast<std::int16_t>(formType_ + 1)).c_str() : custom;
  SetRecipientCard(card, EmailAddressNumber);
  return true;
}

void EmailWindow::SetRecipientCard(std::int32_t card, std::int32_t addressNumber) {
  card_ = card;
  EmailAddressNumber = addressNumber;
  // Card 0 has no address to look up, so the address already in the sender stays.
  if (card != 0) sender_.address = EmailOfCardAddress(card, addressNumber, formType_);
  RedrawField(kEmailAddressField);
}

void EmailWindow::RedrawField(std::int32_t fieldId) {
  const std::int32_t own = ControllerWindowIndex();
  // An index of -1 means the controller has no window, so there is nothing to redraw; the value
  // just set is kept either way.
  if (own != -1) InvalidateFieldInWindow(fieldId, own);
}

// The one place that maps a field id to its value: editing starts from it, the end of an edit
// compares against it, and painting draws it.
sys::CString EmailWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kEmailCardField: return sender_.recipientName.c_str();
    case kEmailAddressField: return sender_.address.c_str();
    case kEmailSubjectField: return sender_.subject.c_str();
    case kEmailMessageField: return sender_.message.c_str();
    case kEmailFormField: return formName_.c_str();
    default: return sys::CString();
  }
}

// The starting text is delivered through the global EditString, so the parameter stays unused.
std::int32_t EmailWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kEmailCardField) {
    std::int32_t out = card_;
    CardField_Handle(1, card_, kEmailCardLookup, &out);
    if (card_ == 0) EditString = sender_.recipientName.c_str();
  } else {
    EditString = FieldText(field);
    if (field == kEmailMessageField) {
      AllowMultilineTextKeys(kMessageLines);
    } else {
      AllowTextKeys(kTextLength);
    }
  }
  editing_ = 1;
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t EmailWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::string text = EditString.c_str();
  // Unchanged text must leave early: going on in the card field would look the card up again,
  // return to address 1 and overwrite an address typed by hand.
  if (text == std::string(FieldText(field).c_str())) return 1;
  switch (field) {
    case kEmailCardField:
      if (text.empty()) {
        card_ = 0;
        sender_.recipientName.clear();
        // The address goes with the card it belonged to; subject and message stay.
        sender_.address.clear();
        RedrawField(kEmailAddressField);
      } else {
        std::int32_t out = card_;
        // The lookup starts from the present card in out. If it fails, the edit is refused before
        // card, name or address has changed.
        CardField_HandleNoNew(0, card_, kEmailCardLookup, &out);
        if (ProgramFailureFlag != 0) return 0;
        // A newly picked card starts at its first address, because the number chosen before
        // belonged to the previous card.
        SetRecipientCard(out, kFirstAddress);
        sender_.recipientName = Card_GetFullName(out).c_str();
      }
      break;
    case kEmailAddressField: sender_.address = text; break;
    case kEmailSubjectField: sender_.subject = text; break;
    case kEmailMessageField: sender_.message = text; break;
    default: break;
  }
  RedrawField(field);
  return 1;
}

std::int32_t EmailWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  // The pop-up is laid out as its frame, its text and its arrow (50 to 52).
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id >= kEmailAddressPopup && id <= kEmailAddressPopup + 2) {
    ChooseAddress();
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void EmailWindow::ChooseAddress() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || card_ == 0) return;
  const bool addressInEdit = AppWindows[own].editFieldId == kEmailAddressField;
  // Text still in edit is committed first, so that TakeAddressChoice compares with what was typed;
  // the field is reopened at the end to show the address chosen.
  if (addressInEdit) CommitCurrentField(1);
  const std::vector<std::string> choices = BuildEmailAddressChoices(card_, kAddressChoiceWidth);
  void* list = NewEmptyStringList();
  for (const std::string& choice : choices) AppendStringToList(choice.c_str(), &list);
  const gdi::RECT rect = GetFieldRectById(kEmailAddressPopup, own);
  SelectWindowPort(own);
  // The list counts from 0 and addresses from 1: address 3 is preselected as entry 2, and picking
  // entry 2 gives address 3 again. A negative result changes nothing.
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, EmailAddressNumber - 1, 0);
  DisposeHandle(list);
  if (chosen >= 0) TakeAddressChoice(chosen + 1);
  if (addressInEdit) BeginEditField(kEmailAddressField);
}

void EmailWindow::TakeAddressChoice(std::int32_t n) {
  if (n < kFirstAddress || n > kLastAddress) return;
  // The number is taken even when the address text turns out the same, since StoreEmailOnCard uses
  // it to know which of the card's addresses is meant. Only a different text marks the window as
  // changed.
  EmailAddressNumber = n;
  const std::string address = EmailOfCardAddress(card_, n, formType_);
  if (address == sender_.address) return;
  sender_.address = address;
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) AppWindows[own].fieldsChanged = 1;
  RedrawField(kEmailAddressField);
}

bool EmailWindow::Send(bool quiet) {
  // The field in edit may hold text the sender does not have yet; if it is refused, nothing is
  // sent.
  if (CommitCurrentField(1) == 0) return false;
  if (!sender_.CheckRecipient()) {
    BeginEditField(kEmailCardField);
    return false;
  }
  // Documents branch off before the progress window is opened, so none is opened here for them.
  if (document_ != 0) return SendDocument();
  // A message with an attachment shows its progress inside this window,
  // one without in a progress window of its own.
  const std::int32_t own = ControllerWindowIndex();
  win::HWND inside = sender_.attachment.empty() || own == -1 ? nullptr : AppWindows[own].hwnd;
  if (OpenProgressWindow(inside) == 0) return false;
  if (!quiet) {
    SetProgressHeading(GetIndString(kEmailTextList, kSendingHeadingItem).c_str());
    SetProgressMessage(GetIndString(kEmailTextList, kSendingMessageItem).c_str(), true);
    // The bar stands at 20 of 100 before the sender is called and is set to 100 once it returns.
    SetProgressPosition(kSendingStartPercent, 100);
  }
  const bool sent = sender_.Send(quiet);
  if (!quiet) {
    SetProgressPosition(100, 100);
    CloseProgressWindow();
  }
  return sent;
}

bool EmailWindow::SendDocument() {
  // The record may have been deleted while the window was open, so it is checked again just before
  // sending.
  if (!FormRecordExists(formType_, document_)) {
    AlertFromStringList(kEmailTextList, kDocumentGoneItem);
    PostClose();
    return false;
  }
  // The address, subject and message are passed as they now stand in the window, so edits replace
  // the defaults filled in by OpenDocument.
  return EmailDocumentForm(document_, {document_, sender_.address, sender_.subject, sender_.message});
}

std::int32_t EmailWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  switch (GetControlId(control)) {
    case kEmailCardButton: BeginEditField(kEmailCardField); break;
    case kEmailFormButton: BeginEditField(kEmailFormField); break;
    case kEmailSendButton:
      // Returning here skips both the storing of the address and the base class's handling of the
      // button.
      if (!Send(false)) return 1;  // the sender has said why
      StoreEmailOnCard(sender_.address, card_, EmailAddressNumber, formType_);
      break;
    default: break;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t EmailWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kEmailCardField, kEmailAddressField, kEmailSubjectField, kEmailFormField}) {
    // The field being edited is left out because the edit control shows its text; drawing the
    // stored value too would put old text in the same place.
    if (AppWindows[own].editHostFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    // The text keeps 3 units from the sides and 1 from top and bottom: a field from 10 to 210
    // across draws its text from 13 to 207.
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  if (AppWindows[own].editHostFieldId != kEmailMessageField && FindFieldIndexById(kEmailMessageField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kEmailMessageField, own);
    gdi::RECT inset{rect.left + 3, rect.top + 2, rect.right - 3, rect.bottom - 2};
    // The message may run over several lines, so it is drawn as a text box instead of in the loop
    // for single-line fields.
    DrawTextBox(sender_.message.c_str(), static_cast<int>(sender_.message.size()), &inset, 0);
  }
  return 1;
}

void OpenEmailWindowForCard(std::int32_t card, std::int32_t addressNumber) {
  // Card 0 is turned away because its negation is still 0, which OnOpenWithRecord would not
  // recognise as a card.
  if (card == 0) return;
  // The event has room only for the card, so the address number waits in the global until the
  // window opens and reads it.
  EmailAddressNumber = addressNumber;
  PostAppEvent(kOpenKindForValueQueue, kEmailWindowKind, -card);
}

void RegisterEmailWindowClass() {
  // The factory returns a new object that it keeps no hold of, so its caller takes over the
  // ownership.
  RegisterControllerClass(kEmailWindowKind, [](std::int32_t) -> WindowController* { return new EmailWindow(); });
}
