// bacteria-viruses: the application object with its icon and desktop entry,
// the window, the message loop.
#include "platform/application.h"
#include "window/Unit1.h"

// BV_APP_ID, the desktop entry's id, comes from the build, which installs the
// entry, its icon and the AppStream metadata under that name.
int main(int argc, char** argv) {
  TApplication Application(argc, argv);
  Application.SetDesktopFileName(BV_APP_ID);
  // The entry's own icon in its sizes, PNGs the build draws from data/'s
  // SVG and compiles in.
  Application.SetIcon(":/icon");
  Application.CreateForm<TForm1>();
  return Application.Run();
}
