#pragma once
// The checks of a record's input that the calculation runs before it computes: input whose
// values are each plausible but which the calculation cannot follow is refused with a box
// naming its rows, before anything is written.
#include "CalcInput.h"
#include <QString>
#include <QStringList>
#include <optional>

// The box that refuses a record: its text and title.
struct Refusal {
    QString text, title;
};

// The running numbers of a side's rows, as the boxes name them.
struct SideRows {
    QStringList flowLine, structure;
};

// The first refusal of the record's input, in the order the checks run: each outline typed
// from the top down, the base within one layer, each flow line from the water down to the
// base corner, each outline under water once it is under it, each flow line through the soil
// in front and then along its outline, each heel short of the other side's face.
std::optional<Refusal> CheckInput(const CalcInput& in, const SideRows& left, const SideRows& right);

// An input-error box: the list's opening, what is wrong and "!".
Refusal InputRefusal(const QString& list, const QString& fault);
