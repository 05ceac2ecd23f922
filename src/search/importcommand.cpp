/*
 * Imports the archive's current assembly into an ArchiveImport while a busy dialog shows progress.
 * importFromArchive creates and connects the server, then runs importSelection with a tick that
 * feeds BusyIndicator. It marks the result as started once there is something to read. Loops found
 * during the walk are raised only after the whole tree is read.
 */
#include "importcommand.h"

#include "S4_TLB.h"
#include "catalog/error.h"
#include "import.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace {

// Shows a busy dialog once the work has taken half a second, and keeps the
// windows painted while it goes on.
class BusyIndicator
{
public:
    BusyIndicator(QWidget *parent, QString text) : m_parent(parent), m_text(std::move(text))
    {
        m_clock.start();
    }

    void tick()
    {
        // Only every 32nd tick does any work, which keeps the timer check and event processing off
        // the per-object path.
        if (++m_count % 32 != 0)
            return;
        // The dialog is created at the first checked tick after 500 ms, e.g. tick 32 at 0.3 s does
        // nothing and tick 64 at 0.6 s shows it.
        if (!m_dialog && m_clock.elapsed() > 500) {
            m_dialog = std::make_unique<QProgressDialog>(m_parent);
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setCancelButton(nullptr);
            // A 0–0 range makes the bar an endless busy indicator. With no cancel button there is
            // no way to stop the walk midway.
            m_dialog->setRange(0, 0);
            m_dialog->setMinimumDuration(0);
            m_dialog->show();
        }
        if (m_dialog) {
            m_dialog->setLabelText(m_text.arg(m_count));
            // Events are processed only once the dialog exists, so a short import never re-enters
            // the event loop.
            QCoreApplication::processEvents();
        }
    }

private:
    QWidget *m_parent;
    QString m_text;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_count = 0;
};

} // namespace

void importFromArchive(ArchiveImport &result, QWidget *parent)
{
    const std::unique_ptr<SearchServer> server = CoTS4App::Create();
    server->Connect();
    BusyIndicator busy(parent, QStringLiteral("Загрузка состава из архива: прочитано объектов %1"));
    ImportWalk walk{*server, [&] { busy.tick(); }, {}, {}};
    // started becomes true only when the archive has a selection, before any object is read, so
    // the caller knows to replace its first top-level node.
    importSelection(walk, result.tree, [&] { result.started = true; });
    // The error comes after the walk, so result.tree already holds the complete tree with each
    // looping assembly added once.
    if (!walk.repeated.isEmpty()) {
        throw IpcatError(QStringLiteral("Состав изделия замкнут сам на себя: сборки %1 входят в "
                                        "собственный состав. Они добавлены в дерево один раз, без "
                                        "повторного раскрытия.")
                             .arg(QStringLiteral("\"") +
                                  walk.repeated.join(QStringLiteral("\", \"")) +
                                  QStringLiteral("\"")));
    }
}
