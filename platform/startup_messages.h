// What Qt says while it starts: held back, and on failure turned into the
// one line that says why the program cannot run.
#pragma once

#include <string>

class TStartupMessages {
public:
  // Holds Qt's messages from here on; `program` is the name the one line
  // about a failed start begins with.
  explicit TStartupMessages(std::string program);
  TStartupMessages(const TStartupMessages&) = delete;
  TStartupMessages& operator=(const TStartupMessages&) = delete;
  // Passes the held messages on, in their order, as Qt would have written
  // them, and lets later ones through.
  ~TStartupMessages();
};
