/*
 * Takes a form print from a request to paper, to a PDF file or to the preview's pictures. A run
 * loads the paper table and then makes passes: each settles a layout, builds a job over the print
 * list, draws it record by record and copy by copy, and marks the records once they are printed. A
 * follow-on pass may come after it. The request, the print list, the range and the preview switch
 * live in one shared state, so they must be set before the run. ProgramFailureFlag ends the loops
 * over records and passes, and a set flag keeps a run from starting.
 */
#include "forms/form_printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/default_layout_names.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "forms/form_lines.h"
#include "payroll/w2_box_amounts.h"
#include "forms/form_render.h"
#include "forms/line_quantity_fields.h"
#include "forms/standard_layouts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "services/pdf_device.h"
#include "services/pdf_printing.h"
#include "services/printing_manager.h"

namespace {

constexpr std::int16_t kPrintingList = 20053;
constexpr std::int16_t kFormTypeNamesList = 4014;
constexpr std::int16_t kFormNamesInSentenceList = 4013;
constexpr std::int16_t kPaperNamesList = 536;
constexpr std::int16_t kPreviewPaperAlert = 4050;
constexpr std::int16_t kPrintPaperAlert = 4100;
constexpr std::int16_t kPackingSlipAlert = 4000;
constexpr std::int16_t kShippingLabelAlert = 4001;
constexpr std::int16_t kNoPaperItem = 1;
constexpr std::int16_t kEmptySelectionItem = 6;
constexpr std::int16_t kNamedLayoutItem = 8;
constexpr std::int16_t kNoLayoutItem = 9;
constexpr std::int32_t kJournalFlags = 96;
constexpr std::uint16_t kJournalPrinted = 1u << 10;
// A byte offset used in journal and document records alike. The status is 16 bits wide, which is
// why records are asked for with at least two bytes beyond it.
constexpr std::int32_t kDeliveryStatus = 192;
constexpr std::uint32_t kDocumentPrinted = 1u << 1;
constexpr std::int32_t kFieldJournalFlags = 3699;
constexpr std::int32_t kFieldJournalDelivery = 3782;
constexpr std::int32_t kFieldDocumentFlags = 7898;
constexpr std::int32_t kFieldDocumentDelivery = 7954;

// The request, the print list and the range come from callers; the remembered statuses and the
// preview pages are what runs leave behind.
struct PrintState {
  FormPrintRequest request;
  std::vector<std::int32_t> printList;
  FormRunState range;
  // The delivery status of each record as its form was drawn, before MarkOne moves it on.
  std::map<std::int32_t, std::int32_t> deliveryDrawn;
  bool preview = false;
  bool email = false;
  // Outlives the run, so that the window can repaint from it, until FormPreview_ForgetPages
  // empties it.
  PictureList previewPages;
};

PrintState& State() {
  static PrintState state;
  return state;
}

bool IsJournalFormType(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 28 && formType <= 31);
}

bool IsDocumentFormType(std::int32_t formType) { return formType >= 1 && formType <= 14; }

// The period statement is the whole company's: one form, printed without a
// record.
constexpr std::int32_t kPeriodStatementFormType = 25;

// Gives 0 for form types that belong to none of the three record types, and callers then look up
// no record.
std::int16_t RecordTypeOfForm(std::int32_t formType) {
  if (IsJournalFormType(formType)) return kRecordTypeJournal;
  if (IsDocumentFormType(formType)) return kRecordTypeDocument;
  if (formType == 15 || formType == 16) return kRecordTypeCard;
  return 0;
}

// A delivery status after printing: to be printed becomes done, printed
// and sent becomes to be sent.
std::int16_t DeliveryAfterPrinting(std::int16_t status) {
  // A second printing changes nothing more: 0 becomes 3 and stays 3, 2 becomes 1 and stays 1.
  if (status == 0) return 3;
  if (status == 2) return 1;
  return status;
}

