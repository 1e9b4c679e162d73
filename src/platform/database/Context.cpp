/*
 * Context's development-mode test and progress reporting, and ProgressSpan, which moves the bar
 * evenly from one value to another as each part of a step finishes.
 */
#include "platform/database/Context.h"

bool Context::developmentMode() const
{
    return programFolder.contains(QLatin1String("SOURCE"), Qt::CaseInsensitive);
}

void Context::progress(float value) const
{
    if (pgbBERECHNEN)
        pgbBERECHNEN(value);
}

ProgressSpan::ProgressSpan(const Context& ctx, float from, float to, std::size_t parts)
    : ctx_(ctx), from_(from), to_(to), parts_(parts)
{
}

void ProgressSpan::next()
{
    // Calls beyond parts leave the bar where it is.
    if (done_ >= parts_)
        return;
    ++done_;
    // From 20 to 60 in 4 parts, the second call reports 20 + 40 × 0.5 = 40.
    ctx_.progress(from_ + (to_ - from_) * float(double(done_) / double(parts_)));
}
