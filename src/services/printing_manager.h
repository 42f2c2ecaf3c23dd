// The printing manager: the selected printer, the page geometry, the print
// job and its pages, and one printing error code for all of it. Output goes
// to one of four destinations: the printer, e-mail (a PDF attachment), the
// alternate printer of the fax destination, or a PDF file. For the two PDF
// destinations drawing goes to the PDF device and this module supplies the
// page geometry (1000 units per inch) and the page sequence. A printer job
// is rendered the same way into a temporary PDF file, which is handed to the
// system's print service (CUPS) when the job ends.
//
// Failure policy: failures set the printing error (GetPrintError) and the
// operation answers false or null; nothing is reported as done that was not.
#pragma once

#include <cstdint>
#include <string>

#include "core/drawing_primitives.h"
#include "services/pdf_device.h"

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
};

// Printing error codes besides the spooler's negative ones.
constexpr std::int32_t kPrintErrorNoPrinter = 5;
constexpr std::int32_t kPrintErrorNoVerticalResolution = 6;
constexpr std::int32_t kPrintErrorNoHorizontalResolution = 7;
constexpr std::int32_t kPrintErrorStopped = 128;
std::int32_t GetPrintError();

// The printer of the current destination (the default one); its names stay
// empty when the system has no printer.
PrinterInfo& GetCurrentPrinterInfo();
// Fills the current printer's names from the print service once.
void GetDefaultPrinter();

struct PageGeometry {
  std::int32_t resolutionH = 0, resolutionV = 0;  // units per inch
  gdi::RECT paper{};      // the sheet relative to the printable origin
  gdi::RECT printable{};  // what the printer can mark, from (0, 0)
};
const PageGeometry& CurrentPageGeometry();
// Measures the page of the current destination; answers the resolution.
DoubleRect GetPageSize();

// Starts a job on the current destination: the PDF device is opened and its
// first page started. pdfPath names the file of the PDF destinations; a
// printer job writes a temporary file. False with the printing error set
// when no job could be started.
bool BeginPrintJob(const char* pdfPath);
// Starts the next page.
void BeginPrintPage();
// Ends the job: the PDF destinations save their file, a printer job sends
// its pages to the printer. False when that failed; a job stopped by the
// user (failure flag or error 128) sends nothing.
bool EndPrintJob();

// The print service's default printer, empty when there is none or the
// service is not installed.
std::string DefaultSystemPrinter();
// Sends a PDF file to the named printer; true when the service took it.
bool SendPdfToPrinter(const std::string& printer, const std::string& path);
