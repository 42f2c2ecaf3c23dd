// The form designer window, headless: it opens on the request's layout, a
// tool draws a new text field where the canvas is clicked, the arrow keys
// move it, Done with changes asks first, and a second request while it is
// open is refused. The window is drawn to designer_window.png.
#include <gtest/gtest.h>

#include <set>

#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "core/font_names.h"
#include "core/toolbox_windows.h"
#include "core/memory.h"
#include "data/preferences.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_commands.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_undo.h"
#include "forms/designer/form_choices.h"
#include "forms/designer/form_designer_window.h"
#include "forms/designer/form_setup_window.h"
#include "forms/designer/info_palette_window.h"
#include "forms/designer/program_picture_pixels.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/form_preview_window.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "objects/context_menus.h"
#include "services/packed_dib.h"
#include "setup/default_fonts_window.h"
#include "win/headless.h"
#include "win/program_resources.h"
#include "win/timers.h"
#include "scoped_env.h"
#include "shell/file_commands.h"
#include "temp_folder.h"
#include "windows/event_queues.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"

namespace {

std::vector<std::int16_t> alerts;
std::int16_t answer = 2;

// Whether the window shows the picture at its own size somewhere inside
// the rectangle, inverted when asked.
bool ShowsPicture(win::HWND hwnd, const gdi::RECT& area, const designertest::ProgramPicture& picture, bool inverted) {
  const int width = picture.layout.width, height = std::abs(picture.layout.height);
  for (int top = area.top; top + height <= area.bottom; ++top) {
    for (int left = area.left; left + width <= area.right; ++left) {
      bool all = true;
      for (int y = 0; y < height && all; ++y) {
        for (int x = 0; x < width && all; ++x) {
          const std::uint32_t expected = inverted ? ~picture.At(x, y) & 0xFFFFFF : picture.At(x, y);
          all = win::headless::GetWindowPixel(hwnd, win::POINT{left + x, top + y}) == expected;
        }
      }
      if (all) return true;
    }
  }
  return false;
}

// A text field of its own text over the rectangle.
FormElement ThankYouText(const AppRect& rect) {
  FormElement text;
  SetFormElementKind(&text, kFormElementText);
  text.flags |= kFormFlagOwnText;
  text.text = "Thank you";
  text.rect = rect;
  return text;
}

class FormDesignerWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      RegisterFormDesignerWindow();
      RegisterSaveFormAsWindow();
      RegisterFormSetupWindow();
      RegisterFormPreviewWindow();
      RegisterInfoPaletteWindow();
    });
    MakeMemoryReserve();
    alerts.clear();
    answer = 2;
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alerts.push_back(id);
      return answer;
    });
    CurrentDesignerRequest() = FormDesignerRequest{};
    CurrentDesignerRequest().formType = 0;
    CurrentDesignerRequest().layoutSource = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    AnalysisWindowTest::TearDown();
  }
  // Opens the designer on a custom invoice layout of the elements.
  void OpenOn(const std::vector<FormElement>& elements) {
    GetFormsFolder(true, false);
    FormLayout layout;
    layout.form = {0, 0, 8500, 11000};
    layout.elements = elements;
    ASSERT_TRUE(FormFile_Save(0, &layout, DesignerLayoutPath("Ruled"), "Ruled Invoice"));
    CurrentDesignerRequest().layoutSource = kLayoutSourceCustom;
    CurrentDesignerRequest().entry = {"Ruled", "Ruled Invoice", 0, kLayoutSourceCustom};
    OpenKind(kFormDesignerKind);
    window_test::KindWindowDriver::Settle();
    ASSERT_TRUE(TheDesigner().layout.has_value());
  }
  void OpenOnARule() {
    FormElement rule;
    SetFormElementKind(&rule, kFormElementLine);
    rule.rect = {500, 1000, 4000, 1000};
    rule.font = 1;
    OpenOn({rule});
  }
  // The middle of the element on the screen.
  win::POINT ScreenPointOf(const FormElement& element) const {
    const AppRect pixels = LayoutRectToPixels(TheDesigner(), element.rect);
    win::POINT point{(pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2};
    win::ClientToScreen(AppWindows[driver_.Slot()].hwnd, &point);
    return point;
  }
  // Double-clicks the element, an earlier test's last click aged first so
  // that it does not pair with these.
  void DoubleClickElement(std::size_t index) {
    const win::POINT point = ScreenPointOf(TheDesigner().layout->elements[index]);
    win::headless::AdvanceClock(win::GetDoubleClickTime() + 1);
    win::headless::Click(point);
    window_test::KindWindowDriver::Settle();
    win::headless::Click(point);
    window_test::KindWindowDriver::Settle();
  }
  window_test::KindWindowDriver driver_{kFormDesignerKind};
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

// A drawn text field is in the forms font: without a face the text format
// dialog refused its OK ("There is no font with that name").
TEST_F(FormDesignerWindowTest, ADrawnTextFieldTakesTheFormsFont) {
  OpenKind(kFormDesignerKind);
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0);
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value());
  driver_.ClickField(4);  // the text tool
  driver_.ClickField(1);
  const FormElement& drawn = state.layout->elements[0];
  ASSERT_EQ(FormElementKind(drawn), kFormElementText);
  const FontSetting forms = GetFormsFontSetting();
  EXPECT_EQ(drawn.font, forms.fontIndex);
  EXPECT_EQ(drawn.fontSize, forms.size);
  EXPECT_FALSE(FontNameByIndex(drawn.font).IsEmpty());
}

