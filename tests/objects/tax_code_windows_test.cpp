// The tax codes list and the tax code window over a few codes, driven as a
// person would: opening the list, its rows and rates, deleting from the Edit
// menu under the deletion checks, opening a code from the list, typing
// codes, rates and thresholds, changing types and leaving a code.
#include "objects/tax_code_window.h"
#include "objects/tax_codes_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "objects/record_lists.h"
#include "objects/tax_code_records.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/tax_code_edits.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

// The queue of the events that open a window of a kind on a record.
constexpr std::int16_t kOpenRecordQueue = 13;

std::vector<std::int16_t> alerts;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return 1;
}

class TaxCodeWindowsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterTaxCodesListProcedures();
    RegisterTaxCodeWindowProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    SetAlertResponder(Answer);
    ClearAppEventQueues();
    // The settings' default negative form, the template "(-)", as the
    // program holds it after start-up.
    savedNegativeStyle_ = LocalNumberFormat.negativeStyle;
    LocalNumberFormat.negativeStyle = 0;
  }
  void TearDown() override {
    LocalNumberFormat.negativeStyle = savedNegativeStyle_;
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(kTaxCodesListRecords);
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  static TaxCodesListWindow* OpenList() {
    PostAppEvent(kOpenKindQueue, kTaxCodesListKind, 0);
    Settle();
    CurrentWindow = FindWindowSlot(kTaxCodesListKind);
    return dynamic_cast<TaxCodesListWindow*>(GetKindController(kTaxCodesListKind));
  }
  static TaxCodeWindow* CodeWindow() {
    CurrentWindow = FindWindowSlot(TaxCodeWindow::kKind);
    return CurrentWindow < 0 ? nullptr : dynamic_cast<TaxCodeWindow*>(GetKindController(TaxCodeWindow::kKind));
  }
  static void Click(std::int32_t controlId, std::int32_t kind = kTaxCodesListKind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    win::HWND control = FindChildWindowById(controlId, n);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    Settle();
  }
  static void Picture(const char* name, std::int32_t kind = kTaxCodesListKind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // Clicks into the field, types over its text and leaves it with Tab, as
  // the main loop passes keys.
  static void Type(std::int32_t field, const char* text) {
    const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
    ASSERT_NE(n, -1);
    win::RECT r = GetFieldRectById(field, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    MainLoopSettle();
    ASSERT_EQ(AppWindows[n].editFieldId, field);
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    MainLoopSettle();
  }
  static void MainLoopSettle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    MarkRecordChanged(type * 525, id);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  static std::int32_t MakeAccount(const char* name, std::int32_t number, std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, account::kNumber, number);
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutFieldText(r, account::kName, name, account::kNameLength);
    });
  }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kTaxCodesListRecords);
    return {block, block + RecordListCount(kTaxCodesListRecords)};
  }
  // Makes the starting codes: N-T (record 1), GST and PST, and CON made of
  // both, and EXP; the codes that need linked accounts have "Tax Payable".
  void MakeCodes() {
    payable_ = MakeAccount("Tax Payable", 29000, 1);
    ASSERT_TRUE(BeginUpdate());
    nt_ = objectstest::MakeTaxCode("N-T", 4, 0);
    gst_ = objectstest::MakeTaxCode("GST", 9, 10);
    pst_ = objectstest::MakeTaxCode("PST", 3, 7.5);
    con_ = objectstest::MakeTaxCode("CON", 0, 0);
    free_ = objectstest::MakeTaxCode("EXP", 8, -2.25);
    objectstest::AddTaxComponent(con_, gst_, 0);
    objectstest::AddTaxComponent(con_, pst_, 1);
    for (std::int32_t code : {gst_, pst_, free_}) {
      SetTaxCodeAccount40(code, payable_);
      SetTaxCodeAccount44(code, payable_);
    }
    EndUpdate();
  }
  std::int32_t nt_ = 0, gst_ = 0, pst_ = 0, con_ = 0, free_ = 0, payable_ = 0;
  std::int32_t savedNegativeStyle_ = 0;
};

