// Qt 6.4's QPainter draws at a device pixel ratio of 1 on a device whose ratio is below 1.
//
// On a screen of ratio 0.5 a window's backing store is an image of half the
// window's logical size, at ratio 0.5, and Qt clips each widget's paint
// event to its place there, its logical rectangle times 0.5. QPainter,
// though, takes a device's ratio as 1 when it is smaller
// (QPainterPrivate::effectiveDevicePixelRatio): its device transform is the
// widget's logical offset alone, so a widget is drawn full size from that
// offset and the clip cuts it off. Qt's own widgets, the menu bar among
// them, are drawn so; the program's own (the client area, the labels) set
// their painters right with DrawAtRatioBelowOne.
//
// Qt paints a window's own background through such a painter as well,
// before the widgets on it and before it sets their clip: over the logical
// rectangle that changed, unscaled. A change of the menu bar, which is
// 18 logical pixels high and 9 device pixels at 0.5, so paints the window's
// background over device rows 9 to 17, the top of the client area below the
// bar, where nothing paints them again until the client area is repainted
// there. LeaveWindowBackgroundOut keeps Qt from painting it.
//
// Measured on Qt 6.4.2; Qt 6.8.2 draws right without either (6.5 to 6.7
// were not measured), and from Qt 6.8 on both do nothing. Where a Qt before
// 6.8 already scales the painter, DrawAtRatioBelowOne leaves it as it is.
#pragma once

class QPainter;
class QWidget;

// Makes `painter`, begun on a widget in its paint event and not transformed
// yet, draw the widget's logical pixels on a device of ratio r below 1 as a
// painter does at any other ratio: r device pixels per logical pixel, from
// the whole device pixel nearest the widget's place, halves going up, where
// Qt's clip puts the widget. True when it did; false, the painter left as it
// is, on a device of ratio 1 or more and where the painter draws at the
// device's ratio already.
bool DrawAtRatioBelowOne(QPainter& painter);

// Below a ratio of 1, tells Qt that `window` paints every pixel of its own,
// so that Qt paints no background for it: for a window whose widgets cover
// it whole and paint every pixel they cover. At a ratio of 1 or more the
// window's background is Qt's again. Called whenever the ratio may have
// changed; from the next paint on.
void LeaveWindowBackgroundOut(QWidget& window);
