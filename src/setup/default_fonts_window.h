// The default fonts window (window kind 86), File > Default Fonts: the
// report font, the forms font and the windows font as they stand, and the
// font dialog that changes the forms font (kept per user in the company
// file) or the windows font (kept in the settings file and used from the
// next start). The preferences window offers the same two dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kDefaultFontsKind = 86;
// The three lines the window shows and its buttons.
constexpr int kReportFontLine = 201;
constexpr int kFormsFontLine = 202;
constexpr int kWindowsFontLine = 205;
constexpr int kFormsFontButton = 153;
constexpr int kWindowsFontButton = 154;
constexpr int kDefaultFontsClose = 150;

// Which default font the dialog changes, and the fonts it lists.
constexpr int kFormsFont = 1;
constexpr int kWindowsFont = 2;
constexpr std::uint32_t kScreenFonts = 1;
constexpr std::uint32_t kScreenAndPrinterFonts = 3;

struct FontSetting {
  std::int16_t fontIndex;
  std::int16_t size;
};

void OpenDefaultFontsWindow(std::int32_t unused);
void CloseDefaultFontsWindow();
win::HWND DefaultFontsWindowHandle();
// Runs the font dialog for the forms or the windows font and stores the
// choice; false when cancelled or when nothing could be stored.
bool EditDefaultFont(win::HWND owner, int which, std::uint32_t fontKinds);
// The program's default forms font: the face and size of the program's
// texts, the face added to the company's font names when missing.
FontSetting GetDefaultFontSetting();
// The signed-on user's forms font; the program default when the user has
// none stored (size 0) or no settings record.
FontSetting GetFormsFontSetting();
// The text of each line: its label, the font name, a blank, the size and ".".
std::string DefaultFontLineText(int line);
