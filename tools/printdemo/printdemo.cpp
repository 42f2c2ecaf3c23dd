// A small program that shows the printing manager's dialogs over a frame:
//   printdemo [setup|print] [file.pdf]
// "setup" runs the Print Setup dialog, "print" the Print dialog; after OK a
// recorded page is printed on the chosen printer (the PDF file printer
// writes the file named, or asks for one). It says on its standard output
// what the dialog answered and how printing went.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "services/printing_manager.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/window.h"

namespace {

void PumpPending() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
}

// One page: a frame and a heading, recorded as a picture and printed.
bool PrintOnePage(const char* path) {
  GetPageSize();
  const gdi::RECT page = CurrentPageGeometry().printable;
  // Fonts are made on the printer's information context, at its resolution.
  gdi::HDC ic = GetPrinterIC();
  PictureRecord* picture = OpenMemoryPicture(&page);
  gdi::HDC dc = GetCurrentPrintDC();
  gdi::Rectangle(dc, 100, 100, page.right - 100, page.bottom - 100);
  gdi::HFONT font = CreatePortFont(dc, 1, 14, kStyleBold, true);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
  gdi::TextOut(dc, 200, 200, "Printed from the print dialog", 29);
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(font);
  ClosePicture();
  ReleasePrinterIC(ic);
  bool ok = BeginPrintJob(path);
  if (ok) {
    PrintPage(1, picture);
    ok = EndPrintJob();
  }
  KillPicture(picture);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  OpenApplicationResourceFiles();
  SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
  win::WNDCLASS wc{0, win::DefWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::RegisterClass(&wc);
  win::HWND frame = win::CreateWindowEx(0, "ZORVFrameClass", "Printing demo", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                        40, 40, 720, 480, nullptr, nullptr, nullptr, nullptr);
  if (frame == nullptr) return 1;
  PumpPending();
  const bool setup = argc > 1 && std::strcmp(argv[1], "setup") == 0;
  const bool chosen = setup ? RunPrintDialog() : AskPrintOptions();
  std::printf("dialog: %s, printer \"%s\" (%s)\n", chosen ? "OK" : "cancelled",
              GetCurrentPrinterInfo().deviceName.c_str(), GetCurrentPrinterInfo().driverName.c_str());
  if (chosen) {
    const bool printed = PrintOnePage(argc > 2 ? argv[2] : nullptr);
    std::printf("printing: %s, error %d\n", printed ? "done" : ProgramFailureFlag != 0 ? "cancelled" : "failed",
                static_cast<int>(GetPrintError()));
  }
  std::fflush(stdout);
  win::DestroyWindow(frame);
  return 0;
}
