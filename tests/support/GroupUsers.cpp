#include "support/GroupUsers.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Accounts every Debian system has, none of them root, each with a group of his own.
const char* LoginOf(Account account)
{
    switch (account) {
    case Account::User:
        return "daemon";
    case Account::Member:
        return "bin";
    case Account::Outsider:
        return "nobody";
    }
    return "";
}

const passwd* Entry(Account account)
{
    return ::getpwnam(LoginOf(account));
}

std::vector<gid_t> GroupsNow()
{
    std::vector<gid_t> groups(size_t(::getgroups(0, nullptr)));
    if (::getgroups(int(groups.size()), groups.data()) != int(groups.size()))
        throw std::runtime_error("cannot read the groups of the process");
    return groups;
}

// Root again, with root's groups: only root may set the groups. A process that cannot
// get there would run the rest of its tests as some mix of ids: it ends.
void ToRoot()
{
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        std::abort();
}

void Become(uid_t ruid, uid_t euid, gid_t rgid, gid_t egid, const std::vector<gid_t>& groups)
{
    // The groups and group ids first, while root may still set them; the saved user id
    // stays root's.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(rgid, egid, 0) != 0
        || ::setresuid(ruid, euid, 0) != 0) {
        const std::string why = std::strerror(errno);
        ToRoot();
        throw std::runtime_error("cannot change the ids of the process: " + why);
    }
    // The system gives the entries of a process in /proc to root once its user changes;
    // they stay its own, so that it may read of its threads what they wait in.
    ::prctl(PR_SET_DUMPABLE, 1);
}

}   // namespace

std::optional<QString> GroupUsers::Impossible()
{
    if (::geteuid() != 0)
        return QStringLiteral("the tests do not run as root, who alone may act as other accounts");
    for (const Account account : {Account::User, Account::Member, Account::Outsider}) {
        const passwd* pw = Entry(account);
        if (!pw || pw->pw_uid == 0)
            return QStringLiteral("the system has no account \"%1\" other than root")
                .arg(QLatin1String(LoginOf(account)));
        if (pw->pw_gid == SuiteGroup())
            return QStringLiteral("the account \"%1\" has the group %2 as his own")
                .arg(QLatin1String(LoginOf(account)))
                .arg(SuiteGroup());
    }
    if (Uid(Account::User) == Uid(Account::Member) || Uid(Account::User) == Uid(Account::Outsider)
        || Uid(Account::Member) == Uid(Account::Outsider))
        return QStringLiteral("the accounts daemon, bin and nobody are not three users");
    return std::nullopt;
}

uid_t GroupUsers::Uid(Account account)
{
    const passwd* pw = Entry(account);
    return pw ? pw->pw_uid : 0;
}

gid_t GroupUsers::Gid(Account account)
{
    const passwd* pw = Entry(account);
    return pw ? pw->pw_gid : 0;
}

std::vector<gid_t> GroupUsers::Groups(Account account)
{
    if (account == Account::Outsider)
        return {Gid(account)};
    return {Gid(account), SuiteGroup()};
}

gid_t GroupUsers::SuiteGroup()
{
    // The group "users" where the system has one; its number otherwise, which the kernel
    // takes as well.
    const group* gr = ::getgrnam("users");
    return gr ? gr->gr_gid : 100;
}

QString GroupUsers::Name(Account account)
{
    return QString::fromLocal8Bit(LoginOf(account)).toUpper();
}

const char* GroupUsers::Role(Account account)
{
    switch (account) {
    case Account::User:
        return "the user";
    case Account::Member:
        return "another member of his group";
    case Account::Outsider:
        return "a user outside his group";
    }
    return "";
}

AsAccount::AsAccount(Account account)
{
    uid_t suid = 0;
    gid_t sgid = 0;
    if (::getresuid(&ruid_, &euid_, &suid) != 0 || ::getresgid(&rgid_, &egid_, &sgid) != 0 || suid != 0)
        throw std::runtime_error("acting as another account needs root");
    groups_ = GroupsNow();
    const uid_t uid = GroupUsers::Uid(account);
    const gid_t gid = GroupUsers::Gid(account);
    if (uid == 0)
        throw std::runtime_error(std::string("the system has no account ") + LoginOf(account));
    if (::setresuid(0, 0, 0) != 0)
        throw std::runtime_error("cannot become root again");
    try {
        Become(uid, uid, gid, gid, GroupUsers::Groups(account));
    } catch (...) {
        Become(ruid_, euid_, rgid_, egid_, groups_);
        throw;
    }
}

AsAccount::~AsAccount()
{
    ToRoot();
    try {
        Become(ruid_, euid_, rgid_, egid_, groups_);
    } catch (...) {
        std::abort();
    }
}
