// The colour dialog chosen from by keys and by clicks, with the caller's
// custom colours kept across closes.
#include "controls_test_support.h"

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/messagebox.h"
#include "win/rects.h"
#include "win/timers.h"

namespace win::testing {
namespace {

constexpr int kFirstBasic = 0x0500, kFirstCustom = 0x0530, kSample = 0x0540;

class ColourDialogTest : public ControlsTest {
 protected:
  CHOOSECOLOR Request(DWORD flags, COLORREF start) {
    return CHOOSECOLOR{sizeof(CHOOSECOLOR), parent, start, custom, flags};
  }
  COLORREF custom[16] = {RGB(1, 2, 3), RGB(4, 5, 6)};
};

TEST_F(ColourDialogTest, TypedValuesAreTheAnswerAndOutOfRangeOnesAreBounded) {
  struct Case {
    const char *red, *green, *blue;
    COLORREF answer;
  };
  const Case cases[] = {{"12", "34", "56", RGB(12, 34, 56)},
                        {"300", "abc", "255", RGB(255, 0, 255)},
                        {"", "0", "7", RGB(0, 0, 7)}};
  for (const Case& c : cases) {
    CHOOSECOLOR cc = Request(CC_FULLOPEN | CC_RGBINIT, RGB(9, 9, 9));
    headless::PressKey(VK_TAB);  // the first custom colour
    headless::PressKey(VK_TAB);  // red
    for (const char* value : {c.red, c.green, c.blue}) {
      headless::PressKey(VK_END);
      for (int i = 0; i < 3; ++i) headless::PressKey(VK_BACK);
      headless::TypeText(value);
      if (value != c.blue) headless::PressKey(VK_TAB);
    }
    headless::PressKey(VK_RETURN);  // in the blue field: OK
    ASSERT_TRUE(ChooseColor(&cc)) << c.red << "," << c.green << "," << c.blue;
    EXPECT_EQ(cc.rgbResult, c.answer) << c.red << "," << c.green << "," << c.blue;
  }
}

TEST_F(ColourDialogTest, AColourPressedIsChosenAndCancelKeepsTheStartAndTheAddedCustomColours) {
  CHOOSECOLOR cc = Request(CC_FULLOPEN, RGB(9, 9, 9));
  headless::PressKey(VK_SPACE);  // the first basic colour
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 128));

  // A custom colour chosen, the first basic one added twice from the
  // second slot on, then cancelled: the answer stays, the slots keep the adds.
  cc = Request(CC_FULLOPEN | CC_RGBINIT, RGB(9, 9, 9));
  headless::PressKey(VK_TAB);    // the first custom colour
  headless::PressKey(VK_SPACE);  // chooses RGB(1, 2, 3)
  for (int i = 0; i < 4; ++i) headless::PressKey(VK_TAB);  // red, green, blue, Add
  headless::PressKey(VK_SPACE);  // into slot 0
  headless::PressKey(VK_SPACE);  // into slot 1
  headless::PressKey(VK_ESCAPE);
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
  EXPECT_EQ(custom[0], RGB(1, 2, 3));
  EXPECT_EQ(custom[1], RGB(1, 2, 3));
  EXPECT_EQ(custom[2], RGB(0, 0, 0));

  // No custom array: the slots start white and nothing is written back.
  cc = CHOOSECOLOR{sizeof(CHOOSECOLOR), parent, 0, nullptr, 0};
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_SPACE);
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 255, 255));
}

struct Seen {
  DWORD sampleBefore = 0, sampleAfter = 0;
  bool sixteenCustom = false;
};
Seen seen;

DWORD CentrePixel(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  UpdateWindow(dialog);
  Pump(dialog);
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &centre);
  return headless::GetWindowPixel(dialog, centre);
}

void ClickTheDeepBlue(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  seen.sampleBefore = CentrePixel(dialog, kSample);
  RECT r;
  GetWindowRect(GetDlgItem(dialog, kFirstBasic + 28), &r);  // RGB(0, 0, 255)
  headless::Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump(dialog);
  seen.sampleAfter = CentrePixel(dialog, kSample);
  headless::SaveWindowPNG(dialog, PicturePath("colour_dialog.png").c_str());
  seen.sixteenCustom = GetDlgItem(dialog, kFirstCustom + 15) != nullptr;
  headless::PressKey(VK_RETURN);
}

TEST_F(ColourDialogTest, AClickedColourShowsInTheSampleAndIsTheAnswer) {
  seen = Seen{};
  CHOOSECOLOR cc = Request(CC_FULLOPEN | CC_RGBINIT, RGB(255, 0, 0));
  SetTimer(nullptr, 0, 50, ClickTheDeepBlue);
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_TRUE(seen.sixteenCustom);
  EXPECT_EQ(seen.sampleBefore, Rgb(RGB(255, 0, 0)));
  EXPECT_EQ(seen.sampleAfter, Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(cc.rgbResult, RGB(0, 0, 255));
}

}  // namespace
}  // namespace win::testing
