// Starts the application and reports success on stdout; run without a
// display by check_no_display.cmake, it must never get that far.
#include <cstdio>

#include "platform/application.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  std::puts("connected to a display");
  return 0;
}
