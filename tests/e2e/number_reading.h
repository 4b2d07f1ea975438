// Reading the generation number off the screen: the number label's pixels
// are compared with the same font rendered here for every candidate number,
// and the closest rendering names the number shown.
#pragma once

#include <optional>

#include "screen_image.h"
#include "screen_reading.h"

// The number in the generation label (Times New Roman at 20 pixels on the
// client at (320, 520), black on sky blue; at a scale, Qt draws it with that
// many device pixels per client pixel), among 1 to `largest`. Nothing when
// the label shows no text.
std::optional<int> ShownGeneration(const TImage& screen, TPoint client, TScale scale = {},
                                   int largest = 400);
