// Label: sizes itself to its text and font, its top-left corner fixed.
#include <QMetaObject>
#include <QtTest>

#include "platform/label.h"

class LabelTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeFollowsTheText() {
    QWidget window;
    auto* label = new platform::Label(&window);
    label->move(176, 8);
    label->setText("Label3");
    QCOMPARE(label->size(), label->sizeHint());
    const int short_width = label->width();
    label->setText("100 % Группа № 5");
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() > short_width);
    QCOMPARE(label->pos(), QPoint(176, 8));
  }

  void sizeFollowsTheFont() {
    QWidget window;
    auto* label = new platform::Label(&window);
    label->setText("50 % Группа № 1");
    const QSize before = label->size();
    QFont larger = label->font();
    larger.setPixelSize(40);
    label->setFont(larger);
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() > before.width());
  }

  // QLabel::setText is not virtual: a call through the base, a string connection
  // and the text property must size the label all the same.
  void sizeFollowsTextSetAnyWay_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("through QLabel&") << 0;
    QTest::newRow("string connection") << 1;
    QTest::newRow("text property") << 2;
  }
  void sizeFollowsTextSetAnyWay() {
    QFETCH(int, way);
    for (const bool shown : {true, false}) {
      QWidget window;
      auto* label = new platform::Label(&window);
      label->move(176, 8);
      window.resize(400, 100);
      if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
      }
      const QString text = QStringLiteral("100 % Группа № 5, a text of some length");
      QLabel& base = *label;
      QObject sender;
      switch (way) {
        case 0:
          base.setText(text);
          break;
        case 1:
          QVERIFY(QMetaObject::invokeMethod(label, "setText", Q_ARG(QString, text)));
          break;
        default:
          QVERIFY(label->setProperty("text", text));
          break;
      }
      if (!shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
      }
      QTRY_COMPARE(label->size(), label->sizeHint());
      QVERIFY(label->width() > 150);
      QCOMPARE(label->pos(), QPoint(176, 8));
      // And back to a short text through the base.
      base.setText("x");
      QTRY_COMPARE(label->size(), label->sizeHint());
    }
  }
};

QTEST_MAIN(LabelTest)
#include "label_test.moc"
