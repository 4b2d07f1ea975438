// The windows' icon, read without loading Qt's image-format plugins where
// the files are PNG.
#pragma once

#include <QIcon>
#include <QString>

// The icon in a file or a Qt resource path; a directory stands for one icon
// in several sizes, one PNG file each. PNGs are read by Qt's built-in
// reader: a QIcon made from a file first asks every image plugin (gif, ico,
// jpeg, svg with Qt's SVG library) whether it reads the format, loading
// each. Any other format is left to Qt and its plugins.
QIcon ReadWindowIcon(const QString& path);
