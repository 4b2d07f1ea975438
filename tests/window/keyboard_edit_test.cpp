// Editing from the keyboard: Return edits the cell under the keyboard
// cursor exactly as a left click on that cell does, in the world and in the
// picture; other keys (the keypad's Enter, which is the screen reader's
// "where am I", among them) and held keys do not.
#include <QTest>

#include "field_picture.h"
#include "form_driver.h"
#include "world_picture.h"

namespace {

// Runs `commands` on a fresh laid-out window, with each "edit C R" done by
// `edit`: a click on the cell, or the keyboard cursor brought there and the
// key pressed.
std::unique_ptr<TForm1> Edited(const QStringList& commands, const QString& edit) {
  auto form = StartProgram();
  Do(*form, "setpoints");
  for (const QString& command : commands) {
    if (command.startsWith("edit ")) {
      const QString cell = command.mid(5);
      if (edit == "click") {
        Do(*form, "click " + cell);
      } else {
        Do(*form, "cursor " + cell);
        Do(*form, "key " + edit);
      }
    } else {
      Do(*form, command);
    }
  }
  return form;
}

} // namespace

class KeyboardEditTest : public QObject {
  Q_OBJECT

private slots:
  void keyEditsAsAClickDoes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("commands");
    const QList<std::pair<const char*, QStringList>> cases{
        {"place", {"bacteria", "edit 3 3"}},
        {"place and remove", {"bacteria", "edit 3 3", "edit 3 3"}},
        {"bacterium to virus", {"bacteria", "edit 3 3", "viruses", "edit 3 3"}},
        {"virus to bacterium", {"viruses", "edit 0 24", "bacteria", "edit 0 24"}},
        {"no kind chosen", {"edit 31 0"}},
        {"a clicked cell", {"viruses", "click 5 5", "edit 5 5"}},
        {"beside others", {"bacteria", "click 30 23", "click 31 24", "edit 31 23"}},
        {"during a run", {"viruses", "edit 7 8", "start", "tick", "edit 7 9", "tick"}},
        {"after a reset", {"bacteria", "edit 2 2", "reset", "edit 2 2"}},
    };
    for (const auto& [name, commands] : cases) {
      QTest::newRow(name) << QString("Return") << commands;
    }
  }
  void keyEditsAsAClickDoes() {
    QFETCH(QString, key);
    QFETCH(QStringList, commands);
    const auto clicked = Edited(commands, "click");
    const auto keyed = Edited(commands, key);
    QCOMPARE(keyed->World, clicked->World);
    QCOMPARE(keyed->Canvas().Image(), clicked->Canvas().Image());
    QCOMPARE(FieldPictureOnImage(keyed->Canvas().Image()), FieldPicture(keyed->World));
  }

  void onlyAPlainEditKeyEdits_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("cell"); // what (2,1) holds afterwards
    QTest::newRow("Return") << "key Return"
                            << "B";
    QTest::newRow("held Return edits once") << "hold"
                                            << "B";
    QTest::newRow("the keypad's Enter") << "key Enter"
                                        << ".";
    QTest::newRow("shift+Return") << "key shift+Return"
                                  << ".";
    QTest::newRow("ctrl+Return") << "key ctrl+Return"
                                 << ".";
    QTest::newRow("space") << "key space"
                           << ".";
  }
  void onlyAPlainEditKeyEdits() {
    QFETCH(QString, key);
    QFETCH(QString, cell);
    auto form = StartProgram();
    Do(*form, "setpoints");
    Do(*form, "bacteria");
    Do(*form, "cursor 2 1");
    Do(*form, key);
    QCOMPARE(QString(KindLetter(form->World.KindGrid(2, 1))), cell);
    QCOMPARE(OrganismCount(form->World), cell == "." ? 0 : 1);
  }

  void editKeyBeforeTheLayOutDoesNothing() {
    auto form = StartProgram();
    Do(*form, "bacteria");
    Do(*form, "key Return");
    QCOMPARE(form->World, TWorld{});
    QCOMPARE(form->Canvas().Image().pixel(25, 25), ToQRgb(clSkyBlue)); // nothing drawn
  }
};

QTEST_MAIN(KeyboardEditTest)
#include "keyboard_edit_test.moc"
