// The Help menu and its topics sub-menu; see help_menus.h.
#include "shell/help_menus.h"

#include <algorithm>
#include <cstring>

#include "core/checked_calls.h"
#include "core/string_lists.h"
#include "core/text_file.h"
#include "objects/context_menus.h"
#include "shell/help.h"
#include "sys/paths.h"
#include "win/menus.h"
#include "windows/posted_commands.h"
#include "windows/shell_open.h"
#include "windows/window_controller.h"

namespace {

// Builds two help menus from string lists and the help contents file, and turns a chosen command
// into a reference handed to ShellOpenFile. HelpTopicsMenu::Create has to run before
// LoadAndEnable, because it makes the pop-up and sets the file path; LoadAndEnable then fills the
// menu for the current help context, and Command looks up the key that AddTopic stored under the
// item's id. HelpMenu holds a topics object it does not own and passes it the ids from 4 up. The
// frame's pair lives from InstallFrameHelpMenus to DisposeFrameHelpMenus and is reached through
// hooks that read two file-level pointers.
constexpr std::int32_t kItemTextLimit = 140;
constexpr std::size_t kContextKeyLimit = 12;
constexpr std::size_t kTopicKeyLimit = 60;
constexpr std::int32_t kContentOffset = 4;
constexpr std::int16_t kHelpFolderItem = 30;
constexpr std::int16_t kSeparatorItem = 33;
constexpr std::int16_t kRecordedHelpTextItem = 46;

std::string MenuText(std::int16_t item) { return GetIndString(kHelpMenuTexts, item).c_str(); }

// The line's type character and its content; 0 for a line too short.
char LineType(const sys::CString& line, const char** content) {
  // A line of exactly four characters still has a type, with empty content. A shorter line leaves
  // content as it was, so callers use it only after the type has matched.
  const auto length = static_cast<std::int32_t>(std::strlen(line));
  if (length < kContentOffset) return 0;
  *content = line.c_str() + kContentOffset;
  return line[1];
}

// Takes the menu out of the parent wherever it stands.
void RemoveFromParent(win::HMENU parent, win::HMENU menu) {
  if (parent == nullptr || menu == nullptr) return;
  // Counting down keeps the positions still to be visited unchanged when an item goes. RemoveMenu,
  // unlike DeleteMenu, leaves the sub-menu itself alive, so the caller can still destroy it.
  for (int i = win::GetMenuItemCount(parent) - 1; i >= 0; --i) {
    if (win::GetSubMenu(parent, i) == menu) win::RemoveMenu(parent, static_cast<win::UINT>(i), win::MF_BYPOSITION);
  }
}

}  // namespace

sys::CString HelpItemText(const char* text) {
  std::string out;
  bool marked = false;
  std::int32_t copied = 0;
  for (const char* c = text; *c != '\0' && *c != '=' && *c != '\n' && *c != '\r'; ++c, ++copied) {
    // The end of the text is tested first, so exactly 140 characters stay whole while 141 are cut
    // to 139. The cut counts the mark too: with one, out holds 141 characters here and loses the
    // last two.
    if (copied == kItemTextLimit) {
      out.resize(kItemTextLimit - 1);
      break;
    }
    out += *c;
    // A space at the very start does not count, and later spaces get no mark: "Print a list"
    // becomes "Print &a list".
    if (*c == ' ' && copied > 0 && !marked) {
      out += '&';
      marked = true;
    }
  }
  return sys::CString(out.c_str());
}

// ---- The topics sub-menu ------------------------------------------------------------

HelpTopicsMenu::HelpTopicsMenu() : MenuCommandList(kHelpTopicsMenuNumber) { set_nextId(kFirstTopicCommand); }

HelpTopicsMenu::~HelpTopicsMenu() {
  // DestroyMenu also destroys the sub-menus still attached, so Clear first detaches the headings
  // and destroys them itself. The pop-up then leaves the parent, which would otherwise keep an
  // item with a dead handle.
  Clear();
  if (menu() != nullptr) {
    RemoveFromParent(parent_, menu());
    win::DestroyMenu(menu());
  }
}

