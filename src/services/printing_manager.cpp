// The printing manager over the common print dialogs, the drawing layer's
// printer contexts (which hand finished jobs to CUPS through `lp`, run
// without a shell) and the PDF device.

#include "services/printing_manager.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/checked_calls.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "gfx/printing.h"
#include "services/pdf_printing.h"
#include "sys/global_memory.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"

std::int32_t OutputDestination = kOutputPrinter;
std::int16_t ReportLeftMargin = 0;
std::int32_t ReportWidth = 0;

namespace {

constexpr win::DWORD kPrintDialogSize = 66;
constexpr win::DWORD kDialogFlags = win::PD_NOSELECTION | win::PD_NOPAGENUMS | win::PD_USEDEVMODECOPIES |
                                    win::PD_HIDEPRINTTOFILE;
constexpr std::int32_t kPrintTextsList = 20053;
constexpr std::int32_t kDocumentNameItem = 7;
constexpr std::int32_t kOutputWordsList = 20114;
constexpr std::int32_t kPdfFilterResource = 178;
constexpr int kMostWordReplacements = 100;

win::PRINTDLG gPrintDialog{};
PrinterInfo gDefaultPrinter;
PrinterInfo gAlternatePrinter;
PageGeometry gGeometry;
PdfDevice* gJobDevice = nullptr;
std::string gJobPath;
gdi::HDC gJobDC = nullptr;
std::map<std::string, win::DEVMODE> gPrinterSettings;

struct Recording {
  PictureRecord* picture = nullptr;
  gdi::HDC dc = nullptr;
  bool inMemory = false;
  PortKey previousPort = nullptr;
};
Recording gRecording;
std::int32_t gPictureCounter = 0;

bool PrinterDestination() { return OutputDestination == kOutputPrinter || OutputDestination == kOutputFaxPrinter; }

std::string ReadDevNamesText(const char* block, std::size_t size, win::WORD offset) {
  if (offset >= size) return "";
  const void* end = std::memchr(block + offset, 0, size - offset);
  return end == nullptr ? "" : std::string(block + offset);
}

// Copies the names of the dialog's DEVNAMES block into the default printer.
void StorePrinterNames() {
  const std::size_t size = sys::GlobalSize(gPrintDialog.hDevNames);
  const auto* block = static_cast<const char*>(sys::GlobalLock(gPrintDialog.hDevNames));
  if (block == nullptr) return;
  if (size >= sizeof(win::DEVNAMES)) {
    const auto* names = reinterpret_cast<const win::DEVNAMES*>(block);
    gDefaultPrinter.driverName = ReadDevNamesText(block, size, names->wDriverOffset);
    gDefaultPrinter.deviceName = ReadDevNamesText(block, size, names->wDeviceOffset);
    gDefaultPrinter.portName = ReadDevNamesText(block, size, names->wOutputOffset);
  }
  sys::GlobalUnlock(gPrintDialog.hDevNames);
}

void ClearDefaultPrinterFlag() {
  auto* names = static_cast<win::DEVNAMES*>(sys::GlobalLock(gPrintDialog.hDevNames));
  if (names == nullptr) return;
  if (sys::GlobalSize(gPrintDialog.hDevNames) >= sizeof(win::DEVNAMES)) names->wDefault &= ~win::DN_DEFAULTPRN;
  sys::GlobalUnlock(gPrintDialog.hDevNames);
}

// The dialog once: true when confirmed; *failed tells an error from a cancel.
bool TryPrintDialog(bool* failed) {
  gPrintDialog.lStructSize = kPrintDialogSize;
  gPrintDialog.hwndOwner = FrontPopupWindow();
  const bool ok = win::PrintDlg(&gPrintDialog) != 0;
  *failed = !ok && win::CommDlgExtendedError() != 0;
  return ok;
}

// Shows the dialog with the arrow cursor and gives the focus back after.
bool RunDialogAsUser(win::DWORD flags) {
  win::HWND focus = win::GetFocus();
  win::HCURSOR previousCursor = win::GetCursor();
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW));
  PortKey port = nullptr;
  GetPort(&port);
  const bool ok = ShowPrintDialogWithRecovery(flags);
  SetPort(port);
  win::SetCursor(previousCursor);
  if (focus != nullptr && win::IsWindow(focus)) win::SetFocus(focus);
  return ok;
}

