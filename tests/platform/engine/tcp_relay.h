// A relay in front of the test database server's socket, listening on
// 127.0.0.1 or on a socket of its own in a folder (a link the program
// takes for a local one, without TLS), so a test can break the link: Cut closes the
// programs' ends at once while the server's ends stay open and silent (the
// server hears nothing, as behind a lost network); Drop closes both ends,
// of every link or of the one accepted as the nth (from 0); Refuse and
// Accept stop and start taking new connections.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

// The socket of the test server: the host folder its service file names.
inline std::string TestServerSocket() {
  const char* file = std::getenv("PGSERVICEFILE");
  std::ifstream in(file ? file : "");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("host=", 0) == 0) return line.substr(5) + "/.s.PGSQL.5432";
  }
  return "";
}

class TcpRelay {
 public:
  // On 127.0.0.1, at a port of the system's choosing.
  TcpRelay() : target_(TestServerSocket()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
      return;
    }
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // On the server socket's name in folder: a locator's host=folder.
  explicit TcpRelay(const std::string& folder) : target_(TestServerSocket()) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    (folder + "/.s.PGSQL.5432").copy(at.sun_path, sizeof at.sun_path - 1);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 64) != 0) return;
    port_ = 5432;
    thread_ = std::thread([this] { Run(); });
  }
  ~TcpRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (Link& link : links_) Close(link);
    ::close(listener_);
  }
  int Port() const { return port_; }
  int Accepted() const { return accepted_; }
  int Refused() const { return refused_; }
  void Cut() { Ask(Order::kCut); }
  void Drop() { Ask(Order::kDrop); }
  void Drop(int nth) {
    only_ = nth;
    Ask(Order::kDrop);
    only_ = -1;
  }
  void Refuse() { refusing_ = true; }
  void Accept() { refusing_ = false; }

 private:
  enum class Order { kNone, kCut, kDrop };
  struct Link {
    int client = -1;
    int server = -1;
    bool silent = false;  // cut: the server's end is kept open, unread
  };
  void Ask(Order order) {
    order_ = order;
    while (order_ != Order::kNone && thread_.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  static void Close(Link& link) {
    if (link.client >= 0) ::close(link.client);
    if (link.server >= 0) ::close(link.server);
    link.client = link.server = -1;
  }
  int ConnectTarget() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    target_.copy(at.sun_path, sizeof at.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
    ::close(fd);
    return -1;
  }
  void Obey() {
    Order order = order_;
    if (order == Order::kNone) return;
    for (std::size_t i = 0; i < links_.size(); ++i) {
      Link& link = links_[i];
      if (only_ >= 0 && static_cast<std::size_t>(only_) != i) continue;
      if (order == Order::kDrop) Close(link);
      if (order == Order::kCut && link.client >= 0) {
        ::close(link.client);
        link.client = -1;
        link.silent = true;
      }
    }
    order_ = Order::kNone;
  }
  void TakeNew() {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    int server = refusing_ ? -1 : ConnectTarget();
    if (server < 0) {
      ::close(client);
      ++refused_;
      return;
    }
    ++accepted_;
    links_.push_back({client, server, false});
  }
  // Copies what one end has to the other; false when either end closed.
  static bool Pass(int from, int to) {
    char chunk[16384];
    ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n <= 0) return false;
    for (ssize_t sent = 0; sent < n;) {
      ssize_t w = ::write(to, chunk + sent, static_cast<std::size_t>(n - sent));
      if (w <= 0) return false;
      sent += w;
    }
    return true;
  }
  void Run() {
    while (!stop_) {
      Obey();
      std::vector<pollfd> waits{{listener_, POLLIN, 0}};
      std::vector<std::size_t> owners{SIZE_MAX};
      for (std::size_t i = 0; i < links_.size(); ++i) {
        if (links_[i].client < 0 || links_[i].silent) continue;
        waits.push_back({links_[i].client, POLLIN, 0});
        waits.push_back({links_[i].server, POLLIN, 0});
        owners.push_back(i);
        owners.push_back(i);
      }
      if (::poll(waits.data(), waits.size(), 20) <= 0) continue;
      if (waits[0].revents & POLLIN) TakeNew();
      for (std::size_t w = 1; w < waits.size(); ++w) {
        Link& link = links_[owners[w]];
        if (waits[w].revents == 0 || link.client < 0) continue;
        const bool fromClient = waits[w].fd == link.client;
        if (!Pass(waits[w].fd, fromClient ? link.server : link.client)) Close(link);
      }
    }
  }

  std::string target_;
  int listener_ = -1;
  int port_ = 0;
  std::vector<Link> links_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refusing_{false};
  std::atomic<Order> order_{Order::kNone};
  std::atomic<int> only_{-1};  // the one link an order is for, else every link
  std::atomic<int> accepted_{0};
  std::atomic<int> refused_{0};
};

}  // namespace enginetest
