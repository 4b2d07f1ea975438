// Menus and the window closed on Wayland while Qt's frame thread is held up
// in the middle of a frame callback (frame_callback_stall.cpp), as a loaded
// machine may hold it up: each menu closes and opens again as usual, the
// window's close ends the program at once with status 0, and the program
// says nothing.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "program_session.h"

#ifndef E2E_FRAME_CALLBACK_STALL
#error "E2E_FRAME_CALLBACK_STALL must name the library that holds up frame callbacks"
#endif

namespace {

std::string StallLog() {
  return CurrentArtifactDir() + "/stalls.txt";
}

// How many frame callbacks the program with this process id had held up.
int StallsOf(pid_t pid) {
  std::ifstream log(StallLog());
  int stalls = 0;
  for (pid_t logged = 0; log >> logged;) {
    stalls += logged == pid ? 1 : 0;
  }
  return stalls;
}

class HeldUpFrameCallbacks : public ProgramTest {
protected:
  TSessionOptions Options() const override {
    TEnvironment environment{"LD_PRELOAD=" E2E_FRAME_CALLBACK_STALL, "E2E_STALL_MS=300",
                             "E2E_STALL_LOG=" + StallLog()};
#if defined(E2E_PROGRAM_SANITIZED)
    // The sanitizer's run time then comes after the preloaded library.
    const char* given = std::getenv("ASAN_OPTIONS");
    environment.push_back("ASAN_OPTIONS=" + (given ? std::string(given) + ":" : std::string()) +
                          "verify_asan_link_order=0");
#endif
    return {.Display = TDisplay::Wayland, .ProgramEnvironment = environment};
  }
};

TEST_F(HeldUpFrameCallbacks, MenusAndTheWindowCloseQuietly) {
  // Each choice closes the submenu just after its line was drawn under the
  // pointer, the second after opening it again. Each step waits until the
  // screen has caught up with the held-up repaints, so that the next one
  // starts from what it expects.
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(3, 4);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{3, 4, 'B'}}), "bacterium"));
  Session->ChooseKind(TKind::Viruses);
  Session->ClickCell(20, 9);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{3, 4, 'B'}, {20, 9, 'V'}}), "virus"));
  ASSERT_EQ(Session->Close(), "");
  const auto status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running; screenshot: "
                      << (Session->Shot(), Session->Keep("closing"));
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStdout(), "");
  EXPECT_EQ(Session->ProgramStderr(), "");
  EXPECT_GT(StallsOf(Session->Program().Pid()), 0)
      << "no frame callback was held up, so this test showed nothing: Qt's Wayland client no "
         "longer posts from its frame thread as frame_callback_stall.cpp expects";
}

} // namespace
