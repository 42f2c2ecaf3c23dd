// The card result window; see card_result_window.h.
#include "trade/card_result_window.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/display_names.h"
#include "objects/payment_text_popup.h"
#include "trade/card_payment.h"
#include "trade/card_reversal.h"
#include "trade/payment_details_window.h"
#include "windows/procedure_registry.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Text numbers within list kCardResultTexts. 27 and 32 each start a pair: CardResult_TellNextStep
// adds 0 or 1 to them, so 28 and 33 are in use too and must not be given to another text.
constexpr std::int16_t kItemOutcomeBoth = 16;
constexpr std::int16_t kItemCharge = 17;
constexpr std::int16_t kItemRefund = 18;
constexpr std::int16_t kItemVoidFailed = 19;
constexpr std::int16_t kItemApproved = 20;
constexpr std::int16_t kItemVoidApproved = 21;
constexpr std::int16_t kItemNotApproved = 22;
constexpr std::int16_t kItemVoid = 24;
constexpr std::int16_t kItemNotCompleted = 25;
constexpr std::int16_t kItemSaleNextStep = 26;
constexpr std::int16_t kItemWhatToDo = 27;
constexpr std::int16_t kItemTitle = 29;
constexpr std::int16_t kItemHowRecorded = 32;
constexpr std::int16_t kItemNextStep = 34;
constexpr std::int16_t kItemSettlementName = 35;
constexpr std::int16_t kItemReceiptName = 36;
constexpr std::int16_t kItemPaymentName = 37;
constexpr std::int16_t kItemVoiceLabel = 7;
constexpr std::int16_t kItemReferenceLabel = 6;
constexpr std::int16_t kItemApprovalLabel = 8;
constexpr std::int16_t kItemVoidApprovalLabel = 9;
constexpr std::int16_t kNextStepAlert = 993;
// The form a card transaction prints: the one its recorded transaction takes.
constexpr std::int32_t kTransactionFormType = 24;
constexpr std::int16_t kFollowUpAlert = 995;
// Runs in parallel with kLabelledFields: entry i here is the label text of field i there. The
// paint loop counts by this array and indexes both, so an entry added to one needs its partner at
// the same place in the other.
constexpr std::int16_t kLabelItems[] = {1, 2, 3, 4, 5, 10};
constexpr std::int32_t kLabelledFields[] = {kResultNameField,   kResultTypeField,   kResultNumberField,
                                            kResultExpiryField, kResultAmountField, kResultAddressField};

std::string Text(std::int16_t item) { return GetIndString(kCardResultTexts, item).c_str(); }

// Fills a local copy of the text, so the list's own text stays as it is. The fourth parameter is
// passed empty, as no caller here needs more than three.
std::string WithParams(std::int16_t item, const std::string& p0, const std::string& p1, const std::string& p2) {
  sys::CString text = GetIndString(kCardResultTexts, item);
  SubstituteParams(text, p0.c_str(), p1.c_str(), p2.c_str(), "");
  return text.c_str();
}

// The window keeps no copy of the answer: texts, buttons and printing read the one global card
// transaction. It must therefore stay filled until the window closes.
const CardTransaction& Results() { return CurrentCardTransaction; }

bool IsVoid() { return Results().requestState == kCardRequestVoid; }

// A field missing from the window is skipped without a word. The text is inset by 3 at the sides
// and 1 at top and bottom, so a field from 10 to 110 across gets text from 13 to 107.
void DrawIn(std::int32_t own, std::int32_t field, const std::string& text, std::int32_t justify) {
  if (FindFieldIndexById(field, own) < 0) return;
  const gdi::RECT rect = GetFieldRectById(field, own);
  const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
  DrawTextJustified(text.c_str(), justify, &inset);
}

}  // namespace

// Joins what was asked with how it ended. An approved refund puts texts 18 and 20 into text 16; a
// void refused with a code starting with U puts 19 and 22 there.
std::string CardResult_OutcomeLine() {
  const CardTransaction& t = Results();
  const bool approved = t.approved != 0;
  std::string first = Text(t.requestState == kCardRequestRefund ? kItemRefund : kItemCharge);
  // A void replaces the charge or refund wording chosen above, and its own wording already differs
  // by outcome.
  if (IsVoid()) first = Text(approved ? kItemVoid : kItemVoidFailed);
  const std::string second = Text(!approved ? kItemNotApproved : IsVoid() ? kItemVoidApproved : kItemApproved);
  // A failure whose code does not start with U, an empty code included, is told as not completed
  // (text 25) and the second part is dropped.
  if (!approved && t.errorCode.rfind('U', 0) != 0) return WithParams(kItemNotCompleted, first, "", "");
  return WithParams(kItemOutcomeBoth, first, second, "");
}

