/*
 * Turns a Variant and a format string into text, on either a date path or a number path.
 * sectionsOf splits the format at unquoted semicolons, and numberPattern or dateTokens turn one
 * section into tokens through scan, which keeps quoted and escaped text literal. A number becomes
 * a Decimal of its significant digits through decimalOf, is rounded on those digits, and
 * formatMagnitude places it into the pattern's placeholders. Dates use either a named format or
 * token-by-token rendering. Separators, names and patterns come from the program locale.
 */
#include "platform/runtime/Format.h"

#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- Sections and tokens ---------------------------------------------------------

// A format splits into up to four sections at ";" (positive, negative, zero, Null);
// quoted text and characters after "\" are literal everywhere.
QStringList sectionsOf(const QString& format)
{
    QStringList sections{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A quote toggles quoting and is itself kept in the section, so a semicolon between quotes
        // does not split.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\') && !quoted && i + 1 < format.size()) {
            // The escape and its character are copied together, so an escaped semicolon or quote
            // neither splits nor toggles quoting; scan later turns the pair into a literal.
            sections.back() += c;
            sections.back() += format[++i];
            continue;
        } else if (c == QLatin1Char(';') && !quoted) {
            sections.append(QString());
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Walks a section, handing quoted and escaped text as literals and other characters
// one by one to the callback (which may consume more through the index).
template <class F>
void scan(const QString& s, F&& onChar, const std::function<void(const QString&)>& onLiteral)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            // A quote without its closing partner makes the rest of the section literal; i lands
            // on the closing quote or the end, and the loop's increment steps past it.
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            onLiteral(s.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            // A trailing backslash with nothing after it produces no output.
            if (i + 1 < s.size())
                onLiteral(QString(s[++i]));
        } else {
            // The callback gets the index by reference and may advance it to consume a token of
            // several characters; the loop then continues after that token.
            onChar(i);
        }
    }
}

// ---- Numbers --------------------------------------------------------------------

// A non-negative number as decimal digits: value = 0.digits x 10^exp10, no trailing
// zeros; no digits means zero.
struct Decimal {
    std::string digits;
    int exp10 = 0;

    // Rounds halves away from zero, keeping the given number of decimals.
    void roundTo(int decimals)
    {
        // keep counts the digits that remain, e.g. digits 12345, exp10 3, one decimal gives keep
        // 4: the dropped digit 5 rounds 1234 up to 1235, i.e. 123.5.
        const int keep = exp10 + decimals;
        if (digits.empty() || keep >= static_cast<int>(digits.size()))
            return;
        // With keep below zero, the first stored digit lies past the first dropped position, so
        // the value is under half a unit and becomes zero, e.g. 0.0006 to two decimals (exp10 -3,
        // keep -1).
        if (keep < 0) {
            digits.clear();
            return;
        }
        // Only the first dropped digit is examined; 5 or more rounds the magnitude up, which is
        // away from zero because the sign is handled by the caller.
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            // With keep 0, e.g. 0.6 to no decimals, the digits are empty after resize and the
            // carry loop ends at once, so the insert below yields 1.
            int k = keep - 1;
            while (k >= 0 && digits[k] == '9')
                digits[k--] = '0';
            if (k >= 0)
                ++digits[k];
            else {
                // A carry through all nines adds a leading 1 and moves the point, e.g. 9.96 to one
                // decimal: 99 becomes 00, then 100 with exp10 2, trimmed to 1, i.e. 10.
                digits.insert(digits.begin(), '1');
                ++exp10;
            }
        }
        // A carry can leave trailing zeros, e.g. 1.2996 to three decimals gives 1300, trimmed to
        // 13 (1.3).
        trim();
    }
    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }
    // Digit at a position counted from the decimal point (0 the first decimal,
    // -1 the units).
    char digitAt(int decimal) const
    {
        const int p = exp10 + decimal;
        // Positions outside the stored digits read as zeros, so both the leading zeros of 0.05
        // (exp10 -1) and the trailing zeros of 1200 (digits 12, exp10 4) come out right.
        return p >= 0 && p < static_cast<int>(digits.size()) ? digits[p] : '0';
    }
    std::string integerDigits() const
    {
        std::string r;
        // Empty when the value is below 1 (exp10 0 or less); otherwise exp10 characters, padded
        // with zeros past the stored digits.
        for (int p = 0; p < exp10; ++p)
            r += digitAt(p - exp10);
        return r;
    }
};

