// Printer contexts: a memory context with a page of pixels, plus the job
// kept beside it (see printing.h). Ended pages are painted into a cairo PDF
// surface; the finished document goes to `lp` or to the output path.
#include "gfx/printing.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "gfx/gdiInt.h"
#include "sys/files.h"
#include "sys/process.h"

namespace gdi {
namespace {

using namespace detail;

// Letter, with quarter-inch margins all round.
constexpr int kPaperWidth = kPrinterDpi * 17 / 2;
constexpr int kPaperHeight = kPrinterDpi * 11;
constexpr int kMargin = kPrinterDpi / 4;
// At 200 dots per inch the paper is 1700 by 2200 pixels and the margin 50, which leaves a page of
// 1600 by 2100.
constexpr int kPageWidth = kPaperWidth - 2 * kMargin;
constexpr int kPageHeight = kPaperHeight - 2 * kMargin;
// 0.36 points to a pixel, so the paper of 1700 by 2200 pixels becomes a PDF page of 612 by 792
// points.
constexpr double kPointsPerPixel = 72.0 / kPrinterDpi;
constexpr int kMostCopies = 999;

// The layout of the common dialogs' DEVMODE, of which the copies are read.
struct DevModeCopies {
  // The caller's data is read through a cast to this struct, so the order and types of the fields
  // must stay as they are.
  char deviceName[32];
  WORD size;
  DWORD fields;
  short copies;
};
constexpr DWORD kDevModeCopiesField = 0x00000100;

// A non-null pdf means a document is open, which the job calls test. A non-empty pdfPath names a
// file that DropDocument will delete.
struct PrinterContext {
  std::string driver, device;
  int copies = 1;
  bool informationOnly = false;
  HBITMAP page = nullptr;
  ABORTPROC abortProc = nullptr;
  cairo_surface_t* pdf = nullptr;
  std::string pdfPath;     // where the document is being written
  std::string outputPath;  // where it goes at the end; empty: to the printer
  std::string title;
  bool inPage = false;
  int pages = 0;
};

std::map<HDC, PrinterContext>& Contexts() {
  static std::map<HDC, PrinterContext> contexts;
  return contexts;
}

PrinterContext* Find(HDC dc) {
  auto found = Contexts().find(dc);
  return found == Contexts().end() ? nullptr : &found->second;
}

// Safe to repeat, since each member is reset once released. The surface goes first because
// destroying it can still write to the file. The title, output path and page count stay.
void DropDocument(PrinterContext& job) {
  if (job.pdf != nullptr) cairo_surface_destroy(job.pdf);
  job.pdf = nullptr;
  if (!job.pdfPath.empty()) std::remove(job.pdfPath.c_str());
  job.pdfPath.clear();
  job.inPage = false;
}

// Runs lp with its arguments as they are; true when it took the file.
bool SendToPrinter(const PrinterContext& job) {
  // These strings must outlive the argument array, which only points into them.
  const std::string copies = std::to_string(job.copies);
  const std::string title = job.title.empty() ? "zorv" : job.title;
  const char* argv[] = {"lp", "-d", job.device.c_str(), "-n", copies.c_str(), "-t", title.c_str(), "--",
                        job.pdfPath.c_str(), nullptr};
  sys::PROCESS_INFORMATION info{};
  if (!sys::CreateProcess(argv, nullptr, &info)) return false;
  // The wait matters because EndDoc deletes the spool file as soon as this returns.
  sys::WaitForSingleObject(info.hProcess, sys::INFINITE);
  // Starts as a failure, so an exit code that is never filled in does not count as success.
  DWORD code = 1;
  sys::GetExitCodeProcess(info.hProcess, &code);
  sys::CloseHandle(info.hProcess);
  return code == 0;
}

// The smallest rectangle of the page holding every pixel that is not
// white; empty for a blank page.
RECT PaintedExtent(const Bitmap& page) {
  constexpr std::uint32_t kWhite = 0x00FFFFFF;
  const auto painted = [](std::uint32_t pixel) { return (pixel & kWhite) != kWhite; };
  // Starts inside out, so the first painted row sets every side, and a blank page keeps right at 0
  // and is reported as empty.
  RECT extent{page.width, page.height, 0, 0};
  for (int y = 0; y < page.height; ++y) {
    const std::uint32_t* row = page.pixels.data() + static_cast<std::size_t>(y) * page.width;
    int left = 0;
    while (left < page.width && !painted(row[left])) ++left;
    if (left == page.width) continue;
    // This scan needs no bounds test: the painted pixel found at left stops it.
    int right = page.width;
    while (!painted(row[right - 1])) --right;
    extent.left = std::min<int>(extent.left, left);
    extent.right = std::max<int>(extent.right, right);
    extent.top = std::min<int>(extent.top, y);
    extent.bottom = y + 1;
  }
  return extent.right > extent.left ? extent : RECT{};
}

}  // namespace

HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR, const void* initData, bool informationOnly) {
  if (driver == nullptr || device == nullptr || device[0] == '\0') return nullptr;
  if (std::strcmp(driver, "CUPS") != 0 && std::strcmp(driver, "PDF") != 0) return nullptr;
  HDC dc = NewContext(DCKind::Memory);
  PrinterContext job;
  job.driver = driver;
  job.device = device;
  job.informationOnly = informationOnly;
  // Copies count only when the field flag is set, and are held to 1 to 999: 0 becomes 1 and 5000
  // becomes 999.
  if (const auto* mode = static_cast<const DevModeCopies*>(initData); mode != nullptr && (mode->fields & kDevModeCopiesField))
    job.copies = mode->copies < 1 ? 1 : mode->copies > kMostCopies ? kMostCopies : mode->copies;
  if (!informationOnly) {
    job.page = CreateBitmap(kPageWidth, kPageHeight, 1, 32, nullptr);
    if (job.page == nullptr || SelectObject(dc, job.page) == nullptr) {
      DeleteObject(job.page);
      TakeObject(dc);
      return nullptr;
    }
  }
  // The job is recorded only once its page is in place, so a failed creation leaves no entry
  // behind.
  Contexts()[dc] = job;
  return dc;
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  if (driver != nullptr && std::strcmp(driver, "DISPLAY") == 0) return CreateScreenDC();
  return CreatePrinterDC(driver, device, output, initData, true);
}

