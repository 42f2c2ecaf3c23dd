// The open and save dialogs answered by typed input, and pictures of a
// dialog, a dropped-down menu, the open dialog and the font dialog.
#include "controls_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "win/commdlg.h"
#include "win/menus.h"
#include "win/messagebox.h"
#include "win/timers.h"

namespace win::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kFilter[] = "ZORV Data (*.ZRV)\0*.ZRV\0All Files (*.*)\0*.*\0";

class FileDialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    folder = fs::temp_directory_path() / ("ctl_files_" + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "books.ZRV") << "x";
    std::ofstream(folder / "notes.txt") << "x";
    dir = folder.string();
  }
  void TearDown() override {
    fs::remove_all(folder);
    ControlsTest::TearDown();
  }
  OPENFILENAME Request(DWORD flags, DWORD size = sizeof name) {
    name[0] = '\0';
    return OPENFILENAME{sizeof(OPENFILENAME), parent, nullptr, kFilter, nullptr, 0, 1, name, size, nullptr, 0,
                        dir.c_str(), nullptr, flags, 0, 0, "ZRV", 0, nullptr, nullptr};
  }
  fs::path folder;
  std::string dir;
  char name[260];
};

TEST_F(FileDialogTest, OpenAddsTheDefaultExtensionAndRefusesMissingFiles) {
  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  ::testing::internal::CaptureStderr();
  headless::TypeText("nosuch");
  headless::PressKey(VK_RETURN);  // refused: the dialog stays
  PressWith(VK_CONTROL, 'A');
  headless::TypeText("books");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("File not found"), std::string::npos);
  EXPECT_EQ(std::string(name), (folder / "books.ZRV").string());
  EXPECT_STREQ(name + ofn.nFileOffset, "books.ZRV");
  EXPECT_STREQ(name + ofn.nFileExtension, "ZRV");
  EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAndFollowsFolders) {
  OPENFILENAME ofn = Request(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  ::testing::internal::CaptureStderr();
  headless::TypeText("books.ZRV");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&ofn));  // the headless box answers Yes
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
  EXPECT_EQ(std::string(name), (folder / "books.ZRV").string());

  ofn = Request(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  ::testing::internal::CaptureStderr();
  headless::TypeText("sub");
  headless::PressKey(VK_RETURN);  // a folder is entered, not chosen
  headless::TypeText("new");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
  EXPECT_EQ(std::string(name), (folder / "sub" / "new.ZRV").string());
}

// What the save dialog showed when it opened.
std::string shownName, shownFolder;

void NoteWhatIsShownAndAccept(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  shownName = TextOf(GetDlgItem(dialog, 1152));
  shownFolder = TextOf(GetDlgItem(dialog, 1137));
  headless::PressKey(VK_RETURN);
}

TEST_F(FileDialogTest, AProposedNameWithItsFolderOpensInThatFolder) {
  // The program proposes its paths backslashed; the folder wins over the
  // request's start folder, and a missing folder leaves the name whole.
  const struct {
    fs::path proposedFolder;
    std::string expectedName, expectedFolder;
  } cases[] = {
      {folder / "sub", "Back1217.ZIP", (folder / "sub").string()},
      {folder / "missing", (folder / "missing" / "Back1217.ZIP").string(), folder.string()},
  };
  for (const auto& c : cases) {
    OPENFILENAME ofn = Request(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    std::string proposed = (c.proposedFolder / "Back1217.ZIP").string();
    std::replace(proposed.begin(), proposed.end(), '/', '\\');
    std::strncpy(name, proposed.c_str(), sizeof name - 1);
    SetTimer(nullptr, 0, 50, NoteWhatIsShownAndAccept);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(shownName, c.expectedName);
    EXPECT_EQ(shownFolder, c.expectedFolder);
    EXPECT_EQ(std::string(name), (c.proposedFolder / "Back1217.ZIP").string());
  }
}

TEST_F(FileDialogTest, CancelAndAPathTooLongForTheBuffer) {
  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST);
  headless::PressKey(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  ofn = Request(OFN_FILEMUSTEXIST, 8);
  headless::TypeText("books");
  headless::PressKey(VK_RETURN);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  EXPECT_STREQ(name, "");
}

// What the open dialog showed while a person worked it.
struct ListWalk {
  int topAfterEnd = 0;
  int topAfterWheel = 0;
  std::string nameAfterEnd;
  std::string lookInAfterDoubleClick;
  int countInSub = -1;
  std::string lookInAfterUp;
  int countWithAllFiles = 0;
  int countWithDataFiles = 0;
  int focusAfterTab = 0;
};
ListWalk walk;

void WalkTheList(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  HWND list = GetDlgItem(dialog, 1120);
  PressWith(VK_SHIFT, VK_TAB);  // from the name field back to the list
  headless::PressKey(VK_END);
  Pump(dialog);
  walk.topAfterEnd = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
  walk.nameAfterEnd = TextOf(GetDlgItem(dialog, 1152));
  headless::InjectWheel(120);
  Pump(dialog);
  walk.topAfterWheel = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
  walk.countWithDataFiles = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));

  // Files of type: the second filter shows every file.
  SetFocus(GetDlgItem(dialog, 1136));
  headless::PressKey(VK_DOWN);
  Pump(dialog);
  walk.countWithAllFiles = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));

  // A double click on the folder, the first row, goes into it; Up comes back.
  RECT r;
  GetWindowRect(list, &r);
  POINT row{r.left + 20, r.top + 4 + static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)) / 2};
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  headless::Click(row);
  headless::Click(row);
  Pump(dialog);
  HWND lookIn = GetDlgItem(dialog, 1137);
  walk.lookInAfterDoubleClick = TextOf(lookIn);
  walk.countInSub = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  GetWindowRect(GetDlgItem(dialog, 1138), &r);
  headless::Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump(dialog);
  walk.lookInAfterUp = TextOf(lookIn);

  // Tab leaves the list; Escape from the list cancels.
  SetFocus(list);
  headless::PressKey(VK_TAB);
  Pump(dialog);
  walk.focusAfterTab = GetDlgCtrlID(GetFocus());
  SetFocus(list);
  headless::PressKey(VK_ESCAPE);
}

