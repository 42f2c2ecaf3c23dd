// A forms batch of sales printed to one PDF file: only the marked sales of
// the batch list, in list order, each marked printed afterwards; a run
// cancelled at the file dialog or with nothing marked marks nothing.
#include "forms/batch_print_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "forms/batch_email_run.h"
#include "forms/default_layout_names.h"
#include "forms/designer/form_choices.h"
#include "forms/form_printing.h"
#include "forms/form_test_sales.h"
#include "forms/mail_stand_in.h"
#include "forms/pdf_sales_fixture.h"
#include "forms/pdf_words.h"
#include "forms/standard_layouts.h"
#include "forms/text_layout_file.h"
#include "objects/batch_selection.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "scoped_env.h"
#include "services/mail_sender.h"
#include "services/printing_manager.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::CommandOutput;
using formstest::NewSale;

// Random batch lists and marks (repeated marks, marks of records not
// listed, nothing marked) against the plain search of the marks for each
// listed record: the printed records are the marked ones in list order.
TEST(BatchPrintList, TheMarkedListedRecordsInListOrder) {
  std::mt19937 random(8101);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::int32_t> listed, marked;
    for (int k = pick(0, 60); k > 0; --k) listed.push_back(pick(1, 80));
    for (int k = pick(0, 60); k > 0; --k) marked.push_back(pick(1, 80));
    std::vector<std::int32_t> expected;
    for (const std::int32_t id : listed) {
      for (const std::int32_t mark : marked) {
        if (mark == id) {
          expected.push_back(id);
          break;
        }
      }
    }
    EXPECT_EQ(BatchPrintList(listed, marked), expected) << "round " << round;
  }
}

class BatchPrintRunTest : public formstest::PdfSalesTest {
 protected:
  void SetUp() override {
    PdfSalesTest::SetUp();
    if (IsSkipped()) return;
    InstallFormsListCases();
    const struct {
      const char* number;
      std::int16_t delivery;
    } sales[] = {{"00000101", 0}, {"00000102", 2}, {"00000103", 0}, {"00000104", 0}};
    for (const auto& s : sales) sales_.push_back(NewSale(s.number, s.delivery));
    BatchSelection& selection = CurrentBatchSelection();
    selection.formGroup = kGroupSales;
    selection.salesStatusChoice = 0;
    BuildRecordList(kFormsRecordsList);
  }
  void TearDown() override {
    CurrentBatchSelection() = BatchSelection{};
    FreeAllRecordLists();
    SetRecordListCase(kFormsRecordsList, nullptr);
    PdfSalesTest::TearDown();
  }
  std::vector<std::int16_t> Deliveries() const {
    std::vector<std::int16_t> statuses;
    for (const std::int32_t id : sales_) {
      statuses.push_back(GetField<std::int16_t>(UseRecord(kRecordTypeDocument, id), 192));
      ReleaseRecord(kRecordTypeDocument, id);
    }
    return statuses;
  }
  // Each sale's printed mark.
  std::vector<bool> PrintedMarks() const {
    std::vector<bool> marks;
    for (const std::int32_t id : sales_) {
      marks.push_back((GetField<std::uint32_t>(UseRecord(kRecordTypeDocument, id), sale::kFlags) & 2u) != 0);
      ReleaseRecord(kRecordTypeDocument, id);
    }
    return marks;
  }
  std::vector<std::string> NumbersPrinted(const std::string& path) const {
    std::vector<std::string> numbers;
    for (const formstest::PdfWord& word : formstest::PdfWords(path)) {
      if (word.text.rfind("000001", 0) == 0) numbers.push_back(word.text);
    }
    return numbers;
  }
  std::vector<std::int32_t> sales_;
  TempFolder folder_;
};

TEST_F(BatchPrintRunTest, ThreeMarkedSalesPrintToOneFileAndAreMarked) {
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 4);
  const std::string path = folder_.Native("Batch.pdf");
  AnswerFileDialog(path);
  // Marked out of list order: the list's order is kept.
  EXPECT_TRUE(PrintFormsBatch_Run({sales_[3], sales_[0], sales_[1]}));
  EXPECT_EQ(NumbersPrinted(path), (std::vector<std::string>{"00000101", "00000102", "00000104"}));
  // Printed: to be printed becomes done, printed and e-mailed becomes to be
  // e-mailed; the sale not marked keeps its status.
  EXPECT_EQ(Deliveries(), (std::vector<std::int16_t>{3, 1, 0, 3}));
}

