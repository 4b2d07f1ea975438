// Menus and the window closed on Wayland while Qt's frame thread is held up
// in a frame callback (frame_callback_stall.cpp), as a loaded machine may
// hold it up: in the middle of handling it, or just as it destroys the
// callback, when the submenu is hidden right after its last frame. Each
// menu closes and opens again as usual, the window's close ends the program
// at once with status 0, and the program says nothing.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "program_session.h"
#include "wayland_reading.h"
#include "weston.h"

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
  // E2E_STALL_AT for frame_callback_stall.cpp.
  virtual const char* StallAt() const { return "handling"; }
  TSessionOptions Options() const override {
    TEnvironment environment{"LD_PRELOAD=" E2E_FRAME_CALLBACK_STALL, "E2E_STALL_MS=300",
                             std::string("E2E_STALL_AT=") + StallAt(),
                             "E2E_STALL_LOG=" + StallLog()};
    // In the sanitizer build the sanitizer's run time then comes after the
    // preloaded library; other builds read no ASAN_OPTIONS.
    const char* given = std::getenv("ASAN_OPTIONS");
    environment.push_back("ASAN_OPTIONS=" + (given ? std::string(given) + ":" : std::string()) +
                          "verify_asan_link_order=0");
    return {.Display = TDisplay::Wayland, .ProgramEnvironment = environment};
  }

  // Closes the window and checks the program's end.
  void ExpectQuietEnd() {
    ASSERT_EQ(Session->Close(), "");
    const auto status = Session->Program().WaitForExit(ShowTimeout);
    ASSERT_TRUE(status) << "the program is still running; screenshot: "
                        << (Session->Shot(), Session->Keep("closing"));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
    EXPECT_EQ(Session->ProgramStdout(), "");
    EXPECT_EQ(Session->ProgramStderr(), "");
    EXPECT_GT(StallsOf(Session->Program().Pid()), 0)
        << "no frame callback was held up, so this test showed nothing: Qt's Wayland client no "
           "longer handles frame callbacks as frame_callback_stall.cpp expects";
  }
};

class HeldUpFrameCallbackDestroys : public HeldUpFrameCallbacks {
protected:
  const char* StallAt() const override { return "destroy"; }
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
  ExpectQuietEnd();
}

TEST_F(HeldUpFrameCallbackDestroys, SubmenuHiddenAfterItsLastFrame) {
  Session->ClickMenu(TMenu::SetPoints);
  const TRect popup = Session->WaitForPopup();
  ASSERT_GT(popup.Right, popup.Left) << "the submenu did not open";
  // Each frame callback so far is held up in turn, 300 ms each: the
  // menu bar's and the submenu's first frames. Once they are all done, the
  // line lit under the pointer is the submenu's only frame in flight.
  std::this_thread::sleep_for(2s);
  std::vector<TRect> lines;
  ASSERT_TRUE(Session->WaitUntil([&](const TImage& screen) {
    lines = PopupCaptions(screen, popup);
    return lines.size() == 2;
  })) << "the submenu does not show two lines; see "
      << Session->Keep("submenu");
  Session->Xdo().MoveTo(lines[static_cast<std::size_t>(TKind::Viruses)].Centre());
  // Drawn within a frame or so, its callback then held up as it is
  // destroyed: the click comes in the middle of that.
  std::this_thread::sleep_for(100ms);
  Session->Xdo().Click();
  Session->Xdo().MoveTo(ParkingCorner(Session->Last(), Session->Client()));
  ASSERT_TRUE(Session->WaitForNoPopup()) << "the submenu stayed open";
  Session->ClickCell(5, 6);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{5, 6, 'V'}}), "virus"));
  ExpectQuietEnd();
}

} // namespace
