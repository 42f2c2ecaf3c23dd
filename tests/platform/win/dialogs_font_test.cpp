// The font dialog chosen from by keys, with our own template and with a
// program's template and hook.
#include "controls_test_support.h"

#include <cstring>

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/messagebox.h"
#include "win/program_resources.h"
#include "win/rects.h"
#include "win/timers.h"

namespace win::testing {
namespace {

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  int dpi = gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

class FontDialogTest : public ControlsTest {
 protected:
  void TearDown() override {
    RegisterProgramResources(nullptr, 0);
    ControlsTest::TearDown();
  }
  CHOOSEFONT Request(DWORD flags) {
    font = gdi::LOGFONT{};
    return CHOOSEFONT{sizeof(CHOOSEFONT), parent, nullptr, &font, 0, flags, RGB(0, 0, 0), 0, nullptr, nullptr,
                      nullptr, nullptr, 0, 0, 0};
  }
  gdi::LOGFONT font{};
};

TEST_F(FontDialogTest, FaceStyleSizeAndEffectsChosenByKeys) {
  CHOOSEFONT cf = Request(CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST);
  cf.rgbColors = RGB(1, 2, 3);  // not among the colours: the first is offered
  headless::TypeText("t");             // the face list has the focus first
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_END);  // Bold Italic
  headless::PressKey(VK_TAB);
  headless::TypeText("14");
  headless::PressKey(VK_TAB);  // OK
  headless::PressKey(VK_TAB);  // Cancel
  headless::PressKey(VK_TAB);  // Strikeout
  headless::PressKey(VK_TAB);  // Underline
  headless::PressKey(VK_SPACE);
  headless::PressKey(VK_TAB);  // Colour
  headless::TypeText("r");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(font.lfFaceName, "Times New Roman");
  EXPECT_EQ(font.lfWeight, gdi::FW_BOLD);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 0);
  EXPECT_EQ(font.lfHeight, -(14 * ScreenDpi() + 36) / 72);
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_EQ(cf.nFontType, BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE);
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
}

TEST_F(FontDialogTest, OkNeedsAFaceAndASizeAndCancelAnswersFalse) {
  CHOOSEFONT cf = Request(CF_SCREENFONTS | CF_FORCEFONTEXIST);
  ::testing::internal::CaptureStderr();
  headless::PressKey(VK_RETURN);  // no face yet: refused
  headless::TypeText("a");
  headless::PressKey(VK_RETURN);  // no size yet: refused, the size list takes the focus
  headless::TypeText("9");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("no font with that name"), std::string::npos);
  EXPECT_NE(told.find("size must be a number"), std::string::npos);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(cf.iPointSize, 90);
  EXPECT_EQ(cf.nFontType, REGULAR_FONTTYPE | SCREEN_FONTTYPE);

  cf = Request(CF_SCREENFONTS);
  headless::PressKey(VK_ESCAPE);
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(font.lfFaceName, "");

  cf = Request(CF_SCREENFONTS | CF_ENABLETEMPLATE);
  cf.lpTemplateName = MAKEINTRESOURCE(2001);  // the program has none
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(FontDialogTest, ASizeIsTypedWithOneDecimalAndOneNotANumberIsRefused) {
  CHOOSEFONT cf = Request(CF_SCREENFONTS | CF_FORCEFONTEXIST);
  ::testing::internal::CaptureStderr();
  headless::TypeText("a");
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_TAB);  // the size field
  // Each refused; the field keeps the focus with its text selected.
  for (const char* wrong : {"ten", "0.5", "1000", "10.55", "1e2", "12pt"}) {
    headless::TypeText(wrong);
    headless::PressKey(VK_RETURN);
  }
  headless::TypeText("10.5");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(Count(::testing::internal::GetCapturedStderr(), "size must be a number"), 6u);
  EXPECT_EQ(cf.iPointSize, 105);
  EXPECT_EQ(font.lfHeight, -(105 * ScreenDpi() + 360) / 720);

  // With the list down Return closes it; the next one is OK's.
  cf = Request(CF_SCREENFONTS | CF_FORCEFONTEXIST);
  headless::TypeText("a");
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_F4);
  headless::PressKey(VK_DOWN);  // 8
  headless::PressKey(VK_DOWN);  // 9
  headless::PressKey(VK_RETURN);
  headless::PressKey(VK_DOWN);  // 10
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(cf.iPointSize, 100);

  cf = Request(CF_SCREENFONTS | CF_FORCEFONTEXIST);
  headless::TypeText("a");
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_TAB);
  headless::TypeText("999.0");
  headless::PressKey(VK_TAB);  // on to OK
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(cf.iPointSize, 9990);
}

// ---- A program's template and hook ----

constexpr WORD kOwnField = 1161;

