// The program as the desktop meets it: its window carries the program's icon
// (_NET_WM_ICON) in the sizes desktops show and the WM_CLASS its desktop
// entry names, and whatever is on its command line, Qt's own options among
// them, changes nothing on the screen.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_session.h"

namespace {

// A window property as xprop prints it after "NAME = ", in the given
// xprop format ("32c": numbers); empty when the window has none.
std::string WindowProperty(const TProgramSession& session, const std::string& name,
                           const std::string& format = "") {
  std::vector<std::string> command{"xprop", "-id", std::to_string(session.Window()), "-notype"};
  if (!format.empty()) {
    command.insert(command.end(), {"-f", name, format});
  }
  command.push_back(name);
  const TCommandResult property = RunCommand(command, session.Server().ClientEnvironment(), 10s);
  const std::string prefix = name + " = ";
  if (!property.Succeeded() || property.Out.rfind(prefix, 0) != 0) {
    return "";
  }
  std::string value = property.Out.substr(prefix.size());
  while (!value.empty() && value.back() == '\n') {
    value.pop_back();
  }
  return value;
}

// One picture of _NET_WM_ICON: ARGB pixels, row by row.
struct TIconImage {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  TRgb At(int x, int y) const {
    const std::uint32_t argb = Pixels[static_cast<std::size_t>(y * Width + x)];
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb)};
  }
};

// The pictures of a _NET_WM_ICON value: width, height, then the pixels,
// again for each size. Empty when the numbers do not add up.
std::vector<TIconImage> IconImages(const std::string& numbers) {
  std::vector<std::uint32_t> values;
  std::istringstream in(numbers);
  std::string number;
  while (std::getline(in, number, ',')) {
    values.push_back(static_cast<std::uint32_t>(std::stoul(number)));
  }
  std::vector<TIconImage> images;
  for (std::size_t at = 0; at + 2 <= values.size();) {
    TIconImage image{static_cast<int>(values[at]), static_cast<int>(values[at + 1]), {}};
    const std::size_t count = std::size_t{values[at]} * values[at + 1];
    at += 2;
    if (count == 0 || at + count > values.size()) {
      return {};
    }
    image.Pixels.assign(values.begin() + static_cast<std::ptrdiff_t>(at),
                        values.begin() + static_cast<std::ptrdiff_t>(at + count));
    at += count;
    images.push_back(std::move(image));
  }
  return images;
}

bool Near(TRgb a, TRgb b) {
  return std::abs(a.R - b.R) <= 10 && std::abs(a.G - b.G) <= 10 && std::abs(a.B - b.B) <= 10;
}

// Points of the program's icon, data/io.github.bacteria_viruses.BacteriaViruses.svg,
// on its 64 x 64 canvas, with their colours: an independent copy on purpose,
// read off the SVG by hand. Sky blue around the field, an empty white cell,
// a bacterium and a virus.
struct TIconPoint {
  double X, Y;
  TRgb Colour;
};
const TIconPoint IconPoints[] = {
    {4, 32, SkyBlue}, {14, 14, White}, {26, 14, Black}, {50, 14, Green}};

using DesktopIdentity = ProgramTest;

TEST_F(DesktopIdentity, WindowCarriesTheProgramsIcon) {
  const std::vector<TIconImage> images =
      IconImages(WindowProperty(*Session, "_NET_WM_ICON", "32c"));
  ASSERT_FALSE(images.empty()) << "the window has no _NET_WM_ICON";
  int checked = 0;
  for (const TIconImage& image : images) {
    // Smaller pictures blur the discs into the grid.
    if (image.Width < 64 || image.Height < 64) {
      continue;
    }
    ++checked;
    for (const TIconPoint& point : IconPoints) {
      const int x = static_cast<int>(point.X * image.Width / 64);
      const int y = static_cast<int>(point.Y * image.Height / 64);
      const TRgb seen = image.At(x, y);
      EXPECT_TRUE(Near(seen, point.Colour))
          << image.Width << " x " << image.Height << " icon at (" << x << ", " << y
          << "): " << int{seen.R} << ", " << int{seen.G} << ", " << int{seen.B};
    }
  }
  EXPECT_GT(checked, 0) << "no picture of 64 x 64 or more among " << images.size();
}

// The sizes desktops show window icons at most, each wanted as a picture of
// its own rather than one the desktop scales.
constexpr int UsualIconSizes[] = {16, 32, 48, 64};

TEST_F(DesktopIdentity, WindowIconComesInTheUsualSizes) {
  const std::vector<TIconImage> images =
      IconImages(WindowProperty(*Session, "_NET_WM_ICON", "32c"));
  ASSERT_FALSE(images.empty()) << "the window has no _NET_WM_ICON";
  std::set<int> sizes;
  std::string seen;
  for (const TIconImage& image : images) {
    EXPECT_EQ(image.Width, image.Height) << "a picture that is not square";
    sizes.insert(image.Width);
    seen += " " + std::to_string(image.Width) + "x" + std::to_string(image.Height);
  }
  for (const int size : UsualIconSizes) {
    EXPECT_EQ(sizes.count(size), 1u) << "no " << size << " px picture among:" << seen;
  }
}

// The desktop entry's StartupWMClass (an independent copy on purpose), by
// which X11 desktops match the window to the entry.
TEST_F(DesktopIdentity, WindowClassIsTheEntrysStartupWMClass) {
  EXPECT_EQ(WindowProperty(*Session, "WM_CLASS"), R"("bacteria-viruses", "bacteria-viruses")");
}

// Each would change the window if Qt read it: the menu bar right to left,
// another style, another place and size; and one no program option at all.
const std::vector<std::string> QtOptions{"-reverse",  "-style",        "windows",
                                         "-geometry", "200x100+40+40", "--help"};

TEST(CommandLine, ArgumentsLeaveTheScreenAsWithout) {
  const std::string dir = CurrentArtifactDir();
  std::filesystem::remove_all(dir);
  TProgramSession plain(dir + "/plain");
  TProgramSession given(dir + "/given", {.Arguments = QtOptions});
  const TImage& withoutArguments = plain.Shot();
  const TImage& withArguments = given.Shot();
  const TRect plainBox = plain.Xdo().Geometry(plain.Window());
  const TRect givenBox = given.Xdo().Geometry(given.Window());
  const auto same = [](const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  };
  EXPECT_TRUE(same(givenBox, plainBox))
      << "the window is at (" << givenBox.Left << ", " << givenBox.Top << ") to (" << givenBox.Right
      << ", " << givenBox.Bottom << "), without arguments at (" << plainBox.Left << ", "
      << plainBox.Top << ") to (" << plainBox.Right << ", " << plainBox.Bottom << ")";
  EXPECT_TRUE(withArguments == withoutArguments)
      << "the screens differ; see " << given.Keep("with-arguments") << " and "
      << plain.Keep("without-arguments");
  EXPECT_EQ(given.ProgramStdout(), "");
  EXPECT_EQ(given.ProgramStderr(), plain.ProgramStderr());
}

} // namespace
