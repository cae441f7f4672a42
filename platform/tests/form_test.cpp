// Form: activation fires once per becoming the active form; outer geometry.
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include "platform/form.h"
#include "testing/modal_box.h"

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Returning from a plain window or a message box must not count again, because no other Form was
  // active in between.
  void activatedOnceDespiteReactivation() {
    platform::Form form;
    QSignalSpy activations(&form, &platform::Form::activated);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(activations.count(), 1);

    // Another program's window (here: a plain top-level) and back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(activations.count(), 1);

    // A modal box opened and closed.
    testing_support::ModalBoxWaiter box([](QMessageBox& open) { open.accept(); });
    // This call blocks until the box is closed, so the waiter that accepts it has to be set up
    // beforehand.
    QMessageBox::critical(&form, "t", "m");
    QVERIFY(box.Handled());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(activations.count(), 1);
  }

  // The counterpart: once a second Form has been active, coming back to the first does count,
  // giving 2.
  void anotherFormActivatesAgain() {
    platform::Form first, second;
    QSignalSpy first_activations(&first, &platform::Form::activated);
    first.show();
    first.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    second.show();
    second.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    first.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    QCOMPARE(first_activations.count(), 2);
  }

  // The requested 735 by 375 covers title bar and borders, so the client area is smaller wherever
  // the window has a frame.
  void outerGeometryIncludesTheFrame() {
    platform::Form form;
    form.SetOuterGeometry(QRect(92, 108, 735, 375));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The window system may apply the frame some time after the window is exposed, so the
    // comparison is retried until it holds or times out.
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
  }
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
