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

  // Qt has started: the program still cannot show its window when the
  // primary screen has fewer than 16 bits per pixel (Qt's raster engine
  // has no image format for them and paints nothing). Then it prints one
  // line naming the screen's depth and exits with status 1, dropping the
  // held messages.
  void RequireDrawableScreen() const;
};
