// Application title, fault boundary and the real error box.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>
#include <stdexcept>

#include "platform/application.h"
#include "platform/fault.h"
#include "platform/message_view.h"
#include "testing/modal_box.h"

namespace {

// What the open modal box showed, read while it is open; then it is closed by
// clicking its OK button.
struct SeenBox {
  // view_text and copied stay empty when the box has no FaultText view.
  QString title, text, view_text, copied;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool fits = false;
  bool ok_visible = false;
  bool selectable = false;
};

// Everything is read before Answer closes the box. A box with a FaultText view is examined through
// that view; otherwise QMessageBox's own label tells whether the text can be selected.
void Inspect(QMessageBox& box, SeenBox& seen) {
  seen.title = box.windowTitle();
  seen.text = box.text();
  seen.icon = box.icon();
  seen.buttons = box.buttons().size();
  const QRect screen = box.screen()->availableGeometry();
  // The frame is measured, so the title bar and borders must fit on the screen as well.
  seen.fits = box.frameGeometry().width() <= screen.width() &&
              box.frameGeometry().height() <= screen.height();
  QAbstractButton* ok = box.button(QMessageBox::Ok);
  seen.ok_visible = ok && ok->isVisible() && box.rect().contains(ok->geometry());
  if (auto* view = box.findChild<platform::MessageView*>("FaultText")) {
    seen.view_text = view->text();
    seen.selectable = view->focusPolicy() != Qt::NoFocus;
    // Real key presses test the view's own select-all and copy; the clipboard then shows whether
    // the whole text was reached.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    seen.copied = QGuiApplication::clipboard()->text();
  } else if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
    seen.selectable = label->textInteractionFlags() & Qt::TextSelectableByMouse;
  }
  testing_support::Answer(box);
}

}  // namespace

// The fault reporter, separator listener, default locale and clipboard are shared by the whole
// process. Tests that install a reporter or listener remove it before their first check, because a
// failed QVERIFY or QCOMPARE returns at once and would leave a callback pointing at dead local
// variables.
class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::InitialiseApplication(*qApp); }

  // Together the rows fix the rule: take the last path part, cut it at its first dot, keep the
  // first character as it is and lower the rest. So "BRINAPP.EXE" gives "Brinapp", while "brinapp"
  // keeps its small b.
  void titleFromExecutable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/brinapp" << "brinapp";
    QTest::newRow("capitals") << "/opt/BRINAPP.EXE" << "Brinapp";
    QTest::newRow("first dot cuts") << "tarl.app.exe" << "tarl";
    QTest::newRow("mixed case") << "C/QuelApp" << "Quelapp";
    QTest::newRow("cyrillic") << "/x/РАСЧЕТ.exe" << "Расчет";
    QTest::newRow("one letter") << "/x/Q.bin" << "Q";
  }
  void titleFromExecutable() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(platform::TitleFromExecutable(path), title);
  }

  // The expected title is the name of this test's own executable, so renaming the build target
  // breaks this and the other checks on the title.
  void applicationTitleIsTheExecutableName() {
    QCOMPARE(platform::Application::Title(), QStringLiteral("application_test"));
  }

  // The rows agree with one rule: a period is added when the last character sorts after it. "7"
  // (0x37) gets one; "," (0x2C), "!" and the quote do not, nor does a period itself. Empty text
  // stays empty.
  void faultMessage_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("quote sorts before the period") << "'1'" << "'1'";
    QTest::newRow("period") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Done!" << "Done!";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("digit") << "code 7" << "code 7.";
    QTest::newRow("cyrillic") << "Ошибка" << "Ошибка.";
    QTest::newRow("empty") << "" << "";
  }
  void faultMessage() {
    QFETCH(QString, what);
    QFETCH(QString, shown);
    QCOMPARE(platform::FaultMessage(what), shown);
  }

  void guardReportsAndCarriesOn() {
    QStringList reports;
    const auto previous = platform::SetFaultReporter(
        [&](const QString& title, const QString& message) { reports << title + "|" + message; });
    // The counter runs for the whole process, so only its growth is checked: two throwing calls
    // add 2, the clean one between them nothing.
    const unsigned before = platform::FaultCount();
    bool after_fault = false;
    platform::Guard([] { throw std::runtime_error("Invalid floating point operation"); });
    platform::Guard([&] { after_fault = true; });
    // An int is no std::exception and has no text, so the report falls back to "Unknown
    // exception".
    platform::Guard([] { throw 42; });
    platform::SetFaultReporter(previous);
    QVERIFY(after_fault);
    QCOMPARE(platform::FaultCount(), before + 2);
    QCOMPARE(reports, QStringList({"application_test|Invalid floating point operation.",
                                   "application_test|Unknown exception."}));
  }

  void realErrorBox() {
    SeenBox seen;
    // The waiter must exist before the fault: the box is modal, and Inspect has to run while Guard
    // is still showing it.
    testing_support::ModalBoxWaiter box([&](QMessageBox& open) { Inspect(open, seen); });
    platform::Guard([] { throw std::runtime_error("Floating point division by zero"); });
    QVERIFY(box.Handled());
    QCOMPARE(seen.title, QStringLiteral("application_test"));
    QCOMPARE(seen.text, QStringLiteral("Floating point division by zero."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.selectable);
  }

  // A message of thousands of digits (a large pasted number) still gives a box that
  // fits the screen, with its OK button reachable and the text whole and selectable.
  void longMessageBoxStaysUsable_data() {
    QTest::addColumn<int>("digits");
    QTest::newRow("4940 digits") << 4940;
    QTest::newRow("one million digits") << 1000000;
  }
  void longMessageBoxStaysUsable() {
    QFETCH(int, digits);
    // For 4940 digits the number is 2 + 4940 + 3 = 4945 characters long. The thrown text lacks the
    // final period that the expected message has, since the fault path adds it.
    const QString number = "00" + QString(digits, QLatin1Char('7')) + ".00";
    const QString message = "'" + number + "' is not a valid floating point value.";
    SeenBox seen;
    testing_support::ModalBoxWaiter box([&](QMessageBox& open) { Inspect(open, seen); });
    platform::Guard([&] {
      throw std::runtime_error(("'" + number + "' is not a valid floating point value").toStdString());
    });
    QVERIFY(box.Handled());
    QVERIFY(seen.fits);
    QVERIFY(seen.ok_visible);
    QVERIFY(seen.selectable);
    // view_text is filled only from the FaultText view, so this also proves that a long message is
    // shown there.
    QCOMPARE(seen.view_text, message);
    QCOMPARE(seen.copied, message);
  }

  // Three entries are expected from two events: the first, the system's separator, comes from
  // installing the listener. sendEvent delivers at once, so each later entry is in place before
  // the locale changes again.
  void separatorListenerFollowsLocaleChanges() {
    QStringList heard;
    platform::SetSeparatorListener([&](const QString& separator) { heard << separator; });
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);
    platform::SetSeparatorListener({});
    QCOMPARE(heard, QStringList({QLocale::system().decimalPoint(), ",", "."}));
  }
};

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
