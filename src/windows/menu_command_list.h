// Menus whose items are decided while the program runs (memorised reports,
// recent items, add-on menus, the print pop-up of transaction windows) are
// held as menu command lists: a pop-up menu plus a table mapping each command
// id it handed out to a text of up to 255 characters (a report name, a path,
// an action code).
//
// The print menu is the list behind the print button of the transaction
// windows: print or preview the window's transaction, or choose the form to
// print it with. Its entries' texts are action codes: 1 print, 2 print the
// second form, 3 choose a form, 6 preview, 7 preview the second form.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/accelerators.h"
#include "win/window.h"

constexpr std::int32_t kMenuCommandEntrySize = 260;
constexpr std::int32_t kMenuCommandTextLength = 255;

class MenuCommandList {
 public:
  MenuCommandList() : MenuCommandList(0) {}
  explicit MenuCommandList(std::int32_t idBase);
  virtual ~MenuCommandList();
  MenuCommandList(const MenuCommandList&) = delete;
  MenuCommandList& operator=(const MenuCommandList&) = delete;

  // A new pop-up inserted into the parent by position and kept in the
  // program's table of menu handles.
  win::HMENU InsertPopup(win::HMENU parent, win::UINT position, win::UINT flags, const char* title);
  win::BOOL AppendItem(win::HMENU menu, win::UINT flags, win::UINT commandId, const char* text);
  void AppendSeparator(win::HMENU menu);
  // Appends an entry (the text cut to 255 characters).
  void AddEntry(std::int32_t commandId, const char* text);
  // The text of the first entry with the id; empty when there is none.
  sys::CString EntryText(std::int32_t commandId) const;
  void ResetEntries();
  void ResizeEntries(std::int32_t count);
  std::int32_t EntryCount() const;
  // Adds an accelerator for the key and marks its first occurrence in the
  // text with '&'.
  sys::CString MnemonicText(win::HACCEL* accelerators, win::BYTE flags, char key, std::int32_t commandId,
                            const char* text);
  // Removes every item of the menu and starts the ids at 1 again.
  void ClearMenu();

  win::HMENU menu() const { return menu_; }
  void set_menu(win::HMENU menu) { menu_ = menu; }
  std::int32_t nextId() const { return nextId_; }
  void set_nextId(std::int32_t id) { nextId_ = id; }
  std::int32_t idBase() const { return idBase_; }
  std::int32_t extra() const { return extra_; }
  void set_extra(std::int32_t value) { extra_ = value; }

 private:
  void* entries_ = nullptr;
  std::int32_t nextId_ = 1;
  std::int32_t idBase_ = 0;
  std::int32_t extra_ = 0;
  win::HMENU menu_ = nullptr;
};

// ---- The print menu -------------------------------------------------------------------

constexpr std::int32_t kPrintMenuIdBase = 174;
constexpr std::int32_t kActionPrint = 1;
constexpr std::int32_t kActionPrintSecond = 2;
constexpr std::int32_t kActionChooseForm = 3;
constexpr std::int32_t kActionPreview = 6;
constexpr std::int32_t kActionPreviewSecond = 7;
// The window kinds with a print button.
constexpr std::int32_t kGeneralJournalKind = 19;
constexpr std::int32_t kSpendMoneyKind = 22;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kPurchasesKind = 27;
constexpr std::int32_t kPayBillsKind = 31;
constexpr std::int32_t kSettleCreditKind = 32;
constexpr std::int32_t kPayEmployeeKind = 113;
constexpr std::int32_t kFormLookupKind = 71;
// The lookup type of the form lookup: the layouts of the form type printed.
constexpr std::int32_t kFormLookupType = 51;
constexpr std::int32_t kPreviewWindowKind = 83;

// The send-to actions of a sale or purchase (the items of its window's
// send-to pop-up, from 1).
constexpr std::int32_t kSendDocumentByMail = 1;
constexpr std::int32_t kSendDocumentToPrinter = 2;
constexpr std::int32_t kSendDocumentAsPdf = 3;

// What the print menu needs of the printed forms and of the transaction
// windows' modules; an absent member does nothing (or names nothing).
struct PrintMenuServices {
  // The record a transaction window of the kind prints (0 for none); the
  // flags say whether it prints and whether it previews.
  std::int32_t (*transactionToPrint)(std::int32_t kind, bool print, bool preview) = nullptr;
  void (*printFormForRecord)(std::int32_t formType, std::int32_t record) = nullptr;
  void (*setUpPreview)(std::int32_t formType, std::int32_t record) = nullptr;
  // The form (a form catalogue position, -1 for none) a sale or purchase
  // window of the kind prints with by default, given the form remembered
  // last, and the name of a form.
  std::int32_t (*defaultForm)(std::int32_t kind, std::int32_t remembered) = nullptr;
  sys::CString (*formName)(std::int32_t form) = nullptr;
  // Sets up the form lookup for the sale or purchase window of the kind:
  // the forms its transaction may print with, from the chosen form; false
  // when it prints none.
  bool (*prepareFormLookup)(std::int32_t kind, std::int32_t chosenForm) = nullptr;
  // Prints or previews the stored sale or purchase with the form.
  void (*printSalePurchase)(std::int32_t record, std::int32_t form, bool preview) = nullptr;
  // Sends a stored sale or purchase by a send-to action.
  void (*sendDocumentBy)(std::int32_t action, std::int32_t record) = nullptr;
};
void SetPrintMenuServices(const PrintMenuServices& services);
// Prints the form type for the record through the services (nothing while
// none are installed): for a window of a lower area that prints one form.
void PrintFormThroughServices(std::int32_t formType, std::int32_t record);
// Opens the form preview on the form type for the record through the
// services (nothing while none are installed).
void PreviewFormThroughServices(std::int32_t formType, std::int32_t record);
// Sends the stored sale or purchase by the send-to action through the
// services (nothing while none are installed).
void SendDocumentThroughServices(std::int32_t action, std::int32_t record);

// True while the print menu's choice is a preview (actions 6 and 7).
extern bool PrintMenuPreviewMode;

class PrintMenu : public MenuCommandList {
 public:
  PrintMenu() : MenuCommandList(kPrintMenuIdBase) {}
  std::int32_t windowKind = -1;
  std::int32_t chosenAction = 0;
  // The form a sale or purchase prints with: the default of the window's
  // layout or the one chosen from the form lookup (-1 none).
  std::int32_t chosenForm = -1;
  bool formChoicePending = false;
  // The sale or purchase a pending form choice prints: taken (and recorded
  // when new) as the choice began, since recording clears the window.
  std::int32_t formChoiceRecord = 0;
  sys::CString formChoiceText;
};

// The one print menu of the program (made at start-up, freed at exit).
PrintMenu& ThePrintMenu();
void DisposePrintMenu();

void PrintMenu_Build();
// Shows the menu under the print button and carries out the choice.
void PrintMenu_Show(win::HWND button);
void PrintMenu_Choose(std::int32_t commandId);
// The form lookup hands back the form chosen for the pending choice: it is
// remembered and the window's sale or purchase is printed with it, or
// previewed when the choice was the preview.
void PrintMenu_FormChosen(std::int32_t form);
