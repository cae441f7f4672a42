// Label: sizes itself to its text and font, its top-left corner fixed.
#include <QtTest>

#include "platform/label.h"

// Changes a label's text or font and compares its size with its size hint each time. No layout or
// explicit resize takes part, so the label itself has to follow the change.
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
    // Both text changes must leave the position given to move() alone, so the label grows to the
    // right and down.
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
};

QTEST_MAIN(LabelTest)
#include "label_test.moc"
