// TForm3: the export of an assembly's files into the archive.
#include "Unit3.h"

#include "S4_TLB.h"
#include "catalog/error.h"
#include "localarchive.h"
#include "platform/guard.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

TForm3 *Form3 = nullptr;

namespace {

// The three lists sit side by side at the same top and height; only their left edge and width
// differ.
QListWidget *makeList(const char *name, int left, int width, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(left, 22, width, 575);
    return list;
}

QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

// The dialog is built in code at a fixed 813 by 629 pixels.
TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    setFixedSize(813, 629);
    // A fixed dialog frame: a title and a close box, nothing to resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    ListBox1 = makeList("ListBox1", 0, 273, this);
    ListBox2 = makeList("ListBox2", 279, 266, this);
    ListBox3 = makeList("ListBox3", 551, 259, this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A 24-pixel strip along the bottom edge, from y 605.
    Panel1->setGeometry(0, 629 - 24, 813, 24);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 6);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Button1 is flush right from x 738; Button2 sits just to its left from x 663.
    Button1->setGeometry(813 - 75, 1, 75, 22);
    Button2 = new QPushButton(QStringLiteral("Занести"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(813 - 150, 1, 75, 22);
    // With auto-default off, Enter in the dialog presses neither button.
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

// The window title holds the stem, and lists() reads it back from there.
void TForm3::setLists(const ExportLists &lists)
{
    ListBox1->clear();
    ListBox2->clear();
    ListBox3->clear();
    ListBox1->addItems(lists.specFiles);
    ListBox2->addItems(lists.pictures);
    ListBox3->addItems(lists.annotations);
    setWindowTitle(lists.stem);
}

ExportLists TForm3::lists() const
{
    // Returns what setLists put in as long as the title has not been changed since.
    return {windowTitle(), entries(ListBox1), entries(ListBox2), entries(ListBox3)};
}

void TForm3::Button1Click()
{
    close();
}

void TForm3::Button2Click()
{
    guarded(this, [&] {
        const ExportLists files = lists();
        requireEveryGroup(files);
        // The exchange folder is checked before any server object is created, so nothing starts
        // when it is missing.
        const QString exchange = exchangeFolder(BaseDir);
        if (!QFileInfo(exchange).isDir())
            throw IpcatError(
                QStringLiteral("Ничего не занесено: нет папки обмена с архивом \"%1\".")
                    .arg(QDir::toNativeSeparators(exchange)));

        // The range 0..1 holds until the first progress call sets the real total; a null cancel
        // text means there is no cancel button.
        QProgressDialog progress(QStringLiteral("Занесение файлов в архив..."), QString(), 0, 1,
                                 this);
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only if the entry lasts longer than half a second.
        progress.setMinimumDuration(500);
        const std::unique_ptr<SearchServer> server = CoTS4App::Create();
        // A colleague entering into the same object on the team's server
        // makes this entry wait; the user sees why and for whom.
        const QString working = progress.labelText();
        // A notice shows the dialog at once, whatever the minimum duration, and processEvents
        // repaints it while the wait blocks.
        LocalArchive::setWaitNotice([&](const QString &text) {
            progress.setLabelText(text);
            progress.show();
            QCoreApplication::processEvents();
        });
        // The static notice is cleared on every exit, a throw included, so it never outlives this
        // dialog.
        const auto noNotice = qScopeGuard([] { LocalArchive::setWaitNotice({}); });
        const ExportReport report =
            exportToArchive(*server, files, exchange, [&](int done, int total) {
                progress.setLabelText(working);
                progress.setMaximum(total);
                progress.setValue(done);
            });
        // Hides the progress dialog before any message box opens.
        progress.reset();
        // The closing text stays as users know it; where the local archive
        // took the files, the box also names its file.
        const QString location = archiveLocation(*server);
        const auto *local = dynamic_cast<LocalArchive *>(server.get());
        // The informative text is empty unless a local archive took the files and its location is
        // known.
        const QString archive =
            location.isEmpty() || !local
                ? QString()
                : QStringLiteral("%1: %2").arg(local->database().title(), location);
        if (report.refused.isEmpty()) {
            QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Занесено в архив"),
                            QMessageBox::Ok, this);
            box.setInformativeText(archive);
            box.exec();
            return;
        }
        // Refused files come first, and entered ones follow only when there are any.
        QString message = QStringLiteral("В архив занесены не все файлы.\n\nНе занесены:\n%1")
                              .arg(report.refused.join(u'\n'));
        if (!report.entered.isEmpty())
            message += QStringLiteral("\n\nЗанесены:\n%1").arg(report.entered.join(u'\n'));
        QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, this);
        box.setInformativeText(archive);
        box.exec();
    });
}
