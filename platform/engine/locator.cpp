// The locator of a server company: a small file that stands where a company
// file stands, so that File > Open, the recent files and the title treat a
// server company as a file. Its first line is kLocatorLine; its second a
// libpq connection string (host, port and database, or a service name),
// never a password.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/engineInt.h"

namespace eng {

const char* const kLocatorLine = "zorv company on a database server";

namespace {
// A locator is a line or two. Every company file of ours is larger (its
// first pages alone), so a file this size or more is never opened here:
// closing a descriptor of an SQLite file this program has open elsewhere
// would drop every lock it holds on it.
constexpr std::size_t kLocatorMost = 1024;
}  // namespace

bool ReadLocator(const std::string& path, std::string* conninfo) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
      static_cast<std::size_t>(info.st_size) >= kLocatorMost) {
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char text[kLocatorMost + 1] = {};
  ssize_t n = ::read(fd, text, kLocatorMost);
  ::close(fd);
  if (n <= 0) return false;
  std::string all(text, static_cast<std::size_t>(n));
  std::size_t first = all.find('\n');
  if (first == std::string::npos || all.compare(0, first, kLocatorLine) != 0) return false;
  std::size_t end = all.find('\n', first + 1);
  *conninfo = all.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  return true;
}

bool WriteLocator(const std::string& path, const std::string& conninfo) {
  if (!MakeEmptyFile(path, kOwnerOnlyMode)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << kLocatorLine << '\n' << conninfo << '\n';
  out.close();
  return static_cast<bool>(out);
}

}  // namespace eng