TEST_F(TaxCodeWindowsTest, RowsShowEachCodeWithItsTypeAndRate) {
  MakeCodes();
  TaxCodesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(FindWindowSlot(kTaxCodesListKind), -1);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{con_, free_, gst_, nt_, pst_})) << "in the order of the codes";
  EXPECT_EQ(list->SelectedRecord(), con_) << "the first code is selected";
  const TaxCodeRowTexts con = TaxCodeRow(con_);
  EXPECT_TRUE(con.consolidated);
  EXPECT_STREQ(con.texts[0].c_str(), "CON");
  EXPECT_STREQ(con.texts[2].c_str(), "Consolidated");
  EXPECT_STREQ(con.texts[3].c_str(), "17.5%") << "the sum of its components";
  const TaxCodeRowTexts exp = TaxCodeRow(free_);
  EXPECT_STREQ(exp.texts[2].c_str(), "Rebate");
  EXPECT_STREQ(exp.texts[3].c_str(), "(2.25%)") << "stored negative value";
  EXPECT_STREQ(TaxCodeTypeName(99).c_str(), "Sales Tax") << "an unknown type takes the first name";
  Picture("tax_codes_list.png");
  // The selected code's row is highlighted across its texts, not in one
  // cell: a blank spot at the end of each text cell shows it.
  const auto highlighted = [](std::int32_t row, std::int32_t column) {
    const std::int32_t n = FindWindowSlot(kTaxCodesListKind);
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, n) + column, n);
    return win::headless::GetWindowPixel(AppWindows[n].hwnd, {cell.right - 3, (cell.top + cell.bottom) / 2}) !=
           0xFFFFFF;
  };
  for (std::int32_t column = 2; column <= 4; ++column) {
    EXPECT_TRUE(highlighted(0, column)) << column;
    EXPECT_FALSE(highlighted(1, column)) << column;
  }
  CurrentWindow = FindWindowSlot(kTaxCodesListKind);
  list->SelectRow(1, true);
  Settle();
  for (std::int32_t column = 2; column <= 4; ++column) {
    EXPECT_FALSE(highlighted(0, column)) << "the old row is cleared " << column;
    EXPECT_TRUE(highlighted(1, column)) << column;
  }
}

TEST_F(TaxCodeWindowsTest, EmptyFileHasNoSelectionAndNothingToEdit) {
  TaxCodesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedRecord(), 0);
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 0) << "the Edit menu keeps its default text";
  win::HWND edit = FindChildWindowById(kOpenButtonId, FindWindowSlot(kTaxCodesListKind));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(win::IsWindowEnabled(edit), 0) << "nothing to edit";
}

// Print (its button, or File > Print) hands the report engine the tax code
// list report of every code.
TEST_F(TaxCodeWindowsTest, PrintHandsTheReportTheTaxCodeList) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_NE(FindChildWindowById(kPrintButtonId, FindWindowSlot(kTaxCodesListKind)), nullptr);
  EXPECT_EQ(DispatchKindTable19(kTaxCodesListKind), 1);
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(std::make_tuple(orders[0].reportId, orders[0].group, orders[0].listNumber, orders[0].filterSlot),
            std::make_tuple(138, 1, 405, -1));
}

TEST_F(TaxCodeWindowsTest, DeleteFromTheEditMenuFollowsTheChecks) {
  MakeCodes();
  TaxCodesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  sys::CString text;
  ASSERT_TRUE(list->SelectRecord(gst_));
  EXPECT_EQ(list->SetEraseItemText(text), 1);
  EXPECT_STREQ(text.c_str(), "Delete Tax Code");
  // A component of a consolidated code, and record 1, stay.
  for (std::int32_t kept : {gst_, nt_}) {
    alerts.clear();
    ASSERT_TRUE(list->SelectRecord(kept));
    list->Revert();
    EXPECT_EQ(alerts.size(), 1u) << kept;
    EXPECT_NE(FindInRecordList(kept, kTaxCodesListRecords), -1) << kept;
  }
  // A code nothing uses goes, and the selection moves to a listed code.
  ASSERT_TRUE(list->SelectRecord(free_));
  list->Revert();
  EXPECT_LT(GetTaxCodeType(free_), 0);
  EXPECT_EQ(FindInRecordList(free_, kTaxCodesListRecords), -1);
  EXPECT_NE(list->SelectedRecord(), free_);
  EXPECT_NE(list->SelectedRecord(), 0);
}

