// Printer device contexts: the printers of the print service (driver
// "CUPS", the device a CUPS destination) and the PDF file printer (driver
// "PDF"). A printer context draws into a page of pixels at kPrinterDpi
// covering the printable area of a US Letter sheet (quarter-inch margins);
// each ended page goes into a PDF document, which at the end of the job is
// handed to CUPS through `lp` (run without a shell, its arguments as they
// are) or, with an output path, written there (beside it first, then
// renamed, so a failed job never leaves a partial file in place of an
// older one). An information context answers the same device capabilities
// and draws nothing.
#pragma once

#include "gfx/gdi.h"

namespace gdi {

constexpr int kPrinterDpi = 200;

constexpr int PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113;

// Spooler results of the job calls.
constexpr int SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3;

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a PDF file to write instead of printing; null prints
  LPCSTR lpszDatatype;
  DWORD fwType;
};

// Called at the end of every page; answering 0 stops the job.
using ABORTPROC = int (*)(HDC dc, int code);

// initData, when given, is the common dialogs' DEVMODE; its copies are used.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// A printer context for a printer driver; null for an unknown driver.
HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData, bool informationOnly);
// Drops what a deleted printer context kept (called by DeleteDC).
void ForgetPrinterContext(HDC dc);
// The device capability of a printer context; false for any other context.
bool PrinterDeviceCaps(HDC dc, int index, int* value);

int SetAbortProc(HDC dc, ABORTPROC proc);
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The pages a job has ended so far (tests).
int PrintedPageCount(HDC dc);

// Device points to logical ones (the text mapping mode: the viewport origin).
BOOL DPtoLP(HDC dc, POINT* points, int count);

}  // namespace gdi
