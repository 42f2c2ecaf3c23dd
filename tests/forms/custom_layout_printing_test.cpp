// A customised invoice end to end, headless: the designer opens on the
// standard invoice, a field is moved with the arrow keys, a text field is
// drawn and given its words in the info palette, and Save Form As saves the
// layout; a sale printed afterwards from the sales window's print and from
// the forms batch run is printed on that layout, read back from its PDF
// file. A layout chosen in the batch filter window is designed from there
// and the batch prints on it.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "forms/batch_filter_window.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "forms/form_preview_window.h"
#include "forms/form_printing.h"
#include "forms/default_layout_names.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/form_designer_window.h"
#include "forms/designer/form_setup_window.h"
#include "forms/designer/info_palette_window.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/forms_window_fixture.h"
#include "forms/transaction_form_printing.h"
#include "forms/batch_window.h"
#include "objects/batch_selection.h"
#include "objects/list_refresh.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "scoped_env.h"
#include "setup/layout_window_driving.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr const char* kNumber = "00000042";
constexpr const char* kAddedWords = "Zanzibar";

class CustomLayoutPrintingTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    RegisterFormDesignerWindow();
    RegisterSaveFormAsWindow();
    RegisterInfoPaletteWindow();
    InstallFormPrinting();
    InstallFormsListCases();
    RegisterBatchWindow();
    RegisterBatchFilterWindow();
    RegisterFormPreviewWindow();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    MakeMemoryReserve();
    CreateCompanyAndUser();
    GetFormsFolder(true, false);
    sale_ = formstest::NewSale(kNumber, 0);
    formType_ = GetTransactionFormType(sale_);
    ASSERT_GE(formType_, 0);
  }
  void TearDown() override {
    SetPrintMenuServices(PrintMenuServices{});
    CurrentBatchSelection() = BatchSelection{};
    SetListRebuiltHook(kFormsRecordsList, nullptr);
    SetRecordListCase(kFormsRecordsList, nullptr);
    CurrentDesignerRequest() = FormDesignerRequest{};
    FormsWindowTest::TearDown();
  }
  static bool FindWord(const std::string& path, const std::string& text, PdfWord* found) {
    for (const PdfWord& word : PdfWords(path)) {
      if (word.text != text) continue;
      *found = word;
      return true;
    }
    return false;
  }
  // The middle of the element on the screen.
  win::POINT ScreenPointOf(const FormElement& element) const {
    const AppRect pixels = LayoutRectToPixels(TheDesigner(), element.rect);
    win::POINT point{(pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2};
    win::ClientToScreen(AppWindows[designer_.Slot()].hwnd, &point);
    return point;
  }
  // The position of the data field printed at the point (thousandths of an
  // inch on the paper); -1 for none.
  static std::int32_t DataFieldAt(const FormLayout& layout, double x, double y) {
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
      const FormElement& e = layout.elements[i];
      if (FormElementKind(e) == kFormElementData && e.rect.left <= x && x < e.rect.right && e.rect.top <= y &&
          y < e.rect.bottom)
        return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  // Scrolls the canvas across (Ctrl+Page Down) until the element's middle
  // shows on it.
  void ScrollAcrossTo(const FormElement& element) const {
    const win::RECT canvas = GetFieldRectById(1, designer_.Slot());
    for (int page = 0; page < 4; ++page) {
      const AppRect pixels = LayoutRectToPixels(TheDesigner(), element.rect);
      if ((pixels.left + pixels.right) / 2 < canvas.right - 8) return;
      win::headless::InjectKey(win::VK_CONTROL, true);
      win::headless::PressKey(win::VK_NEXT);
      win::headless::InjectKey(win::VK_CONTROL, false);
      window_test::KindWindowDriver::Settle();
    }
  }
  // Sales > Print Invoices: the batch window lists the sales, the first is
  // ticked and Print pressed.
  static void PrintFromTheBatchWindow(const std::string& path) {
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
    Open(kFormsBatchWindowKind);
    const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
    ASSERT_GE(batch.Slot(), 0);
    ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);
    batch.ClickField(4001);  // the first row's tick
    // The click goes first, the file dialog it opens then takes the name.
    win::RECT print{};
    win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch.Slot()), &print);
    win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
    AnswerFileDialog(path);
    window_test::KindWindowDriver::Settle();
  }
  void DoubleClick(const win::POINT& point) const {
    win::headless::AdvanceClock(win::GetDoubleClickTime() + 1);
    win::headless::Click(point);
    window_test::KindWindowDriver::Settle();
    win::headless::Click(point);
    window_test::KindWindowDriver::Settle();
  }
  void SaveAs(const char* name) const {
    designer_.ClickButton(3);
    auto* window = dynamic_cast<SaveFormAsWindow*>(GetKindController(kSaveFormAsKind));
    ASSERT_NE(window, nullptr);
    ASSERT_GE(FindWindowSlot(kSaveFormAsKind), 0);
    CurrentWindow = FindWindowSlot(kSaveFormAsKind);
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(name);
    win::headless::PressKey(win::VK_TAB);
    window_test::KindWindowDriver::Settle();
    ASSERT_TRUE(window->Save());
    window_test::KindWindowDriver::Settle();
  }
  // The row of the field list's entry in the Insert Fields list, which
  // lists the variant's entries by name, case-insensitively, an entry
  // after those of the same name before it.
  static int InsertFieldsRow(const std::vector<FormElement>& fieldList, std::size_t entry) {
    const std::string name = GetIndString(4011, static_cast<std::int16_t>(fieldList[entry].item)).c_str();
    int row = 0;
    for (std::size_t i = 0; i < fieldList.size(); ++i) {
      if (i == entry || fieldList[i].variant != fieldList[entry].variant) continue;
      const std::string other = GetIndString(4011, static_cast<std::int16_t>(fieldList[i].item)).c_str();
      const int order = strcasecmp(other.c_str(), name.c_str());
      if (order < 0 || (order == 0 && i < entry)) ++row;
    }
    return row;
  }
  // Fields..., the row chosen by the arrow keys, then the closing key.
  void InsertFieldAtRow(int row, win::UINT closingKey) const {
    win::RECT button{};
    win::GetWindowRect(FindChildWindowById(5, designer_.Slot()), &button);
    win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    for (int i = 0; i < row; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(closingKey);
    window_test::KindWindowDriver::Settle();
  }
  std::int32_t sale_ = 0;
  std::int32_t formType_ = 0;
  window_test::KindWindowDriver designer_{kFormDesignerKind};
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

TEST_F(CustomLayoutPrintingTest, ASaleIsPrintedOnTheLayoutSavedFromTheDesigner) {
  const std::string standard = folder_.Native("standard.pdf");
  AnswerFileDialog(standard);
  SalePurchase_PrintStored(sale_);
  PdfWord number{};
  ASSERT_TRUE(FindWord(standard, kNumber, &number)) << Shown();
  PdfWord none{};
  EXPECT_FALSE(FindWord(standard, kAddedWords, &none));

  CurrentDesignerRequest().formType = formType_;
  CurrentDesignerRequest().layoutSource = 0;
  Open(kFormDesignerKind);
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value()) << Shown();
  const std::int32_t field = DataFieldAt(*state.layout, number.left + 20, number.top + 20);
  ASSERT_GE(field, 0) << "the number's data field";
  const FormElement moved = state.layout->elements[static_cast<std::size_t>(field)];
  ScrollAcrossTo(moved);
  win::headless::Click(ScreenPointOf(moved));
  window_test::KindWindowDriver::Settle();
  ASSERT_EQ(state.selectionCount, 1);
  ASSERT_EQ(state.layout->elements[static_cast<std::size_t>(field)].flags & kFormFlagSelected, kFormFlagSelected);
  for (int step = 0; step < 12; ++step) win::headless::PressKey(win::VK_DOWN);
  window_test::KindWindowDriver::Settle();
  const std::int32_t down = state.layout->elements[static_cast<std::size_t>(field)].rect.top - moved.rect.top;
  ASSERT_GT(down, 500) << "moved half an inch or more";
  const std::int32_t across = state.layout->elements[static_cast<std::size_t>(field)].rect.left - moved.rect.left;

  designer_.ClickField(4);  // the text tool
  designer_.ClickField(1);  // the canvas
  ASSERT_EQ(FormElementKind(state.layout->elements[0]), kFormElementText);
  DoubleClick(ScreenPointOf(state.layout->elements[0]));
  auto* palette = dynamic_cast<InfoPaletteWindow*>(GetKindController(kInfoPaletteKind));
  ASSERT_NE(palette, nullptr);
  ASSERT_GE(FindWindowSlot(kInfoPaletteKind), 0);
  ASSERT_TRUE(palette->TakeTyped(kPaletteText, kAddedWords));
  palette->SelectPage(kInfoPaletteBorderPage);
  ASSERT_TRUE(palette->Confirm());
  window_test::KindWindowDriver::Settle();
  const AppRect added = state.layout->elements[0].rect;
  SaveAs("Our Invoice");
  EXPECT_EQ(GetCustomLayoutName(formType_), "Our Invoice");

  // The sales window's print and the forms batch window's each print the
  // sale on the saved layout.
  struct Print {
    const char* file;
    void (*print)(std::int32_t sale, const std::string& path);
  };
  const Print prints[] = {
      {"from the sales window.pdf",
       [](std::int32_t sale, const std::string& path) {
         AnswerFileDialog(path);
         SalePurchase_PrintStored(sale);
       }},
      {"from the batch window.pdf", [](std::int32_t, const std::string& path) { PrintFromTheBatchWindow(path); }},
  };
  for (const Print& p : prints) {
    const std::string path = folder_.Native(p.file);
    p.print(sale_, path);
    window_test::KindWindowDriver::Settle();
    PdfWord word{};
    ASSERT_TRUE(FindWord(path, kAddedWords, &word)) << p.file << Shown();
    EXPECT_GE(word.left, added.left - 1) << p.file;
    EXPECT_GE(word.top, added.top - 1) << p.file;
    EXPECT_LE(word.bottom, added.bottom + 1) << p.file;
    ASSERT_TRUE(FindWord(path, kNumber, &word)) << p.file;
    EXPECT_NEAR(word.top, number.top + down, 2) << p.file;
    EXPECT_NEAR(word.left, number.left + across, 2) << p.file;
  }
}