// A click on a row's zoom arrow selects the row and opens its code in the
// tax code window, as Edit does; a click on its text only selects it.
TEST_F(TaxCodeWindowsTest, AZoomArrowOpensItsRowsCode) {
  MakeCodes();
  ASSERT_NE(OpenList(), nullptr);
  const window_test::KindWindowDriver list{kTaxCodesListKind};
  list.ClickField(GridRowFirstCellId(2, list.Slot()) + 2);
  EXPECT_EQ(CodeWindow(), nullptr) << "the code's text selects only";
  CurrentWindow = list.Slot();
  EXPECT_EQ(dynamic_cast<TaxCodesListWindow*>(GetKindController(kTaxCodesListKind))->SelectedRecord(), gst_);
  list.ClickField(GridRowFirstCellId(4, list.Slot()));
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr) << "the zoom arrow opens the code";
  EXPECT_EQ(w->Shown(), pst_);
}

TEST_F(TaxCodeWindowsTest, EditAndNewOpenTheCodeWindowWhereCodesAreTypedAndRetyped) {
  MakeCodes();
  TaxCodesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(pst_));
  Click(kOpenButtonId);
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), pst_);
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kTypeField).c_str(), "Standard");
  Picture("tax_code_window.png", TaxCodeWindow::kKind);
  // Typing another existing code over a shown, loaded code is refused and
  // deletes nothing.
  alerts.clear();
  EXPECT_FALSE(w->StoreField(TaxCodeWindow::kCodeField, "GST"));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(w->Shown(), pst_);
  EXPECT_GE(GetTaxCodeType(gst_), 0);
  // New, from the list: a blank window where an existing code opens it and
  // a new text makes a code of the default type.
  Click(kNewButtonId);
  ASSERT_EQ(w->Shown(), 0);
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kCodeField, "GST"));
  EXPECT_EQ(w->Shown(), gst_);
  EXPECT_GE(GetTaxCodeType(pst_), 0);
  ASSERT_TRUE(w->ShowCode(0));
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kCodeField, " vat4 "));
  const std::int32_t vat = w->Shown();
  ASSERT_NE(vat, 0);
  EXPECT_EQ(GetTaxCodeName(vat), "vat") << "cut to three characters";
  EXPECT_EQ(GetTaxCodeType(vat), 9);
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kDescriptionField, "Value Added Tax"));
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kRateField, "5"));
  EXPECT_EQ(GetTaxCodeRate(vat), 5);
  Settle();
  EXPECT_NE(FindInRecordList(vat, kTaxCodesListRecords), -1) << "the list shows the new code";
  // To a rebate type: stored negative, shown as typed.
  EXPECT_TRUE(w->ChooseTypeAt(TaxCodeTypePosition(8)));
  EXPECT_EQ(GetTaxCodeRate(vat), -5);
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kRateField).c_str(), "5%");
  // To a threshold type: the starting threshold, then a typed one.
  EXPECT_TRUE(w->ChooseTypeAt(TaxCodeTypePosition(6)));
  EXPECT_EQ(GetTaxCodeRate(vat), 5);
  EXPECT_EQ(GetTaxCodeThreshold(vat), 57123.0);
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kThresholdField, "1000"));
  EXPECT_EQ(GetTaxCodeThreshold(vat), 1000.0);
}