// Types 0 and 24 get only the printed bit, 28 to 31 only a new delivery status, and documents
// both. Any type that is not a journal is treated as a document, so MarksPrinting has to filter
// the types first, and the caller must have an update open.
void MarkOne(std::int32_t formType, std::int32_t record) {
  const bool journal = IsJournalFormType(formType);
  std::uint8_t* r = UseRecordAtLeast(journal ? kRecordTypeJournal : kRecordTypeDocument, record, kDeliveryStatus + 2);
  if (r == nullptr) return;
  if (formType == 0 || formType == 24) {
    const auto flags = GetField<std::uint16_t>(r, kJournalFlags);
    // The bit is written only when it is not yet set, so a reprint does not report the field as
    // changed again.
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

// Leaves out types 5 to 11 among others: those are the packing slips and shipping labels of the
// follow-on passes, and printing them does not mark the sale itself as printed.
bool MarksPrinting(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 1 && formType <= 4) ||
         (formType >= 12 && formType <= 14) || (formType >= 28 && formType <= 31);
}

// Must run before the records are marked, or it would keep the new status. Journal types below 28
// are passed over, since MarkOne does not touch their delivery status either.
void RememberDelivery(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = RecordTypeOfForm(formType);
  if (type != kRecordTypeDocument && !(type == kRecordTypeJournal && formType >= 28)) return;
  const std::uint8_t* r = UseRecordAtLeast(type, record, kDeliveryStatus + 2);
  if (r == nullptr) return;
  State().deliveryDrawn[record] = GetField<std::int16_t>(r, kDeliveryStatus);
  ReleaseRecord(type, record);
}

// The W-3 and the 1096 total the run's records on one form.
constexpr std::int32_t kW2FormType = 18;

bool SumsTheRun(std::int32_t formType) { return formType == 19 || formType == 21; }

// How many of the run's records get forms of their own.
std::size_t FormsOfRun(std::int32_t formType, const std::vector<std::int32_t>& records) {
  // Three records of a totalling type give one form, and an empty run still gives none.
  return SumsTheRun(formType) ? std::min<std::size_t>(records.size(), 1) : records.size();
}

// The computed fields' run state for a run: its form type, the print range,
// no paycheque, and the records a form totalling the run reads.
void BeginFormRun(std::int32_t formType, const std::vector<std::int32_t>& records) {
  // Starts from the range the caller set and so drops whatever the last run left in the run state.
  CurrentFormRun() = State().range;
  CurrentFormRun().formType = formType;
  CurrentFormRun().paychequeDate = 0;
  if (SumsTheRun(formType)) CurrentFormRun().selected = records;
}

// Before each form of a record: its working values start from 0, a
// paycheque's stub takes its year to date at the paycheque's date and a
// W-2 its employee's state and local lines.
void BeginRecordForm(std::int32_t formType, std::int32_t record) {
  // Runs for each copy as well as for each record; otherwise a second copy would go on from the
  // working values of the first.
  ClearFormWorkingValues();
  FormRunState& run = CurrentFormRun();
  run.paychequeDate = PaychequeDateOf(formType, record);
  // Set back to 0 for other form types, so that no employee is carried over from an earlier W-2
  // run.
  run.w2Employee = formType == kW2FormType ? record : 0;
  Employee_W2StateAndLocalCategories(run.w2Employee, &run.w2States, &run.w2Locals);
}

// A sample cheque shows the spend-money variant.
std::int32_t SampleVariant(std::int32_t formType) { return formType == 0 ? kChequeVariantSpendMoney : 0; }

std::int32_t CurrencyOfRecord(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = RecordTypeOfForm(formType);
  // Record 0, which samples and the period statement use, has no currency to look up.
  return type == 0 || record <= 0 ? 0 : GetRecordCurrency(type, record, false);
}

// Expects a device that is already open with its first page begun. The job's page is in the units
// of the paper table, thousandths of an inch.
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
  BeginFormRun(print.formType, print.records);
  for (std::size_t i = 0; i < FormsOfRun(print.formType, print.records) && ProgramFailureFlag == 0; ++i) {
    const std::int32_t record = print.records[i];
    job.currency = CurrencyOfRecord(print.formType, record);
    job.variant = print.sample ? SampleVariant(print.formType) : FormVariantOf(print.formType, record);
    RememberDelivery(print.formType, record);
    for (std::int32_t copy = 0; copy < print.copies; ++copy) {
      // The very first form takes the cell the job starts with; each later one moves on a cell,
      // and a new page is begun only when NextFormCell asks for it.
      const bool nextCell = copy > 0 || i > 0;
      if (nextCell && NextFormCell(&job.cell, layout.formsAcross, layout.formsDown) && !output.NextPage()) return false;
      BeginRecordForm(print.formType, record);
      if (!FormRender_DrawLayout(&job, record)) return false;
    }
  }
  return ProgramFailureFlag == 0;
}

