/*
 * Builds and reads the dynamic values that Dynamic.h declares. The factories set the kind and the
 * elements. Each accessor checks the kind first and raises error 13 for the wrong kind. Indexing
 * also raises error 9 for any index outside 0 to UBound.
 */
#include "Dynamic.h"

#include "platform/runtime/VbError.h"

Dynamic Dynamic::Missing()
{
    Dynamic d;
    d.kind_ = Kind::Missing;
    return d;
}

Dynamic Dynamic::Array(std::vector<Dynamic> elements)
{
    Dynamic d;
    d.kind_ = Kind::Array;
    d.elements_ = std::move(elements);
    return d;
}

Dynamic Dynamic::Integers(std::initializer_list<int> values)
{
    std::vector<Dynamic> elements;
    // Each int is narrowed to int16_t, so the element is a 16-bit Integer and not a Long.
    for (int v : values)
        elements.emplace_back(Variant(int16_t(v)));
    return Array(std::move(elements));
}

Dynamic Dynamic::Singles(std::initializer_list<float> values)
{
    std::vector<Dynamic> elements;
    for (float v : values)
        elements.emplace_back(Variant(v));
    return Array(std::move(elements));
}

Dynamic Dynamic::Texts(std::initializer_list<QString> values)
{
    std::vector<Dynamic> elements;
    for (const QString& v : values)
        elements.emplace_back(Variant(v));
    return Array(std::move(elements));
}

const Variant& Dynamic::value() const
{
    if (kind_ != Kind::Value)
        throw VbError(VbErr::TypeMismatch);
    return value_;
}

QString Dynamic::text() const
{
    // value() raises for arrays and left-out elements before any emptiness is checked. An empty
    // value gives an empty QString instead of going through CStr.
    return value().isEmpty() ? QString() : CStr(value());
}

int Dynamic::UBound() const
{
    if (kind_ != Kind::Array)
        throw VbError(VbErr::TypeMismatch);
    // An array without elements gives -1, so operator[] rejects every index into it.
    return int(elements_.size()) - 1;
}

const Dynamic& Dynamic::operator[](int i) const
{
    // UBound raises error 13 for a non-array before any index is compared.
    if (i < 0 || i > UBound())
        throw VbError(VbErr::Subscript);
    return elements_[size_t(i)];
}

Dynamic& Dynamic::operator[](int i)
{
    if (i < 0 || i > UBound())
        throw VbError(VbErr::Subscript);
    return elements_[size_t(i)];
}