// A code a card uses may be renamed, with a notice; its rate changes
// without one until a recorded transaction carries the code (a new
// company's default codes are in use by no transaction).
TEST_F(TaxCodeWindowsTest, RenamingACodeInUseOrRepricingARecordedOneGivesANotice) {
  MakeCodes();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t cardId = 0;
  NewRecord(kRecordTypeCard, kKindCustomerCard, &cardId);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  PutField<std::int32_t>(r, card::kTaxCode, gst_);
  MarkRecordChanged(kRecordTypeCard * 525, cardId);
  ReleaseRecord(kRecordTypeCard, cardId);
  EndUpdate();
  PostRegistryCommand(TaxCodeWindow::kKind, gst_);
  Settle();
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  alerts.clear();
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kCodeField, "GS"));
  EXPECT_EQ(GetTaxCodeName(gst_), "GS");
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kRateField, "12"));
  EXPECT_EQ(GetTaxCodeRate(gst_), 12);
  EXPECT_EQ(alerts.size(), 1u) << "no transaction carries the old rate";
  ASSERT_TRUE(BeginUpdate());
  std::int32_t line = 0;
  NewRecord(kRecordTypeJournal, 10, &line);
  r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  PutField<std::int32_t>(r, journal::kTaxCode, gst_);
  MarkRecordChanged(kRecordTypeJournal * 525, line);
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kRateField, "10"));
  EXPECT_EQ(alerts.size(), 2u) << "a recorded line carries it";
  // A code nothing uses changes without a word.
  ASSERT_TRUE(w->ShowCode(free_));
  alerts.clear();
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kRateField, "3"));
  EXPECT_TRUE(alerts.empty());
  // Nor does the sales default of a company without transactions.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(244, 609, free_);  // the sales default tax code
  EndUpdate();
  ASSERT_TRUE(TaxCode_IsInUse(free_));
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kRateField, "4"));
  EXPECT_TRUE(alerts.empty());
}

TEST_F(TaxCodeWindowsTest, ACodeWindowLeavesAConsolidatedCodeOnlyWithComponents) {
  MakeCodes();
  ASSERT_TRUE(OpenList() != nullptr);
  PostRegistryCommand(TaxCodeWindow::kKind, 0);
  Settle();
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->StoreField(TaxCodeWindow::kCodeField, "ALL"));
  const std::int32_t all = w->Shown();
  EXPECT_TRUE(w->ChooseTypeAt(TaxCodeTypePosition(0)));
  alerts.clear();
  EXPECT_FALSE(w->ShowCode(gst_));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(w->Shown(), all);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(BeginUpdate());
  objectstest::AddTaxComponent(all, gst_, 0);
  EndUpdate();
  EXPECT_TRUE(w->ShowCode(gst_));
}

