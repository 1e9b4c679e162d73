#pragma once
// The input-error box of a list of one side, as the calculation and both pages show it
// when a list cannot be used: its title, the lists' names, and the sentence that opens it.
#include <QString>
#include <cstdint>

inline const QString InputErrorTitle = QStringLiteral("Eingabefehler");

// The lists as the box names them.
namespace InputListName {
inline constexpr const char* Level = "der Tremolspiegelkote";
inline constexpr const char* Layers = "der Schichten";
inline constexpr const char* FlowLine = "der Stromlinie";
inline constexpr const char* Structure = "des Bauwerkes";
}

// "Überprüfen Sie die Eingabedaten <list> auf der <side> Seite": a box's text alone, with
// "!", or followed by what is wrong.
QString InputMessageOpening(const char* list, int16_t K);
