// Orca, the screen reader, for one test: speech-dispatcher with its dummy
// output (sound to ALSA's null device) and Orca on the test's X server and
// accessibility bus, with Orca's default settings in a home of its own.
// What Orca says is read from its debug log, one utterance per "SPEECH
// OUTPUT" line, in the order spoken, each with the kind of event Orca was
// presenting.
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

// What Qt's AT-SPI bridge writes on the program's standard error while a
// screen reader listens, by the lines' starts: it says so when the screen
// reader has not answered a key within 100 ms, and then hands the key on
// itself (and again when the late answer comes); Orca takes longer for flat
// review, which walks the whole window, and its click. Qt 6.8's bridge also
// names an event kind that Orca 48 listens for and Qt never sends.
inline const std::vector<std::string> BridgeStderr{
    "QSpiApplication::keyEventError ",
    "QSpiApplication::notifyKeyboardListenerCallback with no queued key",
    "qt.accessibility.atspi: Subscription string not handled: \"Window:Destroy:\""};

// One thing Orca said.
struct TUtterance {
  std::string Text;
  // Said while Orca presented a line the program announced: Orca 48 an
  // announcement, as it stands; Orca 43 a notification shown, as
  // "notification <its name>".
  bool Announced = false;
};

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
  const std::vector<TUtterance>& Spoken();
  // Waits until an utterance from the `from`th on satisfies `heard`;
  // its index, or nothing within `timeout`.
  std::optional<std::size_t> WaitFor(const std::function<bool(const TUtterance&)>& heard,
                                     std::size_t from, std::chrono::milliseconds timeout);
  // Waits until Orca has written nothing to its debug log for `quiet`:
  // it has caught up with the events it was sent. False if it has not
  // within `timeout`.
  bool WaitUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
  // Where Orca moved its locus of focus, in order, each as its debug log
  // names the object: "[filler | ]" (Orca 43), "[filler]" (Orca 48).
  const std::vector<std::string>& FocusMoves();
  // The utterances from the `from`th on, joined by " | ", for messages.
  std::string SpokenSince(std::size_t from);
  const std::string& DebugLog() const { return debugLog_; }
  // Orca's major version (43 on Debian 12, 48 on Debian 13): where their
  // wording differs, a test expects each its own.
  int MajorVersion() const { return majorVersion_; }

private:
  // Reads the lines the debug log gained since the last read.
  void ReadNewLines();

  std::string runtimeDir_;
  std::string debugLog_;
  int majorVersion_ = 0;
  std::streamoff readTo_ = 0;
  std::vector<TUtterance> spoken_;
  std::vector<std::string> focusMoves_;
  // Orca is presenting an announced line (see TUtterance).
  bool presentingAnnounced_ = false;
  std::unique_ptr<TProcess> speechServer_;
  std::unique_ptr<TProcess> orca_;
};
