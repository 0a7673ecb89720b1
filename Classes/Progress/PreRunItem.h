// The eight items bought in the power-up scene, by name: the record keeps their stocks, the table
// their fees and durations, the run's record which of them a run uses, and the power manager what
// each does (pre-run item i starts power pack i + 6).
#pragma once

namespace PreRunItem {
constexpr int StartInvincible = 0; // invincible for a while at the start
constexpr int Reborn = 1;          // one more life after death
constexpr int ExtraLife = 2;       // a fuller life gauge
constexpr int DoubleCoins = 3;
constexpr int DoubleExp = 4;
constexpr int Replacement = 5; // another character takes over after death
constexpr int StartDash = 6;   // a dash at the start
constexpr int BingoTicket = 7; // a game of bingo, played in the power-up scene
} // namespace PreRunItem