TEST_F(BatchPrintRunTest, ACancelledOrEmptyRunMarksNothing) {
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(PrintFormsBatch_Run({sales_[0], sales_[1]}));
  EXPECT_EQ(Deliveries(), (std::vector<std::int16_t>{0, 2, 0, 0}));
  ProgramFailureFlag = 0;
  EXPECT_FALSE(PrintFormsBatch_Run({}));
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(Deliveries(), (std::vector<std::int16_t>{0, 2, 0, 0}));
}

// After an e-mail attempt the status comes from the one the form was drawn
// with: sent, printed and e-mailed becomes to be printed and to be e-mailed
// becomes done; not sent, the drawn status is put back.
TEST_F(BatchPrintRunTest, DeliveryStatusAfterAnEmailAttempt) {
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(1, 0));
  const struct {
    std::int16_t drawn;
    bool sent;
    std::int16_t after;
  } cases[] = {{2, true, 0}, {1, true, 3}, {0, true, 0}, {3, true, 3}, {1, false, 1}, {2, false, 2}};
  for (const auto& c : cases) {
    const std::int32_t sale = NewSale("00000200", c.drawn);
    ASSERT_TRUE(PrintFormToPdf(1, sale, layout, folder_.Native("mail.pdf"))) << c.drawn;
    ASSERT_EQ(RememberedDeliveryStatus(sale), c.drawn);
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), 192, 9);
    MarkRecordChanged(kRecordTypeDocument * 525, sale);
    ReleaseRecord(kRecordTypeDocument, sale);
    EndUpdate();
    SetSaleDeliveryStatus(sale, c.sent);
    EXPECT_EQ(GetField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), 192), c.after)
        << c.drawn << (c.sent ? " sent" : " not sent");
    ReleaseRecord(kRecordTypeDocument, sale);
  }
}

// E-mail mode against the SMTP stand-in on 127.0.0.1: each marked sale
// is sent with its form and its delivery status moves on; a marked sale
// without an address sends nothing at all.
class BatchEmailRunTest : public BatchPrintRunTest {
 protected:
  void SetUp() override {
    BatchPrintRunTest::SetUp();
    if (IsSkipped()) return;
    SetAlertResponder(RecordAlert);
    alerts.clear();
    mail_.Configure();
    CurrentBatchSelection().mode = kBatchModeEmail;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    BatchPrintRunTest::TearDown();
  }
  static std::int16_t RecordAlert(std::int16_t id) {
    alerts.push_back(id);
    alertText = GetParamText(0).c_str();
    return 1;
  }
  std::vector<FormMailEntry> Entries(const char* secondAddress) const {
    return {{sales_[0], "ada@example.com", "Invoice 101", "Attached."},
            {sales_[1], secondAddress, "Invoice 102", "Attached."},
            {sales_[2], "cy@example.com", "Invoice 103", "Attached."}};
  }
  void SetDelivery(std::int32_t sale, std::int16_t status) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), 192, status);
    MarkRecordChanged(kRecordTypeDocument * 525, sale);
    ReleaseRecord(kRecordTypeDocument, sale);
    EndUpdate();
  }
  static inline std::vector<std::int16_t> alerts;
  static inline std::string alertText;
  formstest::MailStandIn mail_;
};

