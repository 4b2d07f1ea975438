// The main menu: exact captions, commands on trigger, a submenu's OnClick
// before it shows, and the program's seven captions in one row.
#include <QAccessible>
#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "platform/form.h"
#include "platform/menu.h"

namespace {

// Callers that need real geometry or input must still wait for the window to be exposed. They
// declare the form before the menu, so the menu is destroyed first.
void ShowWithMenu(TForm& form, TMainMenu& menu, int clientWidth) {
  form.SetMenu(menu);
  form.SetClientSize(clientWidth, 100);
  form.Show();
}

// How often a submenu's OnClick ran, and whether the submenu was ever
// already visible when it did.
struct TOpenings {
  int Count = 0;
  bool VisibleInHandler = false;
};

// Needs an item that already has a child, because the handler dereferences Submenu(). Both
// arguments are captured by reference and must outlive every opening.
void WatchOpenings(TMenuItem& item, TOpenings& openings) {
  item.OnClick = [&item, &openings] {
    ++openings.Count;
    // Once true it stays true, so a single check at the end of a test covers all the openings.
    openings.VisibleInHandler = openings.VisibleInHandler || item.Submenu()->isVisible();
  };
}

} // namespace

// Each test builds its own menu. Those about captions, triggering and addresses work on the
// QAction objects without a window, while those about clicks, keys, layout and accessibility put
// the menu on a shown form and go through the real menu bar.
class MenuTest : public QObject {
  Q_OBJECT

private slots:
  void captionsKeptExactly_data();
  void captionsKeptExactly();
  void plainItemClicksWhenChosen();
  void plainItemClicksFromTheBar();
  void submenuClicksEachTimeBeforeShowing();
  void submenuOpenedByKeyboardClicksToo();
  void itemsKeepTheirAddresses();
  void programCaptionsFitInOneRow();
  void itemsReadWithoutTheirPadding();
};

void MenuTest::captionsKeptExactly_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("shown");

  QTest::newRow("spaces on both sides stay")
      << QStringLiteral("    Начать игру    ") << QStringLiteral("    Начать игру    ");
  QTest::newRow("uneven spaces stay")
      << QStringLiteral("   Задать точки    ") << QStringLiteral("   Задать точки    ");
  // Qt reads a single ampersand in an action's text as a shortcut marker, so the action must carry
  // it doubled while Caption() still returns the text as given.
  QTest::newRow("an ampersand is shown as itself")
      << QStringLiteral(" Bacteria & viruses ") << QStringLiteral(" Bacteria && viruses ");
}

void MenuTest::captionsKeptExactly() {
  QFETCH(QString, caption);
  QFETCH(QString, shown);

  TMainMenu menu;
  TMenuItem& top = menu.Add(caption);
  TMenuItem& child = top.Add(caption);
  QCOMPARE(top.Caption(), caption);
  QCOMPARE(child.Caption(), caption);
  QCOMPARE(top.Action()->text(), shown);
  QCOMPARE(child.Action()->text(), shown);
  QCOMPARE(menu.Bar()->actions().constFirst(), top.Action());
}

void MenuTest::plainItemClicksWhenChosen() {
  TMainMenu menu;
  TMenuItem& top = menu.Add(QStringLiteral(" Settings "));
  int opened = 0;
  int chosen = 0;
  top.OnClick = [&] { ++opened; };
  // Adding a child is what gives top a submenu. Its OnClick was set before that and must not run
  // when the child is chosen.
  TMenuItem& child = top.Add(QStringLiteral(" Speed "));
  child.OnClick = [&] { ++chosen; };

  QCOMPARE(top.Submenu() != nullptr, true);
  QCOMPARE(child.Submenu(), nullptr);
  // Triggers the action directly, so the submenu never opens and opened has to stay 0.
  child.Action()->trigger();
  QCOMPARE(chosen, 1);
  QCOMPARE(opened, 0);
}

