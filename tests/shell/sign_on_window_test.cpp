// The sign-on window, opened from its layout, as a person meets it: the
// first empty field is in edit with the keyboard and its caret as the
// window opens, Tab goes User ID, Password, the open-mode choice, the
// connection, Change Password, OK, Cancel and round again, and a field
// reached by Tab shows its caret with its text selected, so "Tab, password,
// Return" signs on. The password is typed into an edit that shows stars and
// is drawn as stars once left. Opening alone greys the connection; each
// choice is taken as it is made.
#include "shell/sign_on_window.h"
#include "shell/welcome_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "data/company_file_state.h"
#include "objects/objects_fixture.h"
#include "objects/window_kinds.h"
#include "services/restore_command.h"
#include "services/zip_service.h"
#include "setup/change_password_window.h"
#include "shell/sign_on.h"
#include "win/caret.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

// Last: glib defines TRUE and FALSE as macros.
#include <pango/pangocairo.h>

namespace {

class SignOnWindowTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    ASSERT_TRUE(LoadWindowResourceTable());
    RegisterWelcomeWindow();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    SignOnUserName = "Administrator";
  }
  void TearDown() override {
    CloseSignOnWindow();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearFieldLinkIndex();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    CompanyFile.openMode = kOpenModeShared;
    CompanyFile.connectionKind = 0;
    SignOnUserName.clear();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  // As the program's main loop: keys go through the windows'
  // pre-translation and, offered to it, the front window's dialog handling.
  static void Pump() {
    for (int i = 0; i < 2; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        const std::int32_t result = PreTranslateAppMessage(&msg);
        if (result == kKeySwallow) continue;
        win::HWND front = FrontWindow();
        if (result == kKeyOfferToDialog && win::GetFocus() != front && win::IsDialogMessage(front, &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static std::int32_t Slot() { return FindWindowSlot(kSignOnWindowKind); }
  // The field in edit or with the focus frame, else the id of the control
  // with the keyboard.
  static int FocusId() {
    const AppWindowSlot& slot = AppWindows[Slot()];
    if (slot.editFieldId != 0 && win::GetFocus() == slot.editHwnd) return slot.editFieldId;
    if (win::GetFocus() == slot.hwnd) return slot.focusFieldId;
    return win::GetDlgCtrlID(win::GetFocus());
  }
  // The caret shows inside the window that has the keyboard.
  static bool CaretInFocus() {
    win::POINT at{};
    win::RECT field{};
    win::GetClientRect(win::GetFocus(), &field);
    return win::GetCaretPos(&at) && win::PtInRect(&field, at) && win::headless::CaretShownIn(win::GetFocus());
  }
  static std::pair<int, int> Selection(win::HWND edit) {
    win::DWORD start = 0, end = 0;
    win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
  static void ClickControl(int id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Slot()), &r);
    win::headless::Click({r.left + 6, (r.top + r.bottom) / 2});
    Pump();
  }
  static bool IsChecked(int id) {
    return win::SendMessage(FindChildWindowById(id, Slot()), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
  }
  // Pixels of text (dark) drawn inside the field.
  static int DarkPixelsIn(std::int32_t field) {
    win::HWND window = AppWindows[Slot()].hwnd;
    win::UpdateWindow(window);
    const win::RECT r = GetFieldRectById(field, Slot());
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const win::DWORD pixel = win::headless::GetWindowPixel(window, win::POINT{x, y});
        if ((pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60) ++dark;
      }
    }
    return dark;
  }
  static bool ConnectionUsable() {
    return IsFieldUsable(FindFieldIndexById(kSignOnConnectionField, Slot()), Slot());
  }
};

TEST_F(SignOnWindowTest, TheFirstFieldHasTheKeyboardAndTabFollowsTheWindowsOrder) {
  OpenSignOnWindow(0);
  Pump();
  ASSERT_NE(SignOnWindowHandle(), nullptr);
  EXPECT_EQ(FocusId(), kSignOnPasswordField);  // the first field to fill in
  EXPECT_TRUE(CaretInFocus());
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
    order.push_back(FocusId());
  }
  EXPECT_EQ(order, (std::vector<int>{kSignOnSharedControl, kSignOnConnectionField, kSignOnChangePasswordControl,
                                     kSignOnOkButton, kSignOnCancelButton, kSignOnNameField, kSignOnPasswordField}));
  EXPECT_TRUE(CaretInFocus());
}

TEST_F(SignOnWindowTest, AFieldReachedByTabShowsItsCaretAndSelectsItsText) {
  OpenSignOnWindow(0);
  Pump();
  for (int i = 0; i < 6; ++i) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  ASSERT_EQ(FocusId(), kSignOnNameField);
  EXPECT_TRUE(CaretInFocus());
  EXPECT_EQ(Selection(win::GetFocus()), std::make_pair(0, 13));
  win::headless::TypeText("  sam ");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(SignOnWindowController()->UserName(), "sam") << "trimmed at both ends";
}

// The password's edit shows stars, and so does the window once the field
// is left; what was typed is kept in capitals.
TEST_F(SignOnWindowTest, ThePasswordShowsAsStars) {
  OpenSignOnWindow(0);
  Pump();
  ASSERT_EQ(FocusId(), kSignOnPasswordField);
  EXPECT_NE(win::GetWindowLong(win::GetFocus(), win::GWL_STYLE) & win::ES_PASSWORD, 0u);
  win::headless::TypeText("ledger7");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(SignOnWindowController()->Password(), "LEDGER7");
  EXPECT_EQ(std::string(SignOnWindowController()->FieldText(kSignOnPasswordField).c_str()), "*******");
  EXPECT_GT(DarkPixelsIn(kSignOnPasswordField), 0) << "the stars are drawn once the field is left";
  for (int i = 0; i < 5; ++i) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  ASSERT_EQ(FocusId(), kSignOnNameField);
  EXPECT_EQ(win::GetWindowLong(win::GetFocus(), win::GWL_STYLE) & win::ES_PASSWORD, 0u) << "the name shows as typed";
}

// Change Password opens its window for the typed user over the sign-on;
// its Cancel comes back with the user name in edit and the password typed
// before gone.
TEST_F(SignOnWindowTest, CancelInTheChangePasswordWindowComesBackToTheName) {
  SignOnUserName = "Ada";
  OpenSignOnWindow(0);
  Pump();
  win::headless::TypeText("abc");
  ClickControl(kSignOnChangePasswordControl);
  ASSERT_NE(ChangePasswordWindowHandle(), nullptr);
  EXPECT_EQ(std::string(ChangePasswordWindowController()->FieldText(kPasswordUserField).c_str()), "Ada");
  win::headless::PressKey(win::VK_ESCAPE);
  Pump();
  EXPECT_EQ(ChangePasswordWindowHandle(), nullptr);
  ASSERT_NE(SignOnWindowHandle(), nullptr);
  EXPECT_EQ(FocusId(), kSignOnNameField);
  EXPECT_EQ(SignOnWindowController()->Password(), "");
}

TEST_F(SignOnWindowTest, ActivatedAgainTheWindowGivesTheKeyboardBackToItsField) {
  OpenSignOnWindow(0);
  Pump();
  win::HWND other = win::CreateWindow("static", "Other", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
  win::SetActiveWindow(other);
  win::SetActiveWindow(SignOnWindowHandle());
  Pump();
  EXPECT_EQ(FocusId(), kSignOnPasswordField);
  EXPECT_TRUE(CaretInFocus());
  win::DestroyWindow(other);
}

TEST_F(SignOnWindowTest, OpeningAloneGreysTheConnectionAndEachChoiceIsTaken) {
  CompanyFile.openMode = kOpenModeShared;
  OpenSignOnWindow(0);
  Pump();
  EXPECT_TRUE(IsChecked(kSignOnSharedControl));
  EXPECT_TRUE(ConnectionUsable());

  ClickControl(kSignOnAloneControl);
  EXPECT_TRUE(IsChecked(kSignOnAloneControl));
  EXPECT_FALSE(IsChecked(kSignOnSharedControl));
  EXPECT_FALSE(ConnectionUsable());
  EXPECT_EQ(CompanyFile.openMode, kOpenModeSingleUser);
  CloseSignOnWindow();

  OpenSignOnWindow(0);
  Pump();
  EXPECT_TRUE(IsChecked(kSignOnAloneControl)) << "the window shows the mode last chosen";
  EXPECT_FALSE(ConnectionUsable());
  ClickControl(kSignOnSharedControl);
  EXPECT_EQ(CompanyFile.openMode, kOpenModeShared);
  EXPECT_TRUE(ConnectionUsable());
  // The pop-up of the connections, opened on the first (the current one)
  // and answered with the second.
  win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    win::KillTimer(nullptr, id);
    for (win::UINT key : {win::VK_DOWN, win::VK_RETURN}) win::headless::PressKey(key);
  });
  win::RECT r = GetFieldRectById(kSignOnConnectionField, Slot());
  ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
  win::headless::Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump();
  EXPECT_EQ(CompanyFile.connectionKind, 1);
  EXPECT_EQ(std::string(SignOnWindowController()->FieldText(kSignOnConnectionText).c_str()), "Network");
}

// A restored copy of a company file beside its original, both of one name,
// is told apart at sign-on by the folder the window shows with the name.
TEST_F(SignOnWindowTest, TheWindowShowsTheFilesFolderSoACopyIsToldFromItsOriginal) {
  const std::string original = testing::TempDir() + "shop/Mill Street.zrv";
  const std::string restored = testing::TempDir() + "restored/Mill Street.zrv";
  std::vector<std::string> titles;
  for (const std::string& path : {original, restored}) {
    CompanyFileSpec.SetPath(path.c_str());
    OpenSignOnWindow(0);
    Pump();
    ASSERT_GE(Slot(), 0) << path;
    EXPECT_EQ(std::string(SignOnWindowController()->FieldText(kSignOnFileField).c_str()), path);
    EXPECT_GT(DarkPixelsIn(kSignOnFileField), 0) << "drawn: " << path;
    char title[300] = {};
    win::GetWindowText(AppWindows[Slot()].hwnd, title, sizeof title);
    titles.push_back(title);
    CloseSignOnWindow();
    Pump();
  }
  EXPECT_EQ(titles[0], titles[1]) << "the title names the file alone";
}

// Cancel brings back the welcome window as it opens at the start: drawn by
// its own controller from its pictures, with the keyboard on its open
// button (it was opened bare, so it drew plain boxes without pictures).
TEST_F(SignOnWindowTest, CancelBringsBackTheWelcomeWindowWithItsPictures) {
  OpenSignOnWindow(0);
  Pump();
  ClickControl(kSignOnCancelButton);
  Pump();
  EXPECT_EQ(SignOnWindowHandle(), nullptr);
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  ASSERT_GE(n, 0);
  EXPECT_NE(*KindControllerSlot(kWelcomeWindowKind), nullptr);
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(AppWindows[n].hwnd, kWelcomeOpenButton));
  win::UpdateWindow(AppWindows[n].hwnd);
  const win::RECT open = GetFieldRectById(kWelcomeOpenField, n);
  const win::RECT exit = GetFieldRectById(kWelcomeExitField, n);
  const win::DWORD panel = win::headless::GetWindowPixel(AppWindows[n].hwnd, {open.left - 20, open.top + 8}) & 0xFFFFFF;
  const win::DWORD face = win::headless::GetWindowPixel(AppWindows[n].hwnd, {exit.right - 8, exit.top + 8}) & 0xFFFFFF;
  EXPECT_NE(panel, face) << "the button's picture stands on the background's";
  const win::RECT create = GetFieldRectById(kWelcomeNewField, n);
  const win::POINT createFrame{(create.left + create.right) / 2, create.top - 3};
  const win::DWORD before = win::headless::GetWindowPixel(AppWindows[n].hwnd, createFrame) & 0xFFFFFF;
  win::headless::PressKey(win::VK_TAB);
  Pump();
  win::UpdateWindow(AppWindows[n].hwnd);
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(AppWindows[n].hwnd, kWelcomeNewButton)) << "Tab moves to the next button";
  EXPECT_NE(win::headless::GetWindowPixel(AppWindows[n].hwnd, createFrame) & 0xFFFFFF, before)
      << "the focus frame follows Tab";
}

