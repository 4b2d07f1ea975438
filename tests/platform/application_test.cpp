// The application: the first form is the main one, Run shows it and returns 0
// once its window is closed. A plain program because Qt Test brings its own
// application object.
#include <cstdio>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"

namespace {

int passed = 0;
int failed = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
  ++(ok ? passed : failed);
}

struct MainForm : TForm {
  MainForm() { SetClientSize(120, 80); }
};

struct OtherForm : TForm {};

} // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  MainForm& main = application.CreateForm<MainForm>();
  OtherForm& other = application.CreateForm<OtherForm>();
  Check(!main.Window()->isVisible(), "a created form is not shown yet");

  bool shownWhileRunning = false;
  bool otherShown = true;
  QTimer::singleShot(0, [&] {
    shownWhileRunning = main.Window()->isVisible();
    otherShown = other.Window()->isVisible();
    main.Window()->close();
  });
  // A loop that closing the window does not end would fail here by timeout.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
  const int status = application.Run();

  Check(shownWhileRunning, "Run shows the main form");
  Check(!otherShown, "Run leaves the other forms alone");
  Check(status == 0, "Run returns 0 once the main form's window is closed");
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
