#include "support/OtherUser.h"
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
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

// The identity the process acts as now: its effective user and group and its groups.
void Current(uid_t& uid, gid_t& gid, std::vector<gid_t>& groups)
{
    uid = ::geteuid();
    gid = ::getegid();
    groups.resize(size_t(::getgroups(0, nullptr)));
    Check(::getgroups(int(groups.size()), groups.data()) == int(groups.size()),
          "cannot read the groups of the process");
}

// Takes on an identity: through root, who alone may set the groups and any user. A process
// that cannot get back to root would run every later test as some other mix of ids: it ends.
bool Become(uid_t uid, gid_t gid, const std::vector<gid_t>& groups)
{
    if (::seteuid(0) != 0)
        std::abort();
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
}

// Takes on uid with gid and groups, keeping what it found in the saved ids; a switch that
// fails goes back to those and throws.
void Switch(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, uid_t& savedUid, gid_t& savedGid,
            std::vector<gid_t>& savedGroups, const char* who)
{
    Current(savedUid, savedGid, savedGroups);
    if (!Become(uid, gid, groups)) {
        const std::string why = std::strerror(errno);
        if (!Become(savedUid, savedGid, savedGroups))
            std::abort();
        throw std::runtime_error(std::string("cannot act as the user ") + who + ": " + why);
    }
}

void SwitchBack(uid_t uid, gid_t gid, const std::vector<gid_t>& groups)
{
    if (!Become(uid, gid, groups))
        std::abort();
}

} // namespace

std::optional<QString> OtherUser::Impossible()
{
    if (::geteuid() != 0 && ::getuid() != 0)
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
    Switch(pw->pw_uid, pw->pw_gid, {pw->pw_gid}, uid_, gid_, groups_, "nobody");
}

OtherUser::~OtherUser()
{
    SwitchBack(uid_, gid_, groups_);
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
    for (const Member member : {Member::User, Member::Colleague, Member::Outsider})
        if (!PasswdOf(member))
            return QStringLiteral("the system has no user \"%1\"").arg(QLatin1String(AccountOf(member)));
    if (!getgrnam("users"))
        return QStringLiteral("the system has no group \"users\"");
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

ActingAs::ActingAs(Member member)
{
    Check(!Impossible(), "acting as a member of the group needs root and the accounts");
    const passwd* pw = PasswdOf(member);
    const std::vector<gid_t> groups = member == Member::Outsider ? std::vector<gid_t>{pw->pw_gid}
                                                                 : std::vector<gid_t>{pw->pw_gid, Group()};
    Switch(pw->pw_uid, pw->pw_gid, groups, uid_, gid_, groups_, AccountOf(member));
}

ActingAs::~ActingAs()
{
    SwitchBack(uid_, gid_, groups_);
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
