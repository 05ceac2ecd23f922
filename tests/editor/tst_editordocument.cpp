#include "editor/names.h"
#include "programfixture.h"

#include <QTemporaryDir>
#include <QTest>

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void annotationFileFoundWhateverTheCase();
};

void TestEditorDocument::annotationFileFoundWhateverTheCase()
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    writeBytes(data + QStringLiteral("Насос_Вид А.Dat"), "");
    writeBytes(data + QStringLiteral("насос_б.DAT"), "");
    QCOMPARE(findAnnotationFile(data, QStringLiteral("Насос_Вид А.Jpg")),
             data + QStringLiteral("Насос_Вид А.Dat"));
    QCOMPARE(findAnnotationFile(data, QStringLiteral("НАСОС_Б.jpg")),
             data + QStringLiteral("насос_б.DAT"));
    QCOMPARE(findAnnotationFile(data, QStringLiteral("Насос_В.Jpg")), QString());
    QCOMPARE(fileNamePart(QStringLiteral("C:\\Pic\\Насос\\Насос_А.Jpg")),
             QStringLiteral("Насос_А.Jpg"));
    QCOMPARE(fileNamePart(QStringLiteral("/w/Pic/Насос/Насос_А.Jpg")),
             QStringLiteral("Насос_А.Jpg"));
}

QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
