// The picture, line and rectangle dialogs run as a person would use them:
// a line turned vertical keeps its length, a top past the page is pulled
// back when its field is left, a line size is chosen by its key, Cancel
// changes nothing, an element deleted after the dialog was asked for takes
// no dialog at all, a line's orientation picture turns with it, the line
// sizes' samples are as thick as their sizes, a pasted picture keeps its
// proportions as its height is typed, the picture's preview shows the
// current picture at its proportions, and each dialog's caption bar shows
// its title centred in the caption colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/designer/element_dialogs.h"
#include "forms/designer/modal_dialog_fixture.h"
#include "forms/designer/text_format_dialog.h"
#include "sys/global_memory.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/sysmetrics.h"
#include "win/timers.h"
#include "win/window.h"

namespace {

class ElementDialogsTest : public designertest::ModalDialogTest {
 protected:
  void SetUp() override {
    ModalDialogTest::SetUp();
    FormElement line;
    SetFormElementKind(&line, kFormElementLine);
    line.rect = {500, 1000, 3500, 1000};
    line.font = 1;
    FormElement box;
    SetFormElementKind(&box, kFormElementRectangle);
    box.rect = {1000, 2000, 4000, 2500};
    box.font = 2;
    layout_.form = {0, 0, 8500, 11000};
    layout_.elements = {line, box};
  }
  ElementEditResult Edit(std::int32_t index) {
    return EditElementProperties(nullptr, &layout_, index, layout_.elements[static_cast<std::size_t>(index)]);
  }
  FormLayout layout_;
};

TEST_F(ElementDialogsTest, ALineTurnedVerticalKeepsItsLength) {
  Alt('V');
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_EQ(Edit(0), ElementEditResult::kApplied);
  const AppRect r = layout_.elements[0].rect;
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.top, 1000);
  EXPECT_EQ(r.bottom, 4000);
}

TEST_F(ElementDialogsTest, ATopPastThePageIsPulledBackAndTheSizeChosenByItsKey) {
  ReplaceFocusedText("25");
  win::headless::PressKey(win::VK_TAB);
  Alt('4');
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_EQ(Edit(1), ElementEditResult::kApplied);
  const FormElement& box = layout_.elements[1];
  EXPECT_EQ(box.rect.top, 19500) << "the box's bottom on the page's end";
  EXPECT_EQ(box.rect.bottom, 20000);
  EXPECT_EQ(box.rect.left, 1000);
  EXPECT_EQ(box.rect.right, 4000);
  EXPECT_EQ(box.font, 4);
}

TEST_F(ElementDialogsTest, CancelAndOkWithoutChangesLeaveTheLayout) {
  const FormLayout before = layout_;
  ReplaceFocusedText("3");
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_EQ(Edit(1), ElementEditResult::kUnchanged);
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(Edit(0), ElementEditResult::kUnchanged);
  EXPECT_EQ(layout_, before);
}

TEST_F(ElementDialogsTest, AnElementGoneSinceThePostTakesNoDialog) {
  const FormElement posted = layout_.elements[0];
  layout_.elements.erase(layout_.elements.begin());
  const FormLayout before = layout_;
  EXPECT_EQ(EditElementProperties(nullptr, &layout_, 0, posted), ElementEditResult::kDropped);
  EXPECT_EQ(EditElementProperties(nullptr, &layout_, 1, posted), ElementEditResult::kDropped);
  EXPECT_EQ(layout_, before);
}

// The icons a dialog showed while it ran: the names of 1107 to 1110 at
// first, and of 1110 once the key given was pressed.
struct SeenIcons {
  char key = 0;
  std::vector<std::string> names;
  std::string turned;
};
SeenIcons seenIcons;

