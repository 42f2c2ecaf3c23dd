// The form preview: where its pages stand at a zoom for a printer and a
// screen, how far they scroll, the zoom the field takes, and the window
// headless over a layout's sample form and over a stored sale, whose Print
// prints it for real.
#include "forms/form_preview_window.h"

#include <gtest/gtest.h>

#include "forms/form_preview_frames.h"
#include "forms/forms_window_fixture.h"
#include "forms/standard_layouts.h"
#include "forms/transaction_form_printing.h"
#include "shell/file_commands.h"
#include "windows/window_accessors.h"
#include "win/rects.h"
#include "windows/menu_command_list.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::DeliveryOf;
using formstest::NewSale;

struct FramesCase {
  const char* name;
  PageGeometry printer;
  std::int32_t screenX, screenY;
  double zoom;
  gdi::RECT page, printable;
  std::int32_t gap;
};

// Expected frames worked by hand: size × zoom × screen dpi ÷ printer dpi,
// truncated, moved 20 pixels inside the area at (10, 40).
TEST(FormPreviewFrames, PagesAndPrintableAreasAtTheZoom) {
  const PageGeometry letter300{300, 300, {-75, -75, 2475, 3225}, {0, 0, 2400, 3150}};
  const FramesCase cases[] = {
      {"a 300 dpi Letter printer at 50 percent", letter300, 96, 96, 0.5, {30, 60, 438, 588}, {42, 72, 426, 576}, 25},
      {"the same at 100 percent", letter300, 96, 96, 1.0, {30, 60, 846, 1116}, {54, 84, 822, 1092}, 50},
      {"a screen without a resolution counts 80 dpi", letter300, 0, 0, 1.0, {30, 60, 710, 940}, {50, 80, 690, 920},
       50},
      // 680 × 80 ÷ 3.3125 = 16422.6; 20 × 80 ÷ 3.3125 = 483.0
      {"a printer without a resolution", PageGeometry{}, 80, 80, 1.0, {30, 60, 16452, 21312},
       {513, 1026, 15969, 20346}, 50},
      {"zoom 5 has a gap of 250", letter300, 96, 96, 5.0, {30, 60, 4110, 5340}, {150, 180, 3990, 5220}, 250},
  };
  for (const FramesCase& c : cases) {
    const FormPreviewFrames f = FormPreview_Frames(c.printer, c.screenX, c.screenY, c.zoom, 10, 40);
    EXPECT_TRUE(win::EqualRect(&f.page, &c.page))
        << c.name << ": page " << f.page.left << " " << f.page.top << " " << f.page.right << " " << f.page.bottom;
    EXPECT_TRUE(win::EqualRect(&f.printable, &c.printable))
        << c.name << ": printable " << f.printable.left << " " << f.printable.top << " " << f.printable.right << " "
        << f.printable.bottom;
    EXPECT_EQ(f.gap, c.gap) << c.name;
  }
}

TEST(FormPreviewFrames, ThreePagesScrollThroughEachPageAndGap) {
  const PageGeometry letter300{300, 300, {-75, -75, 2475, 3225}, {0, 0, 2400, 3150}};
  const FormPreviewFrames f = FormPreview_Frames(letter300, 96, 96, 0.5, 0, 0);
  // Pages 528 high with gaps of 25.
  EXPECT_EQ(FormPreview_TotalHeight(f, 3), 3 * (528 + 25));
  EXPECT_EQ(FormPreview_VerticalRange(f, 3, 16), (1659 + 16 + 39) / 16);
  EXPECT_EQ(FormPreview_HorizontalRange(f, 16), (408 + 16 + 39) / 16);
}

TEST(FormPreviewZoom, TheFieldTakesUpTo500Percent) {
  const struct {
    double percent;
    bool taken;
    double zoom;
  } cases[] = {{500, true, 5.0}, {500.5, true, 5.005}, {501, false, 0}, {25, true, 0.25}, {0, false, 0}, {-10, false, 0}};
  for (const auto& c : cases) {
    double zoom = -1;
    EXPECT_EQ(FormPreview_TakeZoom(c.percent, &zoom), c.taken) << c.percent;
    if (c.taken) EXPECT_DOUBLE_EQ(zoom, c.zoom) << c.percent;
  }
  const struct {
    double zoom;
    const char* shown;
  } texts[] = {{1.0, "100%"}, {0.875, "87.5%"}, {5.0, "500%"}, {1.2345, "123.45%"}};
  for (const auto& t : texts) EXPECT_EQ(FormPreview_ZoomText(t.zoom), t.shown) << t.zoom;
}

class FormPreviewWindowTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormPrinting();
    RegisterFormPreviewWindow();
  }
  void TearDown() override {
    SetPrintMenuServices(PrintMenuServices{});
    FormsWindowTest::TearDown();
  }
  // Types the zoom and commits it with Tab, as the program's own message
  // loop takes it.
  void TypeZoom(const char* percent) const {
    preview_.Type(kPreviewZoomField, percent);
    win::headless::PressKey(win::VK_TAB);
    window_test::PumpAsMainLoop();
    window_test::KindWindowDriver::Settle();
  }
  window_test::KindWindowDriver preview_{kFormPreviewKind};
};

// The designer's way in: one sample form, Print hidden; 501 percent is
// refused with its message and the old zoom kept, 500 is taken.
TEST_F(FormPreviewWindowTest, ASampleFormZoomsUpTo500Percent) {
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(2, 0));
  FormPreview_ShowLayout(2, layout);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << Shown();
  EXPECT_EQ(FormPreview_PageCount(), 1);
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kFormPreviewPrintButton, FindWindowSlot(kFormPreviewKind))));
  preview_.Picture("form_preview_sample.png");
  const std::int32_t fullHeight = FormPreview_CurrentFrames().PageHeight();

  TypeZoom("501");
  EXPECT_NE(Shown().find(GetIndString(kPreviewTexts, kZoomTooLargeItem).c_str()), std::string::npos) << Shown();
  EXPECT_DOUBLE_EQ(FormPreview_Zoom(), 1.0);

  Shown().clear();
  TypeZoom("50");
  EXPECT_EQ(Shown(), "");
  EXPECT_DOUBLE_EQ(FormPreview_Zoom(), 0.5);
  EXPECT_NEAR(FormPreview_CurrentFrames().PageHeight(), fullHeight / 2, 1);
  preview_.Picture("form_preview_half.png");

  TypeZoom("500");
  EXPECT_EQ(Shown(), "");
  EXPECT_DOUBLE_EQ(FormPreview_Zoom(), 5.0);
  // The zoom is kept for the next preview: back to 100 percent.
  TypeZoom("100");
  preview_.ClickButton(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kFormPreviewKind), 0);
  EXPECT_EQ(FormPreview_PageCount(), 0);
}

// The print menu's preview of a stored sale: previewing marks nothing;
// File > Print prints it for real, marks it and closes the preview.
TEST_F(FormPreviewWindowTest, AStoredSalePreviewsThenPrints) {
  const std::int32_t sale = NewSale("00000321", 0);
  FormPreview_SetRequest(2, sale, kLayoutSourceUnchosen, 0, 1, 0, 0);
  Open(kFormPreviewKind);
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << Shown();
  EXPECT_EQ(FormPreview_PageCount(), 1);
  EXPECT_EQ(DeliveryOf(sale), 0) << "a preview marks nothing";
  preview_.Picture("form_preview_sale.png");

  const std::string path = folder_.Native("Preview.pdf");
  AnswerFileDialog(path);
  CurrentWindow = FindWindowSlot(kFormPreviewKind);
  PrintFrontWindowCommand();
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(WordsStarting(path, "00000321"), (std::vector<std::string>{"00000321"}));
  EXPECT_EQ(DeliveryOf(sale), 3);
  EXPECT_LT(FindWindowSlot(kFormPreviewKind), 0);
}

// A sale deleted while it is previewed is said to be gone instead of
// printed.
TEST_F(FormPreviewWindowTest, ADeletedSaleIsNotPrinted) {
  const std::int32_t sale = NewSale("00000322", 0);
  FormPreview_SetRequest(2, sale, kLayoutSourceUnchosen, 0, 1, 0, 0);
  Open(kFormPreviewKind);
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << Shown();
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeDocument, sale);
  EndUpdate();
  preview_.ClickButton(kFormPreviewPrintButton);
  EXPECT_NE(Shown().find(GetIndString(kPreviewTexts, kRecordGoneItem).c_str()), std::string::npos) << Shown();
  EXPECT_GE(FindWindowSlot(kFormPreviewKind), 0);
}

}  // namespace
