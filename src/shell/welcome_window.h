// The welcome window (window kind 58), shown while no company file is
// open: at a start without a company file named, and after an open or a
// sign-on is cancelled. Its picture buttons open a company file, create a
// new one, open the sample company, show help and exit; each but help
// closes the window and hands over to the File menu's command or the
// sign-on window. A button shows its highlighted picture under the
// pointer and its pressed one while the mouse holds it. The layout is the
// window resource of kind 58.
#pragma once

#include <cstdint>

// The picture buttons' fields (the mouse's) and control ids (the
// keyboard's): field n goes with control n + 9.
constexpr int kWelcomeOpenField = 2;
constexpr int kWelcomeNewField = 3;
constexpr int kWelcomeSampleField = 4;
constexpr int kWelcomeHelpField = 5;
constexpr int kWelcomeExitField = 6;
constexpr int kWelcomeOpenButton = 11;
constexpr int kWelcomeNewButton = 12;
constexpr int kWelcomeSampleButton = 13;
constexpr int kWelcomeHelpButton = 14;
constexpr int kWelcomeExitButton = 15;

// The open procedure of kind 58: opens the window with the focus on the
// open button.
void OpenWelcomeWindow(std::int32_t unused);
// What a welcome button does, by its control id.
void RunWelcomeButton(int controlId);
void RegisterWelcomeWindow();
