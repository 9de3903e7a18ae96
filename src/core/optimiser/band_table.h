#pragma once
// The band sources box ("Установки источников по диапазонам для многочастотной
// оптимизации") without its widgets: the grid of the band table of the
// optimiser, its input rules, adding a band through the "След" row and
// deleting a band.

#include <string>

namespace kavro {

class CACal;

// Columns: "No.", " Freq ", then "Ист.%u", "Фаза%u", "Напр%u" for the four sources.
inline constexpr int kBandColumns = 2 + 3 * 4;

std::string BandHeader(int col);
// Grid rows including the header: the bands and, while fewer than 10 exist, "След".
int BandGridRows(const CACal& cal);
// The text of band `band` (0-based; bandCount is the "След" row).
std::string BandCell(const CACal& cal, int band, int col);
// A typed cell: the "След" row first appends a copy of the last band. The
// frequency is taken above 1.5 and below 999999.9 MHz, a position (up to 8
// characters; empty ends the band's source list), a phase 0 or more and below
// 360, a voltage above 0 (phase and voltage only beside a position). False
// when nothing changed.
bool EnterBandCell(CACal& cal, int band, int col, const std::string& text, double wavelength);
// "Удалить строку" (with more than one band): later bands move up, the freed
// last record is emptied.
bool DeleteBand(CACal& cal, int band);

}  // namespace kavro
