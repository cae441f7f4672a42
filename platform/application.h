// The application object: creates the QApplication, derives the application
// title from the executable's name, watches the locale and tells the separator
// listener (if one is installed) the decimal separator, and runs the event loop
// until the main window closes. It knows nothing of the number module: the
// calculators' start-up installs the listener that feeds it.
//
// Title: the file name without its directory, cut at the first ".", every
// character after the first in lower case: "/opt/BRINAPP.EXE" -> "Brinapp",
// "brinapp" -> "brinapp".
#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The title rule alone, for a path.
QString TitleFromExecutable(const QString& path);

// The decimal separator of the default locale ("." or "," and so on).
QString LocaleDecimalSeparator();

// Receives the locale's decimal separator: at once when installed, and again on
// every locale change the application is told of.
using SeparatorListener = std::function<void(const QString& separator)>;
void SetSeparatorListener(SeparatorListener listener);

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();

  // Shows the main window at its place, activates it where no window manager
  // does, and runs the event loop until it closes. Returns the exit status.
  int Run(QWidget& main_window);

  // The application title ("" before an Application exists).
  static QString Title();

 private:
  std::unique_ptr<QApplication> app_;
};

// The set-up Application does on a QApplication created elsewhere (tests):
// title, locale watching, the program's name, version, organisation and desktop
// file name, the window icon of every window, and Qt's own texts in Russian.
void InitialiseApplication(QApplication& app);

}  // namespace platform
