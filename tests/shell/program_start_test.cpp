// The program started in-process on a fresh sample company file and driven
// by scripted input from a timer: the sign-on window signs the administrator
// on, the frame, status bar and command centre show, a typed "(5)" reads as
// negative, Alt+F drops the File menu down, a menu command reaches its
// window kind, About opens and closes, menu help shows in the status bar,
// File > Open closes the company file (the open dialog is cancelled),
// Ctrl+Q exits with every record released, and a second start opens the
// same file. The session's end with nobody to answer ends the program in
// the middle of an update and leaves the file to the next start. The
// hidden run shows no
// window and opens no company file. A content window of the program paints
// its labels, field frames and the kind's own drawing.
#include "shell/program_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/quit_flag.h"
#include "core/number_parse.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "core/port_text_style.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "program_script.h"
#include "scoped_env.h"
#include "shell/welcome_window.h"
#include "shell/about_window.h"
#include "shell/card_email.h"
#include "shell/email_window.h"
#include "shell/sign_on_window.h"
#include "shell/status_bar.h"
#include "sys/mail.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/session_end.h"
#include "win/timers.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

struct Seen {
  bool frameVisible = false;
  std::string status;
  std::string title;
  bool commandCentre = false;
  bool companyOpen = false;
  bool signOnShown = false;
  std::string menuHelp;
  std::string helpAfterMenu;
  bool closedBeforeOpenDialog = false;
  bool closedClean = false;
  bool parenthesesNegative = false;
  int accountsListOpens = 0;
  bool fileMenuDropped = false;
  bool aboutOpened = false;
  bool aboutClosed = false;
  bool statusBarFollowsSize = false;
  int steps = 0;
};
Seen seen;

// A resized frame keeps its status bar along its bottom edge, with the MDI
// client ending where the bar begins.
bool StatusBarFollowsFrameSize(int width, int height) {
  win::MoveWindow(FrameWindow, 0, 0, width, height, win::TRUE);
  win::HWND bar = win::GetWindow(FrameWindow, win::GW_CHILD);
  char cls[32] = {};
  for (; bar != nullptr; bar = win::GetWindow(bar, win::GW_HWNDNEXT)) {
    win::GetClassName(bar, cls, sizeof cls);
    if (std::string(cls) == kStatusBarClass) break;
  }
  if (bar == nullptr) return false;
  win::RECT client{}, mdi{}, barRect{};
  win::GetClientRect(FrameWindow, &client);
  win::GetWindowRect(MdiClientWindow, &mdi);
  win::GetWindowRect(bar, &barRect);
  win::MapWindowPoints(nullptr, FrameWindow, reinterpret_cast<win::POINT*>(&mdi), 2);
  win::MapWindowPoints(nullptr, FrameWindow, reinterpret_cast<win::POINT*>(&barRect), 2);
  return mdi.bottom == barRect.top && mdi.right == client.right && barRect.right == client.right &&
         barRect.top > client.bottom - 60 && barRect.top < client.bottom;
}

void PressWith(win::UINT modifier, win::UINT vk) {
  win::headless::InjectKey(modifier, true);
  win::headless::PressKey(vk);
  win::headless::InjectKey(modifier, false);
}

// Ctrl+Q with the company file open, and Escape at the backup reminder.
void ExitWithoutBackup() {
  PressWith(win::VK_CONTROL, 'Q');
  win::headless::PressKey(win::VK_ESCAPE);
}

constexpr std::int32_t kAccountsListKind = 107;
constexpr win::WPARAM kCloseWindowCommand = 20204;
constexpr win::WPARAM kOpenCommand = 20202;
constexpr win::WPARAM kAccountsListCommand = 20401;