gdi::HDC MakePrinterContext(bool informationOnly) {
  PrinterInfo& printer = GetCurrentPrinterInfo();
  if (printer.driverName.empty() || printer.deviceName.empty() || printer.portName.empty()) return nullptr;
  void* devMode = sys::GlobalLock(gPrintDialog.hDevMode);
  gdi::HDC dc = informationOnly ? gdi::CreateIC(printer.driverName.c_str(), printer.deviceName.c_str(),
                                                printer.portName.c_str(), devMode)
                                : gdi::CreateDC(printer.driverName.c_str(), printer.deviceName.c_str(),
                                                printer.portName.c_str(), devMode);
  if (devMode != nullptr) sys::GlobalUnlock(gPrintDialog.hDevMode);
  return dc;
}

// The context's port record (made on the printer's resolution) with its font
// and pen selected into the context.
void SelectPortObjects(gdi::HDC dc) {
  gdi::HDC previous = CurrentPrinterInfoContext;
  CurrentPrinterInfoContext = dc;
  PortRecord* record = GetPortRecord(dc);
  CurrentPrinterInfoContext = previous;
  gdi::SelectObject(dc, record->font);
  RetainGdiObject(record->font);
  gdi::SelectObject(dc, record->pen);
  RetainGdiObject(record->pen);
}

void DisposePrinterContext(gdi::HDC dc) {
  PortRecord* record = GetPortRecord(dc);
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
  ReleaseGdiObjectRef(record->font);
  ReleaseGdiObjectRef(record->pen);
  DisposePortRecord(dc);
  gdi::DeleteDC(dc);
}

void ScreenLetterPage() {
  gdi::HDC screen = gdi::CreateScreenDC();
  const int h = gdi::GetDeviceCaps(screen, gdi::LOGPIXELSX), v = gdi::GetDeviceCaps(screen, gdi::LOGPIXELSY);
  gdi::DeleteDC(screen);
  gGeometry.resolutionH = h, gGeometry.resolutionV = v;
  gGeometry.printable = gdi::RECT{0, 0, 8 * h, 10 * v};
  gGeometry.paper = gdi::RECT{-h / 4, -v / 2, h / 4 + 8 * h, v / 2 + 10 * v};
}

// Shows a printing error other than the user's own stop and the spooler's
// cancels; answers whether there was one.
bool ReportPrintError(std::int32_t code) {
  if (code == 0) return false;
  if (code != kPrintErrorStopped && code != gdi::SP_APPABORT && code != gdi::SP_USERABORT && !IsQuietRun())
    AlertListParams(std::to_string(code).c_str(), "", "", "", kPrintTextsList, 3);
  return true;
}

// Asks where the PDF file printer writes; empty when cancelled.
std::string AskPdfPath(const char* proposed) {
  FileDialogRequest request = MakeFileDialogRequest(0, kPdfFilterResource);
  request.save = 1;
  request.fileName = proposed;
  request.options |= kFileDialogOverwritePrompt;
  if (!RunFileDialog(&request)) return "";
  return request.fileName.c_str();
}

void ResetJob() {
  SetActivePdfDevice(nullptr);
  delete gJobDevice;
  gJobDevice = nullptr;
  gJobDC = nullptr;
  CurrentPrintJobDC = nullptr;
}

}  // namespace

std::int32_t GetPrintError() { return PrintErrorCode; }

win::PRINTDLG& PrintDialogRecord() { return gPrintDialog; }

PrinterInfo& GetCurrentPrinterInfo() {
  return OutputDestination == kOutputFaxPrinter ? gAlternatePrinter : gDefaultPrinter;
}

PrinterInfo& AlternatePrinterInfo() { return gAlternatePrinter; }

void GetDefaultPrinter() {
  if (!PrinterDestination()) return;
  PrintErrorCode = 0;
  if (gPrintDialog.hDevNames != nullptr) return;
  sys::GlobalFree(gPrintDialog.hDevMode);
  gPrintDialog = win::PRINTDLG{};
  gPrintDialog.lStructSize = kPrintDialogSize;
  gPrintDialog.Flags = win::PD_RETURNDEFAULT;
  gPrintDialog.hwndOwner = FrontPopupWindow();
  if (win::PrintDlg(&gPrintDialog)) StorePrinterNames();
}

bool PdfFilePrinterChosen() {
  GetDefaultPrinter();
  return GetCurrentPrinterInfo().driverName == "PDF";
}