void ForgetPrinterContext(HDC dc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr) return;
  DropDocument(*job);
  // The handle is copied out first because the erase destroys the job it is read from.
  HBITMAP page = job->page;
  Contexts().erase(dc);
  if (page != nullptr) DeleteObject(page);  // the context has let it go by now
}

bool PrinterDeviceCaps(HDC dc, int index, int* value) {
  if (Find(dc) == nullptr) return false;
  switch (index) {
    case HORZRES: *value = kPageWidth; break;
    case VERTRES: *value = kPageHeight; break;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = kPrinterDpi; break;
    case PHYSICALWIDTH: *value = kPaperWidth; break;
    case PHYSICALHEIGHT: *value = kPaperHeight; break;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: *value = kMargin; break;
    case BITSPIXEL: *value = 32; break;
    case PLANES: *value = 1; break;
    case NUMCOLORS: *value = -1; break;
    case RASTERCAPS: *value = RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB; break;
    // An unknown index still succeeds, with the value 0; false is kept for contexts that are not
    // printers.
    default: *value = 0; break;
  }
  return true;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr) return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

int StartDoc(HDC dc, const DOCINFO* info) {
  PrinterContext* job = Find(dc);
  // Information contexts cannot print, and a second document cannot start while one is open.
  if (job == nullptr || job->informationOnly || job->pdf != nullptr) return SP_ERROR;
  static std::atomic<int> counter{0};
  job->title = info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : "";
  job->outputPath = info != nullptr && info->lpszOutput != nullptr ? info->lpszOutput : "";
  if (job->driver == "PDF" && job->outputPath.empty()) return SP_ERROR;  // the PDF printer needs a file
  // The process id and the counter keep spool names apart: the second job of process 41 gets
  // zorv-print-41-2.pdf.
  const std::string spoolName = "zorv-print-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf";
  job->pdfPath = job->outputPath.empty() ? (std::filesystem::temp_directory_path() / spoolName).string()
                                         : job->outputPath + ".partial";
  job->pdf = cairo_pdf_surface_create(job->pdfPath.c_str(), kPaperWidth * kPointsPerPixel, kPaperHeight * kPointsPerPixel);
  // Cairo reports a failed creation through the surface's status, not by a null pointer, and the
  // failed surface must still be destroyed.
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    DropDocument(*job);
    return SP_ERROR;
  }
  cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, job->title.c_str());
  // Reset here and not in EndDoc, so the count can still be read after the job has ended.
  job->pages = 0;
  return 1;
}

