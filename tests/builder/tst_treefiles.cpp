// The tree builder's files: save and load, renaming, specifications, closing.
#include "app/Unit1.h"
#include "builderfixture.h"
#include "keyboard.h"
#include "platform/filelistbox.h"
#include "platform/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Tabs mark depth: one tab makes a child of the line above, two a grandchild. These same lines
// feed both the trees and the expected file contents.
const char *const catalogLines = "Насос\n\t1|А.01|Корпус|1|шт|\n\t\t1|В.02|Втулка|2|шт|\n";
const char *const sourceLines = "2|Н.00|Насос|1|шт|\n\t5|К.05|Крышка|1|шт|\n";

// The two trees above as shape() shows them.
QString catalogShape()
{
    return QStringLiteral("Насос(1|А.01|Корпус|1|шт|(1|В.02|Втулка|2|шт|))");
}
QString sourceShape()
{
    return QStringLiteral("2|Н.00|Насос|1|шт|(5|К.05|Крышка|1|шт|)");
}

QByteArray fileBytes(const char *lines)
{
    // Expected file content: the lines are passed through cp and each LF becomes CR LF.
    return cp(lines).replace("\n", "\r\n");
}

QStringList filesIn(const QString &folder)
{
    // Files only, sorted by name, so comparisons against fixed lists do not depend on directory
    // order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Answers the closing question with the button of that caption, with Escape
// or with its close box; `buttons` gets the captions it offered.
void answerQuestion(const QString &how, QStringList *buttons)
{
    answerNextModal([=](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        // Any window other than a message box is logged as a marker and closed. The test then
        // fails on the message comparison instead of waiting on an unknown window.
        if (!box) {
            seenMessages().append(QStringLiteral("<not a message box>"));
            widget->close();
            return;
        }
        seenMessages().append(box->text());
        const QList<QAbstractButton *> offered = box->buttons();
        for (QAbstractButton *button : offered)
            buttons->append(button->text());
        // Sorting makes the captions comparable whatever order the box lays its buttons out in.
        buttons->sort();
        if (how == "Escape") {
            // Escape reaches the box only once it is the active window, so it is activated and
            // events are processed before the key is pressed.
            box->activateWindow();
            QApplication::processEvents();
            pressKey(Qt::Key_Escape);
        } else if (how == "close box") {
            box->close();
        } else {
            for (QAbstractButton *button : offered)
                if (button->text() == how)
                    button->click();
        }
    });
}

} // namespace

class TestTreeFiles : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void saveCatalog_data();
    void saveCatalog();
    void saveAll_data();
    void saveAll();
    void saveCancelledWritesNothing();
    void dialogsListTreeFilesOfAnyCase();
    void loadCatalog();
    void failedLoadKeepsTrees_data();
    void failedLoadKeepsTrees();
    void loadPair();
    void loadPairWithoutPartner_data();
    void loadPairWithoutPartner();
    void renameAll();
    void specifications();
    void specificationOfOneNode();
    void specificationFailureStopsWalk();
    void closing_data();
    void closing();
    void treeReachesMainWindow();
};

// The ".dat" ending is added only when the name does not already contain the lower-case ".dat". So
// "tree" becomes "tree.dat" and "tree.data" stays as typed, but "tree.Dat" becomes "tree.Dat.dat".
void TestTreeFiles::saveCatalog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no ending") << "tree"
                               << "tree.dat";
    QTest::newRow(".dat") << "tree.dat"
                          << "tree.dat";
    QTest::newRow("capital .Dat") << "tree.Dat"
                                  << "tree.Dat.dat";
    QTest::newRow(".dat inside") << "tree.data"
                                 << "tree.data";
}

void TestTreeFiles::saveCatalog()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Builder b;
    setTree(b.catalog(), catalogLines);
    setTree(b.source(), sourceLines);
    // The file already exists. It must be replaced with no question and no message.
    writeBytes(b.program.path(written), "old content, replaced without a question");
    QStringList seen;
    answerFile(b.program.path(typed), &seen);
    b.form->N2Click();
    // The dialog reports its object name and the folder it opened in, which is the program's base
    // folder.
    QCOMPARE(seen, QStringList({"SaveDialog1", b.program.baseDir()}));
    QCOMPARE(readBytes(b.program.path(written)), fileBytes(catalogLines));
    QVERIFY(seenMessages().isEmpty());
    // Saving the catalogue alone writes no companion file with the "x" ending.
    QVERIFY(!QFileInfo::exists(b.program.path(written + "x")));
}

