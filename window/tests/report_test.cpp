// The calculation report: the save dialog, the PDF read back with pdftotext, the
// CSV read back with a CSV reader, and every way a write can fail.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "apps/coolcalc/coolcalc.h"
#include "batch/csv_reader.h"
#include "batch/csv_writer.h"
#include "groups_support.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "testing/modal_box.h"
#include "window/groups_form.h"
#include "window/report_saving.h"
#include "window/report_writer.h"
#include "window/startup.h"

using groups_testing::MakeForm;
using groups_testing::ModelTexts;
using groups_testing::WhenModal;
using testing_support::FaultRecorder;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

// RFC 4180: fields separated by separator, quoted fields may hold anything.
QList<QStringList> ReadCsv(const QString& text, QChar separator) {
  QList<QStringList> rows;
  QStringList row;
  QString field;
  // This flag is the reader's only state besides the field and row in progress. While it is set,
  // separators and line ends are ordinary text, so one record may span several lines.
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted field stands for one quote, and the extra step skips its
      // second half: "a""b" in quotes reads as a"b. The size check keeps the look-ahead inside the
      // text when a quote is the last character.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      row << field;
      field.clear();
    } else if (c == '\r') {
    } else if (c == '\n') {
      // A carriage return outside quotes is dropped by the branch above, so CRLF and LF both end a
      // record here. Inside quotes both characters stay in the field.
      row << field;
      rows << row;
      row.clear();
      field.clear();
    } else {
      field += c;
    }
  }
  // Takes in a last record that has no line end. A text ending in a line feed leaves field and row
  // empty, so no extra row appears.
  if (!field.isEmpty() || !row.isEmpty()) rows << (row << field);
  return rows;
}

