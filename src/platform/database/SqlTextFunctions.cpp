/*
 * Registers on a connection a NOCASE collation and a two- and three-argument like, both comparing
 * with Qt's case folding over all of Unicode rather than ASCII only. Each call decodes its UTF-8
 * arguments into QStrings.
 */
#include "platform/database/SqlTextFunctions.h"
#include <QString>
#include <sqlite3.h>

namespace {

// Text comparison without regard to case, umlauts included: replaces SQLite's
// ASCII-only NOCASE on the program's connections. The files keep the name NOCASE in
// their schema, so a stock sqlite3 shell still reads them (with ASCII folding).
int compareNoCase(void*, int n1, const void* s1, int n2, const void* s2)
{
    // SQLite passes byte lengths, and the strings need not end in a null byte.
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Any sign of Qt's result becomes -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// LIKE with "%" and "_" as wildcards, case-insensitive including umlauts.
bool likeMatch(const QString& pattern, qsizetype p, const QString& text, qsizetype t, QChar escape)
{
    while (p < pattern.size()) {
        QChar c = pattern[p];
        // The escape character makes the next pattern character literal; an escape at the very end
        // of the pattern is matched as an ordinary character.
        if (c == escape && p + 1 < pattern.size()) {
            if (t >= text.size() || pattern[p + 1].toCaseFolded() != text[t].toCaseFolded())
                return false;
            p += 2;
            ++t;
            continue;
        }
        if (c == QLatin1Char('%')) {
            // A run of percent signs acts as one, and a trailing one matches the rest of the text.
            while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
                ++p;
            if (p == pattern.size())
                return true;
            // Tries every remaining split, the empty one included: "a%c" against "abc" fails at k
            // = 1 and matches at k = 2.
            for (qsizetype k = t; k <= text.size(); ++k)
                if (likeMatch(pattern, p, text, k, escape))
                    return true;
            return false;
        }
        if (t >= text.size())
            return false;
        // An underscore matches any single character.
        if (c != QLatin1Char('_') && c.toCaseFolded() != text[t].toCaseFolded())
            return false;
        ++p;
        ++t;
    }
    // The whole text must be consumed as well.
    return t == text.size();
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    // SQLite calls like with the pattern first and the text second.
    auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                                 sqlite3_value_bytes(argv[i]));
    };
    QChar escape;
    if (argc == 3) {
        const QString e = text(2);
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(text(0), 0, text(1), 0, escape) ? 1 : 0);
}

} // namespace

int RegisterTextFunctions(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    // Stops at the first failing registration and returns its code.
    return rc;
}
