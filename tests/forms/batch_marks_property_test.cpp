// Random forms batches of sales printed to one PDF file, against a model
// of the batch run and the print run's marking written apart from the code
// (batch_marks_model.py): only the sales printed carry the printed mark and
// move their delivery status, a run cancelled at the file dialog or one
// whose file cannot be written marks nothing, and the file holds the forms
// of the marked sales in list order. Runs in e-mail mode send the marked
// sales to the SMTP stand-in on 127.0.0.1 and move their statuses the
// e-mail's way; a marked sale without an address sends nothing. The seed
// is ZORV_SEED when set, else random, and is shown on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "data/data_fixture.h"
#include "data/record_access.h"
#include "forms/batch_email_run.h"
#include "forms/batch_print_run.h"
#include "forms/form_printing.h"
#include "forms/form_test_sales.h"
#include "forms/mail_stand_in.h"
#include "forms/model_output.h"
#include "forms/pdf_sales_fixture.h"
#include "forms/pdf_words.h"
#include "objects/batch_selection.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "services/printing_manager.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

constexpr int kRounds = 8;
constexpr const char* kOutcomes[] = {"print", "print", "cancel", "unwritable", "email", "email", "noaddress"};

struct BatchRound {
  std::vector<std::int16_t> newStatuses;
  std::vector<int> marked;  // positions among all sales so far
  std::string outcome;
};

std::string Joined(const std::vector<int>& values) {
  std::string text;
  for (const int v : values) text += " " + std::to_string(v);
  return text;
}

class BatchMarksProperty : public formstest::PdfSalesTest {
 protected:
  void SetUp() override {
    PdfSalesTest::SetUp();
    if (IsSkipped()) return;
    InstallFormsListCases();
    BatchSelection& selection = CurrentBatchSelection();
    selection.formGroup = kGroupSales;
    selection.salesStatusChoice = 0;
    mail_.Configure();
    // The message of a sale without an address is answered.
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    CurrentBatchSelection() = BatchSelection{};
    FreeAllRecordLists();
    SetRecordListCase(kFormsRecordsList, nullptr);
    PdfSalesTest::TearDown();
  }
  // "statuses ...|printed ...|numbers ..." as the model answers.
  std::string Stored(const std::vector<int>& numbersPrinted) const {
    std::string statuses = "statuses", printed = "printed";
    for (const std::int32_t id : sales_) {
      const std::uint8_t* r = UseRecord(kRecordTypeDocument, id);
      statuses += " " + std::to_string(GetField<std::int16_t>(r, 192));
      printed += " " + std::to_string((GetField<std::uint32_t>(r, sale::kFlags) & 2u) != 0);
      ReleaseRecord(kRecordTypeDocument, id);
    }
    return statuses + "|" + printed + "|numbers" + Joined(numbersPrinted);
  }
  // The positions of the sales whose numbers the file shows, in its order.
  static std::vector<int> NumbersPrinted(const std::string& path) {
    std::vector<int> positions;
    for (const formstest::PdfWord& word : formstest::PdfWords(path))
      if (word.text.size() == 8 && word.text.rfind("7", 0) == 0) positions.push_back(std::stoi(word.text) - 70000000);
    return positions;
  }
  void AddSales(const std::vector<std::int16_t>& statuses) {
    for (const std::int16_t status : statuses) {
      const std::string number = std::to_string(70000000 + sales_.size());
      sales_.push_back(formstest::NewSale(number.c_str(), status));
    }
  }
  // The positions of the sales e-mailed since the messages counted, by the
  // subjects of the messages the stand-in took.
  std::vector<int> PositionsSent(std::int32_t taken) const {
    std::vector<int> positions;
    for (std::int32_t n = taken + 1; n <= mail_.MessagesTaken(); ++n) {
      std::ifstream file(mail_.MessageFile(n));
      std::string line;
      while (std::getline(file, line))
        if (line.rfind("Subject: Sale ", 0) == 0) positions.push_back(std::stoi(line.substr(14)));
    }
    std::sort(positions.begin(), positions.end());
    return positions;
  }
  // E-mails the marked sales, each to an address but the first marked one
  // when the outcome has no address for it.
  std::vector<int> Send(const BatchRound& round, const std::vector<std::int32_t>& marked) {
    CurrentBatchSelection().mode = kBatchModeEmail;
    BuildRecordList(kFormsRecordsList);
    std::vector<FormMailEntry> entries;
    for (std::size_t at = 0; at < sales_.size(); ++at) {
      const bool withoutAddress = round.outcome == "noaddress" && !round.marked.empty() &&
                                  static_cast<int>(at) == round.marked.front();
      entries.push_back({sales_[at], withoutAddress ? " " : "sale" + std::to_string(at) + "@example.com",
                         "Sale " + std::to_string(at), "Attached."});
    }
    const std::int32_t taken = mail_.MessagesTaken();
    ProgramFailureFlag = 0;
    const FormMailResult result = EmailFormsBatch_Run(marked, entries);
    EXPECT_EQ(result.sent, round.outcome == "email" ? static_cast<std::int32_t>(marked.size()) : 0);
    ProgramFailureFlag = 0;
    CurrentBatchSelection().mode = kBatchModePrint;
    return PositionsSent(taken);
  }
  // Runs the batch; answers the file dialog as the outcome says.
  std::vector<int> Run(const BatchRound& round, int number) {
    BuildRecordList(kFormsRecordsList);
    std::vector<std::int32_t> marked;
    for (const int at : round.marked) marked.push_back(sales_[static_cast<std::size_t>(at)]);
    if (round.outcome == "email" || round.outcome == "noaddress") return Send(round, marked);
    const std::string path = folder_.Native("batch" + std::to_string(number) + ".pdf");
    // A folder standing where the file is to go: the file cannot be made.
    if (round.outcome == "unwritable") std::filesystem::create_directory(path);
    if (round.outcome != "cancel") formstest::AnswerFileDialog(path);
    // Refused, the name is asked for again: the second answer gives up.
    if (round.outcome != "print") win::headless::PressKey(win::VK_ESCAPE);
    if (round.outcome == "unwritable") win::headless::PressKey(win::VK_ESCAPE);
    ProgramFailureFlag = 0;
    const bool printed = PrintFormsBatch_Run(marked);
    EXPECT_EQ(printed, round.outcome == "print" && !marked.empty());
    ProgramFailureFlag = 0;
    win::headless::Reset();
    return printed ? NumbersPrinted(path) : std::vector<int>{};
  }

