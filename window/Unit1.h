// The program's one window: the field, the menu bar that lays it out and
// runs the simulation, the generation number, and the timer that paces
// generations. It owns the world and the field painter for the life of the
// program.
#pragma once

#include <cstdint>

#include "field_announcer.h"
#include "field_painter.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/timer.h"
#include "simulation/world.h"

class QKeyEvent;

class TForm1 final : public TForm {
public:
  TForm1();

  // Components, in the order they appear. The menu items live in MainMenu1.
  TMainMenu MainMenu1;
  TMenuItem& N1 = MainMenu1.Add("    Начать игру    ");
  TMenuItem& N2 = MainMenu1.Add("   Пауза   ");
  TMenuItem& N3 = MainMenu1.Add("   Продолжить жизнь   ");
  TMenuItem& N4 = MainMenu1.Add("   Задать точки    ");
  TMenuItem& N7 = N4.Add("Бактерии");
  TMenuItem& N8 = N4.Add("Вирусы");
  TMenuItem& N5 = MainMenu1.Add("    Сбросить    ");
  TMenuItem& N9 = MainMenu1.Add("   Настройка   ");
  TMenuItem& N10 = MainMenu1.Add("    Выход   ");
  TLabel Label1{*this};
  TLabel Labelpok{*this};
  // Enabled at 1000 ms from the moment the window is created.
  TTimer Timer1;

  TWorld World;
  TFieldPainter Painter{Canvas(), World};
  // The field for a screen reader: its table, the keyboard cursor, and what
  // is said when a handler has changed the world.
  TFieldAnnouncer FieldAnnouncer{*this, World};

  // The kind a click places: ckEmpty until "Бактерии" or "Вирусы" is chosen.
  std::int32_t EditMode = ckEmpty;
  // The field has been laid out; until then clicks and ticks do nothing.
  bool FieldReady = false;
  // Set by starting the game once the field is ready; never cleared.
  bool Running = false;
  // The one-time lay-out of "   Задать точки    " is used up (by it or by
  // a reset).
  bool FieldDrawn = false;

  void N1Click(); // start
  void N2Click(); // pause
  void N3Click(); // continue
  void N4Click(); // the "set points" submenu opens: lays out the field the first time
  void N5Click(); // reset
  void N7Click(); // clicks place bacteria
  void N8Click(); // clicks place viruses
  void Timer1Timer();
  // A left click released at client point (x, y).
  void FormClick(std::int32_t x, std::int32_t y);
  // A key pressed on the client area: the arrows and the like walk the
  // field's keyboard cursor, Return edits the cell under it as a click on
  // it does, and Space says the generation number.
  bool FormKeyPress(const QKeyEvent& key);
  // The window's picture was lost to a new screen resolution: the field, if
  // it was laid out, is drawn again as the world holds it.
  void FormRedraw();

private:
  // A click on `cell`, or the edit key with the cursor there: the kind
  // chosen is placed, removed or converted, and the cursor comes to it.
  void EditFieldCell(TCell cell);
  // The keyboard's place on the window is the cursor's cell.
  void FollowCursor();
  // An empty field, an empty world, the timer stopped, no number shown.
  void LayOutField();
  // Tells a screen reader the generation number as the window shows it.
  void SayGeneration();
};