win::HMENU HelpTopicsMenu::Create(win::HMENU parent, win::UINT position) {
  set_menu(parent != nullptr ? InsertPopup(parent, position, 0, MenuText(2).c_str()) : CreatePopupMenuChecked());
  parent_ = parent;
  const std::string separator = GetIndString(kHelpTextList, kSeparatorItem).c_str();
  std::string folder = sys::GetModuleFolder();
  // The separator is added only where the folder does not already end with it. The same test after
  // the help folder's name keeps the file name from running into it.
  if (folder.empty() || folder.compare(folder.size() - separator.size(), separator.size(), separator) != 0) {
    folder += separator;
  }
  folder += GetIndString(kHelpTextList, kHelpFolderItem).c_str();
  if (folder.compare(folder.size() - separator.size(), separator.size(), separator) != 0) folder += separator;
  path_ = folder + MenuText(6);
  return menu();
}

void HelpTopicsMenu::Clear() {
  if (menu() != nullptr) {
    for (win::HMENU heading : headings_) {
      RemoveFromParent(menu(), heading);
      win::DestroyMenu(heading);
    }
  }
  headings_.clear();
  ClearMenu();
  // Ids start again at 4 after a clear, so the keys stored under the old ids must go together with
  // the items.
  ResetEntries();
  set_nextId(kFirstTopicCommand);
}

void HelpTopicsMenu::AddTopic(win::HMENU menu, const char* content) {
  const char* equals = std::strchr(content, '=');
  if (equals == nullptr) return;
  const std::string key(content, std::min(static_cast<std::size_t>(equals - content), kTopicKeyLimit));
  const sys::CString text = HelpItemText(equals + 1);
  if (text.IsEmpty()) return;
  const std::int32_t id = nextId();
  // Ids run from 4 to 50, so at most 47 topics fit, counted over the menu and its headings
  // together; later ones are dropped without a message.
  if (id > kLastTopicCommand) return;
  AppendItem(menu, win::MF_STRING, static_cast<win::UINT>(id), text);
  AddEntry(id, key.c_str());
  set_nextId(id + 1);
}

bool HelpTopicsMenu::LoadAndEnable(win::HMENU parent, std::int32_t position, bool force) {
  const std::string context = GetHelpContext(0);
  // built_ covers the first call, when an empty context would equal the initial context_ and the
  // file would not be read.
  if (force || !built_ || context != context_) {
    Clear();
    context_ = context;
    built_ = true;
    hasTopics_ = false;
    TextFile file(path_.c_str());
    bool inSection = false;
    sys::CString line = file.ReadLine();
    while (!line.IsEmpty()) {
      const char* content = nullptr;
      const char type = LineType(line, &content);
      if (type == 'w') {
        // The next context's line ends the section, so the rest of the file is not read.
        if (inSection) break;
        std::string key = content;
        // When no "<" or line end is found, find_first_of answers npos and the minimum picks 12.
        key = key.substr(0, std::min(key.find_first_of("<\r\n"), kContextKeyLimit));
        inSection = key == context_;
        hasTopics_ = hasTopics_ || inSection;
      } else if (inSection && type == 'm') {
        AddTopic(menu(), content);
      } else if (inSection && type == 'h') {
        win::HMENU heading = win::CreatePopupMenu();
        win::AppendMenu(menu(), win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(heading), HelpItemText(content));
        headings_.push_back(heading);
        // The "u" lines are used up here so that they land in this heading's pop-up. One with no
        // heading directly before its run matches no branch of the outer loop and is skipped.
        line = file.ReadLine();
        while (!line.IsEmpty() && LineType(line, &content) == 'u') {
          AddTopic(heading, content);
          line = file.ReadLine();
        }
        continue;  // the first other line is read as any line
      }
      line = file.ReadLine();
    }
  }
  if (parent != nullptr) {
    if (hasTopics_) {
      PostMenuItemEnable(parent, position);
    } else {
      PostMenuItemDisable(parent, position);
    }
  }
  return hasTopics_;
}

void HelpTopicsMenu::Command(std::int32_t itemId) {
  const sys::CString key = EntryText(itemId);
  if (key.IsEmpty()) return;
  ShellOpenFile(ShowHelp(key.c_str()).c_str());
}

void HelpTopicsMenu::TrackUnder(win::HWND control) {
  if (control == nullptr || menu() == nullptr) return;
  win::RECT rect{};
  win::GetWindowRect(control, &rect);
  // TPM_RETURNCMD makes the call answer the chosen id instead of sending a command message; 0
  // stands for no choice and lies below the first topic id, 4.
  const int chosen = win::TrackPopupMenu(menu(), win::TPM_LEFTALIGN | win::TPM_RETURNCMD | win::TPM_NONOTIFY,
                                         rect.left, rect.bottom, 0, control, nullptr);
  if (chosen >= kFirstTopicCommand) Command(chosen);
}