// One step of the script per timer tick.
void ScriptStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  switch (seen.steps++) {
    case 0:
      // The sign-on window offers the administrator; Enter signs on.
      seen.signOnShown = SignOnWindowHandle() != nullptr && !IsCompanyFileOpen();
      win::headless::PressKey(win::VK_RETURN);
      break;
    case 1: {
      sys::CString typed("(5)");
      seen.parenthesesNegative = ParseFractionNumber(typed, 2) == 1 && ParsedNumberValue == -5.0;
      seen.frameVisible = win::IsWindowVisible(FrameWindow) != 0;
      seen.status = StatusBarText();
      seen.statusBarFollowsSize = StatusBarFollowsFrameSize(700, 500) && StatusBarFollowsFrameSize(900, 640);
      char title[256] = {};
      win::GetWindowText(FrameWindow, title, sizeof title);
      seen.title = title;
      seen.commandCentre = IsKindOpen(kCommandCentreKind);
      seen.companyOpen = IsCompanyFileOpen();
      win::SetActiveWindow(FrameWindow);
      win::SetFocus(FrameWindow);
      PressWith(win::VK_MENU, 'F');  // the menu's tracking runs the next step
      break;
    }
    case 2: {
      win::RECT frame{};
      win::GetWindowRect(FrameWindow, &frame);
      // The drop-down sits under its title, somewhere along the menu bar.
      for (int x = 10; x < 400 && !seen.fileMenuDropped; x += 20) {
        win::HWND menu = win::WindowFromPoint(win::POINT{frame.left + x, frame.top + 70});
        char cls[16] = {};
        win::GetClassName(menu, cls, sizeof cls);
        seen.fileMenuDropped = std::string(cls) == "#32768";
      }
      win::headless::PressKey(win::VK_ESCAPE);
      win::headless::PressKey(win::VK_ESCAPE);
      break;
    }
    case 3:
      // Lists > Accounts List goes to the accounts list's window kind.
      win::PostMessage(FrameWindow, win::WM_COMMAND, kAccountsListCommand, 0);
      break;
    case 4:
      seen.accountsListOpens = IsKindOpen(kAccountsListKind) ? 1 : 0;
      win::PostMessage(FrameWindow, win::WM_COMMAND, kAboutCommand, 0);
      break;
    case 5:
      seen.aboutOpened = AboutWindowHandle() != nullptr && win::IsWindowVisible(AboutWindowHandle());
      win::headless::PressKey(win::VK_ESCAPE);
      break;
    case 6:
      seen.aboutClosed = AboutWindowHandle() == nullptr;
      // The help text of a menu item shows in the status bar while it is
      // selected; closing the menu brings the prompt back.
      win::SendMessage(FrameWindow, win::WM_MENUSELECT, kCloseWindowCommand, 0);
      seen.menuHelp = StatusBarText();
      win::SendMessage(FrameWindow, win::WM_MENUSELECT, 0xFFFF0000u, 0);
      seen.helpAfterMenu = StatusBarText();
      win::PostMessage(FrameWindow, win::WM_COMMAND, kOpenCommand, 0);  // File > Open
      break;
    case 7:
      win::headless::PressKey(win::VK_ESCAPE);  // the backup reminder: no backup
      break;
    case 8:
      // The open dialog runs once the company file has closed; cancel it.
      seen.closedBeforeOpenDialog = !IsCompanyFileOpen() && CountUsedRecords() == 0 && WindowCount == 0;
      win::headless::PressKey(win::VK_ESCAPE);
      break;
    case 9:
      seen.closedClean = !IsCompanyFileOpen() && CountUsedRecords() == 0;
      win::KillTimer(nullptr, id);
      PressWith(win::VK_CONTROL, 'Q');  // Exit through its accelerator
      break;
    default:
      break;
  }
}

void StartScript() { win::SetTimer(nullptr, 0, 50, ScriptStep); }

// A window of the test layout without a cancel button: Escape on its
// focused control closes it (not the command centre); then Exit.
constexpr std::int32_t kTestWindowKind = 5;
constexpr std::int32_t kTestLayout = 9990;
bool escapeClosedWindow = false;
bool testWindowOpened = false;

void EscapeStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  switch (seen.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on
      break;
    case 1: {
      testWindowOpened = OpenAppWindow(kTestWindowKind, kTestLayout) != 0;
      const std::int32_t slot = FindWindowSlot(kTestWindowKind);
      if (slot >= 0) {
        AppWindows[slot].cancelButton = nullptr;  // Escape would press it
        win::SetFocus(AppWindows[slot].editHwnd);
      }
      win::headless::PressKey(win::VK_ESCAPE);
      break;
    }
    default:
      escapeClosedWindow = testWindowOpened && FindWindowSlot(kTestWindowKind) < 0 &&
                           FindWindowSlot(kCommandCentreKind) >= 0;
      win::KillTimer(nullptr, id);
      ExitWithoutBackup();
      break;
  }
}
void StartEscapeScript() { win::SetTimer(nullptr, 0, 50, EscapeStep); }

// A card with an e-mail address, for the e-mail window.
std::int32_t MakeCard() {
  if (!BeginUpdate()) return 0;
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
  const std::int32_t address = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, "orders@harbour.example");
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  std::strcpy(reinterpret_cast<char*>(record) + card_text::kName, "Harbour Supplies");
  PutField<std::int32_t>(record, card_text::kAddressIds, address);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  return card;
}

// What the e-mail window showed once painted (client points).
struct Painted {
  bool opened = false;
  int labelInk = 0;       // dark pixels in the "To" label
  int fieldTextInk = 0;   // dark pixels of the card's name in its field
  std::uint32_t fieldFrame = 0xFFFFFF;
  std::uint32_t background = 0;
  std::uint32_t commandCentreBackground = 0;
};
Painted painted;

int DarkPixels(win::HWND hwnd, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((win::headless::GetWindowPixel(hwnd, win::POINT{x, y}) & 0xFF) < 0x80) ++dark;
  return dark;
}

void PaintStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  switch (seen.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on
      break;
    case 1:
      OpenEmailWindowForCard(MakeCard(), 1);
      break;
    default: {
      win::KillTimer(nullptr, id);
      const std::int32_t slot = FindWindowSlot(kEmailWindowKind);
      painted.opened = slot >= 0;
      if (slot >= 0) {
        win::HWND hwnd = AppWindows[slot].hwnd;
        // The "To" label, and field 11 with the card's name.
        const win::RECT label = AppWindows[slot].items[0].rect;
        const win::RECT field = GetFieldRectById(11, slot);
        painted.labelInk = DarkPixels(hwnd, label.left, label.top, label.right, label.bottom);
        painted.fieldTextInk = DarkPixels(hwnd, field.left + 2, field.top + 2, field.right - 2, field.bottom - 2);
        painted.fieldFrame = win::headless::GetWindowPixel(hwnd, win::POINT{field.left, (field.top + field.bottom) / 2});
        painted.background = win::headless::GetWindowPixel(hwnd, win::POINT{2, 2});
        win::SendMessage(hwnd, win::WM_CLOSE, 0, 0);
      }
      // The command centre draws its own title band.
      const std::int32_t centre = FindWindowSlot(kCommandCentreKind);
      if (centre >= 0) {
        win::InvalidateRect(AppWindows[centre].hwnd, nullptr, 0);
        win::UpdateWindow(AppWindows[centre].hwnd);
        painted.commandCentreBackground = win::headless::GetWindowPixel(AppWindows[centre].hwnd, win::POINT{20, 20});
      }
      ExitWithoutBackup();
      break;
    }
  }
}
void StartPaintScript() { win::SetTimer(nullptr, 0, 50, PaintStep); }

// Signs on with Enter, records what start-up left and ends the run.
void SignOnStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (seen.steps++ == 0) {
    seen.signOnShown = SignOnWindowHandle() != nullptr;
    win::headless::PressKey(win::VK_RETURN);
    return;
  }
  win::KillTimer(nullptr, id);
  seen.frameVisible = win::IsWindowVisible(FrameWindow) != 0;
  seen.companyOpen = IsCompanyFileOpen();
  seen.commandCentre = IsKindOpen(kCommandCentreKind);
  QuitFlag = 1;
}
void SignOnAndExit() { win::SetTimer(nullptr, 0, 50, SignOnStep); }