QString PdfText(const QString& path) {
  QProcess process;
  // The option -layout keeps the page's columns side by side, and "-" sends the text to standard
  // output, where it is read below.
  process.start("pdftotext", {"-layout", path, "-"});
  // A failure comes back as text rather than as an empty string, so that a check which prints the
  // page's text also shows why nothing matched.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return "<pdftotext failed>";
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A line of pdfinfo's ("Pages", "Author", ...), or "<none>".
QString PdfInfo(const QString& path, const QString& key) {
  QProcess process;
  process.start("pdfinfo", {path});
  process.waitForFinished(60000);
  const QString info = QString::fromUtf8(process.readAllStandardOutput());
  // With the multiline option ^ and $ match at each line, so the key must start a line of
  // pdfinfo's output. The key goes into the pattern unescaped and must therefore be free of
  // regular expression characters.
  const auto match =
      QRegularExpression("^" + key + ":\\s+(.*)$", QRegularExpression::MultilineOption).match(info);
  return match.hasMatch() ? match.captured(1).trimmed() : "<none>";
}

// Records of a CSV text, read with coolcalc's reader.
QList<QStringList> ReadRecords(const QByteArray& bytes, char delimiter) {
  coolcalc::StringInput input(bytes.toStdString());
  coolcalc::CsvReader reader(input, delimiter);
  QList<QStringList> records;
  while (reader.Next()) {
    QStringList fields;
    for (std::size_t i = 0; i < reader.FieldCount(); ++i) {
      fields << QString::fromStdString(std::string(reader.Field(i)));
    }
    records << fields;
  }
  return records;
}

// coolcalc's output for the list power,drop,group with the given texts and the
// groups 1 to 6.
QByteArray CoolcalcRows(const QString& circuit, bool decimal_comma, const QString& power,
                        const QString& drop) {
  // The input list uses commas between fields and a bare line feed after each record in both
  // conventions; the decimal-comma option is passed separately below.
  std::string list = "power,drop,group\n";
  for (int group = 1; group <= 6; ++group) {
    // The typed text goes through the CSV writer because it may hold a comma or a quote itself:
    // 12,5 has to arrive as one field, not as 12 and 5.
    coolcalc::AppendCsvField(list, power.toStdString(), ',');
    list += ',';
    coolcalc::AppendCsvField(list, drop.toStdString(), ',');
    list += "," + std::to_string(group) + "\n";
  }
  // Any name other than "brinapp" selects the second circuit, so a misspelt program name is not
  // noticed here.
  std::vector<const char*> args = {"--circuit", circuit == "brinapp" ? "water" : "second"};
  if (decimal_comma) args.push_back("--decimal-comma");
  coolcalc::StringInput in(list);
  coolcalc::StringOutput out, err;
  const int status = coolcalc::Main(args, in, out, err);
  // On failure the error text takes the place of the rows, so the caller's comparison has the
  // message instead of an empty result.
  if (status != 0) return "coolcalc failed: " + QByteArray::fromStdString(err.text);
  return QByteArray::fromStdString(out.text);
}

// Saves through the real dialog: Ctrl+S on widget, the file name typed, the type
// chosen, accepted. Returns the name the dialog proposed.
QString SaveThroughDialog(QWidget* widget, const QString& path, const QString& filter = {}) {
  QString proposed;
  // The callback has to be set up before the key press. The dialog is modal and keeps control
  // inside keyClick until it is closed, so the callback runs from a timer in the dialog's own
  // event loop. That is also why it can fill the local variable by reference.
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    // Read before anything is changed, since the type and the name set below overwrite the
    // proposal. The object names belong to the widgets of Qt's own file dialog; a native dialog
    // has no such children.
    proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
    if (!filter.isEmpty()) {  // as a user picks the type, with the arrow keys
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      // Moves only downwards from the current type and stops at the last one. A filter that is not
      // in the list leaves the last entry chosen, without an error.
      while (types->currentText() != filter && types->currentIndex() + 1 < types->count()) {
        QTest::keyClick(types, Qt::Key_Down);
      }
    }
    // The name is set after the type because Qt's save dialog may exchange the ending of the name
    // when another type is picked.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    // QFileDialog declares accept() protected, while it is public in QDialog, hence the cast. The
    // call is virtual, so the file dialog's own checks of the name still run.
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
  return proposed;
}

// Files in a folder, for "nothing was left behind".
QStringList FilesIn(const QString& folder) {
  // Hidden and system files are included so that a leftover temporary file with a leading dot is
  // counted too. Folders are not listed.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// Most tests drive a real window, and some call the report functions directly. The default locale
// is shared by the whole process, so a test that changes it sets the C locale again and sends a
// second LocaleChange event once its report is made.
class ReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  // Every number the window shows comes back from the PDF exactly, with the
  // caption, the constants, both inputs as typed and as read, on one page.
  void pdfHoldsEveryShownNumber_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("constants");
    // A decimal comma is typed here while no test locale is set, so the report has to repeat
    // "12,5" as typed whatever separator its numbers use.
    QTest::newRow("brinapp") << "brinapp" << "1000" << "12,5" << "Расчет системы охлаждения воды 25%"
                             << QStringList({"0.25", "4.19", "343", "303"});
    QTest::newRow("tarlapp") << "tarlapp" << "1 500" << "7" << "2"
                             << QStringList({"0.05", "2.095", "343", "303"});
    QTest::newRow("brinapp, faulting") << "brinapp" << "0" << "10"
                                       << "Расчет системы охлаждения воды 25%"
                                       << QStringList({"0.25", "4.19"});
  }
  void pdfHoldsEveryShownNumber() {
    // Skipping comes first, before a window is opened or a file written.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is missing");
    QFETCH(QString, program);
    QFETCH(QString, power);
    QFETCH(QString, drop);
    QFETCH(QString, caption);
    QFETCH(QStringList, constants);
    // The click on Button1 in the faulting row adds its message here; whether the list is empty
    // decides further down if the grid is compared.
    FaultRecorder faults;
    auto form = MakeForm(program);
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, power);
    TypeInto(form->LabeledEdit2, drop);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The button is not pressed again, so the results still belong to the earlier text. With 1000
    // calculated, the field now reads 10009, and the report must quote 10009 as typed beside the
    // results for 1000.
    TypeInto(form->LabeledEdit1, power + "9");  // typed after the last reading

    QTemporaryDir folder;
    const QString path = folder.filePath("report.pdf");
    // No type is passed, so this saves with the type the dialog starts with, and the checks below
    // show it to be PDF.
    const QString proposed = SaveThroughDialog(form.get(), path);
    QCOMPARE(proposed, program + "-" + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    QVERIFY(QFileInfo(path).isFile());
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // These five characters open every PDF file, so this check needs no outside program and also
    // runs under the emulator.
    QCOMPARE(pdf.read(5), QByteArrayLiteral("%PDF-"));
    pdf.close();
    // pdfinfo and pdftotext are child processes, which a Qt program under
    // qemu-user cannot start; the native run reads the PDF back.
    const QString emulator = qEnvironmentVariable("CALC_TEST_EMULATOR");
    if (!emulator.isEmpty()) {
      QSKIP(qPrintable("Saved through the dialog; the PDF's pages, metadata and text are read "
                       "back only natively: pdfinfo and pdftotext cannot be started under " +
                       emulator));
    }
    QCOMPARE(PdfInfo(path, "Pages"), QStringLiteral("1"));
    // The metadata names the report, the program with its version, and a subject.
    QCOMPARE(PdfInfo(path, "Title"), "Отчёт: " + caption.trimmed());
    QCOMPARE(PdfInfo(path, "Author"), program + " " + QCoreApplication::applicationVersion());
    QCOMPARE(PdfInfo(path, "Creator"), program);
    QCOMPARE(PdfInfo(path, "Subject"), window::kPdfSubject);

    const QString text = PdfText(path);
    // Runs of white space, line breaks included, become single spaces, and one space is added at
    // each end so that the first and last words are also bounded on both sides.
    const QString tokens = " " + text.simplified() + " ";
    auto has = [&](const QString& what) { return text.simplified().contains(what.simplified()); };
    // Matches whole words only. For the drop "7" a plain search would already be satisfied by 17
    // or 0.7, while " 7 " is not.
    auto has_token = [&](const QString& what) { return tokens.contains(" " + what + " "); };
    QVERIFY2(has(caption), qPrintable(text));
    for (const QString& constant : constants) QVERIFY2(has_token(constant), qPrintable(constant));
    QVERIFY2(has("«" + power + "9»"), qPrintable(text));  // as typed
    QVERIFY2(has("«" + drop + "»"), qPrintable(text));
    QVERIFY(has(form->Label3->text()));
    for (int group = 1; group <= 6; ++group) {
      // The expected texts come from a fresh model given the same typed inputs, not from the
      // window. When the calculation faults, the list holds what was published before the fault
      // and then the error box's message.
      for (const QString& shown : ModelTexts(program, power, drop, group)) {
        // ModelTexts pads its list to six with empty texts, and an empty text would be found in
        // any page.
        if (shown.isEmpty()) continue;
        QVERIFY2(has(shown), qPrintable(QString("group %1: %2").arg(group).arg(shown)));
      }
    }
    if (faults.messages.isEmpty()) {  // after a fault the grid keeps older texts
      for (const QString& shown : testing_support::ResultRows(form->StringGrid1)) {
        QVERIFY2(has_token(shown), qPrintable(shown));
      }
    }
    QVERIFY2(has_token(form->LabeledEdit3->text()), qPrintable(form->LabeledEdit3->text()));
  }

  // The CSV read back is the "Все группы" table: its headings and six rows, the
  // field separator following the decimal separator.
  void csvIsTheTable_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("row_two");
    QTest::newRow("point") << QLocale::c() << "," << "335.2";
    QTest::newRow("comma") << QLocale(QLocale::Russian, QLocale::Russia) << ";" << "335,2";
  }
  void csvIsTheTable() {
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    QFETCH(QString, row_two);
    // Setting the default locale sends no event by itself, so LocaleChange is sent by hand. Both
    // happen before the form is created, so that it starts under the new separator.
    QLocale::setDefault(locale);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    form.ShowAllGroups();
    window::GroupsForm* groups = form.groupsForm();
    // The key press that follows is meant for the table window, so that window must exist and be
    // the active one first.
    QVERIFY(groups && groups_testing::WaitActive(groups));
    QTemporaryDir folder;
    const QString path = folder.filePath("groups");  // the chosen type gives the ending
    SaveThroughDialog(groups, path, "CSV (*.csv)");
    // Taken while the test's locale is still set, the same one the file was written under;
    // afterwards the locale is put back.
    const QStringList table = groups->AllText().split('\n');
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);

    QFile file(path + ".csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()), separator[0]);
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0].mid(0, 3), QStringList({form.LabeledEdit1->labelText(),
                                             form.LabeledEdit2->labelText(), "Номер группы"}));
    QCOMPARE(rows[0].last(), QStringLiteral("Ошибка"));
    for (int row = 0; row < 7; ++row) {
      // Eleven fields are the two inputs, the group number, the seven columns of the table and the
      // fault. The slice from 3 of length 7 is thus the table's own part, and row 0 compares its
      // headings.
      QCOMPARE(rows[row].size(), 11);
      QCOMPARE(rows[row].mid(3, 7), table[row].split('\t'));
      if (row > 0) {
        QCOMPARE(rows[row].mid(0, 3), QStringList({"1000", "10", QString::number(row)}));
        QCOMPARE(rows[row].last(), QString());
      }
    }
    // Despite its name, row_two is checked in the record of group 1: field 6 is the table's fourth
    // column after the three leading fields.
    QCOMPARE(rows[1][6], row_two);
    QCOMPARE(rows[1][3], QStringLiteral("50 % Группа № 1"));
  }

  // The CSV report holds, field by field, what coolcalc writes for the window's
  // inputs as they were typed and the six groups, in the same convention: the
  // inputs last read (not what was typed after), faults in their own column.
  void csvIsCoolcalcsOutput_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("fault");
    QTest::newRow("brinapp, point") << "brinapp" << false << "1000" << "12,5" << "";
    QTest::newRow("tarlapp, comma") << "tarlapp" << true << "1 500" << "7.25" << "";
    // This power holds both the semicolon, which is the delimiter under a decimal comma, and a
    // quote. It must be written as "2;5""" to come back as one field.
    QTest::newRow("brinapp, comma, separator in the input")
        << "brinapp" << true << "2;5\"" << "0,3" << "";
    QTest::newRow("tarlapp, point, drop 0") << "tarlapp" << false << "1000" << "0"
                                            << "Floating point division by zero.";
    QTest::newRow("brinapp, comma, power 0") << "brinapp" << true << "0" << "10"
                                             << "Floating point division by zero.";
    // Zero divided by zero is an invalid operation in IEEE arithmetic, not a division by zero, so
    // the expected message differs from the two rows above.
    QTest::newRow("brinapp, point, both 0") << "brinapp" << false << "0" << "0"
                                            << "Invalid floating point operation.";
  }
  void csvIsCoolcalcsOutput() {
    QFETCH(QString, program);
    QFETCH(bool, comma);
    QFETCH(QString, power);
    QFETCH(QString, drop);
    QFETCH(QString, fault);
    QLocale::setDefault(comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    FaultRecorder faults;
    auto form = MakeForm(program);
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, power);
    TypeInto(form->LabeledEdit2, drop);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    TypeInto(form->LabeledEdit1, "5");  // typed after the reading: not what was calculated
    const QByteArray report =
        window::CsvReport(window::CollectReport(*form, QDateTime::currentDateTime()));
    // Gets the original texts, not the "5" typed last, and the same convention as the window.
    const QByteArray expected = CoolcalcRows(program, comma, power, drop);
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);

    const char delimiter = comma ? ';' : ',';
    const QList<QStringList> got = ReadRecords(report, delimiter);
    const QList<QStringList> want = ReadRecords(expected, delimiter);
    QCOMPARE(want.size(), 7);
    QCOMPARE(got.size(), want.size());
    QCOMPARE(got[0].size(), want[0].size());
    // Starts at 1 because the heading texts of the two programs are not compared, only their
    // number.
    for (int row = 1; row < want.size(); ++row) {
      QCOMPARE(got[row].size(), want[row].size());
      for (int field = 0; field < want[row].size(); ++field) {
        QVERIFY2(got[row][field] == want[row][field],
                 qPrintable(QString("group %1, %2: %3, coolcalc: %4")
                                .arg(row).arg(want[0][field], got[row][field], want[row][field])));
      }
      // Agreement with coolcalc alone would also hold if both gave the same wrong fault, so the
      // text is checked against the test's own value too.
      QCOMPARE(got[row].last(), fault);
    }
    // To the byte, but for the line ends (coolcalc keeps the input's).
    QCOMPARE(QByteArray(report).replace("\r\n", "\n").split('\n').mid(1),
             QByteArray(expected).split('\n').mid(1));
  }

  void csvQuotesFieldsThatNeedIt() {
    // The report is filled by hand, without a window, so that headings and values can hold
    // characters the quoting has to deal with. A decimal point as separator makes the comma the
    // delimiter.
    window::ReportContent report;
    report.separator = ".";
    report.power.caption = "a,b";
    report.drop.caption = "say \"x\"";
    report.headings = QStringList({"Группа", "c", "d", "e", "f", "g", "h"});
    report.read_power = "1,5";
    report.read_drop = "two\nlines";
    report.rows[0].texts[0] = "g";
    report.rows[0].published = 1;
    report.rows[0].fault = "boom, twice.";
    const QList<QStringList> rows = ReadCsv(QString::fromUtf8(window::CsvReport(report)), ',');
    // Only the first of the six groups is filled in, yet each gets its record: one heading and six
    // rows.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0].mid(0, 4), QStringList({"a,b", "say \"x\"", "Номер группы", "Группа"}));
    // The second value contains a line feed and still counts as part of one record. The empty
    // texts between "g" and the fault keep the record at eleven fields.
    QCOMPARE(rows[1], QStringList({"1,5", "two\nlines", "1", "g", "", "", "", "", "", "",
                                   "boom, twice."}));
  }

  // Each failure gives the box naming the file and leaves no file behind; an
  // existing file stays as it was. (The dialog itself refuses a folder's name, so
  // these go to the write that follows it.)
  void writeFailureGivesBoxAndLeavesNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("name is a folder") << "folder" << "это имя папки";
    QTest::newRow("folder does not exist") << "missing" << "такой папки нет";
    QTest::newRow("a device") << "device" << "это не обычный файл";
    QTest::newRow("write stops halfway") << "limit" << "файл больше допустимого размера";
  }
  void writeFailureGivesBoxAndLeavesNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QTemporaryDir folder;
    QString path = folder.filePath("report.pdf");
    // The folder takes the very name the report is to be saved under.
    if (kind == "folder") QVERIFY(QDir(folder.path()).mkdir("report.pdf"));
    if (kind == "missing") path = folder.filePath("no/such/report.pdf");
    if (kind == "device") path = "/dev/full";
    if (kind == "limit") {
      // The file object ends with this block, which flushes and closes it before the limit is
      // lowered and the save begins.
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old report");
    }

    QString box_text, box_title, box_name;
    // Set up before the save, because the error box is modal and SaveReportTo does not return
    // until the box has been answered. Its texts are copied out while it is still open.
    testing_support::ModalBoxWaiter box([&](QMessageBox& open) {
      box_text = open.text();
      box_title = open.windowTitle();
      box_name = open.objectName();
      testing_support::Answer(open);
    });
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. When the
    // signal is ignored, the write fails with an error the report writer can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == "limit") {
      rlimit small = before;
      // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
      // the soft one again afterwards.
      small.rlim_cur = 2000;  // the PDF is larger: the write breaks off
      setrlimit(RLIMIT_FSIZE, &small);
    }
    QVERIFY(!window::SaveReportTo(form, &form, path, window::ReportFormat::Pdf));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    QVERIFY(box.Handled());
    QCOMPARE(box_name, QStringLiteral("ReportErrorBox"));
    QCOMPARE(box_title, QStringLiteral("Отчёт не сохранён"));
    QVERIFY2(box_text.contains("«" + path + "»"), qPrintable(box_text));
    QVERIFY2(box_text.contains(reason), qPrintable(box_text));
    if (kind == "limit") {
      // The single name shows that no partial or temporary file remains, and the content read
      // below shows that the old report was not touched.
      QCOMPARE(FilesIn(folder.path()), QStringList({"report.pdf"}));
      QFile old(path);
      QVERIFY(old.open(QIODevice::ReadOnly));
      QCOMPARE(old.readAll(), QByteArray("old report"));
    } else if (kind == "device") {
      // A save that puts a finished file in place of the old one would turn the device into an
      // ordinary file, so its kind is checked again.
      struct stat info {};
      QCOMPARE(::stat("/dev/full", &info), 0);
      QVERIFY(S_ISCHR(info.st_mode));
    } else {
      // The list holds files only, so the folder named report.pdf does not count. The second check
      // makes sure that no missing parent folder was created for the report.
      QCOMPARE(FilesIn(folder.path()), QStringList());
      QVERIFY(!QFileInfo::exists(folder.filePath("no")));
    }
  }

  void reportReplacesAnExistingFileWhole() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QTemporaryDir folder;
    const QString path = folder.filePath("r.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than the heading line that is looked for below.
    old.write(QByteArray(100000, 'x'));
    old.close();
    // An empty text means success; on failure the result is the reason, which QCOMPARE then
    // prints.
    QCOMPARE(window::WriteReport(path, window::ReportFormat::Csv,
                                 window::CollectReport(form, QDateTime::currentDateTime())),
             QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The report begins with the power field's caption, directly followed by a comma, the
    // delimiter under the C locale's decimal point.
    QVERIFY(file.readAll().startsWith("Мощность объекта  КВТ номинал,"));
    QCOMPARE(FilesIn(folder.path()), QStringList({"r.csv"}));
  }

  void menuEntriesOfBothWindows() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    auto* save = form.findChild<QAction*>("SaveReportAction");
    // The entry must be attached to the grid itself, not merely exist somewhere in the form.
    QVERIFY(save && form.StringGrid1->actions().contains(save));
    QCOMPARE(save->text(), QStringLiteral("Сохранить отчёт…"));
    form.ShowAllGroups();
    QVERIFY(form.groupsForm());
    QTableView* table = form.groupsForm()->table();
    bool found = false;
    // The table's entry is found by its text, so the test does not require both windows to share
    // one action object.
    for (QAction* action : table->actions()) found |= action->text() == save->text();
    QVERIFY(found);
  }
};

// Creates the QApplication and runs the private slots. The moc output is included after it because
// the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
