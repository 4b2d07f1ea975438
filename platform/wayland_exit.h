// Qt 6.4 cannot tear its Wayland connection down safely: ending the
// process on Wayland without destroying anything.
//
// Destroying a window races Qt's Wayland frame-callback thread (see
// platform/wayland_closes.h), and the teardown of the connection waits for
// an event thread that may be waiting in wl_display_read_events with
// nothing to wake it. The program keeps no state worth a teardown, so on
// Wayland the process ends with everything still up, and the compositor
// takes the windows away.
#pragma once

#include <memory>

// Ends the process with `status` at once, its output flushed, destroying
// nothing; the sanitizer build's leak check runs first, with everything
// still reachable from the caller's objects.
[[noreturn]] void ExitKeepingEverything(int status);

// Keeps `kept` reachable and never destroys it: for what must outlive the
// caller on Wayland when the process ends by another path (an exception on
// its way out of main).
void KeepUntilExit(std::shared_ptr<void> kept);
