// Orca, the screen reader, for one test: speech-dispatcher with its dummy
// output (sound to ALSA's null device) and Orca on the test's X server and
// accessibility bus, with Orca's default settings in a home of its own.
// What Orca says is read from its debug log, one utterance per "SPEECH
// OUTPUT" line, in the order spoken.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

class TAccessibilityBus;
class TXServer;

class TScreenReader {
public:
  // Starts both, logging to `logDir`, and waits until Orca has said that it
  // is on. Throws std::runtime_error when either cannot start.
  TScreenReader(const TXServer& server, const TAccessibilityBus& bus, const std::string& logDir);
  TScreenReader(const TScreenReader&) = delete;
  TScreenReader& operator=(const TScreenReader&) = delete;
  // Ends Orca, then speech-dispatcher.
  ~TScreenReader();

  // Everything said so far.
  const std::vector<std::string>& Spoken();
  // Waits until an utterance from the `from`th on satisfies `heard`;
  // its index, or nothing within `timeout`.
  std::optional<std::size_t> WaitFor(const std::function<bool(const std::string&)>& heard,
                                     std::size_t from, std::chrono::milliseconds timeout);
  // Waits until Orca has written nothing to its debug log for `quiet`:
  // it has caught up with the events it was sent. False if it has not
  // within `timeout`.
  bool WaitUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
  // The utterances from the `from`th on, joined by " | ", for messages.
  std::string SpokenSince(std::size_t from);
  const std::string& DebugLog() const { return debugLog_; }

private:
  // Reads the lines the debug log gained since the last read.
  void ReadNewLines();

  std::string runtimeDir_;
  std::string debugLog_;
  std::streamoff readTo_ = 0;
  std::vector<std::string> spoken_;
  std::unique_ptr<TProcess> speechServer_;
  std::unique_ptr<TProcess> orca_;
};