// ---- The Help menu ------------------------------------------------------------------

HelpMenu::HelpMenu() : MenuCommandList(kHelpMenuNumber) {}

HelpMenu::~HelpMenu() {
  if (menu() == nullptr) return;
  if (topics_ != nullptr && topics_->menu() != nullptr) {
    RemoveFromParent(menu(), topics_->menu());  // the topics object destroys its own menu
    // Clearing the parent keeps the topics object from reaching for this menu's handle after it is
    // destroyed below.
    topics_->set_parent(nullptr);
  }
  ClearMenu();
  RemoveFromParent(menuBar_, menu());
  win::DestroyMenu(menu());
}

void HelpMenu::Build(win::HMENU menuBar, win::UINT position, HelpTopicsMenu* topics) {
  menuBar_ = menuBar;
  topics_ = topics;
  set_menu(InsertPopup(menuBar, position, 0, MenuText(5).c_str()));
  AppendItem(menu(), win::MF_STRING, kHelpForWindowCommand, MenuText(1).c_str());
  AppendSeparator(menu());
  // The item count taken at this moment is the position behind the last item, so the sub-menu
  // lands after the separator.
  if (topics != nullptr) topics->Create(menu(), static_cast<win::UINT>(win::GetMenuItemCount(menu())));
  AppendSeparator(menu());
  AppendItem(menu(), win::MF_STRING, kHelpSearchCommand, MenuText(3).c_str());
  AppendItem(menu(), win::MF_STRING, kHelpRecordedTextCommand, MenuText(4).c_str());
  AddEntry(kHelpRecordedTextCommand, GetIndString(kHelpTextList, kRecordedHelpTextItem));
  set_nextId(kFirstTopicCommand);
}

void HelpMenu::Command(std::int32_t command) {
  std::string path;
  if (command == kHelpForWindowCommand || command == kHelpSearchCommand) {
    // The command doubles as the mode of GetHelpContext: 1 and 2 select the suffixes of modes 1
    // and 2.
    path = ShowHelp(GetHelpContext(command));
  } else if (command == kHelpRecordedTextCommand) {
    path = ShowHelp(EntryText(command).c_str());
  } else if (command >= kFirstTopicCommand && topics_ != nullptr) {
    topics_->Command(command);
    return;
  }
  ShellOpenFile(path.c_str());
}

// ---- The frame's menu objects -------------------------------------------------------

namespace {

HelpMenu* frameHelp = nullptr;
HelpTopicsMenu* frameTopics = nullptr;

// The help button: the topics of the current window, under the button (no
// empty pop-up for a window without topics).
void ShowTopicsUnderButton(win::HWND button) {
  if (frameTopics->LoadAndEnable(nullptr, 0, false)) frameTopics->TrackUnder(button);
}

}  // namespace

void InstallFrameHelpMenus() {
  DisposeFrameHelpMenus();
  frameTopics = new HelpTopicsMenu();
  frameTopics->Create(nullptr, 0);
  // Build is not called here, so this object has no menu of its own; its window help command works
  // without one, as it needs only the help context.
  frameHelp = new HelpMenu();
  frameHelp->set_topics(frameTopics);
  SetHelpButtonHandler(ShowTopicsUnderButton);
  SetContextHelpHooks(ContextHelpHooks{
      [] { return frameTopics->menu(); },
      [](std::int32_t position) { return frameTopics->LoadAndEnable(nullptr, position, false); },
      [](std::int32_t id) { frameTopics->Command(id); },
      ShowHelpIndex,
      [] { frameHelp->Command(kHelpForWindowCommand); },
      OpenHelpTopic});
}

void DisposeFrameHelpMenus() {
  // The hooks and the button handler go first because they read the two pointers. The Help menu is
  // deleted before the topics menu, since its destructor may still use the topics object.
  SetContextHelpHooks(ContextHelpHooks{});
  SetHelpButtonHandler(nullptr);
  delete frameHelp;
  delete frameTopics;
  frameHelp = nullptr;
  frameTopics = nullptr;
}

HelpMenu* FrameHelpMenu() { return frameHelp; }
HelpTopicsMenu* FrameHelpTopicsMenu() { return frameTopics; }
