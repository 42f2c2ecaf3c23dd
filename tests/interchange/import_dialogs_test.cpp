// The import and export dialogs: which options each kind offers, and the
// whole path of an import as a person takes it over a real company file:
// the options dialog, the file, matching columns to fields by clicking,
// the required-field check, OK, and the run through a test importer of
// kind 37 (field list in test_import_dialogs.rdef) to its summary.
#include "interchange/import_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "interchange/import_dialog_windows.h"
#include "interchange/import_reader.h"
#include "interchange/export_run.h"
#include "interchange/import_run.h"
#include "ledger/job_field.h"
#include "objects/objects_fixture.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

// SetUp registers ImportTestRecord for this kind and TearDown takes it out again. A test that
// needs another kind sets importKind after SetUp, before it opens a dialog.
constexpr std::int32_t kTestKind = 37;

// The alerts' texts in the order they came. SetUp empties the list, so a count checked in a test
// covers that test alone.
std::vector<std::string> messages;
// Takes the place of the person at an alert: it keeps the alert's first parameter text and answers
// 1 whichever alert it is, so no test waits for a reply.
std::int16_t Answer(std::int16_t) {
  messages.emplace_back(GetParamText(0).c_str());
  return 1;
}

// The importer: each record's fields as the field order feeds them.
std::vector<std::vector<std::string>> imported;
// Reads one whole record, steps to the next, then sets out the columns by ImportFieldOrder. With
// the order 1, 2, 0, 1, 0 the record "Cash,10,petty" is kept as "Cash", "10", "", "Cash", "".
void ImportTestRecord() {
  std::vector<std::string> columns;
  do {
    columns.emplace_back(ReadImportField().c_str());
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  // After a failure the reader stays where it is; the columns read up to then are still stored and
  // logged below.
  if (ProgramFailureFlag == 0) BeginImportRecord();
  std::vector<std::string> fields;
  for (const std::int16_t column : ImportFieldOrder) {
    // Entries of the field order count columns from 1, and 0 stands for a field without a column.
    // The upper check lets a record with fewer columns than the order expects give empty text
    // instead of reading past the vector's end.
    fields.push_back(column > 0 && column <= static_cast<std::int16_t>(columns.size()) ? columns[static_cast<std::size_t>(column - 1)] : "");
  }
  imported.push_back(fields);
  LogImportRecord();
}

TEST(ImportOptions, EachKindOffersItsOwnOptions) {
  // Several kinds can share one group of options: 5, 21 and 39 all come out as group 5.
  struct Group {
    std::int32_t kind, group;
  } const groups[] = {{1, 1}, {5, 5}, {7, 6}, {12, 7}, {20, 8}, {21, 5}, {39, 5}, {23, 9}, {25, 25}, {29, 29}, {31, 10}};
  for (const Group& g : groups) EXPECT_EQ(ImportKindGroup(g.kind), g.group) << g.kind;

  // Whether a field shows depends on the kind and the direction together: kind 1 offers the
  // duplicate option for an import but not for an export, and the first text filter shows in an
  // export of kind 6 but not of kind 4.
  struct Shown {
    std::int32_t field, kind;
    bool isExport, shown;
  } const shown[] = {
      {kDuplicateField, 1, false, true},        {kDuplicateField, 1, true, false},      {kDuplicateField, 26, false, false},
      {kIdentificationField, 7, false, true},   {kIdentificationField, 1, false, false}, {kIdentificationField, 7, true, false},
      {kDelimiterField, 43, true, false},       {kDelimiterField, 6, true, true},        {kText1Field, 6, true, true},
      {kText1Field, 4, true, false},            {kLettersField, 4, true, true},          {kStartDateField, 21, true, true},
      {kJournalField, 12, true, true},          {kJournalField, 12, false, false},
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(OptionsFieldShown(s.field, s.kind, s.isExport), s.shown) << s.field << " kind " << s.kind << " export " << s.isExport;
  }

  // The clamp is not a plain upper limit: kind 22 turns 1 into 0 but keeps 2, and kind 28 keeps 2
  // but turns 3 into 0. What a kind does not take becomes 0, not the nearest option it has.
  struct Clamp {
    std::int32_t kind, before, after;
  } const clamps[] = {{12, 2, 0}, {22, 1, 0}, {22, 2, 2}, {28, 3, 0}, {28, 2, 2}, {29, 3, 3}, {1, 2, 0}, {1, 1, 1}};
  for (const Clamp& c : clamps) {
    ImportSettings.duplicateOption = c.before;
    ClampDuplicateOption(c.kind);
    EXPECT_EQ(ImportSettings.duplicateOption, c.after) << "kind " << c.kind << " from " << c.before;
  }
  // Sales store 0 or 2 and show them as the first and second entries.
  EXPECT_EQ(DuplicateOptionItem(12, 2), 2);
  EXPECT_EQ(DuplicateOptionOfItem(12, 2), 2);
  EXPECT_EQ(DuplicateOptionOfItem(12, 1), 0);
  // Contact logs: identification 1 offers list 5062; its duplicate option
  // 3 falls back to 0 with identification 0.
  EXPECT_EQ(DuplicateOptionList(29, 1), 5062);
  EXPECT_EQ(DuplicateOptionList(29, 0), 5056);
  ImportSettings = ImportRunSettings{};
  ImportSettings.importKind = 29;
  ImportSettings.identificationOption = 2;
  ImportSettings.duplicateOption = 3;
  // This call brings identification 2 down to 1, and under 1 the duplicate option 3 may stand. The
  // second call starts from identification 0, which no longer allows it.
  ResetExportFilters();
  EXPECT_EQ(ImportSettings.identificationOption, 1);
  EXPECT_EQ(ImportSettings.duplicateOption, 3);
  ImportSettings.identificationOption = 0;
  ResetExportFilters();
  EXPECT_EQ(ImportSettings.duplicateOption, 0);
  // The settings are global and this test has no fixture to restore them, so it puts the defaults
  // back itself.
  ImportSettings = ImportRunSettings{};
  // The mask keeps neither case nor order: "zaQ" comes back in capitals and in alphabetical order.
  EXPECT_EQ(std::string(LettersOfMask(MaskOfLetters("zaQ")).c_str()), "AQZ");
}

// Gives each test a company file, a headless desktop with a frame window, and the dialogs' classes
// and run hooks. Nearly all of this is global state, so whatever SetUp registers or a test leaves
// open has to be undone in TearDown.
class ImportDialogsTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterImportDialogClasses();
    RegisterImportRun();
    SetExportRun(RunExportFile);
    InstallFileSpecDialogHooks();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    // Both lists live outside the fixture and would otherwise carry over from the test before.
    messages.clear();
    imported.clear();
    SetAlertResponder(Answer);
    ImportSettings = ImportRunSettings{};
    ImportSettings.importKind = kTestKind;
    // The test of the export's closing count clears this again to get that count as a message; the
    // other tests count their messages with it set.
    ImportSettings.unattended = true;
    SetImporterOfKind(kTestKind, ImportTestRecord);
  }
  // Windows are closed first, while their classes, fonts and ports still exist. The tables and
  // records they rely on go after them, and the company file goes last.
  void TearDown() override {
    SetImporterOfKind(kTestKind, nullptr);
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    // A test can end with its matching window still up, as the one for a kind without fields does.
    // The matching is dropped before the settings it was opened with are reset.
    CancelFieldMatching();
    ImportSettings = ImportRunSettings{};
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    // ImportTestRecord stops reading when this flag is set, so a failure carried into another test
    // would cut its first record to one column.
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
  // Window messages and the program's own events wait in separate queues, and handling one can add
  // to the other. Three rounds let such chains run out, for example a click that queues an event
  // which opens a window.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  std::string WriteFile(const std::string& bytes) {
    // Each call writes the same file anew, so a test may call this twice. Binary mode keeps the
    // line ends as given, and the unnamed stream is closed by the end of its statement, before
    // anyone opens the path.
    const std::string path = dir_ + "/cards.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Types the path into the open-file dialog that comes next.
  static void AnswerFileDialog(const std::string& path) {
    // The keys are queued before the dialog exists and wait for it, so this must come just before
    // the step that opens it. Ctrl+A selects any name already in the box, and the typed path
    // replaces it.
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(path);
    win::headless::PressKey(win::VK_RETURN);
  }
  // The rectangle is in the window's client coordinates, while an injected click needs screen
  // coordinates.
  static win::POINT ScreenCentre(win::HWND hwnd, win::RECT rect) {
    win::POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    win::ClientToScreen(hwnd, &p);
    return p;
  }
  // A click on a field, as the program's window procedure hands it on.
  static void ClickField(std::int32_t kind, std::int32_t id) {
    const std::int32_t n = FindWindowSlot(kind);
    // A failed assertion leaves only this helper, not the test that called it; the test goes on to
    // its next step.
    ASSERT_NE(n, -1);
    const win::RECT rect = GetFieldRectById(id, n);
    // No mouse message is sent here. The handler works from the last mouse position and the
    // current window, so both have to be set before it is called.
    LastMousePosition = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    CurrentWindow = n;
    HandleFieldClick();
    Settle();
  }
  // A button is a child window of its own, so unlike a field it gets a real click, sent through
  // the headless desktop to its centre on the screen.
  static void ClickButton(std::int32_t kind, std::int32_t id) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    win::HWND button = FindChildWindowById(id, n);
    ASSERT_NE(button, nullptr) << id;
    win::RECT rect{};
    win::GetClientRect(button, &rect);
    win::headless::Click(ScreenCentre(button, rect));
    Settle();
  }
  // Saves the window as a picture for a person to look at. It fails only if there is no window or
  // the picture cannot be written; what the picture shows is not compared with anything.
  static void Picture(std::int32_t kind, const char* name) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // The options dialog, its OK and the file: the matching window is open.
  void OpenMatching(const std::string& bytes) {
    // The kind and the other settings must be set before this point, since the dialog and the
    // reading of the header go by them.
    OpenImportDialog();
    Settle();
    ASSERT_NE(FindWindowSlot(kImportOptionsKind), -1);
    // OK as its button gives it; the file dialog it leads to takes the
    // path typed next.
    auto* options = dynamic_cast<ImportOptionsWindow*>(GetKindController(kImportOptionsKind));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->Confirm());
    AnswerFileDialog(WriteFile(bytes));
    // The file dialog comes up while these events are processed, and by then the path's keys are
    // waiting for it.
    ProcessAppEvents();
    Settle();
    EXPECT_EQ(FindWindowSlot(kImportOptionsKind), -1);
    ASSERT_NE(FindWindowSlot(kImportMatchingKind), -1);
  }
};

