/*
 * Hands a local file or a URL to the desktop's xdg-open and returns without waiting for it.
 * OpenDocument checks that the file exists. OpenWithDesktop chooses the text to pass on and either
 * calls the test hook or starts the opener. StartOpener runs xdg-open under /bin/sh, owned by the
 * application object, and its finished signal later reports a failed exit and frees it.
 * OpenHandedOverDocument wraps OpenDocument so the file is removed on any failure, immediate or
 * later.
 */
#include "platform/files/Documents.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// An empty hook means the real opener is used.
std::function<bool(const QString&)>& OpenerHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// Error 429, naming the file, for both a desktop without an opener and an opener that failed.
VbError NoProgram(const QString& shown)
{
    return VbError(VbErr::CannotCreateObject,
                   ProgramText("No program can open the file: ", "Kein Programm kann die Datei öffnen: ") + shown);
}

// The opener runs under a shell of its own, which only waits for it: when the program
// ends, the shell is ended, never the opener or the application it started.
class Opener : public QProcess {
public:
    using QProcess::QProcess;
    ~Opener() override
    {
        disconnect();   // nobody is left to tell
        if (state() != NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

void StartOpener(const QString& target, const QString& shown, const OpenerFailed& failed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        throw NoProgram(shown);
    // Owned by the application object so it outlives this call; freed by deleteLater when it
    // finishes, or with the application at exit.
    auto* opener = new Opener(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // The target goes in as $1 rather than into the script text, so spaces or quotes in it are
    // never read by the shell; "sh" fills $0. wait $! makes the shell's exit status xdg-open's.
    opener->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("xdg-open \"$1\" & wait $!"), QStringLiteral("sh"), target});
    if (!opener->waitForStarted()) {
        delete opener;
        throw NoProgram(shown);
    }
    // Runs in the event loop after the call has returned; the captured copies keep shown and
    // failed alive. Exit code 0 reports nothing.
    QObject::connect(opener, &QProcess::finished, opener, [opener, shown, failed](int code, QProcess::ExitStatus how) {
        opener->deleteLater();
        if ((how != QProcess::NormalExit || code != 0) && failed)
            failed(NoProgram(shown));
    });
}

} // namespace

void SetDocumentOpenerHook(std::function<bool(const QString&)> hook)
{
    OpenerHook() = std::move(hook);
}

void OpenWithDesktop(const QUrl& url, const OpenerFailed& failed)
{
    // A local file with a fragment (a help topic) stays a URL, because a plain path cannot carry
    // "#topic"; shown still names the local path.
    const QString target = url.isLocalFile() && !url.hasFragment() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    const QString shown = url.isLocalFile() ? url.toLocalFile() : target;
    if (!OpenerHook()) {
        StartOpener(target, shown, failed);
        return;
    }
    if (!OpenerHook()(target))
        throw NoProgram(shown);
}

void OpenDocument(const QString& path, const OpenerFailed& failed)
{
    if (!FileExists(path))
        throw VbError(VbErr::FileNotFound);
    OpenWithDesktop(QUrl::fromLocalFile(path), failed);
}

void OpenHandedOverDocument(const QString& path, const OpenerFailed& failed)
{
    try {
        // The callback removes the file on a later failure and the catch on an immediate one; a
        // document that opens is kept.
        OpenDocument(path, [path, failed](const VbError& e) {
            QFile::remove(path);
            if (failed)
                failed(e);
        });
    } catch (const VbError&) {
        QFile::remove(path);
        throw;
    }
}
