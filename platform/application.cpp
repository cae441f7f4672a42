#include "platform/application.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

QString g_title;

SeparatorListener& Listener() {
  static SeparatorListener listener;
  return listener;
}

void NotifySeparator() {
  if (Listener()) Listener()(LocaleDecimalSeparator());
}

// Hears every locale change the application is told of.
class LocaleWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) NotifySeparator();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QString TitleFromExecutable(const QString& path) {
  QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString LocaleDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.isEmpty() ? QStringLiteral(".") : separator;
}

void SetSeparatorListener(SeparatorListener listener) {
  Listener() = std::move(listener);
  NotifySeparator();
}


void InitialiseApplication(QApplication& app) {
  g_title = TitleFromExecutable(QCoreApplication::applicationFilePath());
  auto* watcher = new LocaleWatcher(&app);
  app.installEventFilter(watcher);
}

Application::Application(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)) {
  InitialiseApplication(*app_);
}

Application::~Application() = default;

QString Application::Title() { return g_title; }

int Application::Run(QWidget& main_window) {
  main_window.show();
  // Without a window manager nothing activates a new window: do it ourselves
  // once it is on screen.
  QTimer::singleShot(0, &main_window, [&main_window] {
    if (!main_window.isActiveWindow()) main_window.activateWindow();
  });
  return app_->exec();
}

}  // namespace platform
