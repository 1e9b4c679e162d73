#pragma once
// The waits of a command on others using a project (another save holding the lock of
// its saves, another program using its database), asked the same way: after a few
// seconds a box, titled as the command, names the project and what is waited for, and
// says what "No" gives up.
#include "platform/DatabaseBusy.h"
#include <QString>

class ProjectWaits {
public:
    ProjectWaits(DialogService& dlg, int sprache, QString projekt, QString title, QString giveUp);

    // The question of a long wait for what (another save, another program), in a
    // sentence that says the box closes once that has ended.
    MsgBoxRequest Question(const QString& what) const;
    // The waits of connections on the project's database: the box says whether another
    // program writes or reads the project. A wait given up fails the call as busy.
    BusyWait& Database() { return busy_; }
    const QString& projekt() const { return projekt_; }
    const QString& title() const { return title_; }
    QString T(const char* english, const char* german) const;

private:
    int sprache_;
    QString projekt_;
    QString title_;
    QString giveUp_;
    BusyWait busy_;
};
