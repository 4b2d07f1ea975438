// The window's layout and its handlers.
#include "Unit1.h"

#include <QKeyEvent>
#include <QString>

#include "field_geometry.h"
#include "simulation/editing.h"
#include "simulation/generation.h"

namespace {

constexpr int FirstInterval = 1000; // the timer's interval when the window is created
// Takes over in Timer1Timer once a generation has run, so the wait before the first one is up to
// 1000 ms and later ones come every 500 ms. No handler here goes back to FirstInterval.
constexpr int RunInterval = 500;

TFont GenerationFont(bool italic) {
  return TFont{"Times New Roman", 20, italic};
}

} // namespace

TForm1::TForm1() {
  SetCaption("Form1");
  SetClientSize(ClientWidth, ClientHeight);
  SetColor(clSkyBlue);
  SetMenu(MainMenu1);
  OnClick = [this](std::int32_t x, std::int32_t y) { FormClick(x, y); };
  OnRedraw = [this] { FormRedraw(); };
  OnKeyPress = [this](const QKeyEvent& key) { return FormKeyPress(key); };
  OnFocusChange = [this](bool focused) { FieldAnnouncer.FocusChanged(focused); };

  N1.OnClick = [this] { N1Click(); };
  N2.OnClick = [this] { N2Click(); };
  N3.OnClick = [this] { N3Click(); };
  N4.OnClick = [this] { N4Click(); };
  N7.OnClick = [this] { N7Click(); };
  N8.OnClick = [this] { N8Click(); };
  N5.OnClick = [this] { N5Click(); };
  // N9 ("   Настройка   ") and N10 ("    Выход   ") do nothing.

  Label1.SetBounds(224, 520, 96, 22);
  Label1.SetFont(GenerationFont(true));
  Label1.SetCaption("Поколение:");
  Labelpok.SetBounds(320, 520, 0, 22);
  Labelpok.SetFont(GenerationFont(false));
  Labelpok.SetLabelledBy(Label1);

  Timer1.SetInterval(FirstInterval);
  Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm1::N1Click() {
  Timer1.SetEnabled(true);
  // Chosen before the field is laid out, this starts the timer but leaves Running false, and
  // Timer1Timer returns at each tick.
  if (FieldReady) {
    Running = true;
  }
}

void TForm1::N2Click() {
  Timer1.SetEnabled(false);
  // The caption is empty until a generation has run and again after LayOutField, so a pause then
  // says nothing.
  if (!Labelpok.Caption().isEmpty()) {
    SayGeneration();
  }
}

void TForm1::N3Click() {
  // Running is left as it is: a laid-out field that was never started stays still, while one reset
  // after a start runs on from here.
  Timer1.SetEnabled(true);
}

void TForm1::N4Click() {
  // The submenu opens each time a kind is chosen, so laying out again would wipe the organisms
  // already placed.
  if (!FieldDrawn) {
    LayOutField();
  }
  FieldDrawn = true;
}

void TForm1::N5Click() {
  // Keeps the next opening of N4 from clearing what is placed after this reset.
  FieldDrawn = true;
  LayOutField();
}

void TForm1::N7Click() {
  EditMode = ckBacterium;
}

void TForm1::N8Click() {
  EditMode = ckVirus;
}

void TForm1::Timer1Timer() {
  if (!FieldReady || !Running) {
    return;
  }
  StepGeneration(World, Painter);
  FieldAnnouncer.FieldChanged();
  Labelpok.SetCaption(QString::number(World.Generation));
  Timer1.SetInterval(RunInterval);
}

void TForm1::FormClick(std::int32_t x, std::int32_t y) {
  if (!FieldReady) {
    return;
  }
  if (const auto cell = CellAtClientPoint(x, y)) {
    EditFieldCell(*cell);
  }
}

void TForm1::EditFieldCell(TCell cell) {
  EditCell(World, Painter, cell.Col, cell.Row, EditMode);
  // CellEdited must come before FollowCursor, which reads the cursor back from the announcer.
  FieldAnnouncer.CellEdited(cell);
  FollowCursor();
}

void TForm1::FollowCursor() {
  const TCell cursor = FieldAnnouncer.Focus().Cursor;
  const TBox box = CellBox(cursor.Col, cursor.Row);
  // QRect built from two points includes both corners, while the box ends are exclusive: Left 10
  // and Right 30 give columns 10 to 29, width 20.
  SetKeyboardPlace(QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1)));
}

bool TForm1::FormKeyPress(const QKeyEvent& key) {
  const bool plain = key.modifiers() == Qt::NoModifier;
  if (key.key() == Qt::Key_Space && plain) {
    SayGeneration();
    return true;
  }
  // Return alone. Not the keypad's Enter: it is Orca's "where am I", and
  // Qt hands a key on to the window when the screen reader answers late.
  if (key.key() == Qt::Key_Return && plain && FieldReady) {
    // A held key edits once: its repeats would turn the cell back and forth.
    if (!key.isAutoRepeat()) {
      EditFieldCell(FieldAnnouncer.Focus().Cursor);
    }
    // A repeat counts as handled too, so it does not reach the announcer.
    return true;
  }
  if (!FieldAnnouncer.KeyPressed(key)) {
    return false;
  }
  FollowCursor();
  return true;
}

void TForm1::SayGeneration() {
  // What the window shows, "Поколение: 12", or "Поколение:" with no number.
  Announce((Label1.Caption() + ' ' + Labelpok.Caption()).trimmed());
}

void TForm1::FormRedraw() {
  if (!FieldReady) {
    return;
  }
  Painter.DrawEmptyField();
  for (std::int32_t col = 0; col < ColCount; ++col) {
    for (std::int32_t row = 0; row < RowCount; ++row) {
      // Empty cells need no drawing, as DrawEmptyField has just cleared them.
      if (World.MarkGrid(col, row) != 0) {
        Painter.DrawCell(col, row);
      }
    }
  }
}

// Running and EditMode survive, so after a reset clicks still place the kind chosen earlier.
void TForm1::LayOutField() {
  Painter.DrawEmptyField();
  ClearLayers(World);
  FieldAnnouncer.FieldLaidOut();
  FieldAnnouncer.FieldChanged();
  FollowCursor();
  FieldReady = true;
  Timer1.SetEnabled(false);
  Labelpok.SetCaption("");
}
