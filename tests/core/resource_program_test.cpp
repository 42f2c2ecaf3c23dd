/*
 * Checks that strings and raw data built into the program can be fetched by number: LoadString
 * fills a caller's buffer and returns the length, while FindProgramResource returns a record with
 * data and size, or null.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/program_resources.h"

namespace {

TEST(ProgramResources, StringTable) {
  struct Case {
    win::UINT id;
    int size;
    const char* want;
    int length;
  } cases[] = {
      {262, 256, "Fatal Error", 11},
      {263, 256, "Call to %s failed.", 18},
      {596, 256, "Resource %s missing.  Please reinstall from your original CD.", 61},
      {601, 256, "ZORVTCSQ.rsrc", 13},
      {262, 6, "Fatal", 5},  // cut to the buffer
      {262, 1, "", 0},
      {272, 256, "", 0},  // no such string
  };
  for (const Case& c : cases) {
    // The junk shows that a miss such as 272 still writes an empty string.
    char buffer[256] = "junk";
    EXPECT_EQ(win::LoadString(nullptr, c.id, buffer, c.size), c.length) << c.id;
    EXPECT_STREQ(buffer, c.want) << c.id;
  }
  EXPECT_EQ(win::LoadString(nullptr, 262, nullptr, 10), 0);
}

TEST(ProgramResources, FileDialogFilters) {
  const win::ProgramResource* filter = win::FindProgramResource(win::RT_RCDATA, 148);
  ASSERT_NE(filter, nullptr);
  // The length 45 keeps the zero bytes inside the list and both at its end; without it the string
  // would stop after the first 17 characters.
  const std::string want("QIF Files (*.QIF)\0*.QIF\0All Files (*.*)\0*.*\0\0", 45);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(filter->data), filter->size), want);
  char extension[8];
  EXPECT_EQ(win::LoadString(nullptr, 149, extension, sizeof extension), 3);
  EXPECT_STREQ(extension, "QIF");
  EXPECT_EQ(win::FindProgramResource(win::RT_RCDATA, 147), nullptr);
  EXPECT_EQ(win::FindProgramResourceByName(win::RT_BITMAP, "PICT0"), nullptr);
}

}  // namespace
