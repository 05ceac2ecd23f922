/*
 * Checks the export of one assembly's files to the archive. The export window lists the
 * specification file, the pictures and the annotation files found for the selected specification
 * file's stem. Its enter button hands those files to a scripted archive server, which records
 * every call. Most tests start the program through ProgramFixture, queue an answer for the next
 * modal window with answerNextModal, then trigger the menu command, so the queued lambda runs
 * while the window is shown. seenMessages collects the message boxes shown: init empties it and
 * cleanup drops unused modal answers, so no test leaks into the next. collectExportFiles and
 * requireEveryGroup are also tested directly on temporary folders.
 */
#include "app/Unit1.h"
#include "catalog/error.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "platform/workspace.h"
#include "programfixture.h"
#include "scriptedserver.h"
#include "search/Unit3.h"
#include "search/exportfiles.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a list widget's texts in row order, so the comparisons below also check the order in which
// the export window lists the files.
QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// A workspace with one assembly "НЦ/50" (stem "НЦ_50"): its specification
// file, two pictures, two annotation files, and files of other assemblies
// that must not be taken, except the one whose stem begins with the prefix.
void fillWorkspace(ProgramFixture &program)
{
    writeBytes(program.path(QStringLiteral("SP/НЦ_50_SP.Dat")), "1|A|\r\n");
    writeBytes(program.path(QStringLiteral("SP/НЦ_5_SP.Dat")), "1|A|\r\n");
    writeJpeg(program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Общий вид.Jpg")));
    writeJpeg(program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.JPG")));
    // A picture inside the assembly's folder whose name lacks the "НЦ_50_" prefix;
    // listsFromTheSelectedFile expects it to be left out.
    writeJpeg(program.path(QStringLiteral("Pic/НЦ_50/чужой.Jpg")));
    writeBytes(program.path(QStringLiteral("DATA/НЦ_50_Общий вид.Dat")), "#1*2*3*4*5\r\n");
    writeBytes(program.path(QStringLiteral("DATA/НЦ_50_Б.Dat")), "#1*2*3*4*5\r\n");
    // "НЦ_50_1_Вид А" still begins with "НЦ_50_", so it is listed, while "НЦ_5_Вид А" does not and
    // is not.
    writeBytes(program.path(QStringLiteral("DATA/НЦ_50_1_Вид А.Dat")), "#1*2*3*4*5\r\n");
    writeBytes(program.path(QStringLiteral("DATA/НЦ_5_Вид А.Dat")), "#1*2*3*4*5\r\n");
}

// Opens the export window from the menu and presses "Занести" in it.
void exportFromMenu(TForm1 *form, int messageButton = QMessageBox::Ok)
{
    // The answer must be queued before Search2Click, because the export window is modal and the
    // call only returns after it closes. Inside it, the OK for the result message box is queued
    // before pressing "Занести", since that box opens modally during the click; "Закрыть" then
    // ends the window.
    answerNextModal([messageButton](QWidget *widget) {
        QCOMPARE(widget, Form3);
        answerMessageBox(messageButton);
        Form3->Button2->click();
        Form3->Button1->click();
    });
    form->Search2Click();
}

// The workspace above over a scripted archive that holds the assembly; the
// program starts on demand with its specification file selected.
struct ExportRun {
    // Members initialise in declaration order, so archive exists before id is added to it and
    // before factory is built over it; putting them in another order would use an empty pointer.
    std::shared_ptr<ScriptedArchive> archive = std::make_shared<ScriptedArchive>();
    int id = archive->add(QStringLiteral("НЦ/50"), QStringLiteral("Насос"), 3);
    ScriptedServerFactory factory{archive};
    ProgramFixture program;
    TForm1 *form = nullptr;

    // exchangeFolder decides whether the SearchWork folder exists before the program starts; the
    // tests that expect the export to refuse pass false.
    explicit ExportRun(bool exchangeFolder)
    {
        fillWorkspace(program);
        if (exchangeFolder)
            QDir().mkpath(program.path("SearchWork"));
    }
    // Kept apart from the constructor so a test can change the workspace after filling it and
    // before the program starts, as refusedFilesAreNamed does.
    TForm1 *start()
    {
        form = program.start();
        selectSpecFile(form, QStringLiteral("НЦ_50_SP.Dat"));
        return form;
    }
};

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void cleanup() { clearModalAnswers(); }
    void fileNamePart_data();
    void fileNamePart();
    void layout();
    void listsFromTheSelectedFile();
    void exportEntersEveryFile();
    void refusedFilesAreNamed();
    void missingExchangeFolderEntersNothing();
    void emptyListEntersNothing();
    void serverFailureStopsThere();
    void noSelectionSaysSo();
    void stemsOutsideThePictureFolder_data();
    void stemsOutsideThePictureFolder();
    void collectByName_data();
    void collectByName();
};

// Both separators are accepted, and a name with no folder part comes back unchanged.
void TestExport::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash") << "C:\\SP\\A_SP.Dat"
                               << "A_SP.Dat";
    QTest::newRow("slash") << "/w/SP/A_SP.Dat"
                           << "A_SP.Dat";
    QTest::newRow("bare") << "A.Dat"
                          << "A.Dat";
}

