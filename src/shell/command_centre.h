// The command centre: the program's home window (kind 0). It shows one of
// eight centres, each the buttons of one business menu's commands, with a
// tab per centre, a title band, a help icon and a bottom bar of four shared
// buttons. Every button only queues a menu command, so the centres add no
// command of their own. The current centre is kept per user.
#pragma once

#include <cstdint>

#include "win/menus.h"
#include "win/window.h"

constexpr std::int32_t kCentreCount = 8;
constexpr std::int32_t kCardFileCentre = 6;
constexpr std::int32_t kPayrollCentre = 7;
constexpr std::int32_t kTimeBillingCentre = 8;
// Field ids the centre gives meaning to.
constexpr std::int32_t kCentrePanelField = 1;
constexpr std::int32_t kCentrePictureField = 3;
constexpr std::int32_t kCentreHelpField = 4;
constexpr std::int32_t kCentreTitleField = 5;
constexpr std::int32_t kCentreBelowTitleField = 6;
constexpr std::int32_t kCentreTabField = 10;  // + centre
constexpr std::int32_t kCentreButtonBase = 1000;  // + 100 x centre + item
// The menu of centre n is kCentreMenuBase + n; menu 205 holds the centres.
constexpr std::int32_t kCentreMenuBase = 208;
constexpr std::int32_t kCentresMenu = 205;

std::int32_t GetCurrentCentre();
void SetCurrentCentre(std::int32_t centre);

// The open procedure of kind 0; a no-op without an open company file.
void ShowCommandCentre(std::int32_t unused);
// Opens (or brings forward) the window at the given centre.
void ShowCommandCentreAt(std::int32_t centre);

// The pop-up menu of bottom-bar button k (2 To Do List, 3 Find Transactions,
// 4 Analysis, 5 Reports), its choices greyed where no window of the program
// would open; null for another k or a missing menu. The caller destroys it.
win::HMENU BuildBarMenu(std::int32_t k);

// The field-click and control-click procedures (a field index, a child
// control's handle as the procedure tables pass it).
void CentreButtonClick(std::int32_t fieldIndex);
void CentreControlClick(std::int32_t control);
void DrawCommandCentre(std::int32_t unused);
void SaveCommandCentreState(std::int32_t unused);
void SetCommandCentreTitle(std::int32_t unused);

// Centres the layout on the window's client area (window n); fields 4, 5
// and 6 keep to the window's edges.
void CommandCentre_Relayout(std::int32_t n, bool redraw);
// The narrowest window (n) that shows the panel whole with its least margin
// on each side, frame included: the window is never arranged narrower.
std::int32_t CommandCentreMinimumWidth(std::int32_t n);
// The field under the pointer becomes the hot one (-1 for none).
void CommandCentre_SetHotField(std::int32_t n, std::int32_t fieldId);
// The field a hot mark may follow at the point: a tab, a shown button, a
// bottom-bar frame; -1 for none.
std::int32_t CommandCentreHotFieldAt(std::int32_t n, win::POINT point);

// Runs a numbered centre function: 1 when the window it opens reports 1.
std::int32_t LaunchCentreFunction(std::int32_t function);

void RegisterCommandCentre();
