// The Help menu of the frame and its per-window topics sub-menu. The Help
// menu (menu 190) holds, from string list 20097: the help for this window,
// the topics sub-menu, the help search and the help text recorded for its
// last item. The topics sub-menu (menu 189) is read from the help contents
// file for the help context of the window that is active, and is rebuilt
// only when that context changes; its menu item is enabled exactly when the
// context has topics.
//
// The contents file is read line by line; the character at index 1 names
// the line's type and its content starts at index 4:
//   w  starts the section of a help context: the key up to the first "<"
//      (at most 12 characters);
//   m  a topic: its key up to the first "=" (at most 60 characters), then
//      its text up to the next "=" (at most 140; an empty text adds none);
//   h  a heading: a sub-menu titled by the text up to the first "=";
//   u  a topic under the heading before it, as for "m".
// Item and heading texts get an access-key mark before the first letter of
// their second word.
//
// The frame owns one Help menu object and one topics menu object for the
// whole run. The menu bar keeps its own Help menu; the frame's topics show
// under the help button of a window and in a window's context menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/context_menus.h"
#include "sys/cstring.h"
#include "win/window.h"
#include "windows/menu_command_list.h"

constexpr std::int16_t kHelpMenuTexts = 20097;
constexpr std::int32_t kHelpMenuNumber = 190;
constexpr std::int32_t kHelpTopicsMenuNumber = 189;
// Commands of the Help menu; topics items come after them.
constexpr std::int32_t kHelpForWindowCommand = 1;
constexpr std::int32_t kHelpSearchCommand = 2;
constexpr std::int32_t kHelpRecordedTextCommand = 3;
constexpr std::int32_t kFirstTopicCommand = 4;
// Topics take ids up to 50 only: a window's context menu carries them beside
// its own commands, which start at 51.
constexpr std::int32_t kLastTopicCommand = kContextHelpTopicIds;

// The text of an "m", "u" or "h" line part with its access-key mark: copied
// up to "=" or the limit (140 characters, then cut to 139); an "&" follows
// the first space after the first character.
sys::CString HelpItemText(const char* text);

class HelpTopicsMenu : public MenuCommandList {
 public:
  HelpTopicsMenu();
  ~HelpTopicsMenu() override;

  // Makes the pop-up, inserted into the parent (when there is one) at the
  // position with the title item 2 of string list 20097, and finds the
  // contents file in the program's help folder.
  win::HMENU Create(win::HMENU parent, win::UINT position);
  // Rebuilds the items when the current window's help context differs from
  // the one last built for, or when forced; posts the enabling of the
  // parent's item at the position; whether the context has topics.
  bool LoadAndEnable(win::HMENU parent, std::int32_t position, bool force);
  void Clear();
  void Command(std::int32_t itemId);
  // Shows the menu under the control (as wide as it) and runs the choice.
  void TrackUnder(win::HWND control);

  void set_parent(win::HMENU parent) { parent_ = parent; }
  void set_contentsPath(const std::string& path) { path_ = path; }
  const std::string& contentsPath() const { return path_; }
  std::int32_t headingCount() const { return static_cast<std::int32_t>(headings_.size()); }
  bool hasTopics() const { return hasTopics_; }

 private:
  void AddTopic(win::HMENU menu, const char* content);
  win::HMENU parent_ = nullptr;
  std::string path_;
  std::string context_;
  bool built_ = false;
  std::vector<win::HMENU> headings_;
  bool hasTopics_ = false;
};

class HelpMenu : public MenuCommandList {
 public:
  HelpMenu();
  ~HelpMenu() override;

  // Makes the Help menu in the menu bar at the position, with the topics
  // sub-menu made by the topics object.
  void Build(win::HMENU menuBar, win::UINT position, HelpTopicsMenu* topics);
  // Opens the help of a command of the menu; topics go to the topics menu.
  void Command(std::int32_t command);
  void set_topics(HelpTopicsMenu* topics) { topics_ = topics; }

 private:
  win::HMENU menuBar_ = nullptr;
  HelpTopicsMenu* topics_ = nullptr;
};

// Makes the frame's two menu objects, the topics menu as a pop-up of its
// own, and shows the topics of the current window under its help button.
void InstallFrameHelpMenus();
void DisposeFrameHelpMenus();
// None before the install and after the disposal.
HelpMenu* FrameHelpMenu();
HelpTopicsMenu* FrameHelpTopicsMenu();