// Gives "code:  text", or the text alone when there is no code, so that no stray colon leads the
// line. An approved request gives an empty line.
std::string CardResult_ErrorLine() {
  const CardTransaction& t = Results();
  if (t.approved != 0) return {};
  return t.errorCode.empty() ? t.errorText : t.errorCode + ":  " + t.errorText;
}

// Packs the codes upward so that no gap shows. With a voice code the order is voice, reference,
// approval, then void approval; without one, reference moves to the first field and the rest
// follow. An approved void without a voice code thus fills fields 1 to 3 and leaves 4 empty. An
// empty label tells the painter to skip the field.
void CardResult_CodeField(std::int32_t field, std::string* label, std::string* value) {
  const CardTransaction& t = Results();
  const bool voice = !t.resultVoiceCode.empty();
  label->clear();
  value->clear();
  // Both outputs are cleared before this return, so a request that was not approved shows no
  // codes, whatever the caller's strings held.
  if (t.approved == 0) return;
  switch (field) {
    case kResultCode1Field:
      *label = Text(voice ? kItemVoiceLabel : kItemReferenceLabel);
      *value = voice ? t.resultVoiceCode : t.serviceReference;
      break;
    case kResultCode2Field:
      *label = Text(voice ? kItemReferenceLabel : kItemApprovalLabel);
      *value = voice ? t.serviceReference : t.approvalCode;
      break;
    case kResultCode3Field:
      if (!voice && !IsVoid()) return;
      *label = Text(voice ? kItemApprovalLabel : kItemVoidApprovalLabel);
      *value = voice ? t.approvalCode : t.voidApprovalCode;
      break;
    case kResultCode4Field:
      if (!voice || !IsVoid()) return;
      *label = Text(kItemVoidApprovalLabel);
      *value = t.voidApprovalCode;
      break;
    default:
      break;
  }
}

// Tells the user how the entry was recorded and what to do next, in the wording the preference
// selects: texts 32 and 27 when it is off, 33 and 28 when it is on. True asks the caller to open a
// customer payment, which can happen just for a sale.
bool CardResult_TellNextStep() {
  const CardTransaction& t = Results();
  const std::int16_t p = GetPreferenceFlag(kPrefNoticeFollowUpText) != 0 ? 1 : 0;
  const std::string how = Text(static_cast<std::int16_t>(kItemHowRecorded + p));
  const std::string what = Text(static_cast<std::int16_t>(kItemWhatToDo + p));
  const std::string title = Text(kItemTitle);
  if (t.sourceKind == kSalesKind) {
    ParamText(title.c_str(), WithParams(kItemSaleNextStep, how, what, "").c_str(), "", "");
    // Button 2 is the one that accepts the follow-up; any other answer closes without it.
    return ShowAlert(kFollowUpAlert, 3) == 2;
  }
  // Stays empty for a source kind not listed below, and the text is then built with an empty third
  // parameter.
  std::string source;
  if (t.sourceKind == kReceiveMoneySourceKind) source = Text(kItemReceiptName);
  if (t.sourceKind == kReceivePaymentsKind) source = Text(kItemPaymentName);
  if (t.sourceKind == kSettleCreditKind) source = Text(kItemSettlementName);
  ParamText(title.c_str(), WithParams(kItemNextStep, how, what, source).c_str(), "", "");
  ShowAlert(kNextStepAlert, 2);
  return false;
}

bool CardResult_CanPrint() {
  const std::int32_t line = Results().requestLine;
  if (line == 0 || UseRecord(kRecordTypeJournal, line) == nullptr) return false;
  ReleaseRecord(kRecordTypeJournal, line);
  return true;
}

CardResultWindow::CardResultWindow() : WindowController(kCardResultKind) {}

