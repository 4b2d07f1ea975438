// The form: its fixed client size, its click rule, its kept picture and the
// order in which a program's form and its parts may be destroyed.
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>

#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/timer.h"

namespace {

// One mouse action of a sequence; elsewhere means on the menu bar, outside the
// client area.
struct MouseStep {
  enum Kind { Press, Release, DoubleClick } kind;
  Qt::MouseButton button;
  QPoint at;
  bool elsewhere = false;
};

using MouseSteps = QList<MouseStep>;
using Points = QList<QPoint>;

MouseStep Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  return {MouseStep::Press, button, at};
}
MouseStep Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  return {MouseStep::Release, button, at};
}
MouseStep DoubleClick(QPoint at) {
  return {MouseStep::DoubleClick, Qt::LeftButton, at};
}
MouseStep PressElsewhere(QPoint at) {
  return {MouseStep::Press, Qt::LeftButton, at, true};
}

// A form shaped like the program's, with its parts as members, so they are
// destroyed before the form itself. Its timer draws and counts its ticks in
// `ticks`.
struct ProgramForm : TForm {
  TMainMenu menu;
  TMenuItem& file = menu.Add(QStringLiteral("  File  "));
  TLabel label{*this};
  TTimer timer;

  explicit ProgramForm(int& ticks) {
    file.Add(QStringLiteral("  Quit  "));
    SetMenu(menu);
    SetClientSize(200, 100);
    label.SetCaption(QStringLiteral("generation 0"));
    timer.OnTimer = [this, &ticks] {
      ++ticks;
      Canvas().Rectangle(0, 0, 10, 10);
    };
    timer.SetInterval(5);
  }
};

} // namespace

Q_DECLARE_METATYPE(MouseStep)

class FormTest : public QObject {
  Q_OBJECT

private slots:
  void clientSizeIsFixed();
  void clicks_data();
  void clicks();
  void keptPicture_data();
  void keptPicture();
  void canvasChangesReachTheScreen();
  void repaintsOnlyTheChangedArea();
  void programFormTearsDownCleanly();
  void partsOutlivingTheFormAreHarmless();
};

void FormTest::clientSizeIsFixed() {
  TForm form;
  TMainMenu menu;
  menu.Add(QStringLiteral("  Menu  "));
  form.SetMenu(menu);
  form.SetClientSize(677, 560);
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  QCOMPARE(form.Client()->size(), QSize(677, 560));
  QCOMPARE(form.Canvas().Image().size(), QSize(677, 560));
  QCOMPARE(form.Window()->minimumSize(), form.Window()->maximumSize());
  QVERIFY(form.Window()->height() > 560); // the menu bar sits above the client area

  form.Window()->resize(900, 900);
  QCoreApplication::processEvents();
  QCOMPARE(form.Client()->size(), QSize(677, 560));
  QVERIFY(form.Window()->size() != QSize(900, 900));
}

void FormTest::clicks_data() {
  QTest::addColumn<MouseSteps>("steps");
  QTest::addColumn<Points>("clicks");

  const QPoint a(10, 12), b(150, 70);
  QTest::newRow("press and release inside click at the release")
      << MouseSteps{Press(a), Release(b)} << Points{b};
  QTest::newRow("two clicks are two clicks")
      << MouseSteps{Press(a), Release(a), Press(b), Release(b)} << Points{a, b};
  QTest::newRow("the right button does not click")
      << MouseSteps{Press(a, Qt::RightButton), Release(a, Qt::RightButton)} << Points{};
  QTest::newRow("the middle button does not click")
      << MouseSteps{Press(a, Qt::MiddleButton), Release(a, Qt::MiddleButton)} << Points{};
  QTest::newRow("a release outside does not click")
      << MouseSteps{Press(a), Release(QPoint(250, 50))} << Points{};
  QTest::newRow("a release above the client area does not click")
      << MouseSteps{Press(a), Release(QPoint(10, -3))} << Points{};
  QTest::newRow("a press outside does not click")
      << MouseSteps{PressElsewhere(QPoint(5, 5)), Release(a)} << Points{};
  QTest::newRow("a release alone does not click") << MouseSteps{Release(a)} << Points{};
  QTest::newRow("a double click is one click") << MouseSteps{DoubleClick(a)} << Points{a};
}

void FormTest::clicks() {
  QFETCH(MouseSteps, steps);
  QFETCH(Points, clicks);

  TForm form;
  TMainMenu menu;
  menu.Add(QStringLiteral("  Menu  "));
  form.SetMenu(menu);
  form.SetClientSize(200, 100);
  Points seen;
  form.OnClick = [&](int x, int y) { seen.append(QPoint(x, y)); };
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  // On the top-level window, where the window system's mouse events arrive.
  QWindow* window = form.Window()->windowHandle();
  for (const MouseStep& step : steps) {
    const QWidget* on = step.elsewhere ? static_cast<QWidget*>(menu.Bar()) : form.Client();
    const QPoint at = on->mapTo(form.Window(), step.at);
    switch (step.kind) {
    case MouseStep::Press:
      QTest::mousePress(window, step.button, {}, at);
      break;
    case MouseStep::Release:
      QTest::mouseRelease(window, step.button, {}, at);
      break;
    case MouseStep::DoubleClick:
      // Press, release, a second press that Qt reports as a double click,
      // release.
      QTest::mouseDClick(window, step.button, {}, at);
      break;
    }
  }
  QCOMPARE(seen, clicks);
}

