// Starting the engine's helper program as a real process with pipes to its
// standard input and output, reading its lines with a deadline, and ending
// it by closing its input or by kill -9.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

class ChildProcess {
 public:
  ChildProcess(const std::string& scenario, const std::string& path, const std::string& arg = "") {
    // The helper is built beside the test program.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "engine_child";
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv = {program.data(), const_cast<char*>(scenario.c_str()), const_cast<char*>(path.c_str()),
                               const_cast<char*>(arg.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~ChildProcess() {
    End();
    if (fromChild_ >= 0) ::close(fromChild_);
  }

  // The next line, or "" when none comes within the deadline (generous:
  // a loaded machine may start a child slowly).
  std::string ReadLine(int timeoutMs = 20000) {
    for (;;) {
      auto newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      pollfd p{fromChild_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return "";
      char chunk[4096];
      ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Every line the child wrote before it ended.
  std::vector<std::string> RemainingLines() {
    std::vector<std::string> lines;
    for (std::string line = ReadLine(1000); !line.empty(); line = ReadLine(1000)) lines.push_back(line);
    return lines;
  }
  void End() {  // closes its input and waits for it
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    Wait();
  }
  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Wait();
  }
  bool Started() const { return pid_ > 0; }

 private:
  void Wait() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid_ = 0;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

}  // namespace enginetest
