/*
 * Starts the real program over a test's own temporary folder and gives helpers for writing and
 * reading files, making one-colour JPEGs and choosing a listed specification file. start() points
 * the user-scope INI settings into the folder and then launches the program with the folder's
 * "ipcat" path. stop() ends it, and the destructor calls stop(), so a test that never stops the
 * program still shuts it down.
 */
#include "programfixture.h"

#include "app/Unit1.h"
#include "app/program.h"
#include "catalog/codec.h"
#include "platform/filelistbox.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

ProgramFixture::ProgramFixture() = default;

ProgramFixture::~ProgramFixture()
{
    stop();
}

void ProgramFixture::addNoneJpg()
{
    QFile::copy(QStringLiteral(IPCAT_NONE_JPG), path("None.jpg"));
}

TForm1 *ProgramFixture::start()
{
    // The recent workspaces of a test run stay in its folder, not the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path("settings"));
    m_form = startProgram(path("ipcat"));
    return m_form;
}

void ProgramFixture::stop()
{
    // The null check lets stop() run twice without error: once from the test and once more from
    // the destructor.
    if (m_form) {
        stopProgram();
        m_form = nullptr;
    }
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray cp(const char *utf8)
{
    return cp1251::encodeForFile(QString::fromUtf8(utf8), QString());
}

void writeJpeg(const QString &path, int width, int height, unsigned rgb)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    image.save(path, "JPG");
}

void selectSpecFile(TForm1 *form, const QString &name)
{
    form->Sp1Click();
    const auto items = form->FileListBox1->findItems(name, Qt::MatchExactly);
    // qFatal aborts the whole test run, so a name missing from the list never leaves an old
    // selection in place.
    if (items.isEmpty())
        qFatal("%s is not listed", qPrintable(name));
    form->FileListBox1->setItemIndex(form->FileListBox1->row(items.first()));
}
