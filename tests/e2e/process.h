// Child processes for the end-to-end tests: the X server, the program, the
// window manager and the short X tools that drive them, and waiting on what
// they show. Each is ended by its own id; none of them leaves children of
// its own behind (an xterm's shell goes with its terminal).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class QProcess;

// An environment, one "NAME=value" per entry.
using TEnvironment = std::vector<std::string>;

// What every child of a test starts from, plus `extra` (whose entries
// replace any of the same name): of this process's environment only the
// search path, the user's name and the sanitizers' options; the running
// test's own home and runtime directory (test_home.h); GSettings in memory,
// so that no dconf database is read or written, the launcher of a test's
// accessibility bus keeping what a screen reader sets in it; and the C
// locale in UTF-8, in which the screen reader speaks English. Nothing
// points at a display, a session bus or a desktop: the caller names them.
TEnvironment CleanEnvironment(const TEnvironment& extra);

struct TSpawnOptions {
  TEnvironment Environment = {};
  // Files for the child's output; empty means /dev/null. One path for both
  // gives one file that both write to in turn. Stdin is /dev/null.
  std::string StdoutPath = {};
  std::string StderrPath = {};
  // The child's standard output comes through a pipe, to be read with
  // ReadLine(), instead of going to StdoutPath.
  bool StdoutToPipe = false;
  // Where the child runs; empty means this process's working directory.
  std::string WorkingDirectory = {};
};

// A running child. The destructor ends it (SIGTERM, then SIGKILL after a
// grace period) and reaps it, on every path out of a test. Used from the
// thread that made it; needs no event loop.
class TProcess {
public:
  // Throws std::runtime_error when the program cannot be started.
  TProcess(const std::vector<std::string>& argv, const TSpawnOptions& options);
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess();

  // The child's id, kept once it is gone too.
  pid_t Pid() const { return pid_; }
  // True until the child has exited (and then it is reaped).
  bool Running();
  // The wait status once the child has exited within `timeout`; a child
  // killed by a signal has that signal's status, without the core flag.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // Ends the child and reaps it; harmless once it is gone.
  void Stop();
  // Once the child is gone: empty when it ended by the signal Stop() sent
  // it, or exited with status 0; otherwise how it ended ("killed by signal
  // 11", "exit 1"), whether before Stop() or in answer to it.
  std::string UnexpectedEnd() const;
  // With StdoutToPipe: the next line the child writes, without its newline,
  // waiting up to `timeout`; nothing when none came by then or the child
  // has ended without one.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

private:
  // Sets status_ when the child has ended.
  void NoteEnd();

  std::unique_ptr<QProcess> process_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  // The signals Stop() sent, while the child was still there.
  bool terminated_ = false;
  bool killed_ = false;
};

struct TCommandResult {
  // The wait status; -1 when the command was killed for taking too long.
  int Status = -1;
  std::string Out;
  std::string Err;
  bool Succeeded() const;
};

// Runs a short command to its end, collecting its output. A command still
// running after `timeout` is killed. Throws std::runtime_error when the
// command cannot be started.
TCommandResult RunCommand(const std::vector<std::string>& argv, const TEnvironment& environment,
                          std::chrono::milliseconds timeout);

// True when an executable of that name is on this process's PATH.
bool FoundOnPath(const std::string& name);

// "exit 0", "killed by signal 11", ... for failure messages.
std::string DescribeStatus(int status);

// Asks `done` until it holds or `timeout` has passed; false then. A look
// (at the screen, at the windows, through a short tool) costs processor
// time of this process, the X server and the tools, which the tests
// running side by side share, much more of it in the sanitizer build: at
// most a third of the wait goes into looking, and looks are at least 20 ms
// apart. The last look comes at the deadline.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
