// The program's Qt application: its forms and its message loop.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/form.h"

class QApplication;

class TApplication {
public:
  // Sets up Qt. Without a display to connect to it prints one line to stderr,
  // "<program>: cannot connect to a display (is DISPLAY set?)", and exits with
  // status 1 instead of aborting with Qt's own messages.
  TApplication(int& argc, char** argv);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  // Destroys the forms, then Qt.
  ~TApplication();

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
  // (the last window of the program); returns 0. Without a form it returns 0
  // at once.
  int Run();

private:
  std::unique_ptr<QApplication> app_;
  // After app_, so the forms go before Qt does.
  std::vector<std::unique_ptr<TForm>> forms_;
};