TEST_F(FormDesignerWindowTest, ADrawnTextFieldMovesByArrowAndDoneAsks) {
  OpenKind(kFormDesignerKind);
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0);
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value());
  const std::size_t before = state.layout->elements.size();
  EXPECT_FALSE(state.changed);
  driver_.Picture("designer_window.png");

  driver_.ClickField(4);  // the text tool
  EXPECT_EQ(state.currentTool, kDesignerToolText);
  driver_.ClickField(1);
  ASSERT_EQ(state.layout->elements.size(), before + 1);
  EXPECT_EQ(FormElementKind(state.layout->elements[0]), kFormElementText);
  EXPECT_EQ(state.currentTool, kDesignerToolSelect);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_TRUE(state.changed);
  const std::int32_t left = state.layout->elements[0].rect.left;
  win::headless::PressKey(win::VK_RIGHT);
  window_test::KindWindowDriver::Settle();
  EXPECT_GT(state.layout->elements[0].rect.left, left);
  EXPECT_TRUE(win::IsWindowEnabled(FindChildWindowById(10, driver_.Slot()))) << "Undo takes the new field back";
  EXPECT_TRUE(alerts.empty());
  driver_.Picture("designer_window_text.png");

  // Page Down shows the sheet two inches further down, the rulers with it.
  const std::int32_t top = state.formTopPixels + state.scrollY;
  win::headless::PressKey(win::VK_NEXT);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.formTopPixels + state.scrollY, top - 2 * state.ppiY);
  driver_.Picture("designer_window_scrolled.png");
  win::headless::PressKey(win::VK_PRIOR);
  win::headless::PressKey(win::VK_PRIOR);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.formTopPixels + state.scrollY, top) << "no higher than the sheet's top";

  OpenKind(kFormDesignerKind);  // another request while it is open
  EXPECT_EQ(state.layout->elements.size(), before + 1);
  EXPECT_FALSE(alerts.empty());

  alerts.clear();
  driver_.ClickButton(1);
  EXPECT_EQ(alerts, std::vector<std::int16_t>{4120});
  EXPECT_LT(FindWindowSlot(kFormDesignerKind), 0);
  EXPECT_FALSE(state.layout.has_value());
}

// The title names the form type and the layout: a custom layout by its
// file's name, a standard one by its catalogue name when asked for by it.
TEST_F(FormDesignerWindowTest, TheTitleNamesTheFormTypeAndTheLayout) {
  const auto title = [this] {
    char text[200] = {};
    win::GetWindowText(AppWindows[driver_.Slot()].hwnd, text, sizeof text);
    return std::string(text);
  };
  OpenOnARule();
  EXPECT_EQ(title(), "Check Layout - Ruled");
  driver_.ClickButton(1);
  window_test::KindWindowDriver::Settle();
  ASSERT_LT(driver_.Slot(), 0);

  CurrentDesignerRequest() = FormDesignerRequest{};
  CurrentDesignerRequest().formType = 1;
  OpenKind(kFormDesignerKind);
  ASSERT_TRUE(TheDesigner().layout.has_value());
  EXPECT_EQ(title(), "Service Invoice Layout");
  driver_.ClickButton(1);
  window_test::KindWindowDriver::Settle();

  CurrentDesignerRequest().entry = {"Service Invoice", "", 1, 0};
  OpenKind(kFormDesignerKind);
  ASSERT_TRUE(TheDesigner().layout.has_value());
  EXPECT_EQ(title(), "Service Invoice Layout - Service Invoice");
}

