// The printing manager on the PDF file printer: the print dialog and its
// recovery, pages recorded as pictures and played onto the printer, the
// information context, the printing word of messages, the turned PDF page
// and the Save step of printing to a PDF file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "forms/pdf_words.h"
#include "gfx/printing.h"
#include "services/pdf_printing.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

// The device name that selects the PDF file printer; ChoosePdfPrinter expects it back in the
// printer info.
constexpr char kPdfPrinter[] = "Save as PDF file";
constexpr std::int16_t kOutputWordsList = 20114;  // its first item is the printing word

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A DEVNAMES block naming the printer, as the dialog record keeps one.
win::HGLOBAL NamesFor(const std::string& driver, const std::string& device) {
  // The fixed part is followed by three terminated strings, and the offsets count from the start
  // of the block. For "PDF" and the 16-letter PDF printer name, the device starts at 8 + 3 + 1 =
  // 12, the port at 12 + 17 = 29, and the block is 46 bytes.
  const std::size_t deviceAt = sizeof(win::DEVNAMES) + driver.size() + 1;
  const std::size_t portAt = deviceAt + device.size() + 1;
  // GHND gives zeroed, movable memory, so the block has to be locked to get a pointer and unlocked
  // before it is handed on.
  win::HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + device.size() + 1);
  auto* bytes = static_cast<char*>(sys::GlobalLock(block));
  *reinterpret_cast<win::DEVNAMES*>(bytes) = win::DEVNAMES{static_cast<win::WORD>(sizeof(win::DEVNAMES)),
                                                           static_cast<win::WORD>(deviceAt),
                                                           static_cast<win::WORD>(portAt), win::DN_DEFAULTPRN};
  std::memcpy(bytes + sizeof(win::DEVNAMES), driver.c_str(), driver.size() + 1);
  std::memcpy(bytes + deviceAt, device.c_str(), device.size() + 1);
  // The device name stands in for the port as well.
  std::memcpy(bytes + portAt, device.c_str(), device.size() + 1);
  sys::GlobalUnlock(block);
  // The caller puts the handle into the dialog record, and ForgetPrinter frees it from there.
  return block;
}

// The dialog record and the current printer info outlive a single job, so every test begins and
// ends with no printer chosen.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
    PrintErrorCode = 0;
    OutputDestination = kOutputPrinter;
    ForgetPrinter();
  }
  void TearDown() override {
    ForgetPrinter();
    // The destination, stop flag and error code are globals that tests change; they go back to
    // their starting values here, even when a test ended early.
    OutputDestination = kOutputPrinter;
    ProgramFailureFlag = 0;
    PrintErrorCode = 0;
    DisposeAllPortRecords();
    DisposeStandardFonts();
    DisposeGdiReferenceTable();
    CloseResourceFiles();
    win::headless::Reset();
  }
  // Frees both blocks the dialog record owns and then clears the record, so that no freed handle
  // stays in it. The printer info is cleared too, since it still describes the printer chosen
  // before.
  static void ForgetPrinter() {
    win::PRINTDLG& record = PrintDialogRecord();
    sys::GlobalFree(record.hDevMode);
    sys::GlobalFree(record.hDevNames);
    record = win::PRINTDLG{};
    GetCurrentPrinterInfo() = PrinterInfo{};
  }
  // Chooses the PDF file printer in the Print dialog.
  static void ChoosePdfPrinter() {
    PrintDialogRecord().hDevNames = NamesFor("PDF", kPdfPrinter);
    // The key is queued before the dialog opens, because AskPrintOptions does not return until the
    // dialog has been answered.
    win::headless::PressKey(win::VK_RETURN);
    ASSERT_TRUE(AskPrintOptions());
    ASSERT_EQ(GetCurrentPrinterInfo().deviceName, kPdfPrinter);
    ASSERT_EQ(GetCurrentPrinterInfo().driverName, "PDF");
  }
  // Replaces the file dialog's name with the typed text and presses Return.
  static void AnswerFileDialog(const std::string& typed) {
    // Control is held only around the A, which selects the whole name. It must be up again before
    // the typing starts, or the letters would arrive as shortcuts. All the keys are queued before
    // the caller opens the dialog.
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(typed);
    win::headless::PressKey(win::VK_RETURN);
  }
  TempFolder folder_;
};

