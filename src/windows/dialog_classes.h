// Dialog objects: a small question or notice from a 'DLOG' resource,
// wrapped in an object. Constructing one of the concrete classes opens the
// dialog and runs it until one of its closing items is chosen; the number of
// that item is then the result, which stays readable after Dispose. The
// dialog's static texts show the "^0" to "^3" alert parameters the caller
// set before constructing it.
//
// Dialog holds the window and the loop; ItemTableDialog adds a table of
// check-box and radio-button items with their values; each concrete class
// decides which items end the dialog (ItemHit). The dialog bound to a
// company preference is in objects/preference_check_dialog.h.
#pragma once

#include <cstdint>
#include <vector>

#include "core/drawing_port.h"
#include "sys/cstring.h"
#include "win/window.h"
#include "windows/dialog_manager.h"

constexpr std::int32_t kWaitMessageDialogId = 305;

class Dialog {
 public:
  explicit Dialog(std::int32_t dialogId = 0);
  // Copies the id, the default-button flag and the result, not the window.
  Dialog(const Dialog& other);
  Dialog& operator=(const Dialog& other);
  virtual ~Dialog();

  // The reaction to a chosen item: stores the result for the items that
  // end the dialog, 0 for the others.
  virtual void ItemHit(std::int16_t item) = 0;

  void OpenAndShow();
  void Open();
  void Show();
  // Runs the dialog until ItemHit leaves a result other than 0.
  void ModalLoop();
  // Closes the window and restores the port; the result is kept.
  void Dispose();

  void SetItemCheck(std::int32_t item, std::int32_t value);
  void SetItemShown(std::int32_t item, std::int32_t value, bool shown);
  void SetItemText(std::int32_t item, const char* text);
  sys::CString GetItemText(std::int32_t item) const;
  void SetItemHandler(std::int32_t item, DialogItemHandler handler);
  void Update();

  std::int16_t Result() const { return result_; }
  win::HWND Window() const { return window_; }

 protected:
  std::int32_t dialogId_ = 0;
  win::HWND window_ = nullptr;
  std::int16_t defaultButton_ = 0;
  std::int16_t result_ = 0;

 private:
  bool portSaved_ = false;
  PortKey savedPort_ = nullptr;
};

// One check box or radio button of an ItemTableDialog; group -1 is a lone
// check box, other groups are radio groups.
struct DialogItemEntry {
  std::int32_t value = 0;
  std::int32_t item = 0;
  std::int32_t group = -1;
};

class ItemTableDialog : public Dialog {
 public:
  using Dialog::Dialog;
  ~ItemTableDialog() override;

  void AddItem(std::int32_t item, std::int32_t group, std::int32_t value);
  // The value of the item's first entry, 0 when it has none.
  std::int32_t GetValue(std::int32_t item) const;
  // The first checked item of the group, -1 when none; a group with bit 15
  // set (such as -1) always answers -1.
  std::int32_t GetSelected(std::int32_t group) const;
  void SetValue(std::int32_t item, std::int32_t value);

 private:
  std::vector<DialogItemEntry> items_;
};

// Questions that end on their first buttons: classes A to D and G on items
// 1 and 2, E and F also on item 3.
template <std::int16_t LastClosingItem>
class AlertDialog : public ItemTableDialog {
 public:
  explicit AlertDialog(std::int32_t dialogId);
  void ItemHit(std::int16_t item) override;
};
using AlertDialogA = AlertDialog<2>;
using AlertDialogB = AlertDialog<2>;
using AlertDialogC = AlertDialog<2>;
using AlertDialogD = AlertDialog<2>;
using AlertDialogE = AlertDialog<3>;
using AlertDialogF = AlertDialog<3>;
using AlertDialogG = AlertDialog<2>;

// Dialog 305: shown while its caller works, with no loop; the caller sets
// item 1's text, calls Update and disposes of it when done.
class WaitMessageDialog : public Dialog {
 public:
  WaitMessageDialog();
  void ItemHit(std::int16_t) override {}
};