// The name of the request's custom layout: its entry in the main catalogue.
std::string CustomLayoutName(const FormPrintRequest& request) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  const std::int32_t at = request.cataloguePosition;
  // Valid positions run from 1 to the catalogue's size less one. Any other gives an empty name,
  // which LoadRequestLayout takes as no custom layout.
  if (at < 1 || at >= static_cast<std::int32_t>(catalogue.size())) return {};
  return catalogue[static_cast<std::size_t>(at)].name;
}

// The request with its layout given: a source not chosen takes the layout
// the user chose for the form type.
FormPrintRequest WithChosenLayout(const FormPrintRequest& request) {
  if (request.layoutSource != kLayoutSourceUnchosen) return request;
  FormPrintRequest chosen = request;
  const ChosenLayout layout = ChooseLayoutForPrinting(request.formType);
  chosen.layoutSource = layout.source;
  chosen.cataloguePosition = layout.position;
  return chosen;
}

// The layout of the request: a custom layout file by the name of its
// catalogue entry, else the standard layout of its source (a custom one
// without an entry the first standard layout).
bool LoadRequestLayout(const FormPrintRequest& request, FormLayout* layout) {
  std::int32_t source = request.layoutSource;
  const std::string name = CustomLayoutName(request);
  // A named custom layout that cannot be loaded fails the request; no standard layout is put in
  // its place, and the report can give its name.
  if (source == kLayoutSourceCustom && !name.empty()) return FormFile_Load(request.formType, layout, name);
  // A custom source without an entry ends up here as well, as source 0.
  if (source != 1) source = 0;
  *layout = LoadStandardLayoutOfSource(request.formType, source);
  return !layout->elements.empty();
}

void ReportUnloadableLayout(const FormPrintRequest& request) {
  const std::string name = request.layoutSource == kLayoutSourceCustom ? CustomLayoutName(request) : std::string();
  if (name.empty())
    AlertFromStringList(kPrintingList, kNoLayoutItem);
  else
    AlertListStringParams(kPrintingList, kNamedLayoutItem, name.c_str(), "", "", "");
  // Besides the alert, the failure flag is raised, so the run stops here.
  ProgramFailureFlag = 1;
}

bool IsPdfDestination() { return OutputDestination == kOutputPdfFile || OutputDestination == kOutputMail; }

double RoundedRatio(double width, double height) {
  // A page without height gives 0 instead of a division by zero. 8500 by 11000 gives 0.7727,
  // rounded to 0.77.
  return height == 0 ? 0 : std::round(width / height * 100) / 100;
}

// The entry of the paper table nearest in proportions to the page (the
// first of equals).
std::int32_t ClosestPaper(const std::vector<PaperSize>& papers, double ratio) {
  // Only the shape counts, not the size: 8500 by 11000 and 4250 by 5500 both come to 0.77, and the
  // earlier entry is kept. The table must have at least one entry.
  std::int32_t closest = 0;
  for (std::size_t i = 1; i < papers.size(); ++i) {
    if (std::fabs(RoundedRatio(papers[i].width, papers[i].height) - ratio) <
        std::fabs(RoundedRatio(papers[static_cast<std::size_t>(closest)].width,
                               papers[static_cast<std::size_t>(closest)].height) - ratio))
      closest = static_cast<std::int32_t>(i);
  }
  return closest;
}

std::string PaperSizeText(const PaperSize& paper) {
  char text[64];
  std::snprintf(text, sizeof text, " (%.3f x %.3f in)", paper.width / 1000.0, paper.height / 1000.0);
  return text;
}