void MenuTest::plainItemClicksFromTheBar() {
  TForm form;
  TMainMenu menu;
  menu.Add(QStringLiteral(" Start "));
  // Second on the bar, so the click has to reach the right item and not merely the first one.
  TMenuItem& exit = menu.Add(QStringLiteral(" Exit "));
  int chosen = 0;
  exit.OnClick = [&] { ++chosen; };
  ShowWithMenu(form, menu, 300);
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  QMenuBar* bar = menu.Bar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(exit.Action()).center());
  QTRY_COMPARE(chosen, 1);
}

// The handler runs before the submenu is visible, on every opening, and the
// opening itself is not taken for choosing a command.
void MenuTest::submenuClicksEachTimeBeforeShowing() {
  TForm form;
  TMainMenu menu;
  TMenuItem& settings = menu.Add(QStringLiteral("   Настройка   "));
  settings.Add(QStringLiteral(" Speed "));
  TOpenings openings;
  WatchOpenings(settings, openings);
  ShowWithMenu(form, menu, 300);
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  QMenuBar* bar = menu.Bar();
  const QPoint on = bar->actionGeometry(settings.Action()).center();
  for (int time = 1; time <= 2; ++time) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, on);
    QTRY_VERIFY(settings.Submenu()->isVisible());
    // Checked inside the loop, so each opening must add exactly one call: a handler that ran twice
    // on the first opening and not at all on the second would fail here.
    QCOMPARE(openings.Count, time);
    settings.Submenu()->close();
    // The submenu has to be gone before the next click, otherwise that click would meet an open
    // popup instead of opening it again.
    QTRY_VERIFY(!settings.Submenu()->isVisible());
  }
  QVERIFY(!openings.VisibleInHandler);
  QCOMPARE(openings.Count, 2);
}

void MenuTest::submenuOpenedByKeyboardClicksToo() {
  TForm form;
  TMainMenu menu;
  menu.Add(QStringLiteral(" Start "));
  TMenuItem& settings = menu.Add(QStringLiteral(" Settings "));
  settings.Add(QStringLiteral(" Speed "));
  TOpenings openings;
  WatchOpenings(settings, openings);
  ShowWithMenu(form, menu, 300);
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  QMenuBar* bar = menu.Bar();
  // Making an item with a submenu active on the bar also pops the submenu up, which gives the
  // first opening without the mouse.
  bar->setActiveAction(settings.Action());
  QTRY_VERIFY(settings.Submenu()->isVisible());
  QCOMPARE(openings.Count, 1);
  // Escape closes the submenu and leaves the bar's item highlighted; Down
  // opens it again from the keyboard.
  QTest::keyClick(settings.Submenu(), Qt::Key_Escape);
  QTRY_VERIFY(!settings.Submenu()->isVisible());
  QTest::keyClick(bar, Qt::Key_Down);
  QTRY_VERIFY(settings.Submenu()->isVisible());
  QCOMPARE(openings.Count, 2);
  QVERIFY(!openings.VisibleInHandler);
}

void MenuTest::itemsKeepTheirAddresses() {
  TMainMenu menu;
  TMenuItem& first = menu.Add(QStringLiteral(" first "));
  TMenuItem& firstChild = first.Add(QStringLiteral(" first child "));
  // Enough additions at both levels to force a growing array to move its elements. The references
  // taken above must survive that, so items need storage that stays in place.
  for (int i = 0; i < 100; ++i) {
    menu.Add(QString::number(i));
    first.Add(QString::number(i));
  }
  QCOMPARE(first.Caption(), QStringLiteral(" first "));
  QCOMPARE(firstChild.Caption(), QStringLiteral(" first child "));
  // The child's action must also still be the one that the submenu holds, in first position.
  QCOMPARE(first.Submenu()->actions().constFirst(), firstChild.Action());
}