  std::vector<std::int32_t> sales_;
  TempFolder folder_;
  formstest::MailStandIn mail_;
};

std::vector<BatchRound> RandomRounds(std::mt19937* random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(*random); };
  std::vector<BatchRound> rounds(kRounds);
  int sales = 0;
  for (BatchRound& round : rounds) {
    for (int n = pick(1, 3); n > 0; --n) round.newStatuses.push_back(static_cast<std::int16_t>(pick(0, 3)));
    sales += static_cast<int>(round.newStatuses.size());
    for (int at = 0; at < sales; ++at)
      if (pick(0, 2) == 0) round.marked.push_back(at);
    std::shuffle(round.marked.begin(), round.marked.end(), *random);
    round.outcome = kOutcomes[pick(0, static_cast<int>(std::size(kOutcomes)) - 1)];
  }
  return rounds;
}

TEST_F(BatchMarksProperty, OnlyThePrintedSalesAreMarkedAndMoveTheirStatus) {
  const std::uint32_t seed = formsmodel::ModelSeed();
  SCOPED_TRACE("ZORV_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  const std::vector<BatchRound> rounds = RandomRounds(&random);
  std::vector<std::string> inputs;
  for (const BatchRound& round : rounds) {
    std::vector<int> statuses(round.newStatuses.begin(), round.newStatuses.end());
    inputs.push_back("sales" + Joined(statuses) + "|marked" + Joined(round.marked) + "|outcome " + round.outcome);
  }
  const std::vector<std::string> answers = formsmodel::ModelAnswers("batch_marks_model.py", inputs);
  ASSERT_EQ(answers.size(), rounds.size());
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    AddSales(rounds[i].newStatuses);
    const std::vector<int> printed = Run(rounds[i], static_cast<int>(i));
    EXPECT_EQ(Stored(printed), answers[i]);
  }
}

}  // namespace
