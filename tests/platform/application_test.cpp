// The application: Qt's options on its command line do not act, it gives
// every window its icon and names its desktop entry, and Run shows the main
// form and returns 0 once its window is closed. One application serves the
// whole test program, made in main: Qt allows one per process.
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"

namespace {

TApplication* application = nullptr;

constexpr char ProgramName[] = "platform_application_test";

// Qt options that would each change the program if Qt read them, and how
// Qt looks when it did not. They all go on the application's command line.
struct TOptionRow {
  const char* Name;
  std::vector<std::string> Words;
  bool (*Ignored)();
};

const TOptionRow QtOptions[] = {
    {"Reverse", {"-reverse"}, [] { return QGuiApplication::layoutDirection() == Qt::LeftToRight; }},
    // The application's style is a proxy over the style Qt chose.
    {"Style",
     {"-style", "windows"},
     [] {
       const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
       const QStyle* chosen = proxy ? proxy->baseStyle() : QApplication::style();
       return chosen->name().compare("windows", Qt::CaseInsensitive) != 0;
     }},
    // The test's environment asks for offscreen.
    {"Platform",
     {"-platform", "minimal"},
     [] { return QGuiApplication::platformName() == "offscreen"; }},
};

void PrintTo(const TOptionRow& row, std::ostream* out) {
  *out << row.Name;
}

class QtOption : public ::testing::TestWithParam<TOptionRow> {};

TEST_P(QtOption, DoesNotAct) {
  std::string words;
  for (const std::string& word : GetParam().Words) {
    words += " " + word;
  }
  EXPECT_TRUE(GetParam().Ignored()) << "Qt acted on" << words;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, QtOption, ::testing::ValuesIn(QtOptions),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, QtSeesOnlyTheProgramName) {
  EXPECT_EQ(QCoreApplication::arguments().join(' ').toStdString(), ProgramName);
}

// Half red, half blue: only a drawn SVG shows both.
constexpr char TwoColourSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect x="0" y="0" width="32" height="64" fill="#ff0000"/>)"
    R"(<rect x="32" y="0" width="32" height="64" fill="#0000ff"/></svg>)";

TEST(Icon, EveryWindowShowsTheSvgDrawn) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("icon.svg");
  std::ofstream(path.toStdString()) << TwoColourSvg;
  application->SetIcon(path);

  const QWidget window;
  const QImage image = window.windowIcon().pixmap(64, 64).toImage();
  ASSERT_FALSE(image.isNull()) << "no icon: are Qt's SVG plugins (libqt6svg6) installed?";
  EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::blue));
}

TEST(DesktopEntry, IsNamedByItsId) {
  application->SetDesktopFileName("org.example.Probe");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.example.Probe");
}

struct MainForm : TForm {
  MainForm() { SetClientSize(120, 80); }
};

struct OtherForm : TForm {};

TEST(Run, ShowsTheMainFormOnlyAndReturnsOnceItsWindowCloses) {
  MainForm& main = application->CreateForm<MainForm>();
  OtherForm& other = application->CreateForm<OtherForm>();
  EXPECT_FALSE(main.Window()->isVisible()) << "a created form is shown before Run";

  bool shownWhileRunning = false;
  bool otherShown = true;
  QTimer::singleShot(0, [&] {
    shownWhileRunning = main.Window()->isVisible();
    otherShown = other.Window()->isVisible();
    main.Window()->close();
  });
  // A loop that closing the window does not end would fail here by timeout.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
  const int status = application->Run();

  EXPECT_TRUE(shownWhileRunning);
  EXPECT_FALSE(otherShown);
  EXPECT_EQ(status, 0);
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> words{ProgramName};
  for (const TOptionRow& row : QtOptions) {
    words.insert(words.end(), row.Words.begin(), row.Words.end());
  }
  // An option Qt does not know either.
  words.push_back("--help");
  std::vector<char*> qtArgv;
  for (std::string& word : words) {
    qtArgv.push_back(word.data());
  }
  qtArgv.push_back(nullptr);
  TApplication app(static_cast<int>(words.size()), qtArgv.data());
  application = &app;
  return RUN_ALL_TESTS();
}
