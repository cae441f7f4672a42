// What the water-circuit window has of its own: class and window names, caption
// and circuit constants. Its behaviour is the shared window's (window/tests).
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/startup.h"

class BrinFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void namesAndCaption() {
    TBrinForm form;
    QCOMPARE(form.objectName(), QStringLiteral("BrinForm"));
    QCOMPARE(QString(form.metaObject()->className()), QStringLiteral("TBrinForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Расчет системы охлаждения воды 25% "));
  }

  void waterCircuitConstants() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    QCOMPARE(form.model().HeatShare, 0.25);
    QCOMPARE(form.model().SpecificHeat, 4.19);
  }
};

QTEST_MAIN(BrinFormTest)
#include "brin_form_test.moc"
