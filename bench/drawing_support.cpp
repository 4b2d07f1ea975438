// The drawing benchmarks' yardstick, window and repaint watch.
#include "drawing_support.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "form_driver.h"
#include "platform/device_scale.h"
#include "window/field_geometry.h"

std::size_t FieldDiscBytes(double ratio) {
  const TBox disc = DiscBox(0, 0);
  const auto side = static_cast<std::size_t>(TDeviceScale(ratio).Device(disc.Right - disc.Left));
  return static_cast<std::size_t>(CellCount) * side * side * 4;
}

void CopyFieldDiscBytes(benchmark::State& state, double ratio) {
  const std::size_t bytes = FieldDiscBytes(ratio);
  std::vector<std::uint8_t> from(bytes, 0x5a);
  std::vector<std::uint8_t> to(bytes, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

std::unique_ptr<TForm1> LaidOutForm() {
  std::unique_ptr<TForm1> form = StartProgram();
  for (const char* command : {"setpoints", "start", "pause", "bacteria"}) {
    Run(*form, command);
  }
  if (!QTest::qWaitForWindowExposed(form->Window())) {
    return nullptr;
  }
  // The paints of the window's first showing are behind it.
  QTest::qWait(100);
  return form;
}

void ShowWorld(TForm1& form, const TWorld& world) {
  form.World = world;
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      if (world.KindGrid(col, row) != ckEmpty) {
        form.Painter.DrawCell(col, row);
      }
    }
  }
}

TPaintWatch::TPaintWatch(TForm1& form) : client_(form.Client()) {
  client_->installEventFilter(this);
}

TPaintWatch::~TPaintWatch() {
  client_->removeEventFilter(this);
}

bool TPaintWatch::WaitPaintedAfter(int paints) {
  QElapsedTimer waited;
  waited.start();
  while (paints_ <= paints) {
    if (waited.elapsed() > 1000) {
      return false;
    }
    QCoreApplication::processEvents();
  }
  return true;
}

bool TPaintWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Paint) {
    ++paints_;
  }
  return false;
}
