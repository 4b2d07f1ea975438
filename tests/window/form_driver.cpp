// Command words for driving the main window.
#include "form_driver.h"

#include <map>
#include <utility>

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include "simulation/random.h"
#include "window/field_geometry.h"

// Turns one-line text commands into the menu triggers, mouse events and key events that work the
// main window. A test calls StartProgram first: it sets the random seed before the form is built,
// so nothing the form runs draws from an older seed, and it shows the window, so that Run has a
// window handle to send events to. Run picks the action by the first word and reads the rest as
// arguments. Do wraps it and turns a false result into a test failure.
std::unique_ptr<TForm1> StartProgram() {
  SetRandomSeed(0);
  auto form = std::make_unique<TForm1>();
  form->Show();
  return form;
}

QPoint CellCentre(int col, int row) {
  return {FieldLeft + CellSize * col + CellSize / 2, FieldTop + CellSize * row + CellSize / 2};
}

bool Run(TForm1& form, const QString& command) {
  // split gives at least one word even for an empty command, so front() has something to refer to.
  // A missing or unreadable number comes out as 0: "click 4" clicks cell (4, 0).
  const QStringList words = command.split(' ');
  const QString& verb = words.front();
  const auto point = [&](qsizetype first) {
    return QPoint(words.value(first).toInt(), words.value(first + 1).toInt());
  };
  // Mouse events reach the top-level window, as the window system's do.
  QWindow* window = form.Window()->windowHandle();
  const auto at = [&](QPoint client) { return form.Client()->mapTo(form.Window(), client); };
  if (verb == "start") {
    form.N1.Action()->trigger();
  } else if (verb == "pause") {
    form.N2.Action()->trigger();
  } else if (verb == "continue") {
    form.N3.Action()->trigger();
  } else if (verb == "setpoints") {
    // Sends only the signal of an opening menu, without a popup that would stay open and take
    // later mouse and key events.
    emit form.N4.Submenu()->aboutToShow();
  } else if (verb == "bacteria") {
    form.N7.Action()->trigger();
  } else if (verb == "viruses") {
    form.N8.Action()->trigger();
  } else if (verb == "reset") {
    form.N5.Action()->trigger();
  } else if (verb == "settings") {
    form.N9.Action()->trigger();
  } else if (verb == "exit") {
    form.N10.Action()->trigger();
  } else if (verb == "tick") {
    // Calls the handler directly, so a step needs no waiting and the handler runs even while the
    // timer is stopped.
    form.Timer1.OnTimer();
  } else if (verb == "click") {
    QTest::mouseClick(window, Qt::LeftButton, {}, at(CellCentre(point(1).x(), point(1).y())));
  } else if (verb == "at") {
    QTest::mouseClick(window, Qt::LeftButton, {}, at(point(1)));
  } else if (verb == "right") {
    QTest::mouseClick(window, Qt::RightButton, {}, at(point(1)));
  } else if (verb == "double") {
    // Press, release, and a second press that Qt reports as a double click.
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(point(1)));
  } else if (verb == "key") {
    // Keys reach the window as the window system's do, and go to its focus.
    static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"Left", {Qt::Key_Left, {}}},
        {"Right", {Qt::Key_Right, {}}},
        {"Up", {Qt::Key_Up, {}}},
        {"Down", {Qt::Key_Down, {}}},
        {"Home", {Qt::Key_Home, {}}},
        {"End", {Qt::Key_End, {}}},
        {"PageUp", {Qt::Key_PageUp, {}}},
        {"PageDown", {Qt::Key_PageDown, {}}},
        {"ctrl+Home", {Qt::Key_Home, Qt::ControlModifier}},
        {"ctrl+End", {Qt::Key_End, Qt::ControlModifier}},
        {"Escape", {Qt::Key_Escape, {}}},
        {"Return", {Qt::Key_Return, {}}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
        {"shift+Return", {Qt::Key_Return, Qt::ShiftModifier}},
        {"ctrl+Return", {Qt::Key_Return, Qt::ControlModifier}},
        {"a", {Qt::Key_A, {}}},
        {"space", {Qt::Key_Space, {}}}};
    // A missing or unlisted key name is refused like an unknown verb; names are case-sensitive.
    const auto key = keys.find(words.value(1));
    if (key == keys.end()) {
      return false;
    }
    QTest::keyClick(window, key->second.first, key->second.second);
  } else if (verb == "hold") {
    // Return held down: its press, three repeats the window system sends
    // while it stays down, and its release.
    for (const bool repeat : {false, true, true, true}) {
      QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, "\r", repeat);
    }
    QTest::simulateEvent(window, false, Qt::Key_Return, Qt::NoModifier, "\r", false);
  } else if (verb == "cursor") {
    // The keyboard cursor brought to cell (C, R) from the first cell.
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    // "cursor 2 3" sends two Rights and three Downs; ctrl+Home first makes the result independent
    // of where the cursor was.
    for (int col = 0; col < point(1).x(); ++col) {
      QTest::keyClick(window, Qt::Key_Right);
    }
    for (int row = 0; row < point(1).y(); ++row) {
      QTest::keyClick(window, Qt::Key_Down);
    }
  } else if (verb == "drag") {
    QTest::mousePress(window, Qt::LeftButton, {}, at(point(1)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(point(3)));
  } else {
    return false;
  }
  return true;
}

void Do(TForm1& form, const QString& command) {
  // QVERIFY2 returns from this function only, so the calling test is marked failed but goes on
  // with its next command.
  QVERIFY2(Run(form, command), qPrintable("unknown command " + command));
}
