/*
 * Runs one record's calculation without writing anything: checks the input, builds both pressure
 * polygons, computes the seepage path, sets each vertex's pressure, then takes the base corners
 * and section rows from them.
 */
#include "RecordCalculation.h"
#include "Geometry.h"
#include "SeepagePath.h"

std::variant<Refusal, RecordResults> CalculateRecord(const CalcInput& in, const SideRows& left, const SideRows& right)
{
    if (std::optional<Refusal> refusal = CheckInput(in, left, right))
        return *refusal;
    RecordResults r;
    r.polygons = BuildPolygons(in);
    const SeepagePath path = ComputeSeepagePath(in);
    // Needs both the polygons and the path built first, since each vertex's source indexes the
    // path's flow lines.
    ComputePressures(r.polygons, path, in.ZGWLS);
    const CornerPressure cornerL = BaseCorner(LeftSide, r.polygons);
    const CornerPressure cornerR = BaseCorner(RightSide, r.polygons);
    r.base = ComputeBaseCorners(cornerL.x, cornerL.z, cornerL.p, cornerR.x, cornerR.z, cornerR.p);
    // An invalid base gives the same refusal box as an input check.
    if (!r.base.valid)
        return Refusal{QStringLiteral("Bitte überprüfen Sie die Eingabe! Sie haben eine\n"
                                      "vertikale oder nach oben gerichtete Sohlfläche!"),
                       QStringLiteral("EINGABEFEHLER!")};
    const PressurePolygons& p = r.polygons;
    r.rows = ComputeSectionRows(LeftSide, p.XPL, p.ZPL, p.PL);
    const std::vector<SectionRow> rightRows = ComputeSectionRows(RightSide, p.XPR, p.ZPR, p.PR);
    // Right rows follow the left ones in one list.
    r.rows.insert(r.rows.end(), rightRows.begin(), rightRows.end());
    return r;
}