TEST_F(FileDialogTest, TheFileListIsAListBoxWorkedByKeysWheelAndMouse) {
  for (int i = 0; i < 30; ++i) std::ofstream(folder / ("ledger" + std::to_string(10 + i) + ".ZRV")) << "x";
  walk = ListWalk{};
  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST);
  SetTimer(nullptr, 0, 50, WalkTheList);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_GT(walk.topAfterEnd, 10);
  EXPECT_EQ(walk.nameAfterEnd, "ledger39.ZRV");
  EXPECT_EQ(walk.topAfterWheel, walk.topAfterEnd - 3);
  EXPECT_EQ(walk.countWithDataFiles, 32);  // the folder, books and the ledgers
  EXPECT_EQ(walk.countWithAllFiles, 33);   // and the notes
  EXPECT_EQ(walk.lookInAfterDoubleClick, (folder / "sub").string());
  EXPECT_EQ(walk.countInSub, 0);
  EXPECT_EQ(walk.lookInAfterUp, folder.string());
  EXPECT_EQ(walk.focusAfterTab, 1152);  // the name field follows the list
}

// ---- Pictures

// Where a dropped-down menu lies while the picture is taken.
POINT menuPoint{-1, -1};

void SaveActiveAndEscape(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  UpdateWindow(GetActiveWindow());
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
  HWND menu = WindowFromPoint(menuPoint);
  char cls[16] = "";
  GetClassName(menu, cls, sizeof cls);
  if (std::string(cls) == "#32768") headless::SaveWindowPNG(menu, PicturePath("menu_dropdown.png").c_str());
  headless::SaveWindowPNG(GetActiveWindow(), PicturePath("active_window.png").c_str());
  headless::PressKey(VK_ESCAPE);
  headless::PressKey(VK_ESCAPE);
}

TEST_F(FileDialogTest, PicturesOfADialogAMenuAndTheOpenAndFontDialogs) {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT, "Customer", 10, 10,
                                   200, 96);
  t.Item(0x82, "&Name:", 101, SS_LEFT, 7, 9, 40, 9);
  t.Item(0x81, "Ada Lovelace", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 140, 12);
  t.Item(0x82, "&City:", 102, SS_LEFT, 7, 25, 40, 9);
  t.Item(0x81, "London", 11, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 23, 140, 12);
  t.Item(0x80, "&Inactive", 30, BS_AUTOCHECKBOX | WS_TABSTOP, 50, 40, 80, 11);
  t.Item(0x80, "C&ash", 20, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 50, 54, 60, 11);
  t.Item(0x80, "Ch&eque", 21, BS_AUTORADIOBUTTON, 110, 54, 60, 11);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 84, 76, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 140, 76, 50, 14);
  HWND dialog = CreateDialogIndirectParam(nullptr, t.Get(), parent, [](HWND, UINT, WPARAM, LPARAM) -> std::intptr_t { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, 30, BST_CHECKED);
  CheckDlgButton(dialog, 21, BST_CHECKED);
  Pump(dialog);
  EXPECT_TRUE(headless::SaveWindowPNG(dialog, PicturePath("dialog.png").c_str()));
  DestroyWindow(dialog);

  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&New\tCtrl+N");
  AppendMenu(file, MF_STRING | MF_GRAYED, 2, "&Save");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING | MF_CHECKED, 3, "Show &Toolbar");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenu(bar, MF_STRING, 9, "&Help");
  SetMenu(parent, bar);
  SetFocus(parent);
  Pump();
  RECT frame;
  GetWindowRect(parent, &frame);
  menuPoint = POINT{frame.left + 30, frame.top + 60};
  SetTimer(nullptr, 0, 50, SaveActiveAndEscape);
  PressWith(VK_MENU, 'F');  // drops File down until the timer's two Escapes
  Pump();
  EXPECT_TRUE(notices.commands.empty());
  EXPECT_TRUE(fs::exists(PicturePath("menu_dropdown.png")));
  fs::copy_file(PicturePath("active_window.png"), PicturePath("menu_frame.png"), fs::copy_options::overwrite_existing);

  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST);
  SetTimer(nullptr, 0, 50, SaveActiveAndEscape);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  fs::copy_file(PicturePath("active_window.png"), PicturePath("open_dialog.png"), fs::copy_options::overwrite_existing);
  EXPECT_TRUE(fs::exists(PicturePath("open_dialog.png")));

  gdi::LOGFONT font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Times New Roman");
  font.lfHeight = -16;
  font.lfWeight = gdi::FW_BOLD;
  font.lfUnderline = 1;
  CHOOSEFONT cf{sizeof cf, parent,  nullptr, &font, 0, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
                RGB(0, 0, 128), 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0};
  Pump();  // the open dialog's second Escape
  SetTimer(nullptr, 0, 50, SaveActiveAndEscape);
  EXPECT_FALSE(ChooseFont(&cf));
  fs::copy_file(PicturePath("active_window.png"), PicturePath("font_dialog.png"), fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace win::testing

