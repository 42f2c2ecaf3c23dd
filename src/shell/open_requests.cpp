// Outside open and close requests over the user's own socket, and files
// dropped on the frame.
#include "shell/session_report.h"
#include "shell/open_requests.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "interchange/external_import_requests.h"
#include "objects/window_kinds.h"
#include "shell/command_centre.h"
#include "shell/file_commands.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kStartupTextList = 20045;
constexpr std::int16_t kDefaultExtensionItem = 16;
constexpr std::int16_t kBangPathItem = 47;
constexpr int kReadTimeoutMs = 1000;
constexpr const char* kSocketPrefix = "zorv-";
constexpr const char* kSocketSuffix = ".sock";

// A request waiting for the main loop, with the connection its answer goes
// back on.
struct QueuedRequest {
  OpenRequest request;
  // The entry owns this descriptor until the request is taken; Answer then closes it, so each
  // request must be answered exactly once.
  int replyFd = -1;
};

// The mutex guards only the queue. The other fields are set before the listener thread starts and
// changed only after it has been joined, so the thread reads them without locking.
struct Channel {
  int listenFd = -1;
  int stopPipe[2] = {-1, -1};
  std::string path;
  std::thread thread;
  OpenRequestWake wake = nullptr;
  std::mutex mutex;
  std::deque<QueuedRequest> queue;
};
Channel channel;

// Takes the next NUL-terminated text of at most limit bytes.
bool NextText(const char* data, std::size_t size, std::size_t* at, std::size_t limit, std::string* out) {
  if (*at >= size) return false;
  // The search stops at the end of the data, so a last text without its NUL is refused instead of
  // being read past the end.
  const void* end = std::memchr(data + *at, '\0', size - *at);
  if (end == nullptr) return false;
  const std::size_t length = static_cast<const char*>(end) - (data + *at);
  // The limit leaves out the NUL, and an empty text passes with length 0. With "1\0" at position 0
  // the length is 1 and the next text starts at 2.
  if (length > limit) return false;
  out->assign(data + *at, length);
  *at += length + 1;
  return true;
}

// Exactly one character is accepted, so "" and "12" both fail, and out is left unchanged.
bool DigitText(const std::string& text, char low, char high, std::int32_t* out) {
  if (text.size() != 1 || text[0] < low || text[0] > high) return false;
  *out = text[0] - '0';
  return true;
}

