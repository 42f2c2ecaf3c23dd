// Menu command dispatch: DoMenuCommand turns a packed command (menu number
// in the high 16 bits, item in the low 16 bits) into an action, after the
// user's command restrictions, the modal-window guard and, for the commands
// that need it, the set-up progress of the company file. Most commands open
// a window kind; the File and Edit commands run the shell's own commands.
// Menus 263 and up (and a few empty menus) belong to add-on menu items.
#pragma once

#include <cstdint>

constexpr std::int32_t PackCommand(std::int32_t menu, std::int32_t item) { return (menu << 16) | item; }

constexpr std::int16_t kCommandMessageList = 20044;
constexpr std::int16_t kCommandRestrictedItem = 22;
constexpr std::int16_t kSetupIncompleteAlert = 313;
constexpr std::int32_t kSetupNavigatorKind = 4;

// Selections that a command sets just before it opens the window that reads
// them; each belongs to the window's own area and lives here until that
// area exists.
struct WindowStartSelections {
  std::int32_t journalTab = 0;
  std::int32_t findTab = 0;
  std::int32_t importKind = 0;
  std::int32_t importSubKind = 0;
  std::int32_t importVariant = 0;
  std::int32_t pendingInventoryCommand = 0;
  std::int32_t payrollNextKind = 0;
  std::int32_t customListGroup = 0;
  std::int32_t reopenAfterBackupKind = -1;
};
extern WindowStartSelections StartSelections;

void DoMenuCommand(std::int32_t packed);
// The window kind the command of the menu's item opens, or -1 for a command
// that opens none of its own.
std::int32_t CommandWindowKind(std::int32_t menu, std::int32_t item);

// Opens what the inventory command that showed the set-up prompt asked for
// (the prompt itself stands between): the purchases window for the
// purchases request, else the Inventory menu item's window.
void RunPendingInventoryCommand();

// Opens a window of the kind: through the kind's own open procedure when it
// has one, else straight from its window resource.
void OpenKindWindow(std::int32_t kind);
// Shows alert 313 with the message and, for page codes 1 to 3, queues the
// set-up navigator at the accounts, sales or purchases page.
void ExplainSetupIncomplete(const char* message, std::int32_t pageCode);
