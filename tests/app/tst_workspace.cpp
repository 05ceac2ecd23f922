/*
 * Tests how the program picks, checks and switches its workspace folder. chooseWorkspace is fed a
 * writability predicate over a temporary tree, and folderIsWritable is checked with a real write,
 * including on a read-only tmpfs mount when root allows it. The other cases start the whole
 * program through ProgramFixture and trigger its menu actions. Dialog answers are queued in
 * advance with the modal helpers, and seenMessages collects the texts shown, so each case clears
 * it before acting and then checks that every answer was used. A switch replaces the global Form1
 * and moves BaseDir, so the cases compare Form1 with the form they started to tell whether a
 * switch happened.
 */
#include "app/Unit1.h"
#include "app/program.h"
#include "app/recentworkspaces.h"
#include "builder/Unit4.h"
#include "builder/buildertreeview.h"
#include "ipcatversion.h"
#include "modal.h"
#include "platform/workspace.h"
#include "platform/workspacechoice.h"
#include "programfixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Returns an empty string when the main tree has no top-level item, so a tree that failed to load
// compares unequal to any expected name instead of touching a null item.
QString firstTreeText(TForm1 *form)
{
    return form->TreeView1->topLevelItemCount() ? form->TreeView1->topLevelItem(0)->text(0)
                                                : QString();
}

// The items of "Недавние" as a user opening it sees them.
QStringList recentItems(TForm1 *form)
{
    // The actions are read only after aboutToShow, so whatever the program does when the menu
    // opens has already run.
    emit form->Recent1->aboutToShow();
    QStringList texts;
    for (QAction *item : form->Recent1->actions())
        texts.append(item->text());
    return texts;
}

} // namespace

// QTest runs each _data slot first and then the matching slot once for each row it added.
class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void writableMeansWritable();
    void startsInTheFolderGiven();
    void switchAsksAboutUnsavedWork_data();
    void switchAsksAboutUnsavedWork();
    void recentListKeepsFiveAndNamesTheGone();
    void aboutNamesVersionAndWorkspace();
};

// Rows give the argument (a name under the temporary root, or empty for none), whether the
// executable's folder counts as writable, whether the per-user folder already exists, the expected
// folder as a label, and a fragment the notice must hold.
void TestWorkspace::choice_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("executableWritable");
    QTest::addColumn<bool>("perUserExists");
    QTest::addColumn<QString>("folder"); // "exe", "arg", "user"
    QTest::addColumn<QString>("notice"); // a piece of it, or empty for none
    QTest::newRow("beside the executable") << "" << true << false << "exe"
                                           << "";
    // When the executable's folder cannot be written and no per-user folder exists yet, the
    // per-user folder is chosen and the notice says so; the next row, where it already exists,
    // expects silence.
    QTest::newRow("installed: first start says where") << "" << false << false << "user"
                                                       << "Рабочая папка программы";
    QTest::newRow("installed: later starts say nothing") << "" << false << true << "user"
                                                         << "";
    QTest::newRow("a folder given") << "product" << true << false << "arg"
                                    << "";
    // The three failing arguments fall back to the per-user folder even though the executable's
    // folder is writable in these rows, and the notice names the problem.
    QTest::newRow("a folder that is not there") << "missing" << true << true << "user"
                                                << "папки нет";
    QTest::newRow("a file, not a folder") << "file" << true << true << "user"
                                          << "это не папка";
    QTest::newRow("a folder that cannot be written") << "locked" << true << true << "user"
                                                     << "нет прав на запись";
}