// The columns of a picture (rows of pixels, 0xRRGGBB) where some pixel is
// darker than mid grey, as the runs of ink from left to right, each placed
// from the first run's start: how the letters and the gaps between them lie.
std::vector<std::pair<int, int>> InkRuns(const std::vector<std::vector<std::uint32_t>>& rows) {
  std::vector<std::pair<int, int>> runs;
  const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  int start = -1;
  for (int x = 0; x <= width; ++x) {
    bool ink = false;
    for (const auto& row : rows) {
      if (x < width) {
        const std::uint32_t p = row[static_cast<std::size_t>(x)];
        ink = ink || ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x80;
      }
    }
    if (ink && start < 0) start = x;
    if (!ink && start >= 0) {
      runs.emplace_back(start, x);
      start = -1;
    }
  }
  const int origin = runs.empty() ? 0 : runs.front().first;
  for (auto& run : runs) run = {run.first - origin, run.second - origin};
  return runs;
}

// The text drawn by pango alone in the welcome buttons' ink (0x202020) on
// white, in their face at the em size in pixels given, with the drawing
// layer's rendering options.
std::vector<std::vector<std::uint32_t>> DrawnByPango(const char* text, int pixels) {
  const int width = 400, height = 2 * pixels + 8;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  pango_cairo_context_set_resolution(context, 96);
  pango_context_set_round_glyph_positions(context, TRUE);
  PangoFontDescription* face = pango_font_description_from_string("Liberation Sans");
  pango_font_description_set_absolute_size(face, pixels * PANGO_SCALE);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, face);
  pango_layout_set_text(layout, text, -1);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
  cairo_move_to(cr, 4, 4);
  pango_cairo_update_context(cr, context);
  pango_layout_context_changed(layout);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)].assign(data + y * stride, data + y * stride + width);
  g_object_unref(layout);
  pango_font_description_free(face);
  cairo_font_options_destroy(options);
  g_object_unref(context);
  g_object_unref(map);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return rows;
}

