#pragma once
// The last deadline of every dialog in a test. A modal dialog that stays open past it
// (nothing in the test answers it: a command went on that should have stopped) fails the
// running test, naming the dialog, and is closed as Escape closes it, so that the command
// returns and the test program goes on: a fault fails its test, it never hangs.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class DialogGuard {
public:
    // Later than any deadline a test sets itself, so that its own message comes first;
    // long enough for a loaded machine.
    static constexpr int DeadlineMs = 30000;

    // Watches from the event loop while it lives (the test programs' main).
    DialogGuard();
    DialogGuard(const DialogGuard&) = delete;
    DialogGuard& operator=(const DialogGuard&) = delete;

private:
    void look();

    QTimer timer_;
    QPointer<QWidget> open_;
    QElapsedTimer since_;
    const void* test_ = nullptr;   // the running test
    int closed_ = 0;               // the dialogs closed in it
};

// For a scope in which no dialog is expected: one that comes up fails the test at once
// and is closed.
class NoDialogExpected {
public:
    NoDialogExpected();
    ~NoDialogExpected();
    NoDialogExpected(const NoDialogExpected&) = delete;
    NoDialogExpected& operator=(const NoDialogExpected&) = delete;
};
