// Menu command lists and the print menu.

#include "windows/menu_command_list.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/checked_calls.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "win/menus.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Keeps tables that map menu command ids to short texts, and builds, shows and carries out the
// print pop-up on top of one such table. PrintMenu_Build fills the menu for the current window's
// kind, storing an action code as each entry's text. PrintMenu_Show tracks the pop-up and hands
// the picked id to PrintMenu_Choose, which reads the code back and calls the installed services.
// For a sale or purchase, choosing a form or previewing only opens the form lookup, and
// PrintMenu_FormChosen finishes with the record kept in the menu. Build has to run before Show,
// which does not fill the menu itself.
constexpr std::int32_t kPrintMenuTexts = 20096;
constexpr std::int32_t kPrintText = 1;
constexpr std::int32_t kChooseFormText = 3;
constexpr std::int32_t kPreviewText = 5;
constexpr std::int32_t kSalePreviewText = 6;
constexpr std::int32_t kSecondFormText = 8;
constexpr std::int32_t kPayStubText = 9;
constexpr std::int32_t kPreviewFormText = 10;
constexpr std::int32_t kOwnFormText = 11;
constexpr std::int32_t kPrintFormText = 12;

PrintMenuServices services;
PrintMenu* printMenu = nullptr;

// The form type of a kind's second form: spend money, pay bills, settle
// credit, pay employee.
std::int32_t SecondFormType(std::int32_t kind) {
  switch (kind) {
    case kSpendMoneyKind: return 30;
    case kPayBillsKind: return 29;
    case kSettleCreditKind: return 31;
    case kPayEmployeeKind: return 28;
    default: return 0;
  }
}

// The menu item and the table entry get the same id, so the id the pop-up returns leads back to
// the action code. For a sale the ids 1, 2 and 3 carry the texts "1", "3" and "6".
void AddAction(PrintMenu& menu, const char* text, std::int32_t action) {
  const std::int32_t id = menu.nextId();
  menu.AppendItem(menu.menu(), win::MF_STRING, static_cast<win::UINT>(id), text);
  menu.AddEntry(id, std::to_string(action).c_str());
  menu.set_nextId(id + 1);
}

// The record the window of the kind prints (0 for none).
std::int32_t TransactionToPrint(std::int32_t kind, bool print, bool preview) {
  return services.transactionToPrint != nullptr ? services.transactionToPrint(kind, print, preview) : 0;
}

void PrintTransaction(std::int32_t kind, std::int32_t action) {
  const bool preview = action == kActionPreview || action == kActionPreviewSecond;
  const bool print = action == kActionPrint || action == kActionPreview;
  const std::int32_t record = TransactionToPrint(kind, print, preview);
  // Tested after the record is fetched, so a failure raised while fetching it also stops the
  // printing.
  if (ProgramFailureFlag != 0 || record == 0) return;
  // Type 0 stands for the window's own form. The second-form actions take the kind's own number,
  // so action 7 for pay employee previews type 28.
  const std::int32_t formType = (action == kActionPrint || action == kActionPreview) ? 0 : SecondFormType(kind);
  if (!preview) {
    if (services.printFormForRecord != nullptr) services.printFormForRecord(formType, record);
    return;
  }
  PreviewFormThroughServices(formType, record);
}

}  // namespace

// ---- MenuCommandList ---------------------------------------------------------------

MenuCommandList::MenuCommandList(std::int32_t idBase) : entries_(NewHandle(0)), idBase_(idBase) {}

// Frees the entry table only. The pop-up in menu_ is not destroyed here, which is why
// DisposePrintMenu destroys it before the delete.
MenuCommandList::~MenuCommandList() { DisposeAndClear(&entries_); }

win::HMENU MenuCommandList::InsertPopup(win::HMENU parent, win::UINT position, win::UINT flags, const char* title) {
  win::HMENU popup = CreatePopupMenuChecked();
  // With MF_POPUP set, the id argument carries the pop-up's handle. Once inserted, the pop-up
  // belongs to the parent and is destroyed along with it.
  win::InsertMenu(parent, position, flags | win::MF_BYPOSITION | win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup),
                  title);
  MenuHandles.push_back(popup);
  return popup;
}

win::BOOL MenuCommandList::AppendItem(win::HMENU menu, win::UINT flags, win::UINT commandId, const char* text) {
  return win::AppendMenu(menu, flags, commandId, text);
}

void MenuCommandList::AppendSeparator(win::HMENU menu) { win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr); }

void MenuCommandList::AddEntry(std::int32_t commandId, const char* text) {
  if (entries_ == nullptr) return;
  const std::int32_t size = GetHandleSize(entries_);
  SetHandleSize(&entries_, size + kMenuCommandEntrySize);
  // Worked out only after the resize, since resizing may replace the block that entries_ points
  // to.
  auto* entry = static_cast<char*>(entries_) + size;
  // An entry is 4 bytes of id, 255 of text and a closing zero, 260 in all. Clearing it first
  // supplies that zero, because strncpy writes none when the text fills all 255 characters.
  std::memset(entry, 0, kMenuCommandEntrySize);
  std::memcpy(entry, &commandId, sizeof commandId);
  std::strncpy(entry + sizeof commandId, text, kMenuCommandTextLength);
}

