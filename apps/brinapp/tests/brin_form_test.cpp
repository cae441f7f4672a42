// The water-circuit window driven like a user drives it.
#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/startup.h"

using testing_support::ClickArrow;
using testing_support::FaultRecorder;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

const QStringList kGroupLabels = {"50 % Группа № 1", "80 % Группа № 2", "70 % Группа № 3",
                                  "90 % Группа № 4", "100 % Группа № 5", "40 % Группа № 6"};
const QStringList kActualPower = {"500", "800", "700", "900", "1000", "400"};
const QList<QStringList> kWaterRows = {
    {"12.5", "335.2", "0.00583090379008746", "9.77259475218659", "1.7667638483965"},
    {"20", "209.5", "0.00583090379008746", "6.10787172011662", "1.7667638483965"},
    {"17.5", "239.428571428571", "0.00583090379008746", "6.98042482299042", "1.7667638483965"},
    {"22.5", "186.222222222222", "0.00583090379008746", "5.42921930677033", "1.7667638483965"},
    {"25", "167.6", "0.00583090379008746", "4.88629737609329", "1.7667638483965"},
    {"10", "419", "0.00583090379008746", "12.2157434402332", "1.7667638483965"},
};

void ExpectGroupShown(TBrinForm& form, int group) {
  QCOMPARE(form.Label3->text(), kGroupLabels[group - 1]);
  QCOMPARE(form.LabeledEdit3->text(), kActualPower[group - 1]);
  QCOMPARE(ResultRows(form.StringGrid1), kWaterRows[group - 1]);
}

}  // namespace

class BrinFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void beforeActivationNothingIsFilled() {
    TBrinForm form;
    QCOMPARE(form.Label3->text(), QStringLiteral("Label3"));
    QVERIFY(form.LabeledEdit1->text().isEmpty());
    QVERIFY(form.LabeledEdit2->text().isEmpty());
    QVERIFY(form.StringGrid1->Cell(0, 1).isEmpty());
    QCOMPARE(form.model().PowerNominal, 0.0);
    QCOMPARE(form.model().HeatShare, 0.0);
  }

  void startUpShowsDefaultsAndGroupOne() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(form.LabeledEdit1->text(), QStringLiteral("1000"));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("10"));
    ExpectGroupShown(form, 1);
    const QStringList captions = {"Поток воды через двигатель", "Время двигателя",
                                  "Коэффициент kl=", "Коэффициент kn=", "Коэффициент kx="};
    for (int row = 1; row <= 5; ++row) QCOMPARE(form.StringGrid1->Cell(0, row), captions[row - 1]);
    for (int column = 0; column < 2; ++column) {
      QVERIFY(form.StringGrid1->Cell(column, 0).isEmpty());
      QVERIFY(form.StringGrid1->Cell(column, 6).isEmpty());
    }
    QCOMPARE(form.StringGrid1->currentRow(), 1);
    QCOMPARE(form.StringGrid1->currentColumn(), 1);
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
    QVERIFY(faults.messages.isEmpty());
  }

  void upArrowWalksTheGroupsAndStopsAtSix() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QSignalSpy changes(form.SpinEdit3, &platform::SpinEdit::changed);
    for (int group = 2; group <= 6; ++group) {
      ClickArrow(form.SpinEdit3, true);
      ExpectGroupShown(form, group);
    }
    QCOMPARE(changes.count(), 5);
    // A sixth click changes nothing: no change event, no recalculation.
    form.StringGrid1->SetCell(1, 1, "edited");
    ClickArrow(form.SpinEdit3, true);
    QCOMPARE(changes.count(), 5);
    QCOMPARE(form.SpinEdit3->text(), QStringLiteral("6"));
    QCOMPARE(form.StringGrid1->Cell(1, 1), QStringLiteral("edited"));
    QVERIFY(faults.messages.isEmpty());
  }

  void upAndDownKeysStep() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    form.SpinEdit3->setFocus();
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_Up);
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_Up);
    ExpectGroupShown(form, 3);
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_Down);
    ExpectGroupShown(form, 2);
  }

  void calculateReadsTypedInputsAndKeepsThem() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit2, "12,5");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.StringGrid1->Cell(1, 1), QStringLiteral("10"));
    QCOMPARE(form.StringGrid1->Cell(1, 2), QStringLiteral("419"));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("12,5"));
    QCOMPARE(form.model().TempDrop, 12.5);
    QVERIFY(faults.messages.isEmpty());
  }

  // Each fault shows its box; what was published before it stays, the rest keeps
  // its previous texts (group 1 with the defaults).
  void faultsShowTheBoxAndKeepEarlierOutputs_data() {
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QStringList>("rows");
    const QStringList defaults = kWaterRows[0];
    QStringList row1_zero = defaults;
    row1_zero[0] = "0";
    QTest::newRow("drop 0") << "1000" << "0" << "Floating point division by zero." << "500"
                            << defaults;
    QTest::newRow("both 0") << "0" << "0" << "Invalid floating point operation." << "0"
                            << defaults;
    QTest::newRow("power 0") << "0" << "10" << "Floating point division by zero." << "0"
                             << row1_zero;
    QTest::newRow("power beyond double") << QString(309, '9') << "10"
                                         << "Floating point overflow." << "500" << defaults;
    const QString huge = "2" + QString(4932, '0');
    QTest::newRow("drop beyond extended")
        << "2000" << huge << "'00" + huge + ".00' is not a valid floating point value." << "500"
        << defaults;
  }
  void faultsShowTheBoxAndKeepEarlierOutputs() {
    QFETCH(QString, power);
    QFETCH(QString, drop);
    QFETCH(QString, message);
    QFETCH(QString, actual);
    QFETCH(QStringList, rows);
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, power);
    TypeInto(form.LabeledEdit2, drop);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(faults.messages, QStringList{message});
    QCOMPARE(faults.titles, QStringList{platform::Application::Title()});
    QCOMPARE(form.Label3->text(), kGroupLabels[0]);
    QCOMPARE(form.LabeledEdit3->text(), actual);
    QCOMPARE(ResultRows(form.StringGrid1), rows);
    QCOMPARE(form.LabeledEdit1->text(), power);  // nothing typed is lost
    QCOMPARE(form.LabeledEdit2->text(), drop);
  }

  void secondReaderFaultKeepsTheFirstValue() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, "2000");
    TypeInto(form.LabeledEdit2, QString(5000, '9'));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 1);
    QCOMPARE(form.model().PowerNominal, 2000.0);
    QCOMPARE(form.model().TempDrop, 10.0);
  }

  void faultRepeatsOnEveryGroupChangeUntilNewInputs() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit2, "0");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 1);
    ClickArrow(form.SpinEdit3, true);
    QCOMPARE(faults.messages.size(), 2);
    QCOMPARE(form.Label3->text(), kGroupLabels[1]);
    QCOMPARE(form.LabeledEdit3->text(), QStringLiteral("800"));
    QCOMPARE(ResultRows(form.StringGrid1), kWaterRows[0]);
    ClickArrow(form.SpinEdit3, true);
    QCOMPARE(faults.messages.size(), 3);
    TypeInto(form.LabeledEdit2, "10");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 3);
    ExpectGroupShown(form, 3);
  }

  // The real box: its text and title, and after it closes the window carries on
  // with what the user typed (no second activation resets it).
  void realErrorBoxThenTheWindowCarriesOn() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, "1500");
    TypeInto(form.LabeledEdit2, "0");
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("brin_form_test"));
    QCOMPARE(text, QStringLiteral("Floating point division by zero."));
    QCOMPARE(icon, QMessageBox::Critical);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.LabeledEdit1->text(), QStringLiteral("1500"));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("0"));
    QCOMPARE(form.LabeledEdit3->text(), QStringLiteral("750"));
  }

  void reactivationKeepsTypedInputs() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, "777");
    QWidget other;
    QVERIFY(ShowAndActivate(other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.LabeledEdit1->text(), QStringLiteral("777"));
    QCOMPARE(form.model().PowerNominal, 1000.0);
  }

  void editedCellIsReplacedByTheNextRecalculation() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentCell(2, 1);
    QTest::keyClick(form.StringGrid1, Qt::Key_F2);  // edit in place
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(form.StringGrid1->Cell(1, 2), QStringLiteral("abc"));  // committed queued
    ClickArrow(form.SpinEdit3, true);
    QCOMPARE(form.StringGrid1->Cell(1, 2), QStringLiteral("209.5"));
  }

  void typedGroupIsKeptWithinTheTable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("after_leaving");
    QTest::newRow("7") << "7" << 6 << "6";
    QTest::newRow("0") << "0" << 1 << "1";
    QTest::newRow("12") << "12" << 6 << "6";
    QTest::newRow("-3") << "-3" << 1 << "1";
    QTest::newRow("4") << "4" << 4 << "4";
  }
  void typedGroupIsKeptWithinTheTable() {
    QFETCH(QString, typed);
    QFETCH(int, group);
    QFETCH(QString, after_leaving);
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.SpinEdit3->lineEdit(), typed);
    QCOMPARE(form.SpinEdit3->text(), typed);
    ExpectGroupShown(form, group);
    QSignalSpy changes(form.SpinEdit3, &platform::SpinEdit::changed);
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_Tab);
    QCOMPARE(form.SpinEdit3->text(), after_leaving);
    QCOMPARE(changes.count(), typed == after_leaving ? 0 : 1);
    ExpectGroupShown(form, group);
    QVERIFY(faults.messages.isEmpty());
  }

  void commaLocaleReadsAndShowsCommas() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    TypeInto(form.LabeledEdit2, "12.5");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QStringList rows = ResultRows(form.StringGrid1);
    ClickArrow(form.SpinEdit3, true);
    const QString group2_row2 = form.StringGrid1->Cell(1, 2);
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(rows, QStringList({"10", "419", "0,00583090379008746", "15,2696793002915",
                                "1,7667638483965"}));
    QCOMPARE(group2_row2, QStringLiteral("261,875"));
    QVERIFY(faults.messages.isEmpty());
  }

  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(16, 144, 75, 25);
    QTest::newRow("Button1") << "Button1" << QRect(16, 192, 75, 25);
    QTest::newRow("LabeledEdit1") << "LabeledEdit1" << QRect(16, 48, 121, 21);
    QTest::newRow("LabeledEdit2") << "LabeledEdit2" << QRect(16, 96, 121, 21);
    QTest::newRow("StringGrid1") << "StringGrid1" << QRect(232, 56, 320, 233);
    QTest::newRow("SpinEdit3") << "SpinEdit3" << QRect(280, 8, 17, 22);
    QTest::newRow("LabeledEdit3") << "LabeledEdit3" << QRect(368, 24, 121, 21);
  }
  void controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
  }

  void labelsCaptionsAndWindow() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(form.objectName(), QStringLiteral("BrinForm"));
    QCOMPARE(QString(form.metaObject()->className()), QStringLiteral("TBrinForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Расчет системы охлаждения воды 25% "));
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("&Close"));
    QVERIFY(!form.BitBtn1->icon().isNull());
    QCOMPARE(form.Button1->text(), QStringLiteral("Расчет"));
    struct Caption {
      platform::LabeledEdit* edit;
      const char* text;
      QSize size;
    };
    const Caption captions[] = {
        {form.LabeledEdit1, "Мощность объекта  КВТ номинал", {172, 13}},
        {form.LabeledEdit2, "Перепад температуры на дизеле С", {178, 13}},
        {form.LabeledEdit3, "Мощность объекта  КВТфакт", {150, 13}},
    };
    for (const Caption& caption : captions) {
      QLabel* label = caption.edit->label();
      QCOMPARE(label->text(), QString::fromUtf8(caption.text));
      QCOMPARE(label->x(), caption.edit->x());
      QCOMPARE(label->y() + label->height() + 3, caption.edit->y());
      QVERIFY(label->width() >= caption.size.width());
      QVERIFY(label->width() >= label->sizeHint().width());  // never cut off
    }
    QCOMPARE(form.Label3->pos(), QPoint(176, 8));
    QCOMPARE(form.Label3->size(), form.Label3->sizeHint());
    QCOMPARE(form.StringGrid1->columnCount(), 2);
    QCOMPARE(form.StringGrid1->rowCount(), 7);
    QCOMPARE(form.StringGrid1->columnWidth(0), 150);
    QCOMPARE(form.StringGrid1->columnWidth(1), 150);
    QCOMPARE(form.StringGrid1->rowHeight(3), 24);
    QVERIFY(form.StringGrid1->showGrid());
    QCOMPARE(form.StringGrid1->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(form.SpinEdit3->minValue(), 1);
    QCOMPARE(form.SpinEdit3->maxValue(), 6);
  }

  void tabOrderFollowsTheLayout() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QStringList order;
    QWidget* focus = QApplication::focusWidget();
    for (int step = 0; step < 8; ++step) {
      QWidget* named = focus;
      while (named && named->objectName() == "SpinText") named = named->parentWidget();
      order << (named ? named->objectName() : QString("none"));
      QTest::keyClick(focus, Qt::Key_Tab);
      focus = QApplication::focusWidget();
    }
    QCOMPARE(order, QStringList({"BitBtn1", "Button1", "LabeledEdit1", "LabeledEdit2",
                                 "StringGrid1", "SpinEdit3", "LabeledEdit3", "BitBtn1"}));
  }
};

QTEST_MAIN(BrinFormTest)
#include "brin_form_test.moc"
