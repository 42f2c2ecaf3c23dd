#include "forms/transaction_form_printing.h"

#include <algorithm>

#include "data/preferences.h"
#include "data/record_access.h"
#include "forms/batch_layout_list.h"
#include "forms/card_form_catalogue.h"
#include "forms/default_layout_names.h"
#include "forms/form_catalogue.h"
#include "forms/form_layout.h"
#include "forms/form_preview_window.h"
#include "forms/form_printing.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "services/print_output_mode.h"
#include "services/printing_manager.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "windows/event_queues.h"
#include "windows/menu_command_list.h"
#include "windows/procedure_registry.h"

namespace {

constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kLayoutTimeBillingWord = 3;
constexpr std::int16_t kPackingSlipOption = 802;
constexpr std::int16_t kShippingLabelOption = 803;
constexpr std::int16_t kFollowOnStatusOption = 805;
constexpr std::int32_t kPrintProcedureTable = 19;
// The e-mail window, which opens on a sale or purchase by its id.
constexpr std::int32_t kEmailWindowKind = 186;

struct StoredDocument {
  std::int16_t kind = 0;
  std::int16_t layout = 0;
  std::int16_t status = 0;
};

bool ReadStoredDocument(std::int32_t record, StoredDocument* document) {
  if (record <= 0) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, record, sale::kSize);
  if (r == nullptr) return false;
  document->kind = GetField<std::int16_t>(r, 12);
  document->layout = GetField<std::int16_t>(r, sale::kLayout);
  document->status = GetField<std::int16_t>(r, sale::kStatus);
  ReleaseRecord(kRecordTypeDocument, record);
  return true;
}

// The packing slips a sale's print offers: none for a quote or a
// time-billing sale; for an order only when the status option allows
// orders (above 0), for any other status when it allows invoices (0 or 2).
std::int32_t PackingSlipCopies(const StoredDocument& document) {
  if (document.kind == kPurchaseKind || document.layout == kLayoutTimeBillingWord || document.status == kStatusQuote)
    return 0;
  const std::int32_t allowed = GetUserDisplayOption(kFollowOnStatusOption, false);
  const bool allows = document.status == kStatusOrder ? allowed > 0 : allowed == 0 || allowed == 2;
  return allows ? GetUserDisplayOption(kPackingSlipOption, false) : 0;
}

std::int32_t ShippingLabelCopies(const StoredDocument& document) {
  return document.kind == kPurchaseKind ? 0 : GetUserDisplayOption(kShippingLabelOption, false);
}

// The window's transaction, recorded first when it is new or changed (a
// new sale printed from the window used to print nothing, silently).
std::int32_t WindowRecord(std::int32_t kind) { return SalesWindow_RecordBeforeAction(kind, kSendDocumentToPrinter); }

std::int32_t TransactionToPrint(std::int32_t kind, bool, bool) {
  return kind == kSalesKind || kind == kPurchasesKind ? WindowRecord(kind) : 0;
}

void PrintForRecord(std::int32_t formType, std::int32_t record) { PrintFormForRecord(formType, record, 1, 0); }

// The form type the window's layout prints; -1 for none.
std::int32_t WindowFormType(std::int32_t kind) {
  return FormTypeForLayout(kind == kPurchasesKind, SalesWindow_State(SalesWindow_SideOfKind(kind)).layout);
}

bool IsFormOfType(std::int32_t form, std::int32_t formType) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  return form > 0 && static_cast<std::size_t>(form) < catalogue.size() &&
         catalogue[static_cast<std::size_t>(form)].formType == formType;
}

// The catalogue entry of the layout the form type prints with when none is
// named: a custom layout by its position, a standard one as the first entry
// of its source (else of the form type).
std::int32_t UsualForm(std::int32_t formType) {
  const ChosenLayout usual = ChooseLayoutForPrinting(formType);
  if (usual.position > 0) return usual.position;
  const FormCatalogue& catalogue = MainFormCatalogue();
  std::int32_t first = -1;
  for (std::size_t k = 1; k < catalogue.size(); ++k) {
    if (catalogue[k].formType != formType) continue;
    if (catalogue[k].source == usual.source) return static_cast<std::int32_t>(k);
    if (first < 0) first = static_cast<std::int32_t>(k);
  }
  return first;
}

FormLayoutEntry CatalogueEntryAt(std::int32_t form) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  if (form <= 0 || static_cast<std::size_t>(form) >= catalogue.size()) return {};
  return catalogue[static_cast<std::size_t>(form)];
}

std::int32_t CataloguePositionOf(const FormLayoutEntry& entry) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  const auto found = std::find(catalogue.begin() + (catalogue.empty() ? 0 : 1), catalogue.end(), entry);
  return found == catalogue.end() ? -1 : static_cast<std::int32_t>(found - catalogue.begin());
}

// The form the print menu holds between its builds, kept with its entry as
// well as its position: the catalogue is read again from the forms folder
// here and elsewhere (the form designer's save, the form chooser), and a
// layout saved or removed there meanwhile moves the others' positions.
struct HeldForm {
  std::int32_t position = -1;
  FormLayoutEntry entry;
};

HeldForm& TheHeldForm() {
  static HeldForm held;
  return held;
}

std::int32_t HoldForm(std::int32_t form) {
  TheHeldForm() = {form, CatalogueEntryAt(form)};
  return form;
}

