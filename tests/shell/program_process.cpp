// Another program started for an end-to-end test (program_process.h).
#include "program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "win/timers.h"
#include "windows/event_queues.h"

extern char** environ;

namespace program_script {

ProgramProcess::ProgramProcess(const std::string& filter, const std::string& variable, const std::string& told,
                               const std::string& configFolder) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  said_ = ends[0];
  ::fcntl(ends[1], F_SETFD, 0);  // the child's end stays open in it
  ::fcntl(ends[1], F_SETFL, 0);  // and it writes without dropping lines
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*e);
  }
  env.push_back("XDG_CONFIG_HOME=" + configFolder);
  env.push_back(variable + "=" + std::to_string(ends[1]) + " " + told);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string filterArgument = "--gtest_filter=" + filter;
  char* argv[] = {self.data(), filterArgument.data(), nullptr};
  if (::posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
  ::close(ends[1]);
}

ProgramProcess::~ProgramProcess() {
  Kill();
  if (said_ >= 0) ::close(said_);
}

void ProgramProcess::Kill() {
  if (pid_ == 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

bool ProgramProcess::NextLine(std::string* line, std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    const std::size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      *line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (said_ < 0) return false;
    pollfd wait{said_, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(said_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ReadProgramRole(const char* variable, int* pipe, std::string* told) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return false;
  std::istringstream in(value);
  in >> *pipe;
  std::getline(in >> std::ws, *told);
  return true;
}

void SayLine(int pipe, const std::string& line) {
  const std::string text = line + "\n";
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(pipe, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

namespace {

// The queues of other users' changes.
constexpr std::int16_t kOthersChangesQueues[] = {4, 6, 8, 10};

int sayingPipe = -1;
std::string (*shownNow)() = nullptr;
std::string lastSaid;
void (*takeOthersChanges)() = nullptr;

void SayWhatIsShown() {
  const std::string shown = shownNow();
  if (shown == lastSaid) return;
  lastSaid = shown;
  SayLine(sayingPipe, shown);
}

void SayOnTheTimer(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  SayWhatIsShown();
}

void TakeOthersChangesThenSay() {
  takeOthersChanges();
  for (const std::int16_t queue : kOthersChangesQueues) {
    if (CountAppEvents(queue) == 0) continue;
    win::SetTimer(nullptr, 0, 1, SayOnTheTimer);
    return;
  }
}

}  // namespace

void SayAfterOthersChanges(int pipe, std::string (*shown)()) {
  sayingPipe = pipe;
  shownNow = shown;
  AppEventEnvironment environment = GetAppEventEnvironment();
  takeOthersChanges = environment.processMultiUserEvents;
  environment.processMultiUserEvents = TakeOthersChangesThenSay;
  SetAppEventEnvironment(environment);
  SayWhatIsShown();
}

}  // namespace program_script
