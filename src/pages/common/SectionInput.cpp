#include "SectionInput.h"
#include "calc/Geometry.h"
#include "calc/InputMessage.h"
#include "calc/SingleMath.h"
#include "data/clsDATEN.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"

namespace {

// A column of a per-side list read into the side's arrays: the values, and where they
// are empty.
struct ListColumn {
    const char* name;
    std::vector<float> SectionSide::*values;
    std::vector<bool> SectionSide::Empty::*empty;
    bool fromSecondRow = false;   // only the rows after the first count as filled
};

// One per-side list of E3, E4 or E5: its running number, what the input-error box
// calls it, and the columns read into the side's arrays.
struct InputList {
    clsDATEN& view;
    const char* index;
    const char* group;
    std::vector<ListColumn> columns;
};

const QString kK = QStringLiteral("K");

// The list's box, which ends the load.
[[noreturn]] void refuse(const Context& ctx, const InputList& list, int16_t K)
{
    ctx.dlg().MsgBox(InputMessageOpening(list.group, K) + QLatin1Char('!'), MsgButtons::OK, MsgIcon::None,
                     InputErrorTitle);
    throw Guard::Leave{};
}

// Whether any of the first `rows` rows holds a value in a column that counts.
bool anyFilled(const InputList& list, const SectionSide& side, int16_t rows)
{
    for (const ListColumn& c : list.columns) {
        const std::vector<bool>& empty = side.empty.*c.empty;
        for (std::size_t i = c.fromSecondRow ? 1 : 0; i < empty.size() && i < std::size_t(rows); ++i)
            if (!empty[i])
                return true;
    }
    return false;
}

void readList(Guard& g, const Context& ctx, const InputList& list, int16_t K, SectionSide& side, float progress)
{
    int16_t MINI = 0, MAXI = 0, AN = 0;
    const QString index = QLatin1String(list.index);
    g.step([&] { list.view.INDEX(MINI, MAXI, AN, kK, Variant(K), index); });
    if (AN == 0)
        refuse(ctx, list, K);
    for (const ListColumn& c : list.columns) {
        std::vector<Variant> stored;
        g.step([&] {
            // The running numbers reach from 0 to the highest.
            if (MAXI < 0)
                throw VbError(VbErr::Subscript);
            stored.assign(std::size_t(MAXI) + 1, Variant());
        });
        g.step([&] { list.view.DTVVF(QLatin1String(c.name), stored, kK, Variant(K), index); });
        g.step([&] {
            // The rows fill the arrays from the first element on; an empty value, and an
            // element beyond the rows (a gap in the running numbers), stay 0.
            std::vector<float>& values = side.*c.values;
            std::vector<bool>& empty = side.empty.*c.empty;
            values.assign(stored.size(), 0.0f);
            empty.assign(stored.size(), false);
            for (std::size_t i = 0; i < stored.size(); ++i) {
                if (!stored[i].isEmpty())
                    values[i] = CSng(stored[i]);
                else
                    empty[i] = i < std::size_t(AN);
            }
        });
    }
    // Rows that hold nothing are no list: an unfinished record's tables are stored so.
    if (!anyFilled(list, side, AN))
        refuse(ctx, list, K);
    g.step([&] { ctx.progress(progress); });
}

} // namespace

void ReadSectionInput(Guard& g, const Context& ctx, clsDATEN& E2, clsDATEN& E3, clsDATEN& E4, clsDATEN& E5,
                      bool withPermeability, SectionInput& s)
{
    g.step([&] { E2.DTVS(QStringLiteral("ZGWLS"), s.ZGWLS); });
    g.step([&] { E2.DTVS(QStringLiteral("ZGWRS"), s.ZGWRS); });
    g.step([&] { ctx.progress(15); });
    using E = SectionSide::Empty;
    InputList layers{E3, "I1", InputListName::Layers, {{"Z", &SectionSide::ZS, &E::ZS}}};
    // The first boundary's permeability belongs to no section (the page shows "GOK").
    if (withPermeability)
        layers.columns.push_back({"KF", &SectionSide::KFS, &E::KFS, true});
    const InputList lists[] = {
        layers,
        {E4, "I2", InputListName::FlowLine, {{"Z", &SectionSide::ZST, &E::ZST}, {"X", &SectionSide::XST, &E::XST}}},
        {E5, "I3", InputListName::Structure, {{"Z", &SectionSide::ZB, &E::ZB}, {"X", &SectionSide::XB, &E::XB}}},
    };
    float progress = 15;
    for (const InputList& list : lists)
        for (SectionSide* side : {&s.L, &s.R})
            readList(g, ctx, list, side == &s.L ? LeftSide : RightSide, *side, progress += 8);
    std::vector<float> x;
    g.step([&] { INTERPOLIEREN({s.ZGWLS}, x, s.L.ZB, s.L.XB); s.XGWLS = Element(x, 0); });
    g.step([&] { INTERPOLIEREN({s.ZGWRS}, x, s.R.ZB, s.R.XB); s.XGWRS = Element(x, 0); });
    g.step([&] { INTERPOLIEREN(s.L.ZS, s.L.XS, s.L.ZB, s.L.XB); });
    g.step([&] { INTERPOLIEREN(s.R.ZS, s.R.XS, s.R.ZB, s.R.XB); });
    g.step([&] { ctx.progress(68); });
}