TEST_F(FormDesignerWindowTest, AMissingLayoutClosesAtOnce) {
  CurrentDesignerRequest().layoutSource = kLayoutSourceCustom;
  CurrentDesignerRequest().entry.name = "Missing";
  OpenKind(kFormDesignerKind);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormDesignerKind), 0);
}

// A double-click opens the element's own dialog on it; what the dialog
// changes is one step that Undo takes back.
TEST_F(FormDesignerWindowTest, ADoubleClickEditsTheElementAndUndoTakesItBack) {
  OpenOnARule();
  DesignerState& state = TheDesigner();
  const FormElement before = state.layout->elements[0];
  const win::POINT point = ScreenPointOf(before);
  // The clock restarts with every test: let an earlier test's last click
  // age so that it does not pair with this one.
  win::headless::AdvanceClock(win::GetDoubleClickTime() + 1);
  win::headless::Click(point);
  window_test::KindWindowDriver::Settle();
  win::headless::Click(point);
  win::headless::InjectKey(win::VK_MENU, true);
  win::headless::PressKey('V');  // vertical, keeping the length
  win::headless::InjectKey(win::VK_MENU, false);
  win::headless::PressKey(win::VK_RETURN);
  window_test::KindWindowDriver::Settle();
  const FormElement& after = state.layout->elements[0];
  EXPECT_EQ(after.rect.right - after.rect.left, 0) << "turned vertical";
  EXPECT_EQ(after.rect.bottom - after.rect.top, before.rect.right - before.rect.left);
  EXPECT_TRUE(state.changed);
  driver_.ClickButton(10);
  const AppRect& undone = state.layout->elements[0].rect;
  EXPECT_EQ(undone.bottom - undone.top, 0) << "horizontal again";
  EXPECT_EQ(undone.right - undone.left, before.rect.right - before.rect.left);
  EXPECT_FALSE(state.changed);
}

// The Edit menu's Undo, Cut, Copy, Paste and Clear (items 1 and 3 to 6)
// reach the designer's selection and clipboard.
TEST_F(FormDesignerWindowTest, TheEditMenuCommandsEditTheSelection) {
  OpenOnARule();
  DesignerState& state = TheDesigner();
  CurrentWindow = driver_.Slot();
  ASSERT_NE(driver_.Slot(), -1);
  SelectAllElements(&state);
  struct Step {
    std::int32_t item;
    std::size_t elements;
  };
  // Cut, Paste back, Undo the paste, Paste again, Copy, Clear, Paste.
  for (const Step step : {Step{3, 0}, Step{5, 1}, Step{1, 0}, Step{5, 1}, Step{4, 1}, Step{6, 0}, Step{5, 1}}) {
    CurrentWindow = driver_.Slot();
    DoEditCommand(step.item);
    EXPECT_EQ(state.layout->elements.size(), step.elements) << "after item " << step.item;
  }
  EXPECT_TRUE(state.changed);
}