// Ends the run at once, recording what start-up left.
void ExitAtStartup() {
  seen.frameVisible = win::IsWindowVisible(FrameWindow) != 0;
  seen.companyOpen = IsCompanyFileOpen();
  seen.commandCentre = IsKindOpen(kCommandCentreKind);
  QuitFlag = 1;
}

// The top window is always the active one: a window a command opens comes
// up active over the command centre, and a click on the centre's panel
// brings the centre forward with the list still open behind it; tiling
// them keeps the centre's panel whole.
struct Stacking {
  bool listActiveOnTop = false;
  bool centreActiveOnTop = false;
  bool listStillShown = false;
  bool tiledCentreShowsItsPanel = false;
};
Stacking stacking;

constexpr win::WPARAM kTileCommand = 20802;
constexpr std::int32_t kCentrePanelField = 1;

win::HWND ActiveDocument() {
  return reinterpret_cast<win::HWND>(win::SendMessage(MdiClientWindow, win::WM_MDIGETACTIVE, 0, 0));
}

win::HWND TopDocument() { return win::GetWindow(MdiClientWindow, win::GW_CHILD); }

void StackingStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  const std::int32_t centre = FindWindowSlot(kCommandCentreKind);
  const std::int32_t list = FindWindowSlot(kAccountsListKind);
  switch (seen.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on
      break;
    case 1:
      win::PostMessage(FrameWindow, win::WM_COMMAND, kAccountsListCommand, 0);
      break;
    case 2: {
      if (centre < 0 || list < 0) break;
      const win::HWND listHwnd = AppWindows[list].hwnd;
      stacking.listActiveOnTop = TopDocument() == listHwnd && ActiveDocument() == listHwnd;
      win::RECT centreRect{}, listRect{};
      win::GetWindowRect(AppWindows[centre].hwnd, &centreRect);
      win::GetWindowRect(listHwnd, &listRect);
      // A point of the centre's panel right of the list.
      win::headless::Click(win::POINT{(listRect.right + centreRect.right) / 2, (listRect.top + listRect.bottom) / 2});
      break;
    }
    default: {
      win::KillTimer(nullptr, id);
      if (centre >= 0 && list >= 0) {
        const win::HWND centreHwnd = AppWindows[centre].hwnd;
        stacking.centreActiveOnTop = TopDocument() == centreHwnd && ActiveDocument() == centreHwnd;
        stacking.listStillShown = win::IsWindowVisible(AppWindows[list].hwnd) && win::IsWindowVisible(centreHwnd);
        // Window > Tile never cuts the centre's panel off on the right.
        win::SendMessage(FrameWindow, win::WM_COMMAND, kTileCommand, 0);
        const win::RECT panel = GetFieldRectById(kCentrePanelField, centre);
        win::RECT client{};
        win::GetClientRect(centreHwnd, &client);
        win::RECT shown{}, workspace{};
        win::GetWindowRect(centreHwnd, &shown);
        win::GetWindowRect(MdiClientWindow, &workspace);
        stacking.tiledCentreShowsItsPanel =
            panel.right > 0 && panel.right <= client.right && shown.right <= workspace.right;
      }
      ExitWithoutBackup();
      break;
    }
  }
}
void StartStackingScript() { win::SetTimer(nullptr, 0, 50, StackingStep); }

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    seen = Seen{};
    alerts_.clear();
    shown_ = &alerts_;
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      shown_->push_back(id);
      return id == kNeverVerifiedReminder ? kLater : 1;
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetStartupHook(nullptr);
    SetAlertCommandLine("");
    win::headless::Reset();
  }
  // The reminder that the file was never verified, put off.
  static constexpr std::int16_t kNeverVerifiedReminder = 626;
  static constexpr std::int16_t kLater = 2;
  static inline std::vector<std::int16_t>* shown_ = nullptr;
  std::vector<std::int16_t> alerts_;
  TempFolder folder_;
  // A data folder that does not exist yet: the program makes it.
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
  static std::string Setting(const char* section, const char* key, const char* file) {
    char value[256] = {};
    sys::GetPrivateProfileString(section, key, "(none)", value, sizeof value, file);
    return value;
  }
};