void TestWorkspace::choice()
{
    QFETCH(QString, argument);
    QFETCH(bool, executableWritable);
    QFETCH(bool, perUserExists);
    QFETCH(QString, folder);
    QFETCH(QString, notice);
    // The root gets exe, product and locked folders and a plain file named "file", so each
    // argument names something of the intended kind.
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char *name : {"exe", "product", "locked"})
        QVERIFY(root.mkpath(QString::fromLatin1(name)));
    writeBytes(root.filePath(QStringLiteral("file")), "x");
    const QString user = root.filePath(QStringLiteral("home/.local/share/ipcat"));
    if (perUserExists)
        QVERIFY(root.mkpath(user));
    const QString exe = root.filePath(QStringLiteral("exe"));
    // The predicate stands in for a real write test. The executable's folder answers from the row,
    // and any other path is writable unless it ends in "locked", so the per-user path always
    // counts as writable.
    const auto writable = [&](const QString &f) {
        return f == exe ? executableWritable : !f.endsWith(QStringLiteral("locked"));
    };
    const QString given = argument.isEmpty() ? QString() : root.filePath(argument);
    const WorkspaceChoice choice = chooseWorkspace(given, exe, user, writable);
    // "exe" means the choice holds an empty folder, "arg" means the given path, and any other
    // label means the per-user path.
    const QString expected = folder == "exe" ? QString() : folder == "arg" ? given : user;
    QCOMPARE(choice.folder, expected);
    if (notice.isEmpty()) {
        QCOMPARE(choice.notice, QString());
    } else {
        QVERIFY2(choice.notice.contains(notice), qPrintable(choice.notice));
        // The user is told where the work goes, and which folder failed.
        QVERIFY2(choice.notice.contains(QDir::toNativeSeparators(user)), qPrintable(choice.notice));
        // Only rows with an argument have a failed folder to name; the first-start row has none.
        if (!given.isEmpty())
            QVERIFY(choice.notice.contains(QDir::toNativeSeparators(given)));
    }
    // When the per-user folder is the result, it must exist afterwards; for the first-start row
    // this means chooseWorkspace created it.
    QVERIFY(QFileInfo(user).isDir() || folder != "user");
}

// The test of writing is a real write: it holds for root and read-only disks.
void TestWorkspace::writableMeansWritable()
{
    QTemporaryDir dir;
    // The check writes for real, so the listing that follows confirms it left no file behind,
    // hidden files included.
    QVERIFY(folderIsWritable(dir.path()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!folderIsWritable(dir.filePath(QStringLiteral("missing"))));
    const QString readOnly = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(readOnly));
    // The mount needs root. If it fails or takes longer than 10 s, the case is skipped rather than
    // failed.
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), readOnly});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        QSKIP("a read-only disk cannot be mounted here (needs root)");
    // The result is stored before unmounting, because a failing QVERIFY returns at once and would
    // otherwise leave the mount in place.
    const bool writable = folderIsWritable(readOnly);
    QProcess::execute(QStringLiteral("umount"), {readOnly});
    QVERIFY(!writable);
}

// Given a folder, the program works there: its tree, its folders, not the
// executable's.
void TestWorkspace::startsInTheFolderGiven()
{
    ProgramFixture program;
    QTemporaryDir product;
    // The executable's folder and the product folder hold different Tree.dat files, so the first
    // tree item shows which one was loaded.
    writeBytes(program.path("Tree.dat"), cp("Рядом с программой\r\n"));
    writeBytes(product.filePath(QStringLiteral("Tree.dat")), cp("Насос\r\n"));
    // Starting with the product path must make it BaseDir; cleanPath on both sides ignores
    // differences in separators and trailing slashes.
    TForm1 *form = program.start(product.path());
    QCOMPARE(firstTreeText(form), QStringLiteral("Насос"));
    QCOMPARE(QDir::cleanPath(BaseDir), QDir::cleanPath(product.path()));
    // Each working subfolder must be created in the workspace and none in the executable's folder.
    for (const char *folder : {"SP", "Pic", "DATA", "Gen"}) {
        QVERIFY(QFileInfo(QDir(product.path()).filePath(QString::fromLatin1(folder))).isDir());
        QVERIFY(!QFileInfo::exists(program.path(QString::fromLatin1(folder))));
    }
}

// Each row pairs the answer to the save question with whether the switch goes ahead: No drops the
// builder's tree and switches, and Cancel keeps everything.
void TestWorkspace::switchAsksAboutUnsavedWork_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("switched");
    QTest::newRow("dropped, then switched") << int(QMessageBox::No) << true;
    QTest::newRow("called off") << int(QMessageBox::Cancel) << false;
}

