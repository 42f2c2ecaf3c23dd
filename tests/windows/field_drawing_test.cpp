// Drawing values into fields by type: what each type draws with and without
// a text and when it is not usable; hidden fields and the field under an
// open edit are never drawn over; the colour modes of DrawFieldString.
#include "windows/field_drawing.h"

#include <gtest/gtest.h>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "window_test_support.h"
#include "windows/control_drawing.h"
#include "windows/window_accessors.h"

namespace window_test {
namespace {

constexpr gdi::COLORREF kWhite = 0xFFFFFF;
constexpr gdi::COLORREF kMarker = 0x3050D0;

class FieldDrawingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    savedColourDrawing_ = ColourDrawing;
    ColourDrawing = true;
    std::copy(std::begin(StandardColours), std::end(StandardColours), std::begin(savedColours_));
    InitStandardColours();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
    win::ShowWindow(AppWindows[0].hwnd, win::SW_SHOW);
    CurrentWindow = 0;
    SetPort(AppWindows[0].hwnd);
  }
  void TearDown() override {
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    std::copy(std::begin(savedColours_), std::end(savedColours_), std::begin(StandardColours));
    ColourDrawing = savedColourDrawing_;
    WindowTest::TearDown();
  }

  FieldEntry& Field() { return AppWindows[0].fields[0]; }
  void MakeField(std::int32_t type, bool usable, std::uint32_t extra = 0) {
    Field().flags = (static_cast<std::uint32_t>(type) << 8) | (usable ? kFieldEnabled : 0) | extra;
    AppWindows[0].focusFieldId = 0;
  }
  void EraseAround() {
    const gdi::COLORREF white = kWhite;
    SetPortBackColour(&white);
    gdi::RECT all{0, 0, 2000, 2000};
    EraseRect(&all);
  }
  // Pixels of the colour (or, with none, of any colour but white) in the
  // field's rectangle grown by the inset frame's margins. The window's
  // pixels read red in the high byte, a colour value in the low one.
  int PixelsAround(const gdi::COLORREF* wanted = nullptr) {
    const win::RECT r = Field().rect;
    const gdi::COLORREF c = wanted != nullptr ? *wanted : 0;
    const gdi::COLORREF pixelOfColour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const gdi::COLORREF* colour = wanted != nullptr ? &pixelOfColour : nullptr;
    int count = 0;
    for (int x = r.left - 3; x <= r.right + 3; ++x) {
      for (int y = r.top - 2; y <= r.bottom + 2; ++y) {
        const gdi::COLORREF pixel = win::headless::GetWindowPixel(AppWindows[0].hwnd, {x, y}) & 0xFFFFFF;
        count += colour != nullptr ? pixel == *colour : pixel != kWhite;
      }
    }
    return count;
  }

  bool savedColourDrawing_ = false;
  gdi::COLORREF savedColours_[kStandardColourCount] = {};
};

