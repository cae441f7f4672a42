// After every dialog and window the calculator opens and closes, the window that
// opened it is active again with the focus where it was. Run on the xcb platform
// in an X display without a window manager (tests/e2e/xcb_test.sh): there
// nothing but the program itself gives a window back its activation. The keys
// are real X key presses (xdotool), so they go where the X server's focus is,
// as a user's do: a window left inactive misses them.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "groups_support.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "testing/modal_box.h"
#include "window/groups_form.h"
#include "window/startup.h"

using groups_testing::WhenModal;
using testing_support::ModalBoxWaiter;

namespace {

// The window has the platform's activation (not only Qt's idea of it) and the
// focus is on `focus`.
bool ActiveWithFocus(QWidget* window, QWidget* focus) {
  return QTest::qWaitFor([&] {
    return window->windowHandle() && window->windowHandle()->isActive() &&
           QApplication::activeWindow() == window && QApplication::focusWidget() == focus;
  });
}

QString Describe(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* active = QApplication::activeWindow();
  return QStringLiteral("active window %1, focus %2, wanted %3")
      .arg(active ? active->objectName() : QStringLiteral("none"),
           focus ? focus->objectName() : QStringLiteral("none"), window->objectName());
}

// Keys pressed on the X display ("ctrl+s", "Escape").
void PressOnDisplay(const QString& keys) {
  QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", keys}), 0);
}

// Ctrl+S pressed on the display; the save dialog that opens gets `answer`
// (which closes it, with keys again). Returns whether the dialog opened.
bool SaveDialog(std::function<void(QFileDialog&)> answer) {
  bool opened = false, closed = false;
  WhenModal<QFileDialog>(
      [&](QFileDialog* dialog) {
        opened = true;
        QPointer<QFileDialog> open(dialog);
        (void)QTest::qWaitFor([&] { return dialog->isActiveWindow(); });
        answer(*dialog);
        (void)QTest::qWaitFor([&] { return !open || !open->isVisible(); });
        closed = true;
      },
      250);
  PressOnDisplay(QStringLiteral("ctrl+s"));
  (void)QTest::qWaitFor([&] { return closed; }, 6000);
  return opened;
}

// A name typed into the dialog, then Enter.
void Accept(QFileDialog& dialog, const QString& path) {
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
  PressOnDisplay(QStringLiteral("Return"));
}

void Cancel(QFileDialog&) { PressOnDisplay(QStringLiteral("Escape")); }

}  // namespace

class DialogFocusTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run on the xcb platform: the offscreen one activates windows by itself");
  }

  // Cancelled, written, or written with a failure (the box after the dialog):
  // each time the calculator has its activation and focus back, and a second
  // Ctrl+S works.
  void afterTheSaveDialog_data() {
    QTest::addColumn<QString>("outcome");
    QTest::newRow("cancelled") << "cancelled";
    QTest::newRow("written") << "written";
    QTest::newRow("write failed") << "failed";
  }
  void afterTheSaveDialog() {
    QFETCH(QString, outcome);
    QTemporaryDir folder;
    qputenv("HOME", folder.path().toLocal8Bit());
    auto form = groups_testing::MakeForm("brinapp");
    QVERIFY(testing_support::ShowAndActivate(*form));
    QVERIFY(ActiveWithFocus(form.get(), form->BitBtn1));
    form->LabeledEdit2->setFocus(Qt::TabFocusReason);
    QVERIFY(ActiveWithFocus(form.get(), form->LabeledEdit2));

    ModalBoxWaiter box;
    bool box_shown = false;
    if (outcome == "failed") {
      box.Arm([&](QMessageBox& open) {
        box_shown = open.objectName() == QLatin1String("ReportErrorBox");
        (void)QTest::qWaitFor([&] { return open.isActiveWindow(); });
        PressOnDisplay(QStringLiteral("Return"));
        (void)QTest::qWaitFor([&] { return !open.isVisible(); });
      });
    }
    const QString path = outcome == "failed" ? folder.filePath("no/such/report.pdf")
                                             : folder.filePath("report.pdf");
    QVERIFY(SaveDialog([&](QFileDialog& dialog) {
      if (outcome == "cancelled") {
        Cancel(dialog);
      } else {
        Accept(dialog, path);
      }
    }));
    if (outcome == "written") QVERIFY(QFileInfo(path).size() > 0);
    if (outcome == "failed") QVERIFY(box_shown);
    QVERIFY2(ActiveWithFocus(form.get(), form->LabeledEdit2), qPrintable(Describe(form.get())));

    // The window answers the keyboard again: the second Ctrl+S opens the dialog.
    QVERIFY(SaveDialog(Cancel));
    QVERIFY2(ActiveWithFocus(form.get(), form->LabeledEdit2), qPrintable(Describe(form.get())));
  }

  // "Все группы": opened with Ctrl+G it is active; its own save dialog gives it
  // back the focus; closing it gives the calculator back its activation and the
  // focus it had.
  void afterTheGroupsWindow() {
    QTemporaryDir folder;
    qputenv("HOME", folder.path().toLocal8Bit());
    auto form = groups_testing::MakeForm("tarlapp");
    QVERIFY(testing_support::ShowAndActivate(*form));
    form->SpinEdit3->lineEdit()->setFocus(Qt::TabFocusReason);
    QVERIFY(ActiveWithFocus(form.get(), form->SpinEdit3->lineEdit()));

    PressOnDisplay(QStringLiteral("ctrl+g"));
    QTRY_VERIFY(form->groupsForm());
    QPointer<window::GroupsForm> groups = form->groupsForm();
    groups->table()->setFocus(Qt::TabFocusReason);
    QVERIFY2(ActiveWithFocus(groups, groups->table()), qPrintable(Describe(groups)));

    QVERIFY(SaveDialog(Cancel));
    QVERIFY2(ActiveWithFocus(groups, groups->table()), qPrintable(Describe(groups)));

    PressOnDisplay(QStringLiteral("Escape"));  // without a window manager, the way to close it
    QTRY_VERIFY(!groups);
    QVERIFY2(ActiveWithFocus(form.get(), form->SpinEdit3->lineEdit()),
             qPrintable(Describe(form.get())));
    PressOnDisplay(QStringLiteral("Up"));
    QTRY_COMPARE(form->SpinEdit3->text(), QStringLiteral("2"));
    QVERIFY(SaveDialog(Cancel));
  }
};

QTEST_MAIN(DialogFocusTest)
#include "dialog_focus_test.moc"