// Whether the printer's paper suits the layout's: the same proportions, or
// no other entry of the table nearer to them. Otherwise the question
// prints anyway (button 1), cancels the run (2) or opens the print set-up
// and looks again.
bool CheckPaper(std::int32_t formType, const FormLayout& layout, const std::vector<PaperSize>& papers) {
  const auto index = static_cast<std::size_t>(layout.paperSize);
  const double wanted = RoundedRatio(papers[index].width, papers[index].height);
  while (ProgramFailureFlag == 0) {
    // Read again in each round, because the print dialog at the end of the loop may have changed
    // the printer or its paper.
    GetPageSize();
    const gdi::RECT& page = CurrentPageGeometry().paper;
    const double ratio = RoundedRatio(page.right - page.left, page.bottom - page.top);
    const std::int32_t closest = ClosestPaper(papers, ratio);
    // A page of 0.71 against a wanted 0.77 is outside the tolerance and then passes only if the
    // layout's own paper is still the nearest entry.
    if (std::fabs(ratio - wanted) <= 0.01 || closest == layout.paperSize) return true;
    // Form types and paper entries count from 0 and list items from 1, hence the added 1 here and
    // below.
    const std::string form = GetIndString(kFormNamesInSentenceList, static_cast<std::int16_t>(formType + 1)).c_str();
    const std::string printerPaper = GetIndString(kPaperNamesList, static_cast<std::int16_t>(closest + 1)).c_str();
    const std::string layoutPaper = GetIndString(kPaperNamesList, static_cast<std::int16_t>(index + 1)).c_str();
    ParamText(form.c_str(), printerPaper.c_str(), layoutPaper.c_str(), (layoutPaper + PaperSizeText(papers[index])).c_str());
    // A landscape layout takes the alert after the portrait one: 4050 or 4051 in the preview, 4100
    // or 4101 in print.
    const std::int16_t alert = static_cast<std::int16_t>((FormPrint_IsPreview() ? kPreviewPaperAlert : kPrintPaperAlert) +
                                                         (IsLandscapePaperIndex(papers, layout.paperSize) ? 1 : 0));
    const std::int16_t answer = ShowAlert(alert, 2);
    if (answer == 1) return true;
    // Cancelling the question and cancelling the print dialog both end the run through the failure
    // flag. A completed dialog leads back to the top for another look.
    if (answer == 2 || !RunPrintDialog()) ProgramFailureFlag = 1;
  }
  return false;
}

// Declared ahead of its definition because PrintOnPaper hands over to it.
bool PrintOnPdfDestination(const FormPdfJob& print, const std::vector<PaperSize>& papers);

// The records' forms on the printer: recorded page by page, then sent as
// one job. The PDF file printer takes them as the PDF device draws them,
// so that the file keeps their text.
bool PrintOnPaper(const FormPdfJob& print, const std::vector<PaperSize>& papers) {
  if (!CheckPaper(print.formType, *print.layout, papers)) return false;
  if (!FormPrint_IsPreview() && PdfFilePrinterChosen()) return PrintOnPdfDestination(print, papers);
  // Copied only after CheckPaper, whose dialog can change the geometry.
  const PageGeometry geometry = CurrentPageGeometry();
  PictureList pages;
  bool drawn;
  {
    // The output lives only in this block, so it is finished with its page list before the pages
    // are counted and printed below. Preview pages go straight into the shared list, others into
    // the local one.
    PictureFormOutput output(FormPrint_IsPreview() ? &State().previewPages : &pages, geometry.printable,
                             geometry.resolutionH, geometry.resolutionV);
    FormRenderJob job;
    job.layout = print.layout;
    job.formType = print.formType;
    job.output = &output;
    job.page = {static_cast<double>(geometry.paper.left), static_cast<double>(geometry.paper.top),
                static_cast<double>(geometry.paper.right), static_cast<double>(geometry.paper.bottom)};
    job.fieldIds = print.fieldIds;
    job.sample = print.sample;
    job.toPaperOrPdf = !FormPrint_IsPreview();
    drawn = FormRender_SetScale(&job, papers);
    const FormLayout& layout = *print.layout;
    BeginFormRun(print.formType, print.records);
    for (std::size_t i = 0; drawn && i < FormsOfRun(print.formType, print.records) && ProgramFailureFlag == 0; ++i) {
      job.currency = CurrencyOfRecord(print.formType, print.records[i]);
      job.variant = print.sample ? SampleVariant(print.formType) : FormVariantOf(print.formType, print.records[i]);
      RememberDelivery(print.formType, print.records[i]);
      // Once a step has failed, drawn stays false and both loops end without drawing further
      // forms.
      for (std::int32_t copy = 0; drawn && copy < print.copies; ++copy) {
        if ((copy > 0 || i > 0) && NextFormCell(&job.cell, layout.formsAcross, layout.formsDown))
          drawn = output.NextPage();
        if (drawn) BeginRecordForm(print.formType, print.records[i]);
        drawn = drawn && FormRender_DrawLayout(&job, print.records[i]);
      }
    }
  }
  // A preview is finished here: its pages stay in the shared list and no print job is begun.
  if (FormPrint_IsPreview()) return drawn && ProgramFailureFlag == 0;
  // The job starts only after every form has been drawn, so a failure while drawing sends nothing
  // to the printer.
  bool printed = drawn && ProgramFailureFlag == 0 && BeginPrintJob(nullptr);
  // PrintPage counts pages from 1, the picture list from 0.
  for (std::int32_t n = 1; printed && n <= pages.count; ++n) PrintPage(n, pages.pictures[n - 1]);
  printed = printed && EndPrintJob() && GetPrintError() == 0;
  // The local pictures are released whether or not the job went through.
  PictureList_KillAll(&pages);
  return printed && ProgramFailureFlag == 0;
}