// Each kind's fields are named from its own list; items once took the
// import run's refused-lines texts.
TEST_F(ImportDialogsTest, FieldNamesComeFromTheKindsOwnList) {
  // The item fields 36 to 65 are 30 in number, which fits six price levels of five quantity breaks
  // each: level F, break 5 is 36 + 5 * 5 + 4 = 65.
  struct Name {
    std::int32_t kind, field;
    const char* name;
  } const names[] = {{1, 1, "Account Number"}, {2, 1, "Item Number"},     {2, 36, "Price Level A, Qty Break 1"},
                     {2, 65, "Price Level F, Qty Break 5"}, {2, 69, "Default Receive Location"}, {24, 1, "Job Number"},
                     {4, 3, "Slip ID"}, {26, 9, "Hours"}};
  for (const Name& n : names) EXPECT_EQ(std::string(ImportFieldName(n.kind, n.field).c_str()), n.name) << n.kind << "/" << n.field;
}

TEST_F(ImportDialogsTest, ColumnsMatchedByClickingImportThroughTheRunToItsSummary) {
  OpenMatching("Name,Amount,Memo\nCash,10,petty\nBank,5,cheque\n");
  ASSERT_EQ(FieldMatching.columnNames.size(), 3u);
  EXPECT_EQ(std::string(FieldMatching.columnNames[1].c_str()), "Amount") << "the header names the columns";
  // The order has one entry for each field of the kind, not for each column of the file: five
  // here, against three columns.
  ASSERT_EQ(ImportFieldOrder.size(), 5u);
  // Field 2 carries the star, and it is the field the refused OK below asks for.
  EXPECT_EQ(std::string(FieldMarkerText(2).c_str()), "*");
  EXPECT_EQ(std::string(FieldMarkerText(3).c_str()), "+");

  // Column 1 to field 1, then OK: field 2 is required and not matched.
  ClickField(kImportMatchingKind, kMatchingColumnRows);
  // Matching takes two clicks: the first selects a column, the second gives that column to a
  // field. Rows count from 0, columns and fields from 1.
  EXPECT_EQ(FieldMatching.selectedColumn, 1);
  ClickField(kImportMatchingKind, kMatchingFieldRows);
  EXPECT_EQ(ImportFieldOrder[0], 1);
  ClickButton(kImportMatchingKind, kOkButtonId);
  ASSERT_EQ(messages.size(), 1u);
  // Kind 37 names its fields from the list of the payment imports (kinds 30 and up).
  EXPECT_NE(messages[0].find("First Name"), std::string::npos) << messages[0];
  ASSERT_NE(FindWindowSlot(kImportMatchingKind), -1) << "a refused OK keeps the window";

  // The same column to two fields, column 2 to the required field.
  ClickField(kImportMatchingKind, kMatchingColumnRows + 1);
  // The match made before the refused OK still stands, so these clicks add to it and the order
  // ends as 1, 2, 0, 1, 0.
  ClickField(kImportMatchingKind, kMatchingFieldRows + 1);
  ClickField(kImportMatchingKind, kMatchingColumnRows);
  ClickField(kImportMatchingKind, kMatchingFieldRows + 3);
  EXPECT_EQ(std::string(MatchedColumnText(4).c_str()), "Name");
  Picture(kImportMatchingKind, "import_matching.png");
  ClickButton(kImportMatchingKind, kOkButtonId);
  Settle();
  EXPECT_EQ(FindWindowSlot(kImportMatchingKind), -1);
  // Column 3 was given to no field, so "petty" and "cheque" appear nowhere, and fields 3 and 5
  // stay empty.
  const std::vector<std::vector<std::string>> expected{{"Cash", "10", "", "Cash", ""}, {"Bank", "5", "", "Bank", ""}};
  EXPECT_EQ(imported, expected) << "the header is skipped and each field gets its column";
  EXPECT_NE(std::string(ImportSummaryReport().c_str()).find("Records imported: 2"), std::string::npos);
  EXPECT_EQ(ImportReader.file, nullptr) << "the run closes the file";
}

