// The printing manager: the selected printer and its dialogs, the printer
// information context, the page geometry, the print job and its pages
// (recorded first as metafile pictures, then played on the printer), and
// one printing error code for all of it. Output goes to one of four
// destinations: the printer, e-mail (a PDF attachment), the alternate
// printer of the fax destination, or a PDF file. For the two PDF
// destinations drawing goes to the PDF device and this module supplies the
// page geometry (1000 units per inch) and the page sequence.
//
// The printers are the print service's (CUPS) and the PDF file printer the
// print dialog always offers, so a machine without printers still prints.
//
// Failure policy: failures set the printing error (GetPrintError) and the
// operation answers false or null; nothing is reported as done that was not.
#pragma once

#include <cstdint>
#include <string>

#include "core/drawing_primitives.h"
#include "services/pdf_device.h"
#include "win/commdlg.h"

enum OutputDestinationKind : std::int32_t {
  kOutputPrinter = 0,
  kOutputMail = 1,
  kOutputFaxPrinter = 2,
  kOutputPdfFile = 3,
};
extern std::int32_t OutputDestination;

struct PrinterInfo {
  std::string deviceName;
  std::string driverName;
  std::string portName;
  gdi::HDC context = nullptr;  // the shared information context
  std::int32_t useCount = 0;   // its users
};

// Printing error codes besides the spooler's negative ones.
constexpr std::int32_t kPrintErrorNoPrinter = 5;
constexpr std::int32_t kPrintErrorNoVerticalResolution = 6;
constexpr std::int32_t kPrintErrorNoHorizontalResolution = 7;
constexpr std::int32_t kPrintErrorStopped = 128;
std::int32_t GetPrintError();

// The program's one print-dialog record; its DEVMODE and DEVNAMES blocks
// are the current printer settings.
win::PRINTDLG& PrintDialogRecord();
// The printer of the current destination: the fax destination's alternate
// printer for destination 2, else the default one.
PrinterInfo& GetCurrentPrinterInfo();
PrinterInfo& AlternatePrinterInfo();
// Fills the default printer's names once, without a dialog.
void GetDefaultPrinter();
// Whether the printer of the current destination is the PDF file printer
// (the default printer when none was chosen yet).
bool PdfFilePrinterChosen();
// The Print Setup dialog; true when the user confirmed it.
bool RunPrintDialog();
// The Print dialog for the printer destination (true at once for any
// other); true when printing may go on.
bool AskPrintOptions();
// The print dialog with its recovery: a printer that has gone is tried
// again without the default flag, then with fresh settings.
bool ShowPrintDialogWithRecovery(win::DWORD flags);

// The printer's settings as a DEVMODE block (NewHandle); what *devMode held
// is freed first. False when the printer is not there.
bool GetPrinterDevMode(const char* printerName, const char* deviceName, void** devMode);
// Keeps the settings for the printer for this run; true when given.
bool SetPrinterDevMode(const char* printerName, const char* deviceName, const void* devMode);

// The shared information context of the current printer (null, with error
// 5, when none can be made; null without an error for the PDF destinations).
gdi::HDC GetPrinterIC();
void ReleasePrinterIC(gdi::HDC context);

struct PageGeometry {
  std::int32_t resolutionH = 0, resolutionV = 0;  // units per inch
  gdi::RECT paper{};      // the sheet relative to the printable origin
  gdi::RECT printable{};  // what the printer can mark, from (0, 0)
};
const PageGeometry& CurrentPageGeometry();
// Measures the page of the current destination; answers the resolution.
DoubleRect GetPageSize();
// The page measured for the company's page settings: GetPageSize's answer.
DoubleRect MeasurePageSize();
void MeasurePage(gdi::HDC context);

// The running report's left margin (thousandths of an inch) and width (in
// page units), set by the report code; a PDF page too narrow for them is
// turned.
extern std::int16_t ReportLeftMargin;
extern std::int32_t ReportWidth;
// The PDF page for a report of that margin and width.
DoubleRect TurnedPdfPage(std::int32_t leftMargin, std::int32_t reportWidth);

// Starts a job on the current destination. The PDF destinations open the PDF
// device on pdfPath and start its first page; the printers open a printer
// context (the PDF file printer writes pdfPath, asking for it when null).
// False with the printing error or the failure flag set when no job started.
bool BeginPrintJob(const char* pdfPath);
// The printer context of the running job; null on PDF output.
gdi::HDC PrintJobDC();
// Starts the next page (PDF output) and makes the job the current port.
void BeginPrintPage();
// Prints one recorded page: on a printer the picture is played onto it.
void PrintPage(std::int32_t pageNumber, PictureRecord* picture);
// Plays a picture into the context, clipped to the rectangle.
void PlayPagePicture(gdi::HDC dc, const gdi::RECT* rect, PictureRecord* picture);
// Ends the job: the PDF destinations save their file, a printer job is sent
// to the printer. False when that failed; a stopped job (failure flag or
// error 128) sends nothing.
bool EndPrintJob();

// Page recording: a picture is recorded between OpenPicture and
// ClosePicture while it is the current port; one at a time.
PictureRecord* OpenPicture(const gdi::RECT* rect, bool inMemory);
PictureRecord* OpenMemoryPicture(const gdi::RECT* rect);
PictureRecord* OpenFilePicture(const gdi::RECT* rect);
void ClosePicture();
gdi::HDC GetCurrentPrintDC();
gdi::HDC GetFilePictureDC();
// A growable list of pictures.
struct PictureList {
  PictureRecord** pictures = nullptr;
  std::int32_t count = 0;
};
void PictureList_Append(PictureList* list, PictureRecord* picture);
void PictureList_KillAll(PictureList* list);

// Messages that name the printing: the printing word is replaced by the
// destination's (-1 the current destination).
std::string ReplaceOutputVerb(const std::string& text, std::int32_t destination, bool preview);
std::string AdaptTextToOutputMode(const std::string& text, std::int32_t destination, bool preview = false);
void ShowOutputAlert(std::int16_t list, std::int16_t item, bool preview, std::int32_t destination);
bool AskOutputQuestion(std::int16_t list, std::int16_t item, std::int16_t variant, std::int32_t destination,
                       bool preview = false);
