// Printing forms: a request to print a form type for a record (or for the
// print list, or as a sample) becomes printed pages. One program-wide
// request describes the print; the print-run window (kind 66) carries the
// run: opening it prints, the run closes it. Each pass loads the layout,
// checks the paper, walks the records of the pass, draws each record's
// forms through the renderer, marks the printed records and may chain a
// follow-on pass (packing slips, shipping labels) for another form type.
//
// Drawing goes only through the printing manager: to paper, to the PDF
// device (PDF output and e-mail attachments) or into preview pages.
//
// Failure policy: every step tests the program-wide failure flag; a
// cancelled or failed run sets it and marks nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_layout.h"
#include "forms/form_run_state.h"

constexpr std::int32_t kFormPrintRunKind = 66;
constexpr std::int32_t kFormEmailSendingKind = 224;
constexpr std::int32_t kLayoutSourceUnchosen = -1;
constexpr std::int32_t kFollowOnFromOptions = -1;

struct FormPrintRequest {
  std::int32_t layoutSource = kLayoutSourceUnchosen;
  std::int32_t cataloguePosition = 0;
  std::int32_t formType = 0;
  std::int32_t copies = 0;
  std::int32_t followOnCopies = 0;        // asked with alert 4000
  std::int32_t secondFollowOnCopies = 0;  // asked with alert 4001
  std::int32_t retryFollowOnCopies = 0;   // for the records kept for a retry
  std::int32_t form27Copies = 0;
  std::int32_t notify = 0;  // the run's end notifies the forms list
};
FormPrintRequest& CurrentFormPrintRequest();
void FormPrintRequest_Reset();

// The records a print without a single record walks, in print order (the
// batch run sets it before printing).
void SetFormPrintList(const std::vector<std::int32_t>& records);
const std::vector<std::int32_t>& FormPrintList();
// The date range with its year-end flags and the option word that the runs
// hand to their forms' computed fields (the batch selection sets them; the
// paycheque date is the run's own). They stay until set again.
void SetFormPrintRange(const FormRunState& range);

// Starts a print of the form type for the record (0: the print list; the
// period statement, form type 25, prints its one form without a record),
// with the layout the record or the user's settings choose.
void PrintFormForRecord(std::int32_t formType, std::int32_t record, std::int32_t copies, std::int32_t notify);
// The same with the layout given (source -1: chosen as above) and the
// follow-on copies (-1: from the user's options). Sets the request and
// posts the opening of the print-run window, which runs the print.
void PrintFormForRecordFull(std::int32_t formType, std::int32_t record, std::int32_t layoutSource,
                            std::int32_t cataloguePosition, std::int32_t copies, std::int32_t followOnCopies,
                            std::int32_t secondFollowOnCopies, std::int32_t notify);
// The run of the current request, for a caller that opened its own window
// (the batch run, the e-mail sending window); false when it failed or was
// cancelled.
bool FormPrint_Run(bool withProgress);

// The layout a print of the form type takes when none is given: the one the
// user remembered or the user's standard one. False, with the printing
// error shown and the failure flag set, when it cannot be loaded.
bool LoadChosenLayout(std::int32_t formType, FormLayout* layout);
// The layout a stored sale or purchase of the form type prints with when
// none is given: the form its card names, else as LoadChosenLayout.
bool LoadTransactionLayout(std::int32_t record, std::int32_t formType, FormLayout* layout);

// Prints the form type for one record with the layout into a PDF file at
// path (an e-mail attachment or a form saved as PDF); false, with the
// printing error or the failure flag set, when it did not.
bool PrintFormToPdf(std::int32_t formType, std::int32_t record, const FormLayout& layout, const std::string& path);
// Several records' forms (or one sample form), each in its copies, one cell after another, into
// one PDF file; the data fields' ids are item n - 1 of fieldIds ('Ints' 4011
// for PrintFormToPdf).
struct FormPdfJob {
  std::int32_t formType = 0;
  std::vector<std::int32_t> records;
  const FormLayout* layout = nullptr;
  std::int32_t copies = 1;
  std::vector<std::int16_t> fieldIds;
  bool sample = false;  // the sample texts in place of a record's values
};
bool PrintFormsToPdf(const FormPdfJob& job, const std::string& path);

// After a successful print: the records' printed marks and delivery
// statuses (0 to be printed becomes 3, 2 printed and sent becomes 1).
void MarkFormRecordsPrinted(std::int32_t formType, const std::vector<std::int32_t>& records);
// The delivery status a record had when its form was last drawn; -1 when
// none was drawn for it in this run.
std::int32_t RememberedDeliveryStatus(std::int32_t record);

// True when the record can still be found for the form type.
bool FormRecordExists(std::int32_t formType, std::int32_t record);

bool FormPrint_IsPreview();
void FormPrint_SetPreview();
void FormPrint_ClearPreview();
// True when neither preview nor PDF output is active.
bool FormPrint_IsToPaper();
// E-mail mode: the run belongs to the e-mail sending window.
void FormPrint_SetEmailMode(bool on);

// Records one form of the layout, filled with its sample texts, into the
// preview pages (the designer's preview); false when the layout cannot be
// printed or the paper question was cancelled.
bool FormPrint_RecordSample(std::int32_t formType, const FormLayout& layout);

// The pages a preview run recorded, and their disposal.
struct PictureList;
const PictureList& FormPreviewPages();
void FormPreview_ForgetPages();
