// The bare window: empty edits that keep what is typed, a calculate button that
// changes nothing, its layout and tab order.
#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include "platform/application.h"
#include "quel_form.h"
#include "testing/form_driver.h"

using testing_support::FaultRecorder;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

// Qt Test runs each private slot as a test of its own, with initTestCase once before them. Each
// test builds its own form, so nothing typed or closed in one reaches the next.
class QuelFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::InitialiseApplication(*qApp); }

  void calculateChangesNothing() {
    FaultRecorder faults;
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    QVERIFY(form.LabeledEdit1->text().isEmpty());
    QVERIFY(form.LabeledEdit2->text().isEmpty());
    // The trailing space and the letters inserted after it must survive: the edit neither trims
    // nor filters, and five presses of the button leave the text alone.
    TypeInto(form.LabeledEdit1, "12,5 ");
    form.LabeledEdit1->insert("кВт");  // as pasted
    TypeInto(form.LabeledEdit2, "0");
    for (int press = 0; press < 5; ++press) QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.LabeledEdit1->text(), QStringLiteral("12,5 кВт"));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("0"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Расчет системы охлаждения"));
    QVERIFY(faults.messages.isEmpty());
  }

  void layoutAndNames() {
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(form.objectName(), QStringLiteral("QuelForm"));
    QCOMPARE(QString(form.metaObject()->className()), QStringLiteral("TQuelForm"));
    // Retried, because the window system may apply the frame's position and size some time after
    // the window is shown.
    QTRY_COMPARE(form.frameGeometry(), QRect(211, 129, 472, 375));
    QCOMPARE(form.BitBtn1->geometry(), QRect(376, 32, 75, 25));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("&Close"));
    QCOMPARE(form.Button1->geometry(), QRect(328, 128, 75, 25));
    QCOMPARE(form.Button1->text(), QStringLiteral("Расчет"));
    QCOMPARE(form.LabeledEdit1->geometry(), QRect(16, 48, 121, 21));
    QCOMPARE(form.LabeledEdit2->geometry(), QRect(16, 96, 121, 21));
    QCOMPARE(form.LabeledEdit1->labelText(), QStringLiteral("Мощность объекта  КВТ"));
    QCOMPARE(form.LabeledEdit2->labelText(), QStringLiteral("Перепад температуры на дизеле С"));
    QLabel* label = form.LabeledEdit1->label();
    // The label's lower edge lies 3 pixels above the edit, whatever height the font gives it.
    QCOMPARE(label->pos(), QPoint(16, 48 - 3 - label->height()));
    QVERIFY(label->width() >= 125);
    // Exact counts, so that an added edit or button is noticed too.
    QCOMPARE(form.findChildren<QLineEdit*>().size(), 2);
    QCOMPARE(form.findChildren<QAbstractButton*>().size(), 2);
  }

  void tabOrderAndFocus() {
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    QStringList order;
    // There are four controls, and the fifth step shows that Tab wraps round to BitBtn1. The name
    // is noted before the key is sent, so the first entry is the initial focus.
    for (int step = 0; step < 5; ++step) {
      QWidget* focus = QApplication::focusWidget();
      order << focus->objectName();
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"BitBtn1", "Button1", "LabeledEdit1", "LabeledEdit2", "BitBtn1"}));
  }

  void screenReaderNamesAndKeyboardClose() {
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    const auto name = [](QObject* object) {
      return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(name(form.LabeledEdit1), QStringLiteral("Мощность объекта  КВТ"));
    QCOMPARE(name(form.LabeledEdit2), QStringLiteral("Перепад температуры на дизеле С"));
    // The '&' of "&Close" only marks the shortcut letter and must not be in the spoken name.
    QCOMPARE(name(form.BitBtn1), QStringLiteral("Close"));
    QCOMPARE(name(form.Button1), QStringLiteral("Расчет"));
    // Alt+C is that shortcut. The button may act on it with a delay, so the check waits, unlike
    // the one after a mouse click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!form.isVisible());
  }

  void closeButtonClosesTheWindow() {
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(!form.isVisible());
  }
};

// Creates the application object that initTestCase reaches through qApp.
QTEST_MAIN(QuelFormTest)
#include "quel_form_test.moc"