// A code whose type uses a linked account it lacks is not left: New and
// Close are refused with the message, and the edit goes to that account:
// its number field, or its name field while accounts are shown by name;
// the account typed there, by number or by name, completes the code.
TEST_F(TaxCodeWindowsTest, ACodeIsLeftOnlyWithTheLinkedAccountsItsTypeUses) {
  MakeCodes();
  const struct {
    std::int16_t type;
    bool salesLinked;
    std::int32_t byNumber, byName;
  } cases[] = {
      {2, false, TaxCodeWindow::kSalesAccountField, TaxCodeWindow::kSalesNameField},
      {3, true, TaxCodeWindow::kPurchasesAccountField, TaxCodeWindow::kPurchasesNameField},
  };
  int made = 0;
  for (const bool byName : {true, false}) {
    SetPreferenceValue(kPrefAccountsByName, byName ? 1 : 0);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.type) + (byName ? " by name" : " by number"));
      const std::int32_t missingField = byName ? c.byName : c.byNumber;
      ASSERT_TRUE(BeginUpdate());
      const std::string name = "S" + std::to_string(made++);
      const std::int32_t code = objectstest::MakeTaxCode(name.c_str(), c.type, 5);
      if (c.salesLinked) SetTaxCodeAccount40(code, payable_);
      EndUpdate();
      PostRegistryCommand(TaxCodeWindow::kKind, code);
      Settle();
      TaxCodeWindow* w = CodeWindow();
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->Shown(), code);
      const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
      for (const std::int32_t exit : {kNewButtonId, kCloseButtonId}) {
        alerts.clear();
        Click(exit, TaxCodeWindow::kKind);
        ASSERT_NE(FindWindowSlot(TaxCodeWindow::kKind), -1) << exit;
        EXPECT_EQ(w->Shown(), code) << exit;
        EXPECT_EQ(alerts.size(), 1u) << exit;
        EXPECT_EQ(AppWindows[n].editFieldId, missingField) << exit;
        ProgramFailureFlag = 0;
      }
      const sys::CString typed = byName ? sys::CString("Tax Payable") : Account_GetNumberText(payable_, true);
      Type(missingField, typed.c_str());
      EXPECT_EQ(w->FieldText(c.byName), sys::CString("Tax Payable"));
      EXPECT_EQ(w->FieldText(c.byNumber), Account_GetNumberText(payable_, true)) << "the number field shows the number";
      Click(kNewButtonId, TaxCodeWindow::kKind);
      EXPECT_EQ(w->Shown(), 0) << "complete, the code is left";
    }
    // The preference is read as the window opens.
    Click(kCloseButtonId, TaxCodeWindow::kKind);
    ASSERT_EQ(FindWindowSlot(TaxCodeWindow::kKind), -1);
  }
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// A zoom arrow opens its linked account or card, and shows only while the
// code has one.
TEST_F(TaxCodeWindowsTest, ZoomArrowsOpenTheLinkedAccountsAndCard) {
  MakeCodes();
  const std::int32_t office = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, card::kType, kKindVendorCard);
    PutFieldText(r, card::kName, "Revenue Office", card::kCompanyNameLength);
  });
  PostRegistryCommand(TaxCodeWindow::kKind, pst_);
  Settle();
  ASSERT_NE(CodeWindow(), nullptr);
  const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
  const auto clickZoom = [n](std::int32_t field) {
    ClearAppEventQueues();
    win::RECT r = GetFieldRectById(field, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    window_test::PumpAsMainLoop();
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
    for (std::int32_t i = 0; i < CountAppEvents(kOpenRecordQueue); ++i) {
      opened.emplace_back(GetAppEvent(kOpenRecordQueue, i).first, GetAppEvent(kOpenRecordQueue, i).second);
    }
    return opened;
  };
  using Opened = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(clickZoom(TaxCodeWindow::kSalesZoomField), (Opened{{16, payable_}}));
  EXPECT_EQ(clickZoom(TaxCodeWindow::kPurchasesZoomField), (Opened{{16, payable_}}));
  EXPECT_EQ(clickZoom(TaxCodeWindow::kCardZoomField), Opened{}) << "no card linked";
  ASSERT_TRUE(BeginUpdate());
  SetTaxCodeCard(pst_, office);
  EndUpdate();
  ASSERT_TRUE(CodeWindow()->ShowCode(pst_));
  EXPECT_EQ(clickZoom(TaxCodeWindow::kCardZoomField), (Opened{{40, office}}));
}

TEST_F(TaxCodeWindowsTest, DeleteInTheCodeWindowFollowsTheChecks) {
  MakeCodes();
  PostRegistryCommand(TaxCodeWindow::kKind, nt_);
  Settle();
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Shown(), nt_);
  alerts.clear();
  EXPECT_EQ(w->Revert(), 0) << "record 1";
  EXPECT_EQ(alerts.size(), 1u);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->ShowCode(free_));
  EXPECT_EQ(w->Revert(), 1);
  EXPECT_LT(GetTaxCodeType(free_), 0);
  EXPECT_EQ(w->Shown(), 0);
}

