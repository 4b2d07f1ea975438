// Spawning, waiting for and ending child processes with posix_spawn.
#include "process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// Variables that would send an X client elsewhere than the display it is
// given, or to the desktop session of whoever runs the tests.
bool Dropped(const std::string& entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XAUTHORITY=", "QT_QPA_PLATFORM=",
                           "DBUS_SESSION_BUS_ADDRESS="}) {
    if (entry.rfind(name, 0) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) {
    pointers.push_back(const_cast<char*>(s.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Default signal handling, nothing blocked. The child stays in the test's
// process group, so an interrupt of the test run reaches it too.
class TSpawnAttributes {
public:
  TSpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~TSpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  const posix_spawnattr_t* Get() const { return &attr_; }

private:
  posix_spawnattr_t attr_;
};

class TFileActions {
public:
  TFileActions() { posix_spawn_file_actions_init(&actions_); }
  ~TFileActions() { posix_spawn_file_actions_destroy(&actions_); }
  void Open(int fd, const std::string& path, int flags) {
    posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644);
  }
  void Dup(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
  posix_spawn_file_actions_t actions_;
};

pid_t Spawn(const std::vector<std::string>& argv, const TEnvironment& environment,
            const TFileActions& actions) {
  if (argv.empty()) {
    throw std::runtime_error("spawn: empty command");
  }
  TSpawnAttributes attributes;
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(environment);
  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, argv[0].c_str(), actions.Get(), attributes.Get(), args.data(), env.data());
  if (error != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

// The child's id stays its own until it is reaped, so the kill cannot hit
// anything else.
int KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

} // namespace

TEnvironment CleanEnvironment(const TEnvironment& extra) {
  // A variable in `extra` replaces this process's value: with two entries
  // of one name, getenv() would see only the first.
  const auto overridden = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(extra.begin(), extra.end(),
                       [&](const std::string& e) { return e.rfind(name, 0) == 0; });
  };
  TEnvironment environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Dropped(*entry) && !overridden(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

TProcess::TProcess(const std::vector<std::string>& argv, const TSpawnOptions& options) {
  TFileActions actions;
  actions.Open(0, "/dev/null", O_RDONLY);
  actions.Open(1, options.StdoutPath.empty() ? "/dev/null" : options.StdoutPath,
               O_WRONLY | O_CREAT | O_TRUNC);
  actions.Open(2, options.StderrPath.empty() ? "/dev/null" : options.StderrPath,
               O_WRONLY | O_CREAT | O_TRUNC);
  if (options.InheritedFd >= 0) {
    // dup2 onto itself would keep close-on-exec; the caller's descriptor
    // has none, so nothing is needed beyond not closing it.
    const int flags = fcntl(options.InheritedFd, F_GETFD);
    fcntl(options.InheritedFd, F_SETFD, flags & ~FD_CLOEXEC);
  }
  pid_ = Spawn(argv, options.Environment, actions);
}

TProcess::~TProcess() {
  Stop();
}

bool TProcess::Running() {
  if (status_) {
    return false;
  }
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

std::optional<int> TProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = TClock::now() + timeout;
  while (Running()) {
    if (TClock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void TProcess::Stop() {
  if (status_) {
    return;
  }
  terminated_ = true;
  kill(pid_, SIGTERM);
  const auto deadline = TClock::now() + std::chrono::seconds(3);
  int status = 0;
  while (TClock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  killed_ = true;
  status_ = KillAndReap(pid_);
}

std::string TProcess::UnexpectedEnd() const {
  if (!status_) {
    return "still running";
  }
  const int status = *status_;
  const bool quiet = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool stopped = WIFSIGNALED(status) && ((terminated_ && WTERMSIG(status) == SIGTERM) ||
                                               (killed_ && WTERMSIG(status) == SIGKILL));
  return quiet || stopped ? std::string() : DescribeStatus(status);
}

bool TCommandResult::Succeeded() const {
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TCommandResult RunCommand(const std::vector<std::string>& argv, const TEnvironment& environment,
                          std::chrono::milliseconds timeout) {
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  if (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  TFileActions actions;
  actions.Open(0, "/dev/null", O_RDONLY);
  actions.Dup(out[1], 1);
  actions.Dup(err[1], 2);
  pid_t pid = -1;
  try {
    pid = Spawn(argv, environment, actions);
  } catch (...) {
    for (int fd : {out[0], out[1], err[0], err[1]}) {
      close(fd);
    }
    throw;
  }
  close(out[1]);
  close(err[1]);

  TCommandResult result;
  const auto deadline = TClock::now() + timeout;
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.Out, &result.Err};
  bool timedOut = false;
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) {
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buffer[65536];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) {
      close(fd.fd);
    }
  }
  if (timedOut) {
    KillAndReap(pid);
    result.Status = -1;
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Status = status;
  return result;
}

bool FoundOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string DescribeStatus(int status) {
  if (status == -1) {
    return "killed after its time ran out";
  }
  if (WIFEXITED(status)) {
    return "exit " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "wait status " + std::to_string(status);
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  constexpr auto LeastGap = std::chrono::milliseconds(20);
  const auto deadline = TClock::now() + timeout;
  for (;;) {
    const auto looked = TClock::now();
    if (done()) {
      return true;
    }
    const auto now = TClock::now();
    if (now >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::min<TClock::duration>(
        std::max<TClock::duration>(LeastGap, 2 * (now - looked)), deadline - now));
  }
}
