// Company files handed to the running program from outside. An outside
// program (one driving a hidden "QUIET" run) asks to open a company file or
// to close everything and end through a Unix-domain socket in the user's
// runtime folder ($XDG_RUNTIME_DIR/zorv-<pid>.sock, mode 0600); a listener
// thread takes only connections whose peer runs as this user, reads one
// request of bounded length, queues it and wakes the frame with the
// program's message 010, which runs the queued requests. Message 010 posted
// any other way finds no queued request and does nothing. Files dropped on
// the frame go through the sign-on window. Sockets that killed programs left
// behind are removed when the program starts listening.
//
// A request is a row of NUL-terminated texts: the request ("1" open, "2"
// close everything and end, "3" import); for an open, the open kind ("1"
// to "3"), the company file path, the user name and the password; for an
// import, the import request kind (1 to 31) and the option flags in
// decimal (interchange/external_import_requests.h), run on the open
// company file. The sender gets one byte back: '1' once the company file
// is open and the user signed on (everything closed, the import run),
// '0' when the request was refused or could not be carried out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "win/shell.h"
#include "win/window.h"

constexpr std::int32_t kOpenRequest = 1;
constexpr std::int32_t kCloseAllRequest = 2;
constexpr std::int32_t kImportRequest = 3;
constexpr std::size_t kMaxRequestBytes = 4096;
constexpr std::size_t kMaxRequestPathLength = 260;
constexpr std::size_t kMaxRequestUserNameLength = 25;
constexpr std::size_t kMaxRequestPasswordLength = 64;

struct OpenRequest {
  std::int32_t request = 0;
  std::int32_t openKind = 0;
  std::string path;
  std::string userName;
  std::string password;
  std::int32_t importRequestKind = 0;
  std::int32_t importFlags = 0;
};

// Reads a request's bytes; false when a text is missing, too long or the
// request or open kind is not a single known digit.
bool ParseOpenRequest(const char* data, std::size_t size, OpenRequest* out);

// The socket's path for this process; empty when $XDG_RUNTIME_DIR is not an
// absolute path to a folder owned by this user that no one else may write.
std::string OpenRequestSocketPath();
// Starts listening; each queued request calls wake (from the listener
// thread). False when the socket cannot be made.
using OpenRequestWake = void (*)();
bool StartOpenRequestChannel(OpenRequestWake wake);
// Stops listening, removes the socket and drops queued requests.
void StopOpenRequestChannel();
// Takes the oldest queued request and the connection its answer goes back
// on; false when none.
bool TakeOpenRequest(OpenRequest* out, int* replyFd);
// Answers a request taken: done or not; ends the connection.
void AnswerOpenRequest(int replyFd, bool done);

// Message 010: runs every queued request.
void RunQueuedOpenRequests();
// Opens the request's company file for its user, as the open kind says
// (1 or 2 shared, 3 single user, others nothing), then shows the command
// centre; true when the file is open and the user signed on.
bool HandleExternalOpenRequest(OpenRequest& request);
// Closes every window and the company file and sets the quit flag; when a
// window refuses, the program goes on with the command centre (false).
bool CloseAllAndQuit();
// Completes path to an existing company file (the default extension is
// added when the name as given does not exist); false when there is none or
// the path holds "!" (which is alerted).
bool ResolveCompanyFilePath(std::string* path);
// WM_DROPFILES: the first dropped file replaces the open company file and
// its sign-on window opens.
void HandleDroppedFile(win::HDROP drop);

// The client side, for an outside program: sends the request bytes to the
// socket and answers the program's reply ('1' or '0'), 0 when none came. It
// waits until the request has been carried out: never call it from the
// program's own main loop.
char SendOpenRequest(const std::string& socketPath, const std::string& bytes);
