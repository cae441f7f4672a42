// The second-circuit window: its own constants, caption and names, the rest as
// the water-circuit window.
#include <QtTest>

#include "platform/application.h"
#include "tarl_form.h"
#include "testing/form_driver.h"
#include "window/startup.h"

using testing_support::ClickArrow;
using testing_support::FaultRecorder;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

class TarlFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void namesAndCaption() {
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(form.windowTitle(), QStringLiteral("2"));
    QCOMPARE(form.objectName(), QStringLiteral("QuelForm"));
    QCOMPARE(QString(form.metaObject()->className()), QStringLiteral("TQuelForm"));
    QCOMPARE(form.StringGrid1->Cell(0, 1), QStringLiteral("Поток воды через двигатель"));
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
    QCOMPARE(form.model().HeatShare, 0.05);
    QCOMPARE(form.model().SpecificHeat, 2.095);
  }

  void spinWalksTheSecondCircuitTable() {
    const QStringList power = {"500", "800", "700", "900", "1000", "400"};
    const QList<QStringList> rows = {
        {"2.5", "838", "0.00583090379008746", "24.4314868804665", "1.7667638483965"},
        {"4", "523.75", "0.00583090379008746", "15.2696793002915", "1.7667638483965"},
        {"3.5", "598.571428571429", "0.00583090379008746", "17.4510620574761",
         "1.7667638483965"},
        {"4.5", "465.555555555556", "0.00583090379008746", "13.5730482669258",
         "1.7667638483965"},
        {"5", "419", "0.00583090379008746", "12.2157434402332", "1.7667638483965"},
        {"2", "1047.5", "0.00583090379008746", "30.5393586005831", "1.7667638483965"},
    };
    FaultRecorder faults;
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    for (int group = 1; group <= 6; ++group) {
      if (group > 1) ClickArrow(form.SpinEdit3, true);
      QCOMPARE(form.LabeledEdit3->text(), power[group - 1]);
      QCOMPARE(ResultRows(form.StringGrid1), rows[group - 1]);
    }
    QCOMPARE(form.Label3->text(), QStringLiteral("40 % Группа № 6"));
    QVERIFY(faults.messages.isEmpty());
  }

  void faultsAreShownAsInTheWaterCircuit() {
    FaultRecorder faults;
    TQuelForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit2, "0");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(faults.messages, QStringList{"Floating point division by zero."});
    QCOMPARE(faults.titles, QStringList{"tarl_form_test"});
    QCOMPARE(form.StringGrid1->Cell(1, 2), QStringLiteral("838"));
  }
};

QTEST_MAIN(TarlFormTest)
#include "tarl_form_test.moc"
