// A standard icon made only when it is first drawn or measured.
#include "platform/lazy_icon_style.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// Stands for the base style's icon `which` and asks the style for it on its
// first use.
class TLazyStandardIcon final : public QIconEngine {
public:
  TLazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new TLazyStandardIcon(style_, which_); }

private:
  const QIcon& Icon() {
    if (!made_) {
      icon_ = style_->standardIcon(which_);
      made_ = true;
    }
    return icon_;
  }

  const QStyle* style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
  bool made_ = false;
};

} // namespace

QIcon TLazyIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                   const QWidget* widget) const {
  if (which == SP_ToolBarHorizontalExtensionButton) {
    return QIcon(new TLazyStandardIcon(baseStyle(), which));
  }
  return QProxyStyle::standardIcon(which, option, widget);
}
