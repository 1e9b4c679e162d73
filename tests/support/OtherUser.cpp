#include "support/OtherUser.h"
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const passwd* Nobody()
{
    return getpwnam("nobody");
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// The ids the process acts as now.
ProcessIds Current()
{
    ProcessIds ids;
    uid_t suid = 0;
    gid_t sgid = 0;
    Check(::getresuid(&ids.ruid, &ids.euid, &suid) == 0 && ::getresgid(&ids.rgid, &ids.egid, &sgid) == 0,
          "cannot read the ids of the process");
    ids.groups.resize(size_t(::getgroups(0, nullptr)));
    Check(::getgroups(int(ids.groups.size()), ids.groups.data()) == int(ids.groups.size()),
          "cannot read the groups of the process");
    return ids;
}

// Takes on ids through root, who alone may set the groups and any user; the saved user id
// stays root's, the way back. A process that cannot get back to root would run every later
// test as some other mix of ids: it ends.
bool Become(const ProcessIds& ids)
{
    if (::setresuid(0, 0, 0) != 0)
        std::abort();
    if (::setgroups(ids.groups.size(), ids.groups.data()) != 0 || ::setresgid(ids.rgid, ids.egid, 0) != 0
        || ::setresuid(ids.ruid, ids.euid, 0) != 0)
        return false;
    // The system gives the entries of a process in /proc to root once its user changes;
    // they stay its own, so that it may read of its threads what they wait in.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}

// Takes on an account's ids with the given groups, and gives what it found; a switch that
// fails goes back to that and throws.
ProcessIds Switch(const passwd& account, const std::vector<gid_t>& groups)
{
    const ProcessIds found = Current();
    if (!Become({account.pw_uid, account.pw_uid, account.pw_gid, account.pw_gid, groups})) {
        const std::string why = std::strerror(errno);
        if (!Become(found))
            std::abort();
        throw std::runtime_error(std::string("cannot act as the user ") + account.pw_name + ": " + why);
    }
    return found;
}

void SwitchBack(const ProcessIds& found)
{
    if (!Become(found))
        std::abort();
}

// Whether the process may act as any user: root, or acting as another user for now.
bool Root()
{
    uid_t ruid = 0, euid = 0, suid = 0;
    return ::getresuid(&ruid, &euid, &suid) == 0 && (ruid == 0 || euid == 0 || suid == 0);
}

} // namespace

std::optional<QString> OtherUser::Impossible()
{
    if (!Root())
        return QStringLiteral("the tests do not run as root, who alone may act as another user");
    if (!Nobody())
        return QStringLiteral("the system has no user \"nobody\"");
    return std::nullopt;
}

uint32_t OtherUser::Uid()
{
    return Nobody()->pw_uid;
}

uint32_t OtherUser::Gid()
{
    return Nobody()->pw_gid;
}

QString OtherUser::Name()
{
    return QString::fromLocal8Bit(Nobody()->pw_name).toUpper();
}

OtherUser::OtherUser()
{
    const passwd* pw = Nobody();
    Check(pw && !OtherUser::Impossible(), "acting as another user needs root");
    found_ = Switch(*pw, {pw->pw_gid});
}

OtherUser::~OtherUser()
{
    SwitchBack(found_);
}

namespace {

const char* AccountOf(Member member)
{
    switch (member) {
    case Member::User:
        return "daemon";
    case Member::Colleague:
        return "bin";
    case Member::Outsider:
        return "nobody";
    }
    return "";
}

const passwd* PasswdOf(Member member)
{
    return getpwnam(AccountOf(member));
}

}   // namespace

std::optional<QString> ActingAs::Impossible()
{
    if (const auto why = OtherUser::Impossible())
        return why;
    const group* users = getgrnam("users");
    if (!users)
        return QStringLiteral("the system has no group \"users\"");
    std::vector<uid_t> uids;
    for (const Member member : {Member::User, Member::Colleague, Member::Outsider}) {
        const passwd* pw = PasswdOf(member);
        if (!pw || pw->pw_uid == 0)
            return QStringLiteral("the system has no user \"%1\" other than root")
                .arg(QLatin1String(AccountOf(member)));
        if (pw->pw_gid == users->gr_gid)
            return QStringLiteral("the user \"%1\" has the group \"users\" as his own")
                .arg(QLatin1String(AccountOf(member)));
        if (std::find(uids.begin(), uids.end(), pw->pw_uid) != uids.end())
            return QStringLiteral("the users daemon, bin and nobody are not three users");
        uids.push_back(pw->pw_uid);
    }
    return std::nullopt;
}

uid_t ActingAs::Uid(Member member)
{
    return PasswdOf(member)->pw_uid;
}

gid_t ActingAs::Group()
{
    return getgrnam("users")->gr_gid;
}

QString ActingAs::Name(Member member)
{
    return QString::fromLocal8Bit(AccountOf(member)).toUpper();
}

const char* ActingAs::Role(Member member)
{
    switch (member) {
    case Member::User:
        return "the user";
    case Member::Colleague:
        return "a colleague of his group";
    case Member::Outsider:
        return "a user outside his group";
    }
    return "";
}

ActingAs::ActingAs(Member member)
{
    Check(!Impossible(), "acting as a member of the group needs root and the accounts");
    const passwd* pw = PasswdOf(member);
    const std::vector<gid_t> groups = member == Member::Outsider ? std::vector<gid_t>{pw->pw_gid}
                                                                 : std::vector<gid_t>{pw->pw_gid, Group()};
    found_ = Switch(*pw, groups);
}

ActingAs::~ActingAs()
{
    SwitchBack(found_);
}

std::optional<QString> Unprivileged::Impossible()
{
    return ::geteuid() == 0 ? OtherUser::Impossible() : std::nullopt;
}

Unprivileged::Unprivileged()
{
    if (::geteuid() == 0)
        other_.emplace();
}

void RunUnprivileged(QProcess& process)
{
    if (::geteuid() != 0)
        return;
    // Looked up before the fork: the child may make only async-signal-safe calls.
    const uid_t uid = OtherUser::Uid();
    const gid_t gid = OtherUser::Gid();
    process.setChildProcessModifier([uid, gid] {
        if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
}

bool MayRunUnprivileged(const QString& path)
{
    const Unprivileged user;
    return ::eaccess(QFile::encodeName(path).constData(), X_OK) == 0;
}

void OpenToAll(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
}
