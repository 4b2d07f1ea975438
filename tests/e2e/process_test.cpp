// The harness's child processes, as every end-to-end test relies on them:
// how a child's end is told (a clean exit, a status, a signal, the stop
// the harness gave it), that a stop ends even a child that ignores
// SIGTERM, that nothing is left behind, and what a short command's run
// collects.
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "process.h"
#include "test_home.h"

namespace {

using namespace std::chrono_literals;

// How the test meets the child's end.
enum class TMeet {
  // Waits for it.
  Wait,
  // Stops it once the script has said "ready".
  Stop,
  // Waits for it, then stops it all the same.
  WaitThenStop,
};

struct TEndCase {
  const char* Name;
  const char* Script;
  TMeet Meet;
  // UnexpectedEnd() once it is gone.
  const char* Unexpected;
};

const TEndCase EndCases[] = {
    {"CleanExit", "exit 0", TMeet::Wait, ""},
    {"ExitStatus", "exit 3", TMeet::Wait, "exit 3"},
    {"Crash", "kill -SEGV $$", TMeet::Wait, "killed by signal 11"},
    {"StoppedByTerm", "echo ready; exec sleep 30", TMeet::Stop, ""},
    // Ignores SIGTERM: the stop's SIGKILL after its grace ends it.
    {"StoppedByKill", "trap '' TERM; echo ready; exec sleep 30", TMeet::Stop, ""},
    // A crash is told as it is, not taken for the end of a stop that came
    // after it.
    {"CrashBeforeTheStop", "kill -SEGV $$", TMeet::WaitThenStop, "killed by signal 11"},
};

class ChildEnd : public ::testing::TestWithParam<TEndCase> {};

TEST_P(ChildEnd, IsToldAsItCame) {
  const TEndCase& c = GetParam();
  pid_t pid = 0;
  {
    TProcess child({"/bin/sh", "-c", c.Script},
                   {.Environment = CleanEnvironment({}), .StdoutToPipe = true});
    pid = child.Pid();
    ASSERT_GT(pid, 0);
    if (c.Meet == TMeet::Stop) {
      ASSERT_EQ(child.ReadLine(10s), "ready");
    } else {
      ASSERT_TRUE(child.WaitForExit(10s)) << "still running";
    }
    if (c.Meet != TMeet::Wait) {
      child.Stop();
    }
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.UnexpectedEnd(), c.Unexpected);
  }
  // Reaped: the id names no process any more.
  EXPECT_NE(kill(pid, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Process, ChildEnd, ::testing::ValuesIn(EndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Process, StatusOfAnExitAndOfASignal) {
  TProcess exited({"/bin/sh", "-c", "exit 7"}, {.Environment = CleanEnvironment({})});
  const std::optional<int> code = exited.WaitForExit(10s);
  ASSERT_TRUE(code);
  EXPECT_TRUE(WIFEXITED(*code) && WEXITSTATUS(*code) == 7) << DescribeStatus(*code);
  TProcess killed({"/bin/sh", "-c", "kill -ABRT $$"}, {.Environment = CleanEnvironment({})});
  const std::optional<int> signal = killed.WaitForExit(10s);
  ASSERT_TRUE(signal);
  EXPECT_TRUE(WIFSIGNALED(*signal) && WTERMSIG(*signal) == SIGABRT) << DescribeStatus(*signal);
}

TEST(Process, DestructorEndsARunningChild) {
  pid_t pid = 0;
  {
    TProcess child({"/bin/sh", "-c", "exec sleep 30"}, {.Environment = CleanEnvironment({})});
    pid = child.Pid();
    EXPECT_TRUE(child.Running());
  }
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(Process, OutputGoesToItsFilesAndLinesThroughThePipe) {
  const std::string both = TestHomeDir() + "/process-both.log";
  {
    TProcess child({"/bin/sh", "-c", "echo out; echo err >&2; echo out2"},
                   {.Environment = CleanEnvironment({}), .StdoutPath = both, .StderrPath = both});
    ASSERT_TRUE(child.WaitForExit(10s));
  }
  std::ostringstream text;
  text << std::ifstream(both).rdbuf();
  EXPECT_EQ(text.str(), "out\nerr\nout2\n");

  TProcess piped({"/bin/sh", "-c", "echo first; echo second; exec sleep 30"},
                 {.Environment = CleanEnvironment({}), .StdoutToPipe = true});
  EXPECT_EQ(piped.ReadLine(10s), "first");
  EXPECT_EQ(piped.ReadLine(10s), "second");
  EXPECT_EQ(piped.ReadLine(100ms), std::nullopt);
}

TEST(Process, CommandOutputStatusAndTimeOut) {
  const TCommandResult run =
      RunCommand({"/bin/sh", "-c", "echo out; echo err >&2; exit 2"}, CleanEnvironment({}), 10s);
  EXPECT_EQ(run.Out, "out\n");
  EXPECT_EQ(run.Err, "err\n");
  EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 2) << DescribeStatus(run.Status);
  EXPECT_FALSE(run.Succeeded());

  const TCommandResult late =
      RunCommand({"/bin/sh", "-c", "exec sleep 30"}, CleanEnvironment({}), 200ms);
  EXPECT_EQ(late.Status, -1);
  EXPECT_FALSE(late.Succeeded());

  EXPECT_THROW(RunCommand({"no-such-program-here"}, CleanEnvironment({}), 10s), std::runtime_error);
}

} // namespace