TEST_F(ImportDialogsTest, AFirstRecordOfDataIsShownAndImportedAndMatchAllStopsAtTheLastColumn) {
  ImportSettings.firstRecordIsData = true;
  OpenMatching("Cash,10\nBank,5\n");
  ASSERT_EQ(FieldMatching.columnNames.size(), 2u);
  // With no header, the first record's own values serve as the column names, and they must still
  // be imported as data later.
  EXPECT_EQ(std::string(FieldMatching.columnNames[0].c_str()), "Cash");
  ClickButton(kImportMatchingKind, kMatchAllButton);
  // Columns go to fields in order until the columns run out: two columns for five fields leave
  // three zeros.
  EXPECT_EQ(ImportFieldOrder, (std::vector<std::int16_t>{1, 2, 0, 0, 0}));
  ClickButton(kImportMatchingKind, kClearMatchesButton);
  EXPECT_EQ(ImportFieldOrder, (std::vector<std::int16_t>{0, 0, 0, 0, 0}));
  // Clearing took away the match of the required field 2 as well, so OK would be refused without
  // this.
  ClickButton(kImportMatchingKind, kMatchAllButton);
  ClickButton(kImportMatchingKind, kOkButtonId);
  Settle();
  EXPECT_EQ(imported.size(), 2u) << "the first record is data";
  // Stops the test before the next line would index an empty list.
  ASSERT_FALSE(imported.empty());
  EXPECT_EQ(imported[0][0], "Cash");
}

