/*
 * Builds the input page's table heads and bodies as two-by-n Variant matrices, and holds the two
 * table layouts as statics built on first use.
 */
#include "InputTables.h"
#include "platform/runtime/VbError.h"

VariantMatrix LayerHead()
{
    return VariantMatrix::FromRows({{"z", "k"}, {"[m]", "[m/s]"}});
}

VariantMatrix PointHead()
{
    return VariantMatrix::FromRows({{"z", "x"}, {"[m]", "[m]"}});
}

namespace {

Variant cell(const ListValues& c, std::size_t i)
{
    // An index past the end of the empty flags counts as a filled cell.
    return i < c.empty.size() && c.empty[i] ? Variant::Null() : Variant(c.values[i]);
}

} // namespace

VariantMatrix PointBody(const ListValues& Z, const ListValues& X)
{
    // Throws a subscript error on an empty list or on lists of different length. LayerBody relies
    // on this, so entry 0 always exists.
    if (Z.values.empty() || X.values.size() != Z.values.size())
        throw VbError(VbErr::Subscript);
    VariantMatrix body(2, int(Z.values.size()));
    for (std::size_t i = 0; i < Z.values.size(); ++i) {
        body(0, int(i)) = cell(Z, i);
        body(1, int(i)) = cell(X, i);
    }
    return body;
}

VariantMatrix LayerBody(const ListValues& Z, const ListValues& KF)
{
    VariantMatrix body = PointBody(Z, KF);
    // Whatever the first permeability held, a value or null, it is replaced by the text.
    body(1, 0) = Variant(QStringLiteral("GOK"));
    return body;
}

// The bottom margin is the table class's own default: these tables leave it as it is.
const TableLayout& LayerTableLayout()
{
    static const TableLayout layout{7, 0.2f, 5, 2.5f, {13, 20}, {1}, {0}, 1, {2, 2}, {"0.00", "0.00E+00"}, 3.5f};
    return layout;
}

const TableLayout& PointTableLayout()
{
    static const TableLayout layout{7, 0.2f, 5, 2.5f, {13, 13}, {1}, {0}, 1, {2, 2}, {"0.00", "0.00"}, 3.5f};
    return layout;
}
