// Left clicks as a window system delivers them: to the form's top-level
// QWindow, at positions in its logical coordinates that fall between logical
// pixels wherever a device pixel does, and through QWindowSystemInterface
// like the events of a real pointer. Qt Widgets rounds such a position to a
// whole logical pixel before a widget sees it; the window sees it exact.
#pragma once

#include <vector>

#include <QPointF>
#include <QString>

#include "world_picture.h"

class TForm;

// Where a window system reports a pointer at point `device` of the kept
// picture (in its device pixels: (d, d) is the top-left corner of pixel d,
// (d + 0.5, d + 0.5) its centre), in the top-level window's logical
// coordinates. The picture starts at the device pixel nearest the client
// area's origin in the window, halves going up, and the window system
// counts the window's device pixels from the window's own origin. For a
// picture at the screen's ratio; below a ratio of 1 the picture is shrunk
// onto the screen, and a click is better aimed at a client point.
QPointF WindowPointOfPicturePoint(const TForm& form, QPointF device);

// Client point `client` (logical) in the top-level window's logical
// coordinates.
QPointF WindowPointOfClientPoint(const TForm& form, QPointF client);

// The pointer moved to `window` (the top-level window's logical
// coordinates), delivered before this returns.
void MoveInWindow(const TForm& form, QPointF window);

// A left click at `window` (the top-level window's logical coordinates): a
// move there, a press and a release, each delivered before this returns.
// Clicks are spaced on the event clock QTest keeps, so that no two of them,
// nor one and a click QTest makes, form a double click.
void ClickInWindow(const TForm& form, QPointF window);

// The rows of a test that clicks every device pixel across two cells: its
// columns "alongRow" (the crossing runs along a row, else a column),
// "first" (the first of the two cells along the crossing), "across" (the
// cell column or row the crossing runs through), "disc" (the cell along the
// crossing that holds a disc) and "within" (0 for pixel corners, 0.5 for
// pixel centres); across grid lines and each outline.
void AddCellCrossingRows();

// What a click on such a crossing did wrong, or empty: it may edit one cell
// at most, on the crossing, and that one among `shown` (the cells along the
// crossing that the clicked pixel may belong to, -1 for none). Says which
// cell it edited and which it might have, for the caller's failure message.
QString CrossingClickFault(const TPicture& before, const TPicture& after, bool alongRow, int across,
                           const std::vector<int>& shown);
