/*
 * Starts the program. It answers --version and --help on the console, then rejects more than one
 * argument or any other option starting with two dashes. Otherwise it creates the application and
 * chooses the workspace folder from the folder argument (empty when none), the executable's folder
 * and the per-user data folder. It then starts the main window, runs the event loop and stops the
 * program after the loop ends.
 */
#include "app/Unit1.h"
#include "app/program.h"
#include "ipcatversion.h"
#include "platform/application.h"
#include "platform/workspacechoice.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

const char Usage[] = R"(Использование: ipcat [ПАПКА]
  работать в рабочей ПАПКЕ ("Tree.dat", "SP", "Pic", "DATA", "Gen" в ней);
  без папки - в папке программы, а где в неё нельзя писать - в папке пользователя.
  --version  версия программы
)";

} // namespace

int main(int argc, char **argv)
{
    // Answered before the application object, which needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ipcat %s\n", IPCAT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    // Usage errors exit with code 2. For example, two folders or an option such as --foo fail,
    // while a lone folder name passes.
    if (argc > 2 || (argc == 2 && std::strncmp(argv[1], "--", 2) == 0)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    IpcatApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ipcat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(IPCAT_VERSION));
    const QString executable = QApplication::applicationFilePath();
    const WorkspaceChoice choice =
        chooseWorkspace(application.arguments().value(1), QFileInfo(executable).absolutePath(),
                        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    TForm1 *form = startProgram(executable, choice.folder);
    if (!choice.notice.isEmpty()) {
        // Once the main window shows, so the message has its parent on screen.
        QTimer::singleShot(0, form, [form, notice = choice.notice] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Рабочая папка"), notice,
                            QMessageBox::Ok, form);
            box.exec();
        });
    }
    // stopProgram runs after the loop returns and before the application object is destroyed at
    // the end of main.
    const int code = application.exec();
    stopProgram();
    return code;
}
