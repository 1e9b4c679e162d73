#pragma once
// Acting as another user of the suite. The tests run as root in CI; there a scope takes
// on the identity of another user for everything the process does inside it, every thread:
// real and effective user and group ids and the supplementary groups. The saved user id
// stays root's, so that the scope gives back the identity it found at its end and scopes
// nest (the user's run inside one, another user's plant inside that); a program the process
// starts meanwhile runs as that user alone. Elsewhere a test that needs it skips, saying why.
#include <QString>
class QProcess;
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// The ids a process acts as, kept by a scope to give them back.
struct ProcessIds {
    uid_t ruid = 0, euid = 0;
    gid_t rgid = 0, egid = 0;
    std::vector<gid_t> groups;
};

class OtherUser {
public:
    // Why no other user can be acted as (not root, or no user "nobody"); nothing when
    // one can.
    static std::optional<QString> Impossible();
    static uint32_t Uid();
    static uint32_t Gid();   // its group
    // The login name upper-cased, as the program names its user.
    static QString Name();

    // A switch that does not complete fails the running test (an exception) and leaves
    // the process as it was: nothing after it runs as another user by mistake.
    OtherUser();
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

private:
    ProcessIds found_;
};

// The users of a suite laid out as the administrator's guide lays one out for a group: the
// user, a colleague of his group and a user outside it. Each is an account every Debian
// system has (daemon, bin, nobody), none of them root; the user and the colleague are given
// the suite's group (the system's group "users") as their one supplementary group for the
// scope (setgroups): no account, group or file of the system changes, and nothing of it
// outlives the scope. The outsider is the second user of the other tests.
enum class Member { User, Colleague, Outsider };

class ActingAs {
public:
    // Why the members cannot be acted as (not root, or an account missing); nothing when
    // they can.
    static std::optional<QString> Impossible();
    static uid_t Uid(Member member);
    // The suite's group, which the user and the colleague share and the outsider lacks.
    static gid_t Group();
    // The login name upper-cased, as the program names its user.
    static QString Name(Member member);
    // What the tests call him in their messages ("a colleague of his group").
    static const char* Role(Member member);

    // A switch that does not complete fails the running test (an exception) and leaves the
    // process as it was.
    explicit ActingAs(Member member);
    ~ActingAs();
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    ProcessIds found_;
};

// Skips the running test when the members of a group cannot be acted as, naming what needs
// them.
#define REQUIRE_GROUP_MEMBERS(what)                                                                                    \
    do {                                                                                                               \
        if (const auto why = ActingAs::Impossible())                                                                   \
            GTEST_SKIP() << "needs users of one group (" << (what) << "): " << why->toStdString();                     \
    } while (0)

// Skips the running test when no other user can be acted as, naming what needs one.
#define REQUIRE_OTHER_USER(what)                                                              \
    do {                                                                                      \
        if (const auto why = OtherUser::Impossible())                                         \
            GTEST_SKIP() << "needs a second user id (" << (what) << "): " << why->toStdString(); \
    } while (0)

// A scope in which file modes hold: root may write any file, so where the tests run as
// root it acts as the second user; elsewhere it is the test's own user. Inside it a file
// of mode 0444 may not be written.
class Unprivileged {
public:
    // Why it cannot be had (root, without a second user); nothing when it can.
    static std::optional<QString> Impossible();
    Unprivileged();

private:
    std::optional<OtherUser> other_;
};

// Lets the program a process starts run as Unprivileged acts: as the second user (for
// good: real and effective ids) where the tests run as root, as the test's own user
// elsewhere.
void RunUnprivileged(QProcess& process);
// Whether the program at path may be run as Unprivileged acts: every folder above it
// passed, the file itself run.
bool MayRunUnprivileged(const QString& path);

// Skips the running test when no scope can meet file modes.
#define REQUIRE_UNPRIVILEGED()                                                                \
    do {                                                                                      \
        if (const auto why = Unprivileged::Impossible())                                      \
            GTEST_SKIP() << "run as root, needs a second user id to meet file modes: "        \
                         << why->toStdString();                                               \
    } while (0)

// Lets every user read, write and pass through a folder (a test's temporary folder is
// its owner's only), so that a second user can work in the suite laid out there.
void OpenToAll(const QString& folder);
