#pragma once
// Another program writing a database through SQLite, as a `sqlite3` shell of someone
// else does: in a process of its own (this test program, running the disabled test of
// the source file), it begins a transaction, makes its change and holds it, its journal
// beside the file, until told to commit. The process ends with the scope at the latest,
// and never outlives a minute.
#include <QProcess>
#include <QString>
#include <string>

class OtherProgramWriting {
public:
    // sql: the change, run inside the transaction.
    OtherProgramWriting(const QString& db, const QString& sql);
    ~OtherProgramWriting();
    OtherProgramWriting(const OtherProgramWriting&) = delete;
    OtherProgramWriting& operator=(const OtherProgramWriting&) = delete;

    // Whether it holds its transaction, the change made.
    bool Holding() const { return holding_; }
    // Commits and returns once it has: true then; false when it could not (its output
    // tells why) or did not within half a minute.
    bool Commit();
    // What it wrote, its error output included.
    std::string Output();

private:
    // Waits until its output holds word, within timeoutMs.
    bool Said(const QByteArray& word, int timeoutMs);

    QProcess process_;
    QByteArray output_;
    bool holding_ = false;
};
