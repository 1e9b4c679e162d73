#pragma once
// Records drawn at random from a seed over what the input window accepts, and a hand model
// of the water pressure along a structure written from the physics alone, in double
// precision: layers in series along the typed flow path, head lost in proportion to the sum
// of length over permeability, pressure = 10 x (depth below the left level - head lost).
#include "Records.h"
#include <random>
#include <string>
#include <vector>

using Point = std::array<float, 2>;   // (x, z)
using Points = std::vector<Point>;

// What the draw meant a record to be: computed, or refused for a slip it put in.
enum class Expected { Computed, RefusedNamingRows, Refused };

struct DrawnRecord {
    Record record;
    Expected expected = Expected::Computed;
    std::string kind;   // what was drawn, for a failure's message
};

// Draws records one after another: outlines of faces, batters, toes whose tops rise, lie
// level or fall, steps, heels (heels meeting too), typed in one piece or several; levels at
// nodes, at layer depths, above the structure's top; flow lines from the water along the
// outline, from the soil in front landing anywhere on the outline, entry and exit pieces;
// and now and then a slip the calculation must refuse.
class RecordDraw {
public:
    explicit RecordDraw(unsigned seed) : random_(seed) {}
    DrawnRecord Next();

private:
    struct Side;
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    template <class T>
    T PickOf(std::initializer_list<T> values)
    {
        return *(values.begin() + Pick(0, int(values.size()) - 1));
    }
    Side Outline();
    float Level(const Side& side, const std::vector<float>& layers);
    void FlowLine(Side& side, float level, DrawnRecord& drawn);
    std::vector<std::array<float, 2>> Layers(float bottom, const Points& nodes);

    std::mt19937 random_;
};

// The rows one would type in the input window, in the locale's notation.
std::string Typed(const Record& r);

// The hand figures of one record.
class HandModel {
public:
    explicit HandModel(const Record& r);

    // The figure a hand calculation gives at (x, z) on side K's outline: taking the head lost
    // where the typed flow line first reaches z (the face above the line's first point on
    // the outline), or along the flow path (from that point on).
    double FirstReached(int K, double x, double z) const;
    double AlongThePath(int K, double x, double z) const;
    // Whether (x, z) lies before the flow line's first point on side K's outline, at it, or
    // after it, going down the outline: -1, 0 or 1.
    int AgainstTheLanding(int K, double x, double z) const;
    // That first point.
    Point Landing(int K) const;
    // The outline of side K from where it carries water pressure to the base corner: from
    // where the water meets it, past the outline at the level's depth before it goes below,
    // unless the flow line lands there.
    Points Wetted(int K) const;

private:
    struct PathPoint {
        double x, z, resistance;   // the sum of length over permeability up to it
    };
    struct SideModel {
        Points outline, line;
        std::vector<std::array<float, 2>> layers;
        float level;
        std::size_t landing;        // the line's first point on the outline
        std::vector<PathPoint> path; // the line's points, from its top, on the path
    };
    double Figure(double z, double resistance) const;
    double OnThePath(const SideModel& s, double x, double z) const;

    SideModel side_[2];
    double total_ = 0, levelL_ = 0, headDifference_ = 0;
};