// A page recorded as a picture: a frame, a heading and a block of pixels.
PictureRecord* RecordPage(const char* heading) {
  // The picture is recorded at the size of the printable area, so the page geometry must already
  // fit the chosen destination.
  const gdi::RECT& page = CurrentPageGeometry().printable;
  PictureRecord* picture = OpenMemoryPicture(&page);
  // Opening the picture makes its recording context the current print context; ClosePicture takes
  // it away again, as the check at the end shows. Drawing therefore has to happen between the two.
  gdi::HDC dc = GetCurrentPrintDC();
  EXPECT_NE(dc, nullptr);
  gdi::Rectangle(dc, 100, 100, page.right - 100, page.bottom - 100);
  SetTextStyle(1, kStyleBold, 14);
  gdi::TextOut(dc, 200, 200, heading, static_cast<int>(std::strlen(heading)));
  ClosePicture();
  EXPECT_EQ(GetCurrentPrintDC(), nullptr);
  // The callers hand the picture to a PictureList, whose PictureList_KillAll disposes of it.
  return picture;
}

TEST_F(Printing, PrintDialogTriesAgainWhenThePrinterHasGone) {
  // The named printer is not there: the dialog is shown only on the third
  // try, with fresh settings; a cancel then ends it.
  PrintDialogRecord().hDevNames = NamesFor("CUPS", "Printer that has gone");
  // A single Escape is enough, since the failed tries show no dialog that could use it up.
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(ShowPrintDialogWithRecovery(win::PD_NOSELECTION | win::PD_USEDEVMODECOPIES));
  // The names block of the missing printer has been dropped, and the copies flag passed in has
  // gone with the old settings.
  EXPECT_EQ(PrintDialogRecord().hDevNames, nullptr);
  EXPECT_EQ(PrintDialogRecord().Flags & win::PD_USEDEVMODECOPIES, 0u);

  PrintDialogRecord().hDevNames = NamesFor("CUPS", "Printer that has gone");
  // This time the dialog is accepted, so a printer that does exist must have been filled in, along
  // with its settings block.
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_TRUE(RunPrintDialog());
  EXPECT_FALSE(GetCurrentPrinterInfo().deviceName.empty());
  EXPECT_NE(PrintDialogRecord().hDevMode, nullptr);

  // The PDF destinations ask nothing and have no printer context.
  OutputDestination = kOutputPdfFile;
  EXPECT_TRUE(AskPrintOptions());
  EXPECT_EQ(GetPrinterIC(), nullptr);
  // Having no printer context is normal for a PDF destination and must not count as a printing
  // error.
  EXPECT_EQ(GetPrintError(), 0);
}