// The source tree goes to the catalogue's file name with "x" appended. For example, "tree.Dat"
// gives "tree.Dat.dat" and "tree.Dat.datx".
void TestTreeFiles::saveAll_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("catalogFile");
    QTest::addColumn<QString>("sourceFile");
    QTest::newRow("no ending") << "tree"
                               << "tree.dat"
                               << "tree.datx";
    QTest::newRow(".dat") << "tree.dat"
                          << "tree.dat"
                          << "tree.datx";
    QTest::newRow("capital .Dat") << "tree.Dat"
                                  << "tree.Dat.dat"
                                  << "tree.Dat.datx";
}

void TestTreeFiles::saveAll()
{
    QFETCH(QString, typed);
    QFETCH(QString, catalogFile);
    QFETCH(QString, sourceFile);
    Builder b;
    setTree(b.catalog(), catalogLines);
    setTree(b.source(), sourceLines);
    answerFile(b.program.path(typed));
    b.form->N3Click();
    QCOMPARE(readBytes(b.program.path(catalogFile)), fileBytes(catalogLines));
    QCOMPARE(readBytes(b.program.path(sourceFile)), fileBytes(sourceLines));
}

// Both saves are cancelled, so no new file may appear in the folder.
void TestTreeFiles::saveCancelledWritesNothing()
{
    Builder b;
    setTree(b.catalog(), catalogLines);
    const QStringList before = filesIn(b.program.baseDir());
    answerFile(QString());
    b.form->N2Click();
    answerFile(QString());
    b.form->N3Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(filesIn(b.program.baseDir()), before);
}

// Only the three ".dat" files in any letter case are listed. "d.datx" is left out despite starting
// with ".dat", and so is "e.txt".
void TestTreeFiles::dialogsListTreeFilesOfAnyCase()
{
    Builder b;
    for (const char *name : {"a.dat", "b.DAT", "c.Dat", "d.datx", "e.txt"})
        writeBytes(b.program.path(name), "");
    for (QFileDialog *dialog : {b.form->SaveDialog1, b.form->OpenDialog1}) {
        dialog->setDirectory(b.program.baseDir());
        dialog->show();
        // The list view inside the widget-based file dialog, found by its object name.
        auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QVERIFY(list);
        const auto listed = [&] {
            QStringList names;
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                const QString name = list->model()->index(row, 0, root).data().toString();
                // Entries without a dot are skipped, so only the files written above are compared.
                if (name.contains(u'.'))
                    names.append(name);
            }
            names.sort();
            return names;
        };
        // QTRY_COMPARE retries because the dialog's file model fills the list asynchronously.
        QTRY_COMPARE(listed(), QStringList({"a.dat", "b.DAT", "c.Dat"}));
        dialog->hide();
    }
}

// Loading replaces every top-level catalogue item, including "Second". The source tree is left
// alone, and the loaded tree ends collapsed with nothing selected.
void TestTreeFiles::loadCatalog()
{
    Builder b;
    setTree(b.catalog(), "Old\n\tchild\nSecond\n");
    setTree(b.source(), sourceLines);
    writeBytes(b.program.path("saved.dat"), fileBytes(catalogLines));
    QStringList seen;
    answerFile(b.program.path("saved.dat"), &seen);
    b.form->N4Click();
    QCOMPARE(seen, QStringList({"OpenDialog1", b.program.baseDir()}));
    QCOMPARE(shape(b.catalog()), catalogShape());
    QCOMPARE(shape(b.source()), sourceShape());
    QVERIFY(!b.catalog()->topLevelItem(0)->isExpanded());
    QVERIFY(b.catalog()->selectedItems().isEmpty());
}

