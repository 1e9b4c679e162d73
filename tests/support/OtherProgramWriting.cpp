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

const char* const Variable = "TREMOL_OTHER_WRITER";

} // namespace

// The other program itself, in a process of its own: its environment names the database
// and the change (a line each). It says "MITTEN" once it holds the change, commits at
// a line on its input, and says "FERTIG" once committed.
TEST(OtherProgram, DISABLED_WritesUntilTold)
{
    ::alarm(60);
    const QStringList args = QString::fromUtf8(qgetenv(Variable)).split(QLatin1Char('\n'));
    ASSERT_EQ(args.size(), 2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(args[0].toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A reader of the program under test may keep its commit waiting for a moment.
    sqlite3_busy_timeout(db, 20000);
    ASSERT_EQ(sqlite3_exec(db, ("BEGIN; " + args[1].toStdString()).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::printf("MITTEN\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    std::printf("FERTIG\n");
    std::fflush(stdout);
}

OtherProgramWriting::OtherProgramWriting(const QString& db, const QString& sql)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Variable), db + QLatin1Char('\n') + sql);
    process_.setProcessEnvironment(env);
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=OtherProgram.DISABLED_WritesUntilTold")});
    holding_ = Said("MITTEN", 30000);
}

OtherProgramWriting::~OtherProgramWriting()
{
    process_.kill();
    process_.waitForFinished(10000);
}

bool OtherProgramWriting::Commit()
{
    if (!holding_)
        return false;
    holding_ = false;
    process_.write("\n");
    return process_.waitForBytesWritten(10000) && Said("FERTIG", 30000) && process_.waitForFinished(10000);
}

std::string OtherProgramWriting::Output()
{
    return (output_ + process_.readAllStandardError()).toStdString();
}

bool OtherProgramWriting::Said(const QByteArray& word, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!output_.contains(word)) {
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0 || (!process_.waitForReadyRead(int(left)) && process_.state() != QProcess::Running))
            return false;
        output_ += process_.readAllStandardOutput();
    }
    return true;
}
