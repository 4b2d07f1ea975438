// The yardstick for the program's start-up figures: about the least a Qt
// Widgets window can be that looks like the program's from outside. Same
// title, a menu bar with the same seven captions in the same font, and a
// client area of the same fixed size that cannot be resized; no field, no
// labels, no timer.
#include <QApplication>
#include <QFont>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include "window/field_geometry.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Form1"));

  QMenuBar* bar = window.menuBar();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  bar->setFont(font);
  for (const char* caption :
       {"    Начать игру    ", "   Пауза   ", "   Продолжить жизнь   ", "   Задать точки    ",
        "    Сбросить    ", "   Настройка   ", "    Выход   "}) {
    bar->addAction(QString::fromUtf8(caption));
  }

  auto* client = new QWidget;
  client->setFixedSize(ClientWidth, ClientHeight);
  window.setCentralWidget(client);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  window.show();
  return application.exec();
}