// Font gives the first selected field's font to the whole selection, as
// one step that Undo takes back.
// Form Setup opens on the designer's layout; a height changed there and
// confirmed reaches the designer's form as one undo step.
// A double-click on a text field opens the info palette on it; its OK is
// one undo step, and a second opening keeps the palette's first element.
TEST_F(FormDesignerWindowTest, TheInfoPaletteEditsADoubleClickedFieldAsOneUndoStep) {
  std::vector<FormElement> texts(2);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SetFormElementKind(&texts[k], kFormElementText);
    texts[k].text = "Thank you";
    texts[k].flags |= kFormFlagOwnText;
    texts[k].rect = {500, static_cast<std::int32_t>(1000 + 1000 * k), 3000, static_cast<std::int32_t>(1400 + 1000 * k)};
  }
  OpenOn(texts);
  DesignerState& state = TheDesigner();
  DoubleClickElement(0);
  auto* palette = dynamic_cast<InfoPaletteWindow*>(GetKindController(kInfoPaletteKind));
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(FindWindowSlot(kInfoPaletteKind), -1) << "the palette opens";
  EXPECT_EQ(palette->Index(), 0);
  PostAppEvent(kOpenKindForValueQueue, kInfoPaletteKind, 1);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(palette->Index(), 0) << "an open palette keeps its element";
  const FormLayout before = *state.layout;

  ASSERT_TRUE(palette->TakeTyped(kPaletteTop, "2"));
  ASSERT_TRUE(palette->TakeTyped(kPaletteText, "Thanks"));
  palette->SelectPage(kInfoPaletteBorderPage);
  palette->ToggleBorder(kFormFlagRounded);
  EXPECT_EQ(*state.layout, before) << "the layout waits for OK";
  ASSERT_TRUE(palette->Confirm());
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(FindWindowSlot(kInfoPaletteKind), -1) << "OK closes the palette";
  const FormElement& edited = state.layout->elements[0];
  EXPECT_EQ(edited.rect.top, 2000);
  EXPECT_EQ(edited.rect.bottom, 2400);
  EXPECT_EQ(edited.text, "Thanks");
  EXPECT_NE(edited.flags & kFormFlagRounded, 0u);
  EXPECT_TRUE(state.changed);
  driver_.ClickButton(10);  // Undo
  EXPECT_EQ(state.layout->elements[0].rect.top, 1000);
  EXPECT_EQ(state.layout->elements[0].text, "Thank you");
  EXPECT_FALSE(state.changed);
}

// The size page shows the pictures of top, left, height and width beside
// their fields.
TEST_F(FormDesignerWindowTest, TheInfoPaletteShowsThePicturesOfItsMeasuresOnTheSizePage) {
  FormElement data;
  SetFormElementKind(&data, kFormElementData);
  data.item = 1;
  data.rect = {500, 1000, 3000, 1400};
  OpenOn({data});
  DoubleClickElement(0);
  auto* palette = dynamic_cast<InfoPaletteWindow*>(GetKindController(kInfoPaletteKind));
  ASSERT_NE(palette, nullptr);
  const std::int32_t own = FindWindowSlot(kInfoPaletteKind);
  ASSERT_NE(own, -1);
  const win::HWND hwnd = AppWindows[own].hwnd;
  for (std::int32_t field = kPaletteTopPicture; field <= kPaletteWidthPicture; ++field) {
    const designertest::ProgramPicture picture(4019 + field);
    ASSERT_NE(picture.bits, nullptr) << field;
    EXPECT_TRUE(designertest::ShowsStretched(hwnd, GetFieldRectById(field, own), picture)) << field;
  }
  EXPECT_TRUE(win::headless::SaveWindowPNG(hwnd, window_test::PicturePath("info_palette_size_page.png").c_str()));
}

// The designer goes on while the palette is open: once its element is
// deleted, OK and Cancel leave the layout as it is.
TEST_F(FormDesignerWindowTest, TheInfoPaletteDropsItsEditOnceItsElementIsGone) {
  for (const bool ok : {true, false}) {
    std::vector<FormElement> texts(2);
    for (std::size_t k = 0; k < texts.size(); ++k) {
      SetFormElementKind(&texts[k], kFormElementData);
      texts[k].item = static_cast<std::int32_t>(k + 1);
      texts[k].rect = {500, 1000, 3000, 1400};
    }
    OpenOn(texts);
    DesignerState& state = TheDesigner();
    PostAppEvent(kOpenKindForValueQueue, kInfoPaletteKind, 0);
    window_test::KindWindowDriver::Settle();
    auto* palette = dynamic_cast<InfoPaletteWindow*>(GetKindController(kInfoPaletteKind));
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->TakeTyped(kPaletteWidth, "4"));
    ClearSelection(&state);
    state.layout->elements[0].flags |= kFormFlagSelected;
    state.selectionCount = 1;
    CurrentWindow = driver_.Slot();
    DesignerEditCommand(&state, kDesignerCommandClear);
    const FormLayout afterDelete = *state.layout;
    ASSERT_EQ(afterDelete.elements.size(), 1u);
    if (ok)
      ASSERT_TRUE(palette->Confirm());
    else
      palette->Cancel();
    window_test::KindWindowDriver::Settle();
    EXPECT_EQ(*state.layout, afterDelete) << ok;
    EXPECT_EQ(FindWindowSlot(kInfoPaletteKind), -1) << ok;
    driver_.ClickButton(1);  // Done
    window_test::KindWindowDriver::Settle();
  }
}

