// LabeledEdit: its caption label sits 3 px above it and moves with it.
#include <QLabel>
#include <QtTest>

#include "platform/labeled_edit.h"

// Places an edit, checks where its caption label ends up, then moves the edit in a shown window
// and checks that the label has followed.
class LabeledEditTest : public QObject {
  Q_OBJECT

 private slots:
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
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a label 13 high has its
    // top at 32 and bottom at 44, and 44 + 1 + 3 = 48.
    QCOMPARE(label->geometry().bottom() + 1 + platform::LabeledEdit::kLabelSpacing, 48);
    QCOMPARE(label->buddy(), edit);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    edit->move(30, 80);
    QCOMPARE(label->geometry().left(), 30);
    QCOMPARE(label->geometry().bottom() + 1 + 3, 80);
    // QLineEdit stops at 32767 characters by default, so this holds only if the limit has been
    // raised.
    QVERIFY(edit->maxLength() > 16 * 1024 * 1024);
  }
};

QTEST_MAIN(LabeledEditTest)
#include "labeled_edit_test.moc"
