// A display the program cannot draw on: an X screen of fewer than 16 bits
// per pixel. The program says so in one line and exits with status 1,
// printing nothing else.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "program_session.h"
#include "x_server.h"

namespace {

class ShallowDisplay : public ::testing::TestWithParam<int> {};

TEST_P(ShallowDisplay, IsNamedInOneLineAndEndsTheProgram) {
  const int depth = GetParam();
  const std::string artifacts = CurrentArtifactDir();
  std::filesystem::create_directories(artifacts);
  const TXServer server(artifacts + "/xvfb.log", {.Depth = depth});
  const TCommandResult run = RunCommand({ProgramPath()}, server.ClientEnvironment(), ShowTimeout);
  ASSERT_NE(run.Status, -1) << "the program still runs after " << ShowTimeout.count() << " ms";
  EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 1) << DescribeStatus(run.Status);
  EXPECT_EQ(run.Err, "bacteria-viruses: X display " + server.Display() + " has " +
                         std::to_string(depth) + " bits per pixel; the program needs 16 or more\n");
  EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(Depth, ShallowDisplay, ::testing::Values(8),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

} // namespace
