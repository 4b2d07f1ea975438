// What the program has loaded once its window shows: no image-format plugin,
// no icon-engine plugin and not Qt's SVG library. Its window icon is PNGs,
// which Qt reads itself, and each plugin Qt would probe for them costs
// start-up time and memory. Nor any part of OpenGL beyond the dispatch
// libraries Qt's GUI library links: the program draws with the raster
// engine into shared-memory buffers, and Mesa's EGL and drivers with LLVM
// would more than double its memory. Read from the running program's
// /proc/<pid>/maps, on X11 and on Wayland.
#include <cstddef>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include <QtGlobal>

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
// Of OpenGL, only the dispatch libraries Qt's GUI library links (libEGL,
// libGLX, libOpenGL, libGLdispatch) may be there.
const TUnwanted OpenGLStack[] = {
    {"Qt's EGL client-buffer integration", "/plugins/wayland-graphics-integration-client/"},
    {"Qt's Wayland EGL library", "/libQt6WaylandEglClientHwIntegration.so"},
    {"Qt's X11 OpenGL integration", "/plugins/xcbglintegrations/"},
    {"Mesa's EGL", "/libEGL_mesa.so"},
    {"Mesa's GLX", "/libGLX_mesa.so"},
    {"a Mesa driver", "/dri/"},
    // Mesa 25 (Debian 13) has its drivers there.
    {"Mesa's Gallium drivers", "/libgallium"},
    {"Mesa's buffer manager", "/libgbm.so"},
    {"LLVM", "/libLLVM"},
};

class LoadedLibraries : public DisplayTest {};

class RasterOnly : public DisplayTest {
protected:
  TSessionOptions Options() const override {
    TSessionOptions options = DisplayTest::Options();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 draws its title bar on Wayland only once its EGL client-buffer
    // integration is loaded, which loads Mesa: without the title bar, the
    // rest of what the program loads is checked.
    if (options.Display == TDisplay::Wayland) {
      options.ProgramEnvironment.push_back("QT_WAYLAND_DISABLE_WINDOWDECORATION=1");
    }
#endif
    return options;
  }
};

// The program's maps, once it is known to run with its platform plugin
// loaded (which shows that they are the program's, read while it runs,
// plugins and all), checked against `unwanted`.
template <std::size_t N>
void ExpectNoneLoaded(TProgramSession& session, const TUnwanted (&unwanted)[N]) {
  ASSERT_TRUE(session.Program().Running()) << "the program is gone";
  const std::set<std::string> files = MappedFiles(session.Program().Pid());
  ASSERT_NE(Containing(files, "/plugins/platforms/"), "")
      << "no platform plugin among the " << files.size() << " files mapped";
  for (const TUnwanted& each : unwanted) {
    EXPECT_EQ(Containing(files, each.PathPart), "") << each.What << " is loaded";
  }
}

TEST_P(LoadedLibraries, NoImagePluginNorSvg) {
  ExpectNoneLoaded(*Session, Unwanted);
}

TEST_P(RasterOnly, NoOpenGLStack) {
  ExpectNoneLoaded(*Session, OpenGLStack);
}

INSTANTIATE_TEST_SUITE_P(On, LoadedLibraries, ::testing::ValuesIn(Displays), DisplayParamName);
INSTANTIATE_TEST_SUITE_P(On, RasterOnly, ::testing::ValuesIn(Displays), DisplayParamName);

} // namespace
