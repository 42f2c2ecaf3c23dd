// The printing manager over the PDF device and the system print service.
// Printer names come from "lpstat -d"; files reach a printer through "lp".
// Both run as child processes with their arguments passed directly, never
// through a shell.

#include "services/printing_manager.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/failure.h"
#include "services/pdf_printing.h"

extern char** environ;

std::int32_t OutputDestination = kOutputPrinter;

namespace {

PrinterInfo gDefaultPrinter;
PageGeometry gGeometry;
PdfDevice* gJobDevice = nullptr;
std::string gJobPath;
bool gJobToPrinter = false;
bool gPrinterAsked = false;

bool PrinterDestination() { return OutputDestination == kOutputPrinter || OutputDestination == kOutputFaxPrinter; }

// Runs a program and gathers what it writes; false when it could not run or
// ended with a failure.
bool RunAndRead(const std::vector<std::string>& args, std::string* output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return false;
  }
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    if (output != nullptr) output->append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MeasurePage() {
  if (IsPdfOutputActive() || !PrinterDestination() || !gDefaultPrinter.deviceName.empty()) {
    // PDF output, and printers (which print the PDF rendering): letter at 1000 units per inch.
    gGeometry.resolutionH = gGeometry.resolutionV = 1000;
    gGeometry.paper = gdi::RECT{0, 0, 8500, 11000};
    gGeometry.printable = gGeometry.paper;
    return;
  }
  // No printer: the screen's resolution, a letter sheet with quarter-inch
  // sides and half-inch top and bottom margins.
  const int h = 96, v = 96;
  gGeometry.resolutionH = h, gGeometry.resolutionV = v;
  gGeometry.printable = gdi::RECT{0, 0, 8 * h, 10 * v};
  gGeometry.paper = gdi::RECT{-h / 4, -v / 2, h / 4 + 8 * h, v / 2 + 10 * v};
}

}  // namespace

std::int32_t GetPrintError() { return PrintErrorCode; }

PrinterInfo& GetCurrentPrinterInfo() { return gDefaultPrinter; }

std::string DefaultSystemPrinter() {
  std::string output;
  if (!RunAndRead({"lpstat", "-d"}, &output)) return "";
  const std::string marker = "system default destination: ";
  std::size_t at = output.find(marker);
  if (at == std::string::npos) return "";
  std::string name = output.substr(at + marker.size());
  name = name.substr(0, name.find_first_of("\r\n"));
  return name;
}

bool SendPdfToPrinter(const std::string& printer, const std::string& path) {
  if (printer.empty()) return false;
  return RunAndRead({"lp", "-d", printer, "-t", "zorv", "--", path}, nullptr);
}

void GetDefaultPrinter() {
  if (!PrinterDestination()) return;
  PrintErrorCode = 0;
  if (gPrinterAsked) return;
  gPrinterAsked = true;
  gDefaultPrinter.deviceName = DefaultSystemPrinter();
  gDefaultPrinter.driverName = gDefaultPrinter.deviceName.empty() ? "" : "cups";
  gDefaultPrinter.portName = gDefaultPrinter.deviceName;
}

const PageGeometry& CurrentPageGeometry() { return gGeometry; }

DoubleRect GetPageSize() {
  gGeometry = PageGeometry{};
  PrintErrorCode = 0;
  GetDefaultPrinter();
  MeasurePage();
  if (PrintErrorCode == 0 && gGeometry.resolutionV == 0) PrintErrorCode = kPrintErrorNoVerticalResolution;
  if (PrintErrorCode == 0 && gGeometry.resolutionH == 0) PrintErrorCode = kPrintErrorNoHorizontalResolution;
  return DoubleRect{0, 0, static_cast<double>(gGeometry.resolutionH), static_cast<double>(gGeometry.resolutionV)};
}

bool BeginPrintJob(const char* pdfPath) {
  PrintErrorCode = 0;
  gJobToPrinter = PrinterDestination();
  if (gJobToPrinter) {
    GetDefaultPrinter();
    if (gDefaultPrinter.deviceName.empty()) {
      PrintErrorCode = kPrintErrorNoPrinter;
      return false;
    }
    gJobPath = (std::filesystem::temp_directory_path() / ("zorv-print-" + std::to_string(getpid()) + ".pdf")).string();
  } else {
    gJobPath = pdfPath == nullptr ? "" : pdfPath;
    if (!ProbePdfFileSpec(gJobPath.c_str())) {
      PrintErrorCode = kPrintErrorCannotWrite;
      return false;
    }
  }
  gJobDevice = new PdfDevice;
  SetActivePdfDevice(gJobDevice);
  gGeometry.resolutionH = gGeometry.resolutionV = 1000;
  gGeometry.paper = gGeometry.printable = gdi::RECT{0, 0, 8500, 11000};
  if (!gJobDevice->Open()) {
    PrintErrorCode = kPrintErrorNoPrinter;
    EndPrintJob();
    return false;
  }
  gJobDevice->NewPage();
  return true;
}

void BeginPrintPage() {
  if (gJobDevice != nullptr) gJobDevice->NewPage();
}

bool EndPrintJob() {
  if (gJobDevice == nullptr) return false;
  const bool stopped = ProgramFailureFlag != 0 || PrintErrorCode == kPrintErrorStopped;
  bool ok = !stopped && PrintErrorCode == 0 && gJobDevice->Finish(gJobPath.c_str());
  if (ok && gJobToPrinter) ok = SendPdfToPrinter(gDefaultPrinter.deviceName, gJobPath);
  if (gJobToPrinter) std::remove(gJobPath.c_str());
  if (!ok && PrintErrorCode == 0 && !stopped) PrintErrorCode = kPrintErrorCannotWrite;
  SetActivePdfDevice(nullptr);
  delete gJobDevice;
  gJobDevice = nullptr;
  return ok;
}