TEST_F(FormDesignerWindowTest, FormSetupChangesTheFormAndUndoTakesItBack) {
  std::vector<FormElement> rule(1);
  SetFormElementKind(&rule[0], kFormElementLine);
  rule[0].rect = {500, 500, 3000, 500};
  OpenOn(rule);
  DesignerState& state = TheDesigner();
  const std::int32_t height = state.layout->form.bottom;
  driver_.ClickButton(13);
  auto* setup = dynamic_cast<FormSetupWindow*>(GetKindController(kFormSetupKind));
  ASSERT_NE(setup, nullptr) << "Form Setup opens";
  ASSERT_TRUE(setup->TakeTyped(kSetupHeight, "10"));
  ASSERT_TRUE(setup->Confirm());
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.layout->form.bottom, 10000);
  EXPECT_TRUE(state.changed);
  EXPECT_EQ(FindWindowSlot(kFormSetupKind), -1) << "OK closes Form Setup";
  driver_.ClickButton(10);  // Undo
  EXPECT_EQ(state.layout->form.bottom, height);
  EXPECT_FALSE(state.changed);
}

// The grid switched on and its spacing chosen in Form Setup while the
// designer is open rule the very next arrow move: at 96 pixels an inch a
// quarter-inch grid steps 13 pixels, and the move then snaps to the next
// quarter inch (an eighth-inch grid would give 1.125 in).
TEST_F(FormDesignerWindowTest, TheGridChosenInFormSetupRulesTheNextArrowMove) {
  SetPreferenceFlag(kPrefSnapToGrid, 0);
  std::vector<FormElement> text(1);
  SetFormElementKind(&text[0], kFormElementText);
  text[0].rect = {1000, 1000, 2000, 1250};
  text[0].text = "Thanks";
  OpenOn(text);
  DesignerState& state = TheDesigner();
  ASSERT_EQ(state.ppiX, 96);
  driver_.ClickButton(13);
  auto* setup = dynamic_cast<FormSetupWindow*>(GetKindController(kFormSetupKind));
  ASSERT_NE(setup, nullptr);
  setup->SelectPage(kSetupPicturePage);
  ClickControl(FindChildWindowById(kSetupSnapToGrid, FindWindowSlot(kFormSetupKind)));
  setup->ChooseGridSpacing(2);
  ASSERT_TRUE(setup->Confirm());
  window_test::KindWindowDriver::Settle();
  SelectAllElements(&state);
  win::headless::PressKey(win::VK_RIGHT);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.layout->elements[0].rect.left, 1250);
  SetPreferenceFlag(kPrefSnapToGrid, 0);
}

// Preview shows one sample form of the layout being designed, with the
// element drawn there now, and leaves the designer's layout as it was.
TEST_F(FormDesignerWindowTest, PreviewShowsASampleFormOfTheLayoutBeingDesigned) {
  std::vector<FormElement> rule(1);
  SetFormElementKind(&rule[0], kFormElementLine);
  rule[0].rect = {500, 500, 3000, 500};
  OpenOn(rule);
  DesignerState& state = TheDesigner();
  driver_.ClickButton(14);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << "Preview opens";
  EXPECT_EQ(FormPreview_PageCount(), 1);
  EXPECT_FALSE(state.changed);
  EXPECT_EQ(state.layout->elements.size(), 1u);
}

