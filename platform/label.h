// A line of text on a form's client area.
#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class TForm;
class TLabelWidget;

struct TFont {
  QString Name;
  // Character height in pixels; 0 keeps the default size.
  int Height = 0;
  bool Italic = false;
};

class TLabel {
public:
  // A label on the owner's client area: transparent, so the form's colour
  // shows through, black text at the top left, on one line.
  explicit TLabel(TForm& owner);
  TLabel(const TLabel&) = delete;
  TLabel& operator=(const TLabel&) = delete;
  // Removes the label from the form; harmless once the form is gone.
  ~TLabel();

  // With autosize on, the width given here is replaced by the text's.
  void SetBounds(int left, int top, int width, int height);
  void SetFont(const TFont& font);
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }
  // On by default: the width follows the text, the height stays as set. An
  // empty caption gives width 0.
  void SetAutoSize(bool on);
  // `label` is what this label's text means, as "Name:" is for a value
  // beside it: while this label's caption is not empty, assistive
  // technology reads it as labelled by that one, and that one as its label.
  // An empty one has no label and no name, so that a screen reader, which
  // names an unnamed object after its label, does not read the label twice.
  void SetLabelledBy(TLabel& label);

  QLabel* Widget() const;

private:
  void Fit();

  QPointer<TLabelWidget> widget_;
  QString caption_;
  bool autoSize_ = true;
};
