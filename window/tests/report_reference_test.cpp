// The Qt window's CSV reports kept as the reference of the Windows programs'
// (win32/tests/testdata/report-*.csv, compared to the byte by
// win32_groups_form_test under wine): for each program, the defaults and a
// faulting drop of 0, under a decimal point and a decimal comma. This test holds
// the committed files to what the Qt window's own report writer writes now, so
// the two heads cannot drift apart. CALC_WRITE_REPORT_REFERENCE=1 writes them
// anew instead:
//   CALC_WRITE_REPORT_REFERENCE=1 ./report_reference_test
#include <QFile>
#include <QtTest>

#include "groups_support.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/report_writer.h"
#include "window/startup.h"

using groups_testing::MakeForm;
using testing_support::FaultRecorder;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

class ReportReferenceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void committedReportsAreTheQtWindows_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<bool>("comma");
    for (const char* program : {"brinapp", "tarlapp"}) {
      for (const char* inputs : {"defaults", "drop0"}) {
        for (const bool comma : {false, true}) {
          QTest::addRow("%s-%s-%s", program, inputs, comma ? "comma" : "point")
              << program << inputs << comma;
        }
      }
    }
  }
  void committedReportsAreTheQtWindows() {
    QFETCH(QString, program);
    QFETCH(QString, inputs);
    QFETCH(bool, comma);
    QLocale::setDefault(comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    FaultRecorder faults;
    auto form = MakeForm(program);
    QVERIFY(ShowAndActivate(*form));
    if (inputs == "drop0") {
      TypeInto(form->LabeledEdit2, "0");
      QTest::mouseClick(form->Button1, Qt::LeftButton);
      QCOMPARE(faults.messages.size(), 1);
    }
    const QByteArray report =
        window::CsvReport(window::CollectReport(*form, QDateTime::currentDateTime()));
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);

    const QString path = QStringLiteral(CALC_REPORT_REFERENCE_DIR "/report-%1-%2-%3.csv")
                             .arg(program, inputs, comma ? "comma" : "point");
    QFile file(path);
    if (qEnvironmentVariableIntValue("CALC_WRITE_REPORT_REFERENCE") == 1) {
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(report), report.size());
      return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(file.readAll(), report);
  }
};

QTEST_MAIN(ReportReferenceTest)
#include "report_reference_test.moc"
