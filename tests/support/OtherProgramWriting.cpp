/*
 * The test program doubles as another SQLite program. OtherSqlProgram starts this same executable
 * running only the disabled test, passing it the database and busy timeout in an environment
 * variable. The two sides then talk in lines: each SQL line on the child's input is answered by
 * "ERGEBNIS <code>", and "ENDE" is answered by "FERTIG". Said gathers the child's output in
 * output_ and moves read_ past each answer, so every answer is taken once and in order.
 * OtherProgramWriting opens a transaction when it is made and commits it through the same channel.
 */
#include "OtherProgramWriting.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// The child reads this variable back, so both sides must use the same name.
const char* const Variable = "TREMOL_OTHER_PROGRAM";

} // namespace

// The other program itself, in a process of its own: its environment names the database
// and the busy timeout (a line each). Each line on its input is run as SQL, answered by
// "ERGEBNIS <result code>"; at "ENDE" it closes its connection and says "FERTIG".
TEST(OtherProgram, DISABLED_RunsWhatItIsTold)
{
    ::alarm(60);
    const QStringList args = QString::fromUtf8(qgetenv(Variable)).split(QLatin1Char('\n'));
    ASSERT_EQ(args.size(), 2);
    sqlite3* db = nullptr;
    // The flags do not include SQLITE_OPEN_CREATE, so the database must already exist.
    ASSERT_EQ(sqlite3_open_v2(args[0].toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, args[1].toInt());
    std::string line;
    // The loop also ends at end of input. The connection is still closed and FERTIG is still
    // printed.
    while (std::getline(std::cin, line) && line != "ENDE") {
        // sqlite3_exec runs every statement on the line in turn and stops at the first one that
        // fails, returning that one's code.
        const int rc = sqlite3_exec(db, line.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", line.c_str(), sqlite3_errmsg(db));
        // Errors go to stderr, so stdout holds only protocol lines. The flush is needed because
        // stdout into a pipe is fully buffered and the parent would otherwise wait.
        std::printf("ERGEBNIS %d\n", rc);
        std::fflush(stdout);
    }
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    std::printf("FERTIG\n");
    std::fflush(stdout);
}

OtherSqlProgram::OtherSqlProgram(const QString& db, int busyTimeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Variable), db + QLatin1Char('\n') + QString::number(busyTimeoutMs));
    process_.setProcessEnvironment(env);
    // gtest runs a test named DISABLED_ only with this flag.
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=OtherProgram.DISABLED_RunsWhatItIsTold")});
}

OtherSqlProgram::~OtherSqlProgram()
{
    Kill();
}

int OtherSqlProgram::Run(const QString& sql)
{
    process_.write(sql.toUtf8() + '\n');
    if (!process_.waitForBytesWritten(10000) || !Said("ERGEBNIS ", 30000))
        return -1;
    // Said leaves read_ just past "ERGEBNIS " and has made sure a newline follows. For output
    // "ERGEBNIS 5\n", the code is "5" and read_ moves past the newline.
    const qsizetype end = output_.indexOf('\n', read_);
    const QByteArray rc = output_.mid(read_, end - read_);
    read_ = end + 1;
    return rc.toInt();
}

bool OtherSqlProgram::End()
{
    process_.write("ENDE\n");
    // Each step's wait is tried only if the step before it succeeded.
    return process_.waitForBytesWritten(10000) && Said("FERTIG", 30000) && process_.waitForFinished(10000);
}

void OtherSqlProgram::Kill()
{
    process_.kill();
    process_.waitForFinished(10000);
}

std::string OtherSqlProgram::Output()
{
    // stdout holds only what Said has taken in, while stderr is read at the moment of the call.
    return (output_ + process_.readAllStandardError()).toStdString();
}

bool OtherSqlProgram::Said(const QByteArray& word, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qsizetype at = output_.indexOf(word, read_);
        // A word counts once its line is whole.
        if (at >= 0 && output_.indexOf('\n', at) >= 0) {
            read_ = at + word.size();
            return true;
        }
        const qint64 left = timeoutMs - waited.elapsed();
        // If waitForReadyRead fails while the child still runs, the loop tries again until the
        // time left runs out.
        if (left <= 0 || (!process_.waitForReadyRead(int(left)) && process_.state() != QProcess::Running))
            return false;
        // Output is appended, so the offsets held in read_ stay valid.
        output_ += process_.readAllStandardOutput();
    }
}

OtherProgramWriting::OtherProgramWriting(const QString& db, const QString& sql, Change change)
    // A reader of the program under test may keep its commit waiting for a moment.
    : program_(db, 20000), atCommit_(change == Change::AtCommit ? sql + QStringLiteral("; ") : QString())
{
    // BEGIN with the change makes it at once. BEGIN IMMEDIATE only takes the write lock, and the
    // change is held back in atCommit_. For example, with AtCommit and "UPDATE t SET a=1", Commit
    // sends "UPDATE t SET a=1; COMMIT".
    holding_ = program_.Run(change == Change::AtOnce ? QStringLiteral("BEGIN; ") + sql : QStringLiteral("BEGIN IMMEDIATE"))
               == SQLITE_OK;
}

bool OtherProgramWriting::Commit()
{
    if (!holding_)
        return false;
    // Cleared before the run, so a second Commit returns false even if this one fails.
    holding_ = false;
    return program_.Run(atCommit_ + QStringLiteral("COMMIT")) == SQLITE_OK && program_.End();
}
