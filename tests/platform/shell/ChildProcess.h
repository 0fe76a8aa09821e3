#pragma once
// A program started by a test and stopped when the test ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
 public:
  // Starts `argv[0]` (a path) with `argv`; descriptors without close-on-exec are inherited.
  // `env` replaces the environment when it is not empty.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devnull >= 0) {
      posix_spawn_file_actions_adddup2(&actions, devnull, 1);
      posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    }
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.empty() ? environ : envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (devnull >= 0) ::close(devnull);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The first line a child writes to the pipe's reading end `fd` (without its newline), waiting
// up to 20 s for each character; closes `fd`.
inline std::string ReadLineAndClose(int fd) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 20000) > 0) {
    char c;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line.push_back(c);
  }
  ::close(fd);
  return line;
}

// An X server of our own on a free display, without TCP; empty Display() when none started.
// Like a desktop session's server it does not reset when its last client leaves (a reset
// would drop the retained wallpaper between two steps of a test).
class XvfbServer {
 public:
  explicit XvfbServer(const std::string& xvfb, const std::string& geometry = "640x480x24") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten",
                                                                     "tcp", "-noreset", "-screen", "0", geometry});
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number = ReadLineAndClose(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};