sys::CString MenuCommandList::EntryText(std::int32_t commandId) const {
  const std::int32_t count = EntryCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const char* entry = static_cast<const char*>(entries_) + i * kMenuCommandEntrySize;
    std::int32_t id = 0;
    std::memcpy(&id, entry, sizeof id);
    if (id == commandId) return sys::CString(entry + sizeof id);
  }
  return sys::CString();
}

std::int32_t MenuCommandList::EntryCount() const {
  // The count is derived from the block's size, so 520 bytes are two entries. Any resize must
  // therefore stay a multiple of the entry size.
  return entries_ == nullptr ? 0 : GetHandleSize(entries_) / kMenuCommandEntrySize;
}

void MenuCommandList::ResetEntries() {
  DisposeAndClear(&entries_);
  // An empty block takes the old one's place because AddEntry ignores its call while entries_ is
  // null.
  entries_ = NewHandle(0);
}

void MenuCommandList::ResizeEntries(std::int32_t count) {
  // A smaller count drops entries from the end of the table; the menu's items stay as they are.
  if (entries_ != nullptr) SetHandleSize(&entries_, count * kMenuCommandEntrySize);
}

sys::CString MenuCommandList::MnemonicText(win::HACCEL* accelerators, win::BYTE flags, char key,
                                           std::int32_t commandId, const char* text) {
  // The cast through an unsigned byte keeps a key above 127 from being sign-extended into a
  // different key code.
  AddAccelerator(accelerators, flags, static_cast<win::WORD>(static_cast<std::uint8_t>(key)),
                 static_cast<win::WORD>(commandId));
  sys::CString result(text);
  // The search is case-sensitive: key 'r' turns "Print" into "P&rint", while 'R' leaves the text
  // unmarked, although the accelerator has been requested by then.
  const char* at = std::strchr(text, key);
  if (at != nullptr) {
    const auto offset = static_cast<std::int32_t>(at - text);
    result = sys::CString(result.Left(offset)) + "&" + sys::CString(at);
  }
  return result;
}

void MenuCommandList::ClearMenu() {
  if (menu_ != nullptr) {
    while (win::GetMenuItemCount(menu_) > 0) win::DeleteMenu(menu_, 0, win::MF_BYPOSITION);
  }
  // Ids are reused from here on, so the entries must be reset as well, as PrintMenu_Build does.
  // Otherwise EntryText would find the old entry of an id first.
  nextId_ = 1;
}

// ---- The print menu ----------------------------------------------------------------

bool PrintMenuPreviewMode = false;

void SetPrintMenuServices(const PrintMenuServices& newServices) { services = newServices; }

void PrintFormThroughServices(std::int32_t formType, std::int32_t record) {
  if (services.printFormForRecord != nullptr) services.printFormForRecord(formType, record);
}

void PreviewFormThroughServices(std::int32_t formType, std::int32_t record) {
  if (services.setUpPreview == nullptr) return;
  // The form and record are set up before the event that opens the preview window is posted, so
  // they are in place when it opens.
  services.setUpPreview(formType, record);
  PostAppEvent(kOpenKindQueue, kPreviewWindowKind, 0);
}

void SendDocumentThroughServices(std::int32_t action, std::int32_t record) {
  if (services.sendDocumentBy != nullptr) services.sendDocumentBy(action, record);
}

PrintMenu& ThePrintMenu() {
  if (printMenu == nullptr) {
    printMenu = new PrintMenu();
    printMenu->set_menu(CreatePopupMenuChecked());
  }
  return *printMenu;
}

void DisposePrintMenu() {
  if (printMenu == nullptr) return;
  win::DestroyMenu(printMenu->menu());
  delete printMenu;
  printMenu = nullptr;
}

