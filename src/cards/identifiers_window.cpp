// The card identifiers window.
#include "cards/identifiers_window.h"

#include <string>

#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Presents one card's 26 identifiers as check boxes and changes them one click at a time. Opening
// remembers the card, writes the captions and calls ShowSet; a click goes to
// CardIdentifiers_SetIdentifier, its result is reported, and ShowSet then reads the card again.
// The boxes therefore follow the stored set, not a copy kept by the window, and card_ must be set
// before ShowSet runs.
constexpr int kCompanyIdentifierTexts = 268;
constexpr int kLetters = 26;

// "A  Description", or the letter alone when the company gave none.
std::string Caption(std::int32_t i) {
  std::string caption(1, static_cast<char>('A' + i));
  const std::int32_t texts = GetCompanyInfoRecord() != 0 ? GetCompanyLong(kCompanyIdentifierTexts) : 0;
  // Texts are numbered from 1 but letters from 0, so i = 2 gives the letter C and text 3.
  const std::string description = GetType2Text(static_cast<std::int16_t>(i + 1), texts).c_str();
  if (!description.empty()) caption += "  " + description;
  return caption;
}

}  // namespace

IdentifiersWindow::IdentifiersWindow() : WindowController(kIdentifiersWindowKind, 0, 0, kRecordTypeCard) {}

std::int32_t IdentifiersWindow::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  if (card <= 0 || Card_GetType(card) == 0) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  card_ = card;
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t i = 0; i < kLetters; ++i) {
    if (win::HWND box = FindChildWindowById(kFirstIdentifierBox + i, own)) {
      win::SetWindowText(box, Caption(i).c_str());
    }
  }
  ShowSet();
  return 1;
}

void IdentifiersWindow::ShowSet() {
  const std::int32_t own = ControllerWindowIndex();
  // Bit i stands for letter i: a set of 5, binary 101, checks A and C, which are boxes 27 and 29.
  const auto set = static_cast<std::uint32_t>(Card_GetLong(card_, card::kIdentifiers));
  for (std::int32_t i = 0; i < kLetters; ++i) {
    if (win::HWND box = FindChildWindowById(kFirstIdentifierBox + i, own)) {
      win::SendMessage(box, win::BM_SETCHECK, (set >> i) & 1u, 0);
    }
  }
  InvalidateWindowClient(own);
}

std::int32_t IdentifiersWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstIdentifierBox && id < kFirstIdentifierBox + kLetters) {
    // The wanted state is the opposite of what the box shows, so this relies on the box not having
    // switched itself before the handler runs.
    const bool wanted = win::SendMessage(control, win::BM_GETCHECK, 0, 0) == 0;
    const IdentifierResult result = CardIdentifiers_SetIdentifier(card_, id - kFirstIdentifierBox, wanted);
    ReportIdentifierResult(result);
    // Runs after a refusal as well, so that the box goes back to what the card holds.
    ShowSet();
    return 1;
  }
  if (id == kIdentifiersCloseButton) {
    PostClose();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t IdentifiersWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || FindFieldIndexById(kIdentifiersNameField, own) < 0) return 0;
  SetTextStyle(DataFont.fontNumber, 1, DataFont.pointSize);
  const gdi::RECT rect = GetFieldRectById(kIdentifiersNameField, own);
  const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
  DrawTextJustified(Card_GetFullName(card_), 0, &inset);
  return 1;
}