// Each load command is tried with a cancelled dialog, a missing file, a folder and a file holding
// a NUL byte. The load-both command also gets a partner file with a level jump and a partner that
// is a folder. In every row both trees must stay as they were.
void TestTreeFiles::failedLoadKeepsTrees_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    const QString level = QStringLiteral("Invalid level (2) for item \"\"");
    for (const char *slot : {"N4Click", "N1Click"}) {
        const QString s = QString::fromLatin1(slot);
        QTest::newRow(qPrintable(s + " cancelled")) << s << QString() << QString();
        QTest::newRow(qPrintable(s + " missing file")) << s << "none.dat"
                                                       << "Не найден файл";
        QTest::newRow(qPrintable(s + " folder")) << s << "folder.dat"
                                                 << "это папка";
        QTest::newRow(qPrintable(s + " binary"))
            << s << "picture.dat" << QStringLiteral("Строка 3 содержит нулевой байт");
    }
    QTest::newRow("N1Click bad partner")
        << "N1Click"
        << "pair.dat" << QStringLiteral("Invalid level (3) for item \"deep\"");
    QTest::newRow("N1Click partner is a folder") << "N1Click"
                                                 << "other.dat"
                                                 << "это папка";
}

void TestTreeFiles::failedLoadKeepsTrees()
{
    QFETCH(QString, slot);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    Builder b;
    setTree(b.catalog(), catalogLines);
    setTree(b.source(), sourceLines);
    QDir().mkpath(b.program.path("folder.dat"));
    writeBytes(b.program.path("picture.dat"), QByteArray("\x89PNG\r\n\x1a\n\t\t\0\0\rIHDR", 17));
    writeBytes(b.program.path("pair.dat"), "R\r\n");
    // "deep" sits three tabs under a top-level line, which is the level jump the error reports.
    writeBytes(b.program.path("pair.datx"), "S\r\n\t\t\tdeep\r\n");
    writeBytes(b.program.path("other.dat"), "R\r\n");
    // The catalogue file loads, but its partner is a folder. The catalogue must still not be
    // replaced.
    QDir().mkpath(b.program.path("other.datx"));
    if (chosen.isEmpty()) {
        answerFile(QString());
    } else {
        // Pointed straight at the name, as typing it in the dialog does.
        const QString path = b.program.path(chosen);
        answerNextModal([path](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            typeFileName(dialog, path);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        // Rows with a chosen file may show an error box, answered with Ok.
        answerMessageBox(QMessageBox::Ok);
    }
    QVERIFY(QMetaObject::invokeMethod(b.form, qPrintable(slot)));
    QVERIFY(modalAnswersDone());
    if (message.isEmpty()) {
        QVERIFY(seenMessages().isEmpty());
    } else {
        QCOMPARE(seenMessages().size(), 1);
        // Exactly one message is shown, and it must contain the expected fragment. The whole text
        // is printed on failure.
        QVERIFY2(seenMessages().first().contains(message), qPrintable(seenMessages().first()));
    }
    QCOMPARE(shape(b.catalog()), catalogShape());
    QCOMPARE(shape(b.source()), sourceShape());
}

// N1Click loads the chosen file into the catalogue and its ".datx" partner into the source tree,
// replacing the old top-level items of both.
void TestTreeFiles::loadPair()
{
    Builder b;
    setTree(b.catalog(), "Old\n");
    setTree(b.source(), "Older\nOldest\n");
    writeBytes(b.program.path("pair.dat"), fileBytes(catalogLines));
    writeBytes(b.program.path("pair.datx"), fileBytes(sourceLines));
    answerFile(b.program.path("pair.dat"));
    b.form->N1Click();
    QVERIFY(seenMessages().isEmpty());
    QCOMPARE(shape(b.catalog()), catalogShape());
    QCOMPARE(shape(b.source()), sourceShape());
}

void TestTreeFiles::loadPairWithoutPartner_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("partner");
    QTest::newRow("partner absent") << "pair.dat"
                                    << "pair.datx";
    QTest::newRow("capital .Dat") << "pair.Dat"
                                  << "";
}

// The catalogue file loads, but a missing partner produces one message naming the path looked for,
// with native separators.
void TestTreeFiles::loadPairWithoutPartner()
{
    QFETCH(QString, chosen);
    QFETCH(QString, partner);
    Builder b;
    setTree(b.catalog(), "Old\n");
    setTree(b.source(), "First\n\tchild\nSecond\n");
    writeBytes(b.program.path(chosen), fileBytes(catalogLines));
    // The capital ending hides ".dat": the partner looked for is ".datx" alone.
    const QString partnerPath = partner.isEmpty()
                                    ? QStringLiteral(".datx")
                                    : QDir::toNativeSeparators(b.program.path(partner));
    // A ".datx" file in the working folder would be found as the partner and change the outcome of
    // the capital-ending row.
    QVERIFY(!QFileInfo::exists(QStringLiteral(".datx")));
    answerFile(b.program.path(chosen));
    answerMessageBox(QMessageBox::Ok);
    b.form->N1Click();
    QCOMPARE(seenMessages(), QStringList{"Не найден файл: " + partnerPath});
    QCOMPARE(shape(b.catalog()), catalogShape());
    QCOMPARE(shape(b.source()), QStringLiteral("Second"));
}

// Nodes whose text has fields become the second and third fields joined by a space. For example,
// "5|A.01|Корпус|2|шт|" becomes "A.01 Корпус", "3|B.02" becomes a single space, and "|C.03||||"
// becomes "C.03 ". "Раздел" and the first root keep their text. A second run changes nothing.
void TestTreeFiles::renameAll()
{
    Builder b;
    setTree(b.catalog(), "9|Г.00|Изделие|1|шт|\n"
                         "\t5|A.01|Корпус|2|шт|\n"
                         "\t\t3|B.02\n"
                         "\tРаздел\n"
                         "\t\t|C.03||||\n"
                         "7|D.04|Вал|1|шт|\n");
    b.form->N14Click();
    const QString renamed =
        QStringLiteral("9|Г.00|Изделие|1|шт|(A.01 Корпус( ),Раздел(C.03 )),D.04 Вал");
    QCOMPARE(shape(b.catalog()), renamed);
    b.form->N14Click();
    QCOMPARE(shape(b.catalog()), renamed);
}

// A walk of the whole tree writes one "_SP.Dat" file per node that has fields and children, named
// from its second field. The slash in "В/02" becomes "_". Nodes without fields, such as "Насос"
// and "Раздел", get no file.
void TestTreeFiles::specifications()
{
    Builder b;
    setTree(b.catalog(), "Насос\n"
                         "\t1|А.01|Корпус|1|шт|\n"
                         "\t\t1|Б.11|Втулка|2|шт|\n"
                         "\t\t2|Б.12|Кольцо|1|шт|\n"
                         "\t\t\t1|Е.01|Резина|0.1|кг|\n"
                         "\t\tПрочие\n"
                         "\t2|В/02|Крышка|1|шт|\n"
                         "\t\t4|Г.04|Винт|4|шт|\n"
                         "\t3|Д.05|Гайка|2|шт|\n"
                         "\tРаздел\n"
                         "\t\t6|Ж.06|Шплинт|1|шт|\n");
    // Д.05 has no children, so this existing file must be left exactly as written here.
    writeBytes(SpDir + QStringLiteral("Д.05_SP.Dat"), "left alone");
    b.form->N16Click();
    QVERIFY(seenMessages().isEmpty());
    QCOMPARE(filesIn(SpDir),
             QStringList({"А.01_SP.Dat", "Б.12_SP.Dat", "В_02_SP.Dat", "Д.05_SP.Dat"}));
    // The file holds only the direct children, unindented, including "Прочие". The grandchild Е.01
    // goes into Б.12's own file instead.
    QCOMPARE(readBytes(SpDir + QStringLiteral("А.01_SP.Dat")),
             fileBytes("1|Б.11|Втулка|2|шт|\n2|Б.12|Кольцо|1|шт|\nПрочие\n"));
    QCOMPARE(readBytes(SpDir + QStringLiteral("В_02_SP.Dat")), fileBytes("4|Г.04|Винт|4|шт|\n"));
    QCOMPARE(readBytes(SpDir + QStringLiteral("Д.05_SP.Dat")), QByteArray("left alone"));
}

// With nothing selected, no file is written. A single selected node gets its own file even without
// fields: "Раздел" has no second field, so its file is named "_SP.Dat".
void TestTreeFiles::specificationOfOneNode()
{
    Builder b;
    setTree(b.catalog(), "Насос\n\tРаздел\n\t\t6|Ж.06|Шплинт|1|шт|\n\t2|К.02|Кран|1|шт|\n"
                         "\t\t1|Л.01|Лист|1|шт|\n");
    b.form->N17Click();
    QCOMPARE(filesIn(SpDir), QStringList());
    select(b.catalog(), QStringLiteral("2|К.02|Кран|1|шт|"));
    b.form->N17Click();
    select(b.catalog(), QStringLiteral("Раздел"));
    b.form->N17Click();
    QCOMPARE(filesIn(SpDir), QStringList({"_SP.Dat", "К.02_SP.Dat"}));
    QCOMPARE(readBytes(SpDir + QStringLiteral("_SP.Dat")), fileBytes("6|Ж.06|Шплинт|1|шт|\n"));
}

// The overlong name makes writing its file fail. The one message names that file; А.01's file,
// written before it, stays, and В.03's, which comes after it, is never written.
void TestTreeFiles::specificationFailureStopsWalk()
{
    Builder b;
    const QString tooLong = QString(200, QChar(u'Ж'));
    setTree(b.catalog(), "Насос\n\t1|А.01|||\n\t\tx\n\t2|LONG|||\n\t\ty\n\t3|В.03|||\n\t\tz\n");
    node(b.catalog(), QStringLiteral("2|LONG|||"))->setText(0, "2|" + tooLong + "|||");
    answerMessageBox(QMessageBox::Ok);
    b.form->N16Click();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(tooLong + "_SP.Dat"));
    QCOMPARE(filesIn(SpDir), QStringList({"А.01_SP.Dat"}));
}

