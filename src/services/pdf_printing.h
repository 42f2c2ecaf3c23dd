// Printing to a PDF file: a job makes a PDF device the active one, so that
// every drawing step of reports and forms that asks IsPdfOutputActive goes
// to it, renders, then finishes and saves the document. A file that cannot
// be written is a printing error and leaves what was at the path untouched.
#pragma once

#include <string>

#include "services/pdf_device.h"

void SetActivePdfDevice(PdfDevice* device);
PdfDevice* GetPdfDevice();

// True when a file can be created in the path's folder; the path itself is
// not touched, so an older file there survives the probe.
bool ProbePdfFileSpec(const char* path);

// Draws the document's pages on the active device (already opened on the
// default page with its first page started); false stops the job.
using PdfRenderProc = bool (*)(PdfDevice* device, void* data);

// Renders into a new PDF file at the path. False, with the printing error
// set, when the path cannot be written, rendering failed or the file could
// not be saved; the active device is cleared again in every case.
bool PrintToPdf(const char* path, PdfRenderProc render, void* data);

// The file name proposed for a document saved as PDF: the document's name
// (a report's catalogue name) with the PDF extension.
std::string MakePdfFileName(const char* documentName);
// The name proposed for the form of a sale or purchase record: its document
// word and number; empty for a record that could not be read (null).
std::string MakeFormPdfFileName(const void* saleRecord);
// Asks for the file with the Save dialog, proposing the name, then prints
// into it as PrintToPdf does. A cancel sets the failure flag, writes
// nothing and answers false.
bool PrintToPdfAskingName(const char* proposedName, PdfRenderProc render, void* data);

// Printing errors of PDF output.
constexpr std::int32_t kPrintErrorCannotWrite = 5;
