// The picture, line and rectangle dialogs run as a person would use them:
// a line turned vertical keeps its length, a top past the page is pulled
// back when its field is left, a line size is chosen by its key, Cancel
// changes nothing, an element deleted after the dialog was asked for takes
// no dialog at all, a line's orientation picture turns with it, and a
// pasted picture keeps its proportions as its height is typed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/designer/element_dialogs.h"
#include "forms/designer/modal_dialog_fixture.h"
#include "sys/global_memory.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/program_resources.h"
#include "win/timers.h"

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

}  // namespace