// Each row gives the two trees, the answer to the closing question, the file name typed after
// "Да", whether the form ends closed, and the files the close must create.
void TestTreeFiles::closing_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("empty trees: no question") << ""
                                              << ""
                                              << ""
                                              << "" << true << QStringList();
    QTest::newRow("Да: saves the pair") << "R\n"
                                        << "S\n"
                                        << "Да"
                                        << "kept" << true << QStringList({"kept.dat", "kept.datx"});
    QTest::newRow("Да, dialog cancelled: stays open") << "R\n"
                                                      << ""
                                                      << "Да"
                                                      << "" << false << QStringList();
    QTest::newRow("Да, save fails: stays open") << "R\n"
                                                << "S\n"
                                                << "Да"
                                                << "blocked" << false << QStringList();
    QTest::newRow("Нет: closes without saving") << "R\n"
                                                << "S\n"
                                                << "Нет"
                                                << "" << true << QStringList();
    QTest::newRow("Отмена: stays open with the trees") << "R\n"
                                                       << "S\n"
                                                       << "Отмена"
                                                       << "" << false << QStringList();
    QTest::newRow("Отмена with the source tree only") << ""
                                                      << "S\n"
                                                      << "Отмена"
                                                      << "" << false << QStringList();
    QTest::newRow("Escape: stays open") << "R\n"
                                        << ""
                                        << "Escape"
                                        << "" << false << QStringList();
    QTest::newRow("close box: stays open") << "R\n"
                                           << "S\n"
                                           << "close box"
                                           << "" << false << QStringList();
}

