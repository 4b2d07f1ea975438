// The window manager's frame around the program's X window: its widths as
// the window manager announces them, and the buttons on its title bar as
// the screen shows them.
#pragma once

#include <vector>

#include "program_session.h"

// The left, right, top and bottom widths of the window's frame
// (_NET_FRAME_EXTENTS); empty when the window manager announces none.
std::vector<int> FrameExtents(TProgramSession& session);

// The marks on the title bar of the X window whose box on the screen is
// `window`, below a frame top `title` pixels high, left to right: runs of
// columns where a pixel stands out from its row's colour, the rows read a
// few pixels in from the frame's edges. Under openbox the last three are
// the iconify, maximize and close buttons.
std::vector<TRect> FrameTitleMarks(const TImage& screen, const TRect& window, int title);
