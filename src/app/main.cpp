#include "Pictures.h"
#include "frmMAIN.h"
#include "platform/runtime/App.h"
#include "platform/dialogs/Application.h"
#include "platform/dialogs/DialogService.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/SessionEnd.h"
#include <QDir>
#include <QFileInfo>

namespace {

// Qt looks for its plugins (the platform's among them, loaded while the application
// object is made) in the program's own folder too: whoever could put a folder there
// (imageformats, platforms) would have his code run as each user. Only Qt's installed
// folders and those the user names himself (QT_PLUGIN_PATH) are searched. Qt adds the
// program's folder while it makes the object and then replays what was taken from its
// paths before; so the folder is taken from them as one the environment named.
void LoadPluginsFromQtOnly()
{
    const QString programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    const bool usersOwn = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
    const QString users = qEnvironmentVariable("QT_PLUGIN_PATH");
    for (const QString& named : users.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir(named).canonicalPath() == programFolder)
            return;   // he asked for it
    }
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(users.isEmpty() ? programFolder
                                                                : users + QDir::listSeparator() + programFolder));
    QStringList paths = QCoreApplication::libraryPaths();
    paths.removeAll(programFolder);
    QCoreApplication::setLibraryPaths(paths);
    // The programs it starts get the user's own setting.
    if (usersOwn)
        qputenv("QT_PLUGIN_PATH", QFile::encodeName(users));
    else
        qunsetenv("QT_PLUGIN_PATH");
}

} // namespace

int main(int argc, char** argv)
{
    LoadPluginsFromQtOnly();
    Application app(argc, argv);
    QCoreApplication::setApplicationName(App::Title());
    // The main window decides when the program ends (its unload), not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(SuiteIcon());   // every window and dialog carries it
    SetProgramLocale(SystemLocale());
    LoadQtTranslations(ProgramLocale());   // "Ja", "Nein", "Abbrechen" on German screens

    frmMAIN main(std::make_shared<QtDialogService>(), QCoreApplication::applicationDirPath());
    QObject::connect(&main, &frmMAIN::Ended, &app, [] { QCoreApplication::exit(0); });
    InstallSessionEndHandler([&main](int mode) { main.Unload(mode); });
    if (main.MDIForm_Load() == frmMAIN::StartResult::Ended)
        return 1;
    return app.exec();
}
