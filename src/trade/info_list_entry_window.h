// The entry windows of the information lists: comment (kind 117), shipping
// method (118), referral source (169) and payment method (179). Each shows
// one entry's name in field 1 (a blank new entry when none); typing a name
// creates the entry or renames the shown one, emptying it shows a blank
// entry again. The payment method window also shows the payment type in
// field 2, chosen from a pop-up (field 2 or button 3). OK (button 1)
// commits and closes, New (2) commits and starts a blank entry.
#pragma once

#include <cstdint>
#include <string>

#include "trade/info_list_entries.h"
#include "windows/window_controller.h"

constexpr std::int32_t kEntryNameField = 1;
constexpr std::int32_t kEntryTypeField = 2;
constexpr std::int32_t kEntryOkButton = 1;
constexpr std::int32_t kEntryNewButton = 2;
constexpr std::int32_t kEntryTypeButton = 3;

class InfoListEntryWindow : public WindowController {
 public:
  explicit InfoListEntryWindow(const InfoListMember& member);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t entry, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;

  std::int32_t ShownEntry() const { return entry_; }
  // The name typed as a commit would take it: a new entry, a rename, or
  // with an empty name a blank entry; false when refused.
  bool CommitName(const std::string& typed);
  // The payment type chosen in the pop-up (payment methods only).
  bool ChooseType(std::int16_t type);
  // Erases the shown entry as the Edit menu does.
  bool EraseShown();

 private:
  void Show(std::int32_t entry);
  std::string ShownName() const;

  const InfoListMember& member_;
  std::int32_t entry_ = 0;
  bool closingUnseen_ = false;
};

// The text typed into a lookup when the user asked for a new entry of the
// window's list; the window's blank entry starts with it once.
void InfoListEntry_SetPendingText(std::int32_t kind, const char* text);
// The payment type a new payment method starts with.
std::int16_t PaymentMethod_PendingType();

InfoListEntryWindow* InfoListEntryController(std::int32_t kind);
void RegisterInfoListEntryClasses();