void TestExport::fileNamePart()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(::fileNamePart(path), name);
}

// Pins the window geometry. The three lists stand side by side below a 22-pixel strip. The close
// button sits flush with the right edge: its x plus its width of 75 gives the window width of 813.
// The enter button sits to its left, and the label is 6 pixels into the bottom 24-pixel strip, at
// y 611.
void TestExport::layout()
{
    ProgramFixture program;
    program.start();
    QCOMPARE(Form3->size(), QSize(813, 629));
    QCOMPARE(Form3->ListBox1->geometry(), QRect(0, 22, 273, 575));
    QCOMPARE(Form3->ListBox2->geometry(), QRect(279, 22, 266, 575));
    QCOMPARE(Form3->ListBox3->geometry(), QRect(551, 22, 259, 575));
    QCOMPARE(Form3->Button2->text(), QStringLiteral("Занести"));
    QCOMPARE(Form3->Button1->text(), QStringLiteral("Закрыть"));
    QCOMPARE(Form3->Button1->size(), QSize(75, 22));
    QCOMPARE(Form3->Button1->mapTo(Form3, QPoint(0, 0)).x() + 75, 813);
    QVERIFY(Form3->Button2->mapTo(Form3, QPoint(0, 0)).x() <
            Form3->Button1->mapTo(Form3, QPoint(0, 0)).x());
    QCOMPARE(Form3->Label1->mapTo(Form3, QPoint(0, 0)), QPoint(8, 629 - 24 + 6));
}

