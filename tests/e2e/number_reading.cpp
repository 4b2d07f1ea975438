// Candidate numbers drawn with Qt on an offscreen surface, laid out as a
// plain top-left-aligned label draws them, and matched against the screen.
#include "number_reading.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include "program_session.h"
#include "test_home.h"

namespace {

constexpr int LabelLeft = 320, LabelTop = 520, LabelWidth = 100, LabelHeight = 22;

// Fonts need a Qt application; this one draws only into images. It is
// made when first needed and goes when the tests are over, while main()
// still runs: Qt must not be torn down among the static destructors, and
// leaving it up would leave fontconfig's memory unfreed.
class TGuiEnvironment final : public ::testing::Environment {
public:
  void Ensure() {
    if (app_) {
      return;
    }
    // The test's own home and runtime directory, as for the program: the
    // fonts the candidates are drawn in are picked by fontconfig, which
    // reads a user's settings there.
    for (const std::string& entry : TestHomeEnvironment()) {
      const auto equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

private:
  int argc_ = 3;
  char name_[10] = "e2e_tests";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* argv_[4] = {name_, option_, platform_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

// Owned by GoogleTest once added.
TGuiEnvironment* const Gui =
    static_cast<TGuiEnvironment*>(::testing::AddGlobalTestEnvironment(new TGuiEnvironment));

void EnsureGuiApplication() {
  Gui->Ensure();
}

// At a scale the image has the label's device pixels, and Qt draws into it
// as it draws the label on such a screen.
QImage Rendered(int number, TScale scale) {
  QImage image(scale.Device(LabelWidth), scale.Device(LabelHeight), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale.Ratio);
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
  for (int y = 0; y < rendered.height(); ++y) {
    for (int x = 0; x < rendered.width(); ++x) {
      const QRgb a = rendered.pixel(x, y);
      const TRgb b = screen.At(origin.X + x, origin.Y + y);
      sum += std::abs(qRed(a) - b.R) + std::abs(qGreen(a) - b.G) + std::abs(qBlue(a) - b.B);
    }
  }
  return sum;
}

} // namespace

std::optional<int> ShownGeneration(const TImage& screen, TPoint client, TScale scale, int largest) {
  if (!HasInk(screen, client, NumberArea, scale)) {
    return std::nullopt;
  }
  EnsureGuiApplication();
  const TPoint label = Scaled({LabelLeft, LabelTop}, scale);
  const TPoint origin = OnScreen(client, label.X, label.Y);
  std::optional<int> best;
  long bestDifference = std::numeric_limits<long>::max();
  for (int number = 1; number <= largest; ++number) {
    const long difference = Difference(Rendered(number, scale), screen, origin);
    if (difference < bestDifference) {
      bestDifference = difference;
      best = number;
    }
  }
  return best;
}
