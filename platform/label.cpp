// Labels as plain-text QLabels sized to their text.
#include "platform/label.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "platform/form.h"
#include "platform/label_accessible.h"
#include "platform/ratio_below_one.h"

TLabel::TLabel(TForm& owner) : widget_(new TLabelWidget(owner.Client())) {
  widget_->setTextFormat(Qt::PlainText);
  widget_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  widget_->setWordWrap(false);
  widget_->setAutoFillBackground(false);
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  widget_->setPalette(palette);
  // Sized before it is shown, so that showing it does not size it to its
  // text in the default font, a font the program never uses.
  Fit();
  widget_->show();
}

TLabel::~TLabel() {
  delete widget_;
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  Fit();
}

void TLabel::SetFont(const TFont& font) {
  QFont qfont(font.Name);
  if (font.Height > 0) {
    qfont.setPixelSize(font.Height);
  }
  qfont.setItalic(font.Italic);
  widget_->setFont(qfont);
  Fit();
}

void TLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  widget_->setText(caption);
  Fit();
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  Fit();
}

void TLabel::SetLabelledBy(TLabel& label) {
  widget_->LabelledBy = label.widget_;
  label.widget_->Labels = widget_;
}

QLabel* TLabel::Widget() const {
  return widget_;
}

void TLabel::Fit() {
  if (!autoSize_) {
    return;
  }
  int width = 0;
  if (!caption_.isEmpty()) {
    const QFontMetrics metrics(widget_->font());
    // The ink can reach past the advance (the last letter of italic text), and
    // the label would cut it off.
    width =
        std::max(metrics.horizontalAdvance(caption_), metrics.boundingRect(caption_).right() + 1);
  }
  widget_->resize(width, widget_->height());
}

void TLabelWidget::paintEvent(QPaintEvent* event) {
  if (devicePixelRatioF() >= 1) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  if (!DrawAtRatioBelowOne(painter)) {
    painter.end();
    QLabel::paintEvent(event);
    return;
  }
  // What Qt's label draws for plain text on one line.
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), text(), foregroundRole());
}