// The digits the runtime sees of a number: 7 significant ones for a Single, 15 for
// anything else, so that a Single 0.1 is 0.1 and not 0.100000001.
Decimal decimalOf(double x, int significant)
{
    Decimal d;
    // Zero is kept as the empty digit string rather than being converted.
    if (x == 0.0)
        return d;
    char buf[64];
    // "d.ddde+xx", made without the C library's locale.
    char* const end = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                                    significant - 1).ptr;
    const std::string s(buf, end);
    const auto e = s.find('e');
    // With 7 significant digits, 0.1 prints as 1.000000e-01: the digit before the point and the
    // fraction give 1000000, the exponent is -1, and the result is exp10 0 with digits trimmed to
    // 1.
    d.digits = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : std::string());
    int exponent = 0;
    // std::from_chars does not accept a leading plus sign, so it is skipped.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), end, exponent);
    // d.ddd x 10^e equals 0.dddd x 10^(e+1).
    d.exp10 = exponent + 1;
    d.trim();
    return d;
}

enum class Tok { Zero, Hash, Point, Comma, Exponent, Literal };
struct Token {
    Tok kind;
    QString text;   // literal text, or the exponent's sign character
};

// One section compiled: the placeholder counts drive rounding and the exponent shift, and the
// tokens keep the section's order for rendering.
struct NumberPattern {
    std::vector<Token> tokens;
    bool percent = false;
    bool grouping = false;
    int decimals = 0;       // placeholders after the point
    int integers = 0;       // placeholders before the point
    int exponentZeros = 0;  // "0" placeholders of the exponent
    bool hasExponent = false;
};

NumberPattern numberPattern(const QString& section)
{
    NumberPattern p;
    bool point = false, exponent = false;
    const auto literal = [&](const QString& text) { p.tokens.push_back({Tok::Literal, text}); };
    scan(
        section,
        [&](qsizetype& i) {
            const QChar c = section[i];
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                const bool zero = c == QLatin1Char('0');
                // Placeholders after the exponent only set its minimum width; a '#' there adds
                // none.
                if (exponent)
                    p.exponentZeros += zero ? 1 : 0;
                else if (point)
                    ++p.decimals;
                else
                    ++p.integers;
                p.tokens.push_back({zero ? Tok::Zero : Tok::Hash, {}});
            } else if (c == QLatin1Char('.') && !point && !exponent) {
                // Only the first point counts; a later point, or a comma after the point or
                // exponent, falls through to literal text.
                point = true;
                p.tokens.push_back({Tok::Point, {}});
            } else if (c == QLatin1Char(',') && !point && !exponent) {
                p.tokens.push_back({Tok::Comma, {}});
            } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !exponent && i + 1 < section.size()
                       && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
                // E or e starts an exponent only when followed by + or -, and only once; the token
                // keeps letter and sign as written, e.g. E+.
                exponent = p.hasExponent = true;
                p.tokens.push_back({Tok::Exponent, QString(c) + section[++i]});
            } else {
                // '%' stays in the output as a literal and makes formatMagnitude scale the value
                // by 100.
                if (c == QLatin1Char('%'))
                    p.percent = true;
                literal(QString(c));
            }
        },
        literal);
    // A comma between integer placeholders groups thousands.
    bool seenDigit = false;
    // E.g. #,##0 groups, while ,##0 (no placeholder before the comma) and 0,.00 (none between
    // comma and point) do not; a comma token itself always renders as nothing.
    for (std::size_t k = 0; k < p.tokens.size() && p.tokens[k].kind != Tok::Point
                            && p.tokens[k].kind != Tok::Exponent; ++k) {
        if (p.tokens[k].kind == Tok::Zero || p.tokens[k].kind == Tok::Hash)
            seenDigit = true;
        else if (p.tokens[k].kind == Tok::Comma && seenDigit) {
            for (std::size_t j = k + 1; j < p.tokens.size() && p.tokens[j].kind != Tok::Point; ++j)
                if (p.tokens[j].kind == Tok::Zero || p.tokens[j].kind == Tok::Hash)
                    p.grouping = true;
        }
    }
    return p;
}

