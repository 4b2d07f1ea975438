// The program's Wayland app id, by which a compositor finds its desktop
// entry (its name and icon for the window): with WAYLAND_DEBUG set, the
// Wayland client library logs every request on stderr, and the toplevel's
// set_app_id request carries the id.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "program_session.h"

namespace {

// The name of the desktop entry in data/, without ".desktop". An independent
// copy: the end-to-end tests know the program only from outside.
constexpr const char* AppId = "io.github.bacteria_viruses.BacteriaViruses";

// The ids in the log's set_app_id requests, in order. libwayland 1.21
// names the object "xdg_toplevel@21", 1.23 "xdg_toplevel#21".
std::vector<std::string> AppIdsSet(const std::string& log) {
  static const std::regex request(R"re(xdg_toplevel[@#][0-9]+\.set_app_id\("([^"]*)"\))re");
  std::vector<std::string> ids;
  for (auto m = std::sregex_iterator(log.begin(), log.end(), request); m != std::sregex_iterator();
       ++m) {
    ids.push_back((*m)[1]);
  }
  return ids;
}

class WaylandAppId : public ProgramTest {
protected:
  TSessionOptions Options() const override {
    return {.Display = TDisplay::Wayland, .ProgramEnvironment = {"WAYLAND_DEBUG=1"}};
  }
};

TEST_F(WaylandAppId, IsTheDesktopEntrysName) {
  // The session is up once the window shows, and a toplevel gets its app
  // id before its first picture: the request is in the log by now.
  const std::vector<std::string> ids = AppIdsSet(Session->ProgramStderr());
  ASSERT_FALSE(ids.empty()) << "no xdg_toplevel set_app_id request in the Wayland log "
                            << Session->ArtifactDir() << "/program.err";
  for (const std::string& id : ids) {
    EXPECT_EQ(id, AppId) << "the program set this app id on a toplevel";
  }
}

} // namespace