std::string ItemText(win::HWND dialog, int id) {
  char text[64] = {};
  win::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void LookAfterTheKey(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  seenIcons.turned = ItemText(win::GetActiveWindow(), 1110);
  win::headless::PressKey(win::VK_ESCAPE);
}

void LookAndPressTheKey(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  const win::HWND dialog = win::GetActiveWindow();
  for (int item = 1107; item <= 1110; ++item) {
    const bool icon = (win::GetWindowLong(win::GetDlgItem(dialog, item), win::GWL_STYLE) & win::SS_TYPEMASK) ==
                      win::SS_ICON;
    seenIcons.names.push_back(icon ? ItemText(dialog, item) : "not an icon");
  }
  win::headless::InjectKey(win::VK_MENU, true);
  win::headless::PressKey(static_cast<win::UINT>(seenIcons.key));
  win::headless::InjectKey(win::VK_MENU, false);
  win::SetTimer(nullptr, 0, 50, LookAfterTheKey);
}

TEST_F(ElementDialogsTest, TheIconsShowThePlaceAndSizeAndTheLinesOrientation) {
  FormElement upright = layout_.elements[0];
  upright.rect = {500, 1000, 500, 4000};
  layout_.elements.push_back(upright);
  using Names = std::vector<std::string>;
  const struct Case {
    std::int32_t element;
    char key;
    Names names;
    const char* turned;
  } cases[] = {
      {0, 'V', {"FROMTOP", "FROMLEFT", "LINELENGTH", "HORIZONTALLINE"}, "VERTICALLINE"},
      {2, 'H', {"FROMTOP", "FROMLEFT", "LINELENGTH", "VERTICALLINE"}, "HORIZONTALLINE"},
      {1, 'V', {"FROMTOP", "FROMLEFT", "HEIGHT", "WIDTH"}, "WIDTH"},
  };
  for (const Case& c : cases) {
    seenIcons = SeenIcons{c.key, {}, {}};
    win::SetTimer(nullptr, 0, 50, LookAndPressTheKey);
    EXPECT_EQ(Edit(c.element), ElementEditResult::kUnchanged) << c.element;
    EXPECT_EQ(seenIcons.names, c.names) << c.element;
    EXPECT_EQ(seenIcons.turned, c.turned) << c.element;
  }
  for (const char* name : {"FROMTOP", "FROMLEFT", "HEIGHT", "WIDTH", "LINELENGTH", "HORIZONTALLINE", "VERTICALLINE"}) {
    const win::ProgramResource* icon = win::FindProgramResourceByName(win::RT_ICON, name);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->size, 4u + 16 * 16 * 4) << name << " is a 16 x 16 icon";
  }
}

// What the line sizes' samples showed while a dialog ran, and the size key
// pressed before OK.
struct SeenSample {
  int top = 0;
  int height = 0;
  bool black = false;        // black through, top to bottom
  bool edged = false;        // the dialog not black just above and below
  bool besideRadio = false;  // right of its radio button, within its height
};
struct SeenSizes {
  char key = 0;
  std::vector<SeenSample> samples;
  int checked = 0;  // the size whose radio button was checked
};
SeenSizes seenSizes;

win::DWORD ShownColour(int sysColour) {
  const win::COLORREF c = win::GetSysColor(sysColour);
  return static_cast<win::DWORD>(win::GetRValue(c)) << 16 | win::GetGValue(c) << 8 | win::GetBValue(c);
}

SeenSample LookAtSample(win::HWND dialog, int size) {
  SeenSample seen;
  const win::HWND sample = win::GetDlgItem(dialog, 1110 + size);
  const win::HWND radio = win::GetDlgItem(dialog, 1064 + size);
  if (sample == nullptr || radio == nullptr) return seen;
  win::RECT r{}, button{};
  win::GetWindowRect(sample, &r);
  win::GetWindowRect(radio, &button);
  win::POINT corner{r.left, r.top};
  win::ScreenToClient(dialog, &corner);
  seen.top = corner.y;
  seen.height = r.bottom - r.top;
  const int middle = corner.x + (r.right - r.left) / 2;
  const win::DWORD black = ShownColour(win::COLOR_WINDOWFRAME);
  seen.black = seen.height > 0;
  for (int y = corner.y; y < corner.y + seen.height; ++y)
    seen.black = seen.black && win::headless::GetWindowPixel(dialog, {middle, y}) == black;
  seen.edged = win::headless::GetWindowPixel(dialog, {middle, corner.y - 1}) != black &&
               win::headless::GetWindowPixel(dialog, {middle, corner.y + seen.height}) != black;
  seen.besideRadio = r.left >= button.right && r.left - button.right < 12 && r.top >= button.top &&
                     r.bottom <= button.bottom;
  return seen;
}

void LookAtTheSamplesAndChoose(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  const win::HWND dialog = win::GetActiveWindow();
  win::UpdateWindow(dialog);
  for (int size = 1; size <= 6; ++size) {
    seenSizes.samples.push_back(LookAtSample(dialog, size));
    if (win::IsDlgButtonChecked(dialog, 1064 + size) != 0) seenSizes.checked = size;
  }
  win::headless::InjectKey(win::VK_MENU, true);
  win::headless::PressKey(static_cast<win::UINT>(seenSizes.key));
  win::headless::InjectKey(win::VK_MENU, false);
  win::headless::PressKey(win::VK_RETURN);
}

