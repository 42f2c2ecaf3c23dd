#include "forms/transaction_form_printing.h"

#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "forms/card_form_catalogue.h"
#include "forms/form_layout.h"
#include "forms/form_preview_window.h"
#include "forms/form_printing.h"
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
constexpr std::int16_t kFormTypeNamesList = 4014;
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

// The window's transaction, recorded first when it is new or changed (a
// new sale printed from the window used to print nothing, silently).
std::int32_t WindowRecord(std::int32_t kind) { return SalesWindow_RecordBeforeAction(kind, kSendDocumentToPrinter); }

std::int32_t TransactionToPrint(std::int32_t kind, bool, bool) {
  return kind == kSalesKind || kind == kPurchasesKind ? WindowRecord(kind) : 0;
}

void PrintForRecord(std::int32_t formType, std::int32_t record) { PrintFormForRecord(formType, record, 1, 0); }

sys::CString DefaultFormName(std::int32_t kind) {
  const std::int32_t formType =
      FormTypeForLayout(kind == kPurchasesKind, SalesWindow_State(SalesWindow_SideOfKind(kind)).layout);
  return formType < 0 ? sys::CString() : GetIndString(kFormTypeNamesList, formType + 1);
}

void PrintWindowSalePurchase(std::int32_t kind, bool) { SalePurchase_PrintStored(WindowRecord(kind)); }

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
  const std::int32_t labels = document.kind == kPurchaseKind ? 0 : GetUserDisplayOption(kShippingLabelOption, false);
  PrintFormForRecordFull(formType, record, kLayoutSourceUnchosen, 0, 1, PackingSlipCopies(document), labels, 0);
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
  services.defaultFormName = DefaultFormName;
  services.printSalePurchase = PrintWindowSalePurchase;
  services.setUpPreview = SetUpPreview;
  services.sendDocumentBy = SendDocumentBy;
  SetPrintMenuServices(services);
  InstallCardFormCatalogue();
  RegisterKindProc(kPrintProcedureTable, kSalesKind, [](std::int32_t) { SalePurchase_PrintStored(WindowRecord(kSalesKind)); });
  RegisterKindProc(kPrintProcedureTable, kPurchasesKind,
                   [](std::int32_t) { SalePurchase_PrintStored(WindowRecord(kPurchasesKind)); });
}
