// The menu bar. Each menu is a 'Menu' resource of the resource files (menu n,
// 0 to 61, is resource 201 + n; 304 is the Lists menu while multiple
// currencies are on), read at start-up into a menu record and built into a
// pop-up menu whose items are filtered by the installation mask and whose
// '#' markers become keyboard accelerators. Command ids are menu x 100 +
// item. Items can be hidden, so every change to an item goes through
// MapMenuItemIndex. The Window menu (7) is the first pop-up of the frame's
// own menu resource, and its positions are fixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/accelerators.h"
#include "win/window.h"

constexpr int kMenuRecordCount = 63;
constexpr std::int32_t kFirstMenuResource = 201;
constexpr std::int32_t kAlternativeListsMenu = 304;
constexpr int kWindowMenu = 7;
constexpr int kEditMenu = 2;
constexpr int kFileMenu = 1;
constexpr int kListsMenu = 3;
constexpr std::int16_t kAcceleratorNameList = 20098;

struct MenuRecordItem {
  std::int16_t command;
  std::int16_t unused;  // 1: the command has no window yet and is built greyed
  std::int16_t submenu;
  std::int16_t condition;
  char title[48];
};

struct MenuRecord {
  char title[48];
  std::int16_t count;
  std::vector<MenuRecordItem> items;
};

// The menu handles by menu number; further menus are appended.
extern std::vector<win::HMENU> MenuHandles;
extern win::HACCEL ProgramAccelerators;

// Does an item of this condition show under the installation mask?
bool MenuItemShown(std::int32_t condition, std::int32_t mask);

// A menu title with its markers applied: the text shown, and the
// accelerator key and flags (key 0 for none).
struct MenuTitle {
  std::string text;
  win::WORD key = 0;
  win::BYTE flags = 0;
};
MenuTitle ApplyTitleMarkers(const char* title);
// An item's text as the menu shows it: a literal "&" written "&&", and the
// shortcut after a tab ("Exit\tCtrl+Q").
std::string MenuItemText(const MenuTitle& title);

void LoadAllMenuRecords();
const MenuRecord* GetMenuRecord(std::int32_t resourceId);
// Whether the 'Menu' resource of the command's menu (command / 100) offers
// the command: false for an item built greyed because its window is not in
// the program yet; true for a command the resource does not list.
bool IsMenuCommandOffered(std::int32_t command);
void InstallMenuBar();
// Enables Undo, Cut, Copy, Paste and Clear exactly when each would act on
// the current window's field in edit, and greys them otherwise.
void UpdateEditMenu();
win::HMENU BuildMenuFromResource(int menu, win::HMENU parent);
// A free-standing pop-up menu from 'Menu' resourceId (items filtered by the
// installation mask, an unused item greyed); null when the resource is
// missing. The caller destroys it.
win::HMENU BuildPopupMenuFromResource(std::int32_t resourceId);
int MapMenuItemIndex(int menu, int item);
bool AddAccelerator(win::HACCEL* table, win::BYTE flags, win::WORD key, win::WORD command);
void FreeMenuRecords();
void EnableAllMenus();
// Edit and File items for the current window (active) or for none.
void UpdateMenuItemStates(bool active);
// The Edit menu's line commands (Delete Line, Insert Line, Insert Header,
// Insert Subtotal) are offered while a line cell of a window has the focus
// and its kind's answer allows them; a kind without one never offers them.
using LineCommandsAnswer = bool (*)(std::int32_t kind);
void SetLineCommandsAnswer(std::int32_t kind, LineCommandsAnswer answer);
// Whether Save as Recurring (Edit menu item 8) is offered while a window
// of the kind is current; a kind without an answer never offers it.
using SaveAsRecurringAnswer = bool (*)(std::int32_t kind);
void SetSaveAsRecurringAnswer(std::int32_t kind, SaveAsRecurringAnswer answer);

// Whether multiple currencies are on (Lists menu 304); set by the company
// settings.
extern bool MultiCurrencyMenus;
// Turns the Lists menu into its form with Currencies (menu 304) or back,
// in the installed menu bar too.
void SetMultiCurrencyMenus(bool on);