TEST_F(FormDesignerWindowTest, FontDressesTheSelectionAndUndoTakesItBack) {
  std::vector<FormElement> texts(2);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SetFormElementKind(&texts[k], kFormElementText);
    texts[k].flags |= kFormFlagOwnText;
    texts[k].text = "Words";
    texts[k].rect = {500, static_cast<std::int32_t>(500 + 500 * k), 3000, static_cast<std::int32_t>(700 + 500 * k)};
    texts[k].fontSize = k == 0 ? 12 : 8;
  }
  OpenOn(texts);
  DesignerState& state = TheDesigner();
  EXPECT_FALSE(win::IsWindowEnabled(FindChildWindowById(15, driver_.Slot()))) << "nothing selected";
  DispatchKindTable22(0, kFormDesignerKind);  // Edit > Select All
  EXPECT_TRUE(win::IsWindowEnabled(FindChildWindowById(15, driver_.Slot())));
  win::RECT button{};
  win::GetWindowRect(FindChildWindowById(15, driver_.Slot()), &button);
  win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  win::headless::PressKey(win::VK_RETURN);  // the font dialog's OK
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.layout->elements[1].fontSize, 12);
  EXPECT_TRUE(state.changed);
  driver_.ClickButton(10);
  EXPECT_EQ(state.layout->elements[1].fontSize, 8);
  EXPECT_FALSE(state.changed);
}

// Save As hands the designer's layout to Save Form As, whose file holds it
// and which the customise-form chooser then lists as a custom layout of
// the form type.
TEST_F(FormDesignerWindowTest, SaveAsWritesTheFileTheChooserThenLists) {
  OpenKind(kFormDesignerKind);
  window_test::KindWindowDriver::Settle();
  ASSERT_TRUE(TheDesigner().layout.has_value());
  const std::size_t elements = TheDesigner().layout->elements.size();
  ASSERT_GT(elements, 0u);
  driver_.ClickButton(3);
  auto* window = dynamic_cast<SaveFormAsWindow*>(GetKindController(kSaveFormAsKind));
  ASSERT_NE(window, nullptr);
  ASSERT_GE(FindWindowSlot(kSaveFormAsKind), 0);
  CurrentWindow = FindWindowSlot(kSaveFormAsKind);
  win::headless::InjectKey(win::VK_CONTROL, true);
  win::headless::PressKey('A');
  win::headless::InjectKey(win::VK_CONTROL, false);
  win::headless::TypeText("Our Own Invoice");
  win::headless::PressKey(win::VK_TAB);
  window_test::KindWindowDriver::Settle();
  ASSERT_TRUE(window->Save());
  window_test::KindWindowDriver::Settle();
  const std::int32_t position = FindLayoutByName("Our Own Invoice", 0, false);
  ASSERT_GE(position, 0);
  EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(position)].source, kLayoutSourceCustom);
  EXPECT_EQ(TheDesigner().entry.name, "Our Own Invoice") << "the designer goes on with the saved file";
  ASSERT_TRUE(TheDesigner().layout.has_value());
  EXPECT_EQ(TheDesigner().layout->elements.size(), elements) << "the file holds the designer's layout";
}

// The picture tool starts a new picture with the program's own picture,
// its box in the picture's proportions.
// Each tool shows its picture, the current tool's inverted; choosing
// another tool moves the inversion.
TEST_F(FormDesignerWindowTest, TheToolsShowTheirPicturesAndTheCurrentOneInverted) {
  OpenOnARule();
  const std::int32_t own = driver_.Slot();
  const win::HWND hwnd = AppWindows[own].hwnd;
  for (const std::int32_t current : {kDesignerToolSelect, kDesignerToolRectangle}) {
    driver_.ClickField(3 + current);
    window_test::KindWindowDriver::Settle();
    ASSERT_EQ(TheDesigner().currentTool, current);
    for (std::int32_t tool = kDesignerToolSelect; tool <= kDesignerToolLine; ++tool) {
      const designertest::ProgramPicture picture(4040 + tool);
      ASSERT_NE(picture.bits, nullptr) << tool;
      const gdi::RECT field = GetFieldRectById(3 + tool, own);
      EXPECT_TRUE(ShowsPicture(hwnd, field, picture, tool == current)) << "tool " << tool << ", current " << current;
      EXPECT_FALSE(ShowsPicture(hwnd, field, picture, tool != current)) << "tool " << tool << ", current " << current;
    }
  }
  driver_.Picture("designer_window_tools.png");
}