// A number of 1 to digits decimal digits, no sign.
bool NumberText(const std::string& text, std::size_t digits, std::int32_t* out) {
  // The checks run before the conversion because std::stol throws on text without digits and on
  // overflow. Leading zeros pass: "007" gives 7 when three or more digits are allowed.
  if (text.empty() || text.size() > digits || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = static_cast<std::int32_t>(std::stol(text));
  return true;
}

// The characters are overwritten first because clear alone only sets the length to 0.
void Wipe(std::string* text) {
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

// The kernel supplies these credentials, so the sender cannot choose them in its request; the
// peer's user must equal this process's real user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
         peer.uid == ::getuid();
}

// Reads until the peer ends its side, at most kMaxRequestBytes; false on a
// longer request or a stall.
bool ReadRequest(int fd, std::string* bytes) {
  // The extra byte makes a request that is too long visible: after 4096 bytes the loop reads once
  // more, and either the peer has ended its side or have reaches 4097 and the request is refused.
  char buffer[kMaxRequestBytes + 1];
  std::size_t have = 0;
  while (have <= kMaxRequestBytes) {
    pollfd p{fd, POLLIN, 0};
    // The time limit applies to each wait for more bytes. A timeout gives 0 and an error -1, and
    // both refuse the request.
    if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
    const ssize_t got = ::read(fd, buffer + have, sizeof buffer - have);
    if (got < 0) return false;
    // The end of the peer's side is the only mark of a complete request, so a sender must shut
    // down its writing side before it waits for the answer.
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > kMaxRequestBytes) return false;
  bytes->assign(buffer, have);
  std::memset(buffer, 0, sizeof buffer);
  return true;
}

// Answers the sender and ends its connection.
void Answer(int fd, bool done) {
  // MSG_NOSIGNAL keeps a sender that has already gone from raising SIGPIPE in this process. The
  // descriptor is closed whether or not the byte was sent, so callers must not use it again.
  const char reply = done ? '1' : '0';
  (void)::send(fd, &reply, 1, MSG_NOSIGNAL);
  ::close(fd);
}

// A refused request is answered at once; an accepted one is answered by the
// main loop once it has been carried out.
void ServeConnection(int fd) {
  std::string bytes;
  OpenRequest request;
  // Read first: closing on unread bytes would reset the peer's side before
  // it sees the refusal.
  const bool read = ReadRequest(fd, &bytes);
  // The tests run left to right, so bytes from another user's process are never parsed.
  const bool accepted = read && PeerIsThisUser(fd) && ParseOpenRequest(bytes.data(), bytes.size(), &request);
  Wipe(&bytes);
  if (!accepted) {
    Answer(fd, false);
    return;
  }
  {
    // The lock covers only the push; from here the queue entry owns the connection, and this
    // function must not close it.
    std::lock_guard<std::mutex> lock(channel.mutex);
    channel.queue.push_back({std::move(request), fd});
  }
  // Called after the lock is released, because TakeOpenRequest locks the same mutex.
  if (channel.wake != nullptr) channel.wake();
}

// Connections are served one after another on this thread, so while one is being read the others
// wait in the socket's backlog.
void Listen() {
  for (;;) {
    pollfd fds[2] = {{channel.listenFd, POLLIN, 0}, {channel.stopPipe[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, leaves no usable revents, so it is
    // simply repeated.
    if (::poll(fds, 2, -1) < 0) continue;
    // The stop pipe is looked at before the socket, so that connections still waiting do not delay
    // the end of the thread.
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(channel.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) ServeConnection(fd);
  }
}

// stat follows links, so a link to a regular file counts as existing, while a folder does not.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only ECONNREFUSED counts, which means a socket file nobody listens on; any other failure leaves
// the file alone. A living program sees a connection that ends without bytes and refuses it as an
// incomplete request.
bool ConnectionRefused(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // errno is read before close, which could change it.
  const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                       errno == ECONNREFUSED;
  ::close(fd);
  return refused;
}

// The number of the program whose socket has that name, 0 when the name is
// not one of this program's sockets.
pid_t SocketNumber(const std::string& name) {
  const std::size_t prefix = std::strlen(kSocketPrefix), suffix = std::strlen(kSocketSuffix);
  // In "zorv-412.sock" the prefix and the suffix take 5 characters each, leaving "412".
  // "zorv-.sock" has just those 10 characters and is turned away here, before substr is given an
  // empty number.
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kSocketPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kSocketSuffix) != 0) {
    return 0;
  }
  const std::string number = name.substr(prefix, name.size() - prefix - suffix);
  // Nine digits at most keep the value within pid_t, and the digit test keeps std::stol from
  // throwing.
  if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(number));
}

// Removes the sockets that programs killed before they could remove them
// left in the folder: this user's sockets of the program's name whose
// program is gone, or that nobody listens on any more (their number taken
// by another process since).
void RemoveStaleSockets(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = SocketNumber(entry->d_name);
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    // lstat looks at the entry itself, so a link to a socket is skipped. This process's own name
    // is skipped too; StartOpenRequestChannel removes that one.
    if (pid <= 0 || pid == ::getpid() || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != ::getuid()) {
      continue;
    }
    // Signal 0 only tests whether the process exists. EPERM means it exists under another user, so
    // only ESRCH counts as gone.
    const bool gone = ::kill(pid, 0) != 0 && errno == ESRCH;
    // The connection is tried only when the number is still in use, which finds a socket whose
    // number has passed to another process.
    if (gone || ConnectionRefused(path)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

bool ParseOpenRequest(const char* data, std::size_t size, OpenRequest* out) {
  if (data == nullptr || size > kMaxRequestBytes) return false;
  std::size_t at = 0;
  std::string text;
  // Filled locally and moved to out only at the end, so a refused request leaves out unchanged.
  OpenRequest request;
  if (!NextText(data, size, &at, 1, &text) || !DigitText(text, '1', '3', &request.request)) return false;
  // For example "3\0", "12\0", "5\0" gives kind 12 and flags 5, ending at position 7. Only digits
  // and length are checked here, not which kinds exist.
  if (request.request == kImportRequest &&
      (!NextText(data, size, &at, 2, &text) || !NumberText(text, 2, &request.importRequestKind) ||
       !NextText(data, size, &at, 5, &text) || !NumberText(text, 5, &request.importFlags))) {
    return false;
  }
  if (request.request == kOpenRequest) {
    // Any digit passes as the open kind at this point; HandleExternalOpenRequest turns away those
    // outside 1 to 3.
    if (!NextText(data, size, &at, 1, &text) || !DigitText(text, '0', '9', &request.openKind) ||
        !NextText(data, size, &at, kMaxRequestPathLength, &request.path) ||
        !NextText(data, size, &at, kMaxRequestUserNameLength, &request.userName) ||
        !NextText(data, size, &at, kMaxRequestPasswordLength, &request.password)) {
      Wipe(&request.password);
      return false;
    }
  }
  // Every byte must have been used: "2\0" ends at 2 and is complete, but one more byte after it
  // refuses the request.
  if (at != size) {
    Wipe(&request.password);
    return false;
  }
  *out = std::move(request);
  return true;
}

std::string OpenRequestSocketPath() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || folder[0] != '/') return "";
  struct stat st {};
  if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "";
  }
  std::string path = std::string(folder) + "/" + kSocketPrefix + std::to_string(::getpid()) + kSocketSuffix;
  // The path must leave room for its NUL in sun_path, hence >= and not >.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return "";
  return path;
}

