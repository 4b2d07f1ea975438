// The timer's change guards and its non-overlapping tick.
#include "platform/timer.h"

TTimer::TTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  // QTimer would restart on any call, so an unchanged value must not reach it.
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) {
    return;
  }
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  if (enabled_) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void TTimer::Tick() {
  if (ticking_ || !OnTimer) {
    return;
  }
  ticking_ = true;
  OnTimer();
  ticking_ = false;
}
