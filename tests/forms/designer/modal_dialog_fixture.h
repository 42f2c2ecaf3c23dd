// The fixture of the designer's modal dialogs run headless: a company file
// with a signed-on user, the program's fonts, and the keys a person
// presses queued before the dialog runs, which its modal loop then reads.
#pragma once

#include <gtest/gtest.h>

#include "core/port_text_style.h"
#include "objects/posting_fixture.h"
#include "win/headless.h"
#include "win/input.h"

namespace designertest {

class ModalDialogTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  }
  void TearDown() override {
    DisposeAllPortRecords();
    DisposeStandardFonts();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  // Alt and the key: the control whose label has that access letter.
  static void Alt(char key) {
    win::headless::InjectKey(win::VK_MENU, true);
    win::headless::PressKey(key);
    win::headless::InjectKey(win::VK_MENU, false);
  }
  static void ReplaceFocusedText(const char* text) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(text);
  }
};

}  // namespace designertest