TEST_F(ProgramStartTest, StartsOnTheSampleCompanyRunsCommandsAndExitsCleanly) {
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    StartScript();
  });
  EXPECT_EQ(WinMain("", 1), 0);
  EXPECT_TRUE(seen.signOnShown);
  EXPECT_TRUE(seen.parenthesesNegative);
  EXPECT_EQ(seen.accountsListOpens, 1);
  EXPECT_TRUE(seen.frameVisible);
  // The command centre shows its centre's text until the prompt comes back.
  EXPECT_EQ(seen.status, "Card File: customers, vendors, employees and contacts.");
  EXPECT_TRUE(seen.statusBarFollowsSize);
  EXPECT_NE(seen.title.find(kSampleCompanyName), std::string::npos) << seen.title;
  EXPECT_TRUE(seen.companyOpen);
  EXPECT_TRUE(seen.commandCentre);
  EXPECT_TRUE(seen.fileMenuDropped);
  EXPECT_TRUE(seen.aboutOpened);
  EXPECT_TRUE(seen.aboutClosed);
  EXPECT_EQ(seen.menuHelp, "Close the current window.");
  EXPECT_EQ(seen.helpAfterMenu, "Press F1 to get help.");
  EXPECT_TRUE(seen.closedBeforeOpenDialog);
  EXPECT_TRUE(seen.closedClean);
  EXPECT_GE(seen.steps, 9);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(CountUsedRecords(), 0);
  EXPECT_EQ(FrameWindow, nullptr);
  std::string sample = folder_.Path() + "/data/zorv/" + kSampleCompanyName;
  ASSERT_TRUE(std::filesystem::exists(sample));

  // The settings files show every font setting and the program's folder.
  const std::pair<const char*, const char*> settings[] = {
      {"Port", "COM1"},         {"DataFontName", "Helv"},          {"DataFontSize", "8"}, {"LabelFontName", "Helv"},
      {"LabelFontSize", "8"}, {"ButtonFontName", "MS Sans Serif"}, {"ButtonFontSize", "8"}};
  for (const auto& [key, value] : settings) EXPECT_EQ(Setting("ZORVT", key, "ZORVT.INI"), value) << key;
  EXPECT_EQ(Setting("SW Drivers", "INF File Dir", "ZORV.INI"),
            std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/")
      << "the program's folder as this system writes it";
  // The sign-on is recorded for the next start.
  const std::pair<const char*, const char*> signOn[] = {
      {"Open Mode", "Shared"}, {"User", kAdministratorName}, {"Last User", kAdministratorName},
      {"Connection", "Network"}};
  for (const auto& [key, value] : signOn) EXPECT_EQ(Setting("Sign On", key, "ZORV.INI"), value) << key;
  // A size the user set is kept and used.
  sys::WritePrivateProfileString("ZORVT", "DataFontSize", "10", "ZORVT.INI");

  // The second start opens the same file rather than making a new one.
  seen = Seen{};
  win::headless::Reset();
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    SignOnAndExit();
  });
  WinMain("", 1);
  EXPECT_TRUE(seen.signOnShown);
  EXPECT_TRUE(seen.companyOpen);
  EXPECT_TRUE(seen.commandCentre);
  EXPECT_EQ(CountUsedRecords(), 0);
  EXPECT_EQ(alerts_, std::vector<std::int16_t>{kNeverVerifiedReminder});
  EXPECT_EQ(Setting("ZORVT", "DataFontSize", "ZORVT.INI"), "10");
  EXPECT_EQ(DataFont.pointSize, 10);

  // A named company file is opened instead of the sample.
  std::filesystem::copy_file(sample, folder_.Path() + "/named.zrv");
  seen = Seen{};
  win::headless::Reset();
  SetStartupHook(SignOnAndExit);
  WinMain(folder_.Path() + "/named.zrv", 1);
  EXPECT_TRUE(seen.companyOpen);
}

