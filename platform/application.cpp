// Starting Qt with a plain message when there is no display, and running the
// main form.
#include "platform/application.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

namespace {

// What Qt says while it starts, held back: on failure it would be a page of
// plugin advice, on success it is passed on afterwards.
struct HeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};

std::vector<HeldMessage> held;
std::string programName;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt gives up only when no platform plugin could start, that is when
    // there is no display to talk to.
    std::fprintf(stderr, "%s: cannot connect to a display (is DISPLAY set?)\n",
                 programName.c_str());
    std::_Exit(1);
  }
  held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                  context.category ? context.category : "", context.line, text});
}

std::string BaseName(const char* path) {
  const std::string name = path ? path : "";
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) {
  programName = BaseName(argc > 0 ? argv[0] : nullptr);
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  app_ = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

TApplication::~TApplication() = default;

int TApplication::Run() {
  if (forms_.empty()) {
    return 0;
  }
  forms_.front()->Show();
  return app_->exec();
}