bool StartOpenRequestChannel(OpenRequestWake wake) {
  // A second start keeps the running listener and its first wake function; the new one is ignored.
  if (channel.listenFd >= 0) return true;
  const std::string path = OpenRequestSocketPath();
  if (path.empty()) return false;
  // The sweep skips this process's own number, so a file of that name left by an earlier process
  // is unlinked separately; bind fails on a name that exists.
  RemoveStaleSockets(path.substr(0, path.find_last_of('/')));
  ::unlink(path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Made owner-only from the start: the mask covers the moment between
  // bind and chmod.
  const mode_t oldMask = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(oldMask);
  // listenFd is set only after all these steps succeed, so a failed start leaves the channel
  // stopped and can be tried again.
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0 || ::pipe2(channel.stopPipe, O_CLOEXEC) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  channel.listenFd = fd;
  channel.path = path;
  channel.wake = wake;
  // Started last, since Listen and ServeConnection read the fields above without a lock.
  channel.thread = std::thread(Listen);
  return true;
}

void StopOpenRequestChannel() {
  if (channel.listenFd < 0) return;
  const char stop = 0;
  (void)::write(channel.stopPipe[1], &stop, 1);
  // The byte in the pipe ends Listen at its next poll. The join comes before the closes, so the
  // thread never polls a closed descriptor, and it may wait for a connection still being read.
  channel.thread.join();
  ::close(channel.listenFd);
  ::close(channel.stopPipe[0]);
  ::close(channel.stopPipe[1]);
  ::unlink(channel.path.c_str());
  channel.listenFd = -1;
  channel.stopPipe[0] = channel.stopPipe[1] = -1;
  channel.path.clear();
  channel.wake = nullptr;
  // Requests the main loop never took are answered '0'; their senders would otherwise stay blocked
  // waiting for a reply.
  std::lock_guard<std::mutex> lock(channel.mutex);
  for (QueuedRequest& q : channel.queue) {
    Wipe(&q.request.password);
    Answer(q.replyFd, false);
  }
  channel.queue.clear();
}

bool TakeOpenRequest(OpenRequest* out, int* replyFd) {
  std::lock_guard<std::mutex> lock(channel.mutex);
  // On true the caller owns the reply descriptor and has to pass it to AnswerOpenRequest or
  // Answer.
  if (channel.queue.empty()) return false;
  *out = std::move(channel.queue.front().request);
  *replyFd = channel.queue.front().replyFd;
  channel.queue.pop_front();
  return true;
}

void AnswerOpenRequest(int replyFd, bool done) { Answer(replyFd, done); }

namespace {

// An import asked for over the socket, on the open company file.
bool RunImportRequest(const OpenRequest& request) {
  // Cleared before the import so that an earlier failure does not affect it, and again afterwards
  // so that its own failure does not reach later work.
  ProgramFailureFlag = 0;
  const bool done = HandleExternalImportRequest(request.importFlags, request.importRequestKind);
  ProgramFailureFlag = 0;
  return done;
}

}  // namespace

void RunQueuedOpenRequests() {
  OpenRequest request;
  int replyFd = -1;
  // The lock is held only while taking, not while a request runs, so requests that arrive
  // meanwhile are run by this same loop.
  while (TakeOpenRequest(&request, &replyFd)) {
    bool done = false;
    // An import with no company file open is answered '0' without being started.
    if (request.request == kOpenRequest) done = HandleExternalOpenRequest(request);
    else if (request.request == kImportRequest) done = IsCompanyFileOpen() && RunImportRequest(request);
    else done = CloseAllAndQuit();
    Wipe(&request.password);
    Answer(replyFd, done);
  }
}

bool ResolveCompanyFilePath(std::string* path) {
  if (path->empty()) return false;
  if (!FileExists(*path)) {
    std::string extension = GetIndString(kStartupTextList, kDefaultExtensionItem).c_str();
    // The dot is added only when the list's text lacks it: with "abc" stored, "books" is tried as
    // "books.abc". The caller's path changes only if that file exists.
    if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
    if (extension.empty() || !FileExists(*path + extension)) return false;
    *path += extension;
  }
  // Tested after the search, so a missing file fails without this alert.
  if (IsPathWithoutBang(path->c_str()) == 0) {
    AlertFromStringList(kStartupTextList, kBangPathItem);
    return false;
  }
  return true;
}

bool HandleExternalOpenRequest(OpenRequest& request) {
  SignOnNameRequired[0] = false;
  ProgramFailureFlag = 0;
  if (!ResolveCompanyFilePath(&request.path)) {
    CompanyFileSpec.SetPath("");
    return false;
  }
  // A kind outside 1 to 3 stops before the file spec, the open mode and the sign-on names are
  // touched.
  if (request.openKind < 1 || request.openKind > 3) return false;
  CompanyFileSpec.SetPath(request.path.c_str());
  CompanyFile.openMode = request.openKind == 3 ? kOpenModeSingleUser : kOpenModeShared;
  CompanyFile.connectionKind = static_cast<std::int16_t>(request.openKind);
  SignOnUserName = request.userName;
  SignOnPassword = request.password;
  OpenCompanyFileAndSignOn();
  // The global copy of the password is wiped as soon as sign-on has ended, whatever its result;
  // RunQueuedOpenRequests wipes the request's own copy.
  Wipe(&SignOnPassword);
  if (ProgramFailureFlag == 0 && IsCompanyFileOpen() && !IsKindOpen(kCommandCentreKind)) {
    ShowCommandCentre(0);
  }
  // Worked out again after the command centre was shown, so a failure raised there also counts as
  // not opened.
  const bool opened = ProgramFailureFlag == 0 && IsCompanyFileOpen();
  if (!opened) {
    // The path is kept when a file is still open despite the failure, since the spec then still
    // belongs to an open file.
    if (!IsCompanyFileOpen()) CompanyFileSpec.SetPath("");
    ProgramFailureFlag = 0;
  }
  return opened;
}

bool CloseAllAndQuit() {
  CloseCompanyFileCommand();
  // The quit flag decides the result, so it is false when the close command returned without
  // setting it.
  return QuitFlag != 0;
}

void HandleDroppedFile(win::HDROP drop) {
  // A longer name would come back cut short and name another file.
  char name[kMaxRequestPathLength + 1] = {};
  // Without a buffer DragQueryFile returns the name's length without the NUL, so 260 characters
  // just fit the 261-byte buffer.
  const win::UINT length = win::DragQueryFile(drop, 0, nullptr, 0);
  const bool read = length > 0 && length <= kMaxRequestPathLength && win::DragQueryFile(drop, 0, name, sizeof name) == length;
  // DragFinish frees the drop handle, so it is called once the name is copied and before any
  // return.
  win::DragFinish(drop);
  if (!read || !FileExists(name)) return;
  ProgramFailureFlag = 0;
  OfferSessionReport(kSessionReportOpen);
  // Closing is skipped if the report offer failed, and a failure in either step ends the drop
  // before session values are reset.
  if (ProgramFailureFlag == 0) CloseCompanyFileCommand();
  if (ProgramFailureFlag != 0) return;
  // The close command can leave the quit flag set, as CloseAllAndQuit relies on; here the program
  // is to go on with the dropped file.
  QuitFlag = 0;
  ResetSessionGlobals();
  CompanyFileSpec.SetPath(name);
  SignOnUserName = GetLastSignOnUserName();
  // The window is only posted to the queue here, so the path and user name are set beforehand.
  PostAppEvent(kOpenKindQueue, kSignOnWindowKind);
}

char SendOpenRequest(const std::string& socketPath, const std::string& bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) {
    ::close(fd);
    return 0;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  char reply = 0;
  // A partial send counts as failure. After a full one, SHUT_WR gives ReadRequest the end it waits
  // for; without it the listener would time out and refuse.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    ::shutdown(fd, SHUT_WR);
    if (::read(fd, &reply, 1) != 1) reply = 0;
  }
  ::close(fd);
  return reply;
}
