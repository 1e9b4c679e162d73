/*
 * Implements the runtime's conversions of a Variant and the date arithmetic behind them. Numbers
 * pass through CDbl, which reads text in the program's locale; whole types round that double with
 * wholeNumber, and text comes back through generalNumber or dateText. Texts become dates by trying
 * a cached list of locale patterns in order. Val, SqlNumber and SqlQuoted use the fixed "." form
 * instead.
 */
#include "platform/runtime/Variant.h"

#include "platform/runtime/DatePattern.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
// OLE dates the runtime accepts: 1.1.100 to 31.12.9999.
constexpr double MinDateDays = -657434.0;
// CDate accepts MinDateDays itself but only values below MaxDateDays, so day 2958466 is refused
// while 2958465.99 still passes.
constexpr double MaxDateDays = 2958466.0;
const QDate& oleEpoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// A text read as a number by the program's locale; error 13 when it is none. Group
// separators are refused: a German "1.500" is no number, so a point typed out of habit
// is never taken for a thousands separator and the value stored 1000 times too large.
double numberFromText(const QString& text)
{
    QLocale locale = ProgramLocale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double x = locale.toDouble(text.trimmed(), &ok);
    if (!ok) {
        if (std::isinf(x))   // a well-formed number beyond the range of Double
            throw VbError(VbErr::Overflow);
        throw VbError(VbErr::TypeMismatch);
    }
    if (!std::isfinite(x))   // "inf" and "nan" are no numbers of the runtime
        throw VbError(VbErr::TypeMismatch);
    return x;
}

double wholeNumber(const Variant& v, double min, double max)
{
    // Example: CInt of 2.5 gives 2 and of 3.5 gives 4; 32767.5 rounds to 32768 and overflows,
    // while -32768.5 rounds to -32768 and passes.
    const double r = std::nearbyint(CDbl(v));   // FE_TONEAREST: halves to even
    if (!(r >= min && r <= max))
        throw VbError(VbErr::Overflow);
    return r;
}

// printf's %G with the given significant digits and "." as the decimal point, made
// without the C library's locale.
QString generalNumberC(double x, int digits)
{
    char buf[64];
    // Example: 0.1 as a Single widened to double is 0.100000001490116, which seven significant
    // digits write as "0.1"; 1E20 is upper-cased from "1e+20". As -0.0 equals 0.0, it is written
    // as plain 0.
    const auto end = std::to_chars(buf, buf + sizeof buf, x == 0.0 ? 0.0 : x,   // no "-0"
                                   std::chars_format::general, digits).ptr;
    return QString::fromLatin1(buf, end - buf).toUpper();
}

// The same in the program's decimal separator.
QString generalNumber(double x, int digits)
{
    QString s = generalNumberC(x, digits);
    s.replace(QLatin1Char('.'), DecimalSeparatorOf(ProgramLocale()));
    return s;
}

QString dateText(VbDate d)
{
    const QLocale& locale = ProgramLocale();
    const QDateTime t = ToDateTime(d);
    // What is shown follows what is set: 45000 gives only the date, 0.25 only the time, 45000.5
    // both, and 0 the date 30.12.1899 because it has neither.
    const bool hasDate = std::trunc(d.days) != 0.0;
    const bool hasTime = t.time() != QTime(0, 0);
    QString text;
    if (hasDate || !hasTime)
        text = locale.toString(t.date(), ShortDatePattern(locale));
    if (hasTime) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += locale.toString(t.time(), LongTimePattern(locale));
    }
    return text;
}

// A Qt pattern that also reads single-digit days, months and hours ("1.3.2023 8:05").
QString lenient(QString pattern)
{
    // A pair matches only when no further pattern letter stands beside it, so "dd.MM.yyyy" becomes
    // "d.M.yyyy" while "dddd" or "MMM" stay as they are.
    static const QRegularExpression pairs(QStringLiteral("(?<![dMHh])(dd|MM|HH|hh)(?![dMHh])"));
    QString result;
    qsizetype last = 0;
    for (auto it = pairs.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        result += pattern.mid(last, m.capturedStart() - last) + m.captured().left(1);
        last = m.capturedEnd();
    }
    return result + pattern.mid(last);
}

// The patterns a text is read by as a date, in the order they are tried: each date
// pattern alone and followed by each time pattern, then each time pattern alone. Made
// once for each locale the program is set to.
struct DatePatterns {
    QLocale locale;
    std::vector<DatePattern> dates;   // date patterns, and dates with times
    std::vector<DatePattern> times;
};

