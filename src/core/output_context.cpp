// The program-wide output state of print, preview and PDF runs.

#include "core/output_context.h"

gdi::HDC OutputDC = nullptr;
PortKey OutputPort = nullptr;

namespace {
PdfTextOutput* gActivePdfOutput = nullptr;
}

void SetActivePdfTextOutput(PdfTextOutput* output) { gActivePdfOutput = output; }
PdfTextOutput* ActivePdfTextOutput() { return gActivePdfOutput; }
bool IsPdfOutputActive() { return gActivePdfOutput != nullptr; }
