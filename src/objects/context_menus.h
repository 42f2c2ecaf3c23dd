// Context menus: a right click in a window shows one of four menus, built
// afresh from 'Menu' resources 251 to 254 (menus 50 to 53) and shaped for the
// place of the click: over the field editor, over the selected row of a list
// window, in the form designer, or anywhere else. Most commands are posted as
// the equivalent Edit-menu command (menu 203) through the menu-command queue,
// so they run as if chosen from the menu bar; the row menu of the list
// windows also makes the row's record inactive or active again. The window
// menu carries the frame's help topics of the window as a pop-up while it is
// shown.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kEditContextMenu = 251;
constexpr std::int32_t kWindowContextMenu = 252;
constexpr std::int32_t kRowContextMenu = 253;
constexpr std::int32_t kDesignerContextMenu = 254;

// The category of the window a context command was chosen in (also used by
// the find-transactions and payment windows).
extern std::int32_t ContextWindowCategory;
std::int32_t WindowCategoryOfKind(std::int32_t kind);

// The right click at the mouse position in the current window.
void ShowContextMenu();
win::HMENU BuildEditContextMenu();
win::HMENU BuildWindowContextMenu();
win::HMENU BuildRowContextMenu(std::int32_t cellIndex);
win::HMENU BuildDesignerContextMenu();
void ContextMenuCommand(std::int32_t menu, std::int32_t item, std::int32_t cellIndex);
// The designer menu's fill-colour command (item 9), which the form designer
// installs; null runs nothing.
constexpr std::int32_t kDesignerFillColourItem = 9;
void SetDesignerFillColourCommand(void (*command)());
// Flips the inactive flag of the record of a list window kind (nothing for
// a header record or a kind without the flag).
void ToggleRecordInactive(std::int32_t kind, std::int32_t recordId);
// The record's inactive flag (0 or 1) for the list window kind.
std::int32_t RecordInactiveFlag(std::int32_t kind, std::int32_t recordId);

// The frame's help, which lives in the shell and is installed by it: the
// help topics pop-up of the current window (null when there is none), its
// loading (whether the window has topics), a chosen topic (ids 1 to
// kContextHelpTopicIds), the help index, the help for the window and a
// help page by name. Each hook may be null.
constexpr std::int32_t kContextHelpTopicIds = 50;
struct ContextHelpHooks {
  win::HMENU (*topicsMenu)() = nullptr;
  bool (*loadTopics)(std::int32_t position) = nullptr;
  void (*chooseTopic)(std::int32_t id) = nullptr;
  void (*showIndex)() = nullptr;
  void (*showWindowHelp)() = nullptr;
  void (*openPage)(const std::string& page) = nullptr;
};
void SetContextHelpHooks(const ContextHelpHooks& hooks);
// Opens the named help page through the installed hook; false without one.
bool OpenHelpPageByName(const std::string& page);
