// The dumper: a built resource file printed back as source. Each resource
// is printed in its type's layout when it decodes cleanly and compiles back
// to the same bytes, and in the data form otherwise, so that compiling the
// dump gives the file again byte for byte.
#pragma once

#include <string>

namespace rescomp {

bool DumpResourceFile(const std::string& name, const std::string& bytes, std::string* source, std::string* error);

}  // namespace rescomp