TEST_F(FieldDrawingTest, EachTypeDrawsItsValueAndHiddenOrEditedFieldsAreLeftAlone) {
  struct Case {
    const char* what;
    std::int32_t type;
    const char* text;
    bool usable;
    bool drawn;
  };
  const Case cases[] = {
      {"text", 0, "Wages", true, true},
      {"text without a text", 0, nullptr, true, false},
      {"text of a group", 16, "Wages", true, true},
      {"wrapped text box", 14, "Paid on the first of every month", true, true},
      {"pop-up field", 3, "Cash", true, true},
      {"pop-up field without a text", 3, nullptr, true, false},
      {"labelled text", 5, "Total", true, true},
      {"checked box", 6, "1", true, true},
      {"cleared box", 6, nullptr, true, false},
      {"checked box not usable", 6, "1", false, false},
      {"pressed arrow", 7, "1", true, true},
      {"arrow not usable", 7, nullptr, false, false},
      {"inset frame", 9, nullptr, true, true},
      {"banner text", 10, "Payroll", true, true},
      {"filled box", 11, nullptr, true, true},
      {"sunken box", 12, nullptr, true, true},
      {"focus text", 13, "Due", true, true},
      {"focus text not usable", 13, "Due", false, false},
      {"a type that draws nothing", 1, "Wages", true, false},
  };
  StandardColours[8] = kMarker;  // caption text, to show on the white test background
  for (const Case& c : cases) {
    MakeField(c.type, c.usable);
    EraseAround();
    FieldSetText(0, c.text);
    EXPECT_EQ(PixelsAround() > 0, c.drawn) << c.what;

    MakeField(c.type, c.usable, kFieldHidden);
    EraseAround();
    FieldSetText(0, c.text);
    EXPECT_EQ(PixelsAround(), 0) << c.what << ", hidden";
  }

  // The field hosting an open edit keeps what the edit shows.
  MakeField(0, true);
  AppWindows[0].editFieldId = Field().id;
  AppWindows[0].editHostFieldId = Field().id;
  EraseAround();
  FieldSetText(0, "Wages");
  EXPECT_EQ(PixelsAround(), 0);
  AppWindows[0].editFieldId = 0;
  FieldSetText(0, "Wages");
  EXPECT_GT(PixelsAround(), 0);

  // Out of range draws nothing and does not fail.
  FieldSetText(-1, "x");
  FieldSetText(AppWindows[0].fieldCount, "x");
}

TEST_F(FieldDrawingTest, ButtonColoursOnlyForAClickableFieldThatIsNotUsableAndTheBannerInCaptionColours) {
  StandardColours[2] = kMarker;  // the button text
  struct Case {
    const char* what;
    bool clickable;
    bool usable;
    bool buttonColours;
  };
  const Case cases[] = {
      {"clickable, not usable", true, false, true},
      {"clickable and usable", true, true, false},
      {"not clickable, not usable", false, false, false},
  };
  for (const Case& c : cases) {
    MakeField(0, c.usable, c.clickable ? kFieldClickable : 0);
    EraseAround();
    DrawFieldString("WWWW", 0, kFieldTextButton, 0);
    EXPECT_EQ(PixelsAround(&kMarker) > 0, c.buttonColours) << c.what;
    EXPECT_GT(PixelsAround(), 0) << c.what;
  }

  StandardColours[8] = kMarker;  // the caption text
  MakeField(10, true);
  EraseAround();
  FieldSetText(0, "WWWW");
  EXPECT_GT(PixelsAround(&kMarker), 0);
  gdi::COLORREF text = 0;
  GetPortTextColour(&text);
  EXPECT_EQ(text, 0u) << "the port's colours are put back";

  // A banner without a text is filled in the field's own colour.
  MakeField(10, true, kFieldHasColour);
  Field().colour = kMarker;
  EraseAround();
  FieldSetText(0, nullptr);
  EXPECT_GT(PixelsAround(&kMarker), 0);
}

TEST_F(FieldDrawingTest, AFieldThatIsNotUsableGetsItsInsetFrameAfterItsText) {
  MakeField(0, false, kFieldInsetFrame);
  EraseAround();
  FieldSetText(0, "Wages");
  const win::RECT r = Field().rect;
  int frame = 0;
  for (int y = r.top - 2; y < r.bottom + 2; ++y) {
    frame += (win::headless::GetWindowPixel(AppWindows[0].hwnd, {r.left - 3, y}) & 0xFFFFFF) != kWhite;
  }
  EXPECT_GT(frame, 0);

  MakeField(0, true, kFieldInsetFrame);
  EraseAround();
  FieldSetText(0, "Wages");
  frame = 0;
  for (int y = r.top - 2; y < r.bottom + 2; ++y) {
    frame += (win::headless::GetWindowPixel(AppWindows[0].hwnd, {r.left - 3, y}) & 0xFFFFFF) != kWhite;
  }
  EXPECT_EQ(frame, 0) << "a usable field is framed by its window, not here";
}

}  // namespace
}  // namespace window_test
