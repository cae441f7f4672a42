// Form: activation fires once per becoming the active form; outer geometry.
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "platform/form.h"
#include "platform/labeled_edit.h"

class FormTest : public QObject {
  Q_OBJECT

 private slots:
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
    QTimer::singleShot(50, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    QMessageBox::critical(&form, "t", "m");
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(activations.count(), 1);
  }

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

  void outerGeometryIncludesTheFrame() {
    platform::Form form;
    form.SetOuterGeometry(QRect(92, 108, 735, 375));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
  }

  void labelSitsThreePixelsAboveItsEdit() {
    QWidget parent;
    auto* edit = new platform::LabeledEdit(&parent);
    edit->setObjectName("LabeledEdit1");
    edit->setGeometry(16, 48, 121, 21);
    edit->setLabelText("Label");
    edit->setLabelSize(QSize(172, 13));
    QLabel* label = edit->label();
    QCOMPARE(label->objectName(), QStringLiteral("LabeledEdit1Label"));
    QCOMPARE(label->geometry().left(), 16);
    QCOMPARE(label->geometry().bottom() + 1 + platform::LabeledEdit::kLabelSpacing, 48);
    QCOMPARE(label->buddy(), edit);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    edit->move(30, 80);
    QCOMPARE(label->geometry().left(), 30);
    QCOMPARE(label->geometry().bottom() + 1 + 3, 80);
    QVERIFY(edit->maxLength() > 16 * 1024 * 1024);
  }
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
