// The e-mail batch of printed forms with a recording printer and mail
// hand-off: each document's form is printed into a file of the batch's own
// private folder and handed over with its message; a document without an
// address is skipped; a failed hand-off stops the batch with the count not
// sent. The batch keeps its own documents and count even when the lists it
// came from change while it runs.
#include "services/forms_mail_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "services/print_output_mode.h"
#include "sys/mail.h"
#include "win/headless.h"

namespace {

struct Printed {
  std::int32_t document;
  std::string path;
  unsigned folderMode;
  std::int32_t outputMode;
};
struct Handed {
  std::string address;
  std::string attachment;
  bool attachmentThere;
};

std::vector<Printed> printed;
std::vector<Handed> handed;
std::vector<std::pair<std::int32_t, bool>> marks;
std::vector<std::int16_t> alerts;
FormMailBatch* callerBatch = nullptr;
std::string failingAddress;

bool PrintForm(std::int32_t document, const std::string& path) {
  struct stat folder {};
  stat(std::filesystem::path(path).parent_path().c_str(), &folder);
  printed.push_back(Printed{document, path, folder.st_mode & 0777u, GetPrintOutputMode()});
  std::ofstream(path) << "form of document " << document;
  // The caller's lists are rebuilt while the batch runs.
  if (callerBatch != nullptr) {
    callerBatch->documents.clear();
    callerBatch->entries.clear();
  }
  return true;
}

bool HandOff(const sys::MailMessage& message) {
  const std::string attachment = message.attachments.empty() ? std::string() : message.attachments.front();
  handed.push_back(Handed{message.address, attachment, std::filesystem::exists(attachment)});
  return message.address != failingAddress;
}

void Mark(std::int32_t document, std::int32_t /*batchKind*/, bool sent) { marks.emplace_back(document, sent); }

std::int16_t RecordAlert(std::int16_t alertId) {
  alerts.push_back(alertId);
  return 1;
}

class FormsMailBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetAlertResponder(RecordAlert);
    sys::SetMailHandOff(HandOff);
    printed.clear();
    handed.clear();
    marks.clear();
    alerts.clear();
    failingAddress.clear();
    ProgramFailureFlag = 0;
    batch_.documents = {11, 12, 13, 14};
    batch_.entries = {{11, "a@example.com", "Invoice", "Thanks"},
                      {13, "c@example.com", "Invoice", "Thanks"},
                      {14, "d@example.com", "Invoice", "Thanks"}};
    batch_.attachmentName = "invoice.pdf";
  }
  void TearDown() override {
    callerBatch = nullptr;
    sys::SetMailHandOff(nullptr);
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    CloseResourceFiles();
    win::headless::Reset();
  }
  FormMailBatch batch_;
};

TEST_F(FormsMailBatch, EachFormGoesFromAPrivateFolderAndTheBatchKeepsItsOwnCount) {
  callerBatch = &batch_;
  const FormMailResult result = EmailFormsBatch(batch_, PrintForm, Mark);
  EXPECT_EQ(result.total, 4);
  EXPECT_EQ(result.sent, 3) << "the lists rebuilt meanwhile do not shorten the batch";
  EXPECT_EQ(result.withoutAddress, 1);
  EXPECT_EQ(result.unsent, 0);
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed[2].address, "d@example.com");
  for (const Handed& h : handed) EXPECT_TRUE(h.attachmentThere) << h.attachment;
  ASSERT_EQ(printed.size(), 3u);
  const std::filesystem::path folder = std::filesystem::path(printed[0].path).parent_path();
  EXPECT_EQ(std::filesystem::path(printed[0].path).filename(), "invoice.pdf");
  EXPECT_NE(folder, std::filesystem::temp_directory_path()) << "not a fixed name in the shared folder";
  EXPECT_EQ(printed[0].folderMode, 0700u);
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder goes with the batch";
  EXPECT_EQ(alerts.size(), 1u) << "the document without an address is named";
  EXPECT_EQ(marks, (std::vector<std::pair<std::int32_t, bool>>{{11, true}, {13, true}, {14, true}}));
}

TEST_F(FormsMailBatch, AFailedHandOffStopsTheBatchAndCountsWhatWasNotSent) {
  failingAddress = "c@example.com";
  const FormMailResult result = EmailFormsBatch(batch_, PrintForm, Mark);
  EXPECT_EQ(result.sent, 1);
  EXPECT_EQ(result.unsent, 2) << "13 failed and 14 was never tried";
  EXPECT_EQ(handed.size(), 2u);
  EXPECT_EQ(marks, (std::vector<std::pair<std::int32_t, bool>>{{11, true}, {13, false}}));
  EXPECT_GE(alerts.size(), 2u) << "the missing address and the failure";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(printed[0].path).parent_path()));
}

// Each form prints in the mail-file mode, and the printer is the output
// again after the batch, whatever way it ended: left in the file mode, later
// printing would find no printer.
TEST_F(FormsMailBatch, FormsPrintIntoMailFilesAndPrintingGoesBackToThePrinterAfter) {
  for (const std::string& failing : {std::string(), std::string("c@example.com")}) {
    failingAddress = failing;
    printed.clear();
    ResetPrintOutputMode();
    EmailFormsBatch(batch_, PrintForm, Mark);
    ASSERT_FALSE(printed.empty());
    for (const Printed& p : printed) EXPECT_TRUE(p.outputMode == 1) << p.document;
    EXPECT_TRUE(IsPrintOutputNormal()) << (failing.empty() ? "a whole batch" : "a stopped batch");
  }
  EXPECT_FALSE(SetPrintOutputMode(4));
  EXPECT_TRUE(IsPrintOutputNormal()) << "a mode outside 0 to 3 is refused";
}

}  // namespace