void TestExport::listsFromTheSelectedFile()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    selectSpecFile(form, QStringLiteral("НЦ_50_SP.Dat"));
    // Closing the window at once still leaves its lists filled, so they can be read after
    // Search2Click returns.
    answerNextModal([](QWidget *widget) { widget->close(); });
    form->Search2Click();
    // The title is the stem, the specification file's name without "_SP.Dat".
    QCOMPARE(Form3->windowTitle(), QStringLiteral("НЦ_50"));
    QCOMPARE(entries(Form3->ListBox1),
             QStringList{program.path(QStringLiteral("SP/НЦ_50_SP.Dat"))});
    // The pictures come sorted, so "Б" comes before "Общий вид"; чужой.Jpg lacks the prefix and is
    // not listed.
    QCOMPARE(entries(Form3->ListBox2),
             QStringList({program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.JPG")),
                          program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Общий вид.Jpg"))}));
    // Every annotation file with the prefix is taken, another assembly's too.
    QCOMPARE(entries(Form3->ListBox3),
             QStringList({program.path(QStringLiteral("DATA/НЦ_50_1_Вид А.Dat")),
                          program.path(QStringLiteral("DATA/НЦ_50_Б.Dat")),
                          program.path(QStringLiteral("DATA/НЦ_50_Общий вид.Dat"))}));
}

void TestExport::exportEntersEveryFile()
{
    ExportRun run(true);
    TForm1 *form = run.start();
    const auto &archive = run.archive;
    const ProgramFixture &program = run.program;
    const int id = run.id;
    exportFromMenu(form);
    QVERIFY(modalAnswersDone());
    // The session opens with Connect, FindObject by stem, SelectObject with the id found and
    // BeginAddFiles, and ends with EndAddFiles.
    QCOMPARE(seenMessages(), QStringList{QStringLiteral("Занесено в архив")});
    QCOMPARE(archive->calls.mid(0, 4),
             QStringList({"Connect", QStringLiteral("FindObject(НЦ_50)"),
                          QStringLiteral("SelectObject(%1)").arg(id), "BeginAddFiles"}));
    QCOMPARE(archive->calls.last(), QStringLiteral("EndAddFiles"));
    // Six files: one specification file, two pictures and three annotation files, all attached to
    // the assembly's object.
    QCOMPARE(archive->files.size(), 6);
    // The specification file enters under its copy, the others under their own path.
    QCOMPARE(archive->files[0].path, program.path(QStringLiteral("SearchWork/НЦ_50_SP.Dat")));
    QCOMPARE(archive->files[1].path, program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.JPG")));
    for (const ScriptedFile &file : archive->files)
        QCOMPARE(file.object, id);
    // An annotation file's copy is left in the exchange folder as well.
    QVERIFY(QFileInfo::exists(program.path(QStringLiteral("SearchWork/НЦ_50_Общий вид.Dat"))));

    // A second export finds its own copies there and enters everything again.
    seenMessages().clear();
    exportFromMenu(form);
    QCOMPARE(seenMessages(), QStringList{QStringLiteral("Занесено в архив")});
    // Twelve files: the same six are entered again, since the copies already in SearchWork are the
    // export's own and do not stop it.
    QCOMPARE(archive->files.size(), 12);
    // Every server object made for the two exports has been released.
    QCOMPARE(archive->serversAlive, 0);
}

void TestExport::refusedFilesAreNamed()
{
    ExportRun run(false);
    const auto &archive = run.archive;
    const ProgramFixture &program = run.program;
    // A different file of the same name waits in the exchange folder.
    writeBytes(program.path(QStringLiteral("SearchWork/НЦ_50_Б.Dat")), "stale");
    TForm1 *form = run.start();
    // The picture is deleted inside the modal answer, after the lists were filled and before
    // Button2Click enters them, so the export meets a listed file that is gone.
    answerNextModal([&](QWidget *) {
        // A picture is deleted after it was listed.
        QFile::remove(program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.JPG")));
        answerMessageBox(QMessageBox::Ok);
        Form3->Button2Click();
        Form3->close();
    });
    form->Search2Click();
    // A single message names both refused files instead of the success text: the vanished picture,
    // and the annotation file whose copy would replace the different file waiting in SearchWork.
    QCOMPARE(seenMessages().size(), 1);
    const QString message = seenMessages().first();
    QVERIFY2(!message.contains(QStringLiteral("Занесено в архив")), qPrintable(message));
    QVERIFY(message.contains(program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.JPG"))));
    QVERIFY(message.contains(program.path(QStringLiteral("DATA/НЦ_50_Б.Dat"))));
    // Four of the six files still go in; only the two refused ones are skipped.
    QCOMPARE(archive->files.size(), 4);
    // The different file in the exchange folder is left as it was.
    QCOMPARE(readBytes(program.path(QStringLiteral("SearchWork/НЦ_50_Б.Dat"))),
             QByteArray("stale"));
}

void TestExport::missingExchangeFolderEntersNothing()
{
    ExportRun run(false);
    const auto &archive = run.archive;
    const ProgramFixture &program = run.program;
    TForm1 *form = run.start();
    exportFromMenu(form);
    QCOMPARE(seenMessages().size(), 1);
    // The message names the missing exchange folder, and no server is created at all.
    QVERIFY(seenMessages().first().contains(program.path("SearchWork")));
    QCOMPARE(archive->serversCreated, 0);
    // The export does not create the missing folder itself.
    QVERIFY(!QFileInfo::exists(program.path("SearchWork")));
}

// Only a specification file and a picture exist and there are no annotation files, so one group is
// missing and the export stops before any copy or server.
void TestExport::emptyListEntersNothing()
{
    auto archive = std::make_shared<ScriptedArchive>();
    ScriptedServerFactory factory(archive);
    ProgramFixture program;
    writeBytes(program.path(QStringLiteral("SP/A_SP.Dat")), "1|A|\r\n");
    writeJpeg(program.path(QStringLiteral("Pic/A/A_Общий вид.Jpg")));
    QDir().mkpath(program.path("SearchWork"));
    TForm1 *form = program.start();
    selectSpecFile(form, QStringLiteral("A_SP.Dat"));
    exportFromMenu(form);
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(QStringLiteral("Ничего не занесено")));
    QCOMPARE(archive->serversCreated, 0);
    // Nothing is copied into the exchange folder when a group is missing.
    QVERIFY(QDir(program.path("SearchWork")).isEmpty());
}

void TestExport::serverFailureStopsThere()
{
    ExportRun run(true);
    const auto &archive = run.archive;
    // With this failure set, one file gets in before the server fails. The archive's own text is
    // the only message, EndAddFiles is never called and every server is released.
    archive->failOn("AddFile", 2, QStringLiteral("Архив отказал."));
    TForm1 *form = run.start();
    exportFromMenu(form);
    QCOMPARE(seenMessages(), QStringList{QStringLiteral("Архив отказал.")});
    QCOMPARE(archive->files.size(), 1);
    QCOMPARE(archive->count("EndAddFiles"), 0);
    QCOMPARE(archive->serversAlive, 0);

    // An object that is not in the archive stops before anything is entered.
    archive->objects.clear();
    seenMessages().clear();
    exportFromMenu(form);
    QCOMPARE(seenMessages().size(), 1);
    // The message names the stem that FindObject did not find, and the file count stays at the one
    // file entered earlier.
    QVERIFY(seenMessages().first().contains(QStringLiteral("НЦ_50")));
    QCOMPARE(archive->files.size(), 1);
}

void TestExport::noSelectionSaysSo()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    form->Sp1Click();
    // The OK is queued for the message box that Search2Click shows in place of the export window.
    answerMessageBox(QMessageBox::Ok);
    form->Search2Click();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(QStringLiteral("выберите файл спецификации")));
    // The export window is never shown without a selected specification file.
    QVERIFY(!Form3->isVisible());
}

void TestExport::stemsOutsideThePictureFolder_data()
{
    QTest::addColumn<QString>("specName");
    QTest::addColumn<QString>("stray"); // a picture the stem would reach
    // For ".." the stray picture lies beside Pic, where "Pic/../" would lead; for "." and the
    // empty stem it lies in Pic itself.
    QTest::newRow("..") << QStringLiteral(".._SP.Dat") << QStringLiteral(".._Вид.Jpg");
    QTest::newRow(".") << QStringLiteral("._SP.Dat") << QStringLiteral("Pic/._Вид.Jpg");
    QTest::newRow("empty") << QStringLiteral("_SP.Dat") << QStringLiteral("Pic/_Вид.Jpg");
}

// "." and ".." (and an empty stem) name no picture folder of their own: the export takes no
// pictures for them, as the picture commands take none, and so enters nothing.
void TestExport::stemsOutsideThePictureFolder()
{
    QFETCH(QString, specName);
    QFETCH(QString, stray);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    // chopped(7) removes "_SP.Dat", leaving "..", "." or an empty stem.
    const QString stem = specName.chopped(7);
    writeBytes(root + QStringLiteral("SP/") + specName, "1|A|\r\n");
    writeJpeg(root + stray);
    // Pic exists, so the empty picture list comes from the stem and not from a missing folder.
    QVERIFY(QDir().mkpath(root + QStringLiteral("Pic")));
    writeBytes(root + QStringLiteral("DATA/") + stem + QStringLiteral("_Вид.Dat"),
               "#1*2*3*4*5\r\n");
    const ExportLists lists =
        collectExportFiles(specName, root + QStringLiteral("SP/"), root + QStringLiteral("Pic/"),
                           root + QStringLiteral("DATA/"));
    QCOMPARE(lists.stem, stem);
    QCOMPARE(lists.specFiles, QStringList{root + QStringLiteral("SP/") + specName});
    QCOMPARE(lists.pictures, QStringList());
    // Annotation files are still matched by prefix; for the empty stem, "_Вид.Dat" is taken.
    QCOMPARE(lists.annotations,
             QStringList{root + QStringLiteral("DATA/") + stem + QStringLiteral("_Вид.Dat")});
    // requireEveryGroup must throw, and its message must name the missing pictures.
    try {
        requireEveryGroup(lists);
        QFAIL("no error");
    } catch (const IpcatError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("изображения")),
                 qPrintable(error.message()));
    }
}

void TestExport::collectByName_data()
{
    // Files of a workspace under SP/, Pic/, DATA/ (a name ending in "/" is a
    // folder), the specification file's name as the file list shows it, the
    // three lists expected (workspace paths) and the missing groups' message.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("specName");
    QTest::addColumn<QStringList>("spec");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("annotations");
    QTest::addColumn<QString>("missing");
    // Matching ignores letter case, Cyrillic included, and the lists are sorted with case ignored:
    // "Б" comes before "Вид" whatever their case. An empty message means that requireEveryGroup
    // did not throw.
    QTest::newRow("letter case, Cyrillic included")
        << QStringList{"SP/НЦ_50_SP.Dat", "Pic/НЦ_50/нц_50_Вид.jPG", "Pic/НЦ_50/НЦ_50_Б.Jpg",
                       "DATA/нЦ_50_Вид.DAT", "DATA/НЦ_50_Б.dat"}
        << "НЦ_50_SP.Dat" << QStringList{"SP/НЦ_50_SP.Dat"}
        << QStringList{"Pic/НЦ_50/НЦ_50_Б.Jpg", "Pic/НЦ_50/нц_50_Вид.jPG"}
        << QStringList{"DATA/НЦ_50_Б.dat", "DATA/нЦ_50_Вид.DAT"} << QString();
    // The list may name the file in another letter case than the disk: the
    // file on disk is the one taken.
    QTest::newRow("specification file found whatever its case")
        << QStringList{"SP/Нц_50_sp.DAT", "SP/НЦ_50_SP.Dat.bak", "SP/НЦ_50_SP.Dat1",
                       "Pic/НЦ_50/НЦ_50_А.Jpg", "DATA/НЦ_50_А.Dat"}
        << "НЦ_50_SP.Dat" << QStringList{"SP/Нц_50_sp.DAT"} << QStringList{"Pic/НЦ_50/НЦ_50_А.Jpg"}
        << QStringList{"DATA/НЦ_50_А.Dat"} << QString();
    // Each rejected name differs from a match in one way: another stem ("НЦ_500"), no "_" after
    // the stem, a prefix not at the start, another or a longer extension, a folder named like a
    // file, a picture outside the stem's folder, or an annotation file in a subfolder of DATA.
    QTest::newRow("names that only look alike")
        << QStringList{"SP/НЦ_50_SP.Dat",        "Pic/НЦ_50/НЦ_50_А.Jpg",
                       "Pic/НЦ_50/НЦ_500_А.Jpg", "Pic/НЦ_50/НЦ_50.Jpg",
                       "Pic/НЦ_50/xНЦ_50_А.Jpg", "Pic/НЦ_50/НЦ_50_А.Jpg.bak",
                       "Pic/НЦ_50/НЦ_50_А.Dat",  "Pic/НЦ_50/НЦ_50_Папка.Jpg/",
                       "Pic/НЦ_50_Рядом.Jpg",    "DATA/НЦ_50_А.Dat",
                       "DATA/НЦ_5_А.Dat",        "DATA/НЦ_50.Dat",
                       "DATA/НЦ_50_А.Jpg",       "DATA/НЦ_50_А.Dat~",
                       "DATA/НЦ_50_Папка.Dat/",  "DATA/sub/НЦ_50_Б.Dat"}
        << "НЦ_50_SP.Dat" << QStringList{"SP/НЦ_50_SP.Dat"} << QStringList{"Pic/НЦ_50/НЦ_50_А.Jpg"}
        << QStringList{"DATA/НЦ_50_А.Dat"} << QString();
    // A stem is a name, not a pattern.
    QTest::newRow("wildcard characters in the stem")
        << QStringList{"SP/А[1]*?_SP.Dat", "Pic/А[1]*?/А[1]*?_Вид.Jpg", "Pic/А[1]*?/А1xy_Вид.Jpg",
                       "DATA/А[1]*?_Вид.Dat", "DATA/А1xy_Вид.Dat"}
        << "А[1]*?_SP.Dat" << QStringList{"SP/А[1]*?_SP.Dat"}
        << QStringList{"Pic/А[1]*?/А[1]*?_Вид.Jpg"} << QStringList{"DATA/А[1]*?_Вид.Dat"}
        << QString();
    // Pic has no "А" folder, so the message names only the pictures.
    QTest::newRow("no picture folder")
        << QStringList{"SP/А_SP.Dat", "Pic/", "DATA/А_Вид.Dat"} << "А_SP.Dat"
        << QStringList{"SP/А_SP.Dat"} << QStringList() << QStringList{"DATA/А_Вид.Dat"}
        << "Ничего не занесено: не найдены изображения сборки \"А\".";
    // Missing groups are joined with ", " in a fixed order: specification file, pictures, files of
    // positions.
    QTest::newRow("nothing but the specification file")
        << QStringList{"SP/А_SP.Dat", "Pic/А/", "DATA/"} << "А_SP.Dat" << QStringList{"SP/А_SP.Dat"}
        << QStringList() << QStringList()
        << "Ничего не занесено: не найдены изображения, файлы позиций сборки \"А\".";
    // With no folders at all, the stem still comes from specName and all three groups are named.
    QTest::newRow("no folders at all")
        << QStringList() << "А_SP.Dat" << QStringList() << QStringList() << QStringList()
        << "Ничего не занесено: не найдены файл спецификации, изображения, файлы позиций "
           "сборки \"А\".";
    // The specification file named in the list is gone from SP, while the other two groups are
    // found.
    QTest::newRow("specification file gone")
        << QStringList{"SP/", "Pic/А/А_Вид.Jpg", "DATA/А_Вид.Dat"} << "А_SP.Dat" << QStringList()
        << QStringList{"Pic/А/А_Вид.Jpg"} << QStringList{"DATA/А_Вид.Dat"}
        << "Ничего не занесено: не найдены файл спецификации сборки \"А\".";
}

void TestExport::collectByName()
{
    QFETCH(QStringList, files);
    QFETCH(QString, specName);
    QFETCH(QStringList, spec);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, annotations);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (const QString &file : files) {
        // A trailing slash makes a folder, so a folder named like a matching file can be checked
        // as not taken.
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkpath(root + file));
        else
            writeBytes(root + file, "1\r\n");
    }
    const auto inRoot = [&](const QStringList &paths) {
        QStringList full;
        for (const QString &path : paths)
            full.append(root + path);
        return full;
    };
    const ExportLists lists =
        collectExportFiles(specName, root + QStringLiteral("SP/"), root + QStringLiteral("Pic/"),
                           root + QStringLiteral("DATA/"));
    // The stem comes from the list's name minus its seven-character suffix, even when the disk
    // spells the file in another case.
    QCOMPARE(lists.stem, specName.chopped(7));
    QCOMPARE(lists.specFiles, inRoot(spec));
    QCOMPARE(lists.pictures, inRoot(pictures));
    QCOMPARE(lists.annotations, inRoot(annotations));
    // message stays empty when requireEveryGroup does not throw, matching the rows whose expected
    // message is an empty QString.
    QString message;
    try {
        requireEveryGroup(lists);
    } catch (const IpcatError &error) {
        message = error.message();
    }
    QCOMPARE(message, missing);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
