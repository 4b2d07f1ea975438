// The program under a real window manager (openbox): with a title bar and a
// border around it, wherever the window is moved, a click still lands in the
// cell under the pointer; iconifying and restoring keeps the field; Alt+F4
// closes the program quietly.
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <thread>

#include "field_points.h"
#include "program_session.h"
#include "window_frame.h"

namespace {

// The window the window manager has made active, as it announces it on the
// root window (_NET_ACTIVE_WINDOW); 0 for none.
TWindowId ActiveWindow(TProgramSession& session) {
  // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x400006"
  const TCommandResult property = RunCommand({"xprop", "-root", "_NET_ACTIVE_WINDOW"},
                                             session.Server().ClientEnvironment(), 10s);
  const auto hash = property.Out.find('#');
  return !property.Succeeded() || hash == std::string::npos
             ? 0
             : std::stoul(property.Out.substr(hash + 1), nullptr, 16);
}

// Whether the window sits in a frame of the window manager's (a parent
// other than the root window) and that frame is mapped and viewable.
bool FrameShown(TProgramSession& session) {
  const TEnvironment display = session.Server().ClientEnvironment();
  const TCommandResult tree =
      RunCommand({"xwininfo", "-children", "-id", std::to_string(session.Window())}, display, 10s);
  const auto field = [](const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? 0UL : std::stoul(text.substr(at + label.size()), nullptr, 16);
  };
  const unsigned long root = field(tree.Out, "Root window id: ");
  const unsigned long parent = field(tree.Out, "Parent window id: ");
  if (!tree.Succeeded() || parent == 0 || parent == root) {
    return false;
  }
  const TCommandResult frame =
      RunCommand({"xwininfo", "-id", std::to_string(parent)}, display, 10s);
  return frame.Succeeded() && frame.Out.find("Map State: IsViewable") != std::string::npos;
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
  Session->Xdo().Move(Session->Window(), 97, 61);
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
  const TRect before = Session->Xdo().Geometry(Session->Window());
  // The window manager decides on the request: once it has answered, the
  // window has the size it is to have.
  const std::optional<TRect> answer =
      Session->Server().RequestSize(Session->Window(), 760, 640, ShowTimeout);
  ASSERT_TRUE(answer) << "the window manager did not answer the request for another size";
  EXPECT_EQ(answer->Right - answer->Left, before.Right - before.Left) << "the width changed";
  EXPECT_EQ(answer->Bottom - answer->Top, before.Bottom - before.Top) << "the height changed";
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

  Session->Xdo().Minimize(Session->Window());
  ASSERT_TRUE(Session->WaitUntil([](const TImage& s) { return !FindClientArea(s); }))
      << "the window is still shown; screenshot: " << Session->Keep("iconified");
  Session->Xdo().Activate(Session->Window());
  ASSERT_TRUE(Session->Relocate()) << "screenshot: " << Session->Keep("restored");
  EXPECT_TRUE(Session->ShowsField(placed, "restored"));
  EXPECT_TRUE(Session->ShowsWholeGrid("restored"));
}

// One press: the window manager asks the window to close once, and the
// program ends on that one request.
TEST_F(FramedWindow, AltF4ClosesTheProgramQuietly) {
  // The window manager takes the key for the window it has made active,
  // and only once it has framed and shown it.
  Session->Xdo().Activate(Session->Window());
  const auto deadline = std::chrono::steady_clock::now() + ShowTimeout;
  while (ActiveWindow(*Session) != Session->Window() || !FrameShown(*Session)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the window manager did not make the window active in a shown frame; see "
        << Session->KeepWindowTree("not-active");
    std::this_thread::sleep_for(20ms);
  }
  Session->Xdo().Keys({"alt+F4"});
  const std::optional<int> status = Session->Program().WaitForExit(ShowTimeout);
  ASSERT_TRUE(status) << "the program is still running after one Alt+F4; screenshot: "
                      << (Session->Shot(), Session->Keep("after-alt-f4"));
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
  EXPECT_EQ(Session->ProgramStdout(), "");
  EXPECT_EQ(Session->ProgramStderr(), "");
}

} // namespace
