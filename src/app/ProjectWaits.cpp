/*
 * Builds the bilingual questions a project's command asks while it waits. T picks the English or
 * German text by the language number. Question adds the choice to wait on or give up, and the
 * title. busy_ turns each kind of other use of the database into such a question, reading projekt_
 * each time it asks.
 */
#include "ProjectWaits.h"
#include "Sprache.h"

ProjectWaits::ProjectWaits(DialogService& dlg, int sprache, QString projekt, QString title, QString giveUp)
    : sprache_(sprache), projekt_(std::move(projekt)), title_(std::move(title)), giveUp_(std::move(giveUp)),
      busy_(dlg, [this](OtherUse use) {
          // Only the writing and reading cases end with this clause. OtherUse::None, and any value
          // the switch does not list, reach the plain sentence after the switch instead.
          const QString closes = T("; this message closes once it has finished.",
                                   "; diese Meldung schließt sich, sobald es damit fertig ist.");
          switch (use) {
          case OtherUse::Writing:
              return Question(T("Another program is writing project ", "Ein anderes Programm schreibt in das Projekt ")
                              + projekt_ + closes);
          case OtherUse::Reading:
              return Question(T("Another program is reading project ", "Ein anderes Programm liest das Projekt ")
                              + projekt_ + T(" and holds it meanwhile", " und hält es so lange fest") + closes);
          case OtherUse::None:
              break;
          }
          return Question(T("Project ", "Das Projekt ") + projekt_
                          + T(" is in use by another program.", " wird von einem anderen Programm benutzt."));
      })
{
}

QString ProjectWaits::T(const char* english, const char* german) const
{
    return Sprachtext(sprache_, english, german);
}

MsgBoxRequest ProjectWaits::Question(const QString& what) const
{
    MsgBoxRequest ask;
    // Yes always means waiting on. giveUp_ completes the sentence after "No: ", so the caller's
    // phrase must read as its ending.
    ask.text = what
               + T("\r\nDo you want to go on waiting?\r\nYes: go on waiting.\r\nNo: ",
                   "\r\nSoll weiter gewartet werden?\r\nJa: weiter warten.\r\nNein: ")
               + giveUp_;
    ask.title = title_;
    return ask;
}
