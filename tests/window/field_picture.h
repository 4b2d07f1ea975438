// Reading the field back from pixels: which disc each cell shows, and
// whether the grid is whole. Works on the kept surface and on a grab of the
// window alike, at any device pixel ratio: the image's own ratio says where
// each logical pixel lies.
#pragma once

#include <QImage>
#include <QString>

#include "world_picture.h"

// One letter per cell from the colour at its disc centre: 'B' black,
// 'V' green, '.' white, '?' anything else.
TPicture FieldPictureOnImage(const QImage& image);

// Empty when the outline and all grid lines are black from end to end,
// exactly one line thick with no black beside them, and nothing of the field
// lies at x = 655 or y = 515; otherwise what is wrong, in device pixels.
QString GridDefect(const QImage& image);
