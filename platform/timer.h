// A repeating timer on the UI thread whose settings only restart the
// countdown when they really change.
#pragma once

#include <functional>

#include <QTimer>

class TTimer {
public:
  // Enabled with an interval of 1000 ms: it starts counting at once.
  TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  // Enabling starts the countdown from zero, disabling stops it; setting the
  // value it already has leaves the countdown alone.
  void SetEnabled(bool enabled);

  int Interval() const { return interval_; }
  // A new interval restarts the countdown from zero (when enabled); setting
  // the interval it already has leaves the countdown alone. Works from inside
  // OnTimer too: the countdown then starts at that moment.
  void SetInterval(int milliseconds);

  // Milliseconds until the next tick, -1 while disabled.
  int RemainingTime() const { return timer_.remainingTime(); }

  // The tick, on the UI thread. A tick that comes while the handler is still
  // running (say it spun a nested event loop) is dropped, so handlers never
  // overlap.
  std::function<void()> OnTimer;

private:
  void Restart();
  void Tick();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  bool ticking_ = false;
};
