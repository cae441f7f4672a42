#include "platform/application.h"

#include "platform/png_icon.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QList>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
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

// Qt's own texts (context menus, standard buttons) in Russian, the language of
// the whole interface, whatever the system locale says. The base module's
// catalogue covers every text the widgets show; the combined "qt" catalogue is
// the fallback where only that is installed.
void LoadQtTranslations(QCoreApplication& app) {
  const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase_ru", "qt_ru"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLatin1String(catalogue), path)) {
      QCoreApplication::installTranslator(translator);
      return;
    }
    delete translator;
  }
}

// The programs' icon, every size of it, for every window (the error box too).
// Each size is read only when a window system or a window first asks for it.
QIcon ProgramIcon() {
  QList<PngIconFile> files;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    files.append({size, QStringLiteral(":/icons/%1x%1/apps/cooling-calculator.png").arg(size)});
  }
  return PngIcon(files);
}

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
  const QString executable = QCoreApplication::applicationFilePath();
  g_title = TitleFromExecutable(executable);
  // The program's name (as installed: "brinapp") names its desktop entry, so
  // window systems match the window to the entry and its icon. No display name
  // is set: the title bar shows the window's caption and nothing else.
  const QString program = QFileInfo(executable).fileName();
  QCoreApplication::setApplicationName(program);
  QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION));
  QCoreApplication::setOrganizationName(QStringLiteral("cooling-calculators"));
  QGuiApplication::setDesktopFileName(program);
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtTranslations(app);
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
