// How assistive technology sees a form's client area: as Qt sees any plain
// widget (a filler whose children are its labels), plus at most one more
// child that the form's owner supplies for what the client area draws
// without a widget of its own, and last the client area's spoken line once
// it has one. The supplied child holds the focus when the client area has
// it and the child names a focus of its own.
#pragma once

#include <QAccessibleWidget>

class TClientArea;

class TClientAreaAccessible final : public QAccessibleWidget {
public:
  explicit TClientAreaAccessible(TClientArea& client);

  // The widget children first, in Qt's order, then the supplied child.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  // A widget child where one lies at the screen point, else the supplied
  // child if its extents hold the point.
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

private:
  // The supplied child, or nullptr while there is none.
  QAccessibleInterface* Extra() const;
  // The children after the widgets: the supplied child, then the spoken
  // line; `count` of them are there.
  QAccessibleInterface* Added(int index) const;
  int AddedCount() const;

  TClientArea& client_;
};

// Makes Qt build a TClientAreaAccessible for every TClientArea; once per
// process, before the first client area is asked for its interface.
void InstallClientAreaAccessibility();