// Laid out larger than its pictures (as on a display whose system font is
// larger), the welcome window's captions read as evenly as text drawn at
// that size: each letter and each gap lies where pango alone puts them,
// not where a picture's letters stretched with it would ("Sam ple", "Exlt").
TEST_F(SignOnWindowTest, TheWelcomeButtonsCaptionsReadEvenlyAtTheLayoutsSize) {
  FreeWindowResourceTable();
  ResetScaleFactors();
  SetScaleFactors(9, 7, 9, 7);
  SetScaling(true);
  ASSERT_TRUE(LoadWindowResourceTable());
  OpenWelcomeWindow(0);
  Pump();
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  ASSERT_GE(n, 0);
  win::HWND window = AppWindows[n].hwnd;
  win::UpdateWindow(window);
  const struct {
    std::int32_t field;
    const char* caption;
  } buttons[] = {{kWelcomeSampleField, "Explore the Sample Company"}, {kWelcomeExitField, "Exit"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    const win::RECT r = GetFieldRectById(b.field, n);
    const double across = (r.right - r.left) / 240.0;
    const double down = (r.bottom - r.top) / 28.0;
    ASSERT_GT(down, 1.2) << "the layout is scaled";
    std::vector<std::vector<std::uint32_t>> shown;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      std::vector<std::uint32_t> row;
      for (int x = r.left + static_cast<int>(34 * across); x < r.right - 2; ++x) {
        row.push_back(win::headless::GetWindowPixel(window, win::POINT{x, y}) & 0xFFFFFF);
      }
      shown.push_back(row);
    }
    const std::vector<std::pair<int, int>> runs = InkRuns(shown);
    ASSERT_FALSE(runs.empty()) << "the caption shows";
    EXPECT_EQ(runs, InkRuns(DrawnByPango(b.caption, static_cast<int>(std::lround(13 * down)))));
  }
  SetScaling(false);
  ResetScaleFactors();
}

