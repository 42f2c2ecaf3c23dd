// The forms windows headless over a company file: the application's
// resources and field tables, the window machinery with the forms windows
// registered, PDF output to a file the save dialog is answered with, and
// every alert's text kept and answered with its first button.
#pragma once

#include <gtest/gtest.h>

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
#include "forms/form_printing.h"
#include "forms/form_preview_window.h"
#include "forms/form_test_sales.h"
#include "forms/pdf_words.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/saved_batch_selection.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "services/printing_manager.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace formstest {

class FormsWindowTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    DataTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    InitStandardColours();
    RegisterDataFields();
    ASSERT_EQ(ProgramFailureFlag, 0);
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterWindows();
    WindowProcRegistry_Construct();
    window_test::MakeFrame();
    Shown().clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      Shown() += GetParamText(0).c_str();
      Shown() += "\n";
      return 1;
    });
    ClearAppEventQueues();
    OutputDestination = kOutputPdfFile;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    ForgetSavedBatchSelections();
    SetFormPrintList({});
    FormPreview_ForgetPages();
    OutputDestination = kOutputPrinter;
    ProgramFailureFlag = 0;
    FreeFieldTables();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    CloseResourceFiles();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    DataTest::TearDown();
  }
  // The windows and services a test drives, registered before the
  // procedure registry is built.
  virtual void RegisterWindows() = 0;
  static void Open(std::int32_t kind) {
    PostAppEvent(kOpenKindQueue, kind, 0);
    window_test::KindWindowDriver::Settle();
  }
  // The words of the PDF file that begin with the prefix, in reading order.
  static std::vector<std::string> WordsStarting(const std::string& path, const std::string& prefix) {
    std::vector<std::string> words;
    for (const PdfWord& word : PdfWords(path)) {
      if (word.text.rfind(prefix, 0) == 0) words.push_back(word.text);
    }
    return words;
  }
  static std::string& Shown() {
    static std::string shown;
    return shown;
  }
  // From now on every alert is answered with the button, its text kept in
  // Asked().
  static void AnswerAlertsWith(std::int16_t button) {
    AlertAnswer() = button;
    Asked().clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      Asked().emplace_back(GetParamText(0).c_str());
      return AlertAnswer();
    });
  }
  static std::vector<std::string>& Asked() {
    static std::vector<std::string> asked;
    return asked;
  }
  TempFolder folder_;

 private:
  static std::int16_t& AlertAnswer() {
    static std::int16_t answer = 1;
    return answer;
  }
};

}  // namespace formstest