bool ShowPrintDialogWithRecovery(win::DWORD flags) {
  gPrintDialog.Flags = flags;
  bool failed = false;
  bool ok = TryPrintDialog(&failed);
  if (!ok && failed) {
    ClearDefaultPrinterFlag();
    ok = TryPrintDialog(&failed);
  }
  if (!ok && failed) {
    sys::GlobalFree(gPrintDialog.hDevMode);
    sys::GlobalFree(gPrintDialog.hDevNames);
    gPrintDialog.hDevMode = gPrintDialog.hDevNames = nullptr;
    gPrintDialog.Flags &= ~win::PD_USEDEVMODECOPIES;
    ok = TryPrintDialog(&failed);
  }
  if (ok) StorePrinterNames();
  return ok;
}

bool RunPrintDialog() {
  GetDefaultPrinter();
  if (PrintErrorCode != 0) return false;
  const bool ok = RunDialogAsUser(win::PD_PRINTSETUP | win::PD_NOSELECTION | win::PD_NOPAGENUMS |
                                  win::PD_USEDEVMODECOPIES | win::PD_HIDEPRINTTOFILE);
  if (ok) GetPageSize();
  return ok;
}

bool AskPrintOptions() {
  if (OutputDestination != kOutputPrinter) return true;
  const bool ok = RunDialogAsUser(kDialogFlags);
  if (ok) GetPageSize();
  return ok;
}

bool GetPrinterDevMode(const char* printerName, const char* deviceName, void** devMode) {
  if (*devMode != nullptr) DisposeHandle(*devMode);
  *devMode = nullptr;
  const std::string name = deviceName != nullptr && deviceName[0] != '\0' ? deviceName : printerName;
  gdi::HDC ic = name.empty() ? nullptr : gdi::CreateIC("CUPS", name.c_str(), name.c_str(), nullptr);
  if (ic == nullptr) return false;
  gdi::DeleteDC(ic);
  win::DEVMODE mode{};
  auto kept = gPrinterSettings.find(name);
  if (kept != gPrinterSettings.end()) {
    mode = kept->second;
  } else {
    std::snprintf(mode.dmDeviceName, sizeof mode.dmDeviceName, "%s", name.c_str());
    mode.dmSize = sizeof mode;
    mode.dmFields = win::DM_COPIES;
    mode.dmCopies = 1;
  }
  *devMode = NewHandle(sizeof mode);
  std::memcpy(*devMode, &mode, sizeof mode);
  return true;
}

bool SetPrinterDevMode(const char* printerName, const char* deviceName, const void* devMode) {
  if (devMode == nullptr) return false;
  const std::string name = deviceName != nullptr && deviceName[0] != '\0' ? deviceName : printerName;
  std::memcpy(&gPrinterSettings[name], devMode, sizeof(win::DEVMODE));
  return true;
}

gdi::HDC GetPrinterIC() {
  if (!PrinterDestination()) return nullptr;
  PrinterInfo& printer = GetCurrentPrinterInfo();
  if (printer.context != nullptr) {
    ++printer.useCount;
    return printer.context;
  }
  GetDefaultPrinter();
  if (PrintErrorCode != 0) return nullptr;
  gdi::HDC ic = MakePrinterContext(true);
  if (ic == nullptr) {
    PrintErrorCode = kPrintErrorNoPrinter;
    return nullptr;
  }
  SelectPortObjects(ic);
  printer.context = ic;
  ++printer.useCount;
  CurrentPrinterInfoContext = ic;
  return ic;
}

void ReleasePrinterIC(gdi::HDC context) {
  if (context == nullptr || !PrinterDestination()) return;
  PrinterInfo& printer = GetCurrentPrinterInfo();
  if (printer.context != context || --printer.useCount > 0) return;
  DisposePrinterContext(context);
  printer.context = nullptr;
  printer.useCount = 0;
  if (CurrentPrinterInfoContext == context) CurrentPrinterInfoContext = nullptr;
}

const PageGeometry& CurrentPageGeometry() { return gGeometry; }

DoubleRect MeasurePageSize() { return GetPageSize(); }