// Travels as an untyped pointer to RenderOnDevice. It borrows the job, which must therefore
// outlive the drawing.
struct PdfRenderData {
  const FormPdfJob* job;
  PaperSize paper;
};

// Draws the job on the device, whose page is first made the layout's paper.
bool RenderOnDevice(PdfDevice* device, void* data) {
  const auto* render = static_cast<const PdfRenderData*>(data);
  const DoubleRect box{0, 0, static_cast<double>(render->paper.width), static_cast<double>(render->paper.height)};
  // The factor turns thousandths of an inch into points of 1/72 inch: a width of 8500 becomes 612.
  if (!device->Open(0.072, box, box, 0)) return false;
  device->NewPage();
  return RenderPdfJob(device, *render->job, render->paper);
}

// The name proposed for the forms' PDF file: a sale's or purchase's
// document word and number, else the layout's form type name.
std::string ProposedPdfName(const FormPdfJob& print) {
  if (IsDocumentFormType(print.formType) && !print.records.empty()) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, print.records[0], sale::kSize);
    const std::string name = MakeFormPdfFileName(r);
    if (r != nullptr) ReleaseRecord(kRecordTypeDocument, print.records[0]);
    // An empty name falls through to the name of the form type.
    if (!name.empty()) return name;
  }
  return MakePdfFileName(GetIndString(kFormTypeNamesList, static_cast<std::int16_t>(print.formType + 1)).c_str());
}

// The records' forms saved as a PDF file, its name asked for.
bool PrintOnPdfDestination(const FormPdfJob& print, const std::vector<PaperSize>& papers) {
  PdfRenderData data{&print, papers[static_cast<std::size_t>(print.layout->paperSize)]};
  return PrintToPdfAskingName(ProposedPdfName(print).c_str(), RenderOnDevice, &data);
}

// One pass of the run: the request's form for every record of the print
// list, marked when printed. A pass without records says so and prints
// nothing.
bool PrintPass(const FormPrintRequest& asked, const std::vector<PaperSize>& papers) {
  // Settled anew for each pass, since a follow-on pass arrives with no layout source chosen.
  const FormPrintRequest request = WithChosenLayout(asked);
  FormLayout layout;
  // The layout is tested against the paper table before its paperSize is used as an index into
  // that table.
  if (!LoadRequestLayout(request, &layout) || !IsLayoutPrintable(layout, papers)) {
    ReportUnloadableLayout(request);
    return false;
  }
  FormPdfJob job;
  job.formType = request.formType;
  job.records = State().printList;
  job.layout = &layout;
  // A preview shows each form once whatever was asked for; a real print makes at least one copy,
  // even for a request of 0.
  job.copies = FormPrint_IsPreview() ? 1 : std::max(request.copies, 1);
  job.fieldIds = LoadFormFieldIds();
  if (job.records.empty()) {
    AlertFromStringList(kPrintingList, kEmptySelectionItem);
    // Counts as a pass that went through, so the follow-on question can still be asked.
    return true;
  }
  // In preview mode the destination is passed over, and the pages are recorded even when output is
  // set to a PDF file or mail.
  const bool printed = IsPdfDestination() && !FormPrint_IsPreview() ? PrintOnPdfDestination(job, papers)
                                                                    : PrintOnPaper(job, papers);
  // Marked only after success and not for a preview, which must leave the records as they are.
  if (printed && !FormPrint_IsPreview()) MarkFormRecordsPrinted(request.formType, job.records);
  return printed;
}