// A stray quote in the header row ends the header at its line and refuses
// none of the records after it.
TEST_F(ImportDialogsTest, AStrayQuoteInTheHeaderRefusesNoRecord) {
  OpenMatching("Name,\"Amount\nCash,10\nBank,5\n");
  // The unclosed quote takes in the rest of its line and no more, so the header still gives two
  // columns, not one that runs on into the data.
  ASSERT_EQ(FieldMatching.columnNames.size(), 2u);
  ClickButton(kImportMatchingKind, kMatchAllButton);
  ClickButton(kImportMatchingKind, kOkButtonId);
  Settle();
  const std::vector<std::vector<std::string>> expected{{"Cash", "10", "", "", ""}, {"Bank", "5", "", "", ""}};
  EXPECT_EQ(imported, expected);
  EXPECT_NE(std::string(ImportSummaryReport().c_str()).find("Records imported: 2"), std::string::npos)
      << ImportSummaryReport().c_str();
}

TEST_F(ImportDialogsTest, CancelClosesTheFileAndAKindWithoutFieldsHasNothingToImport) {
  OpenMatching("Name\nCash\n");
  // The file stays open for as long as the matching window does, which makes cancelling
  // responsible for closing it.
  EXPECT_NE(ImportReader.file, nullptr);
  ClickButton(kImportMatchingKind, kCloseButtonId);
  EXPECT_EQ(FindWindowSlot(kImportMatchingKind), -1);
  EXPECT_EQ(ImportReader.file, nullptr);
  // An empty order, not one full of zeros, is the state when no matching is going on.
  EXPECT_TRUE(ImportFieldOrder.empty());

  ImportSettings.importKind = 36;  // no field list
  OpenMatching("Name\nCash\n");
  ClickButton(kImportMatchingKind, kOkButtonId);
  // The cancel above raised no message, so this one comes from the refused OK.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], GetIndString(kImportDialogTexts, kItemNothingToImport).c_str());
  EXPECT_NE(FindWindowSlot(kImportMatchingKind), -1);
}