int StartPage(HDC dc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr || job->pdf == nullptr) return SP_ERROR;
  // One bitmap serves every page, so the previous page's pixels must be cleared, and to white,
  // which PaintedExtent takes as unpainted.
  PatBlt(dc, 0, 0, kPageWidth, kPageHeight, WHITENESS);
  job->inPage = true;
  return 1;
}

int EndPage(HDC dc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr || job->pdf == nullptr || !job->inPage) return SP_ERROR;
  // Cleared before drawing, so a page that fails cannot be ended a second time by EndDoc.
  job->inPage = false;
  Bitmap* page = FindBitmap(job->page);
  // Only the part drawn on goes into the document (the paper is white): a
  // page of a few lines copies and compresses a strip, not the whole page.
  const RECT extent = PaintedExtent(*page);
  cairo_t* cr = cairo_create(job->pdf);
  cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
  if (extent.right > extent.left) {
    // Points at the extent's top left pixel inside the page, with the full page row as stride, so
    // no pixels are copied here. With top 10 and left 100 it starts 10 * 1600 + 100 = 16100 pixels
    // in.
    auto* first = reinterpret_cast<unsigned char*>(page->pixels.data() +
                                                   static_cast<std::size_t>(extent.top) * page->width + extent.left);
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(
        first, CAIRO_FORMAT_RGB24, extent.right - extent.left, extent.bottom - extent.top, page->width * 4);
    // The bitmap starts at the printable area but the PDF page at the paper's edge, hence the
    // margin: 50 pixels, or 18 points once scaled.
    cairo_set_source_surface(cr, pixels, kMargin + extent.left, kMargin + extent.top);
    cairo_paint(cr);
    cairo_surface_destroy(pixels);
  }
  cairo_show_page(cr);
  // Cairo contexts keep their first error, so this one test covers the drawing calls above; it
  // must come before the context is destroyed.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return SP_ERROR;
  ++job->pages;
  if (job->abortProc != nullptr && job->abortProc(dc, 0) == 0) {
    DropDocument(*job);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC dc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr || job->pdf == nullptr) return SP_ERROR;
  if (job->inPage) EndPage(dc);
  // Ending the open page may have run the abort procedure, which drops the document when it
  // answers 0.
  if (job->pdf == nullptr) return SP_APPABORT;
  // Finishing writes out the rest of the PDF, so the status read next includes errors from those
  // last writes.
  cairo_surface_finish(job->pdf);
  bool ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(job->pdf);
  job->pdf = nullptr;
  if (ok && job->outputPath.empty()) ok = SendToPrinter(*job);
  if (ok && !job->outputPath.empty()) {
    ok = std::rename(job->pdfPath.c_str(), job->outputPath.c_str()) == 0;
    // With the path cleared, DropDocument has nothing to delete. In the other cases it removes the
    // spool file, printed or not, or the partial one.
    if (ok) job->pdfPath.clear();
  }
  DropDocument(*job);
  return ok ? 1 : SP_ERROR;
}

// Succeeds even when no document is open; the context stays usable for another StartDoc.
int AbortDoc(HDC dc) {
  PrinterContext* job = Find(dc);
  if (job == nullptr) return SP_ERROR;
  DropDocument(*job);
  return 1;
}

int PrintedPageCount(HDC dc) {
  PrinterContext* job = Find(dc);
  return job == nullptr ? 0 : job->pages;
}

// Works in place: with the viewport origin at (10, 20), device point (15, 50) becomes (5, 30). A
// count of zero or less changes nothing.
BOOL DPtoLP(HDC handle, POINT* points, int count) {
  DC* dc = FindDC(handle);
  if (dc == nullptr || points == nullptr) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= dc->state.viewportOrg.x;
    points[i].y -= dc->state.viewportOrg.y;
  }
  return TRUE;
}

}  // namespace gdi
