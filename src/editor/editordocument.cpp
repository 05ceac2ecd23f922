/*
 * Keeps the editor's annotation lines, saved lines, armed tool and pending leader, and records
 * each command that changes them as an Edit on a QUndoStack. Each public command builds an Edit
 * holding the line change, the leader change and the picture patch, marks it drawn because the
 * caller has already drawn it, and pushes it. The push runs redo(), which applies the line change
 * through insertLine, takeLine or replaceLines, each emitting the signal the window follows. A
 * later undo or redo also emits pictureSwapped, so the picture trades pixels with the patch.
 */
#include "editordocument.h"

#include "catalog/filenames.h"
#include "platform/files.h"

// One command of the editor: a line put in or taken out, or the whole list
// replaced, the pending leader as it was before and after, and the pixels
// the command changed. Only what changed is kept, so a long history of marks
// on a large picture stays small.
class EditorDocument::Edit : public QUndoCommand
{
public:
    enum class Lines { Same, Insert, Remove, Replace };

    // Both leader states start as the current one, so a command that never calls setLeader leaves
    // the pending leader as it is in both directions.
    Edit(EditorDocument *document, const QString &name, const PicturePatch &patch)
        : QUndoCommand(name), m_document(document), m_patch(patch),
          m_leaderBefore(document->m_leader), m_leaderAfter(document->m_leader)
    {
    }

    void insert(int row, const QString &line)
    {
        m_lines = Lines::Insert;
        m_row = row;
        m_line = line;
    }
    void remove(int row)
    {
        m_lines = Lines::Remove;
        m_row = row;
        // The removed text is captured before the push runs redo(), so undo can put the same line
        // back at the same row.
        m_line = m_document->m_lines.at(row);
    }
    void replace(const QStringList &lines)
    {
        m_lines = Lines::Replace;
        m_before = m_document->m_lines;
        m_after = lines;
    }
    void setLeader(const std::optional<PendingLeader> &leader) { m_leaderAfter = leader; }

    void redo() override
    {
        apply(true);
        // The first time the window has drawn the change itself.
        if (!m_drawn)
            emit m_document->pictureSwapped(&m_patch, false);
        // QUndoStack::push calls redo() at once. The flag set by markDrawn() skips the swap on
        // that call only; each later redo, coming after an undo, swaps the patch's pixels in
        // again.
        m_drawn = false;
    }
    void undo() override
    {
        apply(false);
        emit m_document->pictureSwapped(&m_patch, true);
    }
    void markDrawn() { m_drawn = true; }

private:
    void apply(bool forward)
    {
        // True for an Insert done forward or a Remove undone. For example, undoing the Remove of
        // row 2 reinserts m_line at row 2.
        const bool inserting = (m_lines == Lines::Insert) == forward;
        switch (m_lines) {
        case Lines::Same:
            break;
        case Lines::Insert:
        case Lines::Remove:
            if (inserting)
                m_document->insertLine(m_row, m_line);
            else
                m_document->takeLine(m_row);
            break;
        case Lines::Replace:
            m_document->replaceLines(forward ? m_after : m_before);
            break;
        }
        // Runs for every kind, including Same, so a circle command changes only the leader: redo
        // sets the drawn circle, and undo restores what was pending before.
        m_document->m_leader = forward ? m_leaderAfter : m_leaderBefore;
    }

    EditorDocument *m_document;
    PicturePatch m_patch;
    Lines m_lines = Lines::Same;
    int m_row = 0;
    QString m_line;
    QStringList m_before;
    QStringList m_after;
    std::optional<PendingLeader> m_leaderBefore;
    std::optional<PendingLeader> m_leaderAfter;
    bool m_drawn = false;
};

EditorDocument::EditorDocument(QObject *parent) : QObject(parent) {}

EditorDocument::~EditorDocument()
{
    // The commands signal the document while the stack goes.
    m_history.blockSignals(true);
    blockSignals(true);
    // The stack is cleared only after both objects are blocked, so its own change signals are not
    // delivered either.
    m_history.clear();
}

void EditorDocument::open(const QString &picturePath)
{
    m_picturePath = picturePath;
    m_stem = annotationStem(fileNamePart(picturePath));
    m_tool = PlacementTool::None;
    // History goes before the lines change, so no command from the previous picture remains to be
    // undone onto the new lines.
    m_history.clear();
    m_lines.clear();
    m_savedLines.clear();
    emit linesReset();
}

void EditorDocument::setLines(const QStringList &lines, bool asSaved)
{
    m_history.clear();
    m_lines = lines;
    // Without asSaved, the saved lines stay, so isModified() compares a hand-filled list with the
    // last save.
    if (asSaved)
        m_savedLines = lines;
    emit linesReset();
}

void EditorDocument::markSaved()
{
    m_savedLines = m_lines;
    // setClean only marks the stack's index. isModified() compares the lines themselves.
    m_history.setClean();
}

void EditorDocument::placeMark(const QString &name, const QString &line, const PicturePatch &patch)
{
    auto *edit = new Edit(this, name, patch);
    // A new mark always goes at the end of the list.
    edit->insert(m_lines.size(), line);
    edit->markDrawn();
    m_history.push(edit);
}

void EditorDocument::drawCircle(const PendingLeader &leader, const PicturePatch &patch)
{
    auto *edit = new Edit(this, QStringLiteral("Круг"), patch);
    edit->setLeader(leader);
    edit->markDrawn();
    m_history.push(edit);
}

void EditorDocument::placeLeader(const QString &line, const PicturePatch &patch)
{
    auto *edit = new Edit(this, QStringLiteral("Выноска"), patch);
    edit->insert(m_lines.size(), line);
    // Placing the leader clears the pending one. Undoing it brings the circle's leader back, so
    // the leader can be placed again.
    edit->setLeader(std::nullopt);
    edit->markDrawn();
    m_history.push(edit);
}

void EditorDocument::removeLine(int row, const PicturePatch &patch)
{
    // A row outside the list is ignored and no command is pushed.
    if (row < 0 || row >= m_lines.size())
        return;
    auto *edit = new Edit(this, QStringLiteral("Удалить"), patch);
    edit->remove(row);
    edit->markDrawn();
    m_history.push(edit);
}

void EditorDocument::loadLines(const QStringList &lines, const PicturePatch &patch)
{
    auto *edit = new Edit(this, QStringLiteral("Загрузить"), patch);
    edit->replace(lines);
    edit->markDrawn();
    m_history.push(edit);
    // The lines are marked saved after the push, so the clean index is the one just past the load.
    markSaved();
}

void EditorDocument::insertLine(int row, const QString &line)
{
    m_lines.insert(row, line);
    emit lineInserted(row);
}

void EditorDocument::takeLine(int row)
{
    m_lines.removeAt(row);
    emit lineRemoved(row);
}

void EditorDocument::replaceLines(const QStringList &lines)
{
    m_lines = lines;
    emit linesReset();
}
