// Outside requests: the request texts are read with their lengths bounded;
// the socket is the user's own (mode 0600, peer uid checked) and sockets
// killed programs left behind go when a program starts listening; a sender
// is answered only once its request was carried out; a hidden run opens the
// company file an outside request names and ends on the close request;
// message 010 posted without a queued request does nothing.
#include "shell/open_requests.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
  const std::string import = Texts({"3", "24", "262"});
  ASSERT_TRUE(ParseOpenRequest(import.data(), import.size(), &r));
  EXPECT_EQ(r.request, kImportRequest);
  EXPECT_EQ(r.importRequestKind, 24);
  EXPECT_EQ(r.importFlags, 262);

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
      Texts({"3", "6"}),
      Texts({"3", "123", "2"}),
      Texts({"3", "6", "-1"}),
      Texts({"3", "6", "123456"}),
      Texts({"3", "6", "2", "extra"}),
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

// A request sent from a thread of its own: the sender waits for the answer,
// which comes only once the request has been carried out.
class Sender {
 public:
  Sender(const std::string& socket, const std::string& bytes)
      : thread_([this, socket, bytes] { reply_ = SendOpenRequest(socket, bytes); }) {}
  ~Sender() { Reply(); }
  char Reply() {
    if (thread_.joinable()) thread_.join();
    return reply_;
  }
  bool Answered() const { return reply_ != kPending; }

 private:
  static constexpr char kPending = 'p';
  std::atomic<char> reply_{kPending};
  std::thread thread_;
};

// The queued request, waited for as the main loop would.
bool TakeWhenQueued(OpenRequest* r, int* replyFd) {
  for (int wait = 0; wait < 500; ++wait) {
    if (TakeOpenRequest(r, replyFd)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(OpenRequestChannelTest, SocketIsTheUsersOwnAndQueuesWellFormedRequests) {
  ASSERT_TRUE(StartOpenRequestChannel([] { ++wakes; }));
  const std::string path = OpenRequestSocketPath();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());

  EXPECT_EQ(SendOpenRequest(path, Texts({"1", "1", "/x.zrv"})), '0');
  EXPECT_NE(SendOpenRequest(path, std::string(kMaxRequestBytes + 100, 'a')), '1');
  EXPECT_EQ(wakes, 0);
  for (bool done : {true, false}) {
    Sender sender(path, Texts({"1", "1", "/x.zrv", "Ann", "secret"}));
    OpenRequest r;
    int replyFd = -1;
    ASSERT_TRUE(TakeWhenQueued(&r, &replyFd));
    EXPECT_EQ(r.path, "/x.zrv");
    EXPECT_EQ(r.password, "secret");
    EXPECT_FALSE(TakeOpenRequest(&r, &replyFd));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sender.Answered());  // no answer before the request is carried out
    AnswerOpenRequest(replyFd, done);
    EXPECT_EQ(sender.Reply(), done ? '1' : '0');
  }
  EXPECT_EQ(wakes, 2);

  // A request still queued when the program stops listening is refused.
  Sender unanswered(path, Texts({"2"}));
  for (int wait = 0; wait < 500 && wakes < 3; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  StopOpenRequestChannel();
  EXPECT_EQ(unanswered.Reply(), '0');
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A socket file bound and left behind, as by a killed program.
void LeaveSocket(const std::string& path, bool listening, int* keptFd = nullptr) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  if (listening) {
    ASSERT_EQ(::listen(fd, 1), 0);
  }
  if (keptFd != nullptr) {
    *keptFd = fd;
  } else {
    ::close(fd);
  }
}

TEST_F(OpenRequestChannelTest, SocketsLeftByKilledProgramsAreRemovedAtStart) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string folder = folder_.Path() + "/";
  auto name = [&](pid_t pid) { return folder + "zorv-" + std::to_string(pid) + ".sock"; };
  struct Case {
    std::string path;
    bool listening;
    bool kept;
  };
  const Case cases[] = {
      {name(child), false, false},       // its program is gone
      {name(::getppid()), false, false},  // its number lives on in another process
      {name(1), true, true},              // a program listening on it
      {folder + "zorv-x.sock", false, true},  // not a name of ours
  };
  int listener = -1;
  for (const Case& c : cases) LeaveSocket(c.path, c.listening, c.listening ? &listener : nullptr);
  const std::string plainFile = name(child + 1000000);
  std::ofstream(plainFile) << "x";

  ASSERT_TRUE(StartOpenRequestChannel(nullptr));
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(c.path), c.kept) << c.path;
  EXPECT_TRUE(std::filesystem::exists(plainFile));
  EXPECT_TRUE(std::filesystem::exists(OpenRequestSocketPath()));
  ::close(listener);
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
  int replyFd = -1;
  EXPECT_FALSE(TakeOpenRequest(&r, &replyFd));
  Sender sender(path, request);
  ASSERT_TRUE(TakeWhenQueued(&r, &replyFd));
  AnswerOpenRequest(replyFd, true);
  EXPECT_EQ(sender.Reply(), '1');
}

