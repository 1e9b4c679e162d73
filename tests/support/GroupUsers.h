#pragma once
// The accounts of a suite that a group shares, as the administrator's guide lays one out:
// the user, another member of his group, and a user outside it, none of them root. The
// tests run as root; a scope acts as one of them for the whole process (every thread):
// real and effective user and group ids and the supplementary groups, the user and the
// member each with the suite's group among theirs. That group is given with setgroups()
// alone: no account, group or file of the system changes.
#include <QString>
#include <optional>
#include <sys/types.h>
#include <vector>

enum class Account { User, Member, Outsider };

namespace GroupUsers {
// Why the accounts cannot be acted as (not root, an account missing); nothing when they can.
std::optional<QString> Impossible();
uid_t Uid(Account account);
// His own group, and all his groups: the suite's among them for the user and the member.
gid_t Gid(Account account);
std::vector<gid_t> Groups(Account account);
// The group the user and the member share and the outsider is not in.
gid_t SuiteGroup();
// The login name upper-cased, as the program names a user.
QString Name(Account account);
// What the tests call him in their messages ("the member of the group").
const char* Role(Account account);
}   // namespace GroupUsers

// Acts as an account for a scope, and gives the process back as it was at its end: a
// scope inside another one (the member planting while the user's program runs) acts as
// its own account and then as the outer one again. The saved user id stays root's, so
// that the way back is open; a program the process starts meanwhile runs as the account
// alone. A switch that does not complete fails the running test (an exception) and leaves
// the process as it was; one that cannot go back ends the process.
class AsAccount {
public:
    explicit AsAccount(Account account);
    ~AsAccount();
    AsAccount(const AsAccount&) = delete;
    AsAccount& operator=(const AsAccount&) = delete;

private:
    uid_t ruid_ = 0, euid_ = 0;
    gid_t rgid_ = 0, egid_ = 0;
    std::vector<gid_t> groups_;
};

// Skips the running test when the accounts cannot be acted as, naming what needs them.
#define REQUIRE_GROUP_USERS(what)                                                                                      \
    do {                                                                                                               \
        if (const auto why = GroupUsers::Impossible())                                                                 \
            GTEST_SKIP() << "needs the accounts of a group (" << (what) << "): " << why->toStdString();                \
    } while (0)
