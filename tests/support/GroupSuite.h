#pragma once
// A suite laid out as the administrator's guide lays one out for a group, in a temporary
// folder (under base, or the system's temporary folder): the administrator (root) makes
// the suite folder and the users' folder, gives them the group the user and the member
// share (GroupUsers) and the set-group-ID and sticky bits (mode 3775); then the user runs
// the set-up, and the member after him. Each account has a folder of his own beside the
// suite, his alone, which holds his settings (XDG_CONFIG_HOME points into the user's while
// the suite lives). Everything goes with it.
#include "setup/SuiteSetup.h"
#include "support/GroupUsers.h"
#include <QTemporaryDir>
#include <memory>

class ScopedEnvironment;

class GroupSuite {
public:
    // Fails the running test (an exception) where the layout cannot be made.
    explicit GroupSuite(const QString& base = {});
    ~GroupSuite();
    GroupSuite(const GroupSuite&) = delete;
    GroupSuite& operator=(const GroupSuite&) = delete;

    QString Root() const;   // the suite folder
    QString ProgramFolder() const;   // root/TREMOL
    QString DatenFolder() const;   // root/DATEN
    QString ProjectsFolder() const;   // root/PROJEKTE
    // The account's own folder beside the suite: nobody else may enter it.
    QString Own(Account account) const;
    // The set-up run by an account, with his own settings, as the guide has each user run it.
    SuiteLayout SetUp(Account account) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<ScopedEnvironment> userConfig_;
};
