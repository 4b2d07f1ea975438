// What the program has loaded once its window shows: no image-format plugin,
// no icon-engine plugin and not Qt's SVG library. Its window icon is PNGs,
// which Qt reads itself, and each plugin Qt would probe for them costs
// start-up time and memory. Read from the running program's
// /proc/<pid>/maps, on X11 and on Wayland.
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include "program_session.h"

namespace {

// The files mapped into a process, each once; empty when its maps cannot be
// read.
std::set<std::string> MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    // Address range, permissions, offset, device, inode, then the path.
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode >> path;
    if (!path.empty() && path.front() == '/') {
      files.insert(path);
    }
  }
  return files;
}

// Those of `files` whose path contains `part`, one a line.
std::string Containing(const std::set<std::string>& files, const std::string& part) {
  std::string found;
  for (const std::string& file : files) {
    if (file.find(part) != std::string::npos) {
      found += file + "\n";
    }
  }
  return found;
}

// What must not be mapped, by a part of its path.
struct TUnwanted {
  const char* What;
  const char* PathPart;
};
const TUnwanted Unwanted[] = {
    {"an image-format plugin", "/plugins/imageformats/"},
    {"an icon-engine plugin", "/plugins/iconengines/"},
    {"Qt's SVG library", "/libQt6Svg.so"},
};

class LoadedLibraries : public DisplayTest {};

TEST_P(LoadedLibraries, NoImagePluginNorSvg) {
  ASSERT_TRUE(Session->Program().Running()) << "the program is gone";
  const std::set<std::string> files = MappedFiles(Session->Program().Pid());
  // Its platform plugin shows that these are the program's maps, read
  // while it runs, plugins and all.
  ASSERT_NE(Containing(files, "/plugins/platforms/"), "")
      << "no platform plugin among the " << files.size() << " files mapped";
  for (const TUnwanted& unwanted : Unwanted) {
    EXPECT_EQ(Containing(files, unwanted.PathPart), "") << unwanted.What << " is loaded";
  }
}

INSTANTIATE_TEST_SUITE_P(On, LoadedLibraries, ::testing::ValuesIn(Displays), DisplayParamName);

} // namespace
