// Child processes through QProcess, waited on with its waitFor* calls, so
// that no event loop is needed.
#include "process.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

#include <QProcess>
#include <QStandardPaths>

#include "test_home.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto StartTimeout = std::chrono::seconds(30);
// How long a child has to end after SIGTERM before it gets SIGKILL.
constexpr auto StopGrace = std::chrono::seconds(3);

// The variables a child takes from this process: where programs are, who
// runs them, and what the sanitizer build's program is told. Everything
// else of a user's session (displays, buses, the desktop, Qt's and GTK's
// settings, the locale) could change what the child does.
bool Inherited(const std::string& entry) {
  for (const char* name :
       {"PATH=", "USER=", "LOGNAME=", "ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="}) {
    if (entry.rfind(name, 0) == 0) {
      return true;
    }
  }
  return false;
}

int Milliseconds(TClock::duration duration) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  // QProcess takes a negative timeout as "wait for ever", so a deadline already passed must come
  // out as 0. The upper bound, 2^30 ms or about 12 days, keeps the value within an int.
  return static_cast<int>(std::clamp<long long>(ms, 0, 1LL << 30));
}

// The command, its environment and /dev/null for its input; the child stays
// in this process's process group, so an interrupt of the test run reaches
// it too. Started, or throws.
void Start(QProcess& process, const std::vector<std::string>& argv,
           const TEnvironment& environment) {
  if (argv.empty()) {
    throw std::runtime_error("spawn: empty command");
  }
  QStringList arguments;
  for (auto word = argv.begin() + 1; word != argv.end(); ++word) {
    arguments.append(QString::fromStdString(*word));
  }
  QStringList entries;
  for (const std::string& entry : environment) {
    entries.append(QString::fromStdString(entry));
  }
  process.setProgram(QString::fromStdString(argv[0]));
  process.setArguments(arguments);
  process.setEnvironment(entries);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(Milliseconds(StartTimeout))) {
    throw std::runtime_error("cannot start " + argv[0] + ": " +
                             process.errorString().toStdString());
  }
}

// The wait status of a child QProcess has seen end.
int WaitStatus(const QProcess& process) {
  // Packed as waitpid() would give it, so the W* macros work on it: exit code 3 becomes 0x300,
  // death by signal 11 becomes 11. After a crash QProcess holds the signal number in exitCode() on
  // Unix.
  return process.exitStatus() == QProcess::NormalExit ? W_EXITCODE(process.exitCode(), 0)
                                                      : W_EXITCODE(0, process.exitCode());
}

