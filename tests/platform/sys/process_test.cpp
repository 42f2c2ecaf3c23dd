// Child processes and run-time libraries.
#include "sys/process.h"

#include <gtest/gtest.h>

#include "sys/files.h"
#include "sys/library.h"

namespace {

// Runs argv to its end and answers its exit code, or -1 when it did not start.
long RunToEnd(std::initializer_list<const char*> args) {
  std::vector<const char*> argv(args);
  // CreateProcess takes no count, so the list needs a closing null pointer, which the initializer
  // list does not carry.
  argv.push_back(nullptr);
  sys::PROCESS_INFORMATION info{};
  if (!sys::CreateProcess(argv.data(), nullptr, &info)) return -1;
  // The limit of ten seconds turns a hanging child into a failed check instead of a test run that
  // never ends.
  EXPECT_EQ(sys::WAIT_OBJECT_0, sys::WaitForSingleObject(info.hProcess, 10000));
  sys::DWORD code = 0;
  EXPECT_TRUE(sys::GetExitCodeProcess(info.hProcess, &code));
  sys::CloseHandle(info.hProcess);
  return static_cast<long>(code);
}

TEST(Process, ExitCodesAndArgumentsPassIntact) {
  EXPECT_EQ(0, RunToEnd({"true"}));
  EXPECT_EQ(1, RunToEnd({"false"}));
  EXPECT_EQ(7, RunToEnd({"/bin/sh", "-c", "exit 7"}));
  // Each argument arrives whole: through a shell these would split or expand.
  EXPECT_EQ(0, RunToEnd({"test", "a b", "=", "a b"}));
  EXPECT_EQ(0, RunToEnd({"test", "say \"hi\" 'now'", "=", "say \"hi\" 'now'"}));
  // Through a shell the part after the semicolon would run and give 0. As one argument it is
  // merely unequal to "y", which gives 1.
  EXPECT_EQ(1, RunToEnd({"test", "x; exit 0", "=", "y"}));
  EXPECT_EQ(0, RunToEnd({"test", "$HOME", "=", "$HOME"}));
  // Shows that an empty argument is not dropped: test -n with an empty string gives 1, but test
  // with "-n" alone would give 0.
  EXPECT_EQ(1, RunToEnd({"test", "-n", ""}));
  EXPECT_EQ(-1, RunToEnd({"/no/such/program"}));
}

TEST(Process, WaitTimesOutWhileTheChildRuns) {
  const char* argv[] = {"sleep", "0.3", nullptr};
  sys::PROCESS_INFORMATION info{};
  ASSERT_TRUE(sys::CreateProcess(argv, nullptr, &info));
  // Ten milliseconds against a sleep of 300 leaves a wide margin. A timeout neither ends the child
  // nor spends the handle, which is waited on again below.
  EXPECT_EQ(sys::WAIT_TIMEOUT, sys::WaitForSingleObject(info.hProcess, 10));
  sys::DWORD code = 0;
  EXPECT_TRUE(sys::GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(sys::STILL_ACTIVE, code);
  EXPECT_EQ(sys::WAIT_OBJECT_0, sys::WaitForSingleObject(info.hProcess, sys::INFINITE));
  EXPECT_TRUE(sys::GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(0u, code);
  sys::CloseHandle(info.hProcess);
}

TEST(Library, LoadsFindsAndFrees) {
  win::HMODULE library = sys::LoadLibrary("libm.so.6");
  ASSERT_NE(nullptr, library);
  auto cosine = reinterpret_cast<double (*)(double)>(sys::GetProcAddress(library, "cos"));
  ASSERT_NE(nullptr, cosine);
  // Calling through the pointer shows that the address really is the function; it must not be
  // called after FreeLibrary.
  EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
  EXPECT_EQ(nullptr, sys::GetProcAddress(library, "no_such_entry_point"));
  EXPECT_TRUE(sys::FreeLibrary(library));
  EXPECT_EQ(nullptr, sys::LoadLibrary("no-such-library.so"));
}

}  // namespace
