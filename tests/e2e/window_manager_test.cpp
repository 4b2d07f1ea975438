// The program under a real window manager (openbox): with a title bar and a
// border around it, wherever the window is moved, a click still lands in the
// cell under the pointer; iconifying and restoring keeps the field; Alt+F4
// closes the program quietly.
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "field_points.h"
#include "program_session.h"

namespace {

// The left, right, top and bottom widths of the window's frame, as the
// window manager announces them.
std::vector<int> FrameExtents(TProgramSession& session) {
  const TCommandResult property =
      RunCommand({"xprop", "-id", std::to_string(session.Window()), "_NET_FRAME_EXTENTS"},
                 session.Server().ClientEnvironment(), 10s);
  std::vector<int> extents;
  const auto eq = property.Out.find('=');
  if (!property.Succeeded() || eq == std::string::npos) {
    return extents;
  }
  std::istringstream numbers(property.Out.substr(eq + 1));
  std::string number;
  while (std::getline(numbers, number, ',')) {
    extents.push_back(std::stoi(number));
  }
  return extents;
}

class Framed : public ProgramTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(FoundOnPath("openbox")) << "openbox is not installed (scripts/test installs it)";
    ProgramTest::SetUp();
    // The frame is what these tests are about: make sure there is one.
    const std::vector<int> extents = FrameExtents(*Session);
    ASSERT_EQ(extents.size(), 4u) << "the window manager announces no frame";
    ASSERT_GT(extents[2], 0) << "no title bar";
    ASSERT_GT(Session->Client().Y, extents[2]) << "the client area is not below the title bar";
  }
  TSessionOptions Options() const override { return {.WindowManager = true}; }
};

class FramedClick : public Framed, public ::testing::WithParamInterface<TPointRow> {};

TEST_P(FramedClick, LandsInTheCellUnderThePointer) {
  ExpectClickLandsInItsCell(*Session, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FramedClick, ::testing::ValuesIn(FieldPoints),
                         [](const auto& info) { return std::string(info.param.Name); });

using FramedWindow = Framed;

TEST_F(FramedWindow, MovedWindowStillMapsClicksExactly) {
  const TPoint before = Session->Client();
  Session->Xdo().Run({"windowmove", "--sync", std::to_string(Session->Window()), "97", "61"});
  ASSERT_TRUE(Session->WaitUntil([&](const TImage& s) {
    const auto found = FindClientArea(s);
    return found && !(*found == before);
  })) << "the window did not move; screenshot: "
      << Session->Keep("moved");
  ASSERT_TRUE(Session->Relocate());
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickClient(16, 16);
  Session->ClickClient(654, 514);
  Session->ClickClient(654, 16);
  Session->ClickClient(16, 514);
  EXPECT_TRUE(Session->ShowsField(
      FieldWith({{0, 0, 'B'}, {31, 24, 'B'}, {31, 0, 'B'}, {0, 24, 'B'}}), "clicked"));
}

// The window has a fixed size: asking for another one leaves the client
// area at 677 x 545 (which is what FindClientArea looks for).
TEST_F(FramedWindow, ResizingKeepsTheClientSize) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(31, 24);
  ASSERT_TRUE(Session->ShowsField(FieldWith({{31, 24, 'B'}}), "placed"));
  Session->Xdo().Run({"windowsize", std::to_string(Session->Window()), "760", "640"});
  // Give the window manager time to act on the request, if it would.
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Session->Relocate())
      << "no 677 x 545 client area; screenshot: " << Session->Keep("resized");
  EXPECT_TRUE(Session->ShowsField(FieldWith({{31, 24, 'B'}}), "resized"));
  EXPECT_TRUE(Session->ShowsWholeGrid("resized"));
}

TEST_F(FramedWindow, IconifyAndRestoreLeavesTheFieldWhole) {
  Session->ChooseKind(TKind::Bacteria);
  Session->ClickCell(0, 0);
  Session->ClickCell(15, 12);
  Session->ChooseKind(TKind::Viruses);
  Session->ClickCell(31, 24);
  const TPicture placed = FieldWith({{0, 0, 'B'}, {15, 12, 'B'}, {31, 24, 'V'}});
  ASSERT_TRUE(Session->ShowsField(placed, "placed"));

  Session->Xdo().Run({"windowminimize", "--sync", std::to_string(Session->Window())});
  ASSERT_TRUE(Session->WaitUntil([](const TImage& s) { return !FindClientArea(s); }))
      << "the window is still shown; screenshot: " << Session->Keep("iconified");
  Session->Xdo().Run({"windowactivate", "--sync", std::to_string(Session->Window())});
  ASSERT_TRUE(Session->Relocate()) << "screenshot: " << Session->Keep("restored");
  EXPECT_TRUE(Session->ShowsField(placed, "restored"));
  EXPECT_TRUE(Session->ShowsWholeGrid("restored"));
}

TEST_F(FramedWindow, AltF4ClosesTheProgramQuietly) {
  // The window manager takes the key only for the window it has made
  // active, and on a busy machine it may not have caught up yet: the key
  // is pressed again until it does.
  std::optional<int> status;
  for (int attempt = 0; attempt < 5 && !status; ++attempt) {
    Session->Xdo().Run({"windowactivate", "--sync", std::to_string(Session->Window())});
    Session->Xdo().Keys({"alt+F4"});
    status = Session->Program().WaitForExit(3s);
  }
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStdout(), "");
  EXPECT_EQ(Session->ProgramStderr(), "");
}

} // namespace
