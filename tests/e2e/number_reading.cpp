// Candidate numbers drawn with Qt on an offscreen surface, laid out as a
// plain top-left-aligned label draws them, and matched against the screen.
#include "number_reading.h"

#include <cstdlib>
#include <limits>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

constexpr int LabelLeft = 320, LabelTop = 520, LabelWidth = 100, LabelHeight = 22;

// Fonts need a Qt application; this one draws only into images. It is
// never destroyed: at the end of the test process Qt's own globals may
// already be gone.
void EnsureGuiApplication() {
  static int argc = 3;
  static char name[] = "e2e_tests";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  if (!QGuiApplication::instance()) {
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    static_cast<void>(app);
  }
}

QImage Rendered(int number) {
  QImage image(LabelWidth, LabelHeight, QImage::Format_RGB32);
  image.fill(QColor(SkyBlue.R, SkyBlue.G, SkyBlue.B));
  QPainter painter(&image);
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(20);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, LabelWidth, LabelHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(number));
  return image;
}

long Difference(const QImage& rendered, const TImage& screen, TPoint origin) {
  long sum = 0;
  for (int y = 0; y < LabelHeight; ++y) {
    for (int x = 0; x < LabelWidth; ++x) {
      const QRgb a = rendered.pixel(x, y);
      const TRgb b = screen.At(origin.X + x, origin.Y + y);
      sum += std::abs(qRed(a) - b.R) + std::abs(qGreen(a) - b.G) + std::abs(qBlue(a) - b.B);
    }
  }
  return sum;
}

} // namespace

std::optional<int> ShownGeneration(const TImage& screen, TPoint client, int largest) {
  if (!HasInk(screen, client, NumberArea)) {
    return std::nullopt;
  }
  EnsureGuiApplication();
  const TPoint origin = OnScreen(client, LabelLeft, LabelTop);
  std::optional<int> best;
  long bestDifference = std::numeric_limits<long>::max();
  for (int number = 1; number <= largest; ++number) {
    const long difference = Difference(Rendered(number), screen, origin);
    if (difference < bestDifference) {
      bestDifference = difference;
      best = number;
    }
  }
  return best;
}
