// The fax destination: the fax printer is found among the printers the
// settings store lists (string list 20115 names the key and its values) and
// becomes the alternate printer of output destination 2; the recipient's
// name and number are handed to the fax program through its settings key.
//
// Failure policy: FindFaxPrinter shows 20115/2 when no printer matches and
// answers false; WriteFaxRecipient answers false when the fax program's key
// is missing or a value could not be written and flushed.
#pragma once

#include <string>

#include "services/printing_manager.h"

// The fax printer's names (the alternate printer of the printing manager).
PrinterInfo& GetFaxPrinterInfo();
// Looks through the printers for one whose port holds portText; failing
// that, the first whose upper-cased driver name holds 20115/4 is kept.
bool FindFaxPrinter(const char* portText);

struct FaxNumberParts {
  std::string area;
  std::string local;
};
// Splits a telephone number: the local part is the shortest ending holding
// seven digits (the whole number with fewer); the area part is the rest
// less its first "(", ")" and "-". Both trimmed.
FaxNumberParts SplitFaxNumber(const std::string& number);
// Writes the recipient's name, area part and local part into the fax
// program's key, each only when the one before was written.
bool WriteFaxRecipient(const std::string& name, const std::string& number);