QString FileOrNull(const std::string& path) {
  return path.empty() ? QProcess::nullDevice() : QString::fromStdString(path);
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
    if (Inherited(*entry) && !overridden(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  TEnvironment own = TestHomeEnvironment();
  own.insert(own.end(), {"GSETTINGS_BACKEND=memory", "LANG=C.UTF-8"});
  for (const std::string& entry : own) {
    if (!overridden(entry)) {
      environment.push_back(entry);
    }
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

TProcess::TProcess(const std::vector<std::string>& argv, const TSpawnOptions& options)
    : process_(std::make_unique<QProcess>()) {
  // One file for both streams is opened once and shared. Opened twice, each stream would have its
  // own write position and overwrite the other's text.
  if (!options.StdoutToPipe && !options.StdoutPath.empty() &&
      options.StdoutPath == options.StderrPath) {
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(FileOrNull(options.StdoutPath));
  } else {
    // Left without a file, standard output stays the pipe that ReadLine() reads, and StdoutPath is
    // ignored.
    if (!options.StdoutToPipe) {
      process_->setStandardOutputFile(FileOrNull(options.StdoutPath));
    }
    process_->setStandardErrorFile(FileOrNull(options.StderrPath));
  }
  if (!options.WorkingDirectory.empty()) {
    process_->setWorkingDirectory(QString::fromStdString(options.WorkingDirectory));
  }
  Start(*process_, argv, options.Environment);
  // Kept here because QProcess reports a process id of 0 once the child has ended.
  pid_ = static_cast<pid_t>(process_->processId());
}

TProcess::~TProcess() {
  Stop();
}

void TProcess::NoteEnd() {
  // The state changes only inside QProcess's waitFor* calls, as no event loop runs, so callers
  // make one first. The first status recorded is kept.
  if (!status_ && process_->state() == QProcess::NotRunning) {
    status_ = WaitStatus(*process_);
  }
}

bool TProcess::Running() {
  if (!status_) {
    // Reaps the child if it has ended, without waiting.
    process_->waitForFinished(0);
    NoteEnd();
  }
  return !status_;
}

std::optional<int> TProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // On a timeout the child is left running and the result is empty; for a child that has already
  // ended, the recorded status comes back at once.
  if (Running()) {
    process_->waitForFinished(Milliseconds(timeout));
    NoteEnd();
  }
  return status_;
}

void TProcess::Stop() {
  // Returning before the flags are set keeps a child that died by itself, even of SIGTERM, from
  // passing as stopped by us in UnexpectedEnd().
  if (!Running()) {
    return;
  }
  terminated_ = true;
  process_->terminate();
  if (!process_->waitForFinished(Milliseconds(StopGrace))) {
    killed_ = true;
    process_->kill();
    process_->waitForFinished(-1);
  }
  NoteEnd();
}

std::string TProcess::UnexpectedEnd() const {
  // Goes by the last recorded status without looking at the child, so call Running(),
  // WaitForExit() or Stop() first.
  if (!status_) {
    return "still running";
  }
  const int status = *status_;
  const bool quiet = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A signal is expected only if Stop() sent it. A child that answers SIGTERM by exiting with code
  // 3 is still reported, as "exit 3".
  const bool stopped = WIFSIGNALED(status) && ((terminated_ && WTERMSIG(status) == SIGTERM) ||
                                               (killed_ && WTERMSIG(status) == SIGKILL));
  return quiet || stopped ? std::string() : DescribeStatus(status);
}

std::optional<std::string> TProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = TClock::now() + timeout;
  // Buffered lines are tested for first, so those written before the child ended are still handed
  // out. A last piece without a newline is never returned. The loop is needed because a wait can
  // end with only part of a line.
  while (!process_->canReadLine()) {
    if (TClock::now() >= deadline || process_->state() == QProcess::NotRunning) {
      return std::nullopt;
    }
    process_->waitForReadyRead(Milliseconds(deadline - TClock::now()));
  }
  QByteArray line = process_->readLine();
  line.chop(1);
  return line.toStdString();
}

bool TCommandResult::Succeeded() const {
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TCommandResult RunCommand(const std::vector<std::string>& argv, const TEnvironment& environment,
                          std::chrono::milliseconds timeout) {
  QProcess process;
  Start(process, argv, environment);
  TCommandResult result;
  // Reads both pipes as it waits.
  if (process.waitForFinished(Milliseconds(timeout))) {
    result.Status = WaitStatus(process);
  } else {
    process.kill();
    process.waitForFinished(-1);
    // No real wait status: Succeeded() is false for it, and DescribeStatus() names it as a
    // timeout. Whatever the child wrote before it was killed is still collected below.
    result.Status = -1;
  }
  result.Out = process.readAllStandardOutput().toStdString();
  result.Err = process.readAllStandardError().toStdString();
  return result;
}

bool FoundOnPath(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

std::string DescribeStatus(int status) {
  // Tested before the macros, since -1 counts as neither exited nor signalled and would end up as
  // a bare "wait status -1".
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
    // The pause is twice as long as the check took, so a costly check fills at most about a third
    // of the time: 50 ms of checking gives a 100 ms pause, 5 ms gives the least gap of 20 ms. The
    // pause is cut off at the deadline, after which `done` gets one last look. It is called at
    // least once even with a zero timeout, and a slow call can overrun the limit.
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