// Each pop-up of the options dialog stores the item chosen in it: the
// first item as well as the others.
TEST_F(ImportDialogsTest, TheOptionPopUpsStoreTheItemChosen) {
  ImportSettings.importKind = 6;
  ImportSettings.delimiterType = 1;
  ImportSettings.firstRecordIsData = false;
  OpenImportDialog();
  Settle();
  auto* options = dynamic_cast<ImportOptionsWindow*>(GetKindController(kImportOptionsKind));
  ASSERT_NE(options, nullptr);
  struct Case {
    std::int32_t field;
    win::UINT key;
    int delimiter;
    bool firstIsData;
  };
  // The menu opens with no item lit: Down lights the first, Up the last.
  const Case cases[] = {
      {kDelimiterField, win::VK_DOWN, 0, false},   // Tabs
      {kDelimiterField, win::VK_UP, 1, false},     // Commas
      {kFirstRecordField, win::VK_UP, 1, true},    // data
      {kFirstRecordField, win::VK_DOWN, 1, false}, // a header
  };
  // Each case starts from what the one before it stored, so their order matters: the delimiter
  // goes from 1 to 0 and back to 1, then the first record turns to data and back to a header.
  // Every step changes a value, so an item that was not stored would show.
  for (const Case& c : cases) {
    // The keys go in first because the pop-up opens inside OnFieldHit and has to find them
    // waiting.
    win::headless::PressKey(c.key);
    win::headless::PressKey(win::VK_RETURN);
    CurrentWindow = FindWindowSlot(kImportOptionsKind);
    // OnFieldHit takes the field's index in its window, not its id.
    options->OnFieldHit(FindFieldIndexById(c.field, CurrentWindow));
    EXPECT_EQ(ImportSettings.delimiterType, c.delimiter) << c.field << " " << c.key;
    EXPECT_EQ(ImportSettings.firstRecordIsData, c.firstIsData) << c.field << " " << c.key;
  }
}

