#pragma once
// CSV tables of the calculation: the current distribution, the near field on a
// grid and the far-field gains over a grid of directions. Each export computes
// what the engine does not hold yet (an existing solution is reused), with the
// calculation log off, and never touches the current result. Files are written
// atomically in Windows-1251 with CR LF.

#include "engine/engine.h"

#include <string>
#include <vector>

namespace kavro {

class Platform;

inline constexpr const char* kCurrentsHeader =
    "WIRE,PULSE,X(m),Y(m),Z(m),REAL(A),IMAGINARY(A),MAGNITUDE(A),PHASE(DEG)\r\n";
inline constexpr const char* kNearHeaderE =
    "X(m),Y(m),Z(m),VECTOR,REAL(V/m),IMAGINARY(V/m),MAGNITUDE(V/m),PHASE(DEG)\r\n";
inline constexpr const char* kNearHeaderH =
    "X(m),Y(m),Z(m),VECTOR,REAL(AT/m),IMAGINARY(AT/m),MAGNITUDE(AT/m),PHASE(DEG)\r\n";
inline constexpr const char* kFarHeader = "ZENITH(DEG),AZIMUTH(DEG),VERT(dBi),HORI(dBi),TOTAL(dBi)\r\n";

// The largest grid a near-field or angle table may have: beyond it the table
// would not fit in memory (or in a file anyone could open).
inline constexpr double kMaxGridPoints = 1e7;
// The points of each table's grid.
double GridPoints(const NearTableSettings& settings);
double GridPoints(const FarTableSettings& settings);

// The currents table text: the header, then one row per used record in slot order.
std::string CurrentsTableText(const std::vector<CurrentRecord>& records);

// The three exports. A file that cannot be created shows "'%s' Не могу создать!"
// and a grid of more than kMaxGridPoints points shows "Слишком много точек
// (%s), не больше 10000000" before anything is computed; a failed (or
// stopped) computation shows the engine's reason and writes nothing. True when
// the file was written.
bool ExportCurrentsTable(Engine& engine, const std::string& path, Platform& platform);
bool ExportNearFieldTable(Engine& engine, const NearTableSettings& settings, Platform& platform);
bool ExportFarFieldTable(Engine& engine, const FarTableSettings& settings, Platform& platform);

}  // namespace kavro
