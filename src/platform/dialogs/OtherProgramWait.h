#pragma once
// Every wait on another program (another save holding the lock of a project's saves,
// another program using a project database) goes the same way: windows repaint under
// the busy pointer while user input waits, and after a few seconds a box says what is
// waited for and asks whether to wait on. The box closes itself once the wait is over;
// after "Yes" it asks again a few seconds later.
#include "platform/dialogs/DialogService.h"
#include <QElapsedTimer>
#include <chrono>
#include <functional>

class OtherProgramWait {
public:
    // question: the box asked after a few seconds, saying what is waited for and what
    // "No" gives up; its buttons (Yes, No), icon and default button (Yes: a wait that
    // would be over a moment later is not given up by Enter) are set here.
    OtherProgramWait(DialogService& dlg, std::function<MsgBoxRequest()> question);

    // Starts the count of a new wait.
    void Begin();
    // One turn of a wait, while what is waited for has not come: a pause of a few
    // milliseconds, or the question once the wait has lasted a few seconds, closing
    // itself once over() holds. False when the wait is given up: by the user ("No",
    // Escape) or by an end from outside (OutsideUnloadRequested). What over() throws
    // closes the box and is thrown on.
    bool Turn(const std::function<bool()>& over);

private:
    DialogService& dlg_;
    std::function<MsgBoxRequest()> question_;
    QElapsedTimer since_;
};

// How long a wait goes on before it asks: 3 s unless set, as another program's write
// takes moments. For tests about the question, which set it short rather than wait that
// long each time (as a connection's timeout is set short where a test wants no wait);
// the delay set before is returned.
std::chrono::milliseconds SetOtherProgramAskAfter(std::chrono::milliseconds delay);