TEST_F(ElementDialogsTest, EachSizesSampleIsAsThickAsTheSizeAndTheChosenSizeIsStored) {
  const struct Case {
    std::int32_t element;
    std::int16_t opened;
    char key;
  } cases[] = {{0, 1, '6'}, {1, 2, '3'}};
  for (const Case& c : cases) {
    seenSizes = SeenSizes{c.key, {}, 0};
    win::SetTimer(nullptr, 0, 50, LookAtTheSamplesAndChoose);
    ASSERT_EQ(Edit(c.element), ElementEditResult::kApplied) << c.element;
    EXPECT_EQ(seenSizes.checked, c.opened) << c.element;
    ASSERT_EQ(seenSizes.samples.size(), 6u);
    const int firstTop = seenSizes.samples[0].top;
    for (int size = 1; size <= 6; ++size) {
      const SeenSample& seen = seenSizes.samples[static_cast<std::size_t>(size - 1)];
      EXPECT_EQ(seen.height, size) << c.element << " size " << size;
      EXPECT_EQ(seen.top, firstTop - (size - 1) / 2) << c.element << " size " << size << ": about the same middle";
      EXPECT_TRUE(seen.black) << c.element << " size " << size;
      EXPECT_TRUE(seen.edged) << c.element << " size " << size;
      EXPECT_TRUE(seen.besideRadio) << c.element << " size " << size;
    }
    EXPECT_EQ(layout_.elements[static_cast<std::size_t>(c.element)].font, c.key - '0') << c.element;
  }
}

// What a dialog's caption bar showed while it ran.
struct SeenCaption {
  std::string title;
  int leftGap = -1, rightGap = -1;  // the title's distance to the bar's ends
  bool barInCaptionColour = false;  // the bar's ends beside the title
  bool titleOnCaptionColour = false;  // no button face under the title
  bool titleInked = false;  // some pixel of the title not the bar's colour
};
SeenCaption seenCaption;

void LookAtTheCaptionAndCancel(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  const win::HWND dialog = win::GetActiveWindow();
  win::UpdateWindow(dialog);
  const win::HWND title = win::GetDlgItem(dialog, 1097), bar = win::GetDlgItem(dialog, 1119),
                  area = win::GetDlgItem(dialog, 1117);
  if (title != nullptr && bar != nullptr && area != nullptr) {
    seenCaption.title = ItemText(dialog, 1097);
    win::RECT t{}, b{}, a{};
    win::GetWindowRect(title, &t);
    win::GetWindowRect(bar, &b);
    win::GetWindowRect(area, &a);
    seenCaption.leftGap = t.left - a.left;
    seenCaption.rightGap = a.right - t.right;
    const auto inDialog = [dialog](int x, int y) {
      win::POINT p{x, y};
      win::ScreenToClient(dialog, &p);
      return win::headless::GetWindowPixel(dialog, p);
    };
    const win::DWORD caption = ShownColour(win::COLOR_ACTIVECAPTION), face = ShownColour(win::COLOR_BTNFACE);
    const int middle = (b.top + b.bottom) / 2;
    seenCaption.barInCaptionColour = inDialog(b.left + 1, middle) == caption && inDialog(b.right - 2, middle) == caption;
    seenCaption.titleOnCaptionColour = true;
    for (int y = t.top; y < t.bottom; ++y) {
      for (int x = t.left; x < t.right; ++x) {
        const win::DWORD pixel = inDialog(x, y);
        seenCaption.titleOnCaptionColour = seenCaption.titleOnCaptionColour && pixel != face;
        seenCaption.titleInked = seenCaption.titleInked || pixel != caption;
      }
    }
  }
  win::headless::PressKey(win::VK_ESCAPE);
}

