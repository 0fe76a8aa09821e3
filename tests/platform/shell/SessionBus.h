#pragma once
// A D-Bus session bus of a test's own, listening on a socket in a folder the test owns. The
// services it starts on demand inherit the environment the test has when it starts the bus
// (its home and config folders). When the bus goes, every service it started is stopped and
// waited for, so none writes into the test's folders afterwards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/ProgramRun.h"
#include "tests/platform/shell/ChildProcess.h"

class SessionBus {
 public:
  // `dbusDaemon` is the daemon's path; empty Address() when it did not start.
  SessionBus(const std::string& dbusDaemon, const std::string& socketPath) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        dbusDaemon, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socketPath,
        "--print-address=" + std::to_string(fds[1])});
    ::close(fds[1]);
    // The daemon prints its address once it listens.
    address_ = ReadLineAndClose(fds[0]);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  ~SessionBus() {
    if (address_.empty()) return;
    std::vector<int> services;
    for (const auto& name : ListNames()) {
      if (name.empty() || name[0] == ':' || name == "org.freedesktop.DBus") continue;
      if (int pid = ProcessOf(name); pid > 0) services.push_back(pid);
    }
    for (int pid : services) StopAndWait(pid);
    // The daemon itself is stopped by its ChildProcess.
  }

  const std::string& Address() const { return address_; }

  // What a method call on the bus returns, as dbus-send prints it; "" when it failed.
  std::string Call(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"--bus=" + address_, "--print-reply"};
    all.insert(all.end(), args.begin(), args.end());
    ProgramResult r = RunProgram("dbus-send", all);
    return r.Succeeded() ? r.output : "";
  }

 private:
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    std::istringstream in(Call({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"}));
    for (std::string line; std::getline(in, line);) {
      size_t open = line.find("string \"");
      if (open == std::string::npos) continue;
      size_t start = open + 8, end = line.rfind('"');
      if (end > start) names.push_back(line.substr(start, end - start));
    }
    return names;
  }
  int ProcessOf(const std::string& name) const {
    std::string reply = Call({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name});
    size_t at = reply.find("uint32 ");
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + 7);
  }
  // The service is the daemon's child, not ours: a process descriptor tells when it has ended.
  static void StopAndWait(int pid) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return;
    ::syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0);
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 20000);
    ::close(fd);
  }

  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
};
