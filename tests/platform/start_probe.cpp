// Starts the application and reports success on stdout; run where Qt cannot
// start by check_start_failure.cmake, it must never get that far. Given the
// one argument "plain-qt" it starts a bare QApplication instead, to show
// what Qt itself writes in the same place.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QApplication>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "plain-qt") {
    // Qt aborts after its fatal message; a core of that would be litter.
    std::signal(SIGABRT, [](int) { std::_Exit(134); });
    int qtArgc = 1;
    QApplication plain(qtArgc, argv);
    std::puts("connected to a display");
    return 0;
  }
  TApplication application(argc, argv);
  std::puts("connected to a display");
  return 0;
}