void PrintMenu_Build() {
  PrintMenu& menu = ThePrintMenu();
  // The kind is remembered here, and PrintMenu_Choose goes by it rather than asking for the
  // current window again.
  menu.windowKind = GetWindowKind(CurrentWindow);
  menu.ClearMenu();
  menu.ResetEntries();
  switch (menu.windowKind) {
    case kGeneralJournalKind:
      AddAction(menu, GetIndString(kPrintMenuTexts, kPrintText), kActionPrint);
      AddAction(menu, GetIndString(kPrintMenuTexts, kPreviewText), kActionPreview);
      break;
    case kSpendMoneyKind:
    case kPayBillsKind:
    case kSettleCreditKind:
    case kPayEmployeeKind: {
      const sys::CString own = GetIndString(kPrintMenuTexts, kOwnFormText);
      const sys::CString second =
          GetIndString(kPrintMenuTexts, menu.windowKind == kPayEmployeeKind ? kPayStubText : kSecondFormText);
      AddAction(menu, NewListStringParams2(kPrintMenuTexts, kPrintFormText, own, "", "", ""), kActionPrint);
      AddAction(menu, NewListStringParams2(kPrintMenuTexts, kPrintFormText, second, "", "", ""), kActionPrintSecond);
      AddAction(menu, NewListStringParams2(kPrintMenuTexts, kPreviewFormText, own, "", "", ""), kActionPreview);
      AddAction(menu, NewListStringParams2(kPrintMenuTexts, kPreviewFormText, second, "", "", ""),
                kActionPreviewSecond);
      break;
    }
    case kSalesKind:
    case kPurchasesKind: {
      // The form remembered from the last build or lookup goes in and the answer replaces it.
      // Without the service the remembered form stays.
      if (services.defaultForm != nullptr) menu.chosenForm = services.defaultForm(menu.windowKind, menu.chosenForm);
      AddAction(menu, services.formName != nullptr ? services.formName(menu.chosenForm) : sys::CString(), kActionPrint);
      AddAction(menu, GetIndString(kPrintMenuTexts, kChooseFormText), kActionChooseForm);
      AddAction(menu, GetIndString(kPrintMenuTexts, kSalePreviewText), kActionPreview);
      break;
    }
    default: break;
  }
}

void PrintMenu_Show(win::HWND button) {
  PrintMenu& menu = ThePrintMenu();
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || button == nullptr) return;
  win::RECT rect{};
  win::GetWindowRect(button, &rect);
  // Keeps the screen coordinates, which TrackPopupMenu needs, before rect is converted to client
  // coordinates for drawing the field.
  const win::RECT screen = rect;
  ScreenRectToClient(slot->hwnd, &rect);
  DrawPopupFieldDefault(&rect, "", 4);
  // TPM_RETURNCMD makes the call wait and return the picked id, or 0 when the menu is dismissed,
  // and TPM_NONOTIFY keeps notifications from the window. The field is therefore drawn once before
  // the menu opens and again after it closes.
  const int chosen = win::TrackPopupMenu(menu.menu(), win::TPM_LEFTALIGN | win::TPM_RETURNCMD | win::TPM_NONOTIFY,
                                         screen.left, screen.bottom, 0, slot->hwnd, nullptr);
  DrawPopupFieldDefault(&rect, "", 0);
  win::InvalidateRect(button, nullptr, win::TRUE);
  if (chosen > 0) PrintMenu_Choose(chosen);
}

void PrintMenu_Choose(std::int32_t commandId) {
  PrintMenu& menu = ThePrintMenu();
  // An id without an entry gives an empty text, which atoi turns into 0, so it ends in the return
  // below.
  const std::int32_t action = std::atoi(menu.EntryText(commandId));
  if (action == 0) return;
  menu.chosenAction = action;
  // Set before any service runs, and read again by PrintMenu_FormChosen once the form lookup has
  // answered.
  PrintMenuPreviewMode = action == kActionPreview || action == kActionPreviewSecond;
  switch (menu.windowKind) {
    case kGeneralJournalKind:
    case kSpendMoneyKind:
    case kPayBillsKind:
    case kSettleCreditKind:
    case kPayEmployeeKind: PrintTransaction(menu.windowKind, action); break;
    case kSalesKind:
    case kPurchasesKind:
      // Plain printing uses the form already chosen and needs no lookup. Choosing a form and
      // previewing both go through the lookup first.
      if (action == kActionPrint) {
        const std::int32_t record = TransactionToPrint(menu.windowKind, true, false);
        if (record > 0 && services.printSalePurchase != nullptr) services.printSalePurchase(record, menu.chosenForm, false);
      } else if (action == kActionChooseForm || action == kActionPreview) {
        const std::int32_t record =
            TransactionToPrint(menu.windowKind, action != kActionPreview, action == kActionPreview);
        if (record <= 0 || services.prepareFormLookup == nullptr ||
            !services.prepareFormLookup(menu.windowKind, menu.chosenForm)) {
          return;
        }
        // Kept only once the lookup has been prepared, so giving up above leaves the earlier
        // choice's data untouched.
        menu.formChoiceRecord = record;
        char text[256] = {};
        // Reads back the item's own wording for formChoiceText; the buffer limits it to 255
        // characters and the closing zero.
        win::GetMenuString(menu.menu(), static_cast<win::UINT>(commandId), text, sizeof text, win::MF_BYCOMMAND);
        menu.formChoiceText = text;
        PostAppEvent(kOpenKindForValueQueue, kFormLookupKind, menu.windowKind);
        menu.formChoicePending = true;
      }
      break;
    default: break;
  }
}

void PrintMenu_FormChosen(std::int32_t form) {
  PrintMenu& menu = ThePrintMenu();
  menu.formChoicePending = false;
  // Also becomes the remembered form that the next PrintMenu_Build offers to defaultForm.
  menu.chosenForm = form;
  if (menu.formChoiceRecord > 0 && services.printSalePurchase != nullptr)
    services.printSalePurchase(menu.formChoiceRecord, form, PrintMenuPreviewMode);
}
