// The field as assistive technology reads it: a read-only table named
// "Поле" of 25 rows and 32 columns, each cell named after what it holds
// ("Пусто", "Бактерия", "Вирус") and lying where the cell is drawn, with
// numbered row and column headers that are not drawn
// (field_header_accessible.h). The table and its cells take the keyboard
// focus as a table's do: while the client area has it, the table is
// focused and so is the cell under the keyboard cursor. A cell's one
// action, "Activate", clicks it: Orca 48 clicks the object it reviews by
// that action, and edits the cell as the mouse does. None has a QObject;
// all live in Qt's accessibility cache, registered there by the table, and
// go when the table is deleted.
#pragma once

#include <array>
#include <functional>

#include <QAccessible>
#include <QAccessibleInterface>

#include "field_header_accessible.h"
#include "simulation/world.h"

class QWidget;
class TFieldCellAccessible;

// What a cell holding `kind` is called.
QString CellName(std::int32_t kind);

// Where the keyboard is on the field.
struct TFieldFocus {
  TCell Cursor{0, 0};
  // The client area has the keyboard focus.
  bool Focused = false;
};

class TFieldAccessible final : public QAccessibleInterface, public QAccessibleTableInterface {
public:
  // Reads kinds from `world` and the focus from `focus` at every question;
  // `client` is the widget the field is drawn on, whose accessible
  // interface is the table's parent. All three outlive the table. A cell's
  // action (ActivateAction) calls `activate` with the cell.
  TFieldAccessible(const TWorld& world, const QWidget& client, const TFieldFocus& focus,
                   std::function<void(TCell)> activate);
  TFieldAccessible(const TFieldAccessible&) = delete;
  TFieldAccessible& operator=(const TFieldAccessible&) = delete;
  // Deletes the cells and headers it made.
  ~TFieldAccessible() override;

  // The cell's interface: made and registered the first time it is asked
  // for, the same one afterwards.
  TFieldCellAccessible* Cell(TCell cell) const;
  // The header of a column or a row, made and registered as a cell is.
  TFieldHeaderAccessible* ColumnHeader(int col) const;
  TFieldHeaderAccessible* RowHeader(int row) const;
  // The cell's logical square on the screen, in global coordinates.
  QRect CellRect(TCell cell) const;
  const TWorld& World() const { return world_; }
  const TFieldFocus& Focus() const { return focus_; }
  void Activate(TCell cell) const { activate_(cell); }

  // QAccessibleInterface. The children are the cells, row by row, then
  // the row headers and the column headers, each in order.
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override { return CellCount + RowCount + ColCount; }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Table; }
  QAccessible::State state() const override;
  // The cursor's cell while the table is focused.
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTableInterface: a row's and a column's description is its
  // header's name; no caption, no summary, nothing selected or selectable.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override { return HeaderName(column); }
  QString rowDescription(int row) const override { return HeaderName(row); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return ColCount; }
  int rowCount() const override { return RowCount; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // The table reads the world at every question, so there is nothing to
  // bring up to date.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
  // The header kept in `made`, made and registered there on the first call.
  TFieldHeaderAccessible* Header(TFieldHeaderAccessible*& made, QAccessible::Role role,
                                 int index) const;

  const TWorld& world_;
  const QWidget& client_;
  const TFieldFocus& focus_;
  const std::function<void(TCell)> activate_;
  mutable std::array<TFieldCellAccessible*, CellCount> cells_{};
  mutable std::array<TFieldHeaderAccessible*, ColCount> columnHeaders_{};
  mutable std::array<TFieldHeaderAccessible*, RowCount> rowHeaders_{};
};

// A cell's action: "Activate", GTK's name for a cell's own function, one
// of those by which Orca 48 clicks a reviewed object. Not Qt's "Press":
// Orca 43 clicks with the mouse, and when under load it takes its click
// for lost although it lands later, it presses the object as well, so the
// cell would be edited twice.
QString ActivateAction();

class TFieldCellAccessible final : public QAccessibleInterface,
                                   public QAccessibleTableCellInterface,
                                   public QAccessibleActionInterface {
public:
  TFieldCellAccessible(const TFieldAccessible& table, TCell cell);

  // QAccessibleInterface: a childless cell whose name is its kind.
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return table_.window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return table_.CellRect(cell_); }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTableCellInterface: one cell wide and high, never selected,
  // under its column's header and beside its row's.
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return cell_.Col; }
  int rowIndex() const override { return cell_.Row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

  // QAccessibleActionInterface: ActivateAction clicks the cell.
  QStringList actionNames() const override { return {ActivateAction()}; }
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  const TFieldAccessible& table_;
  const TCell cell_;
};