// The follow-on pass after a pass of form type T, when its copies are asked
// for and the question is answered with its first button: packing slips
// ((T - 1) mod 3 + 5, alert 4000), then shipping labels ((T - 1) mod 4 + 8,
// alert 4001). False when the run ends.
bool NextFollowOnPass(FormPrintRequest* pass) {
  // From type 2 the packing slip is (2 - 1) mod 3 + 5 = 6. The label after it is worked out from
  // that slip, (6 - 1) mod 4 + 8 = 9.
  const std::int32_t type = pass->formType;
  FormPrintRequest next;
  next.layoutSource = kLayoutSourceUnchosen;
  if (pass->followOnCopies >= 1 && ShowAlert(kPackingSlipAlert, 2) == 1) {
    next.formType = (type - 1) % 3 + 5;
    next.copies = pass->followOnCopies;
    // Carries the label count into the slip pass, so that labels can still be offered after it. If
    // the slips are declined, the next branch asks about labels at once.
    next.secondFollowOnCopies = pass->secondFollowOnCopies;
  } else if (pass->secondFollowOnCopies >= 1 && ShowAlert(kShippingLabelAlert, 2) == 1) {
    next.formType = (type - 1) % 4 + 8;
    next.copies = pass->secondFollowOnCopies;
  } else {
    return false;
  }
  *pass = next;
  return true;
}

}  // namespace

// Hands out the live request, so a change made through it takes effect in the next run.
FormPrintRequest& CurrentFormPrintRequest() { return State().request; }

void FormPrintRequest_Reset() { State().request = FormPrintRequest{}; }

void SetFormPrintList(const std::vector<std::int32_t>& records) { State().printList = records; }

const std::vector<std::int32_t>& FormPrintList() { return State().printList; }

// The range stays in force for later runs until another is set; no run clears it.
void SetFormPrintRange(const FormRunState& range) { State().range = range; }

// Picks by form type alone. A failure has already been reported and flagged when this returns
// false, so the caller only has to stop.
bool LoadChosenLayout(std::int32_t formType, FormLayout* layout) {
  FormPrintRequest asked;
  asked.formType = formType;
  const FormPrintRequest request = WithChosenLayout(asked);
  if (LoadRequestLayout(request, layout)) return true;
  ReportUnloadableLayout(request);
  return false;
}

// Differs from LoadChosenLayout in that the record has a say in which layout is taken; failures
// are reported in the same way.
bool LoadTransactionLayout(std::int32_t record, std::int32_t formType, FormLayout* layout) {
  const ChosenLayout chosen = ChooseTransactionLayout(record, formType);
  FormPrintRequest request;
  request.formType = formType;
  request.layoutSource = chosen.source;
  request.cataloguePosition = chosen.position;
  if (LoadRequestLayout(request, layout)) return true;
  ReportUnloadableLayout(request);
  return false;
}

bool PrintFormToPdf(std::int32_t formType, std::int32_t record, const FormLayout& layout, const std::string& path) {
  FormPdfJob job;
  job.formType = formType;
  job.records = {record};
  // The job only points to the caller's layout, which holds because it is used up within this
  // call.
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
  // The device is a local, so the active pointer must be cleared before returning. From here on a
  // failure only turns ok false and still reaches the closing lines.
  SetActivePdfDevice(&device);
  // The path is tried first, so an unusable one fails before any form is drawn.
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
  // Nothing is marked once the failure flag is up, so a run that broke off leaves its records
  // unmarked.
  if (!MarksPrinting(formType) || records.empty() || ProgramFailureFlag != 0) return;
  // All records are marked inside one update; if it cannot begin, none of them is.
  if (BeginUpdate() == 0) return;
  for (const std::int32_t record : records) MarkOne(formType, record);
  EndUpdate();
}

std::int32_t RememberedDeliveryStatus(std::int32_t record) {
  const auto found = State().deliveryDrawn.find(record);
  // Gives -1 for a record whose status was not remembered, which no status read here needs to be
  // confused with a missing record lookup.
  return found == State().deliveryDrawn.end() ? -1 : found->second;
}

bool FormRecordExists(std::int32_t formType, std::int32_t record) {
  const std::int16_t type = formType == 0 || formType == 24 || (formType >= 28 && formType <= 31) ? kRecordTypeJournal
                            : (formType >= 1 && formType <= 7) || (formType >= 12 && formType <= 14)
                                ? kRecordTypeDocument
                                : 0;
  // Types that are not looked up here, such as 8 to 11 and 15, count as existing.
  if (type == 0) return true;
  const std::uint8_t* r = UseRecord(type, record);
  if (r == nullptr) return false;
  ReleaseRecord(type, record);
  return true;
}

bool FormPrint_IsPreview() { return State().preview; }

