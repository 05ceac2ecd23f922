#pragma once
// A tree view of the builder window: dragging carries the pressed node, and
// the window decides what a drop means.

#include <QTreeWidget>
#include <functional>

class BuilderTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit BuilderTreeView(QWidget *parent = nullptr);

    // Asked while something is dragged over the view: the drag's source
    // widget and the point in the view's viewport. Not set: no drops.
    std::function<bool(QObject *source, const QPoint &at)> acceptDrop;
    std::function<void(QObject *source, const QPoint &at)> drop;
    // Told of a text typed in place instead of the item taking it, so the
    // change can be made as a command. Not set: the item takes it.
    std::function<void(QTreeWidgetItem *item, const QString &text)> textEdited;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPersistentModelIndex m_editing;
};
