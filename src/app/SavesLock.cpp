#include "SavesLock.h"
#include "Sprache.h"
#include "platform/DialogService.h"
#include "platform/VbError.h"

SavesLock::SavesLock(DialogService& dlg, int sprache, QString projekt, QString title, QString withoutLock,
                     QString giveUp)
    : dlg_(dlg), sprache_(sprache), projekt_(std::move(projekt)), title_(std::move(title)),
      withoutLock_(std::move(withoutLock)), giveUp_(std::move(giveUp)),
      busy_(dlg, [this](OtherUse use) {
          switch (use) {
          case OtherUse::Writing:
              return WaitQuestion(T("Another program is writing project ", "Ein anderes Programm schreibt in das Projekt ")
                                  + projekt_ + T("; this message closes once it has finished.",
                                                 "; diese Meldung schließt sich, sobald es damit fertig ist."));
          case OtherUse::Reading:
              return WaitQuestion(T("Another program is reading project ", "Ein anderes Programm liest das Projekt ")
                                  + projekt_
                                  + T(", which cannot be written meanwhile; this message closes once it has finished.",
                                      ", das solange nicht geschrieben werden kann; diese Meldung schließt sich, "
                                      "sobald es damit fertig ist."));
          case OtherUse::None:
              break;
          }
          return WaitQuestion(T("Another program is using project ", "Ein anderes Programm benutzt das Projekt ")
                              + projekt_ + T("; this message closes once it has finished.",
                                             "; diese Meldung schließt sich, sobald es damit fertig ist."));
      })
{
}

QString SavesLock::T(const char* english, const char* german) const
{
    return Sprachtext(sprache_, english, german);
}

MsgBoxRequest SavesLock::WaitQuestion(const QString& what) const
{
    MsgBoxRequest ask;
    ask.text = what
               + T("\r\nDo you want to go on waiting?\r\nYes: go on waiting.\r\nNo: ",
                   "\r\nSoll weiter gewartet werden?\r\nJa: weiter warten.\r\nNein: ")
               + giveUp_;
    ask.title = title_;
    return ask;
}

bool SavesLock::Take(std::optional<ReplacementLock>& lock, const QString& target)
{
    try {
        lock.emplace(target);
        OtherProgramWait wait(dlg_, [this] {
            return WaitQuestion(T("Another save of project ", "Eine andere Speicherung des Projekts ") + projekt_
                                + T(" is under way; this message closes once it has ended.",
                                    " ist im Gange; diese Meldung schließt sich, sobald sie beendet ist."));
        });
        // The question closes itself on taking the lock; taking it again holds it on.
        while (!lock->TryLock())
            if (!wait.Turn([&] { return lock->TryLock(); }))
                return false;
    } catch (const VbError& e) {
        lock.reset();
        if (!told_) {
            dlg_.MsgBox(T("Project ", "Das Projekt ") + projekt_
                            + T(" cannot be locked against other saves at the same moment:\r\n",
                                " kann nicht gegen andere gleichzeitige Speicherungen gesperrt werden:\r\n")
                            + e.text() + QStringLiteral("\r\n") + withoutLock_,
                        MsgButtons::OK, MsgIcon::Exclamation, title_);
            told_ = true;
        }
    }
    return true;
}
