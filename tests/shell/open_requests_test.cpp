// Outside requests: the request texts are read with their lengths bounded;
// the socket is the user's own (mode 0600, peer uid checked); a hidden run
// opens the company file an outside request names and ends on the close
// request; message 010 posted without a queued request does nothing.
#include "shell/open_requests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "program_script.h"
#include "scoped_env.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "temp_folder.h"
#include "data/file_spec.h"
#include "shell/sign_on_window.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/timers.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

std::string Texts(std::initializer_list<std::string> texts) {
  std::string bytes;
  for (const std::string& t : texts) bytes += t + '\0';
  return bytes;
}

TEST(OpenRequestParse, ReadsKnownRequestsAndRefusesBadOnes) {
  OpenRequest r;
  const std::string open = Texts({"1", "3", "/a/b.zrv", "Ann", "pw"});
  ASSERT_TRUE(ParseOpenRequest(open.data(), open.size(), &r));
  EXPECT_EQ(r.request, kOpenRequest);
  EXPECT_EQ(r.openKind, 3);
  EXPECT_EQ(r.path, "/a/b.zrv");
  EXPECT_EQ(r.userName, "Ann");
  EXPECT_EQ(r.password, "pw");
  const std::string close = Texts({"2"});
  ASSERT_TRUE(ParseOpenRequest(close.data(), close.size(), &r));
  EXPECT_EQ(r.request, kCloseAllRequest);

  const std::string longPath(kMaxRequestPathLength + 1, 'p');
  const std::string longName(kMaxRequestUserNameLength + 1, 'n');
  const std::string longPassword(kMaxRequestPasswordLength + 1, 'w');
  const std::string bad[] = {
      "",
      Texts({"3"}),
      Texts({"12"}),
      Texts({"1", "x", "/a", "Ann", ""}),
      Texts({"1", "1", longPath, "Ann", ""}),
      Texts({"1", "1", "/a", longName, ""}),
      Texts({"1", "1", "/a", "Ann", longPassword}),
      Texts({"1", "1", "/a", "Ann"}),
      std::string("1\0" "1\0" "/a\0" "Ann\0" "pw", 13),  // the last text never ends
      Texts({"2", "extra"}),
      std::string(kMaxRequestBytes + 1, '\0'),
  };
  for (const std::string& bytes : bad) {
    EXPECT_FALSE(ParseOpenRequest(bytes.data(), bytes.size(), &r)) << bytes.size();
  }
}

std::atomic<int> wakes{0};

class OpenRequestChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(folder_.Path().c_str(), 0700);
    wakes = 0;
  }
  void TearDown() override { StopOpenRequestChannel(); }
  TempFolder folder_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path().c_str()};
};

TEST_F(OpenRequestChannelTest, SocketIsTheUsersOwnAndQueuesWellFormedRequests) {
  ASSERT_TRUE(StartOpenRequestChannel([] { ++wakes; }));
  const std::string path = OpenRequestSocketPath();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());

  EXPECT_EQ(SendOpenRequest(path, Texts({"1", "1", "/x.zrv", "Ann", "secret"})), '1');
  EXPECT_EQ(SendOpenRequest(path, Texts({"1", "1", "/x.zrv"})), '0');
  EXPECT_NE(SendOpenRequest(path, std::string(kMaxRequestBytes + 100, 'a')), '1');
  EXPECT_EQ(wakes, 1);
  OpenRequest r;
  ASSERT_TRUE(TakeOpenRequest(&r));
  EXPECT_EQ(r.path, "/x.zrv");
  EXPECT_EQ(r.password, "secret");
  EXPECT_FALSE(TakeOpenRequest(&r));

  StopOpenRequestChannel();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(OpenRequestChannelTest, NoChannelInAFolderOthersMayWrite) {
  ::chmod(folder_.Path().c_str(), 0777);
  EXPECT_EQ(OpenRequestSocketPath(), "");
  EXPECT_FALSE(StartOpenRequestChannel(nullptr));
  ScopedEnv relative("XDG_RUNTIME_DIR", "relative");
  EXPECT_EQ(OpenRequestSocketPath(), "");
}

// A child running as another user sends a request: refused at the socket's
// mode, and refused by the peer check even when the mode would let it in.
char SendAsOtherUser(const std::string& path, const std::string& bytes) {
  int pipe[2];
  if (::pipe(pipe) != 0) return 'e';
  const pid_t child = ::fork();
  if (child == 0) {
    char reply = 'e';
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) reply = SendOpenRequest(path, bytes);
    (void)::write(pipe[1], &reply, 1);
    ::_exit(0);
  }
  ::close(pipe[1]);
  char reply = 'e';
  if (::read(pipe[0], &reply, 1) != 1) reply = 'e';
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return reply;
}

TEST_F(OpenRequestChannelTest, RequestFromAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  ASSERT_TRUE(StartOpenRequestChannel([] { ++wakes; }));
  const std::string path = OpenRequestSocketPath();
  const std::string request = Texts({"2"});
  ::chmod(folder_.Path().c_str(), 0711);
  EXPECT_EQ(SendAsOtherUser(path, request), 0);  // the mode shuts it out
  ::chmod(path.c_str(), 0666);
  EXPECT_EQ(SendAsOtherUser(path, request), '0');  // the peer check refuses it
  EXPECT_EQ(wakes, 0);
  OpenRequest r;
  EXPECT_FALSE(TakeOpenRequest(&r));
  EXPECT_EQ(SendOpenRequest(path, request), '1');
}