FormLayoutEntry EntryOfHeldForm(std::int32_t form) {
  const HeldForm& held = TheHeldForm();
  return form == held.position ? held.entry : CatalogueEntryAt(form);
}

// The form of the print menu's first item: the one the window's card names,
// else the one remembered from the last choice when it is of the window's
// form type, else the usual layout.
std::int32_t DefaultForm(std::int32_t kind, std::int32_t remembered) {
  const std::int32_t formType = WindowFormType(kind);
  if (formType < 0) return -1;
  const FormLayoutEntry last = EntryOfHeldForm(remembered);
  FormCatalogue_Rebuild(FormGroupOfType(formType));
  const std::int32_t card = SalesWindow_State(SalesWindow_SideOfKind(kind)).document.header.CardId;
  const std::int32_t named = CardLayoutPosition(card, formType);
  if (named > 0) return HoldForm(named);
  const std::int32_t again = CataloguePositionOf(last);
  return HoldForm(IsFormOfType(again, formType) ? again : UsualForm(formType));
}

sys::CString FormName(std::int32_t form) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  if (form <= 0 || static_cast<std::size_t>(form) >= catalogue.size()) return {};
  return catalogue[static_cast<std::size_t>(form)].name.c_str();
}

// The form lookup lists the layouts of the window's form type (list 130),
// starting from the chosen form.
bool PrepareFormLookup(std::int32_t kind, std::int32_t chosenForm) {
  const std::int32_t formType = WindowFormType(kind);
  if (formType < 0) return false;
  PrepareLayoutList(formType);
  SetPendingLookup(kFormLookupType, IsFormOfType(chosenForm, formType) ? FormName(chosenForm) : sys::CString());
  return true;
}

// Prints the stored sale or purchase on the form, or opens the preview of
// it; nothing when the form is not one of its form type.
void PrintStoredSalePurchase(std::int32_t record, std::int32_t form, bool preview) {
  StoredDocument document;
  if (!ReadStoredDocument(record, &document)) return;
  const std::int32_t formType = FormTypeForLayout(document.kind == kPurchaseKind, document.layout);
  if (!IsFormOfType(form, formType)) return;
  HoldForm(form);
  const std::int32_t source = MainFormCatalogue()[static_cast<std::size_t>(form)].source;
  const std::int32_t slips = PackingSlipCopies(document);
  const std::int32_t labels = ShippingLabelCopies(document);
  if (preview) {
    FormPreview_SetRequest(formType, record, source, form, 1, slips, labels);
    PostAppEvent(kOpenKindQueue, kPreviewWindowKind, 0);
    return;
  }
  PrintFormForRecordFull(formType, record, source, form, 1, slips, labels, 0);
}

void SetUpPreview(std::int32_t formType, std::int32_t record) {
  FormPreview_SetRequest(formType, record, kLayoutSourceUnchosen, 0, 1, 0, 0);
}

}  // namespace

std::int32_t GetTransactionFormType(std::int32_t record) {
  StoredDocument document;
  if (!ReadStoredDocument(record, &document)) return -1;
  return FormTypeForLayout(document.kind == kPurchaseKind, document.layout);
}

void SalePurchase_PrintStored(std::int32_t record) {
  StoredDocument document;
  if (!ReadStoredDocument(record, &document)) return;
  const std::int32_t formType = FormTypeForLayout(document.kind == kPurchaseKind, document.layout);
  if (formType < 0) return;
  PrintFormForRecordFull(formType, record, kLayoutSourceUnchosen, 0, 1, PackingSlipCopies(document),
                         ShippingLabelCopies(document), 0);
}

void OpenLookupTarget(std::int32_t action, std::int32_t record) {
  if (action == 0 && record != 0) SalePurchase_PrintStored(record);
}

void SendDocumentBy(std::int32_t action, std::int32_t record) {
  if (record <= 0) return;
  switch (action) {
    case kSendDocumentByMail: PostAppEvent(kOpenKindForValueQueue, kEmailWindowKind, record); return;
    case kSendDocumentToPrinter: SalePurchase_PrintStored(record); return;
    case kSendDocumentAsPdf: {
      const std::int32_t formType = GetTransactionFormType(record);
      if (formType < 0) return;
      const PrintOutputModeScope toFile(kOutputPdfFile);
      PrintFormForRecordFull(formType, record, kLayoutSourceUnchosen, 0, 1, 0, 0, 0);
      return;
    }
    default: return;
  }
}

void InstallFormPrinting() {
  PrintMenuServices services;
  services.transactionToPrint = TransactionToPrint;
  services.printFormForRecord = PrintForRecord;
  services.defaultForm = DefaultForm;
  services.formName = FormName;
  services.prepareFormLookup = PrepareFormLookup;
  services.printSalePurchase = PrintStoredSalePurchase;
  services.setUpPreview = SetUpPreview;
  services.sendDocumentBy = SendDocumentBy;
  SetPrintMenuServices(services);
  InstallCardFormCatalogue();
  InstallBatchLayoutList();
  RegisterKindProc(kPrintProcedureTable, kSalesKind, [](std::int32_t) { SalePurchase_PrintStored(WindowRecord(kSalesKind)); });
  RegisterKindProc(kPrintProcedureTable, kPurchasesKind,
                   [](std::int32_t) { SalePurchase_PrintStored(WindowRecord(kPurchasesKind)); });
}