// Return presses the welcome button the keyboard is on, not always Open:
// each File menu command comes after as many Tabs as the button stands
// from Open.
TEST_F(SignOnWindowTest, ReturnOnTheWelcomeWindowPressesTheFocusedButton) {
  static std::vector<std::int32_t> commands;
  const AppEventEnvironment saved = GetAppEventEnvironment();
  AppEventEnvironment recording = saved;
  recording.doMenuCommand = [](std::int32_t command) { commands.push_back(command); };
  SetAppEventEnvironment(recording);
  CloseCompanyFile();
  const struct {
    int tabs;
    std::int32_t fileItem;
  } cases[] = {{0, 2}, {1, 1}, {4, 23}};
  for (const auto& c : cases) {
    commands.clear();
    OpenWelcomeWindow(0);
    Pump();
    for (int k = 0; k < c.tabs; ++k) {
      win::headless::PressKey(win::VK_TAB);
      Pump();
    }
    win::headless::PressKey(win::VK_RETURN);
    Pump();
    EXPECT_EQ(commands, std::vector<std::int32_t>{(202 << 16) + c.fileItem}) << c.tabs << " tabs";
    EXPECT_EQ(FindWindowSlot(kWelcomeWindowKind), -1) << c.tabs << " tabs";
  }
  SetAppEventEnvironment(saved);
}

