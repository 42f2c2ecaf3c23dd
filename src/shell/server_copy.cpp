// The command-line copies of a company onto a database server and off it
// (see server_copy.h): each runs the engine's copy and says how it went.
#include "shell/server_copy.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"

namespace {

const char* ErrorText(std::int16_t error) {
  switch (error) {
    case kDMErrFileNotFound: return "the company or its server database was not found";
    case kDMErrNotCompanyFile: return "that is not a company of this program";
    case kDMErrFileExists: return "something is already there; choose another name";
    case kDMErrHeldElsewhere: return "another program has the company open; close it first";
    case kDMErrAccessDenied: return "access was refused";
    case kDMErrConnectionLost: return "the connection to the server was lost";
    case kDMErrNewerFile: return "the company was written by a newer version of the program";
    default: return "the copy failed";
  }
}

DMHandle StartEngine() {
  DMInitBlock block{};
  std::memcpy(block.fileType, "DATA", 4);
  return DMInitialize(nullptr, &block);
}

}  // namespace

bool RunServerCopy(int argc, char** argv, int* status) {
  const bool put = argc == 5 && std::strcmp(argv[1], "--put-on-server") == 0;
  const bool take = argc == 4 && std::strcmp(argv[1], "--take-off-server") == 0;
  if (!put && !take) return false;
  DMHandle db = StartEngine();
  const int done = put ? DMPutCompanyOnServer(db, argv[2], argv[3], argv[4])
                       : DMTakeCompanyOffServer(db, argv[2], argv[3]);
  const std::int16_t error = DMGetError(db);
  DMExit(db);
  if (done) {
    std::printf(put ? "The company is on the server; open %s to use it.\n" : "The company is in %s.\n",
                put ? argv[4] : argv[3]);
    *status = 0;
    return true;
  }
  std::fprintf(stderr, "zorv: %s.", ErrorText(error));
  if (*DMServerProblem() != '\0') std::fprintf(stderr, " The server said: %s", DMServerProblem());
  std::fprintf(stderr, "\n");
  *status = 1;
  return true;
}
