// What the internet clients read of the settings store (key
// "Software\Zorv\Internet" of the user's hive): "CA File", the file of the
// authorities whose certificates a TLS server may show instead of the
// system's (tests), and "Plain To Local Test Server", a number that, when
// not 0, lets the FTP client talk without TLS to a server on this machine.
#pragma once

#include <string>

// The authorities' file; empty for the system's.
std::string InternetCaFile();
// True when the host (with or without ":port") names this machine.
bool IsLocalTestServer(const std::string& host);
// True when a plain (no TLS) FTP connection to the host may be made.
bool PlainConnectionAllowed(const std::string& host);