// Unsaved trees in the builder are settled before the switch; the new
// workspace shows in the main window made anew.
void TestWorkspace::switchAsksAboutUnsavedWork()
{
    QFETCH(int, answer);
    QFETCH(bool, switched);
    ProgramFixture program;
    QTemporaryDir other;
    writeBytes(program.path("Tree.dat"), cp("Первое изделие\r\n"));
    writeBytes(other.filePath(QStringLiteral("Tree.dat")), cp("Второе изделие\r\n"));
    TForm1 *form = program.start();
    // This builder item is what the save question is about; it must survive Cancel and be gone
    // after No.
    Form4->TreeView1->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Не сохранено")}));
    seenMessages().clear();
    // Answers are used in the order the dialogs appear: the folder dialog picks the other
    // workspace first, then the message box gets the row's answer.
    answerFileDialog(other.path());
    answerMessageBox(answer);
    form->findChild<QAction *>(QStringLiteral("OpenWorkspace1"))->trigger();
    QVERIFY(modalAnswersDone());
    // After the clear, exactly two texts must have been seen and the last must be the save
    // question; on failure all of them are printed.
    QVERIFY2(seenMessages().size() == 2 && seenMessages().last().contains("Сохранить все?"),
             qPrintable(seenMessages().join(u'\n')));
    if (!switched) {
        // The short wait lets any queued switch run, so the checks below would catch a switch made
        // despite Cancel.
        QTest::qWait(50);
        QCOMPARE(Form1, form);
        QCOMPARE(firstTreeText(form), QStringLiteral("Первое изделие"));
        QCOMPARE(Form4->TreeView1->topLevelItemCount(), 1);
        return;
    }
    // The switch is awaited by polling; success means Form1 now points to a different window.
    QTRY_VERIFY(Form1 && Form1 != form);
    QCOMPARE(firstTreeText(Form1), QStringLiteral("Второе изделие"));
    QCOMPARE(QDir::cleanPath(BaseDir), QDir::cleanPath(other.path()));
    QCOMPARE(Form4->TreeView1->topLevelItemCount(), 0);
    QVERIFY(Form1->isVisible());
}

void TestWorkspace::recentListKeepsFiveAndNamesTheGone()
{
    ProgramFixture program;
    TForm1 *form = program.start();
    QTemporaryDir dir;
    QStringList folders;
    // Seven folders are remembered in age order, so folder 6 is the newest. The menu must show
    // folders 6 down to 2, and the stored list must hold exactly RecentWorkspaceCount entries.
    for (int i = 0; i < 7; ++i) {
        folders.append(dir.filePath(QStringLiteral("изделие %1").arg(i)));
        QVERIFY(QDir().mkpath(folders.last()));
        rememberWorkspace(folders.last());
    }
    // The newest five, newest first; the current workspace is not offered.
    QStringList expected;
    for (int i = 6; i >= 2; --i)
        expected.append(QDir::toNativeSeparators(folders[i]));
    QCOMPARE(recentItems(form), expected);
    QCOMPARE(recentWorkspaces().size(), RecentWorkspaceCount);

    // Folder 4 is the third entry, newest first. Once it is deleted, its entry gains the " (папки
    // нет)" suffix, and choosing it shows a message, keeps the same main window and removes the
    // folder from the stored list.
    QVERIFY(QDir(folders[4]).removeRecursively());
    const QStringList items = recentItems(form);
    QCOMPARE(items[2], QDir::toNativeSeparators(folders[4]) + QStringLiteral(" (папки нет)"));
    seenMessages().clear();
    answerMessageBox(QMessageBox::Ok);
    form->Recent1->actions()[2]->trigger();
    QVERIFY(modalAnswersDone());
    QVERIFY(seenMessages().value(0).contains(QStringLiteral("больше нет")));
    QCOMPARE(Form1, form);
    QVERIFY(!recentWorkspaces().contains(QDir::cleanPath(folders[4])));

    // A folder that is there switches to it.
    form->Recent1->actions()[0]->trigger();
    QTRY_VERIFY(Form1 && Form1 != form);
    QCOMPARE(QDir::cleanPath(BaseDir), QDir::cleanPath(folders[6]));
    QCOMPARE(recentWorkspaces().first(), QDir::cleanPath(folders[6]));
}

void TestWorkspace::aboutNamesVersionAndWorkspace()
{
    ProgramFixture program;
    QTemporaryDir product;
    TForm1 *form = program.start(product.path());
    seenMessages().clear();
    answerMessageBox(QMessageBox::Ok);
    form->findChild<QAction *>(QStringLiteral("About1"))->trigger();
    QVERIFY(modalAnswersDone());
    const QString text = seenMessages().value(0);
    // The About text must contain "ipcat " followed by IPCAT_VERSION, and the workspace path in
    // native separators.
    QVERIFY2(text.contains(QStringLiteral("ipcat " IPCAT_VERSION)) &&
                 text.contains(QDir::toNativeSeparators(BaseDir)),
             qPrintable(text));
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
