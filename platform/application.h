// The program's Qt application: its forms, its icon and desktop entry, and
// its message loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <QString>

#include "platform/form.h"

class QApplication;

class TApplication {
public:
  // Sets up Qt. Of the command line only the program's name is read (for
  // messages and the X11 WM_CLASS); every argument, Qt's own options such as
  // -reverse, -style or -platform among them, is ignored. The environment
  // (QT_QPA_PLATFORM, DISPLAY, QT_SCALE_FACTOR, ...) still acts.
  //
  // When Qt cannot start, the program exits with status 1, without a core:
  // - if no display could be reached, after one line on stderr naming what
  //   was tried, "<program>: cannot connect to X display :5" (or "Wayland
  //   display wayland-1", or both), or "<program>: cannot connect to a
  //   display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  // - otherwise (say, no such platform plugin) after Qt's own messages, as
  //   Qt would have written them.
  // Nothing else is printed then. Qt's messages from a start that succeeds
  // are passed on as usual. Once started, a display that goes ends the
  // program with one line and status 1 (platform/display_loss.h).
  TApplication(int argc, char** argv);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  // Destroys the forms, then Qt. On Wayland, once Run has returned, it ends
  // the process with Run's status instead, destroying nothing (see the
  // source): it does not return.
  ~TApplication();

  // The id of the program's desktop entry (its file name without
  // ".desktop"). On Wayland it becomes the windows' app id, by which the
  // desktop finds the entry's name and icon; on X11 the desktop goes by
  // WM_CLASS instead. Takes effect for windows shown afterwards: set it
  // before Run.
  void SetDesktopFileName(const QString& id);
  // The icon of every window of the program, from a file or a Qt resource
  // path. A directory stands for one icon in several sizes, one PNG file
  // each. PNGs are read by Qt's built-in reader and need no plugin; any
  // other format needs Qt's plugin for it at run time, loaded at this call
  // (an SVG: libqt6svg6's), and without it the windows have no icon.
  void SetIcon(const QString& path);

  // Creates a form owned by the application; the first one is the main form.
  template <class TF>
  TF& CreateForm() {
    static_assert(std::is_base_of_v<TForm, TF>, "a form derives from TForm");
    auto form = std::make_unique<TF>();
    TF& created = *form;
    forms_.push_back(std::move(form));
    return created;
  }

  // Shows the main form and runs the message loop until its window is closed
  // (the last window of the program); returns 0. On Wayland the window is
  // still up then, and the menus' windows are kept while hidden (see
  // platform/wayland_closes.h). Without a form it returns 0 at once.
  int Run();

private:
  // The command line Qt sees: the program's name alone. Qt keeps referring
  // to it, so it is made before app_ and outlives it.
  struct TQtCommandLine {
    std::string Program;
    int Argc = 1;
    char* Argv[2] = {nullptr, nullptr};
  };
  std::unique_ptr<TQtCommandLine> commandLine_;
  std::unique_ptr<QApplication> app_;
  // What the message loop returned, once it has.
  std::optional<int> exitStatus_;
  // After app_, so the forms go before Qt does.
  std::vector<std::unique_ptr<TForm>> forms_;
};