// Takes one printer through a whole cycle: geometry, the shared context, a job of two recorded
// pages, a stopped job and a job that cannot write its file. The same PictureList is filled again
// for each job.
TEST_F(Printing, RecordedPagesPrintOnThePdfFilePrinter) {
  if (formstest::CommandOutput("command -v pdfinfo pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
  ChoosePdfPrinter();
  // Called for its effect on CurrentPageGeometry; the returned size is not needed.
  GetPageSize();
  EXPECT_EQ(GetPrintError(), 0);
  const PageGeometry& geometry = CurrentPageGeometry();
  EXPECT_EQ(geometry.resolutionV, gdi::kPrinterDpi);
  // Coordinates start at the corner of the printable area. With a quarter inch of margin on each
  // side, 8.5 inches of paper leave 8 to print on, and the paper's left edge lies at minus a
  // quarter inch.
  EXPECT_EQ(geometry.printable.right, gdi::kPrinterDpi * 8);
  EXPECT_EQ(geometry.paper.left, -gdi::kPrinterDpi / 4);
  EXPECT_EQ(geometry.paper.bottom - geometry.paper.top, gdi::kPrinterDpi * 11);

  // The information context is shared and counted.
  gdi::HDC ic = GetPrinterIC();
  ASSERT_NE(ic, nullptr);
  // A second request returns the same context and raises its count, so it takes two releases
  // before the context is dropped from the printer info.
  EXPECT_EQ(GetPrinterIC(), ic);
  ReleasePrinterIC(ic);
  EXPECT_EQ(GetCurrentPrinterInfo().context, ic);
  ReleasePrinterIC(ic);
  EXPECT_EQ(GetCurrentPrinterInfo().context, nullptr);

  PictureList pages;
  PictureList_Append(&pages, RecordPage("Trial Balance"));
  PictureList_Append(&pages, RecordPage("Profit and Loss"));
  ASSERT_EQ(pages.count, 2);
  const std::string path = folder_.Native("printed.pdf");
  ic = GetPrinterIC();  // held by the report code while it prints
  ASSERT_TRUE(BeginPrintJob(path.c_str()));
  // Page numbers start at 1, while the picture array starts at 0.
  for (int i = 0; i < pages.count; ++i) PrintPage(i + 1, pages.pictures[i]);
  EXPECT_TRUE(EndPrintJob());
  EXPECT_EQ(GetPrintError(), 0);
  // Released only after the job has ended, as the report code does.
  ReleasePrinterIC(ic);
  PictureList_KillAll(&pages);
  // KillAll leaves the list empty and ready to be filled again, which the jobs below rely on.
  EXPECT_EQ(pages.pictures, nullptr);
  const std::string info = formstest::CommandOutput("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

  // A job the user stops sends nothing and leaves an older file as it was.
  std::ofstream(path) << "older";
  PictureList_Append(&pages, RecordPage("Stopped"));
  ASSERT_TRUE(BeginPrintJob(path.c_str()));
  PrintPage(1, pages.pictures[0]);
  // Set after the page has been played but before the job ends, so EndPrintJob has a finished page
  // that it must throw away.
  ProgramFailureFlag = 1;
  EXPECT_FALSE(EndPrintJob());
  PictureList_KillAll(&pages);
  EXPECT_EQ(ReadFile(path), "older");
  // The working file beside the target has to go as well.
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

  // An unwritable file is a printing error.
  ProgramFailureFlag = 0;
  PictureList_Append(&pages, RecordPage("Nowhere"));
  const std::string nowhere = folder_.Native("no such folder/printed.pdf");
  // The missing folder may be noticed when the job begins or only when it ends. Both are accepted,
  // but a job that did begin must be ended and must fail.
  if (BeginPrintJob(nowhere.c_str())) {
    PrintPage(1, pages.pictures[0]);
    EXPECT_FALSE(EndPrintJob());
  }
  // The failure may be reported in either of the two globals.
  EXPECT_TRUE(GetPrintError() != 0 || ProgramFailureFlag != 0);
  // Outside the branch, because the page was recorded whether or not the job began.
  PictureList_KillAll(&pages);
}

TEST_F(Printing, PagesReachACupsPdfPrinter) {
  std::string cupsPdf;
  // lpstat -e prints one destination name per line. Its error text is discarded, so without CUPS
  // the list is simply empty.
  std::istringstream printers(formstest::CommandOutput("lpstat -e 2>/dev/null"));
  for (std::string name; std::getline(printers, name);) {
    std::string lower = name;
    // The cast matters: tolower is undefined for negative values, which a plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lowercase copy is only for the search; the name is kept as CUPS spells it, since it must
    // match the printer exactly. If several names match, the last one is used.
    if (lower.find("pdf") != std::string::npos) cupsPdf = name;
  }
  if (cupsPdf.empty())
    GTEST_SKIP() << "CUPS lists no PDF printer here (CUPS absent or without cups-pdf): the CUPS path is not tried";
  PrintDialogRecord().hDevNames = NamesFor("CUPS", cupsPdf);
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_TRUE(AskPrintOptions());
  ASSERT_EQ(GetCurrentPrinterInfo().deviceName, cupsPdf);
  PictureList pages;
  PictureList_Append(&pages, RecordPage("Through CUPS"));
  // No file name is given, because the queue decides where the output goes. The test therefore
  // checks only that the job was accepted without error.
  ASSERT_TRUE(BeginPrintJob(nullptr));
  PrintPage(1, pages.pictures[0]);
  EXPECT_TRUE(EndPrintJob());
  EXPECT_EQ(GetPrintError(), 0);
  PictureList_KillAll(&pages);
}

TEST_F(Printing, PictureRecordsPlayClippedAndSkipDeviceBitmaps) {
  // A 20 x 20 block of red blitted from a bitmap into a picture, played
  // through PlayPictureRecord with a clip of 10 x 10: only the clipped part
  // is drawn.
  gdi::HDC source = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP red = gdi::CreateBitmap(20, 20, 1, 32, nullptr);
  gdi::HGDIOBJ oldSource = gdi::SelectObject(source, red);
  gdi::RECT all{0, 0, 20, 20};
  // GDI colours are 0x00BBGGRR, so 0x0000FF is red.
  gdi::HBRUSH brush = gdi::CreateSolidBrush(0x0000FF);
  gdi::FillRect(source, &all, brush);
  gdi::HDC recording = gdi::CreateMetaFile(nullptr);
  // The blit stores the pixels in the recording, which is played further down onto a different
  // target.
  gdi::BitBlt(recording, 0, 0, 20, 20, source, 0, 0, gdi::SRCCOPY);
  gdi::HMETAFILE metafile = gdi::CloseMetaFile(recording);

  gdi::HDC target = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP page = gdi::CreateBitmap(40, 40, 1, 32, nullptr);
  gdi::HGDIOBJ oldTarget = gdi::SelectObject(target, page);
  // The page is painted white first, so that a pixel the playback left alone can be recognised.
  gdi::PatBlt(target, 0, 0, 40, 40, gdi::WHITENESS);
  gdi::RECT clip{0, 0, 10, 10};
  // PlayPictureRecord is called once for each record and receives the clip rectangle through the
  // last argument.
  gdi::EnumMetaFile(target, metafile, PlayPictureRecord, reinterpret_cast<gdi::LPARAM>(&clip));
  // The block covers 0 to 19 both ways and the clip 0 to 9. Point 5,5 lies inside both, 15,15 is
  // clipped in both directions, and 5,15 is clipped only vertically.
  EXPECT_EQ(gdi::GetPixel(target, 5, 5), 0x0000FFu);
  EXPECT_EQ(gdi::GetPixel(target, 15, 15), 0xFFFFFFu);
  EXPECT_EQ(gdi::GetPixel(target, 5, 15), 0xFFFFFFu);

  // The old bitmaps are selected back first, because GDI does not delete a bitmap that is still
  // selected into a context.
  gdi::SelectObject(target, oldTarget);
  gdi::SelectObject(source, oldSource);
  gdi::DeleteObject(page);
  gdi::DeleteObject(red);
  gdi::DeleteObject(brush);
  gdi::DeleteDC(target);
  gdi::DeleteDC(source);
  gdi::DeleteMetaFile(metafile);
}

TEST_F(Printing, PrinterSettingsAreKeptForTheRun) {
  void* mode = nullptr;
  // Without a printer name there are no settings to give.
  EXPECT_FALSE(GetPrinterDevMode("", "", &mode));
  // A printer with no settings kept yet gets default ones, carrying its name and a single copy.
  ASSERT_TRUE(GetPrinterDevMode("Office", "Office", &mode));
  auto* settings = static_cast<win::DEVMODE*>(mode);
  EXPECT_STREQ(settings->dmDeviceName, "Office");
  EXPECT_EQ(settings->dmCopies, 1);
  settings->dmCopies = 3;
  EXPECT_TRUE(SetPrinterDevMode("Office", "Office", mode));
  // A null block is refused and must not wipe what is kept: the next read still finds 3 copies.
  EXPECT_FALSE(SetPrinterDevMode("Office", "Office", nullptr));
  ASSERT_TRUE(GetPrinterDevMode("Office", "Office", &mode));
  EXPECT_EQ(static_cast<win::DEVMODE*>(mode)->dmCopies, 3);
  DisposeHandle(mode);
}

TEST_F(Printing, MessagesNameTheOutput) {
  struct Case {
    const char* text;
    std::int32_t destination;
    const char* want;
  } cases[] = {
      {"The report was printed.", kOutputPdfFile, "The report was saved."},
      {"Print the report now?", kOutputPdfFile, "Save the report now?"},
      {"Do you want to print it? Print later?", kOutputFaxPrinter, "Do you want to fax it? Fax later?"},
      {"The report was printed.", kOutputMail, "The report was e-mailed."},
      {"The report was printed.", kOutputPrinter, "The report was printed."},
      {"", kOutputPdfFile, ""},
  };
  // The replacement follows the form and the capital of the original word: printed becomes saved,
  // and Print becomes Save.
  for (const Case& c : cases) EXPECT_EQ(AdaptTextToOutputMode(c.text, c.destination), c.want) << c.text;
  // The current destination changes the word only when mailing or faxing.
  OutputDestination = kOutputPdfFile;
  // A destination of -1 stands for the current one.
  EXPECT_EQ(AdaptTextToOutputMode("Print it.", -1), "Print it.");
  OutputDestination = kOutputFaxPrinter;
  EXPECT_EQ(AdaptTextToOutputMode("Print it.", -1), "Fax it.");

  // Questions and messages show the adapted text; the second button says no.
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 2; });
  // The list's first item is the bare word "print.", so the text shown to the user is exactly the
  // adapted word. The responder has to be set beforehand, since the question waits for its answer.
  EXPECT_FALSE(AskOutputQuestion(kOutputWordsList, 1, 0, kOutputPdfFile));
  EXPECT_EQ(std::string(GetParamText(0).c_str()), "save.");
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  EXPECT_TRUE(AskOutputQuestion(kOutputWordsList, 1, 0, kOutputMail));
  EXPECT_EQ(std::string(GetParamText(0).c_str()), "e-mail.");
  // The plain alert goes through the same adaptation, and for a printer the word stays as it is.
  ShowOutputAlert(kOutputWordsList, 1, false, kOutputPrinter);
  EXPECT_EQ(std::string(GetParamText(0).c_str()), "print.");
  SetAlertResponder(nullptr);
}

// With 7000 the page stays upright at 8500 by 11000. With 9000 its height becomes 8500, the width
// of the upright page, and its width 9750 rather than the 11000 of a plain quarter turn.
TEST_F(Printing, WideReportsTurnThePdfPage) {
  const DoubleRect narrow = TurnedPdfPage(500, 7000);
  EXPECT_EQ(narrow.right, 8500);
  EXPECT_EQ(narrow.bottom, 11000);
  const DoubleRect wide = TurnedPdfPage(500, 9000);
  EXPECT_EQ(wide.right, 9750);
  EXPECT_EQ(wide.bottom, 8500);
}

// Page callback for the saving test. It passes on the result of DrawText, so text that fails to
// draw fails the whole job. The second argument is not used.
bool DrawHeading(PdfDevice* device, void*) {
  TextFormat format;
  format.fontNumber = FindFontNameIndex("Arial", true);
  format.pointSize = 12;
  device->SetFont(format);
  return device->DrawText("Saved heading", DoubleRect{500, 500, 6000, 800}, format);
}

TEST_F(Printing, SavingToAPdfFileAsksForTheName) {
  EXPECT_EQ(MakePdfFileName("Trial Balance"), "Trial Balance.pdf");
  char sale[160] = {};
  // The form's number is read as text at offset 140; the zeroed bytes after it end the string.
  std::memcpy(sale + 140, "00042", 5);
  EXPECT_EQ(MakeFormPdfFileName(sale), "Invoice 00042.pdf");
  // The 16-bit value at offset 12 selects the wording: 0 gave Invoice above, and 23 gives Purchase
  // Order. It is copied in as bytes because sale is a plain char array.
  const std::int16_t purchase = 23;
  std::memcpy(sale + 12, &purchase, sizeof purchase);
  EXPECT_EQ(MakeFormPdfFileName(sale), "Purchase Order 00042.pdf");
  EXPECT_EQ(MakeFormPdfFileName(nullptr), "");

  const std::string path = folder_.Native("chosen");
  // The answer must be queued before the call below, which waits in the file dialog.
  AnswerFileDialog(path);
  EXPECT_TRUE(PrintToPdfAskingName(MakePdfFileName("Trial Balance").c_str(), DrawHeading, nullptr));
  EXPECT_TRUE(std::filesystem::exists(path + ".pdf"));  // the default extension is added
  EXPECT_FALSE(IsPdfOutputActive());

  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(PrintToPdfAskingName("Cancelled.pdf", DrawHeading, nullptr));
  // Cancelling is passed on as a stop through the program-wide flag, which TearDown clears.
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_FALSE(IsPdfOutputActive());
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) ++files;
  // Only chosen.pdf may be there; the cancelled save must not have created a file.
  EXPECT_EQ(files, 1);
}

}  // namespace
