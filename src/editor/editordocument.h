#pragma once
// The illustration editor's document: the picture it marks, the annotation
// lines, what was last saved or loaded, the armed tool and a circle's pending
// leader. Every change of the lines is a command on its undo stack; the
// window only shows the document and passes the user's commands to it.

#include "platform/picturepatch.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QUndoStack>
#include <optional>

enum class PlacementTool { None, Callout, Plane, Section, Arrow, Circle };

// A circle drawn whose line waits for its leader.
struct PendingLeader {
    // "CX*CY*R" of the circle.
    QString circleText;
    QPoint start;

    bool operator==(const PendingLeader &) const = default;
};

class EditorDocument : public QObject
{
    Q_OBJECT
public:
    explicit EditorDocument(QObject *parent = nullptr);
    ~EditorDocument() override;

    // Starts on a picture with no lines, no history and nothing armed. A
    // pending leader stays: the user may place it on the next picture.
    void open(const QString &picturePath);
    QString picturePath() const { return m_picturePath; }
    // The name the annotation file takes from the picture.
    QString stem() const { return m_stem; }

    const QStringList &lines() const { return m_lines; }
    const QStringList &savedLines() const { return m_savedLines; }
    // True when the lines differ from what was last saved or loaded, however
    // they came back to it.
    bool isModified() const { return m_lines != m_savedLines; }
    // Lines that did not come from a command (the file read at opening, the
    // list filled by hand) replace the history, which no longer applies.
    void setLines(const QStringList &lines, bool asSaved);
    void markSaved();

    PlacementTool armedTool() const { return m_tool; }
    void arm(PlacementTool tool) { m_tool = tool; }
    const std::optional<PendingLeader> &pendingLeader() const { return m_leader; }

    QUndoStack *undoStack() { return &m_history; }

    // The commands; `patch` is what the command changed in the picture,
    // already drawn when the command is given.
    void placeMark(const QString &name, const QString &line, const PicturePatch &patch);
    void drawCircle(const PendingLeader &leader, const PicturePatch &patch);
    void placeLeader(const QString &line, const PicturePatch &patch);
    void removeLine(int row, const PicturePatch &patch);
    // The lines read from the annotation file; they count as saved.
    void loadLines(const QStringList &lines, const PicturePatch &patch);

signals:
    void linesReset();
    void lineInserted(int row);
    void lineRemoved(int row);
    // A command taken back (`undo`) or done again: the picture swaps its
    // pixels with the patch's, to show what it showed then.
    void pictureSwapped(PicturePatch *patch, bool undo);

private:
    class Edit;

    void insertLine(int row, const QString &line);
    void takeLine(int row);
    void replaceLines(const QStringList &lines);

    QString m_picturePath;
    QString m_stem;
    QStringList m_lines;
    QStringList m_savedLines;
    PlacementTool m_tool = PlacementTool::None;
    std::optional<PendingLeader> m_leader;
    QUndoStack m_history;
};
