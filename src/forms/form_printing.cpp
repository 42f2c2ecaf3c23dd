#include "forms/form_printing.h"

#include <map>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_render.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "services/pdf_device.h"
#include "services/pdf_printing.h"
#include "services/printing_manager.h"

namespace {

constexpr std::int16_t kPrintingList = 20053;
constexpr std::int16_t kNoLayoutItem = 9;
constexpr std::int32_t kJournalFlags = 96;
constexpr std::uint16_t kJournalPrinted = 1u << 10;
constexpr std::int32_t kDeliveryStatus = 192;
constexpr std::uint32_t kDocumentPrinted = 1u << 1;
constexpr std::int32_t kFieldJournalFlags = 3699;
constexpr std::int32_t kFieldJournalDelivery = 3782;
constexpr std::int32_t kFieldDocumentFlags = 7898;
constexpr std::int32_t kFieldDocumentDelivery = 7954;

struct PrintState {
  FormPrintRequest request;
  std::vector<std::int32_t> printList;
  std::map<std::int32_t, std::int32_t> deliveryDrawn;
  bool preview = false;
  bool email = false;
};

PrintState& State() {
  static PrintState state;
  return state;
}

bool IsJournalFormType(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 28 && formType <= 31);
}

bool IsDocumentFormType(std::int32_t formType) { return formType >= 1 && formType <= 14; }

std::int16_t RecordTypeOfForm(std::int32_t formType) {
  if (IsJournalFormType(formType)) return kRecordTypeJournal;
  if (IsDocumentFormType(formType)) return kRecordTypeDocument;
  if (formType == 15 || formType == 16) return kRecordTypeCard;
  return 0;
}

// A delivery status after printing: to be printed becomes done, printed
// and sent becomes to be sent.
std::int16_t DeliveryAfterPrinting(std::int16_t status) {
  if (status == 0) return 3;
  if (status == 2) return 1;
  return status;
}

void MarkOne(std::int32_t formType, std::int32_t record) {
  const bool journal = IsJournalFormType(formType);
  std::uint8_t* r = UseRecordAtLeast(journal ? kRecordTypeJournal : kRecordTypeDocument, record, kDeliveryStatus + 2);
  if (r == nullptr) return;
  if (formType == 0 || formType == 24) {
    const auto flags = GetField<std::uint16_t>(r, kJournalFlags);
    if (!(flags & kJournalPrinted)) {
      PutField<std::uint16_t>(r, kJournalFlags, static_cast<std::uint16_t>(flags | kJournalPrinted));
      MarkRecordChanged(kFieldJournalFlags, record);
    }
  } else if (journal) {
    PutField<std::int16_t>(r, kDeliveryStatus, DeliveryAfterPrinting(GetField<std::int16_t>(r, kDeliveryStatus)));
    MarkRecordChanged(kFieldJournalDelivery, record);
  } else {
    const auto flags = GetField<std::uint32_t>(r, sale::kFlags);
    if (!(flags & kDocumentPrinted)) {
      PutField<std::uint32_t>(r, sale::kFlags, flags | kDocumentPrinted);
      MarkRecordChanged(kFieldDocumentFlags, record);
    }
    PutField<std::int16_t>(r, kDeliveryStatus, DeliveryAfterPrinting(GetField<std::int16_t>(r, kDeliveryStatus)));
    MarkRecordChanged(kFieldDocumentDelivery, record);
  }
  ReleaseRecord(journal ? kRecordTypeJournal : kRecordTypeDocument, record);
}

bool MarksPrinting(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 1 && formType <= 4) ||
         (formType >= 12 && formType <= 14) || (formType >= 28 && formType <= 31);
}

void RememberDelivery(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = RecordTypeOfForm(formType);
  if (type != kRecordTypeDocument && !(type == kRecordTypeJournal && formType >= 28)) return;
  const std::uint8_t* r = UseRecordAtLeast(type, record, kDeliveryStatus + 2);
  if (r == nullptr) return;
  State().deliveryDrawn[record] = GetField<std::int16_t>(r, kDeliveryStatus);
  ReleaseRecord(type, record);
}

