/*
 * Takes a project's saves lock for a write, and asks repeatedly whether to keep waiting while
 * another holder keeps it. Take creates the ReplacementLock first, then tries it. After each
 * failed try, the OtherProgramWait gets a turn that retries the lock itself, until the lock is
 * taken or the user gives up. A VbError anywhere in this empties the lock. Only the first such
 * error of this object shows a box, which ends with withoutLock_; told_ carries that across calls.
 */
#include "SavesLock.h"
#include "platform/dialogs/DialogService.h"
#include "platform/runtime/VbError.h"

SavesLock::SavesLock(DialogService& dlg, int sprache, QString projekt, QString title, QString withoutLock,
                     QString giveUp)
    : dlg_(dlg), waits_(dlg, sprache, std::move(projekt), std::move(title), std::move(giveUp)),
      withoutLock_(std::move(withoutLock))
{
}

bool SavesLock::Take(std::optional<ReplacementLock>& lock, const QString& target)
{
    const auto T = [this](const char* english, const char* german) { return waits_.T(english, german); };
    try {
        lock.emplace(target);
        OtherProgramWait wait(dlg_, [&] {
            return waits_.Question(T("Another save of project ", "Eine andere Speicherung des Projekts ")
                                   + waits_.waitedOn()
                                   + T(" is under way; this message closes once it has ended.",
                                       " ist im Gange; diese Meldung schließt sich, sobald sie beendet ist."));
        });
        // The question closes itself on taking the lock; taking it again holds it on.
        while (!lock->TryLock())
            if (!wait.Turn([&] { return lock->TryLock(); }))
                return false;
    } catch (const VbError& e) {
        // Left empty so the caller writes without the lock, and Take still returns true.
        lock.reset();
        if (!told_) {
            dlg_.MsgBox(T("Project ", "Das Projekt ") + waits_.waitedOn()
                            + T(" cannot be locked against other saves at the same moment:\r\n",
                                " kann nicht gegen andere gleichzeitige Speicherungen gesperrt werden:\r\n")
                            + e.text() + QStringLiteral("\r\n") + withoutLock_,
                        MsgButtons::OK, MsgIcon::Exclamation, waits_.title());
            told_ = true;
        }
    }
    return true;
}
