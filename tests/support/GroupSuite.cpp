/*
 * Lays out a suite for a group in a fresh temporary folder. The constructor opens that folder to
 * every account, makes the suite folder and its BENUTZER folder as root's with the suite group and
 * mode 03775, gives each of the three accounts a folder of his own, then runs SetUp as the user
 * and after him as the member. Every failure throws through Check. When set-up is done,
 * userConfig_ keeps XDG_CONFIG_HOME in the user's own folder until the suite is destroyed, and the
 * folder getters all derive their paths from dir_.
 */
#include "support/GroupSuite.h"
#include "platform/runtime/VbError.h"
#include "support/TestHelpers.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Check(bool ok, const QString& what)
{
    if (!ok)
        throw std::runtime_error(what.toStdString());
}

// A folder of root's for the group, as the guide's administrator makes it.
void MakeForTheGroup(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // mkdir's mode passes through the umask and cannot be relied on for the special bits, so chmod
    // sets the final 03775 after chown. The && chain stops at the first call that fails.
    Check(::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), 0, GroupUsers::SuiteGroup()) == 0
              && ::chmod(name.constData(), 03775) == 0,
          QStringLiteral("cannot lay out the folder %1 for the group").arg(path));
}

QString ConfigOf(const QString& own)
{
    return own + QStringLiteral("/.config");
}

}   // namespace

// QTemporaryDir replaces the trailing XXXXXX with random characters, so each suite gets a folder
// of its own.
GroupSuite::GroupSuite(const QString& base)
    : dir_((base.isEmpty() ? QDir::tempPath() : base) + QLatin1Char('/') + QCoreApplication::applicationName()
           + QStringLiteral("-XXXXXX"))
{
    Check(dir_.isValid(), QStringLiteral("no temporary folder"));
    // The accounts pass through the temporary folder to the suite and to their own folders.
    Check(::chmod(QFile::encodeName(dir_.path()).constData(), 0755) == 0, QStringLiteral("cannot open ") + dir_.path());
    // The suite folder must come first, since mkdir makes no missing parents for BENUTZER.
    MakeForTheGroup(Root());
    MakeForTheGroup(Root() + QStringLiteral("/BENUTZER"));
    for (const Account account : {Account::User, Account::Member, Account::Outsider}) {
        const QByteArray own = QFile::encodeName(Own(account));
        Check(::mkdir(own.constData(), 0700) == 0
                  && ::chown(own.constData(), GroupUsers::Uid(account), GroupUsers::Gid(account)) == 0,
              QStringLiteral("cannot make the folder ") + Own(account));
    }
    // The user runs set-up before the member, and the outsider never runs it.
    for (const Account account : {Account::User, Account::Member}) {
        const SuiteLayout layout = SetUp(account);
        Check(layout.failure.isEmpty(), QStringLiteral("the set-up failed: ") + layout.failure);
    }
    // Set only after the set-ups, each of which sets and then restores its own value of the
    // variable.
    userConfig_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME",
                                                      QFile::encodeName(ConfigOf(Own(Account::User))));
}

GroupSuite::~GroupSuite() = default;

QString GroupSuite::Root() const
{
    return dir_.path() + QStringLiteral("/Suite");
}

QString GroupSuite::ProgramFolder() const
{
    return Root() + QStringLiteral("/TREMOL");
}

QString GroupSuite::DatenFolder() const
{
    return Root() + QStringLiteral("/DATEN");
}

QString GroupSuite::ProjectsFolder() const
{
    return Root() + QStringLiteral("/PROJEKTE");
}

QString GroupSuite::Own(Account account) const
{
    // For example, the user's name DAEMON gives the folder daemon under the temporary folder.
    return dir_.path() + QLatin1Char('/') + GroupUsers::Name(account).toLower();
}

SuiteLayout GroupSuite::SetUp(Account account) const
{
    // Taken before AsAccount, so it is still in force while the account runs LayOutSuite, and it
    // is restored only after the switch back.
    const ScopedEnvironment config("XDG_CONFIG_HOME", QFile::encodeName(ConfigOf(Own(account))));
    SuiteOptions options;
    options.root = Root();
    options.documentsFrom = BuildProgramFolder();
    SuiteLayout layout;
    try {
        const AsAccount as(account);
        layout = LayOutSuite(options);
    } catch (const VbError& e) {
        layout.failure = e.text();
    }
    return layout;
}