// A start without a company file named shows the welcome window, with the
// focus on opening a company file, and makes no company file; its buttons
// are drawn from their pictures on the background picture, the one under
// the pointer from its highlighted picture; its Exit button ends the
// program.
struct Welcome {
  int steps = 0;
  bool front = false;
  bool openFocused = false;
  std::uint32_t panel = 0;
  std::uint32_t plain = 0;
  std::uint32_t hovered = 0;
  std::int32_t hoverField = -1;
  std::vector<std::string> captions;
  bool companyOpen = true;
  bool signOnShown = true;
  bool totalsPrints = false;
};
Welcome welcome;

void WelcomeStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND window = program_script::WindowOfKind(kWelcomeWindowKind);
  if (welcome.steps++ > 100) {
    win::KillTimer(nullptr, id);
    QuitFlag = 1;
    return;
  }
  if (window == nullptr || !win::IsWindowVisible(window)) return;
  win::KillTimer(nullptr, id);
  constexpr std::int32_t kPrintTable = 19, kTotalsWindowKind = 114;
  welcome.totalsPrints = ProcTable_Entry(kPrintTable, kTotalsWindowKind) != nullptr;
  welcome.front = FrontWindow() == window;
  welcome.openFocused = win::GetFocus() == win::GetDlgItem(window, kWelcomeOpenButton);
  for (int button = kWelcomeOpenButton; button <= kWelcomeExitButton; ++button) {
    welcome.captions.push_back(program_script::ItemText(window, button));
  }
  welcome.companyOpen = IsCompanyFileOpen();
  welcome.signOnShown = SignOnWindowHandle() != nullptr;
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  const win::RECT create = GetFieldRectById(kWelcomeNewField, n);
  const win::POINT face{create.right - 8, create.top + 8};
  win::UpdateWindow(window);
  welcome.panel = win::headless::GetWindowPixel(window, {create.left - 20, create.top + 8}) & 0xFFFFFF;
  welcome.plain = win::headless::GetWindowPixel(window, face) & 0xFFFFFF;
  TrackHotField(n, face);
  welcome.hoverField = AppWindows[n].hoverField;
  win::UpdateWindow(window);
  welcome.hovered = win::headless::GetWindowPixel(window, face) & 0xFFFFFF;
  win::headless::SaveWindowPNG(window, (std::filesystem::temp_directory_path() / "zorv_welcome.png").c_str());
  win::SendMessage(window, win::WM_COMMAND, static_cast<win::WPARAM>((win::BN_CLICKED << 16) | kWelcomeExitButton),
                   reinterpret_cast<win::LPARAM>(win::GetDlgItem(window, kWelcomeExitButton)));
}

TEST_F(ProgramStartTest, APlainStartShowsTheWelcomeWindowAndItsExitEndsTheProgram) {
  welcome = Welcome{};
  SetStartupHook([] { win::SetTimer(nullptr, 0, 50, WelcomeStep); });
  WinMain("", 1);
  EXPECT_TRUE(welcome.front);
  EXPECT_TRUE(welcome.openFocused);
  const std::vector<std::string> captions = {"Open a Company File...", "Create a New Company File...",
                                             "Explore the Sample Company", "Help", "Exit"};
  EXPECT_EQ(welcome.captions, captions);
  EXPECT_EQ(welcome.hoverField, kWelcomeNewField) << "the pointer over Create a New Company File";
  EXPECT_NE(welcome.plain, welcome.panel) << "the button's picture stands on the background's";
  EXPECT_NE(welcome.hovered, welcome.plain) << "the button under the pointer shows its highlighted picture";
  EXPECT_FALSE(welcome.companyOpen);
  EXPECT_FALSE(welcome.signOnShown);
  EXPECT_TRUE(welcome.totalsPrints) << "File > Print reaches the payroll totals window's own print";
  EXPECT_LT(welcome.steps, 100) << "Exit ended the program";
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/data/zorv/" + kSampleCompanyName))
      << "no sample company is made unasked";
  EXPECT_EQ(FrameWindow, nullptr);
}

