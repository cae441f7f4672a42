#include "platform/close_button.h"

#include <QFile>
#include <QIcon>
#include <QStyle>

#include "platform/png_icon.h"

namespace platform {
namespace {

// The close icon the style shows. The common styles draw it from three PNGs of
// their own; asked through the style, each of those is decoded at once and every
// image plugin is loaded to recognise them, which is a good part of the window's
// start. The same files are read here as PNG, each only when its size is shown.
// A desktop icon theme, or a style with icons of its own, is asked as before.
QIcon CloseIcon(QStyle* style, const QWidget* button) {
  static const QString kBuiltIn =
      QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-close-%1.png");
  const QString name = style->name();
  const bool common_style =
      name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
  if (common_style && QIcon::themeName().isEmpty() && QFile::exists(kBuiltIn.arg(16))) {
    QList<PngIconFile> files;
    for (int size : {16, 32, 128}) files.append({size, kBuiltIn.arg(size)});
    return PngIcon(files);
  }
  return style->standardIcon(QStyle::SP_DialogCloseButton, nullptr, button);
}

}  // namespace

CloseButton::CloseButton(QWidget* parent) : QPushButton(parent) {
  setText(QStringLiteral("&Close"));
  setIcon(CloseIcon(style(), this));
  connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}

}  // namespace platform
