// Alt reaching the menu bar once, and in its turn, with a screen reader
// running.
//
// Qt 6.4's AT-SPI bridge holds every key event back until the screen
// reader has seen it, then posts a copy to the window. The menu bar,
// though, arms itself on the original Alt press (through the shortcut
// check that precedes it) and enters its keyboard mode on the original
// release. Two faults follow:
// - a copy of the press that comes back after the release arms the menu
//   bar again, and the copy of the release turns the keyboard mode off:
//   the Alt seems to do nothing;
// - keys pressed just before the Alt come back after the menu bar has
//   taken the focus, and go to the menu bar.
//
// So once the window has been handed copies (keys are being held back),
// the original Alt press does not arm the menu bar and its copy does, in
// order with the other keys. Until then (no screen reader, or none asked
// yet) the original arms it as Qt does, and its copy is dropped.
#pragma once

#include <QObject>

class TRepostedAltPress final : public QObject {
public:
  // Watches the application's events while it exists.
  TRepostedAltPress();
  ~TRepostedAltPress() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The window has been handed a copy of a key event.
  bool copiesSeen_ = false;
  // Alt presses whose original armed the menu bar: their copies go.
  int armedByOriginal_ = 0;
  // A copy of an Alt press is being delivered: the shortcut check it
  // causes is its own.
  bool copyInDelivery_ = false;
};