void TestTreeFiles::closing()
{
    QFETCH(QString, catalog);
    QFETCH(QString, source);
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, closed);
    QFETCH(QStringList, files);
    Builder b;
    setTree(b.catalog(), catalog.toUtf8());
    setTree(b.source(), source.toUtf8());
    // A folder named "blocked.dat" makes saving under "blocked" fail in that row.
    QDir().mkpath(b.program.path("blocked.dat"));
    const QStringList before = filesIn(b.program.baseDir());
    b.show();
    QStringList buttons;
    if (!answer.isEmpty()) {
        answerQuestion(answer, &buttons);
        // "Да" is followed by a save dialog. An empty choice cancels that dialog, and the form
        // stays open.
        if (answer == "Да")
            answerFile(chosen.isEmpty() ? QString() : b.program.path(chosen));
        if (chosen == "blocked")
            answerMessageBox(QMessageBox::Ok);
    }
    // The question is asked when either tree has nodes: the row with only a source tree still
    // shows it.
    b.form->close();
    QVERIFY(modalAnswersDone());
    QCOMPARE(b.form->isVisible(), !closed);
    // value(0) gives an empty string when no message was logged, so rows without a question
    // compare against empty.
    QCOMPARE(seenMessages().value(0),
             answer.isEmpty() ? QString() : QStringLiteral("Сохранить все?"));
    if (!answer.isEmpty())
        QCOMPARE(buttons, QStringList({"Да", "Нет", "Отмена"}));
    QStringList made = filesIn(b.program.baseDir());
    // Names that existed before the close are removed, leaving only the files the close created.
    for (const QString &name : before)
        made.removeOne(name);
    QCOMPARE(made, files);
    if (closed) {
        // Once the form is closed, both trees must be empty.
        QCOMPARE(shape(b.catalog()) + shape(b.source()), QString());
    } else {
        QCOMPARE(shape(b.catalog()), catalog.trimmed());
        QCOMPARE(shape(b.source()), source.trimmed());
    }
}

