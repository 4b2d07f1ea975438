// bacteria-viruses: the application object, the window, the message loop.
#include "platform/application.h"
#include "window/Unit1.h"

int main(int argc, char** argv) {
  TApplication Application(argc, argv);
  Application.CreateForm<TForm1>();
  return Application.Run();
}