TEST_F(ElementDialogsTest, EachDialogsCaptionBarShowsItsTitleCentredInTheCaptionColours) {
  FormElement picture;
  SetFormElementKind(&picture, kFormElementPicture);
  picture.rect = {1000, 3000, 3000, 4000};
  layout_.elements.push_back(picture);
  FormElement text;
  SetFormElementKind(&text, kFormElementText);
  text.rect = {1000, 5000, 3000, 5200};
  text.text = "Thank you";
  const struct Case {
    std::int32_t element;  // -1: the text format dialog on the text field
    const char* title;
  } cases[] = {{0, "Line"}, {1, "Rectangle"}, {2, "Picture"}, {-1, "Text Field"}};
  for (const Case& c : cases) {
    seenCaption = SeenCaption{};
    win::SetTimer(nullptr, 0, 50, LookAtTheCaptionAndCancel);
    if (c.element >= 0) {
      EXPECT_EQ(Edit(c.element), ElementEditResult::kUnchanged) << c.title;
    } else {
      TextFormatValues values = TextFormatValuesOf(layout_, text);
      EXPECT_FALSE(TextFormatDialog(nullptr, &values));
    }
    EXPECT_EQ(seenCaption.title, c.title);
    EXPECT_GT(seenCaption.leftGap, 10) << c.title << ": narrowed to its text";
    EXPECT_NEAR(seenCaption.leftGap, seenCaption.rightGap, 1) << c.title;
    EXPECT_TRUE(seenCaption.barInCaptionColour) << c.title;
    EXPECT_TRUE(seenCaption.titleOnCaptionColour) << c.title;
    EXPECT_TRUE(seenCaption.titleInked) << c.title;
  }
}

// A 300 x 150 picture of 24 bits put on the clipboard as a DIB.
void PutPictureOnClipboard() {
  const std::int32_t width = 300, height = 150, row = (width * 3 + 3) / 4 * 4;
  const std::size_t size = 40 + static_cast<std::size_t>(row) * height;
  sys::HGLOBAL memory = sys::GlobalAlloc(sys::GHND, size);
  auto* bytes = static_cast<std::uint8_t*>(sys::GlobalLock(memory));
  const std::uint32_t headerSize = 40;
  const std::int16_t planes = 1, bits = 24;
  std::memcpy(bytes, &headerSize, 4);
  std::memcpy(bytes + 4, &width, 4);
  std::memcpy(bytes + 8, &height, 4);
  std::memcpy(bytes + 12, &planes, 2);
  std::memcpy(bytes + 14, &bits, 2);
  sys::GlobalUnlock(memory);
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_DIB, memory);
  win::CloseClipboard();
}

class PictureDialogTest : public ElementDialogsTest {
 protected:
  void SetUp() override {
    ElementDialogsTest::SetUp();
    FormElement picture;
    SetFormElementKind(&picture, kFormElementPicture);
    picture.rect = {1000, 1000, 3000, 3000};
    layout_.elements = {picture};
    PutPictureOnClipboard();
  }
};

TEST_F(PictureDialogTest, APastedPictureKeepsItsProportionsFromTheTopLeft) {
  Alt('P');
  Alt('O');
  ASSERT_EQ(Edit(0), ElementEditResult::kApplied);
  const FormElement& e = layout_.elements[0];
  EXPECT_EQ(e.rect.left, 1000);
  EXPECT_EQ(e.rect.top, 1000);
  EXPECT_EQ(e.rect.right, 3000) << "2.000 wide";
  EXPECT_EQ(e.rect.bottom, 2000) << "1.000 high";
  EXPECT_EQ(e.picture.size(), 40u + 900u * 150u);
}

TEST_F(PictureDialogTest, ATypedHeightTakesTheWidthAlongAndStaysOnThePage) {
  struct Case {
    std::int32_t left;
    const char* height;
    std::int32_t keptHeight, keptWidth;
  } const cases[] = {{1000, "1.5", 1500, 3000}, {18500, "1", 750, 1500}};
  for (const Case& c : cases) {
    layout_.elements[0].rect = {c.left, 1000, c.left + 1000, 2000};
    layout_.elements[0].picture.clear();
    PutPictureOnClipboard();
    Alt('P');
    Alt('Z');
    ReplaceFocusedText(c.height);
    win::headless::PressKey(win::VK_TAB);
    win::headless::PressKey(win::VK_RETURN);
    ASSERT_EQ(Edit(0), ElementEditResult::kApplied) << c.left;
    const AppRect& r = layout_.elements[0].rect;
    EXPECT_EQ(r.bottom - r.top, c.keptHeight) << c.left;
    EXPECT_EQ(r.right - r.left, c.keptWidth) << c.left;
    EXPECT_EQ(r.left, c.left);
  }
}

TEST_F(PictureDialogTest, CancelAfterAPasteKeepsTheElementsOwnPicture) {
  layout_.elements[0].picture = {1, 2, 3};
  const FormLayout before = layout_;
  Alt('P');
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_EQ(Edit(0), ElementEditResult::kUnchanged);
  EXPECT_EQ(layout_, before);
}

