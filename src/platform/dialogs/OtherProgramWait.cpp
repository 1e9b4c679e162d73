/*
 * Runs the wait's turns with one timer, started at construction and restarted by Begin and after
 * each answered box. Turn sleeps until the shared delay has passed, then asks once and restarts
 * the count.
 */
#include "platform/dialogs/OtherProgramWait.h"
#include "platform/runtime/SessionEnd.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/Yield.h"
#include <optional>
#include <utility>

namespace {

// How often a wait looks whether the other program is done.
constexpr int PollMs = 20;

std::chrono::milliseconds& AskAfter()
{
    // One delay for every wait in the program, so a test sets it once.
    static std::chrono::milliseconds delay{3000};
    return delay;
}

} // namespace

std::chrono::milliseconds SetOtherProgramAskAfter(std::chrono::milliseconds delay)
{
    return std::exchange(AskAfter(), delay);
}

OtherProgramWait::OtherProgramWait(DialogService& dlg, std::function<MsgBoxRequest()> question)
    : dlg_(dlg), question_(std::move(question))
{
    since_.start();
}

void OtherProgramWait::Begin()
{
    since_.restart();
}

bool OtherProgramWait::Turn(const std::function<bool()>& over)
{
    if (OutsideUnloadRequested())
        return false;
    if (!since_.hasExpired(AskAfter().count())) {
        Sleep(PollMs);
        return true;
    }
    // What fails while the box is open closes it, and is told by the caller.
    std::optional<VbError> failed;
    bool closedItself = false;
    MsgBoxRequest ask = question_();
    ask.buttons = MsgButtons::YesNo;
    ask.icon = MsgIcon::Question;
    ask.defaultButton = MsgResult::Yes;
    // Exceptions are held back, not thrown through MsgBox, and thrown again after the box has
    // closed.
    ask.closesWhen = [&] {
        try {
            closedItself = over();
        } catch (const VbError& e) {
            failed = e;
        }
        return closedItself || failed;
    };
    const MsgResult answer = dlg_.MsgBox(ask);
    if (failed)
        throw *failed;
    since_.restart();
    // Even "Yes" gives up once an unload from outside has been requested while the box was open.
    return closedItself || (answer == MsgResult::Yes && !OutsideUnloadRequested());
}
