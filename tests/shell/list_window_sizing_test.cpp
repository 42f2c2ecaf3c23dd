// List windows laid out to their window's size, in the running program
// (WinMain, headless, the sample company): the accounts list and the cards
// list maximised, dragged taller by their frame and restored, and a lookup
// list made taller, show as many rows of their records as the window holds,
// with a cell for each row and the buttons kept right under the list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cards/cards_list.h"
#include "core/alerts.h"
#include "core/toolbox_windows.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_list_window.h"
#include "program_script.h"
#include "sample_company_run.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/rects.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

using namespace program_script;

constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kCardsListCommand = 20402;
constexpr std::int32_t kAccountsListKind = 107;
constexpr std::int32_t kCardsListKind = 41;
constexpr std::int32_t kLookupListKind = 71;
constexpr std::int32_t kCloseButton = 16384;
constexpr std::int32_t kLookupCancelButton = 3;
constexpr std::int32_t kAccountLookup = 6;

// What a list window shows of its list at one size.
struct Shown {
  std::int32_t rows = 0;       // rows of the list control
  std::int32_t listBottom = 0;  // the list's bottom edge
  std::int32_t buttonTop = 0;   // the button under the list
  std::int32_t buttonBottom = 0;
  std::int32_t clientBottom = 0;
  std::int32_t lastRowCell = -1;  // field index of the last row's first cell
  std::int32_t rowsWithRecords = 0;
};

Shown Look(std::int32_t kind, std::int32_t buttonId) {
  Shown s;
  const std::int32_t slot = FindWindowSlot(kind);
  if (slot < 0) return s;
  const std::int32_t current = CurrentWindow;
  CurrentWindow = slot;
  const AppWindowSlot& w = AppWindows[slot];
  const std::int32_t list = FindControlIndex(kListControl, slot);
  if (list >= 0) {
    s.rows = w.controls[list].rows;
    s.listBottom = w.controls[list].rect.bottom;
    s.lastRowCell = FindFieldIndexById(GridRowFirstCellId(s.rows - 1, slot), slot);
  }
  if (win::HWND button = FindChildWindowById(buttonId, slot)) {
    win::RECT r{};
    win::GetWindowRect(button, &r);
    win::MapWindowPoints(nullptr, w.hwnd, reinterpret_cast<win::POINT*>(&r), 2);
    s.buttonTop = r.top;
    s.buttonBottom = r.bottom;
  }
  win::RECT client{};
  win::GetClientRect(w.hwnd, &client);
  s.clientBottom = client.bottom;
  CurrentWindow = current;
  s.rowsWithRecords = static_cast<std::int32_t>(ListRows(kind).size());
  return s;
}

class ListWindowSizingTest : public SampleCompanyRunTest {
 protected:
  void SetUp() override {
    SampleCompanyRunTest::SetUp();
    CardsList_ResetState();
  }
  void TearDown() override {
    CardsList_ResetState();
    SampleCompanyRunTest::TearDown();
  }
};

// One list window through its sizes: as opened, after the change of size,
// and after the way back. A window of the opened size shows every row it
// has room for, each with its cells, and the button stays the same
// distance under the list inside the window.
void TrySizes(Script& s, const std::string& name, std::int32_t kind, std::int32_t button,
              std::function<void(win::HWND)> change, std::function<void(win::HWND)> back, bool fills) {
  auto opened = std::make_shared<Shown>();
  s.Do(name + " as opened", [=] {
    *opened = Look(kind, button);
    EXPECT_GT(opened->rows, 1) << name;
    EXPECT_GE(opened->lastRowCell, 0) << name;
    EXPECT_GT(opened->buttonTop, opened->listBottom) << name;
  });
  s.Do(name + " made larger", [=] { change(WindowOfKind(kind)); });
  s.WaitUntil(name + " laid out again", [=] { return Look(kind, button).rows != opened->rows; }, 20);
  s.Do(name + " shows more rows", [=] {
    const Shown larger = Look(kind, button);
    EXPECT_GT(larger.rows, opened->rows) << name;
    EXPECT_GE(larger.lastRowCell, 0) << name << ": the last row has no cells";
    EXPECT_EQ(larger.buttonTop - larger.listBottom, opened->buttonTop - opened->listBottom) << name;
    EXPECT_LE(larger.buttonBottom, larger.clientBottom) << name;
    if (fills) {
      EXPECT_GT(larger.rowsWithRecords, opened->rowsWithRecords) << name;
    }
  });
  Picture(s, "list_sizing_" + name);
  s.Do(name + " back to its size", [=] { back(WindowOfKind(kind)); });
  s.Do(name + " as it was", [=] {
    const Shown again = Look(kind, button);
    EXPECT_EQ(again.rows, opened->rows) << name;
    EXPECT_EQ(again.buttonTop, opened->buttonTop) << name;
    EXPECT_EQ(again.rowsWithRecords, opened->rowsWithRecords) << name;
  });
}

void Maximise(win::HWND hwnd) {
  win::SendMessage(MdiClientWindow, win::WM_MDIMAXIMIZE, reinterpret_cast<win::WPARAM>(hwnd), 0);
}
void Restore(win::HWND hwnd) {
  win::SendMessage(MdiClientWindow, win::WM_MDIRESTORE, reinterpret_cast<win::WPARAM>(hwnd), 0);
}
// A window's frame dragged down by dy (negative: up).
std::function<void(win::HWND)> Taller(int dy) {
  return [dy](win::HWND hwnd) {
    win::RECT r{};
    GetWindowRectInParent(hwnd, &r);
    win::MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top + dy, win::TRUE);
  };
}

TEST_F(ListWindowSizingTest, ListsGrowAndShrinkWithTheirWindowAndKeepTheirButtonsUnderThem) {
  Script s;
  SignOnToTheSampleCompany(s);

  ChooseMenuCommand(s, kAccountsListCommand);
  WaitForFrontKind(s, kAccountsListKind);
  TrySizes(s, "accounts_maximised", kAccountsListKind, kCloseButton, Maximise, Restore, true);
  TrySizes(s, "accounts_dragged", kAccountsListKind, kCloseButton, Taller(120), Taller(-120), true);

  ChooseMenuCommand(s, kCardsListCommand);
  WaitForFrontKind(s, kCardsListKind);
  TrySizes(s, "cards_maximised", kCardsListKind, kCloseButton, Maximise, Restore, false);

  s.Do("an accounts lookup", [] { ASSERT_TRUE(OpenLookupList(kAccountLookup, kAccountsListKind, "")); });
  WaitForFrontKind(s, kLookupListKind);
  TrySizes(s, "lookup_dragged", kLookupListKind, kLookupCancelButton, Taller(150), Taller(-150), true);
  RunOnTheSampleCompany(s);
}

}  // namespace