const DatePatterns& datePatterns(const QLocale& locale)
{
    // Only the last locale is kept: a call for another locale rebuilds the lists into the same
    // optional, so references handed out earlier then show the new lists.
    static std::optional<DatePatterns> made;
    if (made && made->locale == locale)
        return *made;
    DatePatterns p{locale, {}, {}};
    // Three date patterns, each alone and with each of four time patterns, give 15 entries in
    // dates; "H:mm:ss" and "H:mm" read times whatever the locale writes.
    const QString dates[] = {lenient(ShortDatePattern(locale)), lenient(locale.dateFormat(QLocale::ShortFormat)),
                             lenient(locale.dateFormat(QLocale::LongFormat))};
    const QString times[] = {lenient(LongTimePattern(locale)), lenient(locale.timeFormat(QLocale::ShortFormat)),
                             QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")};
    for (const QString& date : dates) {
        p.dates.emplace_back(date, locale);
        for (const QString& time : times)
            p.dates.emplace_back(date + QLatin1Char(' ') + time, locale);
    }
    for (const QString& time : times)
        p.times.emplace_back(time, locale);
    made = std::move(p);
    return *made;
}

// A decimal number too small or too large for a Double: 0 when it is tiny, else the
// runtime's overflow. Decided by the decimal exponent of its first significant digit.
double outOfRange(const std::string& number)
{
    // Example: "0.000123E-400" has its point at index 1 and first significant digit at 5, giving
    // -4, plus -400 is -404 and yields 0; "12.5E400" gives 1 plus 400 and overflows. A leading "-"
    // shifts both indices alike.
    const auto e = number.find('E');
    const std::string digits = number.substr(0, e);
    const auto point = std::min(digits.find('.'), digits.size());
    const auto first = digits.find_first_of("123456789");
    long long exponent = first < point ? static_cast<long long>(point - first) - 1
                                       : -static_cast<long long>(first - point);
    if (e != std::string::npos) {
        // from_chars takes no "+", so it is stepped over; an exponent beyond long long is held at
        // half its range so that adding the digit exponent cannot overflow.
        const char* from = number.data() + e + 1 + (number[e + 1] == '+');
        long long written = 0;
        if (std::from_chars(from, number.data() + number.size(), written).ec == std::errc::result_out_of_range)
            written = *from == '-' ? LLONG_MIN / 2 : LLONG_MAX / 2;
        exponent += written;
    }
    if (exponent < 0)
        return 0.0;
    throw VbError(VbErr::Overflow);
}

std::optional<VbDate> dateFromText(const QString& text)
{
    const DatePatterns& patterns = datePatterns(ProgramLocale());
    const QStringView s = QStringView(text).trimmed();
    for (const DatePattern& pattern : patterns.dates) {
        // The first pattern that reads the text wins, so a date with a time is taken before any
        // time alone is tried.
        if (auto v = pattern.read(s)) {
            // Two-digit years as the runtime reads them: 00 to 29 are 2000 to 2029.
            if (!pattern.fullYear() && v->date.year() < 1930)
                v->date = v->date.addYears(100);
            return FromDateAndTime(v->date, v->time);
        }
    }
    for (const DatePattern& pattern : patterns.times)
        if (const auto v = pattern.read(s))
            return VbDate{v->time.msecsSinceStartOfDay() / 86400000.0};
    return std::nullopt;
}
}

VarType Variant::type() const
{
    // Indexed by the position of the alternative held in v_, so this list must follow the order of
    // the std::variant's types.
    static constexpr VarType byIndex[] = {VarType::Empty,  VarType::Null,   VarType::Integer,
                                          VarType::Long,   VarType::Single, VarType::Double,
                                          VarType::Date,   VarType::Boolean, VarType::String};
    return byIndex[v_.index()];
}

bool Variant::isNumber() const
{
    switch (type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
        return true;
    default:
        return false;
    }
}

int16_t CInt(const Variant& v)
{
    return static_cast<int16_t>(wholeNumber(v, -32768.0, 32767.0));
}

int32_t CLng(const Variant& v)
{
    return static_cast<int32_t>(wholeNumber(v, -2147483648.0, 2147483647.0));
}

float CSng(const Variant& v)
{
    if (v.type() == VarType::Single)
        return v.asSingle();
    const double x = CDbl(v);
    // Only values too large are caught: one too small for a float, such as 1E-50, becomes 0
    // without error.
    if (std::fabs(x) > FLT_MAX)
        throw VbError(VbErr::Overflow);
    return static_cast<float>(x);
}

double CDbl(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
        return 0.0;
    case VarType::Null:
        throw VbError(VbErr::InvalidNull);
    case VarType::Integer:
        return v.asInteger();
    case VarType::Long:
        return v.asLong();
    case VarType::Single:
        return CheckedFinite(v.asSingle());
    case VarType::Double:
        return CheckedFinite(v.asDouble());
    case VarType::Date:
        return v.asDate().days;
    case VarType::Boolean:
        return v.asBoolean() ? -1.0 : 0.0;
    case VarType::String:
        return numberFromText(v.asString());
    }
    throw VbError(VbErr::TypeMismatch);
}