void FormTest::keptPicture_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QColor>("colour");

  QTest::newRow("background where nothing is drawn") << QPoint(5, 5) << ToQColor(clSkyBlue);
  QTest::newRow("background past the box's end") << QPoint(30, 30) << ToQColor(clSkyBlue);
  QTest::newRow("outline on the box's first pixel") << QPoint(10, 10) << ToQColor(clBlack);
  QTest::newRow("outline on the box's last pixel") << QPoint(29, 29) << ToQColor(clBlack);
  QTest::newRow("fill inside the box") << QPoint(20, 20) << ToQColor(clGreen);
  QTest::newRow("line from its start") << QPoint(40, 5) << ToQColor(clBlack);
  QTest::newRow("background at the line's end") << QPoint(40, 50) << ToQColor(clSkyBlue);
}

// The client area paints from the kept picture each time the window is
// shown: what was drawn while it was hidden is on the screen once it is
// shown again.
void FormTest::keptPicture() {
  QFETCH(QPoint, at);
  QFETCH(QColor, colour);

  TForm form;
  form.SetClientSize(100, 80);
  form.SetColor(clSkyBlue);
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));
  form.Window()->hide();
  TCanvas& canvas = form.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clGreen;
  canvas.Rectangle(10, 10, 30, 30);
  canvas.MoveTo(40, 5);
  canvas.LineTo(40, 50);
  QCoreApplication::processEvents();
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  const QPoint onWindow = form.Client()->mapTo(form.Window(), at);
  const auto onScreen = [&] {
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(form.Window()->winId()).toImage();
    return screen.pixelColor(onWindow * screen.devicePixelRatio());
  };
  QTRY_COMPARE(onScreen(), colour);
}

// What the window shows on screen follows each drawing operation once the
// event loop runs, without anything else asking for a repaint.
void FormTest::canvasChangesReachTheScreen() {
  TForm form;
  form.SetClientSize(100, 80);
  form.SetColor(clWhite);
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));
  QCoreApplication::processEvents();

  form.Canvas().Brush.Color = clGreen;
  form.Canvas().Rectangle(20, 20, 40, 40);
  const QPoint inside = form.Client()->mapTo(form.Window(), QPoint(30, 30));
  const auto onScreen = [&] {
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(form.Window()->winId()).toImage();
    return screen.pixelColor(inside * screen.devicePixelRatio());
  };
  QTRY_COMPARE(onScreen(), ToQColor(clGreen));
}

void FormTest::repaintsOnlyTheChangedArea() {
  struct PaintSpy : QObject {
    QList<QRect> painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        painted.append(static_cast<QPaintEvent*>(event)->rect());
      }
      return false;
    }
  } spy;

  TForm form;
  form.SetClientSize(300, 200);
  form.Show();
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));
  QCoreApplication::processEvents();
  form.Client()->installEventFilter(&spy);

  form.Canvas().Ellipse(40, 50, 60, 70);
  QTRY_VERIFY(!spy.painted.isEmpty());
  QCOMPARE(spy.painted.constLast(), QRect(40, 50, 20, 20));
}

// A shown form whose timer is drawing goes, its parts first: none of its Qt
// objects is left, no window stays behind, the timer never ticks again, and
// Qt has nothing to warn about.
void FormTest::programFormTearsDownCleanly() {
  const QWidgetList before = QApplication::topLevelWidgets();
  int ticks = 0;
  auto form = std::make_unique<ProgramForm>(ticks);
  form->Show();
  QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
  QTRY_VERIFY(ticks >= 3);
  const QPointer<QWidget> window = form->Window();
  const QPointer<QWidget> client = form->Client();
  const QPointer<QMenuBar> bar = form->menu.Bar();
  const QPointer<QMenu> submenu = form->file.Submenu();
  const QPointer<QLabel> label = form->label.Widget();
  QVERIFY(window && client && bar && submenu && label);

  QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
  form.reset();
  const int ticksAtTeardown = ticks;
  QTest::qWait(50); // ten of its intervals
  QCOMPARE(ticks, ticksAtTeardown);
  QVERIFY(!window);
  QVERIFY(!client);
  QVERIFY(!bar);
  QVERIFY(!submenu);
  QVERIFY(!label);
  const QWidgetList after = QApplication::topLevelWidgets();
  QCOMPARE(QSet<QWidget*>(after.begin(), after.end()),
           QSet<QWidget*>(before.begin(), before.end()));
}

// The parts clean up after themselves whichever goes first: here the form
// goes before the menu and the label that were put on it.
void FormTest::partsOutlivingTheFormAreHarmless() {
  TMainMenu menu;
  menu.Add(QStringLiteral("  File  ")).Add(QStringLiteral("  Quit  "));
  auto form = std::make_unique<TForm>();
  form->SetMenu(menu);
  form->SetClientSize(200, 100);
  TLabel label(*form);
  form->Show();
  QVERIFY(QTest::qWaitForWindowExposed(form->Window()));

  form.reset();
  QCOMPARE(menu.Bar(), nullptr);
  QCOMPARE(label.Widget(), nullptr);
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