struct HiddenRunSeen {
  bool openBeforeRequest = false;
  std::vector<char> refusedReplies;
  char openReply = 0;
  bool companyOpen = false;
  bool commandCentre = false;
  char closeReply = 0;
  int steps = 0;
};
HiddenRunSeen hidden;
std::string outsidePath;
// The request being carried out, sent from its own thread as an outside
// program would.
std::unique_ptr<Sender> pending;

void Send(const std::string& bytes) { pending = std::make_unique<Sender>(OpenRequestSocketPath(), bytes); }

// Each step sends one request, and the next waits for its answer.
void HiddenRunStep(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  if (pending && !pending->Answered()) return;
  const char reply = pending ? pending->Reply() : 0;
  switch (hidden.steps++) {
    case 0:
      hidden.openBeforeRequest = IsCompanyFileOpen();
      Send(Texts({"1", "1", outsidePath + ".missing", "Administrator", ""}));
      return;
    case 1:
      hidden.refusedReplies.push_back(reply);
      Send(Texts({"1", "1", outsidePath, "Administrator", "wrong"}));
      return;
    case 2:
      hidden.refusedReplies.push_back(reply);
      hidden.refusedReplies.push_back(IsCompanyFileOpen() ? 'o' : '-');
      // The extension is completed from the file found on disk.
      Send(Texts({"1", "1", outsidePath, "Administrator", ""}));
      return;
    case 3:
      hidden.openReply = reply;
      hidden.companyOpen = IsCompanyFileOpen();
      hidden.commandCentre = IsKindOpen(kCommandCentreKind);
      Send(Texts({"2"}));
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

// The sender hears whether its request was carried out: a missing file and
// a wrong password are refused, the open is answered once signed on, and
// the close before the program ends.
TEST_F(OpenRequestChannelTest, HiddenRunOpensTheNamedCompanyAndEndsOnRequest) {
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  ScopedEnv data("XDG_DATA_HOME", (folder_.Path() + "/data").c_str());
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  outsidePath = folder_.Path() + "/outside";
  hidden = HiddenRunSeen{};
  SetStartupHook(StartHiddenRun);
  WinMain("QUIET", 1);
  if (pending) hidden.closeReply = pending->Reply();
  pending.reset();
  SignOnNameRequired[0] = true;
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  SetAlertCommandLine("");
  win::headless::Reset();
  EXPECT_FALSE(hidden.openBeforeRequest);
  EXPECT_EQ(hidden.refusedReplies, (std::vector<char>{'0', '0', '-'}));
  EXPECT_EQ(hidden.openReply, '1');
  EXPECT_TRUE(hidden.companyOpen);
  EXPECT_TRUE(hidden.commandCentre);
  EXPECT_EQ(hidden.closeReply, '1');
  EXPECT_EQ(hidden.steps, 4);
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
      win::headless::PressKey(win::VK_ESCAPE);  // the backup reminder: no backup
      return;
    case 4:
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