// The links are typed as a person types them: accounts and the card by
// name (the accounts in their name fields, their number fields showing
// the numbers), and components by code on their rows, under the component
// rules.
TEST_F(TaxCodeWindowsTest, LinksAndComponentsAreTypedIntoTheWindow) {
  MakeCodes();
  SetPreferenceValue(kPrefAccountsByName, 1);
  const std::int32_t collected = MakeAccount("GST Collected", 21200, 1);
  const std::int32_t paid = MakeAccount("GST Paid", 21300, 1);
  const std::int32_t office = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, card::kType, kKindVendorCard);
    PutFieldText(r, card::kName, "Revenue Office", card::kCompanyNameLength);
    PutFieldText(r, card::kSortName, "Revenue Office", card::kSortNameLength);
  });
  PostRegistryCommand(TaxCodeWindow::kKind, pst_);
  Settle();
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kSalesLabelField).c_str(), "Tax collected account:");
  alerts.clear();
  Type(TaxCodeWindow::kSalesNameField, "GST Coll");
  Type(TaxCodeWindow::kPurchasesNameField, "GST Paid");
  Type(TaxCodeWindow::kCardField, "Revenue");
  EXPECT_EQ(GetTaxCodeAccount40(pst_), collected);
  EXPECT_EQ(GetTaxCodeAccount44(pst_), paid);
  EXPECT_EQ(GetTaxCodeCard(pst_), office);
  EXPECT_TRUE(alerts.empty()) << "liability accounts are what both sides expect";
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kSalesNameField).c_str(), "GST Collected");
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kSalesAccountField).c_str(), Account_GetNumberText(collected, true).c_str());
  Picture("tax_code_window_links.png", TaxCodeWindow::kKind);
  // An asset account on the sales side is kept, with a notice.
  const std::int32_t asset = MakeAccount("Tax Refunds Due", 11400, 0);
  Type(TaxCodeWindow::kSalesNameField, "Tax Refunds");
  EXPECT_EQ(GetTaxCodeAccount40(pst_), asset);
  EXPECT_EQ(alerts.size(), 1u);

  // The consolidated code: its rows show GST and PST; N-T replaces PST, the
  // empty row adds EXP, a consolidated code and the code itself are refused,
  // and emptying a row takes its component out.
  ASSERT_TRUE(w->ShowCode(con_));
  EXPECT_STREQ(w->FieldText(w->ComponentCell(0)).c_str(), "GST");
  EXPECT_STREQ(w->FieldText(w->ComponentCell(1)).c_str(), "PST");
  Type(w->ComponentCell(1), "N-T");
  Type(w->ComponentCell(2), "EXP");
  EXPECT_EQ(TaxCode_ComponentIds(con_), (std::vector<std::int32_t>{gst_, nt_, free_}));
  alerts.clear();
  Type(w->ComponentCell(3), "CON");
  EXPECT_EQ(alerts.size(), 1u) << "not its own component";
  ProgramFailureFlag = 0;
  Type(w->ComponentCell(3), "");
  EXPECT_EQ(TaxCode_ComponentIds(con_).size(), 3u);
  Type(w->ComponentCell(0), "");
  EXPECT_EQ(TaxCode_ComponentIds(con_), (std::vector<std::int32_t>{nt_, free_}));
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kComponentsField).c_str(), "(2.25%)");
  SetPreferenceValue(kPrefAccountsByName, 0);
}

class TaxCodeLookupTest : public TaxCodeWindowsTest {
 protected:
  void SetUp() override {
    TaxCodeWindowsTest::SetUp();
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = [](std::int32_t command) {
      if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
    };
    SetAppEventEnvironment(environment);
  }
  void TearDown() override {
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind}) {
      WindowController** slot = KindControllerSlot(kind);
      delete *slot;
      *slot = nullptr;
    }
    FreeAllRecordLists();
    FreeLookupCache();
    TaxCodeWindowsTest::TearDown();
  }
  // The lookup list open, of either kind (card lists come later in the
  // lookup types), -1 when none is.
  static std::int32_t LookupKind() {
    for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind}) {
      if (FindWindowSlot(kind) >= 0) return kind;
    }
    return -1;
  }
  static std::int32_t LookupSelection() {
    auto* list = dynamic_cast<ListWindowController*>(GetKindController(LookupKind()));
    return list != nullptr ? list->SelectedRecord() : 0;
  }
};

