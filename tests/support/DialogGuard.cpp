#include "support/DialogGuard.h"
#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
int g_noDialogScopes = 0;
// A test that has had this many dialogs closed keeps opening them: it would never end.
constexpr int MaxClosedPerTest = 100;
}

NoDialogExpected::NoDialogExpected() { ++g_noDialogScopes; }
NoDialogExpected::~NoDialogExpected() { --g_noDialogScopes; }

DialogGuard::DialogGuard()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(50);
}

void DialogGuard::look()
{
    const void* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test != test_) {
        test_ = test;
        closed_ = 0;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog != open_) {
        open_ = dialog;
        since_.start();
    }
    // A test that had a dialog closed has failed: the dialogs its fault opens after that
    // one are closed at once.
    const int deadline = g_noDialogScopes > 0 || closed_ > 0 ? 0 : DeadlineMs;
    if (!dialog || since_.elapsed() < deadline)
        return;
    const QString what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(dialog->metaObject()->className()),
                                                          dialog->windowTitle());
    ADD_FAILURE() << "A dialog nobody answered, closed after " << since_.elapsed() << " ms: " << what.toStdString();
    if (++closed_ >= MaxClosedPerTest) {
        std::fprintf(stderr, "The test keeps opening dialogs nobody answers (%d closed); the test program ends.\n",
                     closed_);
        std::fflush(stderr);
        std::_Exit(1);
    }
    since_.start();
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}