QString groupThousands(const QString& digits)
{
    const QString separator = ProgramLocale().groupSeparator();
    QString r;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits to its right,
        // e.g. 1234567 gives 1,234,567 when the separator is a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += separator;
        r += digits[i];
    }
    return r;
}

// Renders a magnitude with one section's pattern; tells whether it rounded to zero.
QString formatMagnitude(double magnitude, int significant, const NumberPattern& p, bool* zero = nullptr)
{
    // Percent scales the value before conversion, so rounding works on the shown number, e.g.
    // 0.125 with 0% becomes 12.5 and rounds to 13.
    Decimal m = decimalOf(p.percent ? magnitude * 100.0 : magnitude, significant);
    int exponent = 0;
    if (p.hasExponent && !m.digits.empty()) {
        // The point moves so that the pattern's integer placeholders take that many leading
        // digits, and exponent keeps the shift, e.g. 12345 with 0.00E+00: exp10 5, integers 1,
        // exponent 4, giving 1.23E+04.
        exponent = m.exp10 - p.integers;
        m.exp10 = p.integers;
        m.roundTo(p.decimals);
        if (m.exp10 > p.integers) {   // 9.999 rounded up to 10.00
            m.exp10 = p.integers;
            ++exponent;
        }
    } else {
        m.roundTo(p.decimals);
    }
    // Set after rounding, so -0.004 with 0.00 counts as zero.
    if (zero)
        *zero = m.digits.empty();

    // Integer placeholders are filled from the right; the leftmost one takes every
    // remaining digit; "0" shows a zero where no digit is left, "#" nothing.
    const std::string intDigits = m.integerDigits();
    // parts holds the text each placeholder prints; slots left unfilled, and every comma, print
    // nothing.
    std::vector<QString> parts(p.tokens.size());
    std::vector<std::size_t> intSlots, decSlots;
    bool afterPoint = false;
    for (std::size_t k = 0; k < p.tokens.size(); ++k) {
        const Tok kind = p.tokens[k].kind;
        // Placeholders before the point go to intSlots and those after it to decSlots;
        // placeholders after the exponent belong to the exponent token and are not collected.
        if (kind == Tok::Point || kind == Tok::Exponent)
            afterPoint = true;
        if (kind == Tok::Exponent)
            break;
        if (kind == Tok::Zero || kind == Tok::Hash)
            (afterPoint ? decSlots : intSlots).push_back(k);
    }
    // Grouping puts the whole grouped number into the first integer slot, padded with zeros to the
    // count of '0' placeholders, e.g. #,##0 for 0 gives 0, and 0,000 for 12 gives 0,012.
    if (p.grouping && !intSlots.empty()) {
        int zeros = 0;
        for (std::size_t k : intSlots)
            zeros += p.tokens[k].kind == Tok::Zero ? 1 : 0;
        QString digits = QString::fromStdString(intDigits);
        if (digits.size() < zeros)
            digits = QString(zeros - digits.size(), QLatin1Char('0')) + digits;
        parts[intSlots.front()] = groupThousands(digits);
    } else {
        // E.g. #0 for 123: the last slot takes 3 and the first takes the remaining 12; for 0.5 no
        // digit is left, so '#' prints nothing and '0' prints 0.
        int next = static_cast<int>(intDigits.size()) - 1;
        for (std::size_t s = intSlots.size(); s-- > 0;) {
            const std::size_t k = intSlots[s];
            if (s == 0 && next >= 0)
                parts[k] = QString::fromStdString(intDigits.substr(0, next + 1));
            else if (next >= 0)
                parts[k] = QChar::fromLatin1(intDigits[next--]);
            else if (p.tokens[k].kind == Tok::Zero)
                parts[k] = QStringLiteral("0");
        }
    }
    // Trailing '#' decimals that would show a zero are dropped from the right, stopping at the
    // first '0' placeholder or nonzero digit, e.g. 0.0## for 1.5 gives 1.5.
    std::size_t shown = decSlots.size();
    while (shown > 0 && p.tokens[decSlots[shown - 1]].kind == Tok::Hash && m.digitAt(static_cast<int>(shown) - 1) == '0')
        --shown;
    for (std::size_t s = 0; s < shown; ++s)
        parts[decSlots[s]] = QChar::fromLatin1(m.digitAt(static_cast<int>(s)));

    // Without integer placeholders the integer digits still show, before the point.
    QString unplaced = intSlots.empty() ? QString::fromStdString(intDigits) : QString();
    QString out;
    for (std::size_t k = 0; k < p.tokens.size(); ++k) {
        const Token& t = p.tokens[k];
        // E.g. .00 for 12.5 prints 12.50: the unplaced digits 12 go in just before the point.
        if (!unplaced.isEmpty() && (t.kind == Tok::Point || t.kind == Tok::Exponent)) {
            out += unplaced;
            unplaced.clear();
        }
        switch (t.kind) {
        case Tok::Zero:
        case Tok::Hash:
        case Tok::Comma:
            out += parts[k];
            break;
        case Tok::Point:
            out += DecimalSeparatorOf(ProgramLocale());
            break;
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Exponent: {
            out += t.text[0];
            // '-' shows for a negative exponent and '+' only for an E+ pattern; the digits are
            // padded to the count of '0' placeholders but never cut, e.g. E-00 with exponent 4
            // gives E04.
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.text[1] == QLatin1Char('+'))
                out += QLatin1Char('+');
            out += QString::number(std::abs(exponent)).rightJustified(p.exponentZeros, QLatin1Char('0'));
            // The exponent's placeholders were rendered here; skip them.
            while (k + 1 < p.tokens.size() && (p.tokens[k + 1].kind == Tok::Zero || p.tokens[k + 1].kind == Tok::Hash))
                ++k;
            break;
        }
        }
    }
    // Integer digits that have no point or exponent to precede go at the end.
    return out + unplaced;
}

