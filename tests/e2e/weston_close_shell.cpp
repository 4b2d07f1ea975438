// A weston shell module for the harness: weston's own desktop shell with one
// key binding more, Alt+F4, by which the compositor asks the window with the
// keyboard focus to close (xdg_toplevel.close), as a desktop's compositor
// does when its user asks it to. Weston's shells (10 and 14) never send
// that request to a client on their own: the desktop shell's one binding for a window's
// end (Super+K) kills the client's process.
//
// Weston loads it in place of desktop-shell.so when WESTON_MODULE_MAP maps
// that name to this file (compositor_close.h); it then loads the real shell
// from weston's module directory, WESTON_MODULE_DIR.
// Weston 10 has its desktop library apart and loads a module's entry point
// itself; weston 14 has both in libweston.
#if __has_include(<libweston/desktop.h>)
#define WESTON_DESKTOP_IN_LIBWESTON 1
#include <libweston/desktop.h>
#else
#define WESTON_DESKTOP_IN_LIBWESTON 0
#include <libweston-desktop/libweston-desktop.h>
#endif
#include <linux/input-event-codes.h>
#include <weston.h>

#include "compositor_close.h"

#ifndef WESTON_MODULE_DIR
#error "WESTON_MODULE_DIR must name weston's module directory"
#endif

namespace {

using TShellInit = int (*)(weston_compositor*, int*, char**);

// Says in weston's log which window was asked, so that a run can tell a
// request that was sent from one that found no window.
void CloseFocusedWindow(weston_keyboard* keyboard, const timespec*, uint32_t, void*) {
  weston_surface* focus =
      keyboard->focus ? weston_surface_get_main_surface(keyboard->focus) : nullptr;
  weston_desktop_surface* window = focus && weston_surface_is_desktop_surface(focus)
                                       ? weston_surface_get_desktop_surface(focus)
                                       : nullptr;
  if (window == nullptr) {
    weston_log("close binding: no window has the keyboard focus\n");
    return;
  }
  const char* appId = weston_desktop_surface_get_app_id(window);
  weston_log("%s%s\n", CloseSentLog, appId ? appId : "(no app id)");
  weston_desktop_surface_close(window);
}

} // namespace

extern "C" WL_EXPORT int wet_shell_init(weston_compositor* compositor, int* argc, char* argv[]) {
  constexpr const char* shell = WESTON_MODULE_DIR "/desktop-shell.so";
#if WESTON_DESKTOP_IN_LIBWESTON
  void* entry = weston_load_module(shell, "wet_shell_init", WESTON_MODULE_DIR);
#else
  void* entry = wet_load_module_entrypoint(shell, "wet_shell_init");
#endif
  const auto desktopShell = reinterpret_cast<TShellInit>(entry);
  if (desktopShell == nullptr || desktopShell(compositor, argc, argv) < 0) {
    return -1;
  }
  weston_compositor_add_key_binding(compositor, KEY_F4, MODIFIER_ALT, CloseFocusedWindow, nullptr);
  return 0;
}