// The import offers no export filters: their hidden text fields leave no
// filled box in the dialog, while the export's shown ones stay filled.
TEST_F(ImportDialogsTest, HiddenOptionFieldsLeaveNoFilledBox) {
  // The window must be open, as its slot is used unchecked. A field that does not exist counts as
  // not filled.
  const auto filled = [](std::int32_t kind, std::int32_t id) {
    const std::int32_t n = FindWindowSlot(kind);
    const std::int32_t index = FindFieldIndexById(id, n);
    return index >= 0 && (AppWindows[n].fields[index].flags & kFieldFilled) != 0;
  };
  ImportSettings.importKind = 6;
  OpenImportDialog();
  Settle();
  ASSERT_NE(FindWindowSlot(kImportOptionsKind), -1);
  for (const std::int32_t id : {kLettersField, kText1Field, kText2Field}) {
    EXPECT_TRUE(IsFieldHiddenById(id, FindWindowSlot(kImportOptionsKind))) << id;
    EXPECT_FALSE(filled(kImportOptionsKind, id)) << id;
  }
  // Nor does a hidden field keep the editor, whose caret would show alone.
  const AppWindowSlot& options = AppWindows[FindWindowSlot(kImportOptionsKind)];
  // Either no field is being edited or the edited one is visible.
  EXPECT_TRUE(options.editFieldId == 0 || !IsFieldHiddenById(options.editFieldId, FindWindowSlot(kImportOptionsKind)))
      << options.editFieldId;
  // An editor window that belongs to no field may exist as long as it is not visible.
  EXPECT_TRUE(options.editHwnd == nullptr || options.editFieldId != 0 || !win::IsWindowVisible(options.editHwnd));
  Picture(kImportOptionsKind, "import_options_cards.png");
  // The reference above points into the window table, so it is not used after this close.
  CloseAppWindow(AppWindows[FindWindowSlot(kImportOptionsKind)].hwnd);
  Settle();
  OpenExportDialog();
  Settle();
  ASSERT_NE(FindWindowSlot(kExportOptionsKind), -1);
  EXPECT_TRUE(filled(kExportOptionsKind, kText1Field));
  // The editor opened on the first filter stands where the rows moved it.
  const AppWindowSlot& exportOptions = AppWindows[FindWindowSlot(kExportOptionsKind)];
  ASSERT_NE(exportOptions.editHwnd, nullptr);
  ASSERT_NE(exportOptions.editFieldId, 0);
  win::RECT editor{};
  win::GetWindowRect(exportOptions.editHwnd, &editor);
  // GetWindowRect answers in screen coordinates. Mapping both corners, hence the 2, into the
  // dialog's client area makes them comparable with the field's rectangle.
  win::MapWindowPoints(nullptr, exportOptions.hwnd, reinterpret_cast<win::POINT*>(&editor), 2);
  const win::RECT field = exportOptions.fields[FindFieldIndexById(exportOptions.editFieldId, FindWindowSlot(kExportOptionsKind))].rect;
  EXPECT_EQ(editor.top, field.top);
  EXPECT_EQ(editor.left, field.left);
  Picture(kExportOptionsKind, "export_options_cards.png");
}

