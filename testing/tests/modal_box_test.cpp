// The modal box waiter itself: it hands over a box opened by the action under
// test, closes one its handler leaves open, and when no box comes it fails the
// test within its timeout instead of hanging, still closing a box that is late.
#include "testing/modal_box.h"

#include <QMessageBox>
#include <QtTest>

namespace {

// Opens a modal box as a faulting handler does and records that it came back.
void OpenBox(bool& returned) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("m"),
                  QMessageBox::Ok);
  box.exec();
  returned = true;
}

}  // namespace

class ModalBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void handsOverTheBoxAndClosesIt_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("handler answers") << true;
    QTest::newRow("handler leaves it open") << false;
  }
  void handsOverTheBoxAndClosesIt() {
    QFETCH(bool, answer);
    QString text;
    testing_support::ModalBoxWaiter waiter([&](QMessageBox& box) {
      text = box.text();
      if (answer) testing_support::Answer(box);
    });
    bool returned = false;
    OpenBox(returned);
    QVERIFY(returned);
    QVERIFY(waiter.Handled());
    QCOMPARE(waiter.HandledCount(), 1);
    QCOMPARE(text, QStringLiteral("m"));
  }

  void noBoxFailsInTimeAndALateBoxStillCloses() {
    testing_support::ModalBoxWaiter waiter([](QMessageBox& box) { testing_support::Answer(box); },
                                           100);
    QEXPECT_FAIL("", "no box opens on purpose: the waiter reports it", Continue);
    QTest::qWait(300);
    QVERIFY(!waiter.Handled());
    bool returned = false;
    OpenBox(returned);  // too late to be handed over, but closed
    QVERIFY(returned);
    QVERIFY(!waiter.Handled());
  }
};

QTEST_MAIN(ModalBoxTest)
#include "modal_box_test.moc"