// A 2 x 2 picture of 24 bits: red and blue above, green and yellow below.
std::vector<std::uint8_t> FourColourPicture() {
  std::vector<std::uint8_t> dib(40 + 2 * 8, 0);
  const std::uint32_t headerSize = 40;
  const std::int32_t side = 2;
  const std::int16_t planes = 1, bits = 24;
  std::memcpy(dib.data(), &headerSize, 4);
  std::memcpy(dib.data() + 4, &side, 4);
  std::memcpy(dib.data() + 8, &side, 4);
  std::memcpy(dib.data() + 12, &planes, 2);
  std::memcpy(dib.data() + 14, &bits, 2);
  // Rows bottom first, blue green red, each padded to 8 bytes.
  const std::uint8_t rows[16] = {0, 255, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0};
  std::memcpy(dib.data() + 40, rows, sizeof rows);
  return dib;
}

// The preview's pixels at points given as fractions of its client area,
// looked at first and again after Paste.
struct PreviewPoint {
  double x, y;
};
struct SeenPreview {
  std::vector<PreviewPoint> first, pasted;
  std::vector<win::DWORD> firstPixels, pastedPixels;
  int width = 0, height = 0;
};
SeenPreview seenPreview;

std::vector<win::DWORD> PreviewPixels(const std::vector<PreviewPoint>& points) {
  const win::HWND area = win::GetDlgItem(win::GetActiveWindow(), 1083);
  win::UpdateWindow(win::GetActiveWindow());
  std::vector<win::DWORD> pixels;
  for (const PreviewPoint& p : points) {
    const win::POINT at{static_cast<int>(p.x), static_cast<int>(p.y)};
    pixels.push_back(win::headless::GetWindowPixel(area, at));
  }
  return pixels;
}

void LookAfterThePaste(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  seenPreview.pastedPixels = PreviewPixels(seenPreview.pasted);
  win::headless::PressKey(win::VK_ESCAPE);
}

void LookAndPaste(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  seenPreview.firstPixels = PreviewPixels(seenPreview.first);
  win::headless::InjectKey(win::VK_MENU, true);
  win::headless::PressKey('P');
  win::headless::InjectKey(win::VK_MENU, false);
  win::SetTimer(nullptr, 0, 50, LookAfterThePaste);
}

// The preview area's client size in a dialog run just for that.
void MeasureThePreview(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::RECT client{};
  win::GetClientRect(win::GetDlgItem(win::GetActiveWindow(), 1083), &client);
  seenPreview.width = client.right;
  seenPreview.height = client.bottom;
  win::headless::PressKey(win::VK_ESCAPE);
}

TEST_F(PictureDialogTest, ThePreviewShowsTheCurrentPictureAtItsProportionsFromTheTopLeft) {
  win::SetTimer(nullptr, 0, 50, MeasureThePreview);
  Edit(0);
  const double w = seenPreview.width, h = seenPreview.height;
  ASSERT_GT(w, h + 8) << "a preview wider than high";
  ASSERT_GT(h, w / 2 + 8);
  const win::DWORD window = ShownColour(win::COLOR_WINDOW), face = ShownColour(win::COLOR_BTNFACE);
  const win::DWORD red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00, yellow = 0xFFFF00, black = 0;
  // A square picture takes the height from the top-left, the window colour
  // to its right; the pasted 300 x 150 picture (black) the width, the
  // window colour below.
  const std::vector<PreviewPoint> square = {{h / 4, h / 4}, {h * 3 / 4, h / 4}, {h / 4, h * 3 / 4},
                                            {h * 3 / 4, h * 3 / 4}, {h + 4, h / 2}};
  const std::vector<PreviewPoint> wide = {{w / 4, w / 8}, {w * 3 / 4, w * 3 / 8}, {w / 2, w / 2 + 4}};
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> picture;
    std::vector<win::DWORD> first;
  } cases[] = {
      {"four colours", FourColourPicture(), {red, blue, green, yellow, window}},
      {"no picture", {}, {face, face, face, face, face}},
  };
  for (const Case& c : cases) {
    layout_.elements[0].picture = c.picture;
    PutPictureOnClipboard();
    seenPreview.first = square;
    seenPreview.pasted = wide;
    win::SetTimer(nullptr, 0, 50, LookAndPaste);
    EXPECT_EQ(Edit(0), ElementEditResult::kUnchanged) << c.name;
    EXPECT_EQ(seenPreview.firstPixels, c.first) << c.name;
    EXPECT_EQ(seenPreview.pastedPixels, (std::vector<win::DWORD>{black, black, window})) << c.name << " after Paste";
  }
}

}  // namespace
