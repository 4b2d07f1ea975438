// The windows' icon, read without loading Qt's image-format plugins where
// the files are PNG.
#include "platform/window_icon.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

namespace {

bool IsPng(const QFileInfo& file) {
  return file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

} // namespace

QIcon ReadWindowIcon(const QString& path) {
  const QFileInfo given(path);
  QStringList pngs;
  if (given.isDir()) {
    // By suffix: a name filter is a regular expression, compiled (and its
    // library paged in) for nothing.
    for (QDirIterator entries(path, QDir::Files); entries.hasNext();) {
      const QFileInfo file(entries.next());
      if (IsPng(file)) {
        pngs.append(file.filePath());
      }
    }
  } else if (IsPng(given)) {
    pngs.append(path);
  } else {
    return QIcon(path);
  }
  // With the format named and detection off, Qt takes its built-in PNG
  // reader straight away.
  QIcon icon;
  for (const QString& png : pngs) {
    QImageReader reader(png, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
  }
  return icon;
}
