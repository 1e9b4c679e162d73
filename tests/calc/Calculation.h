#pragma once
// A record stored in a project and calculated as "Neuberechnen" does, and its results as
// the result tables hold them.
#include "Records.h"
#include <array>
#include <ostream>
#include <vector>
#include <gtest/gtest.h>

// The record the tests store and calculate.
inline constexpr int ID = 7;

// One result row as (K, key2, index, X, Z, WH, WV): key2 is OU (A2) or I5I (A3).
struct Row {
    int K, key2, index;
    float X, Z, WH, WV;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r);

// The record's rows of A2 (ordered by K, I4, OU) or A3 (by K, I5, I5I).
std::vector<Row> ResultRows(TempProject& p, const char* table);
// WHL, WVL, WHR, WVR of the record.
std::array<float, 4> BaseComponents(TempProject& p);

// One run of the calculation on the project's active record.
bool Calculate(TempProject& p);
// A run that succeeds and shows no box; the boxes' texts otherwise.
testing::AssertionResult CalculatedWithoutABox(TempProject& p);
// The record stored under ID as the active one, then such a run.
testing::AssertionResult StoredAndCalculated(TempProject& p, const Record& r);
// The record stored under ID as the active one, its input replaced where the project has it
// already, in one commit rather than one for each row.
void StoreInOneCommit(TempProject& p, const Record& r);
