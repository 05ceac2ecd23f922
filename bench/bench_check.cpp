// The catalogue check over 10,000 assemblies, beside a bare listing of the
// same folders in the same run.
#include "benchutil.h"
#include "catalog/catalogcheck.h"
#include "catalog/codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

constexpr int Assemblies = 10000;
constexpr int Parts = 6;

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(cp1251::encodeForFile(text, path)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// A product of 10,000 assemblies of six parts each, every part called out on
// the assembly's general view and one section mark to a second picture: a
// consistent catalogue, so the check reads every file and finds nothing.
void makeWorkspace(const QString &root)
{
    QDir dir(root);
    for (const char *folder : {"SP", "Pic", "DATA"})
        dir.mkpath(QLatin1String(folder));
    QString tree = QStringLiteral("Изделие\r\n\t|ИЗ.000|Изделие|1|шт|\r\n");
    for (int a = 0; a < Assemblies; ++a) {
        const QString stem = QStringLiteral("СБ.%1").arg(a, 5, 10, QLatin1Char('0'));
        tree += QStringLiteral("\t\t%1|%2|Сборка %1|1|шт|\r\n").arg(QString::number(a + 1), stem);
        QString parts, marks = QStringLiteral("$10*10*90*90*1*А@%1_А.Jpg\r\n").arg(stem);
        for (int p = 1; p <= Parts; ++p) {
            const QString line =
                QStringLiteral("%1|%2.%1|Деталь %1|%1|шт|").arg(QString::number(p), stem);
            parts += line + QStringLiteral("\r\n");
            tree += QStringLiteral("\t\t\t") + line + QStringLiteral("\r\n");
            marks += QStringLiteral("&%1*20*%1*80*%2\r\n")
                         .arg(QString::number(p * 100), QString::number(p));
        }
        writeFile(root + QStringLiteral("SP/%1_SP.Dat").arg(stem), parts);
        dir.mkpath(QStringLiteral("Pic/") + stem);
        writeFile(root + QStringLiteral("Pic/%1/%1_Общий вид.Jpg").arg(stem),
                  QStringLiteral("jpeg"));
        writeFile(root + QStringLiteral("Pic/%1/%1_А.Jpg").arg(stem), QStringLiteral("jpeg"));
        writeFile(root + QStringLiteral("DATA/%1_Общий вид.Dat").arg(stem), marks);
    }
    // The parent's own list.
    QString top, topMarks;
    for (int a = 0; a < Assemblies; ++a) {
        topMarks += QStringLiteral("&1*1*2*2*%1\r\n").arg(a + 1);
        top +=
            QStringLiteral("%1|СБ.%2|Сборка %1|1|шт|\r\n")
                .arg(QString::number(a + 1), QStringLiteral("%1").arg(a, 5, 10, QLatin1Char('0')));
    }
    writeFile(root + QStringLiteral("SP/ИЗ.000_SP.Dat"), top);
    dir.mkpath(QStringLiteral("Pic/ИЗ.000"));
    writeFile(root + QStringLiteral("Pic/ИЗ.000/ИЗ.000_Общий вид.Jpg"), QStringLiteral("jpeg"));
    writeFile(root + QStringLiteral("DATA/ИЗ.000_Общий вид.Dat"), topMarks);
    writeFile(root + QStringLiteral("Tree.dat"), tree);
}

// Names only, as the plainest walk over the folders the check reads.
qsizetype listFolders(const QString &root)
{
    qsizetype names = 0;
    for (const char *folder : {"SP", "DATA"}) {
        QDirIterator it(root + QLatin1String(folder), QDir::Files);
        for (; it.hasNext(); it.next())
            ++names;
    }
    QDirIterator folders(root + QStringLiteral("Pic"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        QDirIterator it(folders.next(), QDir::Files);
        for (; it.hasNext(); it.next())
            ++names;
    }
    return names;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QElapsedTimer made;
    made.start();
    makeWorkspace(root);
    std::printf("workspace of %d assemblies made in %.1f s\n", Assemblies, made.elapsed() / 1000.0);

    qsizetype names = 0;
    const double listing = bestSeconds(3, [&] { names = listFolders(root); });
    qsizetype findings = -1;
    const double check = bestSeconds(3, [&] { findings = checkCatalog(root).size(); });
    std::printf("listing of the folders (%lld names): %.0f ms\n", static_cast<long long>(names),
                listing * 1000);
    std::printf("check: %.0f ms (target 2000 ms), %.1fx the listing; %lld findings\n", check * 1000,
                check / listing, static_cast<long long>(findings));
    // A finding here is a fault of the check: the catalogue is consistent.
    for (const CheckFinding &finding : checkCatalog(root).mid(0, 3))
        std::printf("unexpected: %s\n", qPrintable(findingLine(finding)));
    return findings == 0 ? 0 : 1;
}
