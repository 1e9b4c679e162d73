#pragma once
// The runtime errors of a failed call on a database, as the error boxes tell them apart:
// whatever reports an error may meet one, wherever the database call was made.
#include "platform/runtime/VbError.h"
#include <QString>

// A failed call on a database. Lasting: the cause lies in the file or its disk (no
// space, read-only, in use, no database), so every further write to it fails the same
// way until the cause is mended; a refused value or statement is not lasting.
class DatabaseFailure : public VbError {
public:
    DatabaseFailure(QString text, bool lasting) : VbError(VbErr::DbGeneral, std::move(text)), lasting_(lasting) {}
    bool lasting() const { return lasting_; }

private:
    bool lasting_;
};

// A change refused because the transaction it belonged to has ended early; the
// failure that ended it was reported when it happened.
class TransactionLost : public DatabaseFailure {
public:
    explicit TransactionLost(QString text) : DatabaseFailure(std::move(text), true) {}
};