void MeasurePage(gdi::HDC context) {
  if (PrinterDestination() && context != nullptr) {
    gGeometry.resolutionV = gdi::GetDeviceCaps(context, gdi::LOGPIXELSY);
    gGeometry.resolutionH = gdi::GetDeviceCaps(context, gdi::LOGPIXELSX);
    if (PrintErrorCode != 0) return;
    gdi::POINT offset{gdi::GetDeviceCaps(context, gdi::PHYSICALOFFSETX), gdi::GetDeviceCaps(context, gdi::PHYSICALOFFSETY)};
    gdi::POINT size{gdi::GetDeviceCaps(context, gdi::PHYSICALWIDTH), gdi::GetDeviceCaps(context, gdi::PHYSICALHEIGHT)};
    gdi::DPtoLP(context, &offset, 1);
    gdi::DPtoLP(context, &size, 1);
    gGeometry.paper = gdi::RECT{-offset.x, -offset.y, size.x - offset.x, size.y - offset.y};
    gGeometry.printable = gdi::RECT{0, 0, gdi::GetDeviceCaps(context, gdi::HORZRES),
                                    gdi::GetDeviceCaps(context, gdi::VERTRES)};
  } else if (PrinterDestination()) {
    ScreenLetterPage();
  } else if (IsPdfOutputActive()) {
    gGeometry.resolutionH = gGeometry.resolutionV = 1000;
    gGeometry.paper = gGeometry.printable = gdi::RECT{0, 0, 8500, 11000};
  }
}

DoubleRect GetPageSize() {
  gGeometry = PageGeometry{};
  PrintErrorCode = 0;
  GetDefaultPrinter();
  if (PrintErrorCode == 0) {
    gdi::HDC ic = GetPrinterIC();
    MeasurePage(ic);
    ReleasePrinterIC(ic);
  }
  if (!PrinterDestination() && !IsPdfOutputActive()) {
    // The PDF destinations measure the default PDF page before their device opens.
    gGeometry.resolutionH = gGeometry.resolutionV = 1000;
    gGeometry.paper = gGeometry.printable = gdi::RECT{0, 0, 8500, 11000};
  }
  if (!ReportPrintError(PrintErrorCode)) {
    if (gGeometry.resolutionV == 0) PrintErrorCode = kPrintErrorNoVerticalResolution;
    else if (gGeometry.resolutionH == 0) PrintErrorCode = kPrintErrorNoHorizontalResolution;
    ReportPrintError(PrintErrorCode);
  }
  return DoubleRect{0, 0, static_cast<double>(gGeometry.resolutionH), static_cast<double>(gGeometry.resolutionV)};
}

DoubleRect TurnedPdfPage(std::int32_t leftMargin, std::int32_t reportWidth) {
  DoubleRect page = GetPdfDefaultPage();
  const double needed = static_cast<double>(leftMargin) * 1000 / 1000 + reportWidth;
  if (page.right < needed) {
    page.bottom = page.right;
    page.right = needed + 250;
  }
  return page;
}

