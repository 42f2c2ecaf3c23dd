// A stored sale printed from the sales window's print procedure (File >
// Print) and from the action that follows recording, saved as a PDF file:
// its number inside the number field of its invoice, a sale of layout 4
// not printed, and the printed sale marked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "forms/form_printing.h"
#include "forms/transaction_form_printing.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "core/port_text_style.h"
#include "core/alerts.h"
#include "core/resource_files.h"
#include "services/printing_manager.h"
#include "forms/pdf_sales_fixture.h"
#include "forms/pdf_words.h"
#include "temp_folder.h"
#include "trade/sales_window_state.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/event_queues.h"
#include "windows/menu_command_list.h"
#include "windows/procedure_registry.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::CommandOutput;

class SalePrintingTest : public formstest::PdfSalesTest {
 protected:
  void SetUp() override {
    PdfSalesTest::SetUp();
    if (IsSkipped()) return;
    InstallFormPrinting();
    WindowProcRegistry_Construct();
  }
  void TearDown() override {
    SalesWindow_State(0).recordId = 0;
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    SetPrintMenuServices(PrintMenuServices{});
    PdfSalesTest::TearDown();
  }
  std::int32_t NewSale(const char* number, std::int16_t layout) {
    std::vector<std::uint8_t> body(sale::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, 22, &id);
    std::memcpy(&body[8], &id, 4);
    const std::int16_t kind = 22;
    std::memcpy(&body[12], &kind, 2);
    std::memcpy(&body[sale::kLayout], &layout, 2);
    const std::int16_t status = kStatusOpen;
    std::memcpy(&body[sale::kStatus], &status, 2);
    std::memcpy(&body[sale::kNumber], number, std::strlen(number));
    UseRecord(kRecordTypeDocument, id);
    SetRecordHandle(kRecordTypeDocument, id, body.data(), sale::kSize);
    EndUpdate();
    return id;
  }
  // The top-left corner of the word in the PDF, in thousandths of an inch;
  // false when it is not there.
  static bool FindWord(const std::string& path, const std::string& word, double* left, double* top) {
    for (const formstest::PdfWord& found : formstest::PdfWords(path)) {
      if (found.text != word) continue;
      *left = found.left;
      *top = found.top;
      return true;
    }
    return false;
  }
  TempFolder folder_;
};

TEST_F(SalePrintingTest, FilePrintPrintsTheWindowsSale) {
  const std::int32_t sale = NewSale("00000042", 1);  // the item layout: form type 2
  EXPECT_EQ(GetTransactionFormType(sale), 2);
  SalesWindow_State(0).recordId = sale;
  const std::string path = folder_.Native("Invoice 00000042.pdf");
  AnswerFileDialog(path);
  DispatchKindTable19(26);
  ASSERT_TRUE(std::filesystem::exists(path));
  double left = 0, top = 0;
  ASSERT_TRUE(FindWord(path, "00000042", &left, &top));
  EXPECT_GE(left, 6800 - 1);
  EXPECT_GE(top, 950 - 1);
  EXPECT_LT(top, 1150);
  std::int16_t delivery = 0;
  std::memcpy(&delivery, UseRecord(kRecordTypeDocument, sale) + 192, 2);
  ReleaseRecord(kRecordTypeDocument, sale);
  EXPECT_EQ(delivery, 3);
}

TEST_F(SalePrintingTest, RecordedSaleFollowUpPrints) {
  const std::int32_t sale = NewSale("00000043", 0);
  const std::string path = folder_.Native("follow.pdf");
  AnswerFileDialog(path);
  OpenLookupTarget(0, sale);
  double left = 0, top = 0;
  EXPECT_TRUE(FindWord(path, "00000043", &left, &top));
}

// A stored sale sent by each send-to action: to the printer as File > Print
// sends it (marked printed), as a PDF file of its invoice even while
// printing goes to the printer, which it goes back to afterwards; by e-mail
// the e-mail window is asked to open on it. Other actions send nothing.
TEST_F(SalePrintingTest, EachSendToActionSendsTheSaleItsWay) {
  const std::int32_t sale = NewSale("00000061", 1);
  OutputDestination = kOutputPrinter;
  const std::string path = folder_.Native("Invoice 00000061.pdf");
  AnswerFileDialog(path);
  SendDocumentBy(kSendDocumentAsPdf, sale);
  double left = 0, top = 0;
  EXPECT_TRUE(FindWord(path, "00000061", &left, &top));
  EXPECT_EQ(OutputDestination, kOutputPrinter);

  OutputDestination = kOutputPdfFile;
  const std::string printed = folder_.Native("printed.pdf");
  AnswerFileDialog(printed);
  SendDocumentBy(kSendDocumentToPrinter, sale);
  EXPECT_TRUE(FindWord(printed, "00000061", &left, &top));
  EXPECT_EQ(GetField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), 192), 3);
  ReleaseRecord(kRecordTypeDocument, sale);

  ClearAppEventQueues();
  for (const std::int32_t nothing : {0, 4}) SendDocumentBy(nothing, sale);
  SendDocumentBy(kSendDocumentByMail, 0);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
  SendDocumentBy(kSendDocumentByMail, sale);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 186);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, sale);
  ClearAppEventQueues();
}

// A sale printed with packing slips and shipping labels asked for: each
// follow-on pass comes only when its question is answered with Print.
TEST_F(SalePrintingTest, FollowOnFormsWhenAskedFor) {
  struct Case {
    std::int16_t answers;  // the answer to both questions
    std::size_t files;
  };
  const Case cases[] = {{1, 3}, {2, 1}};
  std::int32_t number = 50;
  for (const Case& c : cases) {
    TempFolder folder;
    const std::int32_t sale = NewSale(("000000" + std::to_string(++number)).c_str(), 1);
    SetAlertResponder(c.answers == 1 ? [](std::int16_t) -> std::int16_t { return 1; }
                                     : [](std::int16_t) -> std::int16_t { return 2; });
    for (const char* name : {"invoice.pdf", "slip.pdf", "label.pdf"}) AnswerFileDialog(folder.Native(name));
    PrintFormForRecordFull(GetTransactionFormType(sale), sale, kLayoutSourceUnchosen, 0, 1, 1, 1, 0);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
    EXPECT_EQ(files, c.files) << c.answers;
    win::headless::Reset();
  }
}

TEST_F(SalePrintingTest, LayoutFourHasNoForm) {
  const std::int32_t sale = NewSale("00000044", 4);
  EXPECT_EQ(GetTransactionFormType(sale), -1);
  SalePurchase_PrintStored(sale);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
  EXPECT_EQ(GetTransactionFormType(sale + 1000), -1);
}

}  // namespace
