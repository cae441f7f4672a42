// What the second-circuit window has of its own: class and window names, caption
// and circuit constants. Its behaviour is the shared window's (window/tests).
#include <QtTest>

#include "platform/application.h"
#include "tarl_form.h"
#include "testing/form_driver.h"
#include "window/startup.h"

class TarlFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void namesAndCaption() {
    TQuelForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("2"));
    QCOMPARE(form.objectName(), QStringLiteral("QuelForm"));
    QCOMPARE(QString(form.metaObject()->className()), QStringLiteral("TQuelForm"));
  }

  void secondCircuitConstants() {
    TQuelForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    QCOMPARE(form.model().HeatShare, 0.05);
    QCOMPARE(form.model().SpecificHeat, 2.095);
  }
};

QTEST_MAIN(TarlFormTest)
#include "tarl_form_test.moc"
