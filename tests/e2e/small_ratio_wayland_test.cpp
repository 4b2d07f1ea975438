// The pointer brought over the window on Wayland at ratios below 1: the
// program sets the pointer's image and writes nothing on its standard
// error (Qt's line about a cursor theme it could not load at size 0 among
// what it must not write).
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "program_session.h"

namespace {

// True once the protocol log shows that the program has set an image on
// the pointer after it entered the window: Qt does so as it handles the
// pointer's frame event after the enter, so what its handling of the enter
// itself wrote is in the log by then.
bool PointerImageSet(const std::string& log) {
  // "[ 531167.488] wl_pointer@17.enter(...)"; libwayland 1.23 writes
  // "wl_pointer#17" after the name of the event's queue in braces.
  static const std::regex enter(R"(\] (\{[^}]*\} )?wl_pointer[@#]([0-9]+)\.enter\()");
  std::smatch found;
  if (!std::regex_search(log, found, enter)) {
    return false;
  }
  const std::regex setCursor(R"(\] (\{[^}]*\} )? -> wl_pointer[@#])" + found[2].str() +
                             R"(\.set_cursor\([0-9]+, wl_surface[@#])");
  return std::regex_search(log.begin() + found.position(0), log.end(), setCursor);
}

class SmallRatioWayland : public ProgramTest, public ::testing::WithParamInterface<TScale> {
protected:
  TSessionOptions Options() const override {
    return {.Scale = GetParam(),
            .Display = TDisplay::Wayland,
            .ProgramEnvironment = {"WAYLAND_DEBUG=1"}};
  }
};

TEST_P(SmallRatioWayland, PointerOverTheWindowGetsItsImageQuietly) {
  const TPoint client = Session->Client();
  Session->Xdo().MoveTo({client.X + 20, client.Y + 20});
  ASSERT_TRUE(PollUntil([&] { return PointerImageSet(Session->ProgramStderr()); }, ShowTimeout))
      << "the program's protocol log shows no image set on the pointer over its window; see "
      << Session->ArtifactDir() << "/program.err";
  // The session's end fails the test on any line of the program's standard
  // error that is not the protocol log.
  Session.reset();
}

INSTANTIATE_TEST_SUITE_P(Pointer, SmallRatioWayland, ::testing::Values(TScale{0.75}, TScale{0.8}),
                         [](const auto& info) { return "Scale" + info.param.Name(); });

} // namespace