// After main->N5Click the builder is the next modal window, and the whole session runs inside the
// answer handler. It loads a pair whose catalogue file is empty, creates the main assembly
// "Насос", drops the К.01 subtree on it, copies Р.02 with Button1, saves to "Tree.dat", writes
// specifications and closes. N10Click then shows the built tree in the main window, and Sp1Click
// lists the specification file.
void TestTreeFiles::treeReachesMainWindow()
{
    Builder b;
    // The empty catalogue file leaves the catalogue tree empty, which N9Click needs before it
    // creates a main assembly.
    writeBytes(b.program.path("import.dat"), "");
    writeBytes(b.program.path("import.datx"), fileBytes("1|Н.00|Насос|1|шт|\n"
                                                        "\t1|К.01|Корпус|1|шт|\n"
                                                        "\t\t1|Б.01|Болт|4|шт|\n"
                                                        "\t2|Р.02|Ротор|1|шт|\n"));
    TForm1 *main = b.program.form();
    answerNextModal([&](QWidget *) {
        answerFile(b.program.path("import.dat"));
        b.form->N1Click();
        answerInput(QStringLiteral("Насос"));
        b.form->N9Click();
        b.source()->expandAll();
        b.catalog()->expandAll();
        select(b.source(), QStringLiteral("1|К.01|Корпус|1|шт|"));
        b.form->TreeView1DragOver(b.source(), pointOf(b.catalog(), "Насос"));
        b.form->TreeView1DragDrop(b.source(), pointOf(b.catalog(), "Насос"));
        select(b.source(), QStringLiteral("2|Р.02|Ротор|1|шт|"));
        select(b.catalog(), QStringLiteral("Насос"));
        b.form->Button1Click();
        answerFile(b.program.path("Tree.dat"));
        b.form->N2Click();
        b.form->N16Click();
        // The closing question is answered with No, so the builder closes without another save.
        answerMessageBox(QMessageBox::No);
        b.form->close();
    });
    main->N5Click();
    QVERIFY(modalAnswersDone());
    QVERIFY(!b.form->isVisible());
    main->N10Click();
    QCOMPARE(shape(main->TreeView1), QStringLiteral("Насос(1|К.01|Корпус|1|шт|(1|Б.01|Болт|4|шт|),"
                                                    "2|Р.02|Ротор|1|шт|)"));
    main->Sp1Click();
    // Only К.01 has both fields and children, so it is the only specification file listed.
    QCOMPARE(main->FileListBox1->count(), 1);
    QCOMPARE(main->FileListBox1->item(0)->text(), QStringLiteral("К.01_SP.Dat"));
}

QTEST_MAIN(TestTreeFiles)
#include "tst_treefiles.moc"
