// The field's row and column headers as assistive technology reads them:
// the row numbers 1 to 25 and the column numbers 1 to 32, each a header
// cell named by its number, as a table's headers are. Nothing of them is
// drawn: like a table's hidden headers they are invisible and take no room
// on the screen, yet a screen reader says the number of the row or column
// the focus comes into, and gives it when asked where it is. A header has
// no QObject; it lives in Qt's accessibility cache, registered by the
// table, and goes when the table is deleted.
#pragma once

#include <QAccessibleInterface>
#include <QList>

class TFieldAccessible;

// What the header of row or column `index` (from 0) is called: its number
// from 1.
QString HeaderName(int index);

class TFieldHeaderAccessible final : public QAccessibleInterface {
public:
  // The header of `table`'s column `index` (QAccessible::ColumnHeader) or
  // row `index` (QAccessible::RowHeader).
  TFieldHeaderAccessible(const TFieldAccessible& table, QAccessible::Role role, int index);

  // The header alone, as a cell lists its headers: the list is made once,
  // and a copy shares it, so handing it out allocates nothing.
  const QList<QAccessibleInterface*>& AsList() const { return asList_; }
  // The row's or column's index, from 0.
  int Index() const { return index_; }

  // QAccessibleInterface: a childless header cell named by its number.
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  // Empty: nothing is drawn.
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return role_; }
  // Invisible and read only.
  QAccessible::State state() const override;

private:
  const TFieldAccessible& table_;
  const QAccessible::Role role_;
  const int index_;
  const QList<QAccessibleInterface*> asList_{this};
};