void FormPrint_SetPreview() { State().preview = true; }

void FormPrint_ClearPreview() { State().preview = false; }

// False while a PDF device is present, so drawing code can tell a sheet of paper from a PDF page
// and from the preview.
bool FormPrint_IsToPaper() { return !State().preview && GetPdfDevice() == nullptr; }

void FormPrint_SetEmailMode(bool on) { State().email = on; }

void PrintFormForRecord(std::int32_t formType, std::int32_t record, std::int32_t copies, std::int32_t notify) {
  PrintFormForRecordFull(formType, record, kLayoutSourceUnchosen, 0, copies, 0, 0, notify);
}

void PrintFormForRecordFull(std::int32_t formType, std::int32_t record, std::int32_t layoutSource,
                            std::int32_t cataloguePosition, std::int32_t copies, std::int32_t followOnCopies,
                            std::int32_t secondFollowOnCopies, std::int32_t notify) {
  // A form type out of range is ignored without an alert, and the current request stays as it was.
  if (formType < 0 || formType >= kFormTypeCount) return;
  FormPrintRequest& request = State().request;
  // Starts from the defaults, so nothing of an earlier request is carried along.
  request = FormPrintRequest{};
  request.layoutSource = layoutSource;
  request.cataloguePosition = cataloguePosition;
  request.formType = formType;
  request.copies = copies;
  request.followOnCopies = followOnCopies;
  request.secondFollowOnCopies = secondFollowOnCopies;
  request.notify = notify;
  // A sale's or purchase's own record helps to choose its layout. This has to happen here, because
  // WithChosenLayout later goes by the form type alone.
  if (record != 0 && layoutSource == kLayoutSourceUnchosen && IsSalesOrPurchaseFormType(formType)) {
    const ChosenLayout chosen = ChooseTransactionLayout(record, formType);
    request.layoutSource = chosen.source;
    request.cataloguePosition = chosen.position;
  }
  // Record 0 keeps the list given to SetFormPrintList. The period statement is the exception: its
  // list holds a single 0, so that the loop over records makes exactly one form.
  if (record != 0) State().printList = {record};
  else if (formType == kPeriodStatementFormType) State().printList = {0};
  FormPrint_Run(true);
}

bool FormPrint_Run(bool) {
  if (ProgramFailureFlag != 0) return false;
  const std::vector<PaperSize> papers = LoadPaperSizeTable();
  if (papers.empty()) {
    AlertFromStringList(kPrintingList, kNoPaperItem);
    ProgramFailureFlag = 1;
    // Emptied here as at the normal end, so the next run cannot repeat this request by accident.
    FormPrintRequest_Reset();
    return false;
  }
  // The remembered statuses belong to one run, with its follow-on passes, and go when the next run
  // starts.
  State().deliveryDrawn.clear();
  bool printed = true;
  // A copy, because NextFollowOnPass overwrites it with each further pass.
  FormPrintRequest pass = State().request;
  while (printed && ProgramFailureFlag == 0) {
    printed = PrintPass(pass, papers);
    if (!printed || !NextFollowOnPass(&pass)) break;
  }
  FormPrintRequest_Reset();
  return printed && ProgramFailureFlag == 0;
}

// Goes straight to PrintOnPaper and round PrintPass, so no record is marked and no follow-on pass
// is offered.
bool FormPrint_RecordSample(std::int32_t formType, const FormLayout& layout) {
  const std::vector<PaperSize> papers = LoadPaperSizeTable();
  if (!IsLayoutPrintable(layout, papers)) {
    AlertFromStringList(kPrintingList, kNoLayoutItem);
    ProgramFailureFlag = 1;
    return false;
  }
  // The list holds a single 0 and one copy is asked for, which makes the loops draw one form; the
  // final true selects the sample texts.
  FormPdfJob job{formType, {0}, &layout, 1, LoadFormFieldIds(), true};
  const bool preview = FormPrint_IsPreview();
  FormPrint_SetPreview();
  const bool recorded = PrintOnPaper(job, papers);
  // Preview mode is switched off only if it was off on entry, so a caller that set it itself keeps
  // it.
  if (!preview) FormPrint_ClearPreview();
  return recorded;
}

// Refers to the shared list itself, so what a caller sees changes with the next recording or
// clearing.
const PictureList& FormPreviewPages() { return State().previewPages; }

void FormPreview_ForgetPages() { PictureList_KillAll(&State().previewPages); }
