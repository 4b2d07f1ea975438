// The program with Orca turned on after it started, as on a desktop where
// the user starts the screen reader once the program is open: the program
// starts with accessibility off (org.a11y.Status IsEnabled and
// ScreenReaderEnabled false, no variable of Qt's) and is on no
// accessibility bus; Orca comes on, which sets IsEnabled, and the program
// joins the bus and is heard: the first Alt opens the menu bar and Orca
// says its first caption.
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>

#include "accessibility_bus.h"
#include "program_session.h"
#include "screen_reader.h"

namespace {

// Generous for the sanitizer build on a loaded machine.
constexpr auto ReadTimeout = 60s;
constexpr auto JoinTimeout = 60s;
constexpr auto SpeechTimeout = 30s;

// The reader's status while the program's window is on no accessibility
// bus (read_accessible_field.py: no frame "Form1").
constexpr int NoFrame = 2;

class ScreenReaderTurnedOnLater : public ProgramTest {
protected:
  void SetUp() override {
    Bus = std::make_unique<TAccessibilityBus>(CurrentArtifactDir() + "-bus");
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    Reader.reset();
    Bus.reset();
  }
  TSessionOptions Options() const override {
    TSessionOptions options;
    // Orca follows the window that the window manager activates.
    options.WindowManager = true;
    options.ProgramEnvironment = Bus->ProgramEnvironment(false);
    options.AcceptedStderr = BridgeStderr;
    options.BeforeProgram = [this](const TXServer&, const std::string&) {
      if (Bus->AccessibilityEnabled() != false) {
        throw std::runtime_error("accessibility is not off on the test's bus before the program");
      }
    };
    return options;
  }

  // The reader's exit status for the window's tree.
  int ReadStatus() const {
    const TCommandResult read = Bus->Read({"tree"}, ReadTimeout);
    return WIFEXITED(read.Status) ? WEXITSTATUS(read.Status) : -1;
  }

  std::unique_ptr<TAccessibilityBus> Bus;
  std::unique_ptr<TScreenReader> Reader;
};

TEST_F(ScreenReaderTurnedOnLater, ProgramJoinsAndIsHeard) {
  ASSERT_EQ(ReadStatus(), NoFrame) << "the program is on the accessibility bus while it is off";

  Reader =
      std::make_unique<TScreenReader>(Session->Server(), *Bus, Session->ArtifactDir() + "/orca");
  const auto on = std::chrono::steady_clock::now();
  ASSERT_TRUE(PollUntil([&] { return Bus->AccessibilityEnabled() == true; }, 5s))
      << "Orca is on, but the accessibility bus says accessibility is not";

  int status = NoFrame;
  ASSERT_TRUE(PollUntil([&] { return (status = ReadStatus()) != NoFrame; }, JoinTimeout))
      << "the program did not join the accessibility bus once Orca turned it on";
  // 3: the window without the field's table, which is not laid out yet.
  ASSERT_EQ(status, 3) << "the reader failed on the program's window";
  // A figure for reading, not a limit.
  std::cout << "the reader found the window "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - on)
                   .count()
            << " ms after Orca came on" << std::endl;

  // Orca has caught up with the program's events, as a user waits to hear
  // where the program is before pressing a key.
  ASSERT_TRUE(Reader->WaitUntilQuiet(1s, SpeechTimeout)) << "Orca kept writing its debug log";
  const std::size_t from = Reader->Spoken().size();
  Session->Xdo().Keys({"alt"});
  // Orca 43 ends the caption with a full stop, Orca 48 does not.
  const auto caption = [](const TUtterance& said) {
    return said.Text == "Начать игру." || said.Text == "Начать игру";
  };
  EXPECT_TRUE(Reader->WaitFor(caption, from, SpeechTimeout))
      << "Orca did not say the first caption after Alt; it said: " << Reader->SpokenSince(from)
      << " (debug log " << Reader->DebugLog() << "); screenshot: " << Session->Keep("after-alt");
}

} // namespace
