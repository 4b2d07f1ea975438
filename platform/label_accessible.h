// How assistive technology reads a form's labels: each by its text, as Qt
// reads any label, and a label whose text says what another one's means
// ("Поколение:" for the number) tied to it, as its label, only while that
// one has text. An empty label then has neither a name nor a label, and a
// screen reader, which names an unnamed object after its label, does not
// read the label twice. A new text sends no name change: Orca drops them,
// and a screen reader reads the label's text when it comes to it.
#pragma once

#include <QLabel>
#include <QPointer>

class TLabelWidget final : public QLabel {
public:
  explicit TLabelWidget(QWidget* parent);

  // The label that says what this one's text means, and the label whose
  // meaning this one says; nullptr for none.
  QPointer<TLabelWidget> LabelledBy;
  QPointer<TLabelWidget> Labels;

protected:
  // Qt's label, and below a device pixel ratio of 1 the same text at that
  // ratio (see DrawAtRatioBelowOne). Defined with the label (label.cpp).
  void paintEvent(QPaintEvent* event) override;
};
