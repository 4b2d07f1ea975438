// A label's interface: Qt's for a widget, with the label's text for a name
// and the ties of a label to the label it names while that one has text.
#include "platform/label_accessible.h"

#include <QAccessibleWidget>

namespace {

class TLabelAccessible final : public QAccessibleWidget {
public:
  explicit TLabelAccessible(TLabelWidget& label)
      : QAccessibleWidget(&label, QAccessible::StaticText), label_(label) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? label_.text() : QAccessibleWidget::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
  relations(QAccessible::Relation match) const override {
    auto found = QAccessibleWidget::relations(match);
    // This label is labelled by its partner, or labels it, while the one
    // labelled has text.
    if ((match & QAccessible::Label) && label_.LabelledBy && !label_.text().isEmpty()) {
      found.append(
          {QAccessible::queryAccessibleInterface(label_.LabelledBy.data()), QAccessible::Label});
    }
    if ((match & QAccessible::Labelled) && label_.Labels && !label_.Labels->text().isEmpty()) {
      found.append(
          {QAccessible::queryAccessibleInterface(label_.Labels.data()), QAccessible::Labelled});
    }
    return found;
  }

private:
  TLabelWidget& label_;
};

QAccessibleInterface* LabelFactory(const QString&, QObject* object) {
  // Asked once per class name up the object's hierarchy; the first answer
  // counts.
  if (auto* label = dynamic_cast<TLabelWidget*>(object)) {
    return new TLabelAccessible(*label);
  }
  return nullptr;
}

// Qt installs a factory once however often it is given.
QWidget* InstallLabelAccessibility(QWidget* parent) {
  QAccessible::installFactory(LabelFactory);
  return parent;
}

} // namespace

// The factory is there before the label is made: Qt keeps the first
// interface it makes for a widget, which its construction may ask for.
TLabelWidget::TLabelWidget(QWidget* parent) : QLabel(InstallLabelAccessibility(parent)) {
  // A name of its own, never read (the interface names the label after its
  // text): Qt's label then sends no name change as its text changes, an
  // event that Orca drops after asking the label about it.
  setAccessibleName(QStringLiteral("label"));
}