TEST_F(ProgramStartTest, EscapeOnAWindowsControlClosesThatWindowOnly) {
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    StartEscapeScript();
  });
  EXPECT_EQ(WinMain("", 1), 0);
  EXPECT_TRUE(testWindowOpened);
  EXPECT_TRUE(escapeClosedWindow);
  EXPECT_EQ(CountUsedRecords(), 0);
}

TEST_F(ProgramStartTest, AContentWindowPaintsItsLabelsFieldFramesAndKindDrawing) {
  sys::SetMailHandOff([](const sys::MailMessage&) { return true; });
  painted = Painted{};
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    StartPaintScript();
  });
  EXPECT_EQ(WinMain("", 1), 0);
  sys::SetMailHandOff(nullptr);
  ASSERT_TRUE(painted.opened);
  EXPECT_GT(painted.labelInk, 10);
  EXPECT_GT(painted.fieldTextInk, 10);
  EXPECT_EQ(painted.fieldFrame, 0x000000u);
  EXPECT_EQ(painted.background, 0xFFFFFFu);
  EXPECT_EQ(painted.commandCentreBackground, 0xDEDEDEu);
  EXPECT_EQ(CountUsedRecords(), 0);
}

TEST_F(ProgramStartTest, TheTopWindowIsActiveAClickOnTheCentreBringsItForwardAndTileKeepsItWhole) {
  stacking = Stacking{};
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    StartStackingScript();
  });
  EXPECT_EQ(WinMain("", 1), 0);
  EXPECT_TRUE(stacking.listActiveOnTop);
  EXPECT_TRUE(stacking.centreActiveOnTop);
  EXPECT_TRUE(stacking.listStillShown);
  EXPECT_TRUE(stacking.tiledCentreShowsItsPanel);
}

// Signs on, opens an update as an entry being recorded would, and ends the
// session as the display back end does on the termination signal.
void EndSessionStep(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  if (seen.steps++ == 0) {
    win::headless::PressKey(win::VK_RETURN);
    return;
  }
  if (BeginUpdate() == 0) std::_Exit(3);
  win::EndSession(win::kSessionEndedBySignal);
}

TEST_F(ProgramStartTest, TheSessionsEndClosesTheFileWithoutQuestionsAndTheNextStartOpensIt) {
  // The run's own folder for the channel that takes open requests.
  const std::string runtime = folder_.Path() + "/run";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.c_str());
  EXPECT_EXIT(
      {
        SetStartupHook([] {
          program_script::StartOnTheSampleCompany();
          win::SetTimer(nullptr, 0, 50, EndSessionStep);
        });
        WinMain("", 1);
        std::_Exit(4);  // the program ran on
      },
      ::testing::ExitedWithCode(win::kSessionEndedBySignal), "");
  EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "the ended program took its request channel away";
  // The next start signs on to the same file without being told it is in
  // use or the user is signed on elsewhere.
  alerts_.clear();
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    SignOnAndExit();
  });
  WinMain("", 1);
  EXPECT_TRUE(seen.companyOpen);
  EXPECT_TRUE(seen.commandCentre);
  EXPECT_EQ(alerts_, std::vector<std::int16_t>{kNeverVerifiedReminder}) << "no question but the usual reminder";
}

TEST_F(ProgramStartTest, HiddenRunShowsNothingAndOpensNoCompany) {
  SetStartupHook(ExitAtStartup);
  WinMain("QUIET", 1);
  EXPECT_TRUE(HiddenRun());
  EXPECT_TRUE(IsQuietRun());
  EXPECT_FALSE(seen.frameVisible);
  EXPECT_FALSE(seen.companyOpen);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/data/zorv/" + kSampleCompanyName));
  // Alerts of a hidden run answer with their first button unseen.
  EXPECT_EQ(ShowAlert(130, 0), 1);

  // "quiet" in lower case is a file name, not a hidden run.
  seen = Seen{};
  win::headless::Reset();
  WinMain("quiet", 1);
  EXPECT_FALSE(HiddenRun());
  EXPECT_TRUE(seen.frameVisible);
  EXPECT_FALSE(seen.companyOpen);
}

}  // namespace