// Sales > Print Invoices > Advanced Filters: the layout pop-up starts on
// the standard layout the user prints on; a custom layout chosen there is
// previewed, opened in the designer by Design..., the designer comes back
// to the filter window when it is done, and the batch then prints on the
// layout.
TEST_F(CustomLayoutPrintingTest, ALayoutChosenInTheFilterWindowIsDesignedThereAndPrinted) {
  FormLayout standard;
  ASSERT_TRUE(LoadChosenLayout(formType_, &standard));
  ASSERT_TRUE(FormFile_Save(formType_, &standard, DesignerLayoutPath("Our Invoice"), "Our Invoice"));
  std::vector<std::string> offered;
  std::string standardName;
  for (const FormLayoutEntry& entry : FormCatalogue_Rebuild(FormGroupOfType(formType_))) {
    if (entry.name.empty() || entry.formType != formType_) continue;
    offered.push_back(entry.name);
    if (standardName.empty() && entry.source == 0) standardName = entry.name;
  }
  const auto ours = std::find(offered.begin(), offered.end(), "Our Invoice");
  ASSERT_NE(ours, offered.end());

  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
  Open(kFormsBatchWindowKind);
  const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
  const window_test::KindWindowDriver filter{kFormsBatchFilterKind};
  batch.ClickButton(kFormsBatchFilterButton);
  ASSERT_GE(filter.Slot(), 0) << Shown();
  WindowController* controller = GetKindController(kFormsBatchFilterKind);
  EXPECT_EQ(std::string(controller->FieldText(kBatchFilterLayoutField).c_str()), standardName);
  datatest::AnswerNextPopupWith(static_cast<int>(ours - offered.begin()) + 1);
  filter.ClickField(kBatchFilterLayoutField);
  window_test::KindWindowDriver::Settle();
  EXPECT_STREQ(controller->FieldText(kBatchFilterLayoutField).c_str(), "Our Invoice");
  filter.Picture("forms_batch_filter_layout.png");
  filter.ClickButton(kBatchFilterPreviewButton);
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << "Preview shows a sample form on the layout" << Shown();
  EXPECT_EQ(FormPreview_PageCount(), 1);
  GetKindController(kFormPreviewKind)->PostClose();
  window_test::KindWindowDriver::Settle();

  filter.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  ASSERT_GE(designer_.Slot(), 0) << Shown();
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value());
  EXPECT_EQ(state.entry.name, "Our Invoice");
  designer_.ClickField(4);  // the text tool
  designer_.ClickField(1);  // the canvas
  ASSERT_EQ(FormElementKind(state.layout->elements[0]), kFormElementText);
  state.layout->elements[0].text = kAddedWords;
  designer_.ClickButton(4);  // Save, in place
  designer_.ClickButton(1);  // Done
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(designer_.Slot(), 0);
  ASSERT_GE(filter.Slot(), 0) << "the designer comes back to the filter window";
  controller = GetKindController(kFormsBatchFilterKind);
  EXPECT_STREQ(controller->FieldText(kBatchFilterLayoutField).c_str(), "Our Invoice");
  filter.ClickButton(kOkButtonId);
  EXPECT_LT(filter.Slot(), 0) << Shown();

  const std::string path = folder_.Native("filtered.pdf");
  PrintFromTheBatchWindow(path);
  PdfWord word{};
  EXPECT_TRUE(FindWord(path, kAddedWords, &word)) << Shown();
}

