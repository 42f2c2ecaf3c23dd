// A Python stand-in server started for a test: the script runs with the
// arguments given and its first line of output (the ports it listens on) is
// kept; the server is killed when the object goes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class StandIn {
 public:
  StandIn(const std::string& script, const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> words = {"/usr/bin/python3", "-B", std::string(ZORV_STAND_INS) + "/" + script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char c;
    while (pid_ != 0 && read(fds[0], &c, 1) == 1 && c != '\n') line_ += c;
    close(fds[0]);
  }
  ~StandIn() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // The words of the first line the server printed.
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    std::string word;
    for (char c : line_ + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    return words;
  }

 private:
  pid_t pid_ = 0;
  std::string line_;
};
