// Add-on menus: outside programs (add-ons) add a menu of their own to the
// menu bar through small XML files. At start the program's one
// AddOnMenuSet reads every file of the add-on folder beside the program and
// of the one in the user's settings folder, in that order, and builds one
// top-level add-on menu holding each file's menus, items and separators.
//
// A file: a root element "toolmenu" (string list 20099 item 20); the walk
// starts at its first "menu" element (item 16) and goes on with that
// element's following siblings; a menu's entries are its child elements:
// "menu" a sub-menu, "menuitem" (17) an item, "menuseparator" (18) a line.
// Menus and items carry a title "value" (13) and an "accelerator" (14)
// whose first character is a Ctrl shortcut for an item and marks the
// title's letter; items name their command in "oncommand" (15). An
// element of any other name ends the walk of its level.
//
// Numbering: the add-on menu itself is entry 1, every menu and item after
// it takes the next number n, across all files; an item's command number
// is 20100 + 100 x (menu number) + n, so with menu number 63 the items run
// from 26402 and the dispatcher sees menu 264, item n. There is room for
// 99 numbers: past them a file's further entries are left out with a
// message naming the file.
//
// Safety: the parser loads no external DTD or entity and makes no network
// access (every outside entity reads as empty), entity expansion is
// bounded, and files over 1 MB are refused. A chosen item's command is
// looked up in the settings store (HKEY_LOCAL_MACHINE, key string list
// 20099 item 8 followed by the command's name, its default value), which
// must name an existing program by its absolute path; the program is
// started directly, without a shell and without arguments. Anything else
// is said with item 12 and nothing runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/window.h"

constexpr std::int16_t kAddOnTexts = 20099;
constexpr std::int32_t kAddOnMenuNumber = 63;
constexpr std::int32_t kAddOnLastItem = 99;

// The XML library is started by its first user and ended by its last.
bool XmlRuntime_Acquire();
void XmlRuntime_Release();

class AddOnMenuSet {
 public:
  AddOnMenuSet();
  virtual ~AddOnMenuSet();
  AddOnMenuSet(const AddOnMenuSet&) = delete;
  AddOnMenuSet& operator=(const AddOnMenuSet&) = delete;

  // The add-on menu's number, title and accelerator letter, and the menu
  // bar it goes into.
  void Configure(std::int32_t menuNumber, const std::string& title, char letter, win::HMENU menuBar);
  // Reads every add-on file of the folder (system form), in name order.
  virtual void LoadAddOnMenuFiles(const std::string& folder);
  // Opens the command of the add-on menu's item; false when menu is not the
  // add-on menu or nothing was started.
  virtual bool XmlLink_Open(std::int32_t menu, std::int32_t item);
  // Parses one file (system form); false, with item 22 said, when it does
  // not parse.
  virtual bool XmlFile_Parse(const std::string& path);
  // Builds the parsed file's menus; false only without a menu number.
  virtual bool Build();

  win::HMENU addOnMenu() const { return addOnMenu_; }
  // The command name recorded for an item number; empty when none.
  std::string CommandOf(std::int32_t item) const;

 private:
  struct Parsed;
  struct Title {
    std::string text;
    char letter = 0;
  };
  bool TakeItemNumber(std::int32_t* n);
  std::string MakeTitle(const Title& title, std::int32_t n, bool isItem);
  void AddNodes(const void* node, win::HMENU parent);
  void CreateAddOnMenu();
  bool HasRuntime();

  std::int32_t menuNumber_ = 0;
  std::string title_;
  char letter_ = 0;
  win::HMENU menuBar_ = nullptr;
  win::HMENU addOnMenu_ = nullptr;
  std::int32_t nextItem_ = 1;
  bool full_ = false;
  std::string fileName_;
  std::vector<std::pair<std::int32_t, std::string>> commands_;
  std::unique_ptr<Parsed> parsed_;
  bool runtime_ = false;
  bool runtimeTried_ = false;
};

// The program's set: made, configured with menu 63, string list 20099 item
// 7 and its first letter, and filled from the program's and the user's
// add-on folders into the frame's menu bar.
void InstallAddOnMenus();
// The dispatcher's way in for menu numbers at or past 264 - 201.
bool OpenAddOnCommand(std::int32_t menu, std::int32_t item);
void RemoveAddOnMenus();