struct HiddenRunSeen {
  bool openBeforeRequest = false;
  bool companyOpen = false;
  bool commandCentre = false;
  bool closedByRequest = false;
  int steps = 0;
};
HiddenRunSeen hidden;
std::string outsidePath;

void HiddenRunStep(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  const std::string socket = OpenRequestSocketPath();
  switch (hidden.steps++) {
    case 0:
      hidden.openBeforeRequest = IsCompanyFileOpen();
      // The extension is completed from the file found on disk.
      SendOpenRequest(socket, Texts({"1", "1", outsidePath, "Administrator", ""}));
      return;
    case 1:
      hidden.companyOpen = IsCompanyFileOpen();
      hidden.commandCentre = IsKindOpen(kCommandCentreKind);
      SendOpenRequest(socket, Texts({"2"}));
      return;
    default:
      QuitFlag = 1;  // the close request did not end the run
  }
}

void StartHiddenRun() {
  ASSERT_TRUE(CreateSampleCompanyFile(outsidePath + ".zrv"));
  // Message 010 from inside the program, without a request, opens nothing.
  win::PostMessage(FrameWindow, AppMessage(10), 1, 1);
  win::SetTimer(nullptr, 0, 100, HiddenRunStep);
}

TEST_F(OpenRequestChannelTest, HiddenRunOpensTheNamedCompanyAndEndsOnRequest) {
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  ScopedEnv data("XDG_DATA_HOME", (folder_.Path() + "/data").c_str());
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  outsidePath = folder_.Path() + "/outside";
  hidden = HiddenRunSeen{};
  SetStartupHook(StartHiddenRun);
  WinMain("QUIET", 1);
  SignOnNameRequired[0] = true;
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  SetAlertCommandLine("");
  win::headless::Reset();
  EXPECT_FALSE(hidden.openBeforeRequest);
  EXPECT_TRUE(hidden.companyOpen);
  EXPECT_TRUE(hidden.commandCentre);
  EXPECT_EQ(hidden.steps, 2);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(CountUsedRecords(), 0);
  EXPECT_EQ(OpenRequestSocketPath().empty(), false);
  EXPECT_FALSE(std::filesystem::exists(OpenRequestSocketPath()));
}

struct DropSeen {
  bool signedOn = false;
  bool longNameIgnored = false;
  bool closedForDrop = false;
  std::string pathAfterDrop;
  bool signOnAfterDrop = false;
  int steps = 0;
};
DropSeen dropped;
std::string dropPath;

win::POINT FrameMiddle() {
  win::RECT r{};
  win::GetWindowRect(FrameWindow, &r);
  return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void DropStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  switch (dropped.steps++) {
    case 0:
      win::headless::PressKey(win::VK_RETURN);  // sign on to the sample
      return;
    case 1:
      dropped.signedOn = IsCompanyFileOpen();
      win::headless::InjectDropFiles(FrameMiddle(), {"/" + std::string(kMaxRequestPathLength + 5, 'x')});
      return;
    case 2:
      dropped.longNameIgnored = IsCompanyFileOpen();
      win::headless::InjectDropFiles(FrameMiddle(), {dropPath, "/ignored.zrv"});
      return;
    case 3:
      dropped.closedForDrop = !IsCompanyFileOpen();
      dropped.pathAfterDrop = CompanyFileSpec.GetPathText();
      dropped.signOnAfterDrop = SignOnWindowHandle() != nullptr;
      [[fallthrough]];
    default:
      win::KillTimer(nullptr, id);
      QuitFlag = 1;
  }
}

void StartDropScript() {
  program_script::StartOnTheSampleCompany();
  win::SetTimer(nullptr, 0, 100, DropStep);
}

TEST_F(OpenRequestChannelTest, DroppedFileReplacesTheCompanyThroughTheSignOn) {
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  ScopedEnv data("XDG_DATA_HOME", (folder_.Path() + "/data").c_str());
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  dropPath = folder_.Path() + "/dropped.zrv";
  dropped = DropSeen{};
  SetStartupHook(StartDropScript);
  WinMain("", 1);
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  win::headless::Reset();
  std::filesystem::copy_file(folder_.Path() + "/data/zorv/" + kSampleCompanyName, dropPath);
  dropped = DropSeen{};
  SetStartupHook(StartDropScript);
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  WinMain("", 1);
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  win::headless::Reset();
  EXPECT_TRUE(dropped.signedOn);
  EXPECT_TRUE(dropped.longNameIgnored);
  EXPECT_TRUE(dropped.closedForDrop);
  EXPECT_EQ(dropped.pathAfterDrop, dropPath);
  EXPECT_TRUE(dropped.signOnAfterDrop);
  EXPECT_EQ(CountUsedRecords(), 0);
}

}  // namespace