void MenuTest::programCaptionsFitInOneRow() {
  const QStringList captions{
      QStringLiteral("    Начать игру    "),    QStringLiteral("   Пауза   "),
      QStringLiteral("   Продолжить жизнь   "), QStringLiteral("   Задать точки    "),
      QStringLiteral("    Сбросить    "),       QStringLiteral("   Настройка   "),
      QStringLiteral("    Выход   "),
  };
  TForm form;
  TMainMenu menu;
  QList<QAction*> actions;
  for (const QString& caption : captions) {
    actions.append(menu.Add(caption).Action());
  }
  ShowWithMenu(form, menu, 677);
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));

  QMenuBar* bar = menu.Bar();
  // Text width depends on the font, so the fit at 677 pixels means something only with this
  // family. A missing font shows up here rather than as a puzzling layout failure.
  QCOMPARE(QFontInfo(bar->font()).family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(bar->width(), 677);
  const int row = bar->actionGeometry(actions.constFirst()).top();
  for (QAction* action : actions) {
    const QRect geometry = bar->actionGeometry(action);
    // An item that the bar has no room for gets an empty rectangle, so this catches captions that
    // were pushed off the row.
    QVERIFY2(!geometry.isEmpty(), qPrintable(action->text()));
    QVERIFY2(bar->rect().contains(geometry), qPrintable(action->text()));
    QCOMPARE(geometry.top(), row);
  }
  // The object name Qt gives the button that collects items which do not fit. It may not exist at
  // all, so null passes as well as hidden.
  const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  QVERIFY(overflow == nullptr || !overflow->isVisible());
}

void MenuTest::itemsReadWithoutTheirPadding() {
  TForm form;
  TMainMenu menu;
  TMenuItem& pause = menu.Add("   Пауза   ");
  TMenuItem& points = menu.Add("   Задать точки    ");
  TMenuItem& bacteria = points.Add("Бактерии");
  ShowWithMenu(form, menu, 400);
  QVERIFY(QTest::qWaitForWindowExposed(form.Window()));
  // The tree checked below runs from the bar to its items, from an item to its submenu, and from
  // the submenu to its lines.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(menu.Bar());
  QVERIFY(bar);
  QCOMPARE(bar->childCount(), 2);
  QAccessibleInterface* first = bar->child(0);
  QAccessibleInterface* second = bar->child(1);
  QCOMPARE(first->object(), pause.Action());
  // Only the accessible name is trimmed; the action's own text keeps its spaces, as checked
  // further down.
  QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Пауза"));
  QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Задать точки"));
  QCOMPARE(first->role(), QAccessible::MenuItem);
  QCOMPARE(first->parent(), bar);
  QCOMPARE(bar->indexOfChild(second), 1);
  // Where the bar shows it, with its padding on the screen.
  QCOMPARE(first->rect(),
           QRect(menu.Bar()->mapToGlobal(menu.Bar()->actionGeometry(pause.Action()).topLeft()),
                 menu.Bar()->actionGeometry(pause.Action()).size()));
  QCOMPARE(pause.Action()->text(), QStringLiteral("   Пауза   "));
  // The submenu is the item's child, its line named as given.
  QCOMPARE(first->childCount(), 0);
  // The submenu counts as one child whatever it contains; the line Бактерии is found beneath the
  // popup, not directly under the item.
  QCOMPARE(second->childCount(), 1);
  QAccessibleInterface* popup = second->child(0);
  QCOMPARE(popup->object(), points.Submenu());
  QCOMPARE(second->indexOfChild(popup), 0);
  QAccessibleInterface* line = QAccessible::queryAccessibleInterface(bacteria.Action());
  QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Бактерии"));
  QCOMPARE(line->parent(), popup);
  // The one the bar is on is focused; a command runs when pressed.
  menu.Bar()->setActiveAction(pause.Action());
  // Pause has no submenu, so making it active moves the focus without opening anything.
  QVERIFY(first->state().focused && !second->state().focused);
  bool ran = false;
  pause.OnClick = [&ran] { ran = true; };
  QCOMPARE(first->actionInterface()->actionNames(),
           QStringList{QAccessibleActionInterface::pressAction()});
  // The result is checked straight afterwards with no event loop in between, so the press must run
  // OnClick before it returns. The handler was set after the interface was obtained and must still
  // be found.
  first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QVERIFY(ran);
  // An item with a submenu offers to show it in place of being pressed, in line with a click on it
  // opening the submenu.
  QCOMPARE(second->actionInterface()->actionNames(),
           QStringList{QAccessibleActionInterface::showMenuAction()});
}

QTEST_MAIN(MenuTest)
#include "menu_test.moc"