// Insert Fields as a person uses it: Fields..., the field's name chosen
// with the arrow keys and Return (Escape inserts nothing). With nothing
// selected the field goes in a quarter inch in from the form's corner and
// the next one below and right of it; the saved layout prints the sale's
// number in each.
TEST_F(CustomLayoutPrintingTest, FieldsInsertedInTheDesignerPrintWhereTheyArePlaced) {
  CurrentDesignerRequest().formType = formType_;
  CurrentDesignerRequest().layoutSource = 0;
  Open(kFormDesignerKind);
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value()) << Shown();
  SetPreferenceFlag(kPrefSnapToGrid, 0);
  std::size_t entry = state.fieldList.size();
  for (std::size_t i = 0; i < state.fieldList.size(); ++i) {
    const FormElement& e = state.fieldList[i];
    if (e.variant == 0 && FormElementBand(e) == kFormBandBody &&
        GetIndString(4011, static_cast<std::int16_t>(e.item)) == "Number") {
      entry = i;
    }
  }
  ASSERT_LT(entry, state.fieldList.size()) << "the invoice's field list offers its number";
  const FormElement offered = state.fieldList[entry];
  const std::int32_t width = offered.rect.right - offered.rect.left;
  const std::int32_t height = offered.rect.bottom - offered.rect.top;
  const int row = InsertFieldsRow(state.fieldList, entry);
  const std::size_t before = state.layout->elements.size();

  InsertFieldAtRow(row, win::VK_ESCAPE);
  EXPECT_EQ(state.layout->elements.size(), before) << "Escape inserts nothing";
  EXPECT_FALSE(state.changed);

  // Each field placed 90 right and 180 down of the base, then in by the
  // quarter inch; the second's base is the first, now selected.
  const AppRect expected[] = {{340, 430, 340 + width, 430 + height},
                              {680, 860, 680 + width, 860 + height}};
  for (const AppRect& place : expected) {
    InsertFieldAtRow(row, win::VK_RETURN);
    ASSERT_EQ(state.layout->elements.size(), before + (&place - expected) + 1) << Shown();
    const FormElement& inserted = state.layout->elements[0];
    EXPECT_EQ(inserted.item, offered.item);
    EXPECT_EQ(FormElementKind(inserted), kFormElementData);
    EXPECT_EQ(inserted.rect.left, place.left);
    EXPECT_EQ(inserted.rect.top, place.top);
    EXPECT_EQ(inserted.rect.right, place.right);
    EXPECT_EQ(inserted.rect.bottom, place.bottom);
    EXPECT_EQ(state.selectionCount, 1);
    EXPECT_TRUE(IsElementSelected(inserted));
  }
  EXPECT_TRUE(state.changed);
  designer_.Picture("designer_inserted_fields.png");
  const AppRect first = state.layout->elements[1].rect;
  const AppRect second = state.layout->elements[0].rect;
  SaveAs("Our Invoice");

  const std::string path = folder_.Native("inserted.pdf");
  AnswerFileDialog(path);
  SalePurchase_PrintStored(sale_);
  window_test::KindWindowDriver::Settle();
  for (const AppRect& placed : {first, second}) {
    bool inside = false;
    for (const PdfWord& word : PdfWords(path)) {
      inside = inside || (word.text == kNumber && word.left >= placed.left - 1 && word.top >= placed.top - 1 &&
                          word.bottom <= placed.bottom + 1 && word.left < placed.right);
    }
    EXPECT_TRUE(inside) << "the number printed in the field at " << placed.left << ", " << placed.top << Shown();
  }
}

}  // namespace