// The sample company can be neither found nor made (its folder is a file):
// after the creation run's own messages alert 2230 names it, and Cancel
// leaves the welcome window open.
TEST_F(SignOnWindowTest, ASampleThatCannotBeMadeIsSaidAndCancelKeepsTheWelcomeWindow) {
  const std::string blocked = testing::TempDir() + "welcome_sample_blocked";
  std::ofstream(blocked) << "not a folder";
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  CloseCompanyFile();  // the welcome window shows while no file is open
  static std::vector<std::int16_t> alerts;
  alerts.clear();
  SetAlertResponder([](std::int16_t id) {
    alerts.push_back(id);
    return std::int16_t{2};
  });
  OpenWelcomeWindow(0);
  Pump();
  RunWelcomeButton(kWelcomeSampleButton);
  Pump();
  SetAlertResponder(nullptr);
  if (saved != nullptr) setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::remove(blocked.c_str());
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back(), 2230) << "after the creation run's own messages";
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("welcome_sample_blocked"), std::string::npos);
  EXPECT_GE(FindWindowSlot(kWelcomeWindowKind), 0);
  EXPECT_EQ(FindWindowSlot(kSignOnWindowKind), -1);
}

// The restore's file dialog: the restored file named in a folder that does
// not exist yet.
std::string restoredPath;
void NameTheRestoredFile(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::SetDlgItemText(win::GetActiveWindow(), 1152, restoredPath.c_str());
  win::headless::PressKey(win::VK_RETURN);
}

// A backup whose company file is damaged restores, and its open at the
// sign-on fails: the restored file, the shared files restored beside it,
// what the open left and the folders the restore made are gone.
TEST_F(SignOnWindowTest, ARestoredFileThatFailsToOpenLeavesNothingBehind) {
  namespace fs = std::filesystem;
  const fs::path work = testing::TempDir() + "restore_that_fails";
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "damaged") << std::string(8192, 'x');
  std::ofstream(work / "letter.txt") << "Dear customer";
  ZipArchiver archiver;
  archiver.SetArchivePath((work / "backup.zip").string());
  archiver.SetOptionWord(2);
  ASSERT_TRUE(archiver.AddFiles({{(work / "damaged").string(), "Mill Street.zrv"},
                                 {(work / "letter.txt").string(), "Letters/letter.txt"}}));
  CloseCompanyFile();
  SetAlertResponder([](std::int16_t) { return std::int16_t{1}; });
  restoredPath = (work / "restored/month end/Mill Street.zrv").string();
  CompanyFileSpec.SetPath((work / "backup.zip").string().c_str());
  win::SetTimer(nullptr, 0, 50, NameTheRestoredFile);
  ASSERT_EQ(PlaceRestoredFiles(&CompanyFileSpec), 0);
  Pump();
  EXPECT_TRUE(fs::exists(restoredPath));
  EXPECT_TRUE(fs::exists(work / "restored/month end/Restored Shared Files/Letters/letter.txt"));
  OpenSignOnWindow(0);
  Pump();
  ASSERT_GE(Slot(), 0);
  ClickControl(kSignOnOkButton);
  Pump();
  SetAlertResponder(nullptr);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_FALSE(fs::exists(work / "restored")) << "the restore's folders and files";
  EXPECT_TRUE(fs::exists(work / "backup.zip"));
  fs::remove_all(work);
}

}  // namespace
