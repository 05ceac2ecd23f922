/*
 * Answers modal dialogs for a test. Answers queued with answerNextModal are taken in order by a 5
 * ms timer, and each is applied to the active modal widget once per showing. The queue and
 * seenMessages are static for the whole process, so unused answers carry into later tests unless
 * clearModalAnswers is called. The message-box and file-dialog answers record what they met in
 * seenMessages and close any other kind of window.
 */
#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <deque>

namespace {

std::deque<std::function<void(QWidget *)>> &queue()
{
    static std::deque<std::function<void(QWidget *)>> answers;
    return answers;
}

// A dialog is answered once per showing; the same window shown again (the
// picker, the program's own dialogs) is a new showing, told by its Show event.
class Poller : public QObject
{
public:
    Poller() : QObject(qApp)
    {
        qApp->installEventFilter(this);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &Poller::tick);
    }
    void start() { m_timer.start(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object == m_answered)
            m_answered = nullptr;
        return false;
    }

private:
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // Waits for a visible modal that has not been answered in this showing; the timer keeps
        // running while answers are queued.
        if (!modal || !modal->isVisible() || modal == m_answered || queue().empty())
            return;
        // A progress dialog shows only when the work is slow (a loaded
        // machine); it is never the question a test means to answer.
        if (qobject_cast<QProgressDialog *>(modal))
            return;
        m_answered = modal;
        // The answer is popped before it runs, so a modal that the answer itself opens gets the
        // next answer from this same timer.
        auto answer = std::move(queue().front());
        queue().pop_front();
        answer(modal);
        if (queue().empty())
            m_timer.stop();
    }

    QPointer<QWidget> m_answered;
    QTimer m_timer;
};

Poller *poller()
{
    static Poller *instance = new Poller;
    return instance;
}

} // namespace

void answerNextModal(std::function<void(QWidget *)> answer)
{
    queue().push_back(std::move(answer));
    poller()->start();
}

QStringList &seenMessages()
{
    static QStringList messages;
    return messages;
}

void answerMessageBox(int standardButton)
{
    answerNextModal([standardButton](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            seenMessages().append(
                QStringLiteral("<not a message box: %1>").arg(widget->metaObject()->className()));
            widget->close();
            return;
        }
        seenMessages().append(box->text());
        // A box without the requested button is rejected, as Escape would do.
        QAbstractButton *button = box->button(QMessageBox::StandardButton(standardButton));
        if (button)
            button->click();
        else
            box->reject();
    });
}

bool modalAnswersDone()
{
    return queue().empty();
}

void clearModalAnswers()
{
    queue().clear();
}

void typeFileName(QFileDialog *dialog, const QString &path)
{
    const QFileInfo info(path);
    dialog->setDirectory(info.absolutePath());
    // Only Qt's own widget-based dialog has this child; without it the test aborts.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        qFatal("file dialog without a name box");
    edit->setText(info.fileName());
}

void answerFileDialog(const QString &path)
{
    answerNextModal([path](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog) {
            seenMessages().append(
                QStringLiteral("<not a file dialog: %1>").arg(widget->metaObject()->className()));
            widget->close();
            return;
        }
        seenMessages().append(dialog->objectName());
        // An empty path cancels the dialog.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        typeFileName(dialog, path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
