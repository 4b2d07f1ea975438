// The main window on the offscreen platform: the commands in any order, the
// timer's pacing, clicks on the field, and the picture following the world.
#include <clocale>
#include <vector>

#include <QAction>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include "field_picture.h"
#include "form_driver.h"
#include "invariants.h"
#include "simulation/generation.h"
#include "simulation/random.h"
#include "window/Unit1.h"
#include "window/field_geometry.h"
#include "world_picture.h"

namespace {

// On the top-level window, where the window system's mouse events arrive.
void Click(TForm1& form, int cx, int cy, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(form.Window()->windowHandle(), button, {},
                    form.Client()->mapTo(form.Window(), QPoint(cx, cy)));
}

// Aims at the middle of the cell, well away from the grid lines: cell (3,3) is clicked at client
// point (85, 85).
void ClickCell(TForm1& form, int col, int row) {
  const QPoint p = CellCentre(col, row);
  Click(form, p.x(), p.y());
}

} // namespace

// Each test builds its own form with StartProgram, which also puts the seed back to 0, so tests do
// not depend on their order. A slot ending in _data fills the table for the slot of the same name,
// which Qt Test then runs once per row. Most time is simulated by "tick", which calls the timer's
// handler; only pacing and firstGenerationComesAfterAFullSecond depend on the real clock.
class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void windowAtStart() {
    auto form = StartProgram();
    QCOMPARE(form->Window()->windowTitle(), QString("Form1"));
    QCOMPARE(form->Client()->size(), QSize(ClientWidth, ClientHeight));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->Window()->minimumSize(), form->Window()->maximumSize());
    QCOMPARE(form->Label1.Caption(), QString("Поколение:"));
    QCOMPARE(form->Labelpok.Caption(), QString());
    QCOMPARE(form->Label1.Widget()->geometry().topLeft(), QPoint(224, 520));
    QCOMPARE(form->Label1.Widget()->font().italic(), true);
    QCOMPARE(form->Label1.Widget()->font().pixelSize(), 20);
    // font() holds the font asked for, while QFontInfo tells which one the system really supplies,
    // so this fails where the family is not installed.
    QCOMPARE(QFontInfo(form->Label1.Widget()->font()).family(), QString("Liberation Serif"));
    QCOMPARE(form->Labelpok.Widget()->geometry().topLeft(), QPoint(320, 520));
    QCOMPARE(form->Labelpok.Widget()->font().italic(), false);
    QVERIFY(form->Timer1.Enabled());
    QCOMPARE(form->Timer1.Interval(), 1000);
    QCOMPARE(form->EditMode, ckEmpty);
    QVERIFY(!form->FieldReady && !form->Running && !form->FieldDrawn);

    // grab() makes the widget paint itself, so this checks the paint code and not just the flags
    // above. Two of the points, (25, 25) and (340, 260), lie where the field will be.
    const QImage shown = form->Client()->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(25, 25), QPoint(340, 260),
                           QPoint(ClientWidth - 1, ClientHeight - 1)}) {
      QCOMPARE(shown.pixelColor(p), QColor(166, 202, 240)); // no field yet
    }
  }

  void menuBarShowsEveryCaptionInOneRow() {
    auto form = StartProgram();
    const QStringList captions{"    Начать игру    ", "   Пауза   ",      "   Продолжить жизнь   ",
                               "   Задать точки    ", "    Сбросить    ", "   Настройка   ",
                               "    Выход   "};
    QMenuBar* bar = form->MainMenu1.Bar();
    const QList<QAction*> actions = bar->actions();
    QCOMPARE(actions.size(), captions.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
      QCOMPARE(actions[i]->text(), captions[i]);
      // A menu bar too narrow for its items moves the surplus into an extension menu. Such an item
      // has no place inside the bar's own rectangle, which is what the check looks for.
      const QRect geometry = bar->actionGeometry(actions[i]);
      QVERIFY2(!geometry.isEmpty() && bar->rect().contains(geometry),
               qPrintable(captions[i] + " is not shown in the bar"));
    }
    const QStringList submenu{"Бактерии", "Вирусы"};
    QCOMPARE(form->N4.Submenu()->actions().size(), 2);
    QCOMPARE(form->N7.Caption(), submenu[0]);
    QCOMPARE(form->N8.Caption(), submenu[1]);
  }

  // The last six columns are the state expected after the whole command list. Running and the
  // timer are separate columns because they change independently: pause stops the timer and leaves
  // Running set, while continue starts the timer without setting Running.
  void commands_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("fieldReady");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("timerEnabled");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("organisms");

    // Start enables nothing but the timer here: with no field laid out Running stays false, so the
    // two ticks leave the generation at 0 and the number blank.
    QTest::newRow("start before the field is laid out does not run")
        << QStringList{"start", "tick", "tick"} << false << false << true << "" << 0 << 0;
    QTest::newRow("set points lays out the field and stops the timer")
        << QStringList{"setpoints"} << true << false << false << "" << 0 << 0;
    QTest::newRow("continue after laying out runs nothing until start")
        << QStringList{"setpoints", "continue", "tick", "tick"} << true << false << true << "" << 0
        << 0;
    QTest::newRow("start after laying out counts generations")
        << QStringList{"setpoints", "bacteria", "click 5 5", "click 6 5",
                       "click 7 5", "start",    "tick",      "tick"}
        << true << true << true << "2" << 2 << 9;
    QTest::newRow("set points again leaves the field alone")
        << QStringList{"setpoints", "bacteria", "click 5 5", "setpoints", "setpoints"} << true
        << false << false << "" << 0 << 1;
    QTest::newRow("set points after reset leaves the field alone")
        << QStringList{"reset", "bacteria", "click 5 5", "setpoints"} << true << false << false
        << "" << 0 << 1;
    QTest::newRow("reset before anything lays out the field")
        << QStringList{"reset"} << true << false << false << "" << 0 << 0;
    // Reset blanks the number and removes the organisms, but Running stays true and
    // World.Generation stays 2. The next row relies on both: continue alone resumes the run, and
    // its tick shows 3.
    QTest::newRow("reset during a run clears, stops and blanks")
        << QStringList{"setpoints", "viruses", "click 9 9", "start", "tick", "tick", "reset"}
        << true << true << false << "" << 2 << 0;
    QTest::newRow("continue after reset shows the next number")
        << QStringList{"setpoints", "viruses", "click 9 9", "start", "tick",
                       "tick",      "reset",   "continue",  "tick"}
        << true << true << true << "3" << 3 << 0;
    QTest::newRow("pause stops the timer, not the run")
        << QStringList{"setpoints", "start", "tick", "pause"} << true << true << false << "1" << 1
        << 0;
    QTest::newRow("settings and exit do nothing")
        << QStringList{"setpoints", "bacteria", "click 1 1", "start", "tick", "settings", "exit"}
        << true << true << true << "1" << 1 << 1;
    // One tick before the first reset, two before the second and one after it give 1 + 2 + 1 = 4.
    QTest::newRow("generation keeps growing across resets")
        << QStringList{"setpoints", "start", "tick",  "reset",    "start",
                       "tick",      "tick",  "reset", "continue", "tick"}
        << true << true << true << "4" << 4 << 0;
  }
  void commands() {
    QFETCH(QStringList, commands);
    QFETCH(bool, fieldReady);
    QFETCH(bool, running);
    QFETCH(bool, timerEnabled);
    QFETCH(QString, number);
    QFETCH(int, generation);
    QFETCH(int, organisms);
    auto form = StartProgram();
    for (const QString& command : commands) {
      Do(*form, command);
    }
    QCOMPARE(form->FieldReady, fieldReady);
    QCOMPARE(form->Running, running);
    QCOMPARE(form->Timer1.Enabled(), timerEnabled);
    QCOMPARE(form->Labelpok.Caption(), number);
    QCOMPARE(form->World.Generation, generation);
    QCOMPARE(OrganismCount(form->World), organisms);
    QCOMPARE(InvariantViolation(form->World), std::string());
    // Without a laid-out field the canvas still has its background colour, which
    // FieldPictureOnImage reads as '?' in each cell, so there is no picture to compare.
    if (fieldReady) {
      QCOMPARE(FieldPictureOnImage(form->Canvas().Image()), FieldPicture(form->World));
    }
  }

  // Only the virus pass draws from the random source: edits, commands,
  // gestures, painting and generations without a virus leave the seed where
  // the program started it, so a layout replays the same from seed 0. The
  // rows with a virus show that a draw is seen: two per virus and generation
  // (the seeds after two and four draws from 0).
  void onlyVirusesDraw_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<uint>("seed");

    const QStringList pentomino{"click 6 5", "click 7 5", "click 5 6", "click 6 6", "click 6 7"};
    QTest::newRow("ticks before the field is laid out")
        << QStringList{"bacteria", "click 3 3", "start", "tick", "tick"} << 0u;
    // The ticks after "pause" and after the second "setpoints" reach the handler although those
    // commands stop the timer, so these states are covered as well.
    QTest::newRow("growing bacteria through every command")
        << QStringList{"setpoints", "bacteria"} + pentomino +
               QStringList{"start",    "tick",     "tick",      "tick",  "pause",     "tick",
                           "continue", "tick",     "settings",  "exit",  "setpoints", "tick",
                           "reset",    "bacteria", "click 1 1", "start", "tick"}
        << 0u;
    // Only the double click edits: it puts one bacterium in cell (3,3). The others are a click
    // left of the field, a right click, a drag released outside and a click in the label area.
    QTest::newRow("gestures on and off the field")
        << QStringList{"setpoints",          "bacteria",   "at 5 5", "right 65 65", "double 85 85",
                       "drag 65 65 700 600", "at 330 530", "start",  "tick"}
        << 0u;
    // The second click empties the cell before start, so no virus is there when the first
    // generation is computed.
    QTest::newRow("a virus placed and removed again")
        << QStringList{"setpoints", "viruses", "click 3 3", "click 3 3", "start", "tick", "tick"}
        << 0u;
    QTest::newRow("a virus turned into a bacterium")
        << QStringList{"setpoints", "viruses", "click 3 3", "bacteria",
                       "click 3 3", "start",   "tick",      "tick"}
        << 0u;
    // One virus in one generation makes two draws. Reset then removes it, so the two ticks after
    // "continue" must leave the seed as it was.
    QTest::newRow("a virus for one generation, then reset")
        << QStringList{"setpoints", "viruses",  "click 3 3", "start", "tick",
                       "reset",     "continue", "tick",      "tick"}
        << 134775814u;
    QTest::newRow("two viruses for one generation")
        << QStringList{"setpoints", "viruses", "click 3 3", "click 20 12", "start", "tick"}
        << 870078620u;
  }
  void onlyVirusesDraw() {
    QFETCH(QStringList, commands);
    QFETCH(uint, seed);
    auto form = StartProgram();
    for (const QString& command : commands) {
      Do(*form, command);
    }
    // Comparing the seed, not the world, also catches a draw whose result happened to change
    // nothing on the field.
    QCOMPARE(RandomSeed(), seed);
  }

  // The number is plain digits from 1000 on, in the number's own font,
  // whatever the locale; Russian would group 1000 as "1 000". The slot sets
  // Russian as Qt's default locale itself, and ctest runs it once more with
  // the whole process under LC_ALL=ru_RU.UTF-8 (main_window_test_ru_RU).
  void generationNumberIsPlainDigits_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("number");
    QTest::newRow("thousand") << 1000 << "1000";
    QTest::newRow("five digits") << 12345 << "12345";
  }
  void generationNumberIsPlainDigits() {
    QFETCH(int, ticks);
    QFETCH(QString, number);
    // The C library does not take a locale it lacks, and a run "under" it
    // would prove nothing.
    if (const QByteArray asked = qgetenv("LC_ALL"); !asked.isEmpty()) {
      // setlocale with a null pointer only asks for the current name and changes nothing.
      QVERIFY2(QByteArray(std::setlocale(LC_NUMERIC, nullptr)) == asked,
               qPrintable("the C library has not taken LC_ALL=" + asked +
                          "; is the locale generated? (scripts/test does it)"));
      QCOMPARE(QLocale::system().name(), QLocale(QString::fromLatin1(asked)).name());
    }
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // A failing QCOMPARE returns from the test at once, so the default locale is restored by a
    // guard; otherwise the tests that follow would run under Russian. The old locale has to be
    // copied before setDefault replaces it.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });

    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "start");
    // Direct handler calls make this affordable: 12345 generations at 500 ms each would take about
    // 1.7 hours on the real timer. The field is empty and the count starts at 0, so the number
    // shown equals the number of ticks.
    for (int tick = 0; tick < ticks; ++tick) {
      Do(*form, "tick");
    }
    const QLabel* shown = form->Labelpok.Widget();
    QCOMPARE(shown->text(), number);
    const QFontInfo font(shown->font());
    QCOMPARE(font.family(), QString("Liberation Serif")); // Times New Roman on this system
    QCOMPARE(font.pixelSize(), 20);
    QVERIFY(!font.italic());
  }

  // The "setpoints" command only emits the menu's signal. Here the menu really pops up, which
  // shows that opening it is enough to lay out the field, draw it and stop the timer, with no item
  // chosen.
  void setPointsLaysOutWhenItsMenuOpens() {
    auto form = StartProgram();
    QMenu* submenu = form->N4.Submenu();
    submenu->popup(QPoint(10, 10));
    QTRY_VERIFY(submenu->isVisible());
    QVERIFY(form->FieldReady);
    QVERIFY(form->FieldDrawn);
    QVERIFY(!form->Timer1.Enabled());
    submenu->hide();
  }

  // Checks the countdown through the time remaining, where -1 means a stopped timer. The lower
  // limits of 900 and 400 leave 100 ms for a slow machine between starting the countdown and
  // reading it.
  void pacing() {
    auto form = StartProgram();
    // From start-up the timer counts 1000 ms.
    QVERIFY(form->Timer1.RemainingTime() > 900);
    Do(*form, "setpoints");
    QCOMPARE(form->Timer1.RemainingTime(), -1);
    Do(*form, "start");
    QCOMPARE(form->Timer1.Interval(), 1000);
    QVERIFY(form->Timer1.RemainingTime() > 900);

    // Choosing start or continue again does not restart the countdown.
    QTest::qWait(150);
    // After a wait of 150 ms about 850 of the 1000 ms are left; 860 allows for timer rounding.
    const int left = form->Timer1.RemainingTime();
    QVERIFY(left <= 860);
    Do(*form, "start");
    Do(*form, "continue");
    // A restarted countdown would be back near 1000 and so above the value read before the two
    // commands.
    QVERIFY(form->Timer1.RemainingTime() <= left);

    // The first generation switches to 500 ms and restarts the countdown.
    Do(*form, "tick");
    // The "tick" came from a direct call, not from the timer running out, so a full new countdown
    // here shows that the handler itself set the interval and restarted it.
    QCOMPARE(form->Timer1.Interval(), 500);
    QVERIFY(form->Timer1.RemainingTime() > 400 && form->Timer1.RemainingTime() <= 500);

    Do(*form, "pause");
    QCOMPARE(form->Timer1.RemainingTime(), -1);
    Do(*form, "continue");
    QVERIFY(form->Timer1.RemainingTime() > 400 && form->Timer1.RemainingTime() <= 500);

    // Laying out again (reset) stops it; the interval stays 500.
    Do(*form, "reset");
    QVERIFY(!form->Timer1.Enabled());
    Do(*form, "continue");
    QCOMPARE(form->Timer1.Interval(), 500);
  }

  // The moments the timer fires are taken as it fires, not when a poll
  // notices the number: a loaded machine polls late, never early.
  void firstGenerationComesAfterAFullSecond() {
    auto form = StartProgram();
    Do(*form, "setpoints");
    QElapsedTimer clock;
    std::vector<qint64> fired;
    // The form's own handler is kept and called from the replacement, which first notes the time.
    // The swap is made while "setpoints" has the timer stopped, so no firing can slip in before
    // the clock starts.
    const auto tick = form->Timer1.OnTimer;
    form->Timer1.OnTimer = [&] {
      fired.push_back(clock.elapsed());
      tick();
    };
    clock.start();
    Do(*form, "start");
    // This wait runs the event loop, which lets the real timer fire. Two firings are due after
    // about 1000 + 500 = 1500 ms, well within the 4000 allowed.
    QTRY_COMPARE_WITH_TIMEOUT(form->Labelpok.Caption(), QString("2"), 4000);
    QCOMPARE(fired.size(), std::size_t{2});
    // Only lower limits are checked, each 10 ms short of the nominal 1000 and 500 for timer
    // rounding; a late firing on a busy machine is no failure.
    QVERIFY2(fired[0] >= 990, qPrintable(QString::number(fired[0])));
    QVERIFY2(fired[1] - fired[0] >= 490, qPrintable(QString::number(fired[1] - fired[0])));
  }

  void clickMapsToCell_data() {
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("col"); // -1: not on the field
    QTest::addColumn<int>("row");
    // The x and y in the row names count from the outline, which lies at client 15, and a cell is
    // 20 wide. So cx 34 is x 19, column 0, and cx 35 is x 20, column 1: an inner grid line belongs
    // to the cell on its right or below it, while the outline at 0 belongs to none.
    QTest::newRow("first pixel inside the outline is (0,0)") << 16 << 16 << 0 << 0;
    QTest::newRow("left outline x 0 is rejected") << 15 << 100 << -1 << -1;
    QTest::newRow("top outline y 0 is rejected") << 100 << 15 << -1 << -1;
    QTest::newRow("left of the field is rejected") << 5 << 100 << -1 << -1;
    QTest::newRow("cx 34 is still column 0") << 34 << 40 << 0 << 1;
    QTest::newRow("cx 35 is column 1") << 35 << 40 << 1 << 1;
    QTest::newRow("cy 35 is row 1") << 40 << 35 << 1 << 1;
    QTest::newRow("x 620 is column 31") << 635 << 40 << 31 << 1;
    QTest::newRow("x 639 (cx 654) is column 31") << 654 << 40 << 31 << 1;
    // x 640 would be 640 / 20 = column 32, one past the last column, 31. The same holds below for
    // y 500, which would be row 25.
    QTest::newRow("x 640 (cx 655) is rejected") << 655 << 40 << -1 << -1;
    QTest::newRow("y 480 is row 24") << 40 << 495 << 1 << 24;
    QTest::newRow("y 499 (cy 514) is row 24") << 40 << 514 << 1 << 24;
    QTest::newRow("y 500 (cy 515) is rejected") << 40 << 515 << -1 << -1;
    QTest::newRow("bottom right corner is (31,24)") << 654 << 514 << 31 << 24;
    QTest::newRow("label area is rejected") << 330 << 530 << -1 << -1;
  }
  void clickMapsToCell() {
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, col);
    QFETCH(int, row);
    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "bacteria");
    Click(*form, cx, cy);
    // Stays an empty world for the rejected points. Comparing whole worlds also catches a click
    // that edits some other cell.
    TWorld expected;
    if (col >= 0) {
      expected = WorldFromPicture({col, row}, {"B"});
    }
    QCOMPARE(form->World, expected);
    QCOMPARE(FieldPictureOnImage(form->Canvas().Image()), FieldPicture(expected));
  }

  void clickEdits_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("cell"); // what (3,3) holds afterwards
    QTest::newRow("place") << QStringList{"bacteria", "click 3 3"} << "B";
    QTest::newRow("place and remove") << QStringList{"bacteria", "click 3 3", "click 3 3"} << ".";
    QTest::newRow("place, remove, place again")
        << QStringList{"bacteria", "click 3 3", "click 3 3", "click 3 3"} << "B";
    QTest::newRow("bacterium to virus")
        << QStringList{"bacteria", "click 3 3", "viruses", "click 3 3"} << "V";
    QTest::newRow("virus to bacterium")
        << QStringList{"viruses", "click 3 3", "bacteria", "click 3 3"} << "B";
    // EditMode is still ckEmpty at this point, so the click has no kind to place and the cell
    // stays empty.
    QTest::newRow("no kind chosen") << QStringList{"click 3 3"} << ".";
    QTest::newRow("during a run") << QStringList{"viruses", "start", "tick", "click 3 3"} << "V";
  }
  void clickEdits() {
    QFETCH(QStringList, commands);
    QFETCH(QString, cell);
    auto form = StartProgram();
    Do(*form, "setpoints");
    for (const QString& command : commands) {
      Do(*form, command);
    }
    QCOMPARE(QString(KindLetter(form->World.KindGrid(3, 3))), cell);
    // Together with the cell's letter, the total shows that no other cell was changed.
    QCOMPARE(OrganismCount(form->World), cell == "." ? 0 : 1);
    QCOMPARE(FieldPictureOnImage(form->Canvas().Image()), FieldPicture(form->World));
    // The picture is read at disc centres only, so damage to the lines from drawing or erasing a
    // disc would show up here and not in the check above.
    QCOMPARE(GridDefect(form->Canvas().Image()), QString());
  }

  void clicksBeforeLayOutDoNothing() {
    auto form = StartProgram();
    Do(*form, "bacteria");
    ClickCell(*form, 3, 3);
    QCOMPARE(form->World, TWorld{});
    // (25, 25) is the middle of cell (0,0), which would be white had the field been drawn.
    QCOMPARE(form->Canvas().Image().pixel(25, 25), ToQRgb(clSkyBlue)); // nothing drawn
  }

  void onlyAWholeLeftClickEdits_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("picture"); // cells (3,3) and (4,3) afterwards
    const QPoint p = CellCentre(3, 3);
    const auto at = [](const char* verb, QPoint a) {
      return QString("%1 %2 %3").arg(verb).arg(a.x()).arg(a.y());
    };
    QTest::newRow("left click") << at("at", p) << "B.";
    QTest::newRow("right click") << at("right", p) << "..";
    // A second edit would remove the bacterium again and leave "..", so "B." shows that the double
    // click counted once.
    QTest::newRow("double click edits once") << at("double", p) << "B.";
    const QString outside = at("drag", p) + " 700 600";
    QTest::newRow("press inside, release outside") << outside << "..";
    // Becomes "drag 85 85 105 85", from the middle of cell (3,3) to the middle of (4,3). The edit
    // lands where the button is released, not where it was pressed.
    QTest::newRow("press inside, release on the next cell")
        << at("drag", p) + QString(" %1 %2").arg(p.x() + 20).arg(p.y()) << ".B";
  }
  void onlyAWholeLeftClickEdits() {
    QFETCH(QString, gesture);
    QFETCH(QString, picture);
    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "bacteria");
    Do(*form, gesture);
    // Reads two cells side by side, starting at (3,3); the count below makes sure that nothing
    // appeared outside them.
    QCOMPARE(PictureOf(form->World, {3, 3}, 2, 1), TPicture{picture.toStdString()});
    QCOMPARE(OrganismCount(form->World), static_cast<std::int32_t>(picture.count('B')));
  }

  void middleClickDoesNothing() {
    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "bacteria");
    Click(*form, 65, 65, Qt::MiddleButton);
    QCOMPARE(OrganismCount(form->World), 0);
  }

  void pictureFollowsTheWorld() {
    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "bacteria");
    for (int col = 0; col < 32; col += 1) {
      // Bacteria go where column and row leave the same remainder on division by 3, which makes
      // diagonal stripes over the whole field: column 0 gets rows 0, 3 up to 24, column 1 gets
      // rows 1, 4 up to 22.
      for (int row = (col * 7) % 3; row < 25; row += 3) {
        ClickCell(*form, col, row);
      }
    }
    Do(*form, "viruses");
    for (int col = 0; col < 32; col += 4) {
      // Eight viruses, at (0,0), (4,20), (8,15), (12,10) and so on. The first lands on a bacterium
      // and turns it into a virus; the others fall on empty cells between the stripes.
      ClickCell(*form, col, (col * 5) % 25);
    }
    Do(*form, "start");
    for (int generation = 1; generation <= 12; ++generation) {
      Do(*form, "tick");
      // Checking after each generation catches a cell that changed in the world but was not
      // redrawn, even if a later generation would hide it.
      QCOMPARE(FieldPictureOnImage(form->Canvas().Image()), FieldPicture(form->World));
      QCOMPARE(GridDefect(form->Canvas().Image()), QString());
    }
    QCOMPARE(form->Labelpok.Caption(), QString("12"));
    // What the window shows when asked to repaint is the same picture.
    const QImage shown = form->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both readers need opaque pixels, which the conversion to RGB32 gives: a pixel with another
    // alpha would read as '?' and would not equal the opaque black of a grid line.
    QCOMPARE(FieldPictureOnImage(shown), FieldPicture(form->World));
    QCOMPARE(GridDefect(shown), QString());
    // One point left of the field and one right of it, where the repainted window must still show
    // the background.
    QCOMPARE(shown.pixelColor(5, 5), QColor(166, 202, 240));
    QCOMPARE(shown.pixelColor(660, 300), QColor(166, 202, 240));
  }
};

// Supplies main() with the application object that widgets need and runs the private slots. The
// include after it brings in the meta-object code for a Q_OBJECT class defined in a source file;
// without it the test does not link.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
