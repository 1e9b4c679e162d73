/*
 * Builds the questions a command asks while it waits on a project or database file, in the
 * language chosen by sprache. Each question is a caller's text, then a fixed "go on waiting?" tail
 * that ends in the caller's giveUp text. The BusyWait member words its questions through
 * OtherProgram, so its boxes name the project or file this object was made for. FileWait wraps one
 * such object for a database file and hands out only its BusyWait, which shares ownership of the
 * whole object.
 */
#include "CommandWaits.h"
#include "Sprache.h"
#include "platform/runtime/App.h"

// The lambda calls OtherProgram on this object, so busy_ words its questions from the other
// members. busy_ is declared last, so waitedOn_, giveUp_ and of_ are set before it is built.
CommandWaits::CommandWaits(DialogService& dlg, int sprache, QString waitedOn, QString title, QString giveUp, Of of)
    : sprache_(sprache), waitedOn_(std::move(waitedOn)), title_(std::move(title)), giveUp_(std::move(giveUp)), of_(of),
      busy_(dlg, [this](OtherUse use) { return OtherProgram(use); })
{
}

QString CommandWaits::T(const char* english, const char* german) const
{
    return Sprachtext(sprache_, english, german);
}

MsgBoxRequest CommandWaits::Question(const QString& what) const
{
    MsgBoxRequest ask;
    ask.text = what
               + T("\r\nDo you want to go on waiting?\r\nYes: go on waiting.\r\nNo: ",
                   "\r\nSoll weiter gewartet werden?\r\nJa: weiter warten.\r\nNein: ")
               + giveUp_;
    ask.title = title_;
    return ask;
}

MsgBoxRequest CommandWaits::OtherProgram(OtherUse use) const
{
    const bool file = of_ == Of::File;
    // "das Projekt X" or "die Datei X": the same words after "in", as object and as subject.
    const QString named = (file ? T("file ", "die Datei ") : T("project ", "das Projekt ")) + waitedOn_;
    const QString closes = T("; this message closes once it has finished.",
                             "; diese Meldung schließt sich, sobald es damit fertig ist.");
    switch (use) {
    case OtherUse::Writing:
        return Question(T("Another program is writing ", "Ein anderes Programm schreibt in ") + named + closes);
    case OtherUse::Reading:
        return Question(T("Another program is reading ", "Ein anderes Programm liest ") + named
                        + (file ? T(" and holds it meanwhile", " und hält sie so lange fest")
                                : T(" and holds it meanwhile", " und hält es so lange fest"))
                        + closes);
    case OtherUse::None:
        break;
    }
    // For any other use, the named thing becomes the subject with its first letter raised, e.g.
    // "project X" gives "Project X is in use by another program." named is never empty because of
    // its prefix.
    QString subject = named;
    subject[0] = subject[0].toUpper();
    return Question(subject + T(" is in use by another program.", " wird von einem anderen Programm benutzt."));
}

std::shared_ptr<BusyWait> FileWait(DialogService& dlg, int sprache, const QString& file, const QString& giveUp)
{
    // This is std::shared_ptr's aliasing constructor: the pointer is to the BusyWait member, while
    // the count belongs to the CommandWaits object.
    const auto waits = std::make_shared<CommandWaits>(dlg, sprache, file, App::Title(), giveUp, CommandWaits::Of::File);
    // The connection keeps the whole, through its wait.
    return std::shared_ptr<BusyWait>(waits, &waits->Database());
}

QString GiveUpStart(int sprache)
{
    return Sprachtext(sprache, "give the start up; the program ends.", "den Start aufgeben; das Programm wird beendet.");
}
