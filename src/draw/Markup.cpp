/*
 * Splits a title into plain runs and brace groups and strips the groups for measuring. Numbers in
 * exponent form are rewritten with a raised-exponent group. The file also derives the index-size
 * and Symbol fonts of a font set, and maps a run's code to a font number and vertical offset.
 * ParseMarkup's runs are what MarkupFontNumber and MarkupStyleOf read.
 */
#include "Markup.h"
#include "platform/surfaces/SymbolFont.h"
#include "platform/runtime/Variant.h"

namespace {

// Mid$(s, start, length), 1-based; a negative length is error 5.
QString Mid(const QString& s, int start, int length)
{
    if (start < 1 || length < 0)
        throw VbError(VbErr::InvalidCall);
    return s.mid(start - 1, length);
}

// InStr(start, s, c), 1-based; 0 when not found.
int InStr(int start, const QString& s, QChar c)
{
    // indexOf is 0-based and returns -1 when nothing is found, so adding 1 yields the 1-based
    // position or 0.
    return int(s.indexOf(c, start - 1)) + 1;
}

} // namespace

MarkupParse ParseMarkup(const QString& text)
{
    MarkupParse out;
    const int L = int(text.size());
    int p = 0;
    QString code = QStringLiteral("A");   // "A" marks the start of the text
    try {
        for (;;) {
            MarkupRun run;
            const int P = InStr(p + 1, text, QLatin1Char('{'));
            if (P == 0) {
                run.text = Mid(text, p + 1, L - p);
                p = L;
            } else if (!code.isEmpty() && P > 1) {
                run.text = code == QLatin1String("A") ? text.left(P - 1) : Mid(text, p + 1, P - 1 - p);
                code.clear();
                p = P - 1;
            } else {
                // Q and C are the first closing brace and comma after the opening one. If the
                // brace is missing or comes before the comma, the lengths below go negative, and
                // Mid raises error 5, which the catch records.
                const int Q = InStr(P, text, QLatin1Char('}'));
                const int C = InStr(P, text, QLatin1Char(','));
                if (C == 0) {
                    out.missingComma = true;
                    return out;
                }
                code = Mid(text, P + 1, C - P - 1);
                const int n = CInt(Variant(Mid(text, C + 1, Q - C - 1)));
                run.plain = false;
                run.code = code;
                if (code == QLatin1String("c")) {
                    run.text = AnsiChar(n);
                    p = Q;
                } else {
                    // The group takes n characters after its closing brace, clipped at the end of
                    // the text. In "a{h,2}bcd", group h takes "bc" and ends at 8, and "d" follows
                    // as a plain run.
                    p = std::min(Q + n, L);
                    run.text = Mid(text, Q + 1, p - Q);
                }
            }
            run.end = p;
            out.runs.push_back(run);
            if (p >= L)
                return out;
        }
    } catch (const VbError& e) {
        out.error = e;
    }
    return out;
}

QString MarkupMeasuringText(const QString& text)
{
    QString s = text;
    for (;;) {
        const auto open = s.indexOf(QLatin1Char('{'));
        if (open < 0)
            return s;
        const auto close = s.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return s;
        // Only the group itself is removed, not the characters it styles, so "a{h,2}bc" becomes
        // "abc". An opening brace with no closing brace after it ends the stripping.
        s.remove(open, close - open + 1);
    }
}

std::optional<QString> ExponentMarkup(const QString& text)
{
    if (!IsNumeric(Variant(text)) || text.isEmpty())
        return std::nullopt;
    const auto e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return std::nullopt;
    const int P = int(e) + 1;
    const int L = int(text.size());
    // The exponent letter itself is dropped: "1.5E+03" gives "1.5*10{h,3}+03", where 3 is the
    // length of "+03".
    return text.left(P - 1) + QStringLiteral("*10{h,") + CStr(Variant(int32_t(L - P))) +
           QStringLiteral("}") + text.right(L - P);
}

void DeriveFontSet(const FontSpec& base, std::array<FontSpec, 6>& fonts)
{
    // For example, size 10 gives 10 / 1.175 = 8.51, so fonts 4 and 5 get size 9.
    const int16_t indexSize = CInt(Variant(double(base.Size) / 1.175));
    for (int n = 1; n <= 5; ++n) {
        FontSpec f = base;
        f.Name = (n == 3 || n == 5) ? QStringLiteral("Symbol") : base.Name;
        f.Size = (n == 4 || n == 5) ? float(indexSize) : base.Size;
        fonts[std::size_t(n)] = f;
    }
}

std::optional<int> MarkupFontNumber(const MarkupRun& run)
{
    if (run.plain || run.code == QLatin1String("c"))
        return 2;
    if (run.code == QLatin1String("g"))
        return 3;
    if (run.code == QLatin1String("t") || run.code == QLatin1String("h"))
        return 4;
    if (run.code == QLatin1String("gt") || run.code == QLatin1String("gh"))
        return 5;
    return std::nullopt;
}

MarkupStyle MarkupStyleOf(const MarkupRun& run)
{
    const std::optional<int> font = MarkupFontNumber(run);
    if (run.code == QLatin1String("t") || run.code == QLatin1String("gt"))
        return {font, -0.35, true};
    if (run.code == QLatin1String("h") || run.code == QLatin1String("gh"))
        return {font, 0.25, true};
    if (run.code == QLatin1String("g"))
        return {font, 0.1, false};
    return {font, 0.0, true};
}
