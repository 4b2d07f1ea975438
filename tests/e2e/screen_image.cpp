// Screenshots through `import -window root -depth 8 ppm:-` (without
// -depth 8 it writes 16 bits per channel), read straight from its output.
#include "screen_image.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TImage::TImage(int width, int height)
    : width_(width), height_(height),
      bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0) {}

TRgb TImage::At(int x, int y) const {
  if (!Contains(x, y)) {
    return Black;
  }
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {bytes_[i], bytes_[i + 1], bytes_[i + 2]};
}

void TImage::Set(int x, int y, TRgb c) {
  if (!Contains(x, y)) {
    return;
  }
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  bytes_[i] = c.R;
  bytes_[i + 1] = c.G;
  bytes_[i + 2] = c.B;
}

namespace {

// One whitespace-separated header number; skips '#' comments.
int HeaderNumber(const std::string& bytes, std::size_t& at) {
  while (at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') {
        ++at;
      }
    } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
      ++at;
    } else {
      break;
    }
  }
  const std::size_t start = at;
  while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
    ++at;
  }
  if (start == at) {
    throw std::runtime_error("PPM header: number expected");
  }
  return std::stoi(bytes.substr(start, at - start));
}

} // namespace

TImage ParsePpm(const std::string& bytes) {
  if (bytes.rfind("P6", 0) != 0) {
    throw std::runtime_error("not a binary PPM");
  }
  std::size_t at = 2;
  const int width = HeaderNumber(bytes, at);
  const int height = HeaderNumber(bytes, at);
  const int maxValue = HeaderNumber(bytes, at);
  if (maxValue != 255) {
    throw std::runtime_error("PPM with " + std::to_string(maxValue) +
                             " as its largest value; 8-bit expected");
  }
  ++at; // the single whitespace before the pixels
  TImage image(width, height);
  if (bytes.size() - at < image.Bytes().size()) {
    throw std::runtime_error("PPM shorter than its header says");
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = at + (static_cast<std::size_t>(y) * width + x) * 3;
      image.Set(x, y,
                {static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(bytes[i + 1]),
                 static_cast<std::uint8_t>(bytes[i + 2])});
    }
  }
  return image;
}

std::string ToPpm(const TImage& image) {
  std::string out =
      "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
  out.append(image.Bytes().begin(), image.Bytes().end());
  return out;
}

TImage TakeScreenshot(const TEnvironment& display) {
  const TCommandResult shot = RunCommand({"import", "-window", "root", "-depth", "8", "ppm:-"},
                                         display, std::chrono::seconds(20));
  if (!shot.Succeeded()) {
    throw std::runtime_error("import failed (" + DescribeStatus(shot.Status) + "): " + shot.Err);
  }
  return ParsePpm(shot.Out);
}

std::string SaveArtifact(const TImage& image, const std::string& dir, const std::string& step) {
  std::filesystem::create_directories(dir);
  const std::string ppm = dir + "/" + step + ".ppm";
  {
    std::ofstream file(ppm, std::ios::binary);
    file << ToPpm(image);
  }
  const std::string png = dir + "/" + step + ".png";
  const TCommandResult converted =
      RunCommand({"convert", ppm, png}, CleanEnvironment({}), std::chrono::seconds(20));
  if (!converted.Succeeded()) {
    return ppm;
  }
  std::filesystem::remove(ppm);
  return png;
}