// A text that names several records, or none, keeps the field in edit with
// that text and opens the lookup list on its first match; the record then
// chosen with the arrows and Return is stored as if typed.
TEST_F(TaxCodeLookupTest, TextNamingNoSingleRecordOpensTheListOnItAndTheChoiceIsStored) {
  MakeCodes();
  const std::int32_t collected = MakeAccount("GST Collected", 21200, 1);
  const std::int32_t paid = MakeAccount("GST Paid", 21300, 1);
  const auto card = [](const char* name) {
    return Make(kRecordTypeCard, kKindVendorCard, card::kSize, [name](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kKindVendorCard);
      PutFieldText(r, card::kName, name, card::kCompanyNameLength);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    });
  };
  const std::int32_t agency = card("Revenue Agency");
  const std::int32_t office = card("Revenue Office");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gsx = objectstest::MakeTaxCode("GSX", 9, 1);
  EndUpdate();
  const struct {
    std::int32_t code;
    std::int32_t row;  // a component row, or -1 for the field
    std::int32_t field;
    const char* typed;
    std::int32_t listedFirst;
    int downs;
  } cases[] = {
      {pst_, -1, TaxCodeWindow::kSalesAccountField, "2", collected, 0},
      {pst_, -1, TaxCodeWindow::kPurchasesAccountField, "2", collected, 1},
      {pst_, -1, TaxCodeWindow::kCardField, "Rev", agency, 1},
      {con_, 2, 0, "G", gst_, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PostRegistryCommand(TaxCodeWindow::kKind, c.code);
    Settle();
    TaxCodeWindow* w = CodeWindow();
    ASSERT_NE(w, nullptr);
    const std::int32_t field = c.row < 0 ? c.field : w->ComponentCell(c.row);
    Type(field, c.typed);
    const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
    EXPECT_EQ(AppWindows[n].editFieldId, field);
    char text[32] = {};
    win::GetWindowText(AppWindows[n].editHwnd, text, sizeof text);
    EXPECT_STREQ(text, c.typed) << "the typed text stays";
    ASSERT_GE(LookupKind(), 0) << "the lookup list did not open";
    EXPECT_EQ(LookupSelection(), c.listedFirst);
    for (int k = 0; k < c.downs; ++k) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    MainLoopSettle();
    EXPECT_LT(LookupKind(), 0) << "the list stays open";
    ProgramFailureFlag = 0;
  }
  EXPECT_EQ(GetTaxCodeAccount40(pst_), collected);
  EXPECT_EQ(GetTaxCodeAccount44(pst_), paid);
  EXPECT_EQ(GetTaxCodeCard(pst_), office);
  EXPECT_EQ(TaxCode_ComponentIds(con_), (std::vector<std::int32_t>{gst_, pst_, gsx}));
}

