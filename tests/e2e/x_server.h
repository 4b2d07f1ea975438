// A private X server for one test: Xvfb on a display it picks itself, so
// tests can run side by side and never meet a display someone else uses.
#pragma once

#include <memory>
#include <string>

#include "process.h"

// The screen's size in pixels.
struct TScreenSize {
  int Width = 800, Height = 700;
};

class TXServer {
public:
  // Starts Xvfb with a screen of `screen` (800 x 700 unless said), 24-bit,
  // no TCP, never resetting between clients, and waits until it
  // has told its display number (it does so once it accepts clients). The
  // server's output goes to `logPath`. Throws std::runtime_error on failure.
  explicit TXServer(const std::string& logPath, TScreenSize screen = {});

  // ":N"
  const std::string& Display() const { return display_; }
  // The environment for a client of this server.
  TEnvironment ClientEnvironment(const TEnvironment& extra = {}) const;

private:
  std::string display_;
  std::unique_ptr<TProcess> server_;
};
