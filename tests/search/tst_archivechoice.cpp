// Which archive the export enters into, and that the user is told which.
#include "modal.h"
#include "programfixture.h"
#include "search/S4_TLB.h"
#include "search/Unit3.h"
#include "search/archivechoice.h"
#include "search/archivedatabase.h"

#include <QDir>
#include <QMessageBox>
#include <QTest>

using Archive = ArchiveChoice::Archive;
// Lets QTest columns and QFETCH hold the Archive enum; addColumn<Archive> needs this metatype.
Q_DECLARE_METATYPE(Archive)

namespace {

// Class id given to chooseArchive, and expected at the end of every error text in
// choosesTheArchive_data.
const QString classId = QStringLiteral("{A98E5222-FC61-11D1-A08E-0020AF67C868}");
// Failure codes besides ClassNotRegistered and InvalidClassString; with none of them does
// chooseArchive fall back to the local archive.
constexpr int32_t noInterface = int32_t(0x80004002u);
constexpr int32_t accessDenied = int32_t(0x80070005u);
constexpr int32_t serverFailed = int32_t(0x80080005u);

} // namespace

class TestArchiveChoice : public QObject
{
    Q_OBJECT
private slots:
    void choosesTheArchive_data();
    void choosesTheArchive();
    void closingMessageNamesTheLocalArchive_data();
    void closingMessageNamesTheLocalArchive();
};

void TestArchiveChoice::choosesTheArchive_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int32_t>("code");
    QTest::addColumn<Archive>("archive");
    QTest::addColumn<QString>("error");

    // The same reason text that choosesTheArchive passes in; an error repeats it, then ", ClassID:
    // " and the class id.
    const QString reason = QStringLiteral("Класс не зарегистрирован");
    const QString withId = reason + QStringLiteral(", ClassID: ") + classId;
    // Code 0 means creation succeeded, so the server archive is chosen with no error, whether or
    // not the class is registered.
    QTest::newRow("created") << true << int32_t(0) << Archive::Server << QString();
    QTest::newRow("created, nowhere in the registry")
        << false << int32_t(0) << Archive::Server << QString();
    // A class missing from the registry that fails with one of these two codes falls back to the
    // local archive with no error.
    QTest::newRow("no server at all") << false << ClassNotRegistered << Archive::Local << QString();
    QTest::newRow("no class of that id")
        << false << InvalidClassString << Archive::Local << QString();
    // A 32-bit server seen from a 64-bit program: the class is registered in
    // the other view, so creation says "not registered" all the same.
    QTest::newRow("server of the other bitness")
        << true << ClassNotRegistered << Archive::None << withId;
    // Once the class is registered, these same two codes leave no archive and report the error.
    QTest::newRow("registered, bad class string")
        << true << InvalidClassString << Archive::None << withId;
    QTest::newRow("created, interface refused") << true << noInterface << Archive::None << withId;
    QTest::newRow("server failed to start") << true << serverFailed << Archive::None << withId;
    // Being unregistered is not enough: any code other than the two fallback ones still ends with
    // no archive and an error.
    QTest::newRow("refused, registry unreadable")
        << false << accessDenied << Archive::None << withId;
}

void TestArchiveChoice::choosesTheArchive()
{
    QFETCH(bool, registered);
    QFETCH(int32_t, code);
    QFETCH(Archive, archive);
    QFETCH(QString, error);
    // Fields in order: registered flag, failure code, reason text, class id.
    const ArchiveChoice choice =
        chooseArchive({registered, code, QStringLiteral("Класс не зарегистрирован"), classId});
    QCOMPARE(choice.archive, archive);
    QCOMPARE(choice.error, error);
}

// Rows differ only in whether the picture file exists; text is the start expected of the message
// box's main text.
void TestArchiveChoice::closingMessageNamesTheLocalArchive_data()
{
    QTest::addColumn<bool>("pictureMissing");
    QTest::addColumn<QString>("text");
    QTest::newRow("everything entered") << false << QStringLiteral("Занесено в архив");
    // With the picture missing, not every file is entered, and the message says so.
    QTest::newRow("a picture refused") << true << QStringLiteral("В архив занесены не все файлы.");
}

// The default factory over the archive file beside the executable: the
// closing message keeps its text and says which archive took the files.
void TestArchiveChoice::closingMessageNamesTheLocalArchive()
{
    QFETCH(bool, pictureMissing);
    QFETCH(QString, text);
    // An empty factory makes the program use its default one before it starts.
    setSearchServerFactory({});
    ProgramFixture program;
    const QString archivePath = program.path(QStringLiteral("archive.sqlite"));
    // The archive holds a single object, code 1, kind 3, whose designation is the one passed to
    // Form3 below.
    ArchiveDatabase::create(archivePath);
    {
        ArchiveDatabase db(archivePath);
        db.replaceStructure({{{1, QStringLiteral("НЦ_50"), QStringLiteral("Насос"), 3}}, {}});
    }
    QDir().mkpath(program.path(QStringLiteral("SearchWork")));
    const QString spec = program.path(QStringLiteral("SP/НЦ_50_SP.Dat"));
    const QString picture = program.path(QStringLiteral("Pic/НЦ_50/НЦ_50_Б.Jpg"));
    const QString annotation = program.path(QStringLiteral("DATA/НЦ_50_Б.Dat"));
    writeBytes(spec, "1|A|\r\n");
    // Leaving the picture unwritten is what makes the export refuse it.
    if (!pictureMissing)
        writeJpeg(picture);
    writeBytes(annotation, "#1*2*3*4*5\r\n");
    program.start();

    // Designation, then the spec, picture and annotation lists, one file each.
    Form3->setLists({QStringLiteral("НЦ_50"), {spec}, {picture}, {annotation}});
    QString shownText;
    QString shownArchive;
    // Handles the next modal dialog: it must be a QMessageBox. Its main and informative texts are
    // recorded, and accepting it lets Button2Click return.
    answerNextModal([&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY(box);
        shownText = box->text();
        shownArchive = box->informativeText();
        box->accept();
    });
    Form3->Button2Click();
    // Fails if no modal dialog came up to use the handler.
    QVERIFY(modalAnswersDone());
    QVERIFY2(shownText.startsWith(text), qPrintable(shownText));
    // The informative text names the local archive by its full path with native separators, so on
    // Windows the slashes become backslashes.
    QCOMPARE(shownArchive,
             QStringLiteral("Локальный архив: %1").arg(QDir::toNativeSeparators(archivePath)));
}

QTEST_MAIN(TestArchiveChoice)
#include "tst_archivechoice.moc"
