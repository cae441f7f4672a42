// The programs' identity after the application set-up: Qt's own texts in
// Russian whatever the locale, the specified captions untouched, the name,
// version and desktop file name, and the icon on the main window and on the
// real error box. Run once under a C locale and once under a Russian one.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "platform/application.h"
#include "platform/close_button.h"
#include "platform/fault.h"
#include "platform/form.h"
#include "testing/modal_box.h"

namespace {

// Every size the icon must offer, as the hicolor theme does.
const QList<QSize> kIconSizes = {{16, 16},  {24, 24},  {32, 32},  {48, 48},
                                 {64, 64},  {128, 128}, {256, 256}};

bool HasCyrillic(const QString& text) {
  for (QChar c : text) {
    if (c.script() == QChar::Script_Cyrillic) return true;
  }
  return false;
}

bool HasLatinLetter(const QString& text) {
  for (QChar c : text) {
    if (c.isLetter() && c.unicode() < 0x80) return true;
  }
  return false;
}

// The icon a window shows: the widget's, and the one its native window hands
// to the window system.
void CheckWindowIcon(QWidget& widget, const char* what) {
  const QIcon icon = widget.windowIcon();
  QVERIFY2(!icon.isNull(), what);
  for (const QSize& size : kIconSizes) {
    QVERIFY2(icon.availableSizes().contains(size), what);
  }
  const QPixmap small = icon.pixmap(QSize(16, 16));
  QCOMPARE(small.size(), QSize(16, 16));
  QVERIFY2(small.toImage().pixelColor(8, 8).alpha() > 0, what);
  QVERIFY2(widget.windowHandle() != nullptr, what);
  QVERIFY2(!widget.windowHandle()->icon().isNull(), what);
  QCOMPARE(widget.windowHandle()->icon().cacheKey(), qApp->windowIcon().cacheKey());
}

}  // namespace

class IdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    // Make sure the locale this run is about is the one in force.
    const QString lang = qEnvironmentVariable("LANG");
    if (qEnvironmentVariable("LC_ALL").isEmpty() && lang.startsWith(QLatin1String("ru"))) {
      QCOMPARE(QLocale::system().language(), QLocale::Russian);
    } else {
      QVERIFY(QLocale::system().language() != QLocale::Russian);
    }
  }

  void programIdentity() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(QCoreApplication::applicationName(), program);
    QCOMPARE(QGuiApplication::desktopFileName(), program);
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(CALC_VERSION));
    QVERIFY(!QCoreApplication::organizationName().isEmpty());
    // The title rule is untouched by the name.
    QCOMPARE(platform::Application::Title(), platform::TitleFromExecutable(program));
  }

  void editContextMenuIsRussian() {
    QLineEdit edit;
    edit.setText(QStringLiteral("1000"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int texts = 0;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QString text = action->text().section(QLatin1Char('\t'), 0, 0);  // no shortcut
      QVERIFY2(HasCyrillic(text) && !HasLatinLetter(text), qPrintable(text));
      ++texts;
    }
    QVERIFY(texts >= 7);  // undo, redo, cut, copy, paste, delete, select all
  }

  void specifiedCaptionsStay() {
    platform::CloseButton close;
    QCOMPARE(close.text(), QStringLiteral("&Close"));
  }

  void mainWindowHasIcon() {
    platform::Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CheckWindowIcon(form, "main window");
  }

  void errorBoxHasIcon() {
    testing_support::ModalBoxWaiter box([](QMessageBox& open) {
      CheckWindowIcon(open, "error box");
      testing_support::Answer(open);
    });
    platform::ShowErrorBox(QStringLiteral("identity_test"),
                           QStringLiteral("Floating point division by zero."));
    QVERIFY(box.Handled());
  }
};

QTEST_MAIN(IdentityTest)
#include "identity_test.moc"