QString formatNumber(double x, int significant, const QString& format)
{
    const QStringList sections = sectionsOf(format);
    // A missing or empty section falls back to the first.
    const auto section = [&](int i) {
        return i < sections.size() && !sections[i].isEmpty() ? sections[i] : sections[0];
    };
    // The zero section needs at least three sections; -0.0 compares equal to 0.0 and takes it too.
    if (x == 0.0 && sections.size() > 2)
        return formatMagnitude(0.0, significant, numberPattern(section(2)));
    // A negative section gets the magnitude and no sign of its own; any sign or parentheses must
    // be literals in it.
    if (x < 0.0 && sections.size() > 1)
        return formatMagnitude(-x, significant, numberPattern(section(1)));
    bool zero = false;
    const QString text = formatMagnitude(std::fabs(x), significant, numberPattern(sections[0]), &zero);
    // A value shown as zero is shown without a sign: "-0,00" would read as a value.
    return x < 0.0 && !zero ? QLatin1Char('-') + text : text;
}

// ---- Dates and times -----------------------------------------------------------

bool isNamed(const QString& format, const char* name)
{
    return format.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isDateFormat(const QString& format)
{
    // Named formats match case-insensitively.
    for (const char* name : {"General Date", "Long Date", "Medium Date", "Short Date", "Long Time",
                             "Medium Time", "Short Time"})
        if (isNamed(format, name))
            return true;
    // Otherwise a format counts as a date format when its unquoted text has a date or time letter
    // and no digit placeholder, e.g. dd.mm.yyyy yes, 0.00 no, #h no; quoted and escaped text is
    // ignored.
    bool dateToken = false, digitToken = false;
    scan(
        format,
        [&](qsizetype& i) {
            const QChar c = format[i].toLower();
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                digitToken = true;
            else if (QStringLiteral("dmyhnswqc").contains(c))
                dateToken = true;
        },
        [](const QString&) {});
    return dateToken && !digitToken;
}

QString dateSeparator(const QLocale& locale)
{
    // The first non-letter of the locale's short date pattern, e.g. '.' for dd.MM.yyyy; '/' when
    // the pattern has none.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}

struct DateToken {
    QChar letter;   // lower case; 0 for a literal, 'a' for an AM/PM marker
    int count = 0;
    QString text;   // literal text, or the marker's spelling
};

std::vector<DateToken> dateTokens(const QString& format)
{
    std::vector<DateToken> tokens;
    const auto literal = [&](const QString& text) { tokens.push_back({QChar(), 0, text}); };
    scan(
        format,
        [&](qsizetype& i) {
            // Markers are matched case-insensitively and keep their spelling as written, which the
            // 'a' rendering later uses.
            for (const char* marker : {"AM/PM", "A/P", "AMPM"}) {
                const QString m = QLatin1String(marker);
                if (format.mid(i, m.size()).compare(m, Qt::CaseInsensitive) == 0) {
                    tokens.push_back({QLatin1Char('a'), 0, format.mid(i, m.size())});
                    // i moves to the marker's last character so that scan continues after it.
                    i += m.size() - 1;
                    return;
                }
            }
            const QChar c = format[i].toLower();
            // A run of the same letter, in any mix of cases, makes one token with its length, e.g.
            // yyyy gives y with count 4.
            if (QStringLiteral("dmyhnswqct").contains(c)) {
                int n = 1;
                while (i + 1 < format.size() && format[i + 1].toLower() == c) {
                    ++n;
                    ++i;
                }
                tokens.push_back({c, n, {}});
            } else {
                // Each other character, '/' and ':' included, is a literal of its own; a lone '/'
                // is later replaced by the locale's date separator.
                literal(QString(format[i]));
            }
        },
        literal);
    return tokens;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString formatDate(VbDate d, const QString& format)
{
    const QLocale& locale = ProgramLocale();
    const QDateTime t = ToDateTime(d);
    // Named formats skip tokenizing; Medium Date and the Medium and Short Time formats use fixed
    // Qt patterns.
    if (isNamed(format, "General Date"))
        return CStr(Variant(d));
    if (isNamed(format, "Long Date"))
        return locale.toString(t.date(), QLocale::LongFormat);
    if (isNamed(format, "Medium Date"))
        return locale.toString(t.date(), QStringLiteral("dd-MMM-yy"));
    if (isNamed(format, "Short Date"))
        return locale.toString(t.date(), ShortDatePattern(locale));
    if (isNamed(format, "Long Time"))
        return locale.toString(t.time(), LongTimePattern(locale));
    if (isNamed(format, "Medium Time"))
        return locale.toString(t.time(), QStringLiteral("hh:mm AP"));
    if (isNamed(format, "Short Time"))
        return locale.toString(t.time(), QStringLiteral("HH:mm"));

    const std::vector<DateToken> tokens = dateTokens(format);
    // One AM/PM marker anywhere in the format puts every h token on a 12-hour clock.
    bool twelveHours = false;
    for (const DateToken& k : tokens)
        twelveHours = twelveHours || k.letter == QLatin1Char('a');
    const QDate date = t.date();
    const QTime time = t.time();
    QString out;
    QChar previous;   // the last date or time token, to tell minutes from months
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const DateToken& k = tokens[i];
        const int n = k.count;
        const char c = k.letter.toLatin1();
        if (c == 0) {
            if (k.text == QLatin1String("/"))
                out += dateSeparator(locale);
            else
                out += k.text;
            continue;
        }
        switch (c) {
        case 'a': {
            const bool pm = time.hour() >= 12;
            // A/P prints its first or third character as written (a/p gives a or p); AM/PM prints
            // its first or last two characters as written; AMPM uses the locale's texts.
            if (k.text.size() == 3)   // A/P
                out += k.text[pm ? 2 : 0];
            else if (k.text.compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0)
                out += pm ? locale.pmText() : locale.amText();
            else
                out += pm ? k.text.mid(3, 2) : k.text.left(2);
            break;
        }
        case 'd':
            // d and dd give the day of the month, ddd and dddd the day names, ddddd the short
            // date, and six or more the long date.
            out += n == 1   ? QString::number(date.day())
                   : n == 2 ? twoDigits(date.day())
                   : n == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                   : n == 4 ? locale.dayName(date.dayOfWeek(), QLocale::LongFormat)
                   : n == 5 ? locale.toString(date, ShortDatePattern(locale))
                            : locale.toString(date, QLocale::LongFormat);
            break;
        case 'm': {
            // m means minutes after an h or n token, with literals in between not counting, or
            // when the next letter token is s, as in hh:mm or mm:ss; mmm and longer always give
            // month names.
            bool minutes = previous == QLatin1Char('h');
            for (std::size_t j = i + 1; !minutes && j < tokens.size(); ++j)
                if (!tokens[j].letter.isNull()) {
                    minutes = tokens[j].letter == QLatin1Char('s');
                    break;
                }
            if (minutes && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else
                out += n == 1   ? QString::number(date.month())
                       : n == 2 ? twoDigits(date.month())
                       : n == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                                : locale.monthName(date.month(), QLocale::LongFormat);
            break;
        }
        case 'y':
            // y gives the day of the year, yy the year modulo 100 in two digits, and three or more
            // the full year padded to four digits.
            out += n == 1 ? QString::number(date.dayOfYear())
                   : n == 2 ? twoDigits(date.year() % 100)
                            : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h': {
            int hour = time.hour();
            // A 12-hour clock maps 0 to 12 and 13 to 1; the assignment inside the condition
            // changes hour only when twelveHours is set.
            if (twelveHours && (hour %= 12) == 0)
                hour = 12;
            out += n == 1 ? QString::number(hour) : twoDigits(hour);
            break;
        }
        case 'n':
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case 's':
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case 'w':
            // w counts weekdays from Sunday 1 to Saturday 7 by shifting Qt's Monday 1 to Sunday 7
            // (Sunday: 7 % 7 + 1 = 1); ww gives QDate's ISO week number.
            out += n == 1 ? QString::number(date.dayOfWeek() % 7 + 1) : QString::number(date.weekNumber());
            break;
        case 'q':
            // Quarter: month 11 gives (11 - 1) / 3 + 1 = 4.
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case 'c':
            out += CStr(Variant(d));
            break;
        case 't':
            // ttttt gives the locale's long time without zone; any other run of t prints as that
            // many literal t's.
            out += n == 5 ? locale.toString(time, LongTimePattern(locale)) : QString(n, QLatin1Char('t'));
            break;
        }
        // Literals skip this through the continue above, so in hh:mm the m still sees h; an n is
        // stored as h, so an m after n is treated as it would be after h.
        previous = k.letter == QLatin1Char('n') ? QLatin1Char('h') : k.letter;
    }
    return out;
}

int significantDigits(const Variant& v)
{
    // A Single keeps 7 significant digits and every other type 15, which decimalOf uses for
    // rounding.
    return v.type() == VarType::Single ? 7 : 15;
}

} // namespace

QString Format(const Variant& value, const QString& format)
{
    // Null is checked before the empty format: it formats zero with the fourth section if there is
    // one, and otherwise gives an empty string.
    if (value.isNull()) {
        const QStringList sections = sectionsOf(format);
        return sections.size() > 3 ? formatNumber(0.0, 15, sections[3]) : QString();
    }
    // An empty format gives the plain conversion to text.
    if (format.isEmpty())
        return CStr(value);
    if (isDateFormat(format)) {
        // A string is tried as date text first, then as a number read as a date; text that is
        // neither comes back unchanged.
        if (value.type() == VarType::String) {
            try {
                return formatDate(CDate(value), format);
            } catch (const VbError&) {
                if (!IsNumeric(value))
                    return value.asString();   // neither date nor number: unchanged
                return formatDate(CDate(CDbl(value)), format);
            }
        }
        // Non-string values go straight to CDate.
        return formatDate(CDate(value), format);
    }
    if (value.type() == VarType::String && !IsNumeric(value))
        return value.asString();   // a text cell passes a numeric format unchanged
    return formatNumber(CDbl(value), significantDigits(value), format);
}
