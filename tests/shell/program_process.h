// Another program started for an end-to-end test: the test binary itself,
// running one case (the program's role) with a settings folder of its own
// and, in an environment variable, the writing end of a pipe on which it
// says lines to the test, then what the test told it. It ends by kill -9.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace program_script {

class ProgramProcess {
 public:
  // The case of the filter started with the variable set to "<pipe> <told>".
  ProgramProcess(const std::string& filter, const std::string& variable, const std::string& told,
                 const std::string& configFolder);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // The next whole line the program said, waited for up to the time given
  // (none: only a line said already); false when none came.
  bool NextLine(std::string* line, std::chrono::milliseconds within);
  // kill -9, and the wait until it is gone.
  void Kill();
  bool Started() const { return pid_ != 0; }

 private:
  pid_t pid_ = 0;
  int said_ = -1;
  std::string pending_;
};

// In the started program: its pipe and what it was told, from the
// variable; false when the variable is not set.
bool ReadProgramRole(const char* variable, int* pipe, std::string* told);
// Says the line on the pipe.
void SayLine(int pipe, const std::string& line);
// From now on, whenever a pass of the main loop took other users' changes,
// says on the pipe what shown answers once the queues have run them (a
// timer's message comes after the pass), when it differs from what was
// said last; and says it now.
void SayAfterOthersChanges(int pipe, std::string (*shown)());

}  // namespace program_script