std::int32_t CurrencyOfRecord(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = RecordTypeOfForm(formType);
  return type == 0 || record <= 0 ? 0 : GetRecordCurrency(type, record, false);
}

bool RenderPdfJob(PdfDevice* device, const FormPdfJob& print, const PaperSize& paper) {
  PdfFormOutput output(device);
  FormRenderJob job;
  job.layout = print.layout;
  job.formType = print.formType;
  job.output = &output;
  job.page = {0, 0, static_cast<double>(paper.width), static_cast<double>(paper.height)};
  job.fieldIds = print.fieldIds;
  job.sample = print.sample;
  const FormLayout& layout = *print.layout;
  for (std::size_t i = 0; i < print.records.size() && ProgramFailureFlag == 0; ++i) {
    const std::int32_t record = print.records[i];
    job.currency = CurrencyOfRecord(print.formType, record);
    RememberDelivery(print.formType, record);
    for (std::int32_t copy = 0; copy < print.copies; ++copy) {
      const bool nextCell = copy > 0 || i > 0;
      if (nextCell && NextFormCell(&job.cell, layout.formsAcross, layout.formsDown) && !output.NextPage()) return false;
      if (!FormRender_DrawLayout(&job, record)) return false;
    }
  }
  return ProgramFailureFlag == 0;
}

}  // namespace

FormPrintRequest& CurrentFormPrintRequest() { return State().request; }

void FormPrintRequest_Reset() { State().request = FormPrintRequest{}; }

void SetFormPrintList(const std::vector<std::int32_t>& records) { State().printList = records; }

const std::vector<std::int32_t>& FormPrintList() { return State().printList; }

bool PrintFormToPdf(std::int32_t formType, std::int32_t record, const FormLayout& layout, const std::string& path) {
  FormPdfJob job;
  job.formType = formType;
  job.records = {record};
  job.layout = &layout;
  job.fieldIds = LoadFormFieldIds();
  return PrintFormsToPdf(job, path);
}

bool PrintFormsToPdf(const FormPdfJob& job, const std::string& path) {
  const std::vector<PaperSize> papers = LoadPaperSizeTable();
  if (job.layout == nullptr || !IsLayoutPrintable(*job.layout, papers)) {
    AlertFromStringList(kPrintingList, kNoLayoutItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const PaperSize& paper = papers[static_cast<std::size_t>(job.layout->paperSize)];
  const DoubleRect box{0, 0, static_cast<double>(paper.width), static_cast<double>(paper.height)};
  PdfDevice device;
  SetActivePdfDevice(&device);
  bool ok = ProbePdfFileSpec(path.c_str()) && device.Open(0.072, box, box, 0);
  if (ok) {
    device.NewPage();
    ok = RenderPdfJob(&device, job, paper) && device.Finish(path.c_str());
  }
  device.Close(nullptr);
  SetActivePdfDevice(nullptr);
  return ok;
}

void MarkFormRecordsPrinted(std::int32_t formType, const std::vector<std::int32_t>& records) {
  if (!MarksPrinting(formType) || records.empty() || ProgramFailureFlag != 0) return;
  if (BeginUpdate() == 0) return;
  for (const std::int32_t record : records) MarkOne(formType, record);
  EndUpdate();
}

std::int32_t RememberedDeliveryStatus(std::int32_t record) {
  const auto found = State().deliveryDrawn.find(record);
  return found == State().deliveryDrawn.end() ? -1 : found->second;
}

bool FormRecordExists(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = formType == 0 || (formType >= 28 && formType <= 31) ? kRecordTypeJournal
                            : (formType >= 1 && formType <= 7) || (formType >= 12 && formType <= 14)
                                ? kRecordTypeDocument
                                : 0;
  if (type == 0) return true;
  const std::uint8_t* r = UseRecord(type, record);
  if (r == nullptr) return false;
  ReleaseRecord(type, record);
  return true;
}

bool FormPrint_IsPreview() { return State().preview; }

void FormPrint_SetPreview() { State().preview = true; }

void FormPrint_ClearPreview() { State().preview = false; }

bool FormPrint_IsToPaper() { return !State().preview && GetPdfDevice() == nullptr; }

void FormPrint_SetEmailMode(bool on) { State().email = on; }
