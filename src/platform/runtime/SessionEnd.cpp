/*
 * Turns SIGTERM, SIGINT, SIGHUP and the session manager's commit request into a single unload
 * request, handled only when no command runs. A signal writes one mode byte into a socket pair,
 * and a socket notifier reads it in the event loop and calls Request, which keeps the mode of the
 * first waiting request. TryUnload either calls the installed handler and clears the request, or
 * closes open modal dialogs and retries every 20 ms. OutsideUnloadDeferral objects count the
 * scopes that hold the unload off.
 */
#include "platform/runtime/SessionEnd.h"
#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

int g_pipe[2] = {-1, -1};
// Count of live OutsideUnloadDeferral objects; any nonzero count holds back the unload.
int g_deferrals = 0;
int g_waitingMode = -1;   // the unload asked for from outside, -1 when none waits
constexpr int RetryMs = 20;

std::function<void(int)>& Handler()
{
    static std::function<void(int)> handler;
    return handler;
}

// Only async-signal-safe work here: one byte down the pipe, errno left as found.
// The pipe does not block: when it is full, a request is already waiting.
extern "C" void OnSignal(int sig)
{
    const int savedErrno = errno;
    // SIGHUP means the session ends; SIGTERM and SIGINT both map to TaskKill.
    const char mode = sig == SIGHUP ? char(UnloadMode::SessionEnd) : char(UnloadMode::TaskKill);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &mode, 1);
    errno = savedErrno;
}

void CloseModalDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible() && w->isModal())
            w->close();
}

QTimer& Retry();

void TryUnload()
{
    if (g_waitingMode < 0)
        return;
    if (!NoCommandRuns()) {
        // Closing the dialogs ends their nested event loops, so a later retry can find no command
        // running.
        CloseModalDialogs();
        if (!Retry().isActive())
            Retry().start();
        return;
    }
    Retry().stop();
    // The request is cleared before the handler runs, so a request that arrives during the handler
    // waits as a new one.
    const int mode = std::exchange(g_waitingMode, -1);
    if (Handler())
        Handler()(mode);
}

QTimer& Retry()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setInterval(RetryMs);
        QObject::connect(t, &QTimer::timeout, qApp, [] { TryUnload(); });
        return t;
    }();
    return *timer;
}

void Request(int mode)
{
    // While one request waits, later ones keep its mode.
    if (g_waitingMode < 0)
        g_waitingMode = mode;
    TryUnload();
}

} // namespace

bool NoCommandRuns()
{
    // A nested event loop (loop level above 1), such as a dialog's exec, or any active modal
    // widget counts as a running command.
    return g_deferrals == 0 && QThread::currentThread()->loopLevel() <= 1 && !QApplication::activeModalWidget();
}

OutsideUnloadDeferral::OutsideUnloadDeferral() { ++g_deferrals; }

OutsideUnloadDeferral::~OutsideUnloadDeferral() { --g_deferrals; }

bool OutsideUnloadRequested()
{
    return g_waitingMode >= 0;
}

void InstallSessionEndHandler(std::function<void(int mode)> handler)
{
    Handler() = std::move(handler);
    // Installing again replaces the handler and drops any waiting request; the socket pair and
    // signal handlers are set up only on the first successful call.
    g_waitingMode = -1;
    Retry().stop();
    if (g_pipe[0] >= 0)
        return;
    // Close-on-exec: the frame program started later must not inherit the pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        // Several signals ask for one unload: the first one's mode counts.
        char byte = 0;
        int mode = -1;
        // Drains every pending byte; on the nonblocking socket the read fails once nothing is
        // left.
        while (::read(g_pipe[0], &byte, 1) == 1)
            if (mode < 0)
                mode = byte;
        if (mode >= 0)
            Request(mode);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
#ifndef QT_NO_SESSIONMANAGER
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui,
                         [](QSessionManager&) { Request(UnloadMode::SessionEnd); });
    }
#endif
}
