#pragma once
// Another program using a database through SQLite, as a `sqlite3` shell of someone else
// does: in a process of its own (this test program, running the disabled test of the
// source file), on one connection it keeps open until it is ended or killed. The process
// ends with the scope at the latest, and never outlives a minute.
#include <QProcess>
#include <QString>
#include <string>

class OtherSqlProgram {
public:
    // Its connection waits busyTimeoutMs on another's lock before its statement fails.
    explicit OtherSqlProgram(const QString& db, int busyTimeoutMs = 0);
    ~OtherSqlProgram();
    OtherSqlProgram(const OtherSqlProgram&) = delete;
    OtherSqlProgram& operator=(const OtherSqlProgram&) = delete;

    // Runs sql (statements on one line) and returns SQLite's result code once they have
    // run; -1 when it did not answer within half a minute (its output tells why).
    int Run(const QString& sql);
    // Closes its connection (as the last one there, SQLite takes a log into the file) and
    // ends; true once it has.
    bool End();
    // Ends it as kill -9 does: whatever it holds or has half written stays as it is.
    void Kill();
    // What it wrote, its error output included.
    std::string Output();

private:
    // Waits until its output holds word after what was read before, within timeoutMs.
    bool Said(const QByteArray& word, int timeoutMs);

    QProcess process_;
    QByteArray output_;
    qsizetype read_ = 0;
};

// Another program writing a database: it begins a transaction and holds it, its change
// made at once (its journal beside the file) or, with the write lock alone taken, made
// only at its commit, until told to commit.
class OtherProgramWriting {
public:
    enum class Change { AtOnce, AtCommit };
    // sql: the change, run inside the transaction.
    OtherProgramWriting(const QString& db, const QString& sql, Change change = Change::AtOnce);

    // Whether it holds its transaction.
    bool Holding() const { return holding_; }
    // Commits and returns once it has: true then; false when it could not (its output
    // tells why) or did not within half a minute.
    bool Commit();
    std::string Output() { return program_.Output(); }

private:
    OtherSqlProgram program_;
    QString atCommit_;
    bool holding_ = false;
};