bool BeginPrintJob(const char* pdfPath) {
  PrintErrorCode = 0;
  gGeometry = PageGeometry{};
  if (!PrinterDestination()) {
    gJobPath = pdfPath == nullptr ? "" : pdfPath;
    if (!ProbePdfFileSpec(gJobPath.c_str())) {
      PrintErrorCode = kPrintErrorCannotWrite;
      return false;
    }
    gJobDevice = new PdfDevice;
    SetActivePdfDevice(gJobDevice);
    const DoubleRect page = TurnedPdfPage(ReportLeftMargin, ReportWidth);
    gGeometry.resolutionH = gGeometry.resolutionV = 1000;
    gGeometry.paper = gGeometry.printable = gdi::RECT{0, 0, static_cast<int>(page.right), static_cast<int>(page.bottom)};
    if (!gJobDevice->Open(0.072, page, page, 0)) {
      PrintErrorCode = kPrintErrorCannotWrite;
      ResetJob();
      return false;
    }
    gJobDevice->NewPage();
    return true;
  }
  GetDefaultPrinter();
  PrinterInfo& printer = GetCurrentPrinterInfo();
  std::string output;
  if (printer.driverName == "PDF") {
    output = pdfPath != nullptr ? pdfPath : AskPdfPath(GetIndString(kPrintTextsList, kDocumentNameItem).c_str());
    if (output.empty()) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  gdi::HDC dc = MakePrinterContext(false);
  if (dc == nullptr) {
    PrintErrorCode = kPrintErrorNoPrinter;
    return false;
  }
  // The job's context is kept apart from the shared information context, so
  // a job started while that context is held still ends its document.
  gJobDC = dc;
  CurrentPrintJobDC = dc;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  SelectPortObjects(dc);
  MeasurePage(dc);
  if (const int set = gdi::SetAbortProc(dc, PrintAbortProc); set < 0) PrintErrorCode = set;
  if (PrintErrorCode == 0) {
    const sys::CString name = GetIndString(kPrintTextsList, kDocumentNameItem);
    gdi::DOCINFO info{20, name.c_str(), output.empty() ? nullptr : output.c_str(), nullptr, 0};
    if (gdi::StartDoc(dc, &info) <= 0) ProgramFailureFlag = 1;
  }
  SetPort(dc);
  if (ProgramFailureFlag != 0 || PrintErrorCode != 0) {
    EndPrintJob();
    return false;
  }
  return true;
}

gdi::HDC PrintJobDC() { return gJobDC; }

void BeginPrintPage() {
  if (gJobDC != nullptr) SetPort(gJobDC);
  if (gJobDevice != nullptr) gJobDevice->NewPage();
}

void PrintPage(std::int32_t pageNumber, PictureRecord* picture) {
  PortKey port = nullptr;
  GetPort(&port);
  if (ProgramFailureFlag == 0 && PrintErrorCode == 0) {
    SetProgressMessage(("Printing Page " + std::to_string(pageNumber)).c_str(), true);
    if (pageNumber > 1 || gJobDC != nullptr) BeginPrintPage();
    if (PrintErrorCode == 0 && gJobDC != nullptr) {
      int result = gdi::StartPage(gJobDC);
      if (result > 0) {
        PlayPagePicture(gJobDC, &gGeometry.printable, picture);
        result = gdi::EndPage(gJobDC);
      }
      if (result <= 0 && PrintErrorCode == 0) PrintErrorCode = result < 0 ? result : gdi::SP_ERROR;
    }
  }
  SetPort(port);
}

void PlayPagePicture(gdi::HDC dc, const gdi::RECT* rect, PictureRecord* picture) {
  if (picture == nullptr || picture->metafile == nullptr) return;
  const gdi::RECT& printable = gGeometry.printable;
  gdi::RECT clip{std::min(printable.left, rect->left), std::min(printable.top, rect->top),
                 std::max(printable.right, rect->right), std::max(printable.bottom, rect->bottom)};
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  gdi::POINT origin{};
  gdi::GetViewportOrgEx(dc, &origin);
  gdi::SetViewportOrgEx(dc, origin.x - printable.left, origin.y - printable.top, nullptr);
  gdi::EnumMetaFile(dc, picture->metafile, PlayPictureRecord, reinterpret_cast<gdi::LPARAM>(rect));
  gdi::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  gdi::RestoreDC(dc, saved);
}

bool EndPrintJob() {
  if (gJobDevice != nullptr) {
    const bool stopped = ProgramFailureFlag != 0 || PrintErrorCode == kPrintErrorStopped;
    bool ok = !stopped && PrintErrorCode == 0 && gJobDevice->Finish(gJobPath.c_str());
    if (!ok && PrintErrorCode == 0 && !stopped) PrintErrorCode = kPrintErrorCannotWrite;
    ResetJob();
    return ok;
  }
  gdi::HDC dc = gJobDC;
  if (dc == nullptr) return false;
  bool ok = false;
  if (ProgramFailureFlag != 0 || PrintErrorCode == kPrintErrorStopped) {
    gdi::AbortDoc(dc);
  } else if (PrintErrorCode == 0) {
    const int result = gdi::EndDoc(dc);
    ok = result > 0;
    if (!ok) PrintErrorCode = result < 0 ? result : gdi::SP_ERROR;
  }
  if (CurrentPortKey() == static_cast<PortKey>(dc)) SetPort(nullptr);
  DisposePrinterContext(dc);
  ResetJob();
  return ok;
}

PictureRecord* OpenPicture(const gdi::RECT* rect, bool inMemory) {
  if (gRecording.picture != nullptr) return nullptr;
  GetPort(&gRecording.previousPort);
  auto* picture = static_cast<PictureRecord*>(NewPtr(sizeof(PictureRecord)));
  std::memset(picture, 0, sizeof *picture);
  picture->bounds = *rect;
  // The drawing layer records metafiles in memory; a file picture keeps its
  // number, and its path stays empty.
  picture->fileNumber = inMemory ? -1 : gPictureCounter++;
  gdi::HDC dc = CreateMetaFileChecked(nullptr);
  gRecording = Recording{picture, dc, inMemory, gRecording.previousPort};
  PortRecord* record = SetPort(dc);
  ReleaseGdiObjectRef(record->font);
  if (FindGdiObjectRef(record->font) < 0) gdi::DeleteObject(record->font);
  record->font = nullptr;
  record->fontNumber = record->fontSize = 0;
  record->styleFlags = 0;
  gdi::SelectObject(dc, record->pen);
  RetainGdiObject(record->pen);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  return picture;
}

PictureRecord* OpenMemoryPicture(const gdi::RECT* rect) { return OpenPicture(rect, true); }
PictureRecord* OpenFilePicture(const gdi::RECT* rect) { return OpenPicture(rect, false); }

void ClosePicture() {
  if (gRecording.picture == nullptr) return;
  gdi::HDC dc = gRecording.dc;
  PortRecord* record = GetPortRecord(dc);
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
  ReleaseGdiObjectRef(record->pen);
  DisposePortRecord(dc);
  gRecording.picture->metafile = CloseMetaFileChecked(dc);
  SetPort(gRecording.previousPort);
  gRecording = Recording{};
}

gdi::HDC GetCurrentPrintDC() { return gRecording.inMemory ? gRecording.dc : nullptr; }
gdi::HDC GetFilePictureDC() { return gRecording.inMemory ? nullptr : gRecording.dc; }

void PictureList_Append(PictureList* list, PictureRecord* picture) {
  const std::int32_t bytes = static_cast<std::int32_t>((list->count + 1) * sizeof(PictureRecord*));
  auto** grown = static_cast<PictureRecord**>(NewPtr(bytes));
  if (list->count > 0) std::memcpy(grown, list->pictures, list->count * sizeof(PictureRecord*));
  if (list->pictures != nullptr) DisposePtr(list->pictures);
  grown[list->count++] = picture;
  list->pictures = grown;
}

void PictureList_KillAll(PictureList* list) {
  for (std::int32_t i = list->count - 1; i >= 0; --i) KillPicture(list->pictures[i]);
  if (list->pictures != nullptr) DisposePtr(list->pictures);
  *list = PictureList{};
}

std::string ReplaceOutputVerb(const std::string& text, std::int32_t destination, bool preview) {
  if (destination < kOutputMail || destination > kOutputPdfFile) return text;
  const std::string base = GetIndString(kOutputWordsList, preview ? 5 : 1).c_str();
  const std::string replacement = GetIndString(kOutputWordsList, destination + 1).c_str();
  if (base.empty()) return text;
  auto capital = [](std::string word) {
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
  };
  const std::string suffix = !replacement.empty() && replacement.back() == 'e' ? "e" : "";
  std::string result = text;
  for (const std::string& from : {base + suffix, base}) {
    const std::string upperFrom = capital(from);
    for (int n = 0; n < kMostWordReplacements; ++n) {
      std::size_t at = result.find(from);
      if (at != std::string::npos) {
        result.replace(at, from.size(), replacement);
      } else if ((at = result.find(upperFrom)) != std::string::npos) {
        result.replace(at, upperFrom.size(), capital(replacement));
      } else {
        break;
      }
    }
  }
  return result;
}

std::string AdaptTextToOutputMode(const std::string& text, std::int32_t destination, bool preview) {
  if (destination == -1) {
    if (OutputDestination != kOutputMail && OutputDestination != kOutputFaxPrinter) return text;
    destination = OutputDestination;
  }
  if (destination == kOutputPrinter) return text;
  return ReplaceOutputVerb(text, destination, preview);
}

namespace {
std::string OutputMessage(std::int16_t list, std::int16_t item, std::int32_t wordItem, std::int32_t destination,
                          bool preview) {
  std::string text = GetIndString(list, item).c_str();
  if (list == 20006) {
    const std::string word = GetIndString(kOutputWordsList, wordItem).c_str();
    for (std::size_t at; (at = text.find("^0")) != std::string::npos;) text.replace(at, 2, word);
  }
  return AdaptTextToOutputMode(text, destination, preview);
}
}  // namespace

void ShowOutputAlert(std::int16_t list, std::int16_t item, bool preview, std::int32_t destination) {
  const std::string text = OutputMessage(list, item, preview ? 5 : 1, destination, preview);
  AskQuestion(text.c_str(), "", "", "", 0, 0, 0, -1, false);
}

bool AskOutputQuestion(std::int16_t list, std::int16_t item, std::int16_t variant, std::int32_t destination,
                       bool preview) {
  const std::string text = OutputMessage(list, item, preview ? 5 : 1, destination, preview);
  return AskQuestion(text.c_str(), "", "", "", 0, 0, 2, variant, false);
}
