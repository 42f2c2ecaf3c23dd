// The internet clients' settings (see internet_settings.h).
#include "services/internet_settings.h"

#include "services/registry_values.h"

namespace {

constexpr char kInternetKey[] = "Software\\Zorv\\Internet";

// The host without its port: "[::1]:21" is "::1", "host:21" is "host".
std::string HostName(const std::string& host) {
  if (!host.empty() && host.front() == '[') return host.substr(1, host.find(']') - 1);
  if (host.find(':') != host.rfind(':')) return host;  // a bare IPv6 address
  return host.substr(0, host.find(':'));
}

}  // namespace

std::string InternetCaFile() { return ReadRegistryString(sys::HKEY_CURRENT_USER, kInternetKey, "CA File"); }

bool IsLocalTestServer(const std::string& host) {
  const std::string name = HostName(host);
  return name == "127.0.0.1" || name == "localhost" || name == "::1";
}

bool PlainConnectionAllowed(const std::string& host) {
  if (!IsLocalTestServer(host)) return false;
  const std::string allowed = ReadRegistryString(sys::HKEY_CURRENT_USER, kInternetKey, "Plain To Local Test Server");
  return !allowed.empty() && allowed != "0";
}
