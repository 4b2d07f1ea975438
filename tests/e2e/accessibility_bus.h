// A private accessibility bus for one test: a session bus of its own, an
// AT-SPI bus launcher on it (which starts the accessibility bus and, on
// demand, the registry), and the reader that looks at the program there as
// a screen reader does (read_accessible_field.py, run with the system's
// python3 and its pyatspi).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

class TAccessibilityBus {
public:
  // Starts the session bus and the launcher, logging to `logDir`, and waits
  // until the launcher answers on the session bus. Throws
  // std::runtime_error when either cannot start.
  explicit TAccessibilityBus(const std::string& logDir);
  TAccessibilityBus(const TAccessibilityBus&) = delete;
  TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;
  // Ends the launcher (which takes the accessibility bus with it), then the
  // session bus (which the registry leaves with), each by its id; removes
  // the runtime directory.
  ~TAccessibilityBus();

  // What the program needs to talk to this bus: with `forced`,
  // accessibility on whether or not a screen reader has asked for it;
  // without, no variable of Qt's, as a desktop session starts it.
  TEnvironment ProgramEnvironment(bool forced = true) const;
  // What another client of the bus needs (the reader, a screen reader).
  TEnvironment ClientEnvironment() const;
  // The services that the accessibility bus starts from now on (the
  // registry, which makes the mouse events a screen reader asks for) get
  // the display of `displayEntry` ("DISPLAY=:N"). Throws std::runtime_error
  // when the bus refuses.
  void StartServicesOn(const std::string& displayEntry) const;

  // The bus launcher's accessibility switch (org.a11y.Status IsEnabled),
  // which a screen reader turns on and a program reads as it starts;
  // nothing when the launcher does not answer.
  std::optional<bool> AccessibilityEnabled() const;

  // Runs the reader with `arguments` to its end.
  TCommandResult Read(const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) const;
  // Starts the reader with `arguments`, its standard output to `outPath`.
  std::unique_ptr<TProcess> StartReader(const std::vector<std::string>& arguments,
                                        const std::string& outPath,
                                        const std::string& errPath) const;

private:
  // Short, under /tmp: the session bus's and the accessibility bus's
  // sockets lie in it, and a socket's path is limited to about 100 bytes.
  std::string runtimeDir_;
  std::string address_;
  std::string accessibilityAddress_;
  std::unique_ptr<TProcess> sessionBus_;
  std::unique_ptr<TProcess> launcher_;
};