std::int32_t CardResultWindow::OnOpen() {
  // The base class opens the window first, because the buttons below are looked up as its
  // children.
  if (WindowController::OnOpen() == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  // Printing needs the transaction that was sent; reversing with a refund
  // follows only a customer payment's void that was not approved.
  if (win::HWND print = FindChildWindowById(kResultPrintButton, own)) {
    win::ShowWindow(print, CardResult_CanPrint() ? win::SW_SHOW : win::SW_HIDE);
  }
  if (win::HWND refund = FindChildWindowById(kResultRefundButton, own)) {
    const bool offered = IsVoid() && Results().approved == 0 && Results().sourceKind == kReceivePaymentsKind;
    win::ShowWindow(refund, offered ? win::SW_SHOW : win::SW_HIDE);
  }
  InvalidateWindowClient(own);
  return 1;
}

sys::CString CardResultWindow::FieldText(std::int32_t fieldId) {
  const CardTransaction& t = Results();
  switch (fieldId) {
    case kResultOutcomeField: return CardResult_OutcomeLine().c_str();
    case kResultErrorField: return CardResult_ErrorLine().c_str();
    case kResultAddressField: return t.addressCheckRequested != 0 ? t.addressCheck.c_str() : "";
    case kResultNameField: return t.resultName.c_str();
    case kResultTypeField: return t.cardTypeName.c_str();
    // The full number never reaches the screen from here: both painting and callers of FieldText
    // get the masked form.
    case kResultNumberField: return MaskNumberText(t.resultNumber.c_str(), t.cardTypeName.c_str());
    case kResultExpiryField: return t.resultExpiry.c_str();
    case kResultAmountField: return t.amountText.c_str();
    // The remaining ids go to the code fields; an id that is none of them gives an empty text.
    default: {
      std::string label, value;
      CardResult_CodeField(fieldId, &label, &value);
      return value.c_str();
    }
  }
}

std::int32_t CardResultWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kResultCloseButton:
    case kOkButtonId:
      // The follow-up command is posted before the close, while requestLine still holds its value:
      // OnClose clears the results.
      if (Results().approved == 0 && CardResult_TellNextStep()) {
        PostRegistryCommand(kReceivePaymentsKind, Results().requestLine);
      }
      PostClose();
      return 1;
    case kResultPrintButton:
      // Looked up again on each click, as the button's visibility was settled at opening and the
      // record may have gone since.
      if (CardResult_CanPrint()) PrintFormThroughServices(kTransactionFormType, Results().requestLine);
      return 1;
    case kResultRefundButton:
      // The refund's own answer opens this window again once the close is
      // done: the close must not empty it.
      keepResults_ = true;
      PostClose();
      CardPayment_ReverseWithRefund();
      return 1;
    default:
      return WindowController::OnItemHit(control);
  }
}

std::int32_t CardResultWindow::OnClose() {
  if (!keepResults_) CardPayment_ClearResults();
  // The controller object is kept and reused for the next opening, so the flag must be reset or a
  // later close would leave old results behind.
  keepResults_ = false;
  return WindowController::OnClose();
}

std::int32_t CardResultWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 before anything is drawn.
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  if (FindFieldIndexById(kResultErrorField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kResultErrorField, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    // Word by word, over the field's three lines.
    sys::CString rest = CardResult_ErrorLine().c_str();
    // With an inset from 11 to 59 the height is 16 and lines start at 11, 27 and 43. A fourth
    // would end at 75, past the field, so text left over by then is not drawn.
    const std::int32_t lineHeight = (inset.bottom - inset.top) / 3;
    for (std::int32_t top = inset.top; !rest.IsEmpty() && top + lineHeight <= inset.bottom; top += lineHeight) {
      const gdi::RECT line{inset.left, top, inset.right, top + lineHeight};
      DrawTextJustified(TakeFirstLineThatFits(rest, inset.right - inset.left), 0, &line);
    }
  }
  // The error field is absent here because it was drawn line by line above.
  for (std::int32_t field : {kResultOutcomeField, kResultNameField, kResultTypeField,
                             kResultNumberField, kResultExpiryField, kResultAmountField, kResultAddressField}) {
    DrawIn(own, field, FieldText(field).c_str(), 0);
  }
  for (std::size_t i = 0; i < std::size(kLabelItems); ++i) {
    // The address label goes when its field is empty, which includes every request made without an
    // address check.
    if (kLabelledFields[i] == kResultAddressField && FieldText(kResultAddressField).IsEmpty()) continue;
    DrawIn(own, kLabelledFields[i] + 100, Text(kLabelItems[i]), 0);
  }
  // Counts through the ids, so the four code fields must keep consecutive numbers. Each label sits
  // in the field numbered 100 above its value.
  for (std::int32_t field = kResultCode1Field; field <= kResultCode4Field; ++field) {
    std::string label, value;
    CardResult_CodeField(field, &label, &value);
    if (label.empty()) continue;
    DrawIn(own, field + 100, label, 0);
    DrawIn(own, field, value, 0);
  }
  return 1;
}

namespace {

// Creates the controller at the first opening and hands out the same one afterwards. The cast is
// unchecked, so a kind must be asked for with the same Window class everywhere.
template <class Window>
Window* KindController(std::int32_t kind) {
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new Window();
  return static_cast<Window*>(*slot);
}

}  // namespace

void RegisterCardPaymentClasses() {
  RegisterKindProc(16, kCardResultKind,
                   [](std::int32_t) { KindController<CardResultWindow>(kCardResultKind)->OnOpen(); });
  RegisterKindProc(1, kPaymentDetailsKind, [](std::int32_t owner) {
    KindController<PaymentDetailsWindow>(kPaymentDetailsKind)->OnOpenWithRecord(owner, 1);
  });
  // Opened this way there is no owner passed on, so the payment details window is given the
  // customer payment kind; the registration above passes its parameter as the owner instead.
  RegisterKindProc(16, kPaymentDetailsKind, [](std::int32_t) {
    KindController<PaymentDetailsWindow>(kPaymentDetailsKind)->OnOpenWithRecord(kReceivePaymentsKind, 1);
  });
}