TEST_F(FormDesignerWindowTest, ANewPictureShowsTheProgramsPictureInItsProportions) {
  OpenOnARule();
  DesignerState& state = TheDesigner();
  driver_.ClickField(5);  // the picture tool
  EXPECT_EQ(state.currentTool, kDesignerToolPicture);
  driver_.ClickField(1);
  ASSERT_EQ(state.layout->elements.size(), 2u);
  const FormElement& picture = state.layout->elements[0];
  ASSERT_EQ(FormElementKind(picture), kFormElementPicture);
  PackedDibLayout dib;
  ASSERT_TRUE(PackedDibLayoutOf(picture.picture.data(), picture.picture.size(), &dib)) << "a picture of its own";
  EXPECT_EQ(dib.width, 120);
  EXPECT_EQ(std::abs(dib.height), 80);
  const std::int32_t width = picture.rect.right - picture.rect.left;
  const std::int32_t height = picture.rect.bottom - picture.rect.top;
  ASSERT_GT(height, 0);
  EXPECT_NEAR(static_cast<double>(width) / height, 1.5, 0.01);
  EXPECT_TRUE(state.changed);
  driver_.Picture("designer_window_picture.png");
}

// The context menu's Fill Color: the colour dialog opens on the selected
// field's colour, the colour chosen fills it, and Undo takes it back.
TEST_F(FormDesignerWindowTest, FillColorFillsTheSelectedFieldAndUndoTakesItBack) {
  OpenOn({ThankYouText({1000, 1000, 3000, 1300})});
  DesignerState& state = TheDesigner();
  win::headless::AdvanceClock(win::GetDoubleClickTime() + 1);
  win::headless::Click(ScreenPointOf(state.layout->elements[0]));
  window_test::KindWindowDriver::Settle();
  ASSERT_EQ(state.selectionCount, 1);
  CurrentWindow = driver_.Slot();
  win::headless::PressKey(win::VK_SPACE);  // the first basic colour
  win::headless::PressKey(win::VK_RETURN);
  ContextMenuCommand(kDesignerContextMenu, kDesignerFillColourItem, -1);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.layout->elements[0].fillColour, 0x008080FFu);  // red 255, green and blue 128
  EXPECT_TRUE(state.changed);
  driver_.Picture("designer_window_filled.png");
  driver_.ClickButton(10);
  EXPECT_EQ(state.layout->elements[0].fillColour, kWhite);
  EXPECT_FALSE(state.changed);
}

// Where the dialog in front stood while it ran; it is then cancelled. The
// timer waits on while no dialog is in front yet.
win::RECT seenDialog{};

void LookAtTheDialogAndCancel(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  const win::HWND active = win::GetActiveWindow();
  char kind[16] = {};
  win::GetClassName(active, kind, sizeof kind);
  if (std::string(kind) != win::WC_DIALOG) return;
  win::KillTimer(nullptr, id);
  win::GetWindowRect(active, &seenDialog);
  win::headless::PressKey(win::VK_ESCAPE);
}

// The Text Format dialog from the info palette's Properties, the colour
// dialog from its fill and border colour buttons and a picture's dialog
// from a double-click all open centred on the frame, not over the small
// palette.
TEST_F(FormDesignerWindowTest, TheElementAndColourDialogsOpenCentredOnTheFrame) {
  FormElement picture;
  SetFormElementKind(&picture, kFormElementPicture);
  picture.rect = {1000, 3000, 3000, 4500};
  OpenOn({ThankYouText({500, 1000, 3000, 1400}), picture});
  win::RECT frame{};
  win::GetWindowRect(FrameWindow, &frame);
  const auto expectCentred = [&frame](const char* dialog) {
    ASSERT_GT(seenDialog.right, seenDialog.left) << dialog << " dialog ran";
    EXPECT_NEAR(seenDialog.left + seenDialog.right, frame.left + frame.right, 2) << dialog;
    EXPECT_NEAR(seenDialog.top + seenDialog.bottom, frame.top + frame.bottom, 2) << dialog;
  };
  seenDialog = win::RECT{};
  DoubleClickElement(0);
  const std::int32_t palette = FindWindowSlot(kInfoPaletteKind);
  ASSERT_NE(palette, -1) << "the palette opens";
  win::SetTimer(nullptr, 0, 50, LookAtTheDialogAndCancel);
  ClickControl(FindChildWindowById(kPaletteProperties, palette));
  window_test::KindWindowDriver::Settle();
  expectCentred("Text Format");
  const struct {
    std::int32_t page, button;
    const char* dialog;
  } colours[] = {{kPaletteSizeTab, kPaletteFillColour, "fill colour"},
                 {kPaletteBorderTab, kPaletteBorderColour, "border colour"}};
  for (const auto& c : colours) {
    ClickControl(FindChildWindowById(c.page, palette));
    window_test::KindWindowDriver::Settle();
    seenDialog = win::RECT{};
    win::SetTimer(nullptr, 0, 50, LookAtTheDialogAndCancel);
    ClickControl(FindChildWindowById(c.button, palette));
    window_test::KindWindowDriver::Settle();
    expectCentred(c.dialog);
  }
  dynamic_cast<InfoPaletteWindow*>(GetKindController(kInfoPaletteKind))->Cancel();
  window_test::KindWindowDriver::Settle();

  seenDialog = win::RECT{};
  win::SetTimer(nullptr, 0, 50, LookAtTheDialogAndCancel);
  DoubleClickElement(1);
  window_test::KindWindowDriver::Settle();
  expectCentred("picture");
}

