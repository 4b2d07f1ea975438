// Starts the application and reports success on stdout; run where Qt cannot
// start by check_start_failure.cmake, it must never get that far. Given the
// one argument "plain-qt" it starts a bare QApplication instead, to show
// what Qt itself writes in the same place. Given "x11-connection-broke" or
// "wayland-connection-broke", it starts the application and then says Qt's
// line for that lost display from several threads at once, as Qt's
// Wayland client does, each thread going on as Qt does after it: the
// process ends with status 255, as Qt 6.8's does, once they all have.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string_view>
#include <thread>
#include <vector>

#include <QApplication>

#include "platform/application.h"

namespace {

// Qt's lines as it finds the connection to its display broken.
constexpr struct {
  std::string_view Argument;
  const char* QtLine;
} LostDisplays[] = {
    {"x11-connection-broke", "The X11 connection broke (error 1). Did the X11 server die?"},
    {"wayland-connection-broke", "The Wayland connection broke. Did the Wayland compositor die?"},
};

constexpr int SayingThreads = 8;

[[noreturn]] void SayFromThreads(const char* qtLine) {
  std::latch start(SayingThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < SayingThreads; ++i) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      qWarning("%s", qtLine);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::_Exit(255);
}

} // namespace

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
  for (const auto& lost : LostDisplays) {
    if (argc == 2 && std::string_view(argv[1]) == lost.Argument) {
      SayFromThreads(lost.QtLine);
    }
  }
  std::puts("connected to a display");
  return 0;
}
