// The form's window, its painted client area and its click rule.
#include "platform/form.h"

#include <utility>

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/menu.h"

class TForm::ClientArea : public QWidget {
public:
  ClientArea(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    // Every pixel is painted, background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    const QRect area = event->rect();
    QPainter painter(this);
    painter.fillRect(area, ToQColor(form_.color_));
    painter.drawImage(area.topLeft(), form_.canvas_.Image(), area);
  }

  // A click counts on release, and only if the press came here too.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      pressed_ = true;
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false)) {
      return;
    }
    const QPoint at = event->position().toPoint();
    if (rect().contains(at) && form_.OnClick) {
      form_.OnClick(at.x(), at.y());
    }
  }

  // Qt would treat this as another press, and its release as another click.
  void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
  TForm& form_;
  bool pressed_ = false;
};

TForm::TForm()
    : window_(std::make_unique<QMainWindow>()), client_(new ClientArea(*this, window_.get())) {
  window_->setCentralWidget(client_);
  window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  SetClientSize(0, 0);
}

TForm::~TForm() = default;

void TForm::SetCaption(const QString& caption) {
  window_->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height) {
  canvas_ = TCanvas(width, height);
  canvas_.OnChange = [client = client_](const QRect& area) { client->update(area); };
  client_->setFixedSize(width, height);
  client_->update();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  client_->update();
}

void TForm::SetMenu(TMainMenu& menu) {
  window_->setMenuBar(menu.Bar());
}

void TForm::Show() {
  window_->show();
}

QWidget* TForm::Window() const {
  return window_.get();
}

QWidget* TForm::Client() const {
  return client_;
}