struct HookLog {
  LPARAM initParam = 0;
  std::string faceAtStart;
  std::string sizeAtStart;
  bool ownFieldThere = false;
  std::vector<LONG> weightsSeen;  // the dialog's font at each style change
};
HookLog hookLog;

std::uintptr_t Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    hookLog.initParam = lParam;
    char text[64];
    GetDlgItemText(dialog, cmb1, text, sizeof text);
    hookLog.faceAtStart = text;
    GetDlgItemText(dialog, cmb3, text, sizeof text);
    hookLog.sizeAtStart = text;
    hookLog.ownFieldThere = GetDlgItem(dialog, kOwnField) != nullptr;
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == cmb2 && HIWORD(wParam) == CBN_SELCHANGE) {
    gdi::LOGFONT now{};
    SendMessage(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&now));
    hookLog.weightsSeen.push_back(now.lfWeight);
  }
  return 0;
}

TEST_F(FontDialogTest, ProgramTemplateAndHookSeeTheDialogsFont) {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | DS_SETFONT, "Text Format", 0, 0, 200, 80);
  t.Item(0x81, "", kOwnField, WS_BORDER | ES_READONLY, 7, 7, 120, 12);
  t.Item(0x85, "", cmb1, CBS_DROPDOWN | WS_TABSTOP, 7, 24, 90, 60);
  t.Item(0x85, "", cmb2, CBS_DROPDOWNLIST | WS_TABSTOP, 100, 24, 60, 60);
  t.Item(0x85, "", cmb3, CBS_DROPDOWN | WS_TABSTOP, 165, 24, 28, 60);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 60, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 60, 50, 14);
  ProgramResource table[] = {{RT_DIALOG, 2001, nullptr, reinterpret_cast<const std::uint8_t*>(t.Get()),
                              static_cast<std::uint32_t>(t.Size())}};
  RegisterProgramResources(table, 1);

  hookLog = HookLog{};
  CHOOSEFONT cf = Request(CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT);
  std::strcpy(font.lfFaceName, "Arial");
  font.lfHeight = -(10 * ScreenDpi() + 36) / 72;
  font.lfWeight = gdi::FW_NORMAL;
  cf.lpTemplateName = MAKEINTRESOURCE(2001);
  cf.lpfnHook = Hook;
  headless::PressKey(VK_TAB);   // the style list, after the face
  headless::PressKey(VK_DOWN);  // Italic
  headless::PressKey(VK_DOWN);  // Bold
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(hookLog.initParam, reinterpret_cast<LPARAM>(&cf));
  EXPECT_TRUE(hookLog.ownFieldThere);
  EXPECT_EQ(hookLog.faceAtStart, "Arial");
  EXPECT_EQ(hookLog.sizeAtStart, "10");
  EXPECT_EQ(hookLog.weightsSeen, (std::vector<LONG>{gdi::FW_NORMAL, gdi::FW_BOLD}));
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfWeight, gdi::FW_BOLD);
  EXPECT_EQ(cf.iPointSize, 100);
}

struct FontLayout {
  bool buttonsClearOfSample = false;
  int inkAbove = -1;  // rows of the sample field above and below the text's ink
  int inkBelow = -1;
};
FontLayout fontLayout;

void LookAtTheSample(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  UpdateWindow(dialog);
  Pump();
  RECT sample, button, overlap;
  GetWindowRect(GetDlgItem(dialog, 0x431), &sample);  // the Sample group
  fontLayout.buttonsClearOfSample = true;
  for (int idButton : {IDOK, IDCANCEL, 0x402}) {
    GetWindowRect(GetDlgItem(dialog, idButton), &button);
    if (IntersectRect(&overlap, &sample, &button)) fontLayout.buttonsClearOfSample = false;
  }
  HWND text = GetDlgItem(dialog, 0x444);
  RECT client;
  GetClientRect(text, &client);
  int first = -1, last = -1;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      DWORD pixel = headless::GetWindowPixel(text, POINT{x, y});
      if ((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 300) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  fontLayout.inkAbove = first;
  fontLayout.inkBelow = client.bottom - 1 - last;
  headless::PressKey(VK_ESCAPE);
}

TEST_F(FontDialogTest, SampleSitsClearOfTheButtonsWithItsTextCentred) {
  fontLayout = FontLayout{};
  CHOOSEFONT cf = Request(CF_SCREENFONTS | CF_EFFECTS);
  SetTimer(nullptr, 0, 50, LookAtTheSample);
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_TRUE(fontLayout.buttonsClearOfSample);
  ASSERT_GE(fontLayout.inkAbove, 0);
  EXPECT_NEAR(fontLayout.inkAbove, fontLayout.inkBelow, 4);
}

}  // namespace
}  // namespace win::testing
