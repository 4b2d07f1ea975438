// A line spoken to the screen reader user without moving their focus: an
// objectless notification among the client area's accessible children,
// never drawn, whose name is the line last said. Qt 6.8 sends an
// announcement event from it, which Orca 48 speaks as it stands. Qt 6.4
// sends no announcement events, and of what it can send without moving
// the focus only this reaches the user of Orca 43, which drops the name
// changes of cells and labels: Orca presents a notification each time it
// is shown, so saying a line renames it and reports it shown again.
#pragma once

#include <QAccessibleInterface>
#include <QString>

class QWidget;

class TAnnouncement final : public QAccessibleInterface {
public:
  // A child of `client`'s interface; the client area outlives it.
  explicit TAnnouncement(const QWidget& client);

  // Tells `line` to the screen reader; nothing without one.
  void Say(const QString& line);

  // QAccessibleInterface: a childless notification with no place on the
  // screen, named after the line last said.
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
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override;

private:
  const QWidget& client_;
  QString line_;
};