// The canvas's pixels, row by row.
std::vector<std::uint32_t> CanvasPixels(const DesignerState& state) {
  std::vector<std::uint32_t> pixels;
  const AppRect& r = state.canvasRect;
  for (std::int32_t y = r.top; y < r.bottom; ++y)
    for (std::int32_t x = r.left; x < r.right; ++x) pixels.push_back(win::headless::GetWindowPixel(state.canvasWindow, {x, y}));
  return pixels;
}

// Strips just outside an element's rectangle, where its pens, borders and
// handles spill over, each painted again on its own: the canvas must come
// out as it was drawn whole.
TEST_F(FormDesignerWindowTest, TheCanvasPaintedAgainInStripsIsTheCanvasDrawnWhole) {
  const std::uint32_t sides = kFormFlagBorderLeft | kFormFlagBorderRight | kFormFlagBorderTop | kFormFlagBorderBottom;
  FormElement data;
  SetFormElementKind(&data, kFormElementData);
  data.item = 1;
  data.rect = {500, 500, 2500, 800};
  data.flags |= sides;
  data.borderWidth = 5;
  FormElement text;
  SetFormElementKind(&text, kFormElementText);
  text.flags |= kFormFlagOwnText | kFormFlagRounded;
  text.text = "Thank you for your business";
  text.rect = {3000, 500, 5000, 900};
  text.borderWidth = 3;
  FormElement box;
  SetFormElementKind(&box, kFormElementRectangle);
  box.rect = {500, 1500, 2500, 2500};
  box.font = 6;
  FormElement rule;
  SetFormElementKind(&rule, kFormElementLine);
  rule.rect = {3000, 1500, 5000, 1500};
  rule.font = 6;
  FormElement picture;
  SetFormElementKind(&picture, kFormElementPicture);
  picture.rect = {500, 3000, 1500, 3600};
  OpenOn({data, text, box, rule, picture});
  DesignerState& state = TheDesigner();
  for (std::size_t k : {0u, 2u, 3u}) state.layout->elements[k].flags |= kFormFlagSelected;
  state.selectionCount = CountSelectedElements(*state.layout);
  InvalidateDesignerCanvas(state);
  win::UpdateWindow(state.canvasWindow);
  const std::vector<std::uint32_t> whole = CanvasPixels(state);
  for (const FormElement& element : state.layout->elements) {
    const AppRect p = LayoutRectToPixels(state, element.rect);
    for (int away = 1; away <= 16; away += 3) {
      const gdi::RECT strips[] = {{p.left - away - 2, p.top - 20, p.left - away, p.bottom + 20},
                                  {p.right + away, p.top - 20, p.right + away + 2, p.bottom + 20},
                                  {p.left - 20, p.top - away - 2, p.right + 20, p.top - away},
                                  {p.left - 20, p.bottom + away, p.right + 20, p.bottom + away + 2}};
      for (const gdi::RECT& strip : strips) {
        win::InvalidateRect(state.canvasWindow, &strip, win::TRUE);
        win::UpdateWindow(state.canvasWindow);
      }
    }
  }
  EXPECT_EQ(CanvasPixels(state), whole);
}

}  // namespace