TEST_F(BatchEmailRunTest, MarkedSalesAreSentAndTheirStatusesMoveOn) {
  SetDelivery(sales_[0], 1);
  const FormMailResult result = EmailFormsBatch_Run({sales_[1], sales_[0]}, Entries("bo@example.com"));
  EXPECT_EQ(result.sent, 2);
  EXPECT_EQ(mail_.MessagesTaken(), 2);
  // To be e-mailed (1) becomes done (3), printed and e-mailed (2) to be
  // printed (0); the unmarked sales keep theirs.
  EXPECT_EQ(Deliveries(), (std::vector<std::int16_t>{3, 0, 0, 0}));
  // Their forms were drawn: both are marked printed.
  EXPECT_EQ(PrintedMarks(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(BatchEmailRunTest, AMarkedSaleWithoutAddressSendsNothing) {
  const FormMailResult result = EmailFormsBatch_Run({sales_[0], sales_[1]}, Entries("  "));
  EXPECT_EQ(result.sent, 0);
  EXPECT_EQ(mail_.MessagesTaken(), 0);
  EXPECT_EQ(alerts, (std::vector<std::int16_t>{kNoAddressAlert}));
  EXPECT_NE(alertText.find("no e-mail address"), std::string::npos) << alertText;
  EXPECT_EQ(Deliveries(), (std::vector<std::int16_t>{0, 2, 0, 0}));
  EXPECT_EQ(PrintedMarks(), (std::vector<bool>(4, false)));
}

// The file name each e-mailed form goes with: a sale's and a purchase's as
// the messages the stand-in took carry them, the other kinds' by their group.
TEST_F(BatchEmailRunTest, EachKindOfFormIsAttachedUnderItsOwnName) {
  const struct {
    std::int32_t group;
    std::int16_t kind;
    std::int16_t windowKind;
    const char* attachment;
  } documents[] = {{kGroupSales, 22, 26, "Invoice.pdf"}, {kGroupPurchases, 23, 27, "Purchase Order.pdf"}};
  std::int32_t message = 0;
  for (const auto& d : documents) {
    const std::int32_t document = NewSale("00000300", 1);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecord(kRecordTypeDocument, document);
    PutField<std::int16_t>(r, 12, d.kind);
    PutField<std::int16_t>(r, 130, d.windowKind);
    MarkRecordChanged(kRecordTypeDocument * 525, document);
    ReleaseRecord(kRecordTypeDocument, document);
    EndUpdate();
    ChangeBatchGroup(&CurrentBatchSelection(), d.group);
    CurrentBatchSelection().mode = kBatchModeEmail;
    BuildRecordList(kFormsRecordsList);
    const FormMailResult result =
        EmailFormsBatch_Run({document}, {{document, "ada@example.com", "Our form", "Attached."}});
    ASSERT_EQ(result.sent, 1) << d.attachment << ": " << alertText;
    const std::string names =
        CommandOutput("python3 -c \"import email, sys\n"
                      "message = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                      "print([part.get_filename() for part in message.walk() if part.get_filename()])\" '" +
                      mail_.MessageFile(++message) + "'");
    EXPECT_EQ(names, std::string("['") + d.attachment + "']\n");
  }
  const struct {
    std::int32_t group;
    std::int32_t formType;
    const char* attachment;
  } others[] = {{kGroupStatements, 15, "Statement.pdf"},
                {kGroupPayStubs, 28, "Pay Stub.pdf"},
                {kGroupPaymentNotices, 30, "Payment Advice.pdf"}};
  for (const auto& o : others) EXPECT_EQ(FormAttachmentName(o.group, o.formType), o.attachment) << o.group;
}

// A sale is sent on the layout the user remembered for its form, as it is
// printed, not on a standard one.
TEST_F(BatchEmailRunTest, TheFormSentIsOnTheRememberedLayout) {
  CreateCompanyAndUser();
  const TempFolder data;
  const ScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
  GetFormsFolder(true, false);
  const std::int32_t formType = FormTypeForGroup(CurrentBatchSelection());
  ASSERT_TRUE(formstest::SaveTextLayoutFile(formType, "Our Invoice", "Zanzibar"));
  ASSERT_TRUE(BeginUpdate());
  FormChoices choices = LoadFormChoices();
  choices.sources[static_cast<std::size_t>(formType)] = kLayoutSourceCustom;
  ASSERT_TRUE(SaveFormChoices(choices));
  SetDefaultLayoutName(formType, "Our Invoice");
  EndUpdate();

  const FormMailResult result = EmailFormsBatch_Run({sales_[0]}, Entries("bo@example.com"));
  ASSERT_EQ(result.sent, 1) << alertText;
  const std::string attachment = folder_.Native("sent.pdf");
  CommandOutput("python3 -c \"import email, sys\n"
                "message = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                "for part in message.walk():\n"
                "    if part.get_filename():\n"
                "        open(sys.argv[2], 'wb').write(part.get_payload(decode=True))\" '" +
                mail_.MessageFile(1) + "' '" + attachment + "'");
  std::vector<std::string> words;
  for (const formstest::PdfWord& word : formstest::PdfWords(attachment)) words.push_back(word.text);
  EXPECT_EQ(words, (std::vector<std::string>{"Zanzibar"})) << "the attachment read from " << attachment;
}

}  // namespace