TEST_F(ImportDialogsTest, ExportFieldsTakePositionsInTheOrderChosenAndTheRunFollows) {
  // Jobs: the company file has none, so the run finds nothing to export.
  ImportSettings.importKind = 24;
  OpenExportDialog();
  Settle();
  auto* options = dynamic_cast<ImportOptionsWindow*>(GetKindController(kExportOptionsKind));
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->Confirm());
  Settle();
  // An export goes from the options straight to the matching window; its file is asked for only
  // once the fields are chosen.
  ASSERT_NE(FindWindowSlot(kExportMatchingKind), -1);
  ClickButton(kExportMatchingKind, kOkButtonId);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], GetIndString(5050, 76).c_str()) << "no field chosen";
  // In an export one click on a field is enough: it takes the next position, and a click on a
  // chosen field takes it out again. Rows 0, 2 and 4 get positions 1, 2 and 3.
  for (const std::int32_t row : {0, 2, 4}) ClickField(kExportMatchingKind, kMatchingFieldRows + row);
  ClickField(kExportMatchingKind, kMatchingFieldRows + 2);  // the second of three leaves
  // Here an entry is the field's position in the file to be written. With row 2 gone the positions
  // close up, and row 4 moves from 3 to 2.
  EXPECT_EQ(ImportFieldOrder, (std::vector<std::int16_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(FieldMatching.columnNames.size(), 2u);
  EXPECT_EQ(std::string(FieldMatching.columnNames[1].c_str()), "Description");
  EXPECT_EQ(std::string(MatchedColumnText(5).c_str()), "Column 2");
  Picture(kExportMatchingKind, "export_matching.png");
  const std::string path = dir_ + "/jobs.txt";
  AnswerFileDialog(path);
  // The result tells only that the matching was accepted: it is true even though the run then
  // finds nothing to export.
  EXPECT_TRUE(ConfirmFieldMatching());
  Settle();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], GetIndString(5050, 85).c_str()) << "the run found no jobs";
  EXPECT_FALSE(std::ifstream(path).good()) << "an empty export leaves no file";
  EXPECT_TRUE(ImportFieldOrder.empty());
  // Cleared at once, since TearDown resets the flag only after it has closed the windows and reset
  // the settings.
  ProgramFailureFlag = 0;
}

TEST_F(ImportDialogsTest, AnExportEndsByTellingHowManyRecordsWentOut) {
  ASSERT_NE(CreateJobFromNumber("100"), 0);
  ASSERT_NE(CreateJobFromNumber("110"), 0);
  ImportSettings.importKind = 24;
  // Lets the run show its closing message, which this test is about.
  ImportSettings.unattended = false;
  OpenExportDialog();
  Settle();
  auto* options = dynamic_cast<ImportOptionsWindow*>(GetKindController(kExportOptionsKind));
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->Confirm());
  Settle();
  // One chosen field is enough for an export to be accepted.
  ClickField(kExportMatchingKind, kMatchingFieldRows);
  const std::string path = dir_ + "/jobs.txt";
  AnswerFileDialog(path);
  EXPECT_TRUE(ConfirmFieldMatching());
  Settle();
  EXPECT_TRUE(std::ifstream(path).good());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Records exported: 2");
}

TEST_F(ImportDialogsTest, KindsWithoutAnExportStopAtTheOptions) {
  ImportSettings.importKind = kTestKind;
  OpenExportDialog();
  Settle();
  auto* options = dynamic_cast<ImportOptionsWindow*>(GetKindController(kExportOptionsKind));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->Confirm());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], GetIndString(kImportDialogTexts, kItemExportNotAvailable).c_str());
  // Gives a matching window opened by a queued event the chance to appear, so that its absence
  // below means something.
  Settle();
  EXPECT_EQ(FindWindowSlot(kExportMatchingKind), -1);
}

TEST_F(ImportDialogsTest, TheExportFileIsMadeEmptyAndOpen) {
  const std::string path = dir_ + "/out.txt";
  // A file with contents is there beforehand, so the empty result shows that choosing it cleared
  // it.
  std::ofstream(path) << "old contents";
  AnswerFileDialog(path);
  ASSERT_TRUE(ChooseExportFile());
  // An export uses the same file handle as the import reader, so CloseImportFile closes it too.
  EXPECT_NE(ImportReader.file, nullptr);
  CloseImportFile();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

}  // namespace
