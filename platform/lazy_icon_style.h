// The application's style: Qt's own, except that the icon of a menu bar's
// button for captions that do not fit is asked of it only when the button
// is drawn.
//
// A menu bar asks for that icon as it is made, and Qt's styles build it
// from PNG files; a QIcon of a file first has every image-format plugin
// loaded (gif, ico, jpeg, svg with Qt's SVG library) to learn which reads
// PNG. The program's captions fit, so the button never shows and nothing is
// loaded.
#pragma once

#include <QProxyStyle>

class TLazyIconStyle final : public QProxyStyle {
public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
