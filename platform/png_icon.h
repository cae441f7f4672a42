// An icon made of PNG files, one for each size, that reads a file only when a
// size near it is first asked for, and then keeps it. Starting a window costs
// nothing for sizes no one shows; the files are read as PNG without asking
// every image plugin whether it knows the format.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace platform {

struct PngIconFile {
  int size;      // width and height in pixels
  QString path;  // a file or a resource (":/...")
};

// A size asked for is served from the smallest file at least as large, scaled
// down, or else from the largest, scaled up.
QIcon PngIcon(const QList<PngIconFile>& files);

}  // namespace platform
