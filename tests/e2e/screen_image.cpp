// Screen pictures on QImage, saved by its PNG writer.
#include "screen_image.h"

#include <filesystem>

TImage::TImage(int width, int height) : picture_(width, height, QImage::Format_RGB32) {
  // QImage leaves a new picture's pixels uninitialised, so without this fill they would be
  // arbitrary.
  picture_.fill(Qt::black);
}

TImage::TImage(QImage picture)
    : picture_(picture.format() == QImage::Format_RGB32
                   ? std::move(picture)
                   : picture.convertToFormat(QImage::Format_RGB32)) {}

void TImage::Set(int x, int y, TRgb c) {
  if (!Contains(x, y)) {
    return;
  }
  // scanLine() first detaches pixels shared with another QImage, so the write changes this picture
  // alone. The cast needs the 32-bit format that the constructors ensure.
  reinterpret_cast<QRgb*>(picture_.scanLine(y))[x] = qRgb(c.R, c.G, c.B);
}

std::string SaveArtifact(const TImage& image, const std::string& dir, const std::string& step) {
  // Not checked here: a missing directory makes save() fail below.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::string png = dir + "/" + step + ".png";
  if (!image.Picture().save(QString::fromStdString(png), "PNG")) {
    return "(no screenshot: cannot write " + png + ")";
  }
  return png;
}