bool CBool(const Variant& v)
{
    // Only these English words, in any case and with blanks around them, are read as truth values;
    // other text must be a number, so "1" is True, "0" False and "yes" error 13.
    if (v.type() == VarType::String) {
        const QString s = v.asString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (v.type() == VarType::Boolean)
        return v.asBoolean();
    return CDbl(v) != 0.0;
}

VbDate CDate(const Variant& v)
{
    switch (v.type()) {
    case VarType::Date:
        return v.asDate();
    case VarType::String: {
        if (const auto d = dateFromText(v.asString()))
            return *d;
        throw VbError(VbErr::TypeMismatch);
    }
    default: {
        // Every other type goes through CDbl: Empty becomes date 0 (30.12.1899), True becomes -1
        // (29.12.1899), and Null raises error 94.
        const double days = CDbl(v);
        if (!(days >= MinDateDays && days < MaxDateDays))
            throw VbError(VbErr::Overflow);
        return VbDate{days};
    }
    }
}

QString CStr(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
        return QString();
    case VarType::Null:
        throw VbError(VbErr::InvalidNull);
    case VarType::Integer:
        return QString::number(v.asInteger());
    case VarType::Long:
        return QString::number(v.asLong());
    case VarType::Single:
        // Seven significant digits for a Single, 15 for a Double: 1/3 as a Double reads
        // "0,333333333333333" where the decimal separator is a comma.
        return generalNumber(v.asSingle(), 7);
    case VarType::Double:
        return generalNumber(v.asDouble(), 15);
    case VarType::Date:
        return dateText(v.asDate());
    case VarType::Boolean:
        return v.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::String:
        return v.asString();
    }
    throw VbError(VbErr::TypeMismatch);
}

QString SqlNumber(const Variant& v)
{
    switch (v.type()) {
    case VarType::Single:
        return generalNumberC(v.asSingle(), 7);
    case VarType::Double:
        return generalNumberC(v.asDouble(), 15);
    case VarType::String:
        // A numeric text is read in the program's locale and rewritten with a point, so "2,5"
        // becomes "2.5"; everything else, Integer and Long included, takes its CStr form.
        if (IsNumeric(v))
            return generalNumberC(CDbl(v), 15);
        break;
    default:
        break;
    }
    return CStr(v);
}

QString SqlQuoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

double Val(const QString& s)
{
    // Blanks, tabs and line feeds are skipped anywhere, as the runtime does.
    std::string t;
    for (const QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            t += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    std::size_t i = 0;
    const auto digitsAt = [&](std::size_t from) {
        std::size_t k = from;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9')
            ++k;
        return k - from;
    };
    // Only one sign is taken, and "+" is left out of the number because from_chars does not accept
    // it.
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    const std::size_t mantissa = i;
    std::size_t digits = digitsAt(i);
    i += digits;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fraction = digitsAt(i + 1);
        digits += fraction;
        i += 1 + fraction;
    }
    // No digit on either side of the point, as in "-", "." or "abc", gives 0.
    if (digits == 0)
        return 0.0;
    std::string number(negative ? "-" : "");
    number.append(t, mantissa, i - mantissa);
    // D counts as an exponent letter too, so "1.5D3" is 1500; an exponent letter without digits,
    // as in "1E+", is left off.
    if (i < t.size() && std::strchr("EeDd", t[i])) {
        std::size_t k = i + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            ++k;
        if (const std::size_t expDigits = digitsAt(k))
            number += 'E' + t.substr(i + 1, k + expDigits - i - 1);
    }
    double x = 0.0;
    // Example: "1E400" raises error 6 and "1E-400" gives 0 through outOfRange.
    if (std::from_chars(number.data(), number.data() + number.size(), x).ec == std::errc::result_out_of_range)
        return outOfRange(number);
    return x;
}

bool IsNumeric(const Variant& v)
{
    switch (v.type()) {
    // Null and Date are never numeric here; Empty, Boolean and the number types always are.
    case VarType::Null:
    case VarType::Date:
        return false;
    case VarType::String:
        // A text is numeric exactly when CDbl reads it; any VbError of that reading, overflow
        // included, counts as not numeric.
        try {
            CDbl(v);
            return true;
        } catch (const VbError&) {
            return false;
        }
    default:
        return true;
    }
}

QString Trim(const QString& s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

double Round(double x, int decimals)
{
    if (decimals < 0)
        throw VbError(VbErr::InvalidCall);
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    // From 2^52 on a double has no fraction bits, so the value is given back unchanged, as it is
    // when the scaling overflows. Example: Round(0.125, 2) scales to 12.5, rounds to 12 and
    // returns 0.12.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)   // 2^52: already whole
        return x;
    return std::nearbyint(scaled) / scale;
}

QDateTime ToDateTime(VbDate d)
{
    // Before the epoch the fraction still counts forward from midnight (-1.25 is
    // 29.12.1899 06:00), as OLE dates do.
    const double whole = std::trunc(d.days);
    const double fraction = std::fabs(d.days - whole);
    // A fraction that rounds to a full day, such as 0.9999999999, is midnight of the next day,
    // which the lines below carry over.
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 day = static_cast<qint64>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++day;   // the time of day always counts forward
    }
    return QDateTime(oleEpoch().addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

VbDate FromDateAndTime(QDate date, QTime time)
{
    const double day = static_cast<double>(oleEpoch().daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction is subtracted, mirroring ToDateTime: 29.12.1899 06:00 is day
    // -1 and gives -1.25, while 30.12.1899 06:00 gives 0.25.
    return VbDate{day < 0 ? day - fraction : day + fraction};
}

VbDate FromDateTime(const QDateTime& t)
{
    return FromDateAndTime(t.date(), t.time());
}