// The list arrows beside the accounts and the card are usable exactly
// while their fields are (as the code's type uses them), a click on a
// greyed one opens nothing, and a click on a usable one opens its field's
// list, whose chosen record is stored.
TEST_F(TaxCodeLookupTest, ListArrowsFollowTheirFieldsAndOpenTheirLists) {
  MakeCodes();
  const std::int32_t collected = MakeAccount("GST Collected", 21200, 1);
  const std::int32_t office = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, card::kType, kKindVendorCard);
    PutFieldText(r, card::kName, "Revenue Office", card::kCompanyNameLength);
    PutFieldText(r, card::kSortName, "Revenue Office", card::kSortNameLength);
  });
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t sales = objectstest::MakeTaxCode("SAL", 2, 5);
  SetTaxCodeAccount40(sales, payable_);
  EndUpdate();
  constexpr std::int32_t kArrows[] = {TaxCodeWindow::kSalesListArrow, TaxCodeWindow::kPurchasesListArrow,
                                      TaxCodeWindow::kCardListArrow};
  const struct {
    std::int32_t code;
    bool usable[3];
  } states[] = {{0, {false, false, false}},    {nt_, {false, false, false}}, {con_, {false, false, false}},
                {sales, {true, false, true}}, {pst_, {true, true, true}}};
  const auto click = [](std::int32_t field) {
    const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
    win::RECT r = GetFieldRectById(field, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    MainLoopSettle();
  };
  for (const auto& c : states) {
    SCOPED_TRACE(c.code);
    PostRegistryCommand(TaxCodeWindow::kKind, c.code);
    Settle();
    ASSERT_NE(CodeWindow(), nullptr);
    ASSERT_EQ(CodeWindow()->Shown(), c.code);
    const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(IsFieldUsableById(kArrows[k], n), c.usable[k]) << kArrows[k];
      EXPECT_EQ(IsFieldUsableById(kArrows[k] - 1, n), c.usable[k]) << kArrows[k] - 1;
      if (c.usable[k]) continue;
      click(kArrows[k]);
      EXPECT_LT(LookupKind(), 0) << "a greyed arrow opened a list";
    }
  }
  const struct {
    std::int32_t arrow;
    std::int32_t chosen;
    std::int32_t (*stored)(std::int32_t);
  } choices[] = {{TaxCodeWindow::kSalesListArrow, collected, GetTaxCodeAccount40},
                 {TaxCodeWindow::kPurchasesListArrow, collected, GetTaxCodeAccount44},
                 {TaxCodeWindow::kCardListArrow, office, GetTaxCodeCard}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.arrow);
    click(c.arrow);
    EXPECT_EQ(AppWindows[FindWindowSlot(TaxCodeWindow::kKind)].editFieldId, c.arrow - 1);
    ASSERT_GE(LookupKind(), 0) << "the lookup list did not open";
    for (const win::UINT key : {win::VK_DOWN, win::VK_UP}) {
      for (int i = 0; i < 6 && LookupSelection() != c.chosen; ++i) {
        win::headless::PressKey(key);
        MainLoopSettle();
      }
    }
    ASSERT_EQ(LookupSelection(), c.chosen);
    win::headless::PressKey(win::VK_RETURN);
    MainLoopSettle();
    EXPECT_LT(LookupKind(), 0) << "the list stays open";
    EXPECT_EQ(c.stored(pst_), c.chosen);
    ProgramFailureFlag = 0;
  }
}

// The component list scrolls: a code of more components than its rows
// shows them all, Tab from the last shown row brings the empty row into
// view, and a component typed there joins the code.
TEST_F(TaxCodeWindowsTest, AConsolidatedCodeTakesMoreComponentsThanItsListShows) {
  MakeCodes();
  std::vector<std::int32_t> parts{gst_, pst_};
  ASSERT_TRUE(BeginUpdate());
  for (int k = 0; k < 7; ++k) {
    const std::string text = "S" + std::to_string(k);
    parts.push_back(objectstest::MakeTaxCode(text.c_str(), 9, 1 + k));
    objectstest::AddTaxComponent(con_, parts.back(), 2 + k);
  }
  const std::int32_t last = objectstest::MakeTaxCode("S9", 9, 0.5);
  EndUpdate();
  PostRegistryCommand(TaxCodeWindow::kKind, con_);
  Settle();
  TaxCodeWindow* w = CodeWindow();
  ASSERT_NE(w, nullptr);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    EXPECT_STREQ(w->FieldText(w->ComponentCell(static_cast<std::int32_t>(k))).c_str(),
                 GetTaxCodeName(parts[k]).c_str())
        << k;
  }
  EXPECT_EQ(w->ComponentCell(10), 0) << "nine components and the empty row";
  const std::int32_t top = w->ComponentCell(0);
  Type(top, "GST");
  const std::int32_t n = FindWindowSlot(TaxCodeWindow::kKind);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    win::headless::PressKey(win::VK_TAB);
    MainLoopSettle();
  }
  const std::int32_t emptyRow = w->RowOfCell(AppWindows[n].editFieldId);
  EXPECT_EQ(emptyRow, 9) << "Tab scrolled to the empty row";
  Picture("tax_code_window_components.png", TaxCodeWindow::kKind);
  Type(w->ComponentCell(9), "S9");
  parts.push_back(last);
  EXPECT_EQ(TaxCode_ComponentIds(con_), parts);
  EXPECT_EQ(w->RowOfCell(w->ComponentCell(10)), 10) << "a new empty row follows";
  EXPECT_STREQ(w->FieldText(TaxCodeWindow::kComponentsField).c_str(), "46%");
}

}  // namespace
